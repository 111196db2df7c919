/*
 * Sends image lookups and image creation for scene objects through one installed source. The
 * pointer to it is never null, because a source that knows no ids stands in until another is
 * installed and whenever null is passed. The helpers ask for the source on each call, so a change
 * applies from the next call on.
 */
#include "Game/Scene/SceneImages.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {
namespace {

class NoSceneImages : public SceneImageSource {
public:
    SharedImageRef GetImage(const std::string&) override { return nullptr; }
};

NoSceneImages noSceneImages;
SceneImageSource* sceneImages = &noSceneImages;

} // namespace

SharedImageRef ResourceSceneImages::GetImage(const std::string& id) {
    // Held until the returned reference has been made.
    CriticalSectionLock lock(manager.GetLock());
    return manager.GetImageShared(id);
}

SharedImageStore& ResourceSceneImages::GetImageStore() {
    return manager.GetSharedImages();
}

SceneImageSource& SceneImages() {
    return *sceneImages;
}

void SetSceneImageSource(SceneImageSource* source) {
    sceneImages = source ? source : &noSceneImages;
}

SharedImageRef NewSceneImage(int width, int height) {
    SharedImageRef image(SceneImages().GetImageStore().NewImage());
    // Create only gives the size; Clear then makes the pixels transparent.
    image->Create(width, height);
    image->Clear();
    return image;
}

SharedImageRef SceneImageOf(const std::wstring& id) {
    return id.empty() ? nullptr : SceneImages().GetImage(NarrowString(id));
}

SharedImageRef CopySceneImage(Image* image) {
    if (!image)
        return nullptr;
    return SharedImageRef(SceneImages().GetImageStore().CopyImage(image));
}

} // namespace Kit
