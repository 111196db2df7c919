#pragma once
#include "Framework/Graphics/NativeDisplay.h"

#include <cstdint>

namespace Kit {

class MemoryImage;

// The services an image needs from the application: the display and its pixel
// format, whether the display runs in 3-D, and dropping the 3-D back end's texture
// copies.
// The application object implements it; until then the default host answers "no
// display, no 3-D, no textures".
class ImageHost {
public:
    virtual ~ImageHost() = default;

    virtual bool Is3DMode() { return false; }
    // Null when there is no display; images then use DefaultPixelFormat().
    virtual NativeDisplay* GetDisplay() { return nullptr; }
    // Has the 3-D back end drop the image's textures.
    virtual void Remove3DData(MemoryImage* image) {}
};

// The host new images are given. Never null: the do-nothing host unless the
// application has installed itself.
ImageHost* GetDefaultImageHost();
// Null restores the do-nothing host.
void SetDefaultImageHost(ImageHost* host);

// The default host's display format as it is now (DefaultPixelFormat() without a
// display): a copy, for work on pictures done on another thread.
NativeDisplay DefaultHostFormat();

} // namespace Kit
