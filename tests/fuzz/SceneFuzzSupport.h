#pragma once

// Pictures for the fuzz targets that read scene objects (foods, equipment): a few
// small strips of cels, so that nothing is read from disk.

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::FuzzSupport {

// Ids "A", "B" and "C": strips `width` wide of 1, 3 and 5 cels `celHeight` high,
// half transparent with the first pixel clear.
class CelStripImages : public SceneImageSource {
public:
    CelStripImages(int width, int celHeight) {
        int rows = 1;
        for (const char* id : {"A", "B", "C"}) {
            auto image = std::make_shared<MemoryImage>();
            std::vector<uint32_t> pixels(static_cast<size_t>(width * celHeight * rows), 0x80ff8040u);
            pixels[0] = 0;
            image->SetBits(pixels.data(), width, celHeight * rows, true);
            image->celRows = rows;
            images[id] = image;
            rows += 2;
        }
    }
    SharedImageRef GetImage(const std::string& id) override {
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, SharedImageRef> images;
};

} // namespace Kit::FuzzSupport
