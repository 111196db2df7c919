/*
 * Reads an icon's name and picture id from XML, turns the id into a shared picture in a separate
 * step, and draws it. The picture is held weakly, so once nobody else owns it, nothing is drawn.
 */
#include "Game/Food/FoodPrototype.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

void FoodPrototype::CopyFrom(const FoodPrototype& other) {
    if (&other == this)
        return;
    name = other.name;
    imageID = other.imageID;
    image = other.image;
}

bool FoodPrototype::LoadXml(const TiXmlElement* element) {
    if (!element)
        return false;
    name = WidenString(std::string(element->Value()));
    return GetXmlStringAttr(element, "imageID", imageID);
}

void FoodPrototype::LoadImage() {
    image = SceneImages().GetImage(NarrowString(imageID));
}

void FoodPrototype::Draw(Graphics* g, int x, int y) const {
    SharedImageRef picture = image.lock();
    if (!g || !picture)
        return;
    // A picture 40 wide and 30 high drawn at (100, 200) has its top left corner at (80, 170).
    g->DrawImage(picture.get(), x - picture->GetWidth() / 2, y - picture->GetHeight());
}

} // namespace Kit
