/*
 * Makes a new grey copy of an image, weighting red, green and blue into one brightness per pixel
 * and keeping alpha; null gives null.
 */
#include "Framework/Display/DDImage.h"

namespace Kit {

DDImage* CreateGrayscaleImage(Image* image) {
    if (!image)
        return nullptr;
    auto* grey = new DDImage();
    grey->MemoryImage::Create(image->GetWidth(), image->GetHeight());
    const uint32_t* in = image->GetBits();
    uint32_t* out = grey->GetBits();
    const int count = grey->width > 0 && grey->height > 0 ? grey->width * grey->height : 0;
    // Without source pixels nothing is written.
    for (int i = 0; i < count && in; ++i) {
        uint32_t p = in[i];
        // Single-precision weights, summed in double: white gives 254.
        double value = static_cast<double>(0.3f) * ((p >> 16) & 0xFF) +
                       static_cast<double>(0.59f) * ((p >> 8) & 0xFF) +
                       static_cast<double>(0.11f) * (p & 0xFF);
        // The fraction is dropped: pure red gives 76.5, stored as 76, so 0xFFFF0000 becomes
        // 0xFF4C4C4C.
        uint32_t g = static_cast<uint32_t>(value);
        out[i] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
    grey->BitsChanged();
    return grey;
}

} // namespace Kit
