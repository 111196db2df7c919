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
    // Hands out the food on the tray; empty when it gives none.
    virtual FoodRef TakeFood() { return nullptr; }
};

using FoodTrayRef = std::shared_ptr<FoodTray>;

} // namespace Kit
