// AVX2 forms of the row kernels, chosen at run time on machines that have it.
// Same formulas, eight pixels at a time; see BlendKernels.cpp for the lane layout.
#include "Framework/Graphics/BlendKernels.h"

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
    const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                                          -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(pixels, pick);
}

KIT_AVX2 inline __m256i AlphaLanesHigh(__m256i pixels) {
    const __m256i pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1,
                                          11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(pixels, pick);
}

KIT_AVX2 inline __m256i BlendHalf(__m256i d, __m256i s, __m256i w) {
    const __m256i blueLanes = _mm256_setr_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    __m256i dPart = _mm256_mullo_epi16(d, iw);
    __m256i sPart = _mm256_mullo_epi16(s, w);
    __m256i joint = _mm256_srli_epi16(_mm256_add_epi16(dPart, sPart), 8);
    __m256i split = _mm256_add_epi16(_mm256_srli_epi16(dPart, 8), _mm256_srli_epi16(sPart, 8));
    return _mm256_blendv_epi8(joint, split, blueLanes);
}

} // namespace

KIT_AVX2 void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        __m256i lo = BlendHalf(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), AlphaLanesLow(s));
        __m256i hi = BlendHalf(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), AlphaLanesHigh(s));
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
        __m256i lo = BlendHalf(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), AlphaLanesLow(s));
        __m256i hi = BlendHalf(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), AlphaLanesHigh(s));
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
        __m256i s = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), colour);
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
        __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), AlphaLanesLow(s)), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), AlphaLanesHigh(s)), 8);
        __m256i scaled = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_adds_epu8(d, scaled));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

#undef KIT_AVX2

} // namespace Avx2
} // namespace BlendKernels
} // namespace Kit

#endif
