#pragma once
// Row kernels of the hot drawing paths: each works on n pixels of a destination row
// (and of a source row) and gives bit for bit the result of the per-pixel formula
// beside it. Vectorised with SSE2 and, on machines that have it, AVX2.
#include <cstdint>

namespace Kit {
namespace BlendKernels {

// ---- Straight ARGB sources (the MemoryImage blits) ---------------------------------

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

// Per-channel factors 0..255 of a coloured additive blit.
struct ChannelFactors {
    int red, green, blue;
};

// Additive blit scaled by a colour: min(d + ((s * f) >> 8), 255) per colour
// channel; the destination alpha is kept.
void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f);

// The additive fill: AddSaturate with every source pixel colorRgb.
void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb);

// Every pixel set to value.
void Fill(uint32_t* dest, int n, uint32_t value);

// ---- Premultiplied sources onto 32-bit display surfaces (red highest) ----------------
// The source words are an image's native copy: alpha A in the top byte and each
// colour channel (c * (A + 1)) >> 8.

// The white blit: alpha 0 keeps the destination pixel; any other alpha gives the
// source word plus, per colour channel, (d * (256 - A)) >> 8 (so alpha 255 copies
// the source word).
void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n);

// The white copy of a source without alpha levels: alpha 0 keeps the destination
// pixel, any other alpha takes the source word.
void CopyVisible(uint32_t* dest, const uint32_t* source, int n);

// The colour of a coloured blit: per-channel factors c * cA / 255 and the colour's
// alpha cA, all 0..255.
struct PremultipliedModulation {
    int red, green, blue, alpha;
};

// The coloured blit: alpha 0 keeps the destination pixel; otherwise with keep =
// 256 - A * cA / 255 (0 when A and cA are both 255) each colour channel becomes
// ((s * f + d * keep) >> 8) & 255; the destination's top byte stays.
void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n, const PremultipliedModulation& m);

// The translucent fill: color plus, per colour channel, (d * keep) >> 8 (keep
// 1..256; the top byte is color's).
void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep);

// An image's native copy for such a surface made from its ARGB pixels: the alpha
// A kept in the top byte, each colour channel (c * (A + 1)) >> 8.
void Premultiply(uint32_t* dest, const uint32_t* source, int n);

// ---- Scalar forms of the same, one pixel at a time (the reference) ---------------------
uint32_t BlendOntoOpaquePixel(uint32_t d, uint32_t s);
uint32_t BlitOntoOpaquePixel(uint32_t d, uint32_t s);
uint32_t BlendWhitePixel(uint32_t d, uint32_t s);
uint32_t FillBlendPixel(uint32_t d, uint32_t colorRgb, int a);
uint32_t ModulatedBlendPixel(uint32_t d, uint32_t s, const Modulation& m);
uint32_t AddSaturatePixel(uint32_t d, uint32_t s);
uint32_t AddSaturateAlphaPixel(uint32_t d, uint32_t s);
uint32_t AddScaledPixel(uint32_t d, uint32_t s, const ChannelFactors& f);
uint32_t OverPremultipliedPixel(uint32_t d, uint32_t s);
uint32_t CopyVisiblePixel(uint32_t d, uint32_t s);
uint32_t ModulatedPremultipliedPixel(uint32_t d, uint32_t s, const PremultipliedModulation& m);
// What a sample of alpha `sourceAlpha` under a colour of alpha `colorAlpha` keeps of
// the destination, in 256ths (nothing where both are opaque).
inline int ModulatedKeep(int sourceAlpha, int colorAlpha) {
    return sourceAlpha == 255 && colorAlpha == 255 ? 0 : 256 - sourceAlpha * colorAlpha / 255;
}
uint32_t FillKeepingPixel(uint32_t d, uint32_t color, int keep);
uint32_t PremultiplyPixel(uint32_t s);

// ---- Instruction sets ------------------------------------------------------------------
// The plain names above run the best form the machine has, up to a limit that
// benchmarks and tests lower to compare the forms.
enum class InstructionSet { Scalar, Sse2, Avx2 };
InstructionSet BestInstructionSet();
InstructionSet ActiveInstructionSet();
void LimitInstructionSet(InstructionSet highest);
bool HasAvx2();

#if defined(__SSE2__)
// The vector forms, for the dispatch and for tests. AVX2 forms must only run where
// HasAvx2() is true.
#define KIT_BLEND_KERNEL_FORMS                                                                               \
    void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n);                                     \
    void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n);                                      \
    void BlendWhite(uint32_t* dest, const uint32_t* source, int n);                                          \
    void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a);                                         \
    void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m);                 \
    void AddSaturate(uint32_t* dest, const uint32_t* source, int n);                                         \
    void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n);                                    \
    void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f);                  \
    void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb);                                          \
    void Fill(uint32_t* dest, int n, uint32_t value);                                                        \
    void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n);                                   \
    void CopyVisible(uint32_t* dest, const uint32_t* source, int n);                                         \
    void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n,                               \
                                const PremultipliedModulation& m);                                           \
    void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep);                                       \
    void Premultiply(uint32_t* dest, const uint32_t* source, int n);
namespace Sse2 {
KIT_BLEND_KERNEL_FORMS
} // namespace Sse2
namespace Avx2 {
KIT_BLEND_KERNEL_FORMS
} // namespace Avx2
#undef KIT_BLEND_KERNEL_FORMS
#endif

} // namespace BlendKernels
} // namespace Kit
