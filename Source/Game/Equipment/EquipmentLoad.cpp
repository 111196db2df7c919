// The loaders of Equipment: each reads one part of the equipment element.

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// A null element and a missing id both come back as the empty string, so callers need only one
// test.
std::wstring IdOf(const TiXmlElement* element) {
    const char* id = element ? element->Attribute("id") : nullptr;
    return id ? WidenCString(id) : std::wstring();
}

// Reads a picture reference, reporting one that names no known image.
bool ReadPicture(const TiXmlElement* element, ImageRef& out) {
    if (ReadImageRef(element, out))
        return true;
    // A missing element is no problem and goes unreported; only one that is there but cannot be
    // read is. The two texts tell a missing id from one that names no image.
    if (element)
        ReportEquipmentProblem(element, IdOf(element).empty()
                                            ? std::wstring(L"no image id; the picture stays empty")
                                            : L"image id \"" + IdOf(element) +
                                                  L"\" names no image; the picture stays empty");
    return false;
}

// A scene object over the design area that rewinds when its animation ends,
// playing the reference's frames (every cel when it names none) at `fps`.
ImageObjectRef MakeAnimationObject(const ImageRef& reference, int fps) {
    auto object = std::make_shared<ImageObject>(ImageObject::DesignArea());
    object->SetRewindOnEnd(true);
    object->AddAnimationFull(reference.Lock(), reference.ox, reference.oy, reference.scale,
                             ParseIntList(reference.sequence), 12);
    object->SetFps(fps);
    return object;
}

// The read starts from 12, the speed meant for elements that carry no fps of their own.
int FpsOf(const TiXmlElement* element) {
    int fps = 12;
    GetXmlIntAttr(element, "fps", fps);
    return fps;
}

// For elements whose builder has not been set in TheEquipmentBuilders. The loaders go on without
// the part instead of calling an empty function.
void ReportMissingBuilder(const TiXmlElement* element, const wchar_t* what) {
    ReportEquipmentProblem(element, std::wstring(what) + L" are not available in this program; left out");
}

} // namespace

// False only when there is no element at all. A picture that cannot be read leaves its slot empty
// and the rest still load.
bool Equipment::LoadImages(const TiXmlElement* images) {
    if (!images)
        return false;
    shopImages.clear();
    for (const char* tag : {"ImageShop", "ImageBrokenShop", "ImageShopExchange"}) {
        ImageRef reference;
        // Shop pictures are optional: one that cannot be read is not reported and gets no entry,
        // so a lookup by its tag finds nothing.
        if (ReadImageRefById(images->FirstChildElement(tag), reference))
            shopImages[WidenCString(tag)] = reference;
    }
    ImageRef pictures[5];
    // The order of the tags is the order of SetupImages' arguments; changing one without the other
    // would put pictures in the wrong slots.
    const char* tags[5] = {"Image", "ImageHL", "ImageRedHL", "Animation", "ImageBroken"};
    for (int i = 0; i < 5; ++i)
        ReadPicture(images->FirstChildElement(tags[i]), pictures[i]);
    SetupImages(pictures[0], pictures[1], pictures[2], pictures[3], pictures[4]);
    return true;
}

// Adds to topImages without emptying it first. An unreadable picture is reported and passed over,
// and the result is still true.
bool Equipment::LoadTopImages(const TiXmlElement* element) {
    if (!element)
        return false;
    for (const TiXmlElement* e = element->FirstChildElement("Image"); e; e = e->NextSiblingElement("Image")) {
        ImageRef reference;
        if (!ReadPicture(e, reference))
            continue;
        auto image = std::make_shared<ImageObject>(DesignArea());
        image->AddAnimationWithOffset(reference.Lock(), reference.ox, reference.oy, reference.scale, false);
        topImages.push_back(std::move(image));
    }
    return true;
}

// A null element counts as success here, unlike in the other loaders: the list is simply left
// empty.
bool Equipment::LoadOilAnimation(const TiXmlElement* element) {
    oilAnimations.clear();
    if (!element)
        return true;
    const auto& make = TheEquipmentBuilders().oilAnimation;
    for (const TiXmlElement* e = element->FirstChildElement("OilAnimation"); e;
         e = e->NextSiblingElement("OilAnimation")) {
        if (!make) {
            ReportMissingBuilder(e, L"oil animations");
            continue;
        }
        OilAnimationRef animation = make(this);
        // Only an animation that has loaded is attached and kept; a failed one is dropped and the
        // loop goes on.
        if (animation && animation->Load(e)) {
            animation->AttachTo(this);
            oilAnimations.push_back(std::move(animation));
        }
    }
    return true;
}

// Takes the trays of each FoodTrays list in document order. True means the element was there, not
// that any tray was made.
bool Equipment::LoadFoodTrays(const TiXmlElement* element) {
    if (!element)
        return false;
    const auto& make = TheEquipmentBuilders().foodTray;
    for (const TiXmlElement* list = element->FirstChildElement("FoodTrays"); list;
         list = list->NextSiblingElement("FoodTrays"))
        for (const TiXmlElement* e = list->FirstChildElement("FoodTray"); e;
             e = e->NextSiblingElement("FoodTray")) {
            if (!make) {
                ReportMissingBuilder(e, L"food trays");
                continue;
            }
            if (FoodTrayRef tray = make(this)) {
                // Load runs before AddFoodTray, so the tray is added with what it has read already
                // in place.
                tray->Load(e); // kept whatever the read gave
                AddFoodTray(tray);
            }
        }
    return true;
}

// Works as LoadFoodTrays does, with the product tray builder and lists of its own.
bool Equipment::LoadProductTrays(const TiXmlElement* element) {
    if (!element)
        return false;
    const auto& make = TheEquipmentBuilders().productTray;
    for (const TiXmlElement* list = element->FirstChildElement("ProductTrays"); list;
         list = list->NextSiblingElement("ProductTrays"))
        for (const TiXmlElement* e = list->FirstChildElement("ProductTray"); e;
             e = e->NextSiblingElement("ProductTray")) {
            if (!make) {
                ReportMissingBuilder(e, L"product trays");
                continue;
            }
            if (ProductTrayRef tray = make(this)) {
                tray->Load(e); // kept whatever the read gave
                AddProductTray(tray);
            }
        }
    return true;
}

// The old animation is dropped first, even when the element is null. An element without
// WorkingAnimation children gives true and leaves none set.
bool Equipment::LoadWorkingAnimation(const TiXmlElement* element) {
    SetWorkingAnimation(nullptr);
    if (!element)
        return false;
    ImageObjectRef animation;
    for (const TiXmlElement* e = element->FirstChildElement("WorkingAnimation"); e;
         e = e->NextSiblingElement("WorkingAnimation")) {
        ImageRef reference;
        if (!ReadPicture(e, reference))
            return false; // what was built stays
        // One object serves the whole list: it is made and handed over at the first readable
        // element, and later elements add their frames to that same object. With three elements of
        // which the third is unreadable, the first two remain and the result is false.
        if (!animation) {
            animation = std::make_shared<ImageObject>(DesignArea());
            animation->SetRewindOnEnd(true);
            SetWorkingAnimation(animation);
        }
        animation->AddAnimationFull(reference.Lock(), reference.ox, reference.oy, reference.scale,
                                    ParseIntList(reference.sequence), 12);
        animation->SetFps(FpsOf(e));
    }
    return true;
}

// The first unreadable picture ends the loading with false; animations read before it stay in the
// map.
bool Equipment::LoadSpecificAnimations(const TiXmlElement* element) {
    recipeAnimations.clear();
    const TiXmlElement* list = element ? element->FirstChildElement("SpecificAnimations") : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ImageRef reference;
        if (!ReadPicture(e, reference))
            return false;
        // The key is the element's own tag name, in the case the file uses. When a tag appears
        // twice, the later one replaces the earlier.
        recipeAnimations[WidenCString(e->Value())] = MakeAnimationObject(reference, FpsOf(e));
    }
    return true;
}

// ovenDoor ends up either empty or holding a door that has loaded and been attached. The old door
// goes first, so a failure does not bring it back.
bool Equipment::LoadOvenDoor(const TiXmlElement* element) {
    ovenDoor.reset();
    const TiXmlElement* child = element ? element->FirstChildElement("POvenDoor") : nullptr;
    if (!child)
        return false;
    const auto& make = TheEquipmentBuilders().ovenDoor;
    if (!make) {
        ReportMissingBuilder(child, L"pizza-oven doors");
        return false;
    }
    POvenDoorRef door = make(this);
    if (!door || !door->Load(child))
        return false;
    door->AttachTo(this);
    ovenDoor = std::move(door);
    return true;
}

bool Equipment::LoadBookName(const TiXmlElement* element) {
    if (!element)
        return false;
    // The result of the read is not looked at: true says only that there was an element, not that
    // it had a bookName.
    GetXmlStringAttr(element, "bookName", extraName);
    return true;
}

} // namespace Kit
