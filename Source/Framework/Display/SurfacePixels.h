#pragma once
// Pixel access and channel arithmetic of a locked 16- or 32-bit surface, shared by
// the locked-surface drawing routines.
#include "Framework/Util/Rect.h"
#include "Platform/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Kit {
namespace SurfacePixels {

// One channel of the surface format: mask, bit count and shift.
struct Channel {
    uint32_t mask = 0;
    int bits = 0;
    int shift = 0;
    int top = 0; // 2^bits - 1

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m)
            return;
        while (!(m & (1u << shift)))
            ++shift;
        int high = 31;
        while (!(m & (1u << high)))
            --high;
        bits = high - shift + 1;
        top = (1 << bits) - 1;
    }
    uint32_t Value(uint32_t p) const { return (p & mask) >> shift; }
    // The channel's bits at the top of a byte.
    uint32_t Widened(uint32_t p) const { return (Value(p) << (8 - bits)) & 0xFF; }
    // The saturating sum of two channel values, placed back at the shift.
    uint32_t SaturatedSum(uint32_t d, uint32_t e) const {
        return static_cast<uint32_t>(std::min<uint32_t>(d + e, static_cast<uint32_t>(top))) << shift;
    }
};

// The locked destination.
struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    Channel channel[3]; // red, green, blue
    bool redHigh = false;

    explicit Target(const Platform::SurfaceDesc& d)
        : pixels(static_cast<uint8_t*>(d.pixels)), pitch(d.pitch), width(d.width), height(d.height),
          depth(d.format.bitDepth), channel{Channel(d.format.redMask), Channel(d.format.greenMask),
                                            Channel(d.format.blueMask)} {
        redHigh = d.format.blueMask < d.format.greenMask && d.format.greenMask < d.format.redMask;
    }

    bool Valid() const { return pixels && (depth == 16 || depth == 32) && width > 0 && height > 0; }
    bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* Row(int y) const { return pixels + static_cast<size_t>(y) * pitch; }
    uint32_t Get(int x, int y) const {
        if (depth == 16) {
            uint16_t v;
            std::memcpy(&v, Row(y) + x * 2, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, Row(y) + x * 4, 4);
        return v;
    }
    void Set(int x, int y, uint32_t value) const {
        if (depth == 16) {
            uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(Row(y) + x * 2, &v, 2);
        } else {
            std::memcpy(Row(y) + x * 4, &value, 4);
        }
    }
    uint32_t GreenMask() const { return channel[1].mask; }
    // 32 bits with eight-bit channels, red highest: the vector kernels' format.
    bool IsXrgb() const {
        return depth == 32 && channel[0].mask == 0xFF0000 && channel[1].mask == 0xFF00 &&
               channel[2].mask == 0xFF;
    }
    bool Is565() const { return depth == 16 && GreenMask() == 0x07E0; }
    bool Is555() const { return depth == 16 && GreenMask() == 0x03E0; }
    bool Spreadable() const { return Is565() || Is555(); }
    uint32_t SpreadMask() const { return Is565() ? 0x07E0F81Fu : 0x03E07C1Fu; }
    uint32_t Spread(uint32_t p) const { return (p | p << 16) & SpreadMask(); }
    static uint32_t Pack(uint32_t x) { return (x | x >> 16) & 0xFFFF; }
    Rect Bounds() const { return Rect(0, 0, width, height); }
};

// Colour channel values clamped to 0..255.
struct Rgba {
    uint32_t v[3];
    uint32_t a;
    explicit Rgba(int r, int g, int b, int alpha) {
        v[0] = static_cast<uint32_t>(std::clamp(r, 0, 255));
        v[1] = static_cast<uint32_t>(std::clamp(g, 0, 255));
        v[2] = static_cast<uint32_t>(std::clamp(b, 0, 255));
        a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    }
    // Premultiplied factor c' = c * a / 255.
    uint32_t Factor(int c) const { return v[c] * a / 255; }
};

// A row of 16-bit pixels of the format as opaque 32-bit pixels (red highest), each
// channel's bits at the top of its byte.
void WidenRow(const uint16_t* in, uint32_t* out, int count, const Platform::PixelFormat& format);

// Calls f with the pixel type of the target's depth.
template <class F> void WithPixelType(const Target& t, F&& f) {
    if (t.depth == 16)
        f(uint16_t{});
    else
        f(uint32_t{});
}

} // namespace SurfacePixels
} // namespace Kit
