#pragma once
#include "Framework/Util/CritSect.h"
#include "Framework/Util/LruStore.h"
#include "Framework/Util/Rect.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Image;
class MemoryImage;

// A counted reference to a display image: copies share it, and the image dies
// with the last copy. An empty reference points to nothing.
using SharedImageRef = std::shared_ptr<MemoryImage>;

// '\' becomes '/', runs of '/' become one and one trailing separator is removed;
// letters keep their case.
std::string NormalizeSeparators(const std::string& name);

// The key form of an image file name: '\' becomes '/', runs of '/' become one,
// ASCII letters are lower-cased, one trailing separator is removed and, with
// stripLeading, one leading separator too.
std::string NormalizeImagePath(const std::string& name, bool stripLeading);

// Rewrites a path to single backslashes ("a//b/c" -> "a\b\c"), lower-cased when
// asked, with one trailing and/or leading '\' removed when asked. Nothing happens
// to an empty path. Always succeeds here.
bool NormalizePathW(std::wstring& path, bool lowerCase, bool stripLeading, bool stripTrailing);

// Images shared by file name, and the image services around them: reading an
// image file into a display image and copying images. The application owns one
// (and may give it the display's lock); the resource manager asks it for every
// image it loads.
//
// The map is read and changed from the main thread and the loading thread, so
// every access to it holds the lock. An image file is read outside the lock; when
// two threads read the same new name at once, the first to store it wins and the
// other gets the stored image with isNew false.
//
// Pictures erased from the map (those of the groups a screen switch lets go) are
// kept, with their native pixels, and the next screen that reads one of those
// files gets the same picture from memory instead of decoding it again. The
// pictures of the map (their decoded pixels) and the kept ones (all they hold)
// stay within a byte budget: beyond it the kept pictures unused the longest go,
// so that what is kept shrinks as a screen with many pictures loads and grows on
// a screen with few. A kept picture counts for what it held as it was kept: all
// its forms when only the store held it, else its decoded pixels. A kept picture
// still in use elsewhere is never dropped.
class SharedImageStore {
public:
    SharedImageStore();
    virtual ~SharedImageStore();
    SharedImageStore(const SharedImageStore&) = delete;
    SharedImageStore& operator=(const SharedImageStore&) = delete;

    // Guards the map with another lock (the display's); null returns to the
    // store's own lock. Set before other threads use the store.
    void UseLock(CriticalSectionObject* displayLock);
    CriticalSectionObject& GetLock() { return *lock; }

    // The shared image of a file: an empty name gives an empty reference and
    // leaves isNew alone; a known name gives the stored reference (isNew false);
    // otherwise isNew is true and the image is read ("!..." names make a new empty
    // image) and stored, also when it could not be read (an empty reference that
    // later requests get without reading again). variant is not used.
    virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant,
                                          bool* isNew);
    // Removes the named entries (names used as keys as they are) from the map. A
    // read picture among them is kept (see above) and given again by the next
    // GetSharedImage of its file, as one that is not new; a "!..." image or a
    // missing file's entry goes.
    void EraseSharedImages(const std::vector<std::string>& names);
    // Asks the next CleanSharedImages to empty the map.
    void RequestClean() { cleanSharedImages = true; }
    // Called on every update: empties the map, and what is kept, when asked to.
    void CleanSharedImages();

    // Lets every kept picture that nothing else holds go: for a moment when the
    // pictures of the screens left are not wanted again (the game's town map).
    void ForgetUnusedKept();
    // The bytes the map's pictures and the kept ones may take together (see
    // above); lowering it lets the oldest kept pictures go at once.
    void SetBudget(size_t bytes);
    size_t GetBudget() const { return budget; }
    // The kept pictures (those still in use too), their bytes (as they were kept),
    // and the bytes counted against the budget (the map's and the kept ones).
    size_t KeptCount();
    size_t KeptBytes();
    size_t PictureBytes();
    // The kept pictures that something beside the store still holds, by file
    // key in key order, with what each counts for: those ForgetUnusedKept cannot
    // let go.
    struct KeptPicture {
        std::string file;
        size_t bytes = 0;
    };
    std::vector<KeptPicture> KeptInUse();

    // DeleteExtraBuffers on every stored image that something else holds too, but
    // those whose copies are kept (below).
    void DeleteNativeImageData();
    // Pictures drawn again at every screen switch (the loading animation's): their
    // copies in the display's format stay through DeleteNativeImageData, which
    // would otherwise have them made again on the thread that draws as the next
    // switch comes. Replaces the list before; a picture gone drops out of it.
    void KeepCopiesOf(const std::vector<SharedImageRef>& pictures);
    // One image operation on every stored image, then on every kept one.
    void DeleteExtraImageData(); // DeleteNativeData
    void ReInitImages();         // ReInit

    // Reads an image file (with its alpha companion) into a new display image;
    // null when it cannot be read. The caller owns the result.
    virtual MemoryImage* GetImage(const std::string& path, bool commitBits);
    // A new empty display image: from the factory when one is set (the display
    // makes its own kind), else a plain MemoryImage.
    virtual MemoryImage* NewImage();
    using ImageFactory = std::function<MemoryImage*()>;
    void SetImageFactory(ImageFactory factory) { imageFactory = std::move(factory); }

    // A new display image holding rect of image drawn at (-x, -y), with the cel
    // layout and animation of image. The caller owns the result.
    MemoryImage* CopyImageRect(Image* image, const Rect& rect);
    MemoryImage* CopyImage(Image* image);

    // The entries of the map; kept pictures are not among them.
    size_t Count();
    bool Contains(const std::string& key);

    // A bakery day has some 44 MiB in use, its map 19 MiB: the map keeps most of
    // the day, and the day keeps 20 MiB at most beside its own.
    static constexpr size_t DefaultBudget = size_t{64} << 20;

private:
    // Under the lock: the pictures beyond the budget, least recently used first,
    // moved into `dropped` so that they are freed after the lock is let go.
    void TrimKept(std::vector<SharedImageRef>& dropped);
    // Under the lock: takes a kept picture out of the store; empty when none is kept.
    SharedImageRef TakeKept(const std::string& key);
    template <class Action> void ForEachImage(Action action);

    CriticalSectionObject ownLock;
    CriticalSectionObject* lock;
    std::map<std::string, SharedImageRef> images;
    std::vector<std::weak_ptr<MemoryImage>> copiesKept; // see KeepCopiesOf
    LruStore<std::string, SharedImageRef> kept;         // pictures erased from the map
    size_t budget = DefaultBudget;
    size_t liveBytes = 0; // the map's pictures' decoded pixels
    std::atomic<bool> cleanSharedImages{false};
    ImageFactory imageFactory;
};

// The process-wide store used when the application installs none.
SharedImageStore& GetDefaultSharedImageStore();

} // namespace Kit
