#pragma once
// The per-pixel building blocks of the drawers: fixed-point helpers, texel fetch,
// bilinear filter, colour modulation, packing, and the writes and blends of the
// four pixel formats. All arithmetic is unsigned 32-bit unless noted.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Framework/SwTri/SwTriTypes.h"

namespace Kit {

// 2^48 / d, truncated toward zero: the 32.32 reciprocal of a 16.16 length.
inline int64_t SwTriReciprocal(int32_t d) {
    return (int64_t(1) << 48) / d;
}

// The 64-bit product a * b (wrapping), shifted right arithmetically by s, of which
// the low 32 bits are kept.
inline int32_t SwTriMulShift(int64_t a, int64_t b, int s) {
    const uint64_t product = uint64_t(a) * uint64_t(b);
    return int32_t(uint32_t(uint64_t(int64_t(product) >> s)));
}

// 0x00RRGGBB with each channel of `color` scaled by its factor, (c * f) >> 8 cut to
// 8 bits; the alpha byte is dropped. Each channel is worked in its own byte.
inline uint32_t SwTriModulate(uint32_t color, uint32_t f1, uint32_t f2, uint32_t f3) {
    return ((((color & 0xFF0000u) * f1) & 0xFF000000u) | (((color & 0xFF00u) * f2) & 0xFF0000u) |
            (((color & 0xFFu) * f3) & 0xFF00u)) >>
           8;
}

// Each channel of `color` times `alpha`, >> 8: the premultiplied source term.
inline uint32_t SwTriSourceTerm(uint32_t color, uint32_t alpha) {
    return ((((color & 0xFF00FFu) * alpha) >> 8) & 0xFF00FFu) |
           ((((color & 0xFF00u) * alpha) >> 8) & 0xFF00u);
}

// The vertex-colour factor of an 8.16 interpolant: its byte, with a value stepped
// below 0 read as 0 and one stepped past 255.99 as 255.
inline uint32_t SwTriFactor(int32_t value) {
    if (value <= 0)
        return 0;
    if (value > 0xFFFFFF)
        return 255;
    return uint32_t(value) >> 16;
}

// An 8.16 interpolant kept within 0 .. 255.99.
inline uint32_t SwTriClampChannel(int32_t value) {
    if (value <= 0)
        return 0;
    if (value > 0xFFFFFF)
        return 0xFFFFFF;
    return uint32_t(value);
}

// Copies the three records and multiplies the colour record into their a, r, g, b
// (8.16 * byte >> 8, unsigned), leaving the records handed in as they were.
inline void SwTriFoldColor(const SwTriDrawVertex* state, const SwTriColor& color, SwTriDrawVertex* working) {
    for (int i = 0; i < 3; ++i) {
        working[i] = state[i];
        working[i].a = int32_t((uint32_t(state[i].a) * uint32_t(color.alpha)) >> 8);
        working[i].r = int32_t((uint32_t(state[i].r) * uint32_t(color.red)) >> 8);
        working[i].g = int32_t((uint32_t(state[i].g) * uint32_t(color.green)) >> 8);
        working[i].b = int32_t((uint32_t(state[i].b) * uint32_t(color.blue)) >> 8);
    }
}

// The texel under (u, v) in 16.16 texels: index (v >> 16) * width + (u >> 16),
// modulo 2^32; an index past the last texel reads 0. A coordinate stepped below 0
// (the steps truncate, so this happens next to a vertex at 0) reads as 0 rather
// than as a huge column or row that lands on some unrelated texel.
inline uint32_t SwTriFetchNearest(const SwTriTexels& texels, int32_t u, int32_t v) {
    const uint32_t column = u < 0 ? 0u : uint32_t(u) >> 16;
    const uint32_t row = v < 0 ? 0u : uint32_t(v) >> 16;
    const uint32_t index = row * texels.width + column;
    return index < texels.texelCount ? texels.bits[index] : 0u;
}

// The texel under (u, v) for a point known to lie inside the texture.
inline uint32_t SwTriFetchInside(const SwTriTexels& texels, int32_t u, int32_t v) {
    return texels.bits[(uint32_t(v) >> 16) * texels.width + (uint32_t(u) >> 16)];
}

// Weighs the 2x2 texels t00 (the cell's), t10 (right), t01 (below) and t11
// (below right) by the fractions of (u', v'). Each texel's weight is its area
// share times its alpha; the result is 0xAARRGGBB with A the sum of the weights
// (0..254) and the colour already multiplied by A.
inline uint32_t SwTriFilter(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int32_t u, int32_t v) {
    if (((t00 | t10 | t01 | t11) >> 24) == 0)
        return 0; // all four transparent: every weight is 0
    const uint32_t fu = (uint32_t(u) & 0xFFFEu) + 1;
    const uint32_t fv = (uint32_t(v) & 0xFFFEu) + 1;
    const uint32_t w00 = ((0x10000u - fu) * (0x10000u - fv)) >> 16;
    const uint32_t w10 = (fu * (0x10000u - fv)) >> 16;
    const uint32_t w01 = ((0x10000u - fu) * fv) >> 16;
    const uint32_t w11 = (fu * fv) >> 16;
    const uint32_t a00 = (w00 * (t00 >> 24)) >> 16;
    const uint32_t a10 = (w10 * (t10 >> 24)) >> 16;
    const uint32_t a01 = (w01 * (t01 >> 24)) >> 16;
    const uint32_t a11 = (w11 * (t11 >> 24)) >> 16;
    const uint32_t alpha = a00 + a10 + a01 + a11;
    // Red sums in bits 16..31 and blue in bits 0..15 of one word, green in another;
    // every sum stays below 65536, so nothing carries.
    const uint32_t redBlue =
        (t00 & 0xFF00FFu) * a00 + (t10 & 0xFF00FFu) * a10 + (t01 & 0xFF00FFu) * a01 + (t11 & 0xFF00FFu) * a11;
    const uint32_t green =
        (t00 & 0xFF00u) * a00 + (t10 & 0xFF00u) * a10 + (t01 & 0xFF00u) * a01 + (t11 & 0xFF00u) * a11;
    return (alpha << 24) | ((redBlue >> 8) & 0xFF00FFu) | ((green >> 8) & 0xFF00u);
}

// The filtered sample at (u', v') (16.16 texels, texel centres on whole numbers).
// The four samples are clamped to the texture's edges in their own row and
// column, so no sample reads across a row's end or outside the texture.
inline uint32_t SwTriSampleBilinear(const SwTriTexels& texels, int32_t u, int32_t v) {
    if (texels.texelCount == 0)
        return 0;
    const int32_t column = u >> 16;
    const int32_t row = v >> 16;
    const int32_t lastColumn = int32_t(texels.width) - 1;
    const int32_t lastRow = int32_t(texels.height) - 1;
    if (column >= 0 && column < lastColumn && row >= 0 && row < lastRow) {
        const uint32_t* p = texels.bits + uint32_t(row) * texels.width + uint32_t(column);
        return SwTriFilter(p[0], p[1], p[texels.width], p[texels.width + 1], u, v);
    }
    auto clamp = [](int32_t value, int32_t last) { return value < 0 ? 0 : (value > last ? last : value); };
    const uint32_t c0 = uint32_t(clamp(column, lastColumn));
    const uint32_t c1 = uint32_t(clamp(column < lastColumn ? column + 1 : lastColumn, lastColumn));
    const uint32_t r0 = uint32_t(clamp(row, lastRow)) * texels.width;
    const uint32_t r1 = uint32_t(clamp(row < lastRow ? row + 1 : lastRow, lastRow)) * texels.width;
    return SwTriFilter(texels.bits[r0 + c0], texels.bits[r0 + c1], texels.bits[r1 + c0], texels.bits[r1 + c1],
                       u, v);
}

// The filtered sample for a point whose 2x2 cell lies inside the texture.
inline uint32_t SwTriSampleInside(const SwTriTexels& texels, int32_t u, int32_t v) {
    const uint32_t* p = texels.bits + (uint32_t(v) >> 16) * texels.width + (uint32_t(u) >> 16);
    return SwTriFilter(p[0], p[1], p[texels.width], p[texels.width + 1], u, v);
}

// True when the span's first and last values, start and start + step * (count - 1)
// taken without wrap-around, both lie in [low, high): then every value between
// does, and 32-bit stepping gives exactly these values.
inline bool SwTriSpanWithin(uint32_t start, uint32_t step, int count, int64_t low, int64_t high) {
    const int64_t first = int32_t(start);
    const int64_t last = first + int64_t(int32_t(step)) * (count - 1);
    return first >= low && first < high && last >= low && last < high;
}

#if defined(__SSE2__)
// Four pixels at a time: the channels of two pixels sit in the eight 16-bit lanes
// of a register (blue, green, red, alpha, ...), where a channel times a factor
// below 256 cannot overflow.

// The lane factors that scale blue, green and red by their own factors and clear
// the alpha byte.
inline __m128i SwTriChannelFactors(uint32_t red, uint32_t green, uint32_t blue) {
    return _mm_setr_epi16(short(blue), short(green), short(red), 0, short(blue), short(green), short(red), 0);
}

// Each colour byte of four pixels scaled as (c * f) >> 8 by its lane factor (each
// below 256); SwTriModulate of each pixel when the factors are its f1, f2, f3,
// SwTriSourceTerm when all three are the alpha.
inline __m128i SwTriScaleFour(__m128i pixels, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), factors), 8);
    const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), factors), 8);
    return _mm_packus_epi16(low, high);
}

// SwTriAdd888 of four source terms (alpha bytes 0) onto four pixels: the bytes
// add saturating, which is the channels' held sum.
inline __m128i SwTriAdd888Four(__m128i source, __m128i pixels) {
    return _mm_or_si128(_mm_adds_epu8(pixels, source), _mm_set1_epi32(int(0xFF000000u)));
}
#endif

inline uint16_t SwTriPack565(uint32_t c) {
    return uint16_t(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
}

inline uint16_t SwTriPack555(uint32_t c) {
    return uint16_t(((c >> 9) & 0x7C00u) | ((c >> 6) & 0x03E0u) | ((c >> 3) & 0x001Fu));
}

// Exact unsigned division by 1..256 for dividends below 2^24, as a multiply:
// entry d is ceil(2^32 / d).
struct SwTriDivideTable {
    uint64_t magic[257];
    constexpr SwTriDivideTable() : magic() {
        for (uint64_t d = 1; d <= 256; ++d)
            magic[d] = ((uint64_t(1) << 32) + d - 1) / d;
    }
};
inline constexpr SwTriDivideTable kSwTriDivide{};

inline uint32_t SwTriDivide(uint32_t n, uint32_t d) {
    return uint32_t((uint64_t(n) * kSwTriDivide.magic[d]) >> 32);
}

// The blends take the premultiplied source term s (0x00RRGGBB, each channel
// normally (c * a) >> 8) and the alpha a (0..255) over the destination pixel d.

// Per channel s + ((d * (255 - a)) >> 8); alpha byte 0xFF.
inline uint32_t SwTriBlend888(uint32_t s, uint32_t a, uint32_t d) {
    const uint32_t ia = 255 - a;
    const uint32_t rb = (((d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
    const uint32_t g = (((d & 0xFF00u) * ia) >> 8) & 0xFF00u;
    return 0xFF000000u | (s + rb + g);
}

// The general 0x8888 blend, per channel with a division by the coverage.
uint32_t SwTriBlend8888Divided(uint32_t s, uint32_t a, uint32_t d);

// The destination taken premultiplied by its own alpha, the source by a, the two
// weighted and divided by the combined coverage oa. Where oa is 0 (a and the
// destination's alpha both 0) the pixel stays as it is; a channel quotient above
// 255 is held at 255.
inline uint32_t SwTriBlend8888(uint32_t s, uint32_t a, uint32_t d) {
    if ((d >> 24) == 255 && a != 0) {
        // Opaque destination: oa is 256, so each channel is N >> 8. With a source
        // term of at most a per channel every N stays below 65536, and the
        // channels can be worked two at a time without carries.
        const uint32_t ia = 256 - a;
        const uint32_t drb = (((d & 0xFF00FFu) * 255) >> 8) & 0xFF00FFu;
        const uint32_t dg = (((d & 0xFF00u) * 255) >> 8) & 0xFF00u;
        const uint32_t rb = ((drb * ia + ((s & 0xFF00FFu) << 8)) >> 8) & 0xFF00FFu;
        const uint32_t g = ((dg * ia + ((s & 0xFF00u) << 8)) >> 8) & 0xFF00u;
        return 0xFF000000u | rb | g;
    }
    return SwTriBlend8888Divided(s, a, d);
}

// The destination's fields scaled by ia = (255 - a) >> 3 (>> 5 each), plus the
// source term packed.
inline uint16_t SwTriBlend565(uint32_t s, uint32_t a, uint16_t d) {
    const uint32_t ia = (255 - a) >> 3;
    const uint32_t rb = (((d & 0xF81Fu) * ia) >> 5) & 0xF81Fu;
    const uint32_t g = (((d & 0x07E0u) * ia) >> 5) & 0x07E0u;
    return uint16_t(SwTriPack565(s) + rb + g);
}

inline uint16_t SwTriBlend555(uint32_t s, uint32_t a, uint16_t d) {
    const uint32_t ia = (255 - a) >> 3;
    const uint32_t rb = (((d & 0x7C1Fu) * ia) >> 5) & 0x7C1Fu;
    const uint32_t g = (((d & 0x03E0u) * ia) >> 5) & 0x03E0u;
    return uint16_t(SwTriPack555(s) + rb + g);
}

// Additive writes: the source term added to each channel, saturating at the
// channel's maximum.
inline uint32_t SwTriAddChannels(uint32_t s, uint32_t d) {
    uint32_t rb = (d & 0xFF00FFu) + (s & 0xFF00FFu);
    uint32_t g = (d & 0xFF00u) + (s & 0xFF00u);
    // Channels that passed 255 have their ninth bit set; turn those into 255.
    rb |= ((rb & 0x01000100u) >> 8) * 0xFFu;
    g |= ((g & 0x010000u) >> 8) * 0xFFu;
    return (rb & 0xFF00FFu) | (g & 0xFF00u);
}

inline uint32_t SwTriAdd8888(uint32_t s, uint32_t d) {
    return (d & 0xFF000000u) | SwTriAddChannels(s, d);
}

inline uint32_t SwTriAdd888(uint32_t s, uint32_t d) {
    return 0xFF000000u | SwTriAddChannels(s, d);
}

inline uint16_t SwTriAdd565(uint32_t s, uint16_t d) {
    auto field = [](uint32_t a, uint32_t b, uint32_t max) { return a + b > max ? max : a + b; };
    const uint32_t r = field((d >> 11) & 31u, ((s >> 16) & 0xFF) >> 3, 31);
    const uint32_t g = field((d >> 5) & 63u, ((s >> 8) & 0xFF) >> 2, 63);
    const uint32_t b = field(d & 31u, (s & 0xFF) >> 3, 31);
    return uint16_t((r << 11) | (g << 5) | b);
}

inline uint16_t SwTriAdd555(uint32_t s, uint16_t d) {
    auto field = [](uint32_t a, uint32_t b, uint32_t max) { return a + b > max ? max : a + b; };
    const uint32_t r = field((d >> 10) & 31u, ((s >> 16) & 0xFF) >> 3, 31);
    const uint32_t g = field((d >> 5) & 31u, ((s >> 8) & 0xFF) >> 3, 31);
    const uint32_t b = field(d & 31u, (s & 0xFF) >> 3, 31);
    return uint16_t((r << 10) | (g << 5) | b);
}

// The pixel formats as policies of the drawer frame: pixel type, opaque write,
// blend, additive write and the Gouraud source term.
struct SwTriFormat32 {
    using Pixel = uint32_t;
    static Pixel Opaque(uint32_t c) { return c | 0xFF000000u; }
    // Colour bytes R, G, B (8.16 interpolants within 0..255.99) times alpha.
    static uint32_t GouraudSource(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
        return SwTriSourceTerm((r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16), alpha);
    }
};

struct SwTriFormat888Policy : SwTriFormat32 {
    static Pixel Blend(uint32_t s, uint32_t a, Pixel d) { return SwTriBlend888(s, a, d); }
    static Pixel Add(uint32_t s, Pixel d) { return SwTriAdd888(s, d); }
};

struct SwTriFormat8888Policy : SwTriFormat32 {
    static Pixel Blend(uint32_t s, uint32_t a, Pixel d) { return SwTriBlend8888(s, a, d); }
    static Pixel Add(uint32_t s, Pixel d) { return SwTriAdd8888(s, d); }
    // The 0x8888 Gouraud source term keeps fraction bits of the interpolants: all
    // 16 of red, the top 8 of green, none of blue.
    static uint32_t GouraudSource(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
        const uint32_t sr = ((r * alpha) >> 24) & 0xFF;
        const uint32_t sg = (((g >> 8) * alpha) >> 16) & 0xFF;
        const uint32_t sb = (((b >> 16) * alpha) >> 8) & 0xFF;
        return (sr << 16) | (sg << 8) | sb;
    }
};

struct SwTriFormat565Policy {
    using Pixel = uint16_t;
    static Pixel Opaque(uint32_t c) { return SwTriPack565(c); }
    static Pixel Blend(uint32_t s, uint32_t a, Pixel d) { return SwTriBlend565(s, a, d); }
    static Pixel Add(uint32_t s, Pixel d) { return SwTriAdd565(s, d); }
    static uint32_t GouraudSource(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
        return SwTriFormat32::GouraudSource(r, g, b, alpha);
    }
};

struct SwTriFormat555Policy {
    using Pixel = uint16_t;
    static Pixel Opaque(uint32_t c) { return SwTriPack555(c); }
    static Pixel Blend(uint32_t s, uint32_t a, Pixel d) { return SwTriBlend555(s, a, d); }
    static Pixel Add(uint32_t s, Pixel d) { return SwTriAdd555(s, d); }
    static uint32_t GouraudSource(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
        return SwTriFormat32::GouraudSource(r, g, b, alpha);
    }
};

} // namespace Kit
