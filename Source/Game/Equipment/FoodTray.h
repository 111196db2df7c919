#pragma once

#include "Game/Equipment/Tray.h"
#include "Game/Food/Food.h"

#include <memory>
#include <string>

namespace Kit {

// A food tray as its equipment uses it: a place on an equipment of the shops where
// the player carries food, where a food lies, cooks and is handed out. Cooking,
// putting and taking food and serving from the tray are the tray's own and live in
// the class that implements this one, which the equipment factory makes through
// EquipmentBuilders::foodTray.
class FoodTray : public Tray {
public:
    using Tray::Tray;

    // A new tray copied from this one; it names this tray's equipment as owner
    // until the equipment that stores it takes it over.
    virtual std::shared_ptr<FoodTray> Clone() const = 0;
    // Drawn before the equipment's own picture (`itUnderEquipment`).
    virtual bool IsUnderEquipment() const = 0;
    virtual bool HasFood() const = 0;
    virtual bool IsCooking() const = 0;
    // Drops the food on the tray.
    virtual void ClearFood() = 0;

    // What the equipment asks when food goes on or comes off. The answers of the
    // base are those of a tray that takes no food.

    // Whether a food of that id in that cooked state may lie here.
    virtual bool AllowsFoodId(const std::wstring& /*foodId*/, bool /*cooked*/) const { return false; }
    // Puts the food on the tray (or hands it to a customer of the equipment, which
    // sets `takenByCustomer`); false when the tray does not take it.
    virtual bool TryAcceptFood(const FoodRef& /*food*/, bool& /*takenByCustomer*/) { return false; }
    // Lays the food on the empty tray as it is, asking no customer (a blender
    // pours its finished drink onto its coaster); false when the tray holds food
    // or cannot place it.
    virtual bool PutFood(const FoodRef& /*food*/) { return false; }
    // Hands out the food on the tray; empty when it gives none.
    virtual FoodRef TakeFood() { return nullptr; }

    // What the equipment of the shops served by hand asks (the base: a tray that
    // takes no food and gives none).

    // Whether the food may be put on the tray now (kind, lists, stacking).
    virtual bool CanAcceptFood(const FoodRef& /*food*/) const { return false; }
    // A new copy of the food on the tray; empty when there is none.
    virtual FoodRef CopyFood() const { return nullptr; }
    // The food itself (shared, not copied).
    virtual FoodRef GetFood() const { return nullptr; }
    // A click on the tray: its food goes onto the cursor; whether it went.
    virtual bool GiveFood() { return false; }
    // The hand cursor over the food; never takes the mouse.
    virtual bool MouseOverFood(int /*x*/, int /*y*/) { return false; }
    // The food on the tray offered to the equipment's customers again.
    virtual void OfferFoodToCustomers(bool /*quiet*/) {}
    // The order item the tray builds toward (a copy is kept).
    virtual void SetTargetFood(const FoodRef& /*food*/) {}
    virtual FoodRef GetTargetFood() const { return nullptr; }
    // The tray's entry in the playing screen's registry of trays assembling a
    // dish: added (or renewed), or removed.
    virtual void RegisterWithScreen(bool /*remove*/) {}
    // The cursor's food given back to where it came from (see the class); true
    // when the cursor is to keep nothing further.
    virtual bool ReturnHeldFood() { return false; }
    // Cooks the food already on the tray (a blender's own work).
    virtual bool StartCookingOwnFood() { return false; }
    // The drop handed back by the equipment when a customer refused its food.
    virtual void RejectFood() {}
};

using FoodTrayRef = std::shared_ptr<FoodTray>;

} // namespace Kit
