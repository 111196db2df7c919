/*
 * Fills an ImageRef from the attributes of an XML element. Both readers reset the result and check
 * the id before storing anything, so a failed read leaves only defaults. They share the reading of
 * the placement and differ in whether the image is looked up at once.
 */
#include "Game/Scene/ImageRef.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

void ReadPlacement(const TiXmlElement* element, ImageRef& out) {
    GetXmlIntAttr(element, "ox", out.ox);
    GetXmlIntAttr(element, "oy", out.oy);
    GetXmlFloatAttr(element, "scale", out.scale);
    if (const char* sequence = element->Attribute("sequence"))
        out.sequence = sequence;
}

} // namespace

bool ReadImageRef(const TiXmlElement* element, ImageRef& out) {
    out = ImageRef();
    if (!element)
        return false;
    const char* id = element->Attribute("id");
    if (!id || !*id)
        return false;
    SharedImageRef image = SceneImages().GetImage(id);
    if (!image)
        return false;
    // Stored weakly; the local strong reference ends with this call.
    out.image = image;
    out.id = id;
    ReadPlacement(element, out);
    return true;
}

bool ReadImageRefById(const TiXmlElement* element, ImageRef& out) {
    out = ImageRef();
    if (!element)
        return false;
    const char* id = element->Attribute("id");
    if (!id || !*id)
        return false;
    out.id = id;
    ReadPlacement(element, out);
    return true;
}

} // namespace Kit
