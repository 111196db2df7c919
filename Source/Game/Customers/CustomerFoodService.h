#pragma once

#include "Game/Equipment/FoodService.h"

#include <functional>
#include <memory>

namespace Kit {

class Customer;
class CustomerManager;

// The food service of a playing screen served by hand: the seats are those of the
// current customer manager, the food on the cursor is the screen's (its hooks).
// The screen installs it (SetFoodServiceHost) while it runs.
class CustomerFoodService : public FoodServiceHost {
public:
    // The customer of a seat; null for a free seat or without a current manager.
    std::shared_ptr<Customer> CustomerAt(int seat) const;

    bool HasCustomerManager() const override;
    bool HasCustomerAt(int seat) const override { return CustomerAt(seat) != nullptr; }
    bool IsCustomerServed(int seat) const override;
    bool IsCustomerLeaving(int seat) const override;
    bool IsCustomerHeld(int seat) const override;
    bool IsDudeCustomer(int seat) const override;
    bool IsJackCustomer(int seat) const override;
    FoodRef GetFirstOrderItem(int seat) const override;
    // The order foods of a customer that has been given the menu and is not
    // reading it.
    std::vector<FoodRef> GetOrderFoods(int seat) const override;
    bool CheckFood(int seat, const FoodRef& food, bool& complete) override;
    bool CustomerTakesFood(int seat, const FoodRef& food) override;
    bool IsCustomerDone(int seat) const override;
    // The pizza shop's bubble hides and holds the customer's patience meanwhile.
    void SetOrderInOven(int seat, bool inOven) override;
    // The blenders offer their drinks again.
    void FoodServed() override;

    FoodRef GetHeldFood() const override { return getHeldFood ? getHeldFood() : nullptr; }
    void SetHeldFood(const FoodRef& food) override {
        if (setHeldFood)
            setHeldFood(food);
    }
    void DropHeldFood() override {
        if (dropHeldFood)
            dropHeldFood();
    }
    bool CanHeldFoodGoBack() const override { return !canHeldFoodGoBack || canHeldFoodGoBack(); }
    FoodRef FindTrayFoodForHeld() const override { return findTrayFood ? findTrayFood() : nullptr; }
    bool IsTutorialActive() const override { return tutorialActive && tutorialActive(); }
    void RegisterTray(FoodTray& tray, const FoodRef& current, const FoodRef& target) override {
        if (registerTray)
            registerTray(tray, current, target);
    }
    void UnregisterTray(FoodTray& tray) override {
        if (unregisterTray)
            unregisterTray(tray);
    }

    // The manager whose seats are served; the current customer manager when unset.
    std::function<CustomerManager*()> manager;

    // The screen's side.
    std::function<FoodRef()> getHeldFood;
    std::function<void(const FoodRef&)> setHeldFood;
    std::function<void()> dropHeldFood;
    std::function<bool()> canHeldFoodGoBack;
    std::function<FoodRef()> findTrayFood;
    std::function<bool()> tutorialActive;
    std::function<void(FoodTray&, const FoodRef&, const FoodRef&)> registerTray;
    std::function<void(FoodTray&)> unregisterTray;
};

} // namespace Kit
