#pragma once

// The customers at the seats and the cursor as the food trays and the equipment
// of the shops served by hand see them, recorded; and a small kitchen of foods.

#include "Game/Equipment/FoodService.h"
#include "Game/Food/FoodManager.h"
#include "libCore/OwnSession.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::EquipmentTest {

// A seat's customer: what it answers and what it was given.
struct FakeSeat {
    bool served = false;
    bool leaving = false;
    bool held = false;
    bool dude = false;
    bool jack = false;
    bool refuses = false;   // its bubble refuses every food
    bool completes = false; // its bubble calls every food a finished dish
    bool takes = true;      // it takes what it is handed
    std::vector<FoodRef> order;
    std::vector<FoodRef> taken;
    bool inOven = false;
};

class FakeFoodService : public FoodServiceHost {
public:
    FakeFoodService() { SetFoodServiceHost(this); }
    ~FakeFoodService() override { SetFoodServiceHost(nullptr); }

    bool HasCustomerManager() const override { return manager; }
    bool HasCustomerAt(int seat) const override { return seats.count(seat) != 0; }
    bool IsCustomerServed(int seat) const override { return !HasCustomerAt(seat) || At(seat).served; }
    bool IsCustomerLeaving(int seat) const override { return HasCustomerAt(seat) && At(seat).leaving; }
    bool IsCustomerHeld(int seat) const override { return HasCustomerAt(seat) && At(seat).held; }
    bool IsDudeCustomer(int seat) const override { return HasCustomerAt(seat) && At(seat).dude; }
    bool IsJackCustomer(int seat) const override { return HasCustomerAt(seat) && At(seat).jack; }
    FoodRef GetFirstOrderItem(int seat) const override {
        return HasCustomerAt(seat) && !At(seat).order.empty() ? At(seat).order.front() : nullptr;
    }
    std::vector<FoodRef> GetOrderFoods(int seat) const override {
        return HasCustomerAt(seat) ? At(seat).order : std::vector<FoodRef>();
    }
    bool CheckFood(int seat, const FoodRef& food, bool& complete) override {
        complete = false;
        checks.push_back(seat);
        if (!HasCustomerAt(seat) || !food)
            return true;
        complete = At(seat).completes;
        return At(seat).refuses;
    }
    bool CustomerTakesFood(int seat, const FoodRef& food) override {
        if (!HasCustomerAt(seat) || !At(seat).takes)
            return false;
        seats[seat].taken.push_back(food);
        seats[seat].served = true;
        return true;
    }
    bool IsCustomerDone(int seat) const override { return HasCustomerAt(seat) && At(seat).served; }
    void SetOrderInOven(int seat, bool inOven) override {
        if (HasCustomerAt(seat))
            seats[seat].inOven = inOven;
    }
    void FoodServed() override { ++served; }

    FoodRef GetHeldFood() const override { return held; }
    void SetHeldFood(const FoodRef& food) override { held = food; }
    void DropHeldFood() override { held.reset(); }
    bool IsTutorialActive() const override { return tutorial; }
    void RegisterTray(FoodTray&, const FoodRef&, const FoodRef& target) override {
        registrations.push_back(target ? target->GetId() : L"-");
    }
    void UnregisterTray(FoodTray&) override { registrations.push_back(L"unregistered"); }

    const FakeSeat& At(int seat) const { return seats.at(seat); }

    bool manager = true;
    bool tutorial = false;
    std::map<int, FakeSeat> seats;
    std::vector<int> checks;
    std::vector<std::wstring> registrations;
    FoodRef held;
    int served = 0;
};

// A food of a kind, with a picture size of its own when asked for.
inline FoodRef MakeFood(const std::wstring& id, int kind = Food::PlainFood) {
    auto food = std::make_shared<Food>(id);
    food->SetKind(kind);
    return food;
}

// A food read from a definition element ("<Dough><PizzaShopType>PIZZA</PizzaShopType></Dough>").
inline FoodRef DefinedFood(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto food = std::make_shared<Food>();
    food->LoadDefinition(document.RootElement());
    return food;
}

// The food manager of the test's session knows these foods.
class Kitchen {
public:
    explicit Kitchen(const std::vector<FoodRef>& foods) {
        for (const FoodRef& food : foods)
            FoodManager::Instance().AddDefinition(food);
    }
};

} // namespace Kit::EquipmentTest
