#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Food/Food.h"

#include <vector>

namespace Kit {

class FoodTray;

// What the food trays and the equipment of the shops served by hand ask of the
// customers at their seats and of the playing screen that holds the food on the
// cursor. Seats are the customer indexes of an equipment (its customer-index
// list). The playing screen installs an implementation while it runs; until then
// (and in tests that install nothing) a stand-in answers: no customer manager, no
// customers, no held food, and nothing is registered.
class FoodServiceHost {
public:
    virtual ~FoodServiceHost() = default;

    // --- The customers of the current customer manager -----------------------------
    virtual bool HasCustomerManager() const { return false; }
    virtual bool HasCustomerAt(int /*seat*/) const { return false; }
    // Served already (a seat without customer answers true).
    virtual bool IsCustomerServed(int /*seat*/) const { return true; }
    // On its way out (served, angry or gone).
    virtual bool IsCustomerLeaving(int /*seat*/) const { return false; }
    // Locked, iced, smoking, or its order has just been completed: the seat's
    // equipment takes no food meanwhile.
    virtual bool IsCustomerHeld(int /*seat*/) const { return false; }
    // The special customers who take whatever they are handed.
    virtual bool IsDudeCustomer(int /*seat*/) const { return false; }
    virtual bool IsJackCustomer(int /*seat*/) const { return false; }
    // The first item of the customer's current order; empty without one.
    virtual FoodRef GetFirstOrderItem(int /*seat*/) const { return nullptr; }
    // The foods of the customer's order when it takes part in the trays' targets
    // (it has been given the menu and is not reading it); empty otherwise.
    virtual std::vector<FoodRef> GetOrderFoods(int /*seat*/) const { return {}; }
    // The customer's bubble checks the food: the answer is whether it is refused;
    // `complete` tells whether it finishes an ordered dish.
    virtual bool CheckFood(int /*seat*/, const FoodRef& /*food*/, bool& complete) {
        complete = false;
        return false;
    }
    // The customer takes the food (as a delivery); whether it did.
    virtual bool CustomerTakesFood(int /*seat*/, const FoodRef& /*food*/) { return false; }
    // Served, or its order was just completed.
    virtual bool IsCustomerDone(int /*seat*/) const { return false; }
    // The point where the food was handed over, for the customer's box.
    virtual void PassPointToBox(int /*seat*/, Point /*point*/) {}
    // The food on a tray in front of the customer changed (its bubble's slots).
    virtual void NotifyTrayFoodChanged(int /*seat*/, const FoodRef& /*food*/) {}
    // The customer's order went into the pizza oven (its patience is held) or
    // came out of it.
    virtual void SetOrderInOven(int /*seat*/, bool /*inOven*/) {}
    // A seat's equipment served a food (the blenders offer theirs again).
    virtual void FoodServed() {}

    // --- The food on the cursor ----------------------------------------------------
    // A look at the held food: it stays on the cursor.
    virtual FoodRef GetHeldFood() const { return nullptr; }
    // The food goes onto the cursor (the one held before goes back to its tray).
    virtual void SetHeldFood(const FoodRef& /*food*/) {}
    // The held food can leave the cursor for another one: nothing is held, it has
    // no tray to go back to, or its tray is free for it. A source asks before it
    // gives a food, so that no food is lost in a swap.
    virtual bool CanHeldFoodGoBack() const { return true; }
    virtual void DropHeldFood() {}
    // The held food is a finished dish no tray needs to build on.
    virtual bool IsHeldFoodComplete() const { return false; }
    // A tray food that would be the next layer for some tray assembling a dish;
    // empty when none.
    virtual FoodRef FindTrayFoodForHeld() const { return nullptr; }
    // A tutorial is active on the playing screen.
    virtual bool IsTutorialActive() const { return false; }

    // --- The screen's registry of trays assembling a dish --------------------------
    virtual void RegisterTray(FoodTray& /*tray*/, const FoodRef& /*current*/, const FoodRef& /*target*/) {}
    virtual void UnregisterTray(FoodTray& /*tray*/) {}
};

FoodServiceHost& TheFoodServiceHost();
// Installs an implementation; null puts the stand-in back. It must outlive its
// installation.
void SetFoodServiceHost(FoodServiceHost* host);

} // namespace Kit
