/*
 * Fills an image description from one XML element and merges a grey-scale image's blue bytes into
 * the alpha bytes of 32-bit pixels.
 */
#include "libCore/TextureDesc.h"

#include "libCore/XmlHelpers.h"

namespace Kit {

bool ReadTextureDesc(const TiXmlElement* element, TextureDesc& desc) {
    if (!element)
        return false;
    GetXmlText(element, desc.imageId);
    GetXmlStringAttr(element, L"alpha", desc.alphaImageId);
    // Unlike the two counts, this is overwritten even when the attribute is absent.
    desc.managed = GetXmlBoolAttr(element, L"managed", true);
    GetXmlIntAttr(element, L"col", desc.columns);
    GetXmlIntAttr(element, L"row", desc.rows);
    if (desc.columns < 1)
        desc.columns = 1;
    if (desc.rows < 1)
        desc.rows = 1;
    return true;
}

void CopyAlphaChannelBits(uint32_t* pixels, const uint32_t* alphaPixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | ((alphaPixels[i] & 0xFFu) << 24);
}

} // namespace Kit
