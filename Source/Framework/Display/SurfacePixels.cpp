// The conversion of 16-bit frames for presenting.
#include "Framework/Display/SurfacePixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kit {
namespace SurfacePixels {

void WidenRow(const uint16_t* in, uint32_t* out, int count, const Platform::PixelFormat& format) {
    const Channel red(format.redMask), green(format.greenMask), blue(format.blueMask);
    int x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time for 5-6-5 and 5-5-5 with red highest.
    const bool rgb565 = format == Platform::PixelFormat::Rgb565();
    // The two layouts differ only in the shift counts and the green mask. Red moves down by 8 for
    // 5-6-5 but by 7 for 5-5-5, and green keeps six or five bits, so 0xFFFF becomes 0xFFF8FCF8 in
    // the first and 0xFFF8F8F8 in the second.
    const bool rgb555 = format == Platform::PixelFormat::Rgb555();
    if (rgb565 || rgb555) {
        const __m128i topFive = _mm_set1_epi16(0xF8);
        const __m128i greenTop = _mm_set1_epi16(rgb565 ? 0xFC : 0xF8);
        const __m128i opaque = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
        const __m128i redBy = _mm_cvtsi32_si128(rgb565 ? 8 : 7);
        const __m128i greenBy = _mm_cvtsi32_si128(rgb565 ? 3 : 2);
        // The bound keeps each load and store inside the row.
        for (; x + 8 <= count; x += 8) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            __m128i r = _mm_and_si128(_mm_srl_epi16(p, redBy), topFive);
            __m128i g = _mm_and_si128(_mm_srl_epi16(p, greenBy), greenTop);
            __m128i b = _mm_and_si128(_mm_slli_epi16(p, 3), topFive);
            // Green and blue form the low half of each output word, alpha and red the high half;
            // the unpacks below interleave the halves into 0xFFrrggbb.
            __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g, 8), b);
            __m128i alphaRed = _mm_or_si128(r, opaque);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(greenBlue, alphaRed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                             _mm_unpackhi_epi16(greenBlue, alphaRed));
        }
    }
#endif
    // Starts where the vector loop stopped, or at 0 for other formats.
    for (; x < count; ++x) {
        uint32_t p = in[x];
        out[x] = 0xFF000000u | red.Widened(p) << 16 | green.Widened(p) << 8 | blue.Widened(p);
    }
}

} // namespace SurfacePixels
} // namespace Kit
