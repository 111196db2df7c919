/*
 * Keeps the states of a customer and decides what follows when an animation ends.
 * Customer::SetState pushes here, and the end of an animation comes back through OnAnimationEnd,
 * which notifies, removes a finished one-shot state and asks for the next animation.
 */
#include "Game/Customers/CustomerStatusStack.h"

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/CommandListener.h"

#include <algorithm>

namespace Kit {

namespace {

bool AlwaysLasting(int state) {
    return state == CustomerState::Idle || state == CustomerState::LeavingServed ||
           state == CustomerState::LeavingAngry || state == CustomerState::Gone;
}

} // namespace

bool CustomerStatusStack::Push(int state, bool oneShot) {
    if (std::any_of(entries.begin(), entries.end(),
                    [](const Entry& entry) { return entry.state == CustomerState::Gone; }))
        return false;
    if (oneShot && AlwaysLasting(state)) {
        entries.clear();
        oneShot = false;
    } else if (oneShot) {
        // From [Idle, Happy], a one-shot Upset cuts the stack to [Idle] and then makes it [Idle,
        // Upset].
        if (entries.size() > 1)
            entries.resize(1);
    } else {
        entries.clear();
    }
    entries.push_back(Entry{state, oneShot});
    return true;
}

int CustomerStatusStack::Top() const {
    return entries.empty() ? CustomerState::None : entries.back().state;
}

int CustomerStatusStack::Bottom() const {
    return entries.empty() ? CustomerState::None : entries.front().state;
}

void CustomerStatusStack::OnAnimationEnd(Customer& customer) {
    if (entries.empty())
        return;
    // Taken before the notification, which may change the stack; the menu check concerns the state
    // that ended.
    const int state = Top();
    customer.NotifyAnimationEnd(state);
    if (state == CustomerState::ReadingMenu) {
        customer.SetState(CustomerState::WaitingForOrder, false);
        CommandListener::Instance().PostCommand(L"tutorial_notify(customer_read_menu_finish)");
        return;
    }
    // A behaviour told of the end may have changed the stack.
    if (!entries.empty() && entries.back().oneShot)
        entries.pop_back();
    // A one-shot state that stood alone leaves nothing to play.
    if (!entries.empty())
        customer.RequestStateAnimation(Top());
}

} // namespace Kit
