// Handing food to a customer: matching it against the order, taking it, packing
// it into the box.

#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/OrderBox.h"
#include "libCore/CommandListener.h"

namespace Kit {

namespace {

// The food fulfils the item: an item with a pizza-shop type is compared itself,
// another by its add-on (or itself, when it has none and `itselfWithoutAddon`).
bool Fulfils(const Food& item, const Food& food, bool itselfWithoutAddon) {
    if (item.HasPizzaShopType() || (itselfWithoutAddon && !item.HasAddon()))
        return item.MatchesOrder(food);
    return item.HasAddon() && item.GetAddon()->MatchesOrder(food);
}

// Gives the index of the first match, or the order's size when there is none, so callers compare
// with size(). Empty slots are skipped. Of two equal items the first is served and the second
// stays open.
size_t FindFulfilled(const CustomerOrder& order, const Food& food, bool itselfWithoutAddon) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] && Fulfils(*order[i], food, itselfWithoutAddon))
            return i;
    return order.size();
}

} // namespace

// An item with neither a pizza-shop type nor an add-on matches nothing here; FindOrderedFoodToTake
// compares such an item itself.
size_t Customer::FindOrderedFood(const CustomerOrder& order, const Food& food) {
    return FindFulfilled(order, food, false);
}

size_t Customer::FindOrderedFoodToTake(const CustomerOrder& order, const Food& food) {
    return FindFulfilled(order, food, true);
}

// Looks at the front order only; food that a later order asks for is not wanted yet.
bool Customer::WantsFood(const FoodRef& food) const {
    if (!food)
        return false;
    if (acceptsAnyFood)
        return true;
    if (orders.empty())
        return false;
    return FindOrderedFood(orders.front(), *food) < orders.front().size();
}

bool Customer::TakeFoodObject(const ImageObjectRef& object) {
    const auto food = std::dynamic_pointer_cast<Food>(object);
    return food ? TakeFood(food) : false;
}

// The callback holds the customer weakly, so it neither keeps it alive nor fails once it is gone:
// it then answers false. The customer must be owned by a shared_ptr for this to work.
std::function<bool(const ImageObjectRef&)> Customer::GetTakeFoodCallback() {
    const CustomerWeakRef self = weak_from_this();
    return [self](const ImageObjectRef& object) {
        const CustomerRef customer = self.lock();
        return customer ? customer->TakeFoodObject(object) : false;
    };
}

// Tries the uses of a food in a fixed order: treat, the child's order, anything at all, the
// customer's own front order. False means that it was not taken and nothing went into the box.
bool Customer::TakeFood(const FoodRef& food) {
    if (!food || IsLeaving())
        return false;
    // A cookie is a treat, unless it is what the customer ordered: an order of a
    // cookie is served by one like any other.
    const bool cookieOrdered =
        !orders.empty() && FindOrderedFoodToTake(orders.front(), *food) < orders.front().size();
    if (food->IsCookie() && !cookieOrdered) {
        EatTreat();
        return true;
    }
    // The child comes first, so a food that both have ordered goes to the child.
    if (child && child->TakeFood(food)) {
        // The child put it in the pair's box: the delivery stands, and the
        // parent's behaviours only hear of it.
        delegate.QueryTakeFood(food);
        orderJustDone = CompleteCurrentOrder();
        // The child's own TakeFood has already called this through its parent, but before
        // orderJustDone was set here, so it is called again.
        FinishBoxOrder();
        return true;
    }
    if (acceptsAnyFood) {
        // Asked before the box is filled: a refused food stays where it was alone.
        if (!delegate.QueryTakeFood(food))
            return false;
        // One food settles everything for such a customer: all orders are dropped, and orderPrice
        // is not changed.
        orders.clear();
        PutProductInBox(food, std::wstring());
    } else {
        if (orders.empty())
            return false;
        CustomerOrder& current = orders.front();
        const size_t at = FindOrderedFoodToTake(current, *food);
        if (at >= current.size())
            return false;
        // The behaviours can still refuse, so they are asked before the box, the price or the
        // order changes.
        if (!delegate.QueryTakeFood(food))
            return false;
        const FoodRef item = current[at];
        PutProductInBox(food, item->GetId());
        // The price is that of the ordered item with its add-on, not of the food handed over. With
        // items at 10 and 5, serving the second adds 5 and leaves the first in the order.
        orderPrice += item->GetPriceWithAddon();
        current.erase(current.begin() + static_cast<std::ptrdiff_t>(at));
        PostLastMomentHeartsEvent();
        // Comes after the erase, so that the order is judged without the item just served. The
        // reference to the front order is not used beyond this point.
        orderJustDone = CompleteCurrentOrder();
        if (bubble)
            bubble->RefreshOrder();
        if (orderJustDone)
            ChangeHearts(properties.treatReaction);
    }
    SetState(CustomerState::Happy, true);
    FinishBoxOrder();
    // Finishing one order is not enough while the customer still has others to be served.
    if (IsServed())
        SetDone(true);
    CommandListener::Instance().PostCommand(L"served_plus(ACTION_ORDER_GIVEN)");
    return true;
}

// Serves an ordered item without the player making it, by handing a copy to TakeFood. An index
// past the end means the first item.
bool Customer::ServeOrderItem(int index) {
    if (IsServed())
        return false;
    const FoodRef& item = GetFrontOrderItem(index < GetOrderItemCount() ? index : 0);
    if (!item)
        return false;
    // Copied before TakeFood runs, because that erases the ordered entry to which the reference
    // may point.
    const FoodRef food = MakeServedItem(item);
    if (!food)
        return false;
    // The customer may still be waiting for its menu; it is moved on to waiting for its order
    // first. This stays so even if TakeFood then refuses.
    if (!menuGiven) {
        SetState(CustomerState::WaitingForOrder, false);
        menuGiven = true;
    }
    return TakeFood(food);
}

FoodRef Customer::MakeServedItem(const FoodRef& item) {
    return CloneFood(item);
}

// A display that is not a Bubble, such as the sandbox's row of hearts, answers false with
// `complete` false.
bool Customer::QueryBubble(const FoodRef& food, bool& complete) {
    complete = false;
    const auto shown = std::dynamic_pointer_cast<Bubble>(bubble);
    return shown ? shown->CheckFood(food, complete) : false;
}

// A child passes the call up, so the pair's box is handled once, by the customer without a parent.
// Nothing happens until an order has just been completed or all are served.
void Customer::FinishBoxOrder() {
    if (const CustomerRef owner = GetParent()) {
        owner->FinishBoxOrder();
        return;
    }
    if ((!IsServed() && !orderJustDone) || !box)
        return;
    if (bubble)
        bubble->StopFlashing();
    // The answer is not used here, whereas in OnBoxServed a false one ends the handling.
    delegate.QueryBoxServed();
    box->SetPositionF(box->GetXF(), box->GetYF(), false);
    box->Update();
    box->StartWait();
}

void Customer::OnBoxServed() {
    if (!delegate.QueryBoxServed())
        return;
    if (GetState() != CustomerState::Happy)
        SetState(CustomerState::Happy, true);
    if (box) {
        box->SetPositionF(box->GetXF(), box->GetYF(), false);
        box->Update();
        box->StartWait();
    }
}

// Each customer gets its own copy of the box, which refers back to it weakly; the customer owning
// the box and the box owning the customer would keep both alive for good.
void Customer::SetBox(const Box& boxTemplate) {
    box = std::make_shared<Box>(boxTemplate);
    box->SetOwner(weak_from_this());
}

void Customer::SetBoxIfAny(const Box* boxTemplate) {
    if (boxTemplate)
        SetBox(*boxTemplate);
}

void Customer::SetBoxAnchor(const Point& point) {
    if (box)
        box->SetAnchor(point);
}

// A child's product goes into its parent's box, even if the child has one itself. Without a box
// the product is not stored, and the caller is not told.
void Customer::PutProductInBox(const ImageObjectRef& product, const std::wstring& name) {
    if (const CustomerRef owner = GetParent())
        owner->PutProductInBox(product, name);
    else if (box)
        box->PutProduct(product, name);
}

} // namespace Kit
