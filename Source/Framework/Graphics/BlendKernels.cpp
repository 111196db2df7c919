#include "Framework/Graphics/BlendKernels.h"

#include "Framework/Graphics/PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kit {
namespace BlendKernels {

using namespace PixelOps;

uint32_t BlendOntoOpaquePixel(uint32_t d, uint32_t s) {
    int w = AlphaOf(s);
    int iw = 256 - w;
    return Pack(255, (RedOf(d) * iw + RedOf(s) * w) >> 8, (GreenOf(d) * iw + GreenOf(s) * w) >> 8,
                ((BlueOf(d) * iw) >> 8) + ((BlueOf(s) * w) >> 8));
}

uint32_t BlitOntoOpaquePixel(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    return a == 255 ? s : a == 0 ? d : BlendOntoOpaquePixel(d, s);
}

uint32_t BlendWhitePixel(uint32_t d, uint32_t s) {
    int sA = AlphaOf(s);
    return sA == 0 ? d : BlendNormal<true>(d, RedOf(s), GreenOf(s), BlueOf(s), sA);
}

uint32_t FillBlendPixel(uint32_t d, uint32_t colorRgb, int a) {
    return BlendNormal<false>(d, RedOf(colorRgb), GreenOf(colorRgb), BlueOf(colorRgb), a);
}

uint32_t ModulatedBlendPixel(uint32_t d, uint32_t s, const Modulation& m) {
    int newAlpha, w;
    if (!NormalWeight(AlphaOf(d), m.alpha * AlphaOf(s) / 255, newAlpha, w))
        return d;
    int iw = 256 - w;
    int r, g, b;
    if (m.IsGrey()) {
        int c = m.red;
        r = (w * ((c * RedOf(s)) >> 8) + RedOf(d) * iw) >> 8;
        g = (((GreenOf(s) * c * w) >> 8) + GreenOf(d) * iw) >> 8;
        b = ((w * ((c * BlueOf(s)) >> 8)) >> 8) + ((BlueOf(d) * iw) >> 8);
    } else {
        r = (RedOf(s) * m.red * w + 256 * RedOf(d) * iw) >> 16;
        g = (((w * GreenOf(s) * m.green) >> 8) + iw * GreenOf(d)) >> 8;
        b = ((w * BlueOf(s) * m.blue) >> 16) + ((iw * BlueOf(d)) >> 8);
    }
    return Pack(newAlpha, r, g, b);
}

namespace {

void ModulatedBlendScalar(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    for (int i = 0; i < n; ++i)
        dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
}

void BlendWhiteScalar(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlendWhitePixel(dest[i], source[i]);
}

void FillBlendScalar(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    for (int i = 0; i < n; ++i)
        dest[i] = FillBlendPixel(dest[i], colorRgb, a);
}

} // namespace

uint32_t AddSaturatePixel(uint32_t d, uint32_t s) {
    return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + RedOf(s)), Saturate(GreenOf(d) + GreenOf(s)),
                                   Saturate(BlueOf(d) + BlueOf(s)));
}

uint32_t AddSaturateAlphaPixel(uint32_t d, uint32_t s) {
    int a = AlphaOf(s);
    return (d & 0xFF000000) |
           Pack(0, Saturate(RedOf(d) + ((RedOf(s) * a) >> 8)), Saturate(GreenOf(d) + ((GreenOf(s) * a) >> 8)),
                Saturate(BlueOf(d) + ((BlueOf(s) * a) >> 8)));
}

#if defined(__SSE2__)

namespace {

// Two pixels spread to 16-bit lanes (b, g, r, a, b, g, r, a), each lane times its
// pixel's alpha. All the products and sums below stay within 16 bits: a channel
// times a weight of at most 256 is at most 65280.
inline __m128i AlphaOfLanes(__m128i spread) {
    __m128i a = _mm_shufflelo_epi16(spread, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// (d * (256 - w) + s * w) >> 8 per lane, the blue lanes with both products
// truncated on their own; two pixels.
inline __m128i BlendHalf(__m128i d, __m128i s) {
    const __m128i blueLanes = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    __m128i w = AlphaOfLanes(s);
    __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    __m128i dPart = _mm_mullo_epi16(d, iw);
    __m128i sPart = _mm_mullo_epi16(s, w);
    __m128i joint = _mm_srli_epi16(_mm_add_epi16(dPart, sPart), 8);
    __m128i split = _mm_add_epi16(_mm_srli_epi16(dPart, 8), _mm_srli_epi16(sPart, 8));
    return _mm_or_si128(_mm_and_si128(blueLanes, split), _mm_andnot_si128(blueLanes, joint));
}

// (s * sA) >> 8 per lane; two pixels.
inline __m128i ScaleByAlphaHalf(__m128i s) {
    return _mm_srli_epi16(_mm_mullo_epi16(s, AlphaOfLanes(s)), 8);
}

} // namespace

void Sse2::BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i lo = BlendHalf(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        __m128i hi = BlendHalf(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    for (; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

void Sse2::BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i alpha = _mm_and_si128(s, alphaMask);
        __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        int opaqueBits = _mm_movemask_epi8(opaque);
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), s);
            continue;
        }
        if (_mm_movemask_epi8(clear) == 0xFFFF)
            continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i lo = BlendHalf(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        __m128i hi = BlendHalf(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask);
        blended = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, blended));
        blended = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), blended);
    }
    for (; i < n; ++i)
        dest[i] = BlitOntoOpaquePixel(dest[i], source[i]);
}

void Sse2::AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), colour);
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_adds_epu8(d, s));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

void Sse2::AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i scaled = _mm_packus_epi16(ScaleByAlphaHalf(_mm_unpacklo_epi8(s, zero)),
                                          ScaleByAlphaHalf(_mm_unpackhi_epi8(s, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                         _mm_adds_epu8(d, _mm_and_si128(scaled, colour)));
    }
    for (; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    (HasAvx2() ? Avx2::BlendOntoOpaque : Sse2::BlendOntoOpaque)(dest, source, n);
}

void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    (HasAvx2() ? Avx2::ModulatedBlend : ModulatedBlendScalar)(dest, source, n, m);
}

void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    (HasAvx2() ? Avx2::BlendWhite : BlendWhiteScalar)(dest, source, n);
}

void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    (HasAvx2() ? Avx2::FillBlend : FillBlendScalar)(dest, n, colorRgb, a);
}

void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    (HasAvx2() ? Avx2::BlitOntoOpaque : Sse2::BlitOntoOpaque)(dest, source, n);
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    (HasAvx2() ? Avx2::AddSaturate : Sse2::AddSaturate)(dest, source, n);
}

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    (HasAvx2() ? Avx2::AddSaturateAlpha : Sse2::AddSaturateAlpha)(dest, source, n);
}

#else

bool HasAvx2() {
    return false;
}

void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    BlendWhiteScalar(dest, source, n);
}

void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    ModulatedBlendScalar(dest, source, n, m);
}

void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    FillBlendScalar(dest, n, colorRgb, a);
}

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlitOntoOpaquePixel(dest[i], source[i]);
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

#endif

} // namespace BlendKernels
} // namespace Kit
