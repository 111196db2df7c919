/*
 * Keeps the visible spans of pictures per thread and builds them only for a picture met a second
 * time in the same state. The first call for a state leaves an empty entry and returns null, the
 * second builds the spans, and later calls reuse them while the entry is kept.
 */
#include "Framework/Display/VisibleSpans.h"

#include "Framework/Graphics/PictureCache.h"

#include <functional>
#include <memory>

namespace Kit {

namespace {

// A changed picture gets a new change count and so a new key, which keeps spans of its old pixels
// from being found.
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

// An entry without spans still counts as one.
size_t PixelsOf(const KeptSpans& kept) {
    return kept.spans ? kept.spans->Entries() : 1;
}

using SpanCache = PictureCache<PictureState, PictureStateHash, KeptSpans>;

SpanCache& ThreadSpans() {
    thread_local SpanCache cache(4096, 1024 * 1024);
    return cache;
}

} // namespace

// The result belongs to the calling thread's cache, so callers must not delete it.
const VisibleSpans* FindVisibleSpans(MemoryImage& picture, const uint32_t* native, const uint8_t* indices) {
    if (!native || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    const PictureState state{picture.GetSerial(), picture.GetChangeCount()};
    SpanCache& cache = ThreadSpans();
    KeptSpans* kept = cache.Find(state);
    if (!kept) {
        cache.Add(state, std::make_unique<KeptSpans>());
        return nullptr;
    }
    if (!kept->spans) {
        auto spans = std::make_unique<VisibleSpans>();
        const size_t stride = static_cast<size_t>(picture.width);
        // With indices, native is the colour table they select from; without them it holds the
        // pixels themselves.
        if (indices)
            spans->Build(picture.width, picture.height,
                         [&](int x, int y) { return native[indices[static_cast<size_t>(y) * stride + x]]; });
        else
            spans->Build(picture.width, picture.height,
                         [&](int x, int y) { return native[static_cast<size_t>(y) * stride + x]; });
        // Kept again, so that the cache counts its entries.
        kept = cache.Add(state, std::make_unique<KeptSpans>(KeptSpans{std::move(spans)}));
    }
    return kept->spans.get();
}

void ClearVisibleSpans() {
    ThreadSpans().Clear();
}

} // namespace Kit
