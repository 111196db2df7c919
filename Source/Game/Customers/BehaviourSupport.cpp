/*
 * Answers the questions seat-watching behaviours ask: who is in the shop, who is still waiting and
 * who sits beside whom. ChooseNeighbour builds on FindSeatNeighbours, keeps the caller's weak
 * target up to date and restarts the caller's countdown when the target changes. Nothing is stored
 * here between calls.
 */
#include "Game/Customers/BehaviourSupport.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kit {

CustomerSeats CurrentCustomers() {
    CustomerManager* manager = CurrentCustomerManager();
    return manager ? manager->GetCustomers() : CustomerSeats();
}

bool CurrentManagerHolds(const Customer* customer) {
    CustomerManager* manager = CurrentCustomerManager();
    return manager && manager->HoldsCustomer(customer);
}

bool IsLeavingState(int state) {
    return state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
           state == CustomerState::Gone;
}

bool IsWaitingNeighbour(const Customer& customer) {
    return !customer.IsLeaving() && !customer.IsDone() && !IsLeavingState(customer.GetState()) &&
           !customer.IsServed();
}

Neighbours FindSeatNeighbours(const Customer& owner, const std::function<bool(const Customer&)>& qualifies) {
    Neighbours found;
    const int seat = owner.GetSeatIndex();
    for (const CustomerRef& customer : CurrentCustomers()) {
        if (!customer || customer.get() == &owner || !qualifies(*customer))
            continue;
        // Seats are neighbours when their indices differ by one: for an owner on seat 3 the left
        // is 2 and the right is 4.
        if (customer->GetSeatIndex() == seat - 1)
            found.left = customer;
        else if (customer->GetSeatIndex() == seat + 1)
            found.right = customer;
    }
    return found;
}

NeighbourChoice ChooseNeighbour(const Customer* owner, std::weak_ptr<Customer>& target,
                                const std::function<bool(const Customer&)>& qualifies, ActionTimer& countdown,
                                const wchar_t* sound) {
    if (!owner || IsLeavingState(owner->GetState()))
        return NeighbourChoice::Unchanged;
    const Neighbours found = FindSeatNeighbours(*owner, qualifies);
    // Holds is false for null, so a target that has been destroyed falls through to a new choice,
    // while a valid one keeps its countdown running.
    if (found.Holds(target.lock()))
        return NeighbourChoice::Unchanged;
    if (const CustomerRef chosen = found.Preferred()) {
        target = chosen;
        countdown.Start();
        if (sound)
            PlayBehaviourSound(sound);
        return NeighbourChoice::Chosen;
    }
    target.reset();
    return NeighbourChoice::Lost;
}

int WholePart(float value) {
    // Only not-a-number differs from itself. It must go before the clamp, which would let it
    // through to an undefined conversion. Otherwise -2.7 gives -2, and 1e20 gives INT_MAX.
    if (!(value == value))
        return 0;
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<int>(std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void PlayBehaviourSound(const wchar_t* alias) {
    Sounds().PlaySound(alias, true, -1);
}

} // namespace Kit
