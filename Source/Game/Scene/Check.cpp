/*
 * Reads a sign's look from XML, fetches its image and draws it with its own point, scale and tint.
 * LoadConfig must come before LoadImage, which looks up the id it stored; a copy takes over the
 * image already found and need not load again.
 */
#include "Game/Scene/Check.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlColor.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstring>

namespace Kit {

Check::Check() : ImageObject(DesignArea()) {}

Check::Check(const Check& other) : ImageObject(DesignArea()) {
    CopyFrom(other);
}

Check::~Check() = default;

// The copy constructor relies on this too, so a new member has to be added here or copies will
// keep its default.
void Check::CopyFrom(const Check& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    imageId = other.imageId;
    signImage = other.signImage;
    signPoint = other.signPoint;
    signScale = other.signScale;
    shown = other.shown;
    colorMode = other.colorMode;
    alphedColor = other.alphedColor;
}

bool Check::LoadConfig(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "Check") != 0)
        return false;
    const TiXmlElement* image = root->FirstChildElement("Image");
    std::wstring id;
    if (!image || !GetXmlStringAttr(image, "id", id) || id.empty())
        return false;
    imageId = id;
    GetXmlFloatAttr(image, "scale", signScale);
    // Without the element the tint is white at 150 of 255, about 59 percent opaque.
    const TiXmlElement* tint = root->FirstChildElement("AlphedColor");
    if (tint)
        GetXmlColorAttrs(tint, alphedColor, Color(255, 255, 255, 255));
    else
        alphedColor = Color(255, 255, 255, 150);
    return true;
}

void Check::LoadImage() {
    // A failed lookup leaves the image empty and the shown flag as it was; Draw then skips the
    // image.
    signImage = SceneImages().GetImage(NarrowString(imageId));
    if (signImage)
        Show();
}

void Check::SetColorMode(int mode) {
    if (mode == 0 || mode == 1)
        colorMode = mode;
}

void Check::Draw(Graphics* g) {
    if (!g || !shown)
        return;
    // The graphics state is shared with whatever draws next, so both settings are saved here and
    // put back at the end.
    const bool wasColorizing = g->GetColorizeImages();
    const Color oldColor = g->GetColor();
    g->SetColorizeImages(true);
    g->SetColor(colorMode == 1 ? alphedColor : ColorWhite);
    if (signImage) {
        Transform transform;
        transform.Scale(signScale, signScale);
        g->DrawImageTransform(signImage.get(), transform, static_cast<float>(signPoint.x),
                              static_cast<float>(signPoint.y));
    }
    g->SetColorizeImages(wasColorizing);
    g->SetColor(oldColor);
}

// For example, x 10 and width 25 give 22.5, so 22; x -10 and width 15 give -2.5, so -2.
Point GetObjectCenterPoint(const ImageObject& object) {
    const FloatRect& r = object.GetScaledRect();
    return Point(TruncToInt(r.x + r.width * 0.5f), TruncToInt(r.y + r.height * 0.5f));
}

} // namespace Kit
