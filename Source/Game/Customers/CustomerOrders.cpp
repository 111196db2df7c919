// A customer's orders, what they are worth, and leaving.

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/Dude.h"
#include "libCore/CommandListener.h"

namespace Kit {

namespace {

// GetOrder returns a reference, so it needs an object that outlives the call when the index is out
// of range. The static one lives until the program ends and is const, so no caller can fill it.
const CustomerOrder& EmptyOrder() {
    static const CustomerOrder empty;
    return empty;
}

} // namespace

// The behaviours may refuse the order, and then the list is unchanged. PushOrderFront does not ask
// them, and what it adds becomes the current order at once.
bool Customer::AddOrder(const CustomerOrder& order) {
    if (!delegate.QueryAddOrder(order))
        return false;
    orders.push_back(order);
    return true;
}

void Customer::PushOrderFront(const CustomerOrder& order) {
    orders.push_front(order);
}

// A child answers with its parent's orders, never its own; code that needs the child's own has to
// use the functions that read the list directly. The reference points into the list, so it must
// not be kept once that order is dropped.
const CustomerOrder& Customer::GetOrder(int index) const {
    if (const CustomerRef owner = GetParent())
        return owner->GetOrder(index);
    if (index < 0 || index >= GetOrderCount())
        return EmptyOrder();
    return orders[static_cast<size_t>(index)];
}

// Counts the current order only, together with the child's: 3 items of its own and 2 of the
// child's give 5.
int Customer::GetOrderItemCount() const {
    const int own = orders.empty() ? 0 : static_cast<int>(orders.front().size());
    return own + (child ? child->GetOrderItemCount() : 0);
}

// Looks at this customer's own order and leaves the child out. The negative test has to come
// before the cast, which would turn -1 into a huge number.
const FoodRef& Customer::GetFrontOrderItem(int index) const {
    if (orders.empty() || index < 0 || static_cast<size_t>(index) >= orders.front().size())
        return NullFood();
    return orders.front()[static_cast<size_t>(index)];
}

// The child's items come first: a child with A and a parent with B and C give A, B, C. An index
// into this list therefore does not match one for GetFrontOrderItem when there is a child.
CustomerOrder Customer::GetCombinedOrder() const {
    CustomerOrder combined = GetChildOrder();
    if (!orders.empty())
        combined.insert(combined.end(), orders.front().begin(), orders.front().end());
    return combined;
}

CustomerOrder Customer::GetCurrentOrder() const {
    return orders.empty() ? CustomerOrder() : orders.front();
}

CustomerOrder Customer::GetChildOrder() const {
    return child ? child->GetCombinedOrder() : CustomerOrder();
}

// An order is done when its items are used up or there is none at all, for the child as well. The
// emptied order stays in the list until DropCurrentOrder, so IsServed can still be false while
// this is true.
bool Customer::IsCurrentOrderDone() const {
    if (!orders.empty() && !orders.front().empty())
        return false;
    return child ? child->IsCurrentOrderDone() : true;
}

bool Customer::IsServed() const {
    if (!orders.empty())
        return false;
    return child ? child->IsServed() : true;
}

void Customer::DropCurrentOrder() {
    if (child)
        child->DropCurrentOrder();
    if (!orders.empty())
        orders.pop_front();
}

// Refused for a child, because the parent's call drops the current order of both and keeps their
// lists in step.
bool Customer::CompleteCurrentOrder() {
    if (HasParent() || !IsCurrentOrderDone())
        return false;
    DropCurrentOrder();
    return true;
}

// Works upwards: called on a child it empties the parent's orders too, while called on a parent it
// leaves the child's list alone.
void Customer::ClearOrders() {
    if (const CustomerRef owner = GetParent())
        owner->ClearOrders();
    orders.clear();
}

float Customer::GetOrderPrice() const {
    return orderPrice + (child ? child->GetOrderPrice() : 0.0f);
}

// Each heart left is worth the "tip" amount, so 4 hearts at 1.5 give 6. A customer that accepts
// any food takes the tip from its Dude data, if it has any. The child adds to the price but not to
// the tip.
float Customer::GetTip() const {
    if (acceptsAnyFood)
        if (const std::shared_ptr<Dude> dude = FindUniqueData<Dude>())
            return dude->GetTip();
    return static_cast<float>(properties.hearts) * properties.tip;
}

// The result is zero or below for ordinary prices: items worth 5 and 3 give -8. Null items are
// skipped.
float Customer::GetLostMoney() const {
    // The customer's own current order: a child's GetOrder answers with its
    // parent's, which the parent counts already.
    float lost = 0;
    if (!orders.empty())
        for (const FoodRef& item : orders.front())
            if (item)
                lost -= item->GetPriceWithAddon();
    return lost + (child ? child->GetLostMoney() : 0.0f);
}

// The middle of the lower edge: at (100, 50) with size 80 by 120 it is (140, 170).
Point Customer::GetMoneyPoint() const {
    return Point(GetX() + GetWidth() / 2, GetY() + GetHeight());
}

// Smoking, frozen and locked customers count as leaving too, although they may still be in their
// seats. ChangeHearts relies on this to leave their hearts alone.
bool Customer::IsLeaving() const {
    const int state = GetState();
    return state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
           state == CustomerState::Gone || state == CustomerState::None || IsSmoking() || IsFrozen() ||
           IsLocked();
}

// The state is set first, so that a heart change set off by the later calls finds a leaving
// customer and is ignored.
void Customer::LeaveAngry() {
    SetState(CustomerState::LeavingAngry, false);
    CustomerHost* host = CurrentCustomerHost();
    if (!(host && host->HasDailySpecial())) {
        const Point at = GetMoneyPoint();
        CommandListener::Instance().PostCommand(FormatStringW(
            L"mirel_command( %f,loose_money,%d,%d )", static_cast<double>(GetLostMoney()), at.x, at.y));
    }
    if (host)
        host->CustomerLeavesAngry(*this);
    NotifyVipLeaving();
}

void Customer::ShowHappyIconIfServed() {
    if (!HasParent() && IsServed())
        CommandListener::Instance().ExecuteCommand(L"icon_state(Happy)");
}

} // namespace Kit
