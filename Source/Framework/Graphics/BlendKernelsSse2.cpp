// SSE2 forms of the row kernels, four pixels at a time. Each pixel's channels are
// worked on in pairs, without unpacking: the pixel word masked with 0x00FF00FF
// holds blue and red in its two 16-bit lanes ("rb"), shifted down by 8 it holds
// green and alpha ("ga"). A weight is spread over both lanes of its pixel. Every
// product and sum stays within 16 bits unless said otherwise (a channel times a
// weight of at most 256 is at most 65280).
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace Kit {
namespace BlendKernels {
namespace Sse2 {

namespace {

inline __m128i Load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Words(uint32_t v) {
    return _mm_set1_epi32(static_cast<int>(v));
}

// mask ? a : b, bit by bit.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline bool AllSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

inline bool NoneSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0;
}

// Blue and red of each pixel, one per 16-bit lane.
inline __m128i RedBlue(__m128i pixels) {
    return _mm_and_si128(pixels, Words(0x00FF00FF));
}

// Green and alpha of each pixel, one per 16-bit lane.
inline __m128i GreenAlpha(__m128i pixels) {
    return _mm_srli_epi16(pixels, 8);
}

// Each pixel's alpha (as a 32-bit value).
inline __m128i AlphaOf(__m128i pixels) {
    return _mm_srli_epi32(pixels, 24);
}

// 32-bit values below 65536 spread over both 16-bit lanes of their pixel.
inline __m128i Pairs(__m128i values) {
    return _mm_or_si128(values, _mm_slli_epi32(values, 16));
}

// The pixels whose alpha is 0, as all-ones words.
inline __m128i ClearPixels(__m128i pixels) {
    return _mm_cmpeq_epi32(AlphaOf(pixels), _mm_setzero_si128());
}

// x / 255 for 0 <= x <= 65025 per 16-bit lane (or per 32-bit lane holding such x).
inline __m128i DivideBy255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// The blue and red lanes of (d * (256 - w) + s * w) >> 8, blue as the sum of the
// two products truncated on their own when splitBlue (its lane drops their low
// bytes before the sum).
template <bool splitBlue> inline __m128i WeightedRedBlue(__m128i d, __m128i s, __m128i w, __m128i iw) {
    __m128i dPart = _mm_mullo_epi16(RedBlue(d), iw);
    __m128i sPart = _mm_mullo_epi16(RedBlue(s), w);
    if (splitBlue) {
        dPart = _mm_and_si128(dPart, Words(0xFFFFFF00));
        sPart = _mm_and_si128(sPart, Words(0xFFFFFF00));
    }
    return _mm_srli_epi16(_mm_add_epi16(dPart, sPart), 8);
}

// The same for green and alpha, each left in the high byte of its lane (so green
// lands in bits 8..15 of the pixel and alpha in bits 24..31).
inline __m128i WeightedGreenAlpha(__m128i d, __m128i s, __m128i w, __m128i iw) {
    return _mm_add_epi16(_mm_mullo_epi16(GreenAlpha(d), iw), _mm_mullo_epi16(GreenAlpha(s), w));
}

// The normal rule on four pixels whose table entries (newAlpha | weight << 8) are
// known; the new alpha goes into the top byte.
template <bool splitBlue> inline __m128i BlendWeighted(__m128i d, __m128i s, __m128i entries) {
    __m128i w = Pairs(_mm_and_si128(_mm_srli_epi32(entries, 8), Words(0xFF)));
    __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    __m128i rb = WeightedRedBlue<splitBlue>(d, s, w, iw);
    __m128i g = _mm_and_si128(WeightedGreenAlpha(d, s, w, iw), Words(0x0000FF00));
    return _mm_or_si128(_mm_or_si128(rb, g), _mm_slli_epi32(entries, 24));
}

// The weight table's entries newAlpha | weight << 8 for four (destination alpha, a)
// pairs, worked out rather than looked up pixel by pixel: A' = dA + (255 - dA) * a
// / 255 and w = a * 255 / A' in whole numbers, the quotient in single precision
// (which truncates to the same whole number, as in the AVX2 form). A lane with
// a = 0 gets weight 0, or 0 / 0, which converts to 0x80000000 and shifts out.
inline __m128i NormalWeights(__m128i destAlpha, __m128i a) {
    // Both factors below 256: the 16-bit product of each lane's low half is exact.
    __m128i covered = _mm_mullo_epi16(_mm_sub_epi32(Words(255), destAlpha), a);
    __m128i newAlpha = _mm_add_epi32(destAlpha, DivideBy255(covered));
    __m128 numerator = _mm_mul_ps(_mm_cvtepi32_ps(a), _mm_set1_ps(255.0f));
    __m128i weight = _mm_cvttps_epi32(_mm_div_ps(numerator, _mm_cvtepi32_ps(newAlpha)));
    return _mm_or_si128(newAlpha, _mm_slli_epi32(weight, 8));
}

inline bool AllOpaque(__m128i pixels) {
    return AllSet(_mm_cmpeq_epi32(AlphaOf(pixels), Words(255)));
}

// (a + b) >> 8 for 16-bit lanes whose sum may pass 65535.
inline __m128i SumShift8(__m128i a, __m128i b) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i carry = _mm_srli_epi16(_mm_add_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)), 8);
    return _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)), carry);
}

// The modulated channel formulas on one lane pair (see the AVX2 form for their
// derivation): d and s channels, c the colour, w the weights; blueLanes and
// redLanes pick the lanes that hold blue and red (none in the green-alpha pair).
template <bool grey>
inline __m128i ModulatedLanes(__m128i d, __m128i s, __m128i c, __m128i w, __m128i blueLanes,
                              __m128i redLanes) {
    __m128i x = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w)); // d * (256 - w)
    __m128i t = _mm_mullo_epi16(s, c);                                     // s * c
    __m128i high = _mm_mulhi_epu16(t, w);                                  // (t * w) >> 16
    __m128i low8 = _mm_srli_epi16(_mm_mullo_epi16(t, w), 8);               // ((t * w) & 0xFFFF) >> 8
    __m128i joint = _mm_add_epi16(high, _mm_srli_epi16(_mm_add_epi16(low8, x), 8));
    if (!grey)
        return Select(blueLanes, _mm_add_epi16(high, _mm_srli_epi16(x, 8)), joint);
    __m128i p = _mm_mullo_epi16(w, _mm_srli_epi16(t, 8));
    __m128i red = SumShift8(p, x);
    __m128i blue = _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_srli_epi16(x, 8));
    return Select(redLanes, red, Select(blueLanes, blue, joint));
}

template <bool grey> void ModulatedRow(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    const __m128i colorRedBlue = Words(static_cast<uint32_t>(m.red) << 16 | static_cast<uint32_t>(m.blue));
    const __m128i colorGreen = Words(static_cast<uint32_t>(m.green));
    const __m128i colorAlpha = Words(static_cast<uint32_t>(m.alpha));
    const __m128i blueLanes = Words(0x0000FFFF);
    const __m128i redLanes = Words(0xFFFF0000);
    const __m128i none = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i alpha = DivideBy255(_mm_mullo_epi16(AlphaOf(s), colorAlpha));
        __m128i clear = _mm_cmpeq_epi32(alpha, none);
        if (AllSet(clear))
            continue;
        __m128i d = Load(dest + i);
        // Over opaque pixels the new alpha is 255 and the weight a itself (a pixel
        // of a = 0 comes out as it was); other pixels work their weights out.
        const bool opaque = AllOpaque(d);
        __m128i w, newAlpha;
        if (opaque) {
            w = Pairs(alpha);
            newAlpha = Words(0xFF000000);
        } else {
            __m128i entries = NormalWeights(AlphaOf(d), alpha);
            w = Pairs(_mm_and_si128(_mm_srli_epi32(entries, 8), Words(0xFF)));
            newAlpha = _mm_slli_epi32(entries, 24);
        }
        __m128i rb = ModulatedLanes<grey>(RedBlue(d), RedBlue(s), colorRedBlue, w, blueLanes, redLanes);
        __m128i ga = ModulatedLanes<false>(GreenAlpha(d), GreenAlpha(s), colorGreen, w, none, none);
        __m128i colour = _mm_or_si128(_mm_and_si128(rb, Words(0x00FF00FF)),
                                      _mm_and_si128(_mm_slli_epi16(ga, 8), Words(0x0000FF00)));
        __m128i blended = _mm_or_si128(colour, newAlpha);
        Store(dest + i, opaque ? blended : Select(clear, d, blended));
    }
    for (; i < n; ++i)
        dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
}

bool InByteRange(int c) {
    return c >= 0 && c <= 255;
}

} // namespace

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i d = Load(dest + i);
        __m128i w = Pairs(AlphaOf(s));
        __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
        __m128i rb = WeightedRedBlue<true>(d, s, w, iw);
        __m128i g = _mm_and_si128(WeightedGreenAlpha(d, s, w, iw), Words(0x0000FF00));
        Store(dest + i, _mm_or_si128(_mm_or_si128(rb, g), Words(0xFF000000)));
    }
    for (; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

namespace {

// Four pixels of the blit onto an opaque destination, given which are opaque and
// which clear.
inline __m128i BlitFour(__m128i d, __m128i s, __m128i alpha, __m128i opaque, __m128i clear) {
    // Alpha 255 weighs 256, which gives the source pixel exactly, and alpha 0
    // gives the destination's colour and alpha; the others come out opaque.
    __m128i w = Pairs(_mm_sub_epi32(alpha, opaque));
    __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    __m128i rb = WeightedRedBlue<true>(d, s, w, iw);
    __m128i ga = _mm_and_si128(WeightedGreenAlpha(d, s, w, iw), Words(0xFF00FF00));
    return _mm_or_si128(_mm_or_si128(rb, ga), _mm_andnot_si128(clear, Words(0xFF000000)));
}

} // namespace

void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i opaqueAlpha = Words(255);
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    // Eight pixels at a time: sprites have long opaque and clear stretches.
    for (; i + 8 <= n; i += 8) {
        __m128i s0 = Load(source + i);
        __m128i s1 = Load(source + i + 4);
        __m128i alpha0 = AlphaOf(s0);
        __m128i alpha1 = AlphaOf(s1);
        __m128i opaque0 = _mm_cmpeq_epi32(alpha0, opaqueAlpha);
        __m128i opaque1 = _mm_cmpeq_epi32(alpha1, opaqueAlpha);
        if (AllSet(_mm_and_si128(opaque0, opaque1))) {
            Store(dest + i, s0);
            Store(dest + i + 4, s1);
            continue;
        }
        __m128i clear0 = _mm_cmpeq_epi32(alpha0, zero);
        __m128i clear1 = _mm_cmpeq_epi32(alpha1, zero);
        if (AllSet(_mm_and_si128(clear0, clear1)))
            continue;
        Store(dest + i, BlitFour(Load(dest + i), s0, alpha0, opaque0, clear0));
        Store(dest + i + 4, BlitFour(Load(dest + i + 4), s1, alpha1, opaque1, clear1));
    }
    for (; i < n; ++i)
        dest[i] = BlitOntoOpaquePixel(dest[i], source[i]);
}

// Opaque source pixels under the normal rule: weight 255 and new alpha 255
// whatever lies below, so each colour channel is (d + 255 s) >> 8, which is s, or
// s - 1 where s > d; blue, truncated on its own, is s - 1 where s > 0.
inline __m128i OpaqueOver(__m128i d, __m128i s) {
    const __m128i colourBelow = _mm_and_si128(d, Words(0x00FFFF00));
    const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(s, colourBelow), colourBelow);
    const __m128i lowered = _mm_add_epi8(s, _mm_xor_si128(notAbove, Words(0xFFFFFFFF)));
    return _mm_or_si128(lowered, Words(0xFF000000));
}

void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i alpha = AlphaOf(s);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        if (AllSet(clear))
            continue;
        __m128i d = Load(dest + i);
        // Sprites need the rule's weights only along their edges: inside, every
        // pixel is opaque or clear (and clear pixels keep the destination).
        const bool inside = AllSet(_mm_or_si128(clear, _mm_cmpeq_epi32(alpha, Words(255))));
        Store(dest + i, Select(clear, d,
                               inside ? OpaqueOver(d, s)
                                      : BlendWeighted<true>(d, s, NormalWeights(AlphaOf(d), alpha))));
    }
    for (; i < n; ++i)
        dest[i] = BlendWhitePixel(dest[i], source[i]);
}

void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    int i = 0;
    if (a > 0 && a <= 255) {
        // Over opaque pixels (the usual case) the weights are the same for all, the
        // colour's share is worked out once, and an alpha of 255 in the colour
        // keeps the result's alpha at 255.
        const uint32_t color = colorRgb | 0xFF000000u;
        const int entry = PixelOps::TheNormalWeightTable().packed[255][a];
        const __m128i w = _mm_set1_epi16(static_cast<int16_t>(entry >> 8));
        const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
        const __m128i colourRedBlue = _mm_mullo_epi16(RedBlue(Words(color)), w);
        const __m128i colourGreenAlpha = _mm_mullo_epi16(GreenAlpha(Words(color)), w);
        auto overOpaque = [&](__m128i d) {
            __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(RedBlue(d), iw), colourRedBlue), 8);
            __m128i ga = _mm_add_epi16(_mm_mullo_epi16(GreenAlpha(d), iw), colourGreenAlpha);
            return _mm_or_si128(rb, _mm_and_si128(ga, Words(0xFF00FF00)));
        };
        const __m128i alphas = Words(static_cast<uint32_t>(a));
        for (; i + 8 <= n; i += 8) {
            __m128i d0 = Load(dest + i);
            __m128i d1 = Load(dest + i + 4);
            if (AllOpaque(_mm_and_si128(d0, d1))) {
                Store(dest + i, overOpaque(d0));
                Store(dest + i + 4, overOpaque(d1));
                continue;
            }
            for (int k = 0; k < 8; k += 4) {
                __m128i d = Load(dest + i + k);
                Store(dest + i + k, AllOpaque(d) ? overOpaque(d)
                                                 : BlendWeighted<false>(d, Words(color),
                                                                        NormalWeights(AlphaOf(d), alphas)));
            }
        }
    }
    for (; i < n; ++i)
        dest[i] = FillBlendPixel(dest[i], colorRgb, a);
}

void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    if (!InByteRange(m.red) || !InByteRange(m.green) || !InByteRange(m.blue) || !InByteRange(m.alpha)) {
        for (int i = 0; i < n; ++i)
            dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
    } else if (m.IsGrey()) {
        ModulatedRow<true>(dest, source, n, m);
    } else {
        ModulatedRow<false>(dest, source, n, m);
    }
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i colour = Words(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        Store(dest + i, _mm_adds_epu8(Load(dest + i), _mm_and_si128(Load(source + i), colour)));
    for (; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

namespace {

// (s * f) >> 8 per colour channel, in place, alpha 0: f holds the red and blue
// factors in a lane pair, g the green one in its low lane.
inline __m128i ScaledColour(__m128i s, __m128i fRedBlue, __m128i fGreen) {
    __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(RedBlue(s), fRedBlue), 8);
    __m128i g = _mm_and_si128(_mm_mullo_epi16(GreenAlpha(s), fGreen), Words(0x0000FF00));
    return _mm_or_si128(rb, g);
}

} // namespace

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i s0 = Load(source + i);
        __m128i s1 = Load(source + i + 4);
        __m128i a0 = Pairs(AlphaOf(s0));
        __m128i a1 = Pairs(AlphaOf(s1));
        __m128i sum0 = _mm_adds_epu8(Load(dest + i), ScaledColour(s0, a0, a0));
        __m128i sum1 = _mm_adds_epu8(Load(dest + i + 4), ScaledColour(s1, a1, a1));
        Store(dest + i, sum0);
        Store(dest + i + 4, sum1);
    }
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i a = Pairs(AlphaOf(s));
        Store(dest + i, _mm_adds_epu8(Load(dest + i), ScaledColour(s, a, a)));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f) {
    int i = 0;
    if (InByteRange(f.red) && InByteRange(f.green) && InByteRange(f.blue)) {
        const __m128i fRedBlue = Words(static_cast<uint32_t>(f.red) << 16 | static_cast<uint32_t>(f.blue));
        const __m128i fGreen = Words(static_cast<uint32_t>(f.green));
        for (; i + 4 <= n; i += 4)
            Store(dest + i, _mm_adds_epu8(Load(dest + i), ScaledColour(Load(source + i), fRedBlue, fGreen)));
    }
    for (; i < n; ++i)
        dest[i] = AddScaledPixel(dest[i], source[i], f);
}

void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb) {
    const __m128i colour = Words(colorRgb & 0xFFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        Store(dest + i, _mm_adds_epu8(Load(dest + i), colour));
    for (; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], colorRgb);
}

void Fill(uint32_t* dest, int n, uint32_t value) {
    int i = 0;
    // Whole aligned stores after the first pixels up to a 16-byte boundary.
    for (; i < n && (reinterpret_cast<uintptr_t>(dest + i) & 15) != 0; ++i)
        dest[i] = value;
    const __m128i v = Words(value);
    for (; i + 16 <= n; i += 16) {
        __m128i* p = reinterpret_cast<__m128i*>(dest + i);
        _mm_store_si128(p, v);
        _mm_store_si128(p + 1, v);
        _mm_store_si128(p + 2, v);
        _mm_store_si128(p + 3, v);
    }
    for (; i + 4 <= n; i += 4)
        _mm_store_si128(reinterpret_cast<__m128i*>(dest + i), v);
    for (; i < n; ++i)
        dest[i] = value;
}

namespace {

// (d * keep) >> 8 per colour channel, in place, alpha 0; keep spread over both
// lanes of each pixel.
inline __m128i KeptColour(__m128i d, __m128i keep) {
    __m128i rb = _mm_srli_epi16(_mm_mullo_epi16(RedBlue(d), keep), 8);
    __m128i g = _mm_and_si128(_mm_mullo_epi16(GreenAlpha(d), keep), Words(0x0000FF00));
    return _mm_or_si128(rb, g);
}

} // namespace

void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i alpha = AlphaOf(s);
        if (AllSet(_mm_cmpeq_epi32(alpha, Words(255)))) {
            Store(dest + i, s);
            continue;
        }
        __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        if (AllSet(clear))
            continue;
        __m128i d = Load(dest + i);
        __m128i keep = Pairs(_mm_sub_epi32(Words(256), alpha));
        Store(dest + i, Select(clear, d, _mm_add_epi32(s, KeptColour(d, keep))));
    }
    for (; i < n; ++i)
        dest[i] = OverPremultipliedPixel(dest[i], source[i]);
}

void CopyVisible(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i clear = ClearPixels(s);
        if (NoneSet(clear))
            Store(dest + i, s);
        else if (!AllSet(clear))
            Store(dest + i, Select(clear, Load(dest + i), s));
    }
    for (; i < n; ++i)
        dest[i] = CopyVisiblePixel(dest[i], source[i]);
}

void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n, const PremultipliedModulation& m) {
    int i = 0;
    if (InByteRange(m.red) && InByteRange(m.green) && InByteRange(m.blue) && InByteRange(m.alpha)) {
        const __m128i fRedBlue = Words(static_cast<uint32_t>(m.red) << 16 | static_cast<uint32_t>(m.blue));
        const __m128i fGreen = Words(static_cast<uint32_t>(m.green));
        const __m128i colorAlpha = Words(static_cast<uint32_t>(m.alpha));
        const bool opaqueColor = m.alpha == 255;
        for (; i + 4 <= n; i += 4) {
            __m128i s = Load(source + i);
            __m128i alpha = AlphaOf(s);
            __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
            if (AllSet(clear))
                continue;
            __m128i d = Load(dest + i);
            // keep = 256 - A * cA / 255, 0 for A = cA = 255.
            __m128i keep = _mm_sub_epi32(Words(256), DivideBy255(_mm_mullo_epi16(alpha, colorAlpha)));
            if (opaqueColor)
                keep = _mm_andnot_si128(_mm_cmpeq_epi32(alpha, Words(255)), keep);
            keep = Pairs(keep);
            // The sums wrap at 16 bits as the channel formula's do; the alpha lane
            // weighs the destination's alpha by 256 and keeps it.
            __m128i rb =
                _mm_add_epi16(_mm_mullo_epi16(RedBlue(s), fRedBlue), _mm_mullo_epi16(RedBlue(d), keep));
            __m128i keepGreen = _mm_or_si128(_mm_and_si128(keep, Words(0x0000FFFF)), Words(0x01000000));
            __m128i ga = _mm_add_epi16(_mm_mullo_epi16(GreenAlpha(s), fGreen),
                                       _mm_mullo_epi16(GreenAlpha(d), keepGreen));
            __m128i out = _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_and_si128(ga, Words(0xFF00FF00)));
            Store(dest + i, Select(clear, d, out));
        }
    }
    for (; i < n; ++i)
        dest[i] = ModulatedPremultipliedPixel(dest[i], source[i], m);
}

void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep) {
    int i = 0;
    if (keep >= 0 && keep <= 256) {
        const __m128i k = _mm_set1_epi16(static_cast<int16_t>(keep));
        const __m128i c = Words(color);
        for (; i + 4 <= n; i += 4)
            Store(dest + i, _mm_add_epi32(c, KeptColour(Load(dest + i), k)));
    }
    for (; i < n; ++i)
        dest[i] = FillKeepingPixel(dest[i], color, keep);
}

void Premultiply(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaBytes = Words(0xFF000000);
    // Each half's pixels unpacked to 16-bit lanes, times their alpha + 1 (at most
    // 255 * 256), the high bytes packed back; the alpha byte is the source's.
    auto scaled = [&](__m128i spread) {
        __m128i m = _mm_shufflehi_epi16(_mm_shufflelo_epi16(spread, 0xFF), 0xFF);
        return _mm_srli_epi16(_mm_mullo_epi16(spread, _mm_add_epi16(m, one)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i s = Load(source + i);
        __m128i out =
            _mm_packus_epi16(scaled(_mm_unpacklo_epi8(s, zero)), scaled(_mm_unpackhi_epi8(s, zero)));
        Store(dest + i, Select(alphaBytes, s, out));
    }
    for (; i < n; ++i)
        dest[i] = PremultiplyPixel(source[i]);
}

} // namespace Sse2
} // namespace BlendKernels
} // namespace Kit

#endif
