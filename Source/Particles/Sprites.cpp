/*
 * Resolves sprite names: SetSpriteLoader stores a callback that later LoadSprite calls use, and an
 * empty one sends them to the shared images instead.
 */
#include "Particles/Sprites.h"

#include "Framework/App/AppBase.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/SharedImages.h"
#include "Particles/ParticleSystem.h"

namespace Particles {

namespace {

SpriteLoader& InstalledLoader() {
    // Built on first use, so a loader can be installed even during another source file's static
    // initialisation.
    static SpriteLoader loader;
    return loader;
}

std::shared_ptr<Kit::Image> FromSharedImages(const std::string& name) {
    if (Kit::TheAppBase)
        return Kit::TheAppBase->GetSharedImage(name, std::string(), nullptr);
    return Kit::GetDefaultSharedImageStore().GetSharedImage(name, std::string(), nullptr);
}

} // namespace

void SetSpriteLoader(SpriteLoader loader) {
    InstalledLoader() = std::move(loader);
}

std::shared_ptr<Kit::Image> LoadSprite(const std::string& name) {
    const SpriteLoader& loader = InstalledLoader();
    return loader ? loader(name) : FromSharedImages(name);
}

} // namespace Particles
