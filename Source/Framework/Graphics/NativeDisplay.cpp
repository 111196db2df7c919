/*
 * Turns the channel masks of a pixel format into bit counts and shifts, and provides one shared
 * 32-bit format that is built on first use.
 */
#include "Framework/Graphics/NativeDisplay.h"

namespace Kit {
namespace {

void DescribeMask(uint32_t mask, int& bits, int& shift) {
    bits = 0;
    shift = 0;
    // Without a set bit the searches below would shift past bit 31. For 0x00FF00 they find 8 and
    // 15, so bits is 8.
    if (mask == 0)
        return;
    while (!(mask & (1u << shift)))
        ++shift;
    int high = 31;
    while (!(mask & (1u << high)))
        --high;
    bits = high - shift + 1;
}

} // namespace

void NativeDisplay::SetPixelFormat(int depth, uint32_t red, uint32_t green, uint32_t blue) {
    bitDepth = depth;
    redMask = red;
    greenMask = green;
    blueMask = blue;
    DescribeMask(red, redBits, redShift);
    DescribeMask(green, greenBits, greenShift);
    DescribeMask(blue, blueBits, blueShift);
}

const NativeDisplay& DefaultPixelFormat() {
    static const NativeDisplay format = [] {
        NativeDisplay f;
        f.SetPixelFormat(32, 0xFF0000, 0x00FF00, 0x0000FF);
        return f;
    }();
    return format;
}

} // namespace Kit
