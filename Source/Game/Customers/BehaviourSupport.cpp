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
        if (customer->GetSeatIndex() == seat - 1)
            found.left = customer;
        else if (customer->GetSeatIndex() == seat + 1)
            found.right = customer;
    }
    return found;
}

int WholePart(float value) {
    if (!(value == value))
        return 0;
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<int>(std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void PlayBehaviourSound(const wchar_t* alias) {
    Sounds().PlaySound(alias, true, -1);
}

} // namespace Kit
