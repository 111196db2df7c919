#pragma once

#include <memory>
#include <string>

namespace Kit {
class Image;
}

namespace Particles {

// The image a sprite record names, through the loader installed with
// SetSpriteLoader (ParticleSystem.h); empty when there is none.
std::shared_ptr<Kit::Image> LoadSprite(const std::string& name);

} // namespace Particles
