#pragma once

#include "Framework/Graphics/MemoryImage.h"

#include <climits>
#include <cstdint>

namespace Kit {

// Reads single 0xAARRGGBB pixels of an image in whichever form it holds them,
// without turning a palettized image back into full pixels.
class PixelReader {
public:
    explicit PixelReader(MemoryImage& image) {
        image.EnsureReadable();
        palette = image.GetPalette();
        indices = image.GetColorIndices();
        bits = palette ? nullptr : image.GetBits();
    }
    // index = row x width + column, inside the image.
    uint32_t At(int index) const { return bits ? bits[index] : palette[indices[index]]; }

private:
    const uint32_t* palette = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* bits = nullptr;
};

// a + b, held within the int range: positions from data may lie at its ends.
inline int SumToInt(long long a, long long b) {
    const long long sum = a + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// The pixel in grey, alpha kept: truncate(0.587 green + 0.299 red + 0.114 blue)
// with single-precision weights.
uint32_t GrayPixel(uint32_t argb);

} // namespace Kit
