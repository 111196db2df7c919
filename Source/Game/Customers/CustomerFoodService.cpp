/*
 * Answers questions about a seat by looking its customer up afresh on every call and passing the
 * question on. No customer is remembered between calls, so a seat that changes hands is answered
 * for its new customer. The shared pointer each method takes keeps the customer alive until the
 * method returns, even if the call makes the manager let it go.
 */
#include "Game/Customers/CustomerFoodService.h"

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Equipment/EquipmentManager.h"

namespace Kit {

// A set manager hook decides alone: when it returns null there is no customer, and the current
// manager is not tried instead. Negative seats are refused before the cast, because -1 would turn
// into a huge unsigned seat number.
std::shared_ptr<Customer> CustomerFoodService::CustomerAt(int seat) const {
    const CustomerManager* served = manager ? manager() : CurrentCustomerManager();
    if (!served || seat < 0)
        return nullptr;
    return served->GetCustomerAt(static_cast<unsigned>(seat));
}

bool CustomerFoodService::HasCustomerManager() const {
    return (manager ? manager() : CurrentCustomerManager()) != nullptr;
}

// A free seat counts as served here, while IsCustomerDone answers false for it.
bool CustomerFoodService::IsCustomerServed(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return !customer || customer->IsServed();
}

bool CustomerFoodService::IsCustomerLeaving(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && customer->IsLeaving();
}

// An order just done counts as held here and as done in IsCustomerDone, so both can be true at
// once.
bool CustomerFoodService::IsCustomerHeld(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && (customer->IsLocked() || customer->IsFrozen() || customer->IsSmoking() ||
                        customer->IsOrderJustDone());
}

bool CustomerFoodService::IsDudeCustomer(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && customer->IsDudeCustomer();
}

bool CustomerFoodService::IsJackCustomer(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && customer->IsJackCustomer();
}

FoodRef CustomerFoodService::GetFirstOrderItem(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer ? customer->GetFrontOrderItem(0) : nullptr;
}

std::vector<FoodRef> CustomerFoodService::GetOrderFoods(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    if (!customer || !customer->IsMenuGiven() || customer->GetState() == CustomerState::ReadingMenu)
        return {};
    const CustomerOrder order = customer->GetCombinedOrder();
    return std::vector<FoodRef>(order.begin(), order.end());
}

// The flag is cleared first, so a free seat leaves false in it and not the caller's earlier value.
bool CustomerFoodService::CheckFood(int seat, const FoodRef& food, bool& complete) {
    complete = false;
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    if (!customer)
        return false;
    return customer->QueryBubble(food, complete);
}

bool CustomerFoodService::CustomerTakesFood(int seat, const FoodRef& food) {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && customer->TakeFood(food);
}

bool CustomerFoodService::IsCustomerDone(int seat) const {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    return customer && (customer->IsServed() || customer->IsOrderJustDone());
}

void CustomerFoodService::SetOrderInOven(int seat, bool inOven) {
    const std::shared_ptr<Customer> customer = CustomerAt(seat);
    if (!customer)
        return;
    if (inOven)
        customer->SetOrderInEquipment();
    else
        customer->ClearOrderInEquipment();
    // The cast gives null for another kind of bubble and for no bubble at all; in both cases the
    // customer is told to hold its patience itself. The same branch must be reached with false
    // later, or the hold stays on.
    if (const auto bubble = std::dynamic_pointer_cast<PizzaBubble>(customer->GetBubble()))
        bubble->SetInOven(inOven);
    else
        customer->SetPatienceHeldByBubble(inOven);
}

// Goes through all equipment, not that of one seat, since the service is not told which food was
// served.
void CustomerFoodService::FoodServed() {
    for (const EquipmentRef& equipment : EquipmentManager::Instance().GetEquipment())
        if (equipment->IsBlender())
            equipment->OfferTrayFoods();
}

} // namespace Kit
