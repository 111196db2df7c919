#pragma once
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/CelAnimation.h"
#include "Framework/Resources/ResourceFontHost.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/CritSect.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class Image;
class MusicInterface;
class XMLParser;
struct XMLParserElement;

// "Failed to load image: " and why the last picture read on this thread failed (the
// file's name and the reason), for a manager's error text.
std::string ImageLoadFailure(const std::string& path);

// Thrown by the lookups that must succeed; carries the manager's error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& message) : message(message) {}
    const char* what() const noexcept override { return message.c_str(); }
    const std::string& GetMessage() const { return message; }

private:
    std::string message;
};

// Less-than on names without regard to ASCII letter case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Reads resource manifests (XML files that give every image, sound and font an id,
// a path and loading options inside a named group), loads the resources of a
// group at once or one at a time, hands them out by id and releases them group by
// group.
//
// The manager keeps the first error message of a parse or a load (with the line
// and file while a manifest is read) and reports success as a bool; only
// GetSoundThrow and GetFontThrow throw. It takes no lock itself: callers that parse
// or look up while another thread loads hold GetLock().
//
// The lock is never taken by a thread that holds the shared images' lock (the
// display's, once the program has a display), such as one drawing a frame: a
// loading thread holds this lock as it takes that one, so a lookup made the other
// way round could wait on it for ever. Look resources up as what draws them loads.
// Each such taking is counted (LockTakenUnderDisplayLock) and the first told in the
// log; the replays fail on the count.
class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Returns the record to its unloaded state.
        virtual void DeleteResource() {}

        int type = ResType_Image;
        std::string id;    // with the id prefix
        std::string group; // as written in the section's id
        std::string path;  // converted
        std::map<std::wstring, std::wstring> attributes;
        bool fromProgram = false; // "!program": the program supplies it
    };

    struct ImageRes : BaseRes {
        ImageRes() { type = ResType_Image; }
        void DeleteResource() override { image.reset(); }

        SharedImageRef image;
        std::string alphaImagePath;
        std::string alphaGridPath;
        std::string variant;
        bool noLoad = false;
        bool alpha = true;
        bool palettize = true;
        bool a4r4g4b4 = false;
        bool a8r8g8b8 = false;
        bool ddSurface = false;
        bool noBits = false;
        bool minSubdivide = false;
        int rows = 1;
        int cols = 1;
        uint32_t alphaColor = 0xFFFFFF;
        CelAnimation animation;
    };

    struct SoundRes : BaseRes {
        SoundRes() { type = ResType_Sound; }
        void DeleteResource() override;

        int soundId = -1;
        double volume = -1.0;
        int pan = 0;
        MusicInterface* music = nullptr; // the interface that holds the sound, when loaded through one
    };

    struct FontRes : BaseRes {
        FontRes() { type = ResType_Font; }
        ~FontRes() override;
        void DeleteResource() override;

        std::unique_ptr<Font> font;
        std::shared_ptr<Image> fontImage; // the image an image font was built from
        std::string imagePath;
        std::string tags;
        bool sysFont = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool shadow = false;
        int size = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    // images: where images are shared by file name; null uses the process-wide store.
    explicit ResourceManager(SharedImageStore* images = nullptr);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // --- Parsing -----------------------------------------------------------------
    virtual bool Fail(const std::string& message);
    virtual bool ParseCommonResource(const XMLParserElement& element, std::unique_ptr<BaseRes>& record,
                                     ResMap& map);
    virtual bool ParseSoundResource(const XMLParserElement& element);
    virtual bool ParseImageResource(const XMLParserElement& element);
    virtual bool ParseFontResource(const XMLParserElement& element);
    virtual bool ParseSetDefaults(const XMLParserElement& element);
    virtual bool ParseResources();
    virtual bool DoParseResources();

    // --- Release -----------------------------------------------------------------
    virtual void UnloadGroup(const std::string& group);
    virtual void DeleteResources(ResMap& map, const std::string& group);

    // --- Loading -----------------------------------------------------------------
    virtual bool LoadImage(ImageRes* record);
    virtual bool LoadFont(FontRes* record);
    // Without a music interface: nothing, true. With one: the sound gets the next
    // free sound id and is loaded through it.
    virtual bool LoadSound(SoundRes* record);

    virtual bool ParseResourcesFile(const std::string& fileName);
    virtual bool ReparseResourcesFile(const std::string& fileName);
    // The same as ParseResourcesFile on bytes in memory, reported as that file name.
    bool ParseResourcesBuffer(const void* bytes, size_t size, const std::string& fileName);

    virtual bool LoadStep();
    virtual void ResourceLoaded(BaseRes* /*record*/) {}
    virtual void ClearError();
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);
    virtual void UnloadGroupResources(const std::string& group);
    virtual void ForgetGroup(const std::string& group);

    int CountGroupResources(const std::string& group);
    bool IsGroupLoaded(const std::string& group) const;
    // While on, a picture a load reads (or takes back from the shared images' kept
    // ones) that nothing else holds yet gets its copy in the display's format made
    // beside it, by the loading thread, where the player waits anyway; the copy is
    // not installed there, as another thread draws (AdoptPreparedCopies).
    void SetPrepareNativeCopies(bool on) { prepareNativeCopies = on; }
    // Installs the copies prepared so far in their pictures, on the thread that
    // draws, where a picture still wants its copy (see
    // MemoryImage::AdoptNativeCopy). Needs no lock: the copies have one of their
    // own, held only to add one or take them all, so that it never waits for a
    // load that holds GetLock().
    void AdoptPreparedCopies();

    bool ApplyAlphaImage(ImageRes* record, MemoryImage* image);
    bool ApplyGridAlphaImage(ImageRes* record, MemoryImage* image);
    void DropImageBuffers(const std::string& group);

    // --- Lookup ------------------------------------------------------------------
    SharedImageRef GetImageShared(const std::string& id);
    SharedImageRef FindImage(const std::string& id);
    Font* GetFontLoading(const std::string& id);
    Font* FindFont(const std::string& id);
    ImageRes* GetImageRes(const std::string& id);
    SoundRes* GetSoundRes(const std::string& id);
    FontRes* GetFontRes(const std::string& id);
    // The records of a group in declaration order; null for an unknown group.
    const ResList* GetGroupList(const std::string& group) const;

    // --- Errors and switches -----------------------------------------------------
    const std::string& GetErrorText() const { return error; }
    // The id of the last "Resources" group the last manifest parsed defines, as
    // written; empty when it defines none.
    const std::string& GetLastParsedGroup() const { return lastParsedGroup; }
    bool HasFailed() const { return hadError; }
    void SetReplaceDuplicates(bool on) { replaceDuplicates = on; }
    void SetSkipFailedImages(bool on) { skipFailedImages = on; }
    void SetAllowMissingProgramResources(bool on) { allowMissingProgramResources = on; }
    // Sounds are loaded through this interface when set. Not owned: it must
    // outlive the sounds loaded through it (the manager unloads them when it dies).
    void SetMusicInterface(MusicInterface* music) { this->music = music; }

    CriticalSectionObject& GetLock() { return lock; }
    // How often, in the whole process, a thread took a manager's lock while it held
    // the shared images' lock (see the class).
    static int LockTakenUnderDisplayLock();
    SharedImageStore& GetSharedImages() { return *images; }
    ResMap& GetImageMap() { return imageMap; }
    ResMap& GetSoundMap() { return soundMap; }
    ResMap& GetFontMap() { return fontMap; }

protected:
    // The existing record that an element redefines, after a duplicate failure
    // while redefinition is allowed: it takes the new path and attributes and the
    // new record is dropped. Null when the failure stands.
    BaseRes* TakeRedefinition(std::unique_ptr<BaseRes>& record, ResMap& map);
    // Removes a record from every group list (keeping the loading cursor on the
    // record it pointed at).
    void RemoveFromGroups(BaseRes* record);
    void ParseAnimation(const XMLParserElement& element, ImageRes* record);
    bool ParseImageOptions(const XMLParserElement& element, ImageRes* record);
    void ParseFontOptions(const XMLParserElement& element, FontRes* record);
    bool ParseFile(const std::string& fileName, const void* bytes, size_t size);
    // The font of a record, or null after recording why not.
    std::unique_ptr<Font> MakeSysFont(FontRes* record);
    std::unique_ptr<Font> MakeImageFont(FontRes* record);
    std::unique_ptr<Font> MakeRefFont(FontRes* record);
    // The lock's check as a thread asks for it: see the class.
    static void CheckLockOrder(void* manager);
    // Under the lock, on the loading thread: see SetPrepareNativeCopies.
    void PrepareNativeCopy(const SharedImageRef& image);

    std::set<std::string, NoCaseLess> loadedGroups;
    ResMap imageMap;
    ResMap soundMap;
    ResMap fontMap;
    std::unique_ptr<XMLParser> parser;
    std::string error;
    bool hadError = false;
    SharedImageStore* images;
    ResourceFontHost fontHost{*images}; // fonts may keep it: it lives as long as they do
    MusicInterface* music = nullptr;
    int nextSoundId = 1;
    std::string currentGroup;
    std::string lastParsedGroup;
    std::string defaultPath;
    std::string defaultIdPrefix;
    bool allowMissingProgramResources = false;
    bool allowRedefinition = false;
    bool replaceDuplicates = false;
    bool lastFailureWasDuplicate = false;
    bool skipFailedImages = false;
    std::map<std::string, ResList, NoCaseLess> groups;
    ResList* currentList = nullptr; // the list new records join
    ResList* loadList = nullptr;    // the list LoadStep walks
    size_t loadPosition = 0;
    struct PreparedCopy;
    std::vector<std::unique_ptr<PreparedCopy>> preparedCopies; // under preparedLock
    CriticalSectionObject preparedLock;
    bool prepareNativeCopies = false;
    CriticalSectionObject lock;
};

} // namespace Kit
