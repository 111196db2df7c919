/*
 * Turns mouse input on a small picture into highlight, sound and a task for the owning equipment.
 * LoadCommands reads the recipe name, commands and offset, then Load adds the two pictures.
 * AttachTo must follow to set the owner and the screen place, since a button without an owner
 * takes clicks but sends nothing.
 */
#include "Game/Equipment/EqButton.h"

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Scene/ImageRef.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

EqButton::EqButton() : ImageObject(DesignArea()) {}

// CopyFrom leaves the owner out, so the copy has none until AttachTo is called.
EqButton::EqButton(const EqButton& other) : ImageObject(DesignArea()) {
    CopyFrom(other);
}

EqButton::~EqButton() = default;

bool EqButton::LoadCommands(const TiXmlElement* element) {
    if (!GetXmlIntAttr(element, "id", id))
        return false;
    std::wstring food;
    if (!GetXmlStringAttr(element, "foodDefinition", food))
        return false;
    SetName(food);
    GetXmlText(element->FirstChildElement("LeftClickCommand"), leftClickCommand);
    GetXmlText(element->FirstChildElement("RightClickCommand"), rightClickCommand);
    placeX = placeY = 0;
    GetXmlIntAttr(element, "x", placeX);
    GetXmlIntAttr(element, "y", placeY);
    return Load(element);
}

bool EqButton::Load(const TiXmlElement* element) {
    const TiXmlElement* images = element ? element->FirstChildElement("Images") : nullptr;
    if (!images)
        return false;
    ImageRef normal;
    ImageRef highlight;
    // Both references are read before the old animations are cleared, so a failed load leaves the
    // earlier pictures in place.
    if (!ReadImageRef(images->FirstChildElement("ButtonImage"), normal) ||
        !ReadImageRef(images->FirstChildElement("HiliteImage"), highlight))
        return false;
    ClearAnimations();
    AddAnimationWithOffset(normal.Lock(), normal.ox, normal.oy, normal.scale, false);
    AddAnimationWithOffset(highlight.Lock(), highlight.ox, highlight.oy, highlight.scale, false);
    return true;
}

void EqButton::CopyFrom(const EqButton& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    leftClickCommand = other.leftClickCommand;
    rightClickCommand = other.rightClickCommand;
    id = other.id;
    placeX = other.placeX;
    placeY = other.placeY;
}

void EqButton::AttachTo(Equipment* equipment) {
    if (!equipment)
        return;
    owner = equipment;
    // An equipment at (400, 300) with an offset of (-30, -70) puts the button at (370, 230). The
    // sum is taken once, so a moved equipment has to attach its buttons again.
    SetPosition(AddOffset(equipment->GetX(), placeX), AddOffset(equipment->GetY(), placeY), true);
}

bool EqButton::MouseOver(int x, int y) {
    if (HitTest(x, y)) {
        if (GetAnimationIndex() != 1)
            SelectAnimation(1);
        TheEquipmentHost().SetCursor(1);
        // Tested before SetHovered(true); the other way round the sound would never play.
        if (!IsHovered())
            Sounds().PlaySound(kHoverSound, false);
        SetHovered(true);
    } else {
        if (GetAnimationIndex() != 0)
            SelectAnimation(0);
        SetHovered(false);
    }
    return false;
}

bool EqButton::Click(int x, int y, int button) {
    if (!HitTest(x, y))
        return false;
    TheEquipmentHost().SetCursor(12);
    // The click still counts as taken, so it does not fall through to whatever lies beneath.
    if (!owner || (button != 0 && button != 1))
        return true;
    owner->SendHeroine(button == 0 ? leftClickCommand : rightClickCommand, GetName(), *this);
    return true;
}

} // namespace Kit
