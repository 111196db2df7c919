#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"

#include <string>

namespace Kit {

// The fashion shop's basket: while the player carries clothes it lights up under
// the mouse, and a click on it puts the carried clothes back with a sound. It
// reads nothing of its own (the `FSBasket` child chooses the kind); its picture's
// animation 0 is the basket, 1 the lit basket.
//
//   <Basket> <FSBasket/> <Images><Image id="IMAGE_BASKET"/><ImageHL id="IMAGE_BASKET_HL"/></Images> </Basket>
class FSBasket : public Equipment {
public:
    explicit FSBasket(const std::wstring& id = L"FSBasket");
    FSBasket(const FSBasket& other);
    ~FSBasket() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::FSBasket); }
    void AssignFrom(const FSBasket& other);

    // The basket picture, hoverable again.
    void ResetForLevel() override;
    void Draw(Graphics* g) override;
    // Only in the fashion shop, with clothes carried, on the basket and while it
    // takes the mouse: the basket lights up there and a click puts them back.
    bool TakesClickAt(int x, int y) override;
    bool HitTestIfHoverable(int x, int y) override;
    // Where it takes the click, the carried clothes go back to their stacks with
    // "SOUND_BASKET" (unless a tutorial runs).
    bool MouseDown(int x, int y, int button, int clickCount) override;

private:
    void DropHighlight();
};

} // namespace Kit
