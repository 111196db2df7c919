#include "Framework/Graphics/BlendKernels.h"

#include "Framework/Graphics/PixelOps.h"

namespace Kit {
namespace BlendKernels {

using namespace PixelOps;

uint32_t BlendOntoOpaquePixel(uint32_t d, uint32_t s) {
    int w = AlphaOf(s);
    int iw = 256 - w;
    return Pack(255, (RedOf(d) * iw + RedOf(s) * w) >> 8, (GreenOf(d) * iw + GreenOf(s) * w) >> 8,
                ((BlueOf(d) * iw) >> 8) + ((BlueOf(s) * w) >> 8));
}

uint32_t AddSaturatePixel(uint32_t d, uint32_t s) {
    return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + RedOf(s)), Saturate(GreenOf(d) + GreenOf(s)),
                                   Saturate(BlueOf(d) + BlueOf(s)));
}

uint32_t AddSaturateAlphaPixel(uint32_t d, uint32_t s) {
    int a = AlphaOf(s);
    return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + ((RedOf(s) * a) >> 8)),
                                   Saturate(GreenOf(d) + ((GreenOf(s) * a) >> 8)),
                                   Saturate(BlueOf(d) + ((BlueOf(s) * a) >> 8)));
}

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

} // namespace BlendKernels
} // namespace Kit
