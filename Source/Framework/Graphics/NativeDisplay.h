#pragma once
#include <cstdint>

namespace Kit {

// The pixel format of a display: depth and the red, green and blue masks, with each
// mask's bit count and shift. The display object derives from it; images use it to
// build their premultiplied native copy.
class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    // Stores the masks and derives each one's bit count and shift.
    void SetPixelFormat(int depth, uint32_t red, uint32_t green, uint32_t blue);

    int bitDepth = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int redShift = 0;
    int greenShift = 0;
    int blueShift = 0;
};

// 32-bit, 8 bits per channel, red highest: the format used when there is no display.
const NativeDisplay& DefaultPixelFormat();

} // namespace Kit
