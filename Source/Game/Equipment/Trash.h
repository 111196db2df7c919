#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"

#include <string>

namespace Kit {

// The bin: what goes in is gone. Where the heroine walks (product mode) a click
// sends her to it with what she carries, and a product thrown away in the bakery
// costs its price; where the player holds the item under the cursor, a click
// throws that item away at once. Either way the bin plays its throw-away
// animation (its Images' Animation, slot 3) and goes back to its picture (slot 0)
// by itself. It reads nothing of its own: the `Trash` child only chooses the kind.
//
//   <Trash> <Trash/> <Images><Image id="IMAGE_TRASH"/><Animation id="IMAGE_TRASH_THROW"
//       sequence="0,1,2,3,2,1,0"/></Images> </Trash>
//
// Main thread.
class Trash : public Equipment {
public:
    explicit Trash(const std::wstring& id = L"Trash");
    Trash(const Trash& other);
    ~Trash() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::Trash); }
    void AssignFrom(const Trash& other);

    // The heroine reached the bin with a product (product mode only): unless the
    // tutorial forbids "equipment_trash_accepts_product", the product is gone, in
    // the bakery at its price, and the bin plays its animation. The heroine's
    // manager plays the bin's sound and reports the use.
    bool AcceptProduct(const ProductRef& product, int index) override;
    // A click on the bin: sends the heroine (product mode), or throws away the
    // item the player holds; false for a point off the bin or empty hands.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // The bakery's bin always (the baker goes to it); the others while something
    // is held.
    bool TakesClickAt(int x, int y) override;
    // The hand over the bin.
    bool HitTestIfHoverable(int x, int y) override;
    // The scene object's own step; after the throw-away run the picture again.
    void Update() override;
    void Draw(Graphics* g) override;

    // Plays the throw-away animation from its start.
    void PlayThrowAway();
    // The throws since the bin was placed: one for each item it took, also where
    // its pictures have no throw-away animation to show it (the pizza shop's bin).
    int GetThrows() const { return throws; }

private:
    int throws = 0;
};

} // namespace Kit
