/*
 * Keeps a price label in one of three states (for sale, too dear, bought) and draws it.
 * LoadFromXml fills in the look: colours, font, position, the three texts and a background.
 * SetItem or SetState then sets the state, and Draw reads it, taking its wording from
 * GetShownText. Bought outranks locked both in the wording and in the colour.
 */
#include "Game/Screens/Book/PriceBox.h"

#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/Food.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Book/BookXml.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

bool PriceBox::LoadFromXml(const TiXmlElement* parent) {
    const TiXmlElement* box = parent ? parent->FirstChildElement("PriceBox") : nullptr;
    if (!box)
        return false;
    const Color missing(255, 255, 255, 255);
    ReadBookColor(box->FirstChildElement("PriceColor"), priceColor, missing);
    ReadBookColor(box->FirstChildElement("LockedColor"), lockedColor, missing);
    ReadBookColor(box->FirstChildElement("BoughtColor"), boughtColor, missing);
    // Cleared first, so a reload without a usable font element leaves none and Draw keeps the font
    // the graphics already has. Texts and image, by contrast, keep their earlier values when their
    // reads fail.
    font = nullptr;
    std::wstring fontId;
    if (const TiXmlElement* fontElement = box->FirstChildElement("Font");
        fontElement && GetXmlText(fontElement, fontId))
        font = GetFontById(fontId);
    GetXmlPoint(box, position.x, position.y);
    std::wstring id;
    if (GetXmlText(box->FirstChildElement("PriceText"), id))
        priceText = Texts().GetText(id);
    if (GetXmlText(box->FirstChildElement("LockedText"), id))
        lockedText = Texts().GetText(id);
    if (GetXmlText(box->FirstChildElement("BoughtText"), id))
        boughtText = Texts().GetText(id);
    if (const TiXmlElement* imageElement = box->FirstChildElement("Image")) {
        std::wstring imageId;
        if (GetXmlStringAttr(imageElement, "imageID", imageId))
            image = SceneImages().GetImage(NarrowString(imageId));
        GetXmlPoint(imageElement, imageOffset.x, imageOffset.y);
    }
    return true;
}

void PriceBox::SetItem(const Food& food, float cash) {
    bought = false;
    if (PlayerManager::Instance().IsComponentBought(food.GetId(), -1, -1)) {
        bought = true;
        return;
    }
    price = food.GetShopPrice();
    // Strictly below: with a price of 5, cash of 5 leaves the item unlocked and 4.5 locks it.
    locked = cash < price;
}

void PriceBox::SetState(float newPrice, bool isBought, bool isLocked) {
    price = newPrice;
    bought = isBought;
    locked = isLocked;
}

std::wstring PriceBox::GetShownText() const {
    // Tested before the lock because SetItem leaves `locked` untouched for a bought item, so it
    // may still hold the previous item's value. Draw picks its colour in the same order.
    if (bought)
        return boughtText;
    return FormatAmount(locked ? lockedText : priceText, price);
}

void PriceBox::Draw(Graphics* g) const {
    if (!g)
        return;
    if (image) {
        g->SetColor(Color(255, 255, 255, 255));
        g->DrawImage(image.get(), position.x + imageOffset.x, position.y + imageOffset.y);
    }
    if (font)
        g->SetFont(font);
    g->SetColor(bought ? boughtColor : locked ? lockedColor : priceColor);
    DrawString(*g, GetShownText(), position.x, position.y);
}

} // namespace Kit
