/*
 * Builds pieces of clothing and the collections that group them from XML, and later attaches their
 * pictures, glow, prices and bubble texts. Work runs in two stages: the XML methods store only ids
 * and names, then LoadImages resolves them through the scene images, the shop's price table and
 * the game texts. A collection keeps one prototype per clothe name and hands out copies, so
 * changes to a created clothe do not reach the prototype.
 */
#include "Game/Food/Clothe.h"

#include "Framework/Graphics/Color.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <sstream>

namespace Kit {
namespace {

// In the order of ClotheView, because the position of a tag here is the index into views.
const char* const kViewTags[3] = {"Present", "Drag", "Icon"};

} // namespace

// --- Clothe ------------------------------------------------------------------------------------

Clothe::Clothe() {
    SetTrackOpaqueBounds(true);
}

Clothe::Clothe(const Clothe& other) : ImageObject(other) {
    SetTrackOpaqueBounds(true);
    // The clothe's own fields are copied only by CopyFrom, so a new field has to be added there or
    // copies will lose it.
    CopyFrom(other);
}

Clothe::~Clothe() = default;

void Clothe::CopyFrom(const Clothe& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    type = other.type;
    name = other.name;
    offset = other.offset;
    colorName = other.colorName;
    views = other.views;
    locked = other.locked;
    price = other.price;
    priceName = other.priceName;
    reserved = other.reserved;
    // Copied as a plain pointer: the copy names the same stack without being added to it here.
    stack = other.stack;
    index = other.index;
    bubbleName = other.bubbleName;
    bubbleText = other.bubbleText;
    bubbleColor = other.bubbleColor;
    sound = other.sound;
}

bool Clothe::LoadExtraFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    name = WidenCString(element->Value());
    GetXmlStringAttr(element, "type", type);
    GetXmlIntAttr(element, "x", offset.x);
    GetXmlIntAttr(element, "y", offset.y);
    GetXmlStringAttr(element, "price", priceName);
    GetXmlStringAttr(element, "bubbleName", bubbleName);
    GetXmlStringAttr(element, "colorName", colorName);
    GetXmlStringAttr(element, "sound", sound);
    GetXmlStringAttr(element, "bubbleColor", bubbleColor);
    // Stored in lower case, so "Red" becomes "red"; colorName keeps the case of the file.
    bubbleColor = LowerCaseCopyW(bubbleColor);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        for (size_t n = 0; n < views.size(); ++n) {
            if (std::string(child->Value()) != kViewTags[n])
                continue;
            // Starts from a fresh view, so a repeated tag replaces the earlier view completely
            // instead of mixing with it. Children with other tags are ignored.
            View view;
            GetXmlIntAttr(child, "x", view.offset.x);
            GetXmlIntAttr(child, "y", view.offset.y);
            GetXmlStringAttr(child, "imageID", view.imageId);
            GetXmlFloatAttr(child, "scale", view.scale);
            views[n] = view;
        }
    return true;
}

void Clothe::SetPosition(int x, int y, bool resize) {
    // The offset is added on each call, so pass the point without it. With an offset of 0, -4 the
    // point 100, 200 becomes 100, 196; passing that result back would shift the clothe again.
    ImageObject::SetPosition(x + offset.x, y + offset.y, resize);
}

void Clothe::SetPositionF(float x, float y, bool resize) {
    ImageObject::SetPositionF(x + static_cast<float>(offset.x), y + static_cast<float>(offset.y), resize);
}

void Clothe::LoadImages() {
    // Old animations must go first, or a second call would append the new views behind them and
    // ShowView would select the wrong ones.
    ClearAnimations();
    for (const View& view : views) {
        const SharedImageRef image = SceneImageOf(view.imageId);
        if (image)
            AddAnimationWithOffset(image, view.offset.x, view.offset.y, view.scale, false);
        else // keeps animation n = view n
            AddAnimation(nullptr, "", 0);
    }
    const Color highlight(255, 255, 255, 220);
    const std::wstring& present = views[static_cast<size_t>(ClotheView::Present)].imageId;
    // The glow comes from the first source that exists: the Present id with "_S" added, then the
    // shared highlight, then one built from the Present picture. Without a Present id the lookup
    // gets an empty id, not a bare "_S".
    if (const SharedImageRef own = SceneImageOf(present.empty() ? std::wstring() : present + L"_S"))
        SetGlowImage(own);
    else if (const SharedImageRef shared = SceneImageOf(L"ID_IMAGE_HIGHLITE_CLOTH"))
        SetGlowImageWithColor(shared, highlight, 64);
    else if (GetAnimationImage(0))
        BuildGlowImage(highlight, 16, 0, 0);
    // Overwrites a price given through SetPrice, and needs priceName to have been read already.
    price = TheFashionShopHost().GetClothePrice(priceName);
    reserved = false;
    bubbleText = bubbleName.empty() ? bubbleName : Texts().GetText(bubbleName);
}

// --- Collection --------------------------------------------------------------------------------

void Collection::CopyFrom(const Collection& other) {
    // More than a shortcut: copying onto itself would clear the clothes before they could be
    // copied.
    if (&other == this)
        return;
    clothes.clear();
    for (const auto& [clotheName, clothe] : other.clothes)
        clothes[clotheName] = clothe ? std::make_shared<Clothe>(*clothe) : nullptr;
    key = other.key;
    name = other.name;
    text = other.text;
    opened = other.opened;
    price = other.price;
    priceName = other.priceName;
    id = other.id;
    shopPrice = other.shopPrice;
    shopImageId = other.shopImageId;
    imageOffset = other.imageOffset;
}

bool Collection::LoadFromXml(const TiXmlElement* element, std::string* why) {
    // Cleared before any check, so a failed load leaves the collection without clothes, and after
    // a refused price the fields read before it keep their new values.
    clothes.clear();
    if (!element)
        return false;
    key = WidenCString(element->Value());
    GetXmlStringAttr(element, "price", priceName);
    GetXmlStringAttr(element, "name", name);
    GetXmlIntAttr(element, "id", id);
    GetXmlFloatAttr(element, "shopPrice", shopPrice);
    // Written as a negated range so that a value that is not a number is refused too, since it
    // fails both comparisons. 0 and 1e9 pass; -1 and 2e9 do not.
    if (!(shopPrice >= 0 && shopPrice <= kHighestShopPrice)) {
        if (why) {
            std::ostringstream text;
            text << "the collection " << element->Value() << " is left out: its shopPrice " << shopPrice
                 << " is not from 0 to " << kHighestShopPrice;
            *why = text.str();
        }
        return false;
    }
    opened = GetXmlBoolAttr(element, "opened", false);
    GetXmlStringAttr(element, "shopImageID", shopImageId);
    GetXmlIntPairAttr(element, L"imageOffset", imageOffset.x, imageOffset.y);
    GetXmlText(element, text);
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto clothe = std::make_shared<Clothe>();
        clothe->LoadExtraFromXml(child);
        // Keyed by the child's tag. Each child element becomes a clothe, still without pictures
        // until LoadImages runs.
        clothes[clothe->GetClotheName()] = clothe;
    }
    return true;
}

ClotheRef Collection::CreateClothe(const std::wstring& clotheName) const {
    const auto found = clothes.find(clotheName);
    if (found == clothes.end() || !found->second)
        return nullptr;
    // The copy takes the prototype as it stands, so price and bubble text are filled in only if
    // LoadImages ran before.
    return std::make_shared<Clothe>(*found->second);
}

void Collection::GetClotheNames(std::vector<std::wstring>& out) const {
    for (const auto& entry : clothes)
        out.push_back(entry.first);
}

void Collection::LoadImages() {
    for (auto& entry : clothes)
        if (entry.second)
            entry.second->LoadImages();
    // The price of the price name; shopPrice is a separate value from the XML and is not touched.
    price = TheFashionShopHost().GetClothePrice(priceName);
}

} // namespace Kit
