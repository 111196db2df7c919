/*
 * Places a tray relative to its equipment and reads its settings from XML. HitTest and
 * DistanceSquaredTo work out the screen position from the owner's current position on every call,
 * so nothing here needs updating when the equipment moves. Load fills the fields and ends with the
 * click commands.
 */
#include "Game/Equipment/Tray.h"

#include "Game/Equipment/Equipment.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

Tray::Tray(Equipment* owner) : owner(owner) {}

Tray::Tray(int index) : index(index) {}

Tray::~Tray() = default;

bool Tray::HitTest(int x, int y) const {
    if (!owner)
        return false;
    // In 64 bits: positions and rectangles come from data.
    const long long left = static_cast<long long>(owner->GetX()) + rect.x;
    const long long top = static_cast<long long>(owner->GetY()) + rect.y;
    // With the owner at x 100, rect.x 10 and width 90, x from 110 to 200 hits, both ends included.
    // An empty rectangle therefore still hits at its one corner point.
    return left <= x && x <= left + rect.width && top <= y && y <= top + rect.height;
}

long long Tray::DistanceSquaredTo(int x, int y) const {
    const long long left = (owner ? static_cast<long long>(owner->GetX()) : 0) + rect.x;
    const long long top = (owner ? static_cast<long long>(owner->GetY()) : 0) + rect.y;
    // Owner at (100, 200) with rectangle 10, -40, 90, 50: the centre is (155, 185), and the point
    // (158, 189) gives 9 + 16 = 25.
    const long long dx = x - (left + rect.width / 2);
    const long long dy = y - (top + rect.height / 2);
    return dx * dx + dy * dy;
}

bool Tray::Load(const TiXmlElement* element) {
    GetXmlIntAttr(element, "x", rect.x);
    GetXmlIntAttr(element, "y", rect.y);
    GetXmlIntAttr(element, "width", rect.width);
    GetXmlIntAttr(element, "height", rect.height);
    GetXmlFloatAttr(element, "scale", scale);
    GetXmlFloatAttr(element, "mDefaultScale", defaultScale);
    mirror = GetXmlBoolAttr(element, "mirror", false);
    index = 0;
    GetXmlIntAttr(element, "id", index);
    return LoadClickCommands(element);
}

bool Tray::LoadClickCommands(const TiXmlElement* element) {
    // Cleared first, so loading again drops commands that the new element lacks.
    leftClickCommand.clear();
    rightClickCommand.clear();
    if (element) {
        GetXmlText(element->FirstChildElement("LeftClickCommand"), leftClickCommand);
        GetXmlText(element->FirstChildElement("RightClickCommand"), rightClickCommand);
    }
    return true;
}

void Tray::SetScale(float value) {
    // Zero is accepted; a NaN fails the comparison and is ignored like a negative value.
    if (value >= 0)
        scale = value;
}

void Tray::CopyFrom(const Tray& source) {
    if (&source == this)
        return;
    owner = source.owner;
    index = source.index;
    rect = source.rect;
    leftClickCommand = source.leftClickCommand;
    rightClickCommand = source.rightClickCommand;
    scale = source.scale;
    defaultScale = source.defaultScale;
    mirror = source.mirror;
}

} // namespace Kit
