#pragma once

#include "libCore/TextureDesc.h"

#include <atomic>
#include <string>

namespace Kit {

class Image;

// Where images are found by resource id without loading anything; the resource
// manager implements it and keeps ownership of the images.
class ImageFinder {
public:
    virtual ~ImageFinder() = default;
    virtual Image* FindImage(const std::string& id) = 0;
};

// Reaches images by resource id for the controls, dialogs and text layout, and
// merges a separate alpha image into an image.
class TextureManager {
public:
    static TextureManager& Instance();

    // Until a finder is installed every id is unknown.
    void SetImageFinder(ImageFinder* finder) { this->finder = finder; }

    // The description's image with its alpha image merged in, or null. The image
    // stays owned by the resource manager.
    Image* LoadTexture(const TextureDesc& desc);
    Image* FindImage(const std::wstring& id);
    // Callers hand back images they drop; nothing is to be done.
    void ReleaseTexture(Image* /*image*/) {}

    bool IsManaged() const { return managed; }

private:
    std::atomic<ImageFinder*> finder{nullptr};
    std::atomic<bool> managed{true};
};

// For images of the same size held in memory, each pixel's alpha byte becomes the
// lowest (blue) byte of the alpha image's pixel; the image is then told its bits
// changed. Other pairs are left unchanged.
void CopyAlphaChannel(Image* image, Image* alphaImage);

} // namespace Kit
