// AVX2 forms of the row kernels, chosen at run time on machines that have it.
// Same formulas, eight pixels at a time; see BlendKernelsSse2.cpp for the lane
// layout (unpacking works within each 128-bit half: the low spread holds pixels 0,
// 1, 4, 5 and the high one 2, 3, 6, 7).
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/PixelOps.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace Kit {
namespace BlendKernels {
namespace Avx2 {

#define KIT_AVX2 __attribute__((target("avx2")))

namespace {

// The alpha of each pixel spread over its four 16-bit lanes, for the low (pixels
// 0, 1 of each 128-bit half) and the high (pixels 2, 3) unpacked halves.
KIT_AVX2 inline __m256i AlphaLanesLow(__m256i pixels) {
    const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3,
                                          -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(pixels, pick);
}

KIT_AVX2 inline __m256i AlphaLanesHigh(__m256i pixels) {
    const __m256i pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11,
                                          -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(pixels, pick);
}

// (d * (256 - w) + s * w) >> 8 per 16-bit lane (w at most 256, so the sum fits),
// the blue lanes split when splitBlue: ((d * (256 - w)) >> 8) + ((s * w) >> 8), which
// is the sum with the low byte of s * w left out, as (x + 256 k) >> 8 = (x >> 8) + k.
template <bool splitBlue> KIT_AVX2 inline __m256i WeightedHalf(__m256i d, __m256i s, __m256i w) {
    __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    __m256i dPart = _mm256_mullo_epi16(d, iw);
    __m256i sPart = _mm256_mullo_epi16(s, w);
    if (splitBlue) {
        const __m256i blueHighByte =
            _mm256_setr_epi16(-256, -1, -1, -1, -256, -1, -1, -1, -256, -1, -1, -1, -256, -1, -1, -1);
        sPart = _mm256_and_si256(sPart, blueHighByte);
    }
    return _mm256_srli_epi16(_mm256_add_epi16(dPart, sPart), 8);
}

// Byte k of each pixel spread over its four 16-bit lanes, low and high halves.
KIT_AVX2 inline __m256i ByteLanesLow(__m256i words, int k) {
    const __m256i pick =
        _mm256_add_epi8(_mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1, 0, -1,
                                         0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1),
                        _mm256_setr_epi8(k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k,
                                         0, k, 0, k, 0, k, 0, k, 0));
    return _mm256_shuffle_epi8(words, pick);
}

KIT_AVX2 inline __m256i ByteLanesHigh(__m256i words, int k) {
    const __m256i pick =
        _mm256_add_epi8(_mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8, -1, 8,
                                         -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1),
                        _mm256_setr_epi8(k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k, 0, k,
                                         0, k, 0, k, 0, k, 0, k, 0));
    return _mm256_shuffle_epi8(words, pick);
}

// x / 255 for 0 <= x < 65536 in 32-bit lanes: (x * 0x8081) >> 23, the high half of
// the 16-bit product shifted by 7 more (the lanes' upper halves are 0 and stay so).
KIT_AVX2 inline __m256i DivideBy255(__m256i x) {
    return _mm256_srli_epi32(_mm256_mulhi_epu16(x, _mm256_set1_epi32(0x8081)), 7);
}

// The weight table's entries newAlpha | weight << 8 for eight (destination alpha,
// a) pairs, worked out rather than looked up (a gather is slow on many processors):
// A' = dA + (255 - dA) * a / 255 and w = a * 255 / A' in whole numbers. The
// quotient in single precision truncates to the same whole number, as a * 255 and
// A' are below 2^16. A lane with a = 0 gets A' = dA and weight 0, which keeps its
// pixel as it was; where A' is 0 too, 0 / 0 converts to 0x80000000, whose shift
// leaves weight 0 as well.
KIT_AVX2 inline __m256i NormalWeights(__m256i destAlpha, __m256i a) {
    const __m256i full = _mm256_set1_epi32(255);
    // Both factors below 256: the 16-bit product of each lane's low half is exact.
    __m256i covered = _mm256_mullo_epi16(_mm256_sub_epi32(full, destAlpha), a);
    __m256i newAlpha = _mm256_add_epi32(destAlpha, DivideBy255(covered));
    __m256 numerator = _mm256_mul_ps(_mm256_cvtepi32_ps(a), _mm256_set1_ps(255.0f));
    __m256i weight = _mm256_cvttps_epi32(_mm256_div_ps(numerator, _mm256_cvtepi32_ps(newAlpha)));
    return _mm256_or_si256(newAlpha, _mm256_slli_epi32(weight, 8));
}

// The normal rule on eight pixels whose weights (entries from NormalWeights) are
// known; the new alpha goes into the top byte.
template <bool splitBlue>
KIT_AVX2 inline __m256i BlendWeighted(__m256i d, __m256i sLow, __m256i sHigh, __m256i entries) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = WeightedHalf<splitBlue>(_mm256_unpacklo_epi8(d, zero), sLow, ByteLanesLow(entries, 1));
    __m256i hi = WeightedHalf<splitBlue>(_mm256_unpackhi_epi8(d, zero), sHigh, ByteLanesHigh(entries, 1));
    return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), _mm256_slli_epi32(entries, 24),
                              _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

// (a + b) >> 8 for 16-bit lanes whose sum may pass 65535.
KIT_AVX2 inline __m256i SumShift8(__m256i a, __m256i b) {
    const __m256i low = _mm256_set1_epi16(0xFF);
    __m256i carry =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(a, low), _mm256_and_si256(b, low)), 8);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)), carry);
}

// The modulated channel formulas on two pixels in 16-bit lanes. c holds the
// colour's channels per lane, w the weights, d and s the pixels.
template <bool grey> KIT_AVX2 inline __m256i ModulatedHalf(__m256i d, __m256i s, __m256i c, __m256i w) {
    const __m256i blueLanes = _mm256_setr_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    __m256i x = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), w)); // d * (256 - w)
    __m256i t = _mm256_mullo_epi16(s, c);                                           // s * c
    __m256i high = _mm256_mulhi_epu16(t, w);                                        // (t * w) >> 16
    __m256i low8 = _mm256_srli_epi16(_mm256_mullo_epi16(t, w), 8);                  // ((t * w) & 0xFFFF) >> 8
    // (t * w + 256 * x) >> 16 = ((t * w >> 8) + x) >> 8: green, and red of other colours.
    __m256i joint = _mm256_add_epi16(high, _mm256_srli_epi16(_mm256_add_epi16(low8, x), 8));
    if (!grey) {
        __m256i blue = _mm256_add_epi16(high, _mm256_srli_epi16(x, 8)); // (t * w) >> 16 + (x >> 8)
        return _mm256_blendv_epi8(joint, blue, blueLanes);
    }
    // Grey: red (w * ((c * s) >> 8) + x) >> 8, blue ((w * ((c * s) >> 8)) >> 8) + (x >> 8).
    __m256i p = _mm256_mullo_epi16(w, _mm256_srli_epi16(t, 8));
    __m256i red = SumShift8(p, x);
    __m256i blue = _mm256_add_epi16(_mm256_srli_epi16(p, 8), _mm256_srli_epi16(x, 8));
    const __m256i redLanes = _mm256_setr_epi16(0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(joint, blue, blueLanes), red, redLanes);
}

template <bool grey>
KIT_AVX2 void ModulatedRow(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colorLanes = _mm256_setr_epi16(m.blue, m.green, m.red, 0, m.blue, m.green, m.red, 0, m.blue,
                                                 m.green, m.red, 0, m.blue, m.green, m.red, 0);
    const __m256i colorAlpha = _mm256_set1_epi32(m.alpha);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i a = DivideBy255(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), colorAlpha));
        __m256i clear = _mm256_cmpeq_epi32(a, zero);
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i entries = NormalWeights(_mm256_srli_epi32(d, 24), a);
        __m256i lo = ModulatedHalf<grey>(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero),
                                         colorLanes, ByteLanesLow(entries, 1));
        __m256i hi = ModulatedHalf<grey>(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero),
                                         colorLanes, ByteLanesHigh(entries, 1));
        __m256i colour = _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF));
        __m256i blended = _mm256_or_si256(colour, _mm256_slli_epi32(entries, 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_blendv_epi8(blended, d, clear));
    }
    for (; i < n; ++i)
        dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
}

} // namespace

KIT_AVX2 void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    auto inRange = [](int c) { return c >= 0 && c <= 255; };
    if (!inRange(m.red) || !inRange(m.green) || !inRange(m.blue) || !inRange(m.alpha)) {
        for (int i = 0; i < n; ++i)
            dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
    } else if (m.IsGrey()) {
        ModulatedRow<true>(dest, source, n, m);
    } else {
        ModulatedRow<false>(dest, source, n, m);
    }
}

// Opaque source pixels under the normal rule: weight 255 and new alpha 255
// whatever lies below, so each colour channel is (d + 255 s) >> 8, which is s, or
// s - 1 where s > d; blue, truncated on its own, is s - 1 where s > 0.
KIT_AVX2 inline __m256i OpaqueOver(__m256i d, __m256i s) {
    const __m256i colourBelow = _mm256_and_si256(d, _mm256_set1_epi32(0x00FFFF00));
    const __m256i notAbove = _mm256_cmpeq_epi8(_mm256_max_epu8(s, colourBelow), colourBelow);
    const __m256i lowered = _mm256_add_epi8(s, _mm256_xor_si256(notAbove, _mm256_set1_epi32(-1)));
    return _mm256_or_si256(lowered, _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

KIT_AVX2 void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaqueAlpha = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i sourceAlpha = _mm256_srli_epi32(s, 24);
        __m256i clear = _mm256_cmpeq_epi32(sourceAlpha, zero);
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        // Sprites need the rule's weights only along their edges: inside, every
        // pixel is opaque.
        __m256i blended;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sourceAlpha, opaqueAlpha)) == -1) {
            blended = OpaqueOver(d, s);
        } else {
            // A clear pixel comes out as it was: new alpha dA, weight 0.
            blended = BlendWeighted<true>(d, _mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero),
                                          NormalWeights(_mm256_srli_epi32(d, 24), sourceAlpha));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), blended);
    }
    for (; i < n; ++i)
        dest[i] = BlendWhitePixel(dest[i], source[i]);
}

KIT_AVX2 void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    if (a <= 0 || a > 255) {
        for (int i = 0; i < n; ++i)
            dest[i] = FillBlendPixel(dest[i], colorRgb, a);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i color = _mm256_set1_epi32(static_cast<int>(colorRgb & 0xFFFFFF));
    const __m256i sLow = _mm256_unpacklo_epi8(color, zero);
    const __m256i sHigh = _mm256_unpackhi_epi8(color, zero);
    const __m256i alpha = _mm256_set1_epi32(a);
    const __m256i opaqueAlpha = _mm256_set1_epi32(255);
    // Over opaque pixels (the usual case) the weights are the same for all.
    const __m256i opaqueEntries = NormalWeights(opaqueAlpha, alpha);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i destAlpha = _mm256_srli_epi32(d, 24);
        bool allOpaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(destAlpha, opaqueAlpha)) == -1;
        __m256i entries = allOpaque ? opaqueEntries : NormalWeights(destAlpha, alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                            BlendWeighted<false>(d, sLow, sHigh, entries));
    }
    for (; i < n; ++i)
        dest[i] = FillBlendPixel(dest[i], colorRgb, a);
}

KIT_AVX2 void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i lo = WeightedHalf<true>(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero),
                                        AlphaLanesLow(s));
        __m256i hi = WeightedHalf<true>(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero),
                                        AlphaLanesHigh(s));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    for (; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

KIT_AVX2 void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i alpha = _mm256_and_si256(s, alphaMask);
        __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
        __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        int opaqueBits = _mm256_movemask_epi8(opaque);
        int clearBits = _mm256_movemask_epi8(clear);
        if (opaqueBits == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), s);
            continue;
        }
        if (clearBits == -1)
            continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i lo = WeightedHalf<true>(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero),
                                        AlphaLanesLow(s));
        __m256i hi = WeightedHalf<true>(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero),
                                        AlphaLanesHigh(s));
        __m256i blended = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask);
        if ((opaqueBits | clearBits) != 0) {
            blended = _mm256_blendv_epi8(blended, s, opaque);
            blended = _mm256_blendv_epi8(blended, d, clear);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), blended);
    }
    for (; i < n; ++i)
        dest[i] = BlitOntoOpaquePixel(dest[i], source[i]);
}

KIT_AVX2 void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), colour);
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_adds_epu8(d, s));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

KIT_AVX2 void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i lo =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), AlphaLanesLow(s)), 8);
        __m256i hi =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), AlphaLanesHigh(s)), 8);
        __m256i scaled = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_adds_epu8(d, scaled));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

namespace {

KIT_AVX2 inline __m256i Load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KIT_AVX2 inline void Store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

KIT_AVX2 inline bool AllSet(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}

KIT_AVX2 inline __m256i ClearPixels(__m256i pixels) {
    return _mm256_cmpeq_epi32(_mm256_srli_epi32(pixels, 24), _mm256_setzero_si256());
}

KIT_AVX2 inline __m256i Low(__m256i pixels) {
    return _mm256_unpacklo_epi8(pixels, _mm256_setzero_si256());
}

KIT_AVX2 inline __m256i High(__m256i pixels) {
    return _mm256_unpackhi_epi8(pixels, _mm256_setzero_si256());
}

// Each spread pixel's alpha over its four 16-bit lanes.
KIT_AVX2 inline __m256i AlphaOfLanes(__m256i spread) {
    __m256i a = _mm256_shufflelo_epi16(spread, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

KIT_AVX2 inline __m256i ColourLanes() {
    return _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0);
}

inline bool InByteRange(int c) {
    return c >= 0 && c <= 255;
}

// x / 255 for 0 <= x <= 65025 per 16-bit lane.
KIT_AVX2 inline __m256i DivideBy255Lanes(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// See the SSE2 form.
KIT_AVX2 inline __m256i ModulatedPremultipliedHalf(__m256i d, __m256i s, __m256i factors, __m256i colorAlpha,
                                                   bool opaqueColor) {
    __m256i alpha = AlphaOfLanes(s);
    __m256i keep =
        _mm256_sub_epi16(_mm256_set1_epi16(256), DivideBy255Lanes(_mm256_mullo_epi16(alpha, colorAlpha)));
    if (opaqueColor)
        keep = _mm256_andnot_si256(_mm256_cmpeq_epi16(alpha, _mm256_set1_epi16(255)), keep);
    const __m256i alphaLane = _mm256_setr_epi16(0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256);
    keep = _mm256_or_si256(_mm256_and_si256(keep, ColourLanes()), alphaLane);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, factors), _mm256_mullo_epi16(d, keep)),
                             8);
}

} // namespace

KIT_AVX2 void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f) {
    int i = 0;
    if (InByteRange(f.red) && InByteRange(f.green) && InByteRange(f.blue)) {
        const __m256i factors = _mm256_setr_epi16(f.blue, f.green, f.red, 0, f.blue, f.green, f.red, 0,
                                                  f.blue, f.green, f.red, 0, f.blue, f.green, f.red, 0);
        for (; i + 8 <= n; i += 8) {
            __m256i s = Load(source + i);
            __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(Low(s), factors), 8);
            __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(High(s), factors), 8);
            Store(dest + i, _mm256_adds_epu8(Load(dest + i), _mm256_packus_epi16(lo, hi)));
        }
    }
    for (; i < n; ++i)
        dest[i] = AddScaledPixel(dest[i], source[i], f);
}

KIT_AVX2 void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(colorRgb & 0xFFFFFF));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Store(dest + i, _mm256_adds_epu8(Load(dest + i), colour));
    for (; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], colorRgb);
}

KIT_AVX2 void Fill(uint32_t* dest, int n, uint32_t value) {
    int i = 0;
    // Whole aligned stores after the first pixels up to a 32-byte boundary.
    for (; i < n && (reinterpret_cast<uintptr_t>(dest + i) & 31) != 0; ++i)
        dest[i] = value;
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    for (; i + 32 <= n; i += 32) {
        __m256i* p = reinterpret_cast<__m256i*>(dest + i);
        _mm256_store_si256(p, v);
        _mm256_store_si256(p + 1, v);
        _mm256_store_si256(p + 2, v);
        _mm256_store_si256(p + 3, v);
    }
    for (; i + 8 <= n; i += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(dest + i), v);
    for (; i < n; ++i)
        dest[i] = value;
}

KIT_AVX2 void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i full = _mm256_set1_epi16(256);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = Load(source + i);
        __m256i alpha = _mm256_and_si256(s, alphaMask);
        if (AllSet(_mm256_cmpeq_epi32(alpha, alphaMask))) {
            Store(dest + i, s);
            continue;
        }
        __m256i clear = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
        if (AllSet(clear))
            continue;
        __m256i d = Load(dest + i);
        __m256i keepLow = _mm256_and_si256(_mm256_sub_epi16(full, AlphaOfLanes(Low(s))), ColourLanes());
        __m256i keepHigh = _mm256_and_si256(_mm256_sub_epi16(full, AlphaOfLanes(High(s))), ColourLanes());
        __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(Low(d), keepLow), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(High(d), keepHigh), 8);
        __m256i composed = _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi));
        Store(dest + i, _mm256_blendv_epi8(composed, d, clear));
    }
    for (; i < n; ++i)
        dest[i] = OverPremultipliedPixel(dest[i], source[i]);
}

KIT_AVX2 void CopyVisible(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = Load(source + i);
        __m256i clear = ClearPixels(s);
        int clearBits = _mm256_movemask_epi8(clear);
        if (clearBits == 0)
            Store(dest + i, s);
        else if (clearBits != -1)
            Store(dest + i, _mm256_blendv_epi8(s, Load(dest + i), clear));
    }
    for (; i < n; ++i)
        dest[i] = CopyVisiblePixel(dest[i], source[i]);
}

KIT_AVX2 void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n,
                                     const PremultipliedModulation& m) {
    int i = 0;
    if (InByteRange(m.red) && InByteRange(m.green) && InByteRange(m.blue) && InByteRange(m.alpha)) {
        const __m256i factors = _mm256_setr_epi16(m.blue, m.green, m.red, 0, m.blue, m.green, m.red, 0,
                                                  m.blue, m.green, m.red, 0, m.blue, m.green, m.red, 0);
        const __m256i colorAlpha = _mm256_set1_epi16(static_cast<int16_t>(m.alpha));
        const bool opaqueColor = m.alpha == 255;
        for (; i + 8 <= n; i += 8) {
            __m256i s = Load(source + i);
            __m256i clear = ClearPixels(s);
            if (AllSet(clear))
                continue;
            __m256i d = Load(dest + i);
            __m256i lo = ModulatedPremultipliedHalf(Low(d), Low(s), factors, colorAlpha, opaqueColor);
            __m256i hi = ModulatedPremultipliedHalf(High(d), High(s), factors, colorAlpha, opaqueColor);
            Store(dest + i, _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, clear));
        }
    }
    for (; i < n; ++i)
        dest[i] = ModulatedPremultipliedPixel(dest[i], source[i], m);
}

KIT_AVX2 void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep) {
    int i = 0;
    if (keep >= 0 && keep <= 256) {
        const __m256i k = _mm256_and_si256(_mm256_set1_epi16(static_cast<int16_t>(keep)), ColourLanes());
        const __m256i c = _mm256_set1_epi32(static_cast<int>(color));
        for (; i + 8 <= n; i += 8) {
            __m256i d = Load(dest + i);
            __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(Low(d), k), 8);
            __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(High(d), k), 8);
            Store(dest + i, _mm256_add_epi32(c, _mm256_packus_epi16(lo, hi)));
        }
    }
    for (; i < n; ++i)
        dest[i] = FillKeepingPixel(dest[i], color, keep);
}

KIT_AVX2 void Premultiply(uint32_t* dest, const uint32_t* source, int n) {
    int i = 0;
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    for (; i + 8 <= n; i += 8) {
        __m256i s = Load(source + i);
        __m256i lo =
            _mm256_srli_epi16(_mm256_mullo_epi16(Low(s), _mm256_add_epi16(AlphaOfLanes(Low(s)), one)), 8);
        __m256i hi =
            _mm256_srli_epi16(_mm256_mullo_epi16(High(s), _mm256_add_epi16(AlphaOfLanes(High(s)), one)), 8);
        Store(dest + i, _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), s, alphaBytes));
    }
    for (; i < n; ++i)
        dest[i] = PremultiplyPixel(source[i]);
}

#undef KIT_AVX2

} // namespace Avx2
} // namespace BlendKernels
} // namespace Kit

#endif
