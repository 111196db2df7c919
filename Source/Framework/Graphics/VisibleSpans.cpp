/*
 * Keeps the visible column ranges of pictures in a cache per thread, so lookups need no lock. A
 * picture's first lookup only leaves a marker, and the second scans it and stores the ranges;
 * KeepVisibleSpans skips both steps by storing ranges built elsewhere.
 */
#include "Framework/Graphics/VisibleSpans.h"

#include "Framework/Graphics/PictureCache.h"

#include <functional>
#include <memory>

namespace Kit {

namespace {

// The cache key. A changed picture has a new change count, so ranges of its older pixels are no
// longer found for it.
struct PictureState {
    uint64_t serial = 0;
    int changeCount = 0;
    bool operator==(const PictureState& o) const {
        return serial == o.serial && changeCount == o.changeCount;
    }
};

struct PictureStateHash {
    size_t operator()(const PictureState& k) const {
        return MixHash(std::hash<uint64_t>()(k.serial), {k.changeCount});
    }
};

// Null spans: the picture seen once.
struct KeptSpans {
    std::unique_ptr<VisibleSpans> spans;
};

// The size an entry is counted at; a marker without ranges counts as 1.
size_t PixelsOf(const KeptSpans& kept) {
    return kept.spans ? kept.spans->Entries() : 1;
}

using SpanCache = PictureCache<PictureState, PictureStateHash, KeptSpans>;

SpanCache& ThreadSpans() {
    thread_local SpanCache cache(4096, 1024 * 1024);
    return cache;
}

thread_local uint64_t largeScans = 0;

} // namespace

uint64_t LargeVisibleSpansBuiltOnThisThread() {
    return largeScans;
}

std::unique_ptr<VisibleSpans> BuildVisibleSpans(int width, int height, const uint32_t* native,
                                                const uint8_t* indices) {
    // Multiplied as size_t so that a big picture does not overflow int. The count belongs to the
    // thread that scans, not to the one that later keeps the ranges.
    if (static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t) >=
        MemoryImage::LargeNativeCopyBytes)
        ++largeScans;
    auto spans = std::make_unique<VisibleSpans>();
    const size_t stride = static_cast<size_t>(width);
    // With indices, `native` is the palette and each pixel is looked up through it; otherwise it
    // holds the pixels row by row without padding.
    if (indices)
        spans->Build(width, height,
                     [&](int x, int y) { return native[indices[static_cast<size_t>(y) * stride + x]]; });
    else
        spans->Build(width, height,
                     [&](int x, int y) { return native[static_cast<size_t>(y) * stride + x]; });
    return spans;
}

const VisibleSpans* FindVisibleSpans(MemoryImage& picture, const uint32_t* native, const uint8_t* indices) {
    if (!native || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    const PictureState state{picture.GetSerial(), picture.GetChangeCount()};
    SpanCache& cache = ThreadSpans();
    KeptSpans* kept = cache.Find(state);
    if (!kept) {
        // First sight of this state: the caller gets null and has to draw without ranges.
        cache.Add(state, std::make_unique<KeptSpans>());
        return nullptr;
    }
    if (!kept->spans) {
        // Kept again, so that the cache counts its entries.
        kept = cache.Add(state, std::make_unique<KeptSpans>(KeptSpans{
                                    BuildVisibleSpans(picture.width, picture.height, native, indices)}));
    }
    // The cache entry still owns the ranges, so callers must not delete them.
    return kept->spans.get();
}

void KeepVisibleSpans(const MemoryImage& picture, std::unique_ptr<VisibleSpans> spans) {
    // Replaces the wait for a second lookup; null ranges leave the cache as it is.
    if (spans)
        ThreadSpans().Add(PictureState{picture.GetSerial(), picture.GetChangeCount()},
                          std::make_unique<KeptSpans>(KeptSpans{std::move(spans)}));
}

void ClearVisibleSpans() {
    // Other threads keep their ranges, and the count of large scans is not reset.
    ThreadSpans().Clear();
}

} // namespace Kit
