#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlElement;

namespace Kit {

// One image description read from XML: the element's text is the image's resource
// id; "alpha" names an image whose pixels give the alpha channel, "managed" is a
// bool (default true), "col" and "row" give the cell grid.
struct TextureDesc {
    std::wstring imageId;
    std::wstring alphaImageId; // empty when none
    int columns = 1;           // at least 1
    int rows = 1;              // at least 1
    bool managed = true;
};

// False for a null element; otherwise fills `desc` and returns true. Absent "col"
// and "row" leave the counts as they were; counts below 1 become 1.
bool ReadTextureDesc(const TiXmlElement* element, TextureDesc& desc);

// Sets the alpha byte of each 0xAARRGGBB pixel to the lowest (blue) byte of the
// alpha image's pixel at the same place; a grey-scale alpha image makes black
// transparent and white opaque.
void CopyAlphaChannelBits(uint32_t* pixels, const uint32_t* alphaPixels, size_t count);

} // namespace Kit
