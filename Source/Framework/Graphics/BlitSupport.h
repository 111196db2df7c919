#pragma once
// Source readers and clipping shared by the MemoryImage blitters.
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <algorithm>
#include <cstdint>

namespace Kit {
namespace BlitSupport {

// Reads ARGB pixels straight from the bits.
struct ArgbReader {
    const uint32_t* bits;
    int stride;
    uint32_t operator()(int x, int y) const { return bits[y * stride + x]; }
    const uint32_t* Row(int y) const { return bits + y * stride; }
};

// Reads ARGB pixels through the palette.
struct PaletteReader {
    const uint32_t* palette;
    const uint8_t* indices;
    int stride;
    uint32_t operator()(int x, int y) const { return palette[indices[y * stride + x]]; }
};

// Calls f with the reader that fits the source's current form.
template <class F> void WithReader(MemoryImage& source, F&& f) {
    source.EnsureReadable();
    if (source.IsPalettized())
        f(PaletteReader{source.GetPalette(), source.GetColorIndices(), source.width});
    else
        f(ArgbReader{source.GetBits(), source.width});
}

// Cuts a blit so that both the source rectangle and the destination area lie
// inside their images; x and y are the destination of the source rectangle's
// top-left pixel. False when nothing is left.
inline bool ClipBlit(int destWidth, int destHeight, int sourceWidth, int sourceHeight, int& x, int& y,
                     Rect& source) {
    int64_t sx = source.x, sy = source.y, w = source.width, h = source.height;
    int64_t dx = x, dy = y;
    auto cutStart = [](int64_t& start, int64_t& other, int64_t& size, int64_t limit) {
        if (start < limit) {
            int64_t cut = limit - start;
            start += cut;
            other += cut;
            size -= cut;
        }
    };
    cutStart(sx, dx, w, 0);
    cutStart(sy, dy, h, 0);
    cutStart(dx, sx, w, 0);
    cutStart(dy, sy, h, 0);
    w = std::min({w, sourceWidth - sx, destWidth - dx});
    h = std::min({h, sourceHeight - sy, destHeight - dy});
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    source = Rect(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h));
    return true;
}

// The nearest samples of a stretch, in 16.16 fixed point: the destination's column
// j of its place `whole` takes the source column (u0 + j * du) >> 16 (counted from
// the right end of `whole` when mirrored), row i the source row (v0 + i * dv) >> 16,
// where `area` is the part of the source that `whole` shows (GetStretchSourceRect).
// The display's fast stretch samples so; what stands for its stretches samples
// the same way.
struct NearestSteps {
    int64_t u0 = 0;
    int64_t du = 0;
    int64_t v0 = 0;
    int64_t dv = 0;
};

inline NearestSteps NearestStepsOf(const Rect& whole, const FRect& area) {
    using PixelOps::ClampToInt64;
    return {ClampToInt64(static_cast<double>(area.x) * 65536.0),
            ClampToInt64(static_cast<double>(area.width) * 65536.0 / whole.width),
            ClampToInt64(static_cast<double>(area.y) * 65536.0),
            ClampToInt64(static_cast<double>(area.height) * 65536.0 / whole.height)};
}

} // namespace BlitSupport
} // namespace Kit
