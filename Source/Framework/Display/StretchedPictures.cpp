#include "Framework/Display/StretchedPictures.h"

#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/PictureCache.h"

#include <functional>

namespace Kit {
namespace {

struct StretchKey {
    uint64_t source = 0;
    int changeCount = 0;
    Rect sourceRect;
    int width = 0;
    int height = 0;

    bool operator==(const StretchKey& o) const {
        return source == o.source && changeCount == o.changeCount && sourceRect == o.sourceRect &&
               width == o.width && height == o.height;
    }
};

struct StretchKeyHash {
    size_t operator()(const StretchKey& key) const {
        return MixHash(std::hash<uint64_t>()(key.source),
                       {key.changeCount, key.sourceRect.x, key.sourceRect.y, key.sourceRect.width,
                        key.sourceRect.height, key.width, key.height});
    }
};

// A picture larger than this is stretched each time: it would push out many small
// ones, and its stretch costs little beside its blit.
constexpr size_t MaxPicturePixels = 64 * 1024;
constexpr size_t MaxPictures = 512;
constexpr size_t MaxPixels = 1024 * 1024;

using StretchCache = PictureCache<StretchKey, StretchKeyHash>;

StretchCache& ThreadCache() {
    thread_local StretchCache cache(MaxPictures, MaxPixels);
    return cache;
}

// The kept pictures answer no host: they never reach the 3-D renderer, and the
// display's format is handed to them by the blits.
ImageHost* PictureHost() {
    static ImageHost host;
    return &host;
}

} // namespace

MemoryImage* FindStretchedPicture(MemoryImage& source, const Rect& sourceRect, int width, int height) {
    if (width <= 0 || height <= 0 || static_cast<size_t>(width) * height > MaxPicturePixels)
        return nullptr;
    const StretchKey key{source.GetSerial(), source.GetChangeCount(), sourceRect, width, height};
    StretchCache& cache = ThreadCache();
    if (MemoryImage* kept = cache.Find(key))
        return kept;
    auto picture = std::make_unique<MemoryImage>(PictureHost());
    picture->Create(width, height);
    const Rect whole(0, 0, width, height);
    picture->StretchBlt(&source, whole, sourceRect, whole, ColorWhite, DrawMode::Normal, false);
    return cache.Add(key, std::move(picture));
}

void ClearStretchedPictures() {
    ThreadCache().Clear();
}

} // namespace Kit
