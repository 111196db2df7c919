#pragma once
#include "Framework/Fonts/FontHost.h"

namespace Kit {

class SharedImageStore;

// Gives image fonts their layer images from the application's shared images, so a
// font and the rest of the program hold one copy of each file.
class ResourceFontHost : public FontHost {
public:
    explicit ResourceFontHost(SharedImageStore& images) : images(images) {}

    std::shared_ptr<Image> GetSharedImage(const std::string& fileName, bool& created) override;

private:
    SharedImageStore& images;
};

} // namespace Kit
