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

// The top-left pixel of cel `cel` of an image laid out in columns of cels of
// celWidth x celHeight; false when that cel does not lie wholly inside the image.
// A cel number from data may be any int, so the position is formed in 64 bits.
inline bool CelOrigin(MemoryImage& image, int cel, int celWidth, int celHeight, int& x, int& y) {
    const long long columns = image.celColumns > 1 ? image.celColumns : 1;
    const long long left = (cel % columns) * celWidth;
    const long long top = (cel / columns) * celHeight;
    if (celWidth < 1 || celHeight < 1 || left < 0 || top < 0 || left + celWidth > image.GetWidth() ||
        top + celHeight > image.GetHeight())
        return false;
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    return true;
}

// The pixel in grey, alpha kept: truncate(0.587 green + 0.299 red + 0.114 blue)
// with single-precision weights.
uint32_t GrayPixel(uint32_t argb);

} // namespace Kit
