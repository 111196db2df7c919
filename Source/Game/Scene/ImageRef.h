#pragma once

#include "Framework/Resources/SharedImages.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

// A picture named in data: the image resource of `id` with a drawing offset, a
// scale and an optional frame list ("0,1,2"). The image is held weakly: the
// resource manager owns it, and a holder locks the reference when it draws.
struct ImageRef {
    std::weak_ptr<MemoryImage> image;
    std::string id;
    int ox = 0;
    int oy = 0;
    float scale = 1.0f;
    std::string sequence;

    SharedImageRef Lock() const { return image.lock(); }
};

// Reads attributes `id` (required), `ox`, `oy`, `scale` and `sequence` of the
// element, with the image found by id through SceneImages(). The reference is
// first reset to its defaults; false for a null element, a missing or empty `id`
// and an id that names no image, and then only the defaults are left.
bool ReadImageRef(const TiXmlElement* element, ImageRef& out);
// The same, keeping the id without looking the image up (pictures that are
// resolved only when a screen shows them): false only for a null element and a
// missing or empty `id`.
bool ReadImageRefById(const TiXmlElement* element, ImageRef& out);

} // namespace Kit
