/*
 * Lets the player drop carried clothes on a basket. Hovering and clicking both go through
 * TakesClickAt, so the basket lights up exactly where a click would work, and the lit state is
 * simply the picture's animation index.
 */
#include "Game/Equipment/FSBasket.h"

#include "Game/Food/FashionShopHost.h"
#include "libCore/ShellServices.h"

namespace Kit {

FSBasket::FSBasket(const std::wstring& id) : Equipment(id) {}

FSBasket::FSBasket(const FSBasket& other) : Equipment(other) {
    AssignFrom(other);
}

FSBasket::~FSBasket() = default;

EquipmentRef FSBasket::Clone() const {
    return std::make_shared<FSBasket>(*this);
}

void FSBasket::AssignFrom(const FSBasket& other) {
    if (&other != this)
        CopyFromEquipment(other);
}

void FSBasket::ResetForLevel() {
    SetAnimationIndex(Picture);
    Equipment::ResetForLevel();
    SetHoverable(true);
}

// Draws the picture alone, bypassing the drawing of Equipment.
void FSBasket::Draw(Graphics* g) {
    ImageObject::Draw(g);
}

void FSBasket::DropHighlight() {
    if (GetAnimationIndex() != Picture)
        SetAnimationIndex(Picture);
}

bool FSBasket::TakesClickAt(int x, int y) {
    const FashionShopHost& shop = TheFashionShopHost();
    return shop.IsFashionShopActive() && !shop.GetCursorClothes().empty() && !IgnoresMouse() &&
           HitTestPoint(x, y);
}

bool FSBasket::HitTestIfHoverable(int x, int y) {
    // Losing the condition also unlights the basket, for example when the hands become empty while
    // the mouse stays put.
    if (!TakesClickAt(x, y)) {
        DropHighlight();
        return false;
    }
    SetAnimationIndex(Highlight);
    return true;
}

bool FSBasket::MouseDown(int x, int y, int /*button*/, int /*clickCount*/) {
    if (!TakesClickAt(x, y))
        return false;
    FashionShopHost& shop = TheFashionShopHost();
    Sounds().PlaySound(L"SOUND_BASKET", true);
    // During a tutorial the click still sounds and counts as handled, but the clothes stay in
    // hand.
    if (!shop.IsTutorialRunning())
        shop.PutBackCursorClothes();
    return true;
}

} // namespace Kit
