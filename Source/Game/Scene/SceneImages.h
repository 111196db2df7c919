#pragma once

#include "Framework/Resources/SharedImages.h"

#include <string>

namespace Kit {

class ResourceManager;

// Where scene objects find their images by resource id and make the images they
// own (render targets, grey copies, glows): the game's resource manager and the
// application's image store. The game installs one once its resource manager
// exists; until then no id is known and new images come from the process-wide
// store. Main thread only.
class SceneImageSource {
public:
    virtual ~SceneImageSource() = default;
    // The image of a resource id, loaded on demand; empty when there is none.
    virtual SharedImageRef GetImage(const std::string& id) = 0;
    // Where new images are made (the display's kind of image when it has one).
    virtual SharedImageStore& GetImageStore() { return GetDefaultSharedImageStore(); }
};

// Images by id from a resource manager, under its lock (the loading thread may be
// changing its maps); new images from the manager's image store.
class ResourceSceneImages : public SceneImageSource {
public:
    explicit ResourceSceneImages(ResourceManager& manager) : manager(manager) {}
    SharedImageRef GetImage(const std::string& id) override;
    SharedImageStore& GetImageStore() override;

private:
    ResourceManager& manager;
};

SceneImageSource& SceneImages();
// The installed source's image of a resource id given as wide text; empty for an
// empty id or an unknown one.
SharedImageRef SceneImageOf(const std::wstring& id);
// Installs a source; null puts back the one that knows no ids. The source must
// outlive its installation.
void SetSceneImageSource(SceneImageSource* source);

// A new transparent width x height image from the installed source's store.
SharedImageRef NewSceneImage(int width, int height);
// A new image holding a copy of the whole image (with its cel layout); empty for null.
SharedImageRef CopySceneImage(Image* image);

} // namespace Kit
