/*
 * Finds images through the installed finder and merges a separate alpha image into the found one
 * when the sizes match and both have pixels in memory. LoadTexture sets the managed flag before
 * each lookup, so IsManaged asked during a lookup answers for that image.
 */
#include "libCore/TextureManager.h"
#include "libCore/GameSession.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {

TextureManager& TextureManager::Instance() {
    return GameSession::Current().Get<TextureManager>([] { return new TextureManager(); });
}

Image* TextureManager::FindImage(const std::wstring& id) {
    // One read of the atomic, so the null test and the call see the same pointer.
    ImageFinder* current = finder;
    return current && !id.empty() ? current->FindImage(NarrowString(id)) : nullptr;
}

Image* TextureManager::LoadTexture(const TextureDesc& desc) {
    managed = desc.managed;
    Image* image = FindImage(desc.imageId);
    if (!image)
        return nullptr;
    managed = false;
    Image* alphaImage = FindImage(desc.alphaImageId);
    managed = true;
    if (alphaImage)
        CopyAlphaChannel(image, alphaImage);
    return image;
}

void CopyAlphaChannel(Image* image, Image* alphaImage) {
    auto* target = dynamic_cast<MemoryImage*>(image);
    auto* alpha = dynamic_cast<MemoryImage*>(alphaImage);
    // Merging an image into itself would replace its alpha with its own blue.
    if (!target || !alpha || target == alpha)
        return;
    const int width = target->GetWidth();
    const int height = target->GetHeight();
    if (width != alpha->GetWidth() || height != alpha->GetHeight() || width <= 0 || height <= 0)
        return;
    uint32_t* bits = target->GetBits();
    const uint32_t* alphaBits = alpha->GetBits();
    if (!bits || !alphaBits)
        return;
    CopyAlphaChannelBits(bits, alphaBits, static_cast<size_t>(width) * static_cast<size_t>(height));
    target->BitsChanged();
}

} // namespace Kit
