#pragma once

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerSeating.h"
#include "Game/Customers/UniqueData.h"

#include <functional>
#include <memory>

namespace Kit {

// What the special behaviours share: the current shop's customers and the
// neighbours of a seat.

// A copy of the current customer manager's seats; empty without a manager.
CustomerSeats CurrentCustomers();
// The current manager holds the customer (seated and not waiting for removal).
bool CurrentManagerHolds(const Customer* customer);
// Leaving served, leaving angry or gone.
bool IsLeavingState(int state);
// A customer still waiting in the shop: not leaving (nor held by an effect), not
// done, not on its way out and not served.
bool IsWaitingNeighbour(const Customer& customer);

// The customers on the seats beside the owner's that pass the test: the left one
// (one seat lower) and the right one (one higher); with several on a seat, the
// last in the manager's order.
struct Neighbours {
    CustomerRef left;
    CustomerRef right;
    bool Holds(const CustomerRef& customer) const {
        return customer && (customer == left || customer == right);
    }
    // The left one, or else the right one.
    CustomerRef Preferred() const { return left ? left : right; }
};
Neighbours FindSeatNeighbours(const Customer& owner, const std::function<bool(const Customer&)>& qualifies);

// What ChooseNeighbour did with the target.
enum class NeighbourChoice { Unchanged, Chosen, Lost };
// The neighbour a behaviour acts on, among those beside the owner's seat that pass
// the test (the left one first). Nothing changes while the owner is on its way
// out or the target is still beside it; a new target starts `countdown` from zero
// with `sound` (none for null); with nobody beside it the target is dropped.
NeighbourChoice ChooseNeighbour(const Customer* owner, std::weak_ptr<Customer>& target,
                                const std::function<bool(const Customer&)>& qualifies, ActionTimer& countdown,
                                const wchar_t* sound = L"SOUND_ID_BLUEBUBBLE");

void PlayBehaviourSound(const wchar_t* alias);
// The whole part of a value read from data, toward zero, held to the range of an
// int (0 for not-a-number).
int WholePart(float value);

// A behaviour that watches the seats beside its customer's: it looks around again
// whenever its customer is handed a food, a product or the menu, and its bubble
// blinks while its countdown runs.
class NeighbourWatcher : public UniqueData {
public:
    using UniqueData::UniqueData;

    void SetBubble(const std::shared_ptr<CustomerBubble>& value) override {
        UniqueData::SetBubble(value);
        ShowCountdown(Countdown());
    }
    bool OnTakeFood(const FoodRef&) override {
        LookAround();
        return true;
    }
    bool OnGiveMenu() override {
        LookAround();
        return true;
    }
    bool OnTakeProduct(const ProductRef&) override {
        LookAround();
        return true;
    }

protected:
    virtual void LookAround() = 0;
    // The countdown the bubble shows.
    virtual const ActionTimer& Countdown() const = 0;
};

} // namespace Kit
