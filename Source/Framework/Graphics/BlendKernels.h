#pragma once
// Row kernels of the hot blit paths: each works on n pixels of a destination row
// and a source row and gives bit for bit the result of the per-pixel formula
// beside it. Vectorised where the machine allows.
#include <cstdint>

namespace Kit {
namespace BlendKernels {

// Normal blit of partly transparent pixels onto an opaque destination: per colour
// channel (d * (256 - sA) + s * sA) >> 8, blue as ((dB * (256 - sA)) >> 8) +
// ((sB * sA) >> 8); the result is opaque.
void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n);

// The whole normal blit of an unmodulated source onto an opaque destination, one
// pixel by its own alpha: alpha 255 copies the source pixel exactly, alpha 0 keeps
// the destination pixel, any other alpha blends as BlendOntoOpaque. (The same
// result as walking the source's alpha runs.)
void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n);

// The normal blit of an unmodulated source onto any destination: the normal rule
// with a = sA (blue truncated on its own); pixels of alpha 0 keep the destination.
void BlendWhite(uint32_t* dest, const uint32_t* source, int n);

// A fill with a colour of alpha a (1..255) over any destination: the normal rule,
// one formula for all channels. colorRgb holds the colour in its low 24 bits.
void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a);

// The modulating colour of a coloured blit, channels 0..255.
struct Modulation {
    int red, green, blue, alpha;
    bool IsGrey() const { return red == green && green == blue; }
};

// The normal blit modulated by a colour, over any destination: a = cA * sA / 255
// (pixels with a = 0 keep the destination), A' and w of the normal rule, and the
// channel formulas of the grey (red = green = blue) or of any other colour.
void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m);

// Additive blit of a source without partial alpha: each colour channel min(d + s, 255);
// the destination alpha is kept.
void AddSaturate(uint32_t* dest, const uint32_t* source, int n);

// Additive blit of a source with partial alpha: min(d + ((s * sA) >> 8), 255);
// the destination alpha is kept.
void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n);

// Scalar forms of the same, one pixel at a time (the reference).
uint32_t BlendOntoOpaquePixel(uint32_t d, uint32_t s);
uint32_t BlitOntoOpaquePixel(uint32_t d, uint32_t s);
uint32_t BlendWhitePixel(uint32_t d, uint32_t s);
uint32_t FillBlendPixel(uint32_t d, uint32_t colorRgb, int a);
uint32_t ModulatedBlendPixel(uint32_t d, uint32_t s, const Modulation& m);
uint32_t AddSaturatePixel(uint32_t d, uint32_t s);
uint32_t AddSaturateAlphaPixel(uint32_t d, uint32_t s);

#if defined(__SSE2__)
// The same kernels with SSE2 and AVX2; the plain names pick the best the machine
// has. AVX2 forms must only run where HasAvx2() is true.
namespace Sse2 {
void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n);
void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n);
void AddSaturate(uint32_t* dest, const uint32_t* source, int n);
void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n);
} // namespace Sse2
namespace Avx2 {
void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m);
void BlendWhite(uint32_t* dest, const uint32_t* source, int n);
void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a);
void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n);
void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n);
void AddSaturate(uint32_t* dest, const uint32_t* source, int n);
void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n);
} // namespace Avx2
#endif
bool HasAvx2();

} // namespace BlendKernels
} // namespace Kit
