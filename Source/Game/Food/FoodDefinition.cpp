// Reading a food from its definition element:
//
//   <Cookie price="2" itDrink="false" mouseXOffset="0" mouseYOffset="-10">
//     <Images>
//       <RawImage id="IMAGE_COOKIE_RAW" ox="0" oy="0" scale="1"/>
//       <CookedImage id="IMAGE_COOKIE"/>  <PreparingImage id="IMAGE_COOKIE_BAKING"/>
//       ... DragImage, CookedDragImage, IconImage, IconImageCooked, BubblePictogram,
//           PresentImage, POvenImage ...
//       <TransformColor red="255" green="200" blue="200" alpha="255"/>
//     </Images>
//     <Smoke>...</Smoke>  <FoodTrayOffset x="0" y="4"/>  <ExchangeGroup>cups</ExchangeGroup>
//     <DoneAnimationPos x="10" y="-20"/>
//     <PizzaShopType readyImage="IMAGE_PIZZA_DONE" x="0" y="0">Pizza</PizzaShopType>
//     <ShopScreenDetails unlockAfter="3" shopPrice="40">
//       <ShopScreenName>...</ShopScreenName><ShopScreenDesc>...</ShopScreenDesc>
//     </ShopScreenDetails>
//   </Cookie>

#include "Game/Food/Food.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// The slots after RawImage in the order they are read.
struct SlotElement {
    int slot;
    const char* name;
};
// The order matters: DragImage has to stand before CookedDragImage, because LoadImages copies the
// drag picture as soon as it finds the cooked one missing.
constexpr SlotElement kSlotElements[] = {
    {Food::CookedImage, "CookedImage"},         {Food::DragImage, "DragImage"},
    {Food::CookedDragImage, "CookedDragImage"}, {Food::POvenImage, "POvenImage"},
    {Food::PreparingImage, "PreparingImage"},   {Food::IconImage, "IconImage"},
    {Food::PresentImage, "PresentImage"},       {Food::IconImageCooked, "IconImageCooked"},
    {Food::BubblePictogram, "BubblePictogram"},
};

// A null parent or a missing child gives false and leaves out as it was, so the caller's earlier
// value stands. True tells only that the child exists.
bool ReadPoint(const TiXmlElement* parent, const char* child, Point& out) {
    const TiXmlElement* element = parent ? parent->FirstChildElement(child) : nullptr;
    if (!element)
        return false;
    GetXmlPoint(element, out.x, out.y);
    return true;
}

} // namespace

bool Food::LoadDefinition(const TiXmlElement* element) {
    below.reset();
    addon.reset();
    base.reset();
    // A null element still detaches the food from its stack above, then counts as success with the
    // other fields unchanged.
    if (!element)
        return true;
    id = WidenString(std::string(element->Value()));
    // The present value serves as the default, so a missing attribute keeps it. The itDrink
    // attribute below differs: without it the food becomes PlainFood, whatever its kind was
    // before.
    cooked = GetXmlBoolAttr(element, "cooked", cooked);
    float value = 0;
    if (GetXmlFloatAttr(element, "price", value))
        price = value;
    GetXmlFloatAttr(element, "mouseXOffset", mouseXOffset);
    GetXmlFloatAttr(element, "mouseYOffset", mouseYOffset);
    kind = GetXmlBoolAttr(element, "itDrink", false) ? Drink : PlainFood;
    // The results of these loaders are ignored because each section is optional; a food without
    // Smoke or ShopScreenDetails still loads.
    LoadImages(element);
    LoadSmoke(element);
    LoadFoodTrayOffset(element);
    LoadExchangeGroup(element);
    LoadDoneAnimationPos(element);
    LoadPizzaShopType(element);
    LoadShopScreenDetails(element);
    return true;
}

bool Food::LoadImages(const TiXmlElement* foodElement) {
    // Old animations have to go first, or the ones added below would not get the numbers of their
    // slots. A missing Images or RawImage element therefore leaves the food without animations.
    ClearAnimations();
    const TiXmlElement* list = foodElement ? foodElement->FirstChildElement("Images") : nullptr;
    if (!list)
        return false;
    ImageRef raw;
    if (!ReadImageRef(list->FirstChildElement("RawImage"), raw))
        return false;
    // Each slot starts as the raw picture, so one the file leaves out still shows something: with
    // only RawImage and CookedImage given, DragImage and PresentImage show the raw picture.
    images.fill(raw);

    bool readCookedIcon = false;
    for (const SlotElement& entry : kSlotElements) {
        ImageRef ref;
        const bool read = ReadImageRef(list->FirstChildElement(entry.name), ref);
        if (read)
            images[static_cast<size_t>(entry.slot)] = ref;
        // A missing cooked drag picture falls back to the drag picture instead of the raw one. The
        // flag remembers whether the file had its own, which the slot no longer tells after the
        // copy.
        if (entry.slot == CookedDragImage) {
            hasCookedDragImage = read;
            if (!read)
                images[CookedDragImage] = images[DragImage];
        }
        if (entry.slot == IconImageCooked)
            readCookedIcon = read;
    }
    // The cooked icon falls back to the plain icon, which is itself the raw picture if IconImage
    // was missing too.
    if (!readCookedIcon)
        images[IconImageCooked] = images[IconImage];

    // Slot n becomes animation n; only the preparing strip plays its rows.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const ImageRef& ref = images[static_cast<size_t>(slot)];
        AddImageAnimation(ref, ref.ox, ref.oy, ref.scale, slot == PreparingImage);
    }
    ShowImage(RawImage);
    hasTransformColor = LoadTransformColor(list->FirstChildElement("TransformColor"));
    return true;
}

bool Food::LoadTransformColor(const TiXmlElement* element) {
    if (!element)
        return false;
    // Starting from opaque white makes each missing channel 255: an element with only green="200"
    // gives 255, 200, 255, 255.
    transformColor = Color(255, 255, 255, 255);
    GetXmlIntAttr(element, "red", transformColor.red);
    GetXmlIntAttr(element, "green", transformColor.green);
    GetXmlIntAttr(element, "blue", transformColor.blue);
    GetXmlIntAttr(element, "alpha", transformColor.alpha);
    return true;
}

// True means only that an element was given. Whether an offset was read shows in hasDefOffset,
// which this method sets but does not clear.
bool Food::LoadDefOffset(const TiXmlElement* element) {
    if (!element)
        return false;
    if (ReadPoint(element, "DefOffset", defOffset))
        hasDefOffset = true;
    return true;
}

bool Food::LoadSmoke(const TiXmlElement* foodElement) {
    if (!foodElement)
        return false;
    for (const TiXmlElement* child = foodElement->FirstChildElement("Smoke"); child;
         child = child->NextSiblingElement("Smoke")) {
        // An entry that fails to load is skipped and the following ones are still read. Entries
        // are added to the food's smoke, and having none is also a success.
        auto smoke = std::make_shared<FoodSmoke>();
        if (smoke->LoadXml(child))
            AddSmoke(smoke);
    }
    return true;
}

bool Food::LoadFoodTrayOffset(const TiXmlElement* foodElement) {
    return ReadPoint(foodElement, "FoodTrayOffset", foodTrayOffset);
}

bool Food::LoadExchangeGroup(const TiXmlElement* foodElement) {
    const TiXmlElement* element = foodElement ? foodElement->FirstChildElement("ExchangeGroup") : nullptr;
    return element && GetXmlText(element, exchangeGroup);
}

bool Food::LoadDoneAnimationPos(const TiXmlElement* foodElement) {
    return ReadPoint(foodElement, "DoneAnimationPos", doneAnimationPos);
}

bool Food::LoadPizzaShopType(const TiXmlElement* foodElement) {
    const TiXmlElement* element = foodElement ? foodElement->FirstChildElement("PizzaShopType") : nullptr;
    if (!element)
        return false;
    // Image and position are stored before the text is read, so they can change even when the
    // result is false for lack of a type name.
    GetXmlStringAttr(element, "readyImage", readyImage);
    GetXmlPoint(element, readyImagePos.x, readyImagePos.y);
    return GetXmlText(element, pizzaShopType);
}

bool Food::LoadShopScreenDetails(const TiXmlElement* foodElement) {
    const TiXmlElement* element = foodElement ? foodElement->FirstChildElement("ShopScreenDetails") : nullptr;
    if (!element)
        return false;
    GetXmlIntAttr(element, "unlockAfter", unlockAfter);
    GetXmlFloatAttr(element, "shopPrice", shopPrice);
    // Both texts are read before the results are combined; calling GetXmlText inside the && would
    // skip the name whenever the description is missing.
    const bool desc = GetXmlText(element->FirstChildElement("ShopScreenDesc"), shopScreenDesc);
    const bool name = GetXmlText(element->FirstChildElement("ShopScreenName"), shopScreenName);
    return desc && name;
}

} // namespace Kit
