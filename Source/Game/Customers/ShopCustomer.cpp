/*
 * Runs a fashion-shop customer: its queue of clothes orders, the matching of clothes handed over,
 * the bill and the gift-wrapping. A click tries serving by a carried icon, then the menu, then the
 * wrapping, then the clothes on the cursor. OnOrderItemGiven strikes matching pieces from the
 * front order and either passes the customer to its wrapping station, with WrappingFinished
 * completing the order later, or completes it at once. clotheOrders and wrapFlags are parallel
 * queues and must be changed together. A child customer's order counts with its parent's, and the
 * parent's bubble is the one refreshed.
 */
#include "Game/Customers/ShopCustomer.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/ShopBubble.h"
#include "Game/Equipment/CarriedIcon.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentServices.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ShellServices.h"

#include <algorithm>

namespace Kit {
namespace {

// One lasting empty order, so the getters can return a reference even when there is no order to
// refer to.
const ClotheOrder& EmptyClotheOrder() {
    static const ClotheOrder empty;
    return empty;
}

ShopCustomer* AsShop(const CustomerRef& customer) {
    return dynamic_cast<ShopCustomer*>(customer.get());
}

} // namespace

// BeginWrapping was given a plain pointer to this customer, so an active wrapping is ended before
// the customer goes.
ShopCustomer::~ShopCustomer() {
    WrapperStation* wrapper = GetWrapper();
    if (wrapper && wrapper->IsActive())
        wrapper->EndWrapping();
}

CustomerRef ShopCustomer::Clone() const {
    auto copy = std::make_shared<ShopCustomer>();
    copy->AssignFrom(*this);
    return copy;
}

void ShopCustomer::AssignFrom(const ShopCustomer& other) {
    if (&other == this)
        return;
    CopyFrom(other);
    wrapFlags = other.wrapFlags;
    station = other.station;
    waitingForWrap = other.waitingForWrap;
    wrappingBegun = other.wrappingBegun;
    wrapPrice = other.wrapPrice;
    if (WrapperStation* wrapper = GetWrapper())
        wrapper->EndWrapping();
    clotheOrders.clear();
    for (const ClotheOrder& order : other.clotheOrders) {
        ClotheOrder copy;
        // Each clothe is duplicated, so that striking, reserving or releasing pieces of the copy
        // doesn't touch the source's. Null entries are kept as null, which leaves the indices
        // unchanged.
        for (const ClotheRef& clothe : order)
            copy.push_back(clothe ? std::make_shared<Clothe>(*clothe) : nullptr);
        clotheOrders.push_back(copy);
    }
}

void ShopCustomer::Post(const std::wstring& text) const {
    if (!text.empty())
        CommandListener::Instance().PostCommand(text);
}

// --- Orders ------------------------------------------------------------------------------------

void ShopCustomer::PushClotheOrder(const ClotheOrder& order, bool wrap) {
    clotheOrders.push_back(order);
    wrapFlags.push_back(wrap);
}

// The wrap flag goes to the front as well; otherwise every later order would be paired with its
// neighbour's flag.
void ShopCustomer::PushClotheOrderFront(const ClotheOrder& order, bool wrap) {
    clotheOrders.push_front(order);
    wrapFlags.insert(wrapFlags.begin(), wrap);
}

const ClotheOrder& ShopCustomer::GetClotheOrder(int index) const {
    return index >= 0 && index < GetClotheOrderCount() ? clotheOrders[static_cast<size_t>(index)]
                                                       : EmptyClotheOrder();
}

const ClotheOrder& ShopCustomer::GetCurrentClotheOrder() const {
    return clotheOrders.empty() ? EmptyClotheOrder() : clotheOrders.front();
}

const ClotheRef& ShopCustomer::GetClotheOrderItem(int index) const {
    static const ClotheRef none;
    const ClotheOrder& order = GetCurrentClotheOrder();
    return index >= 0 && static_cast<size_t>(index) < order.size() ? order[static_cast<size_t>(index)] : none;
}

// Adds the child's front order to this one's: two pieces here and one there give 3. Orders further
// back in the queue aren't counted.
int ShopCustomer::GetOrderItemCount() const {
    const ShopCustomer* partner = AsShop(GetChild());
    return static_cast<int>(GetCurrentClotheOrder().size()) + (partner ? partner->GetOrderItemCount() : 0);
}

// An order whose pieces have all been struck and a queue with no order left both count as done. A
// partner with pieces still to get keeps the result false.
bool ShopCustomer::IsCurrentOrderDone() const {
    const ShopCustomer* partner = AsShop(GetChild());
    return GetCurrentClotheOrder().empty() && (!partner || partner->GetCurrentClotheOrder().empty());
}

// An emptied front order still keeps the customer unserved until it is taken off the queue. So
// does waiting for the wrapping, and so does an unserved child.
bool ShopCustomer::IsServed() const {
    if (waitingForWrap || !clotheOrders.empty())
        return false;
    return GetChild() ? GetChild()->IsServed() : true;
}

// The child drops its order in step with the parent, and the flag leaves together with its order
// so that the two queues stay aligned.
void ShopCustomer::DropCurrentOrder() {
    if (GetChild())
        GetChild()->DropCurrentOrder();
    if (!clotheOrders.empty())
        clotheOrders.pop_front();
    if (!wrapFlags.empty())
        wrapFlags.erase(wrapFlags.begin());
}

// The loss is a negative amount. Before wrapping it is the sum of the pieces still missing from
// the front order, plus the child's loss: pieces at 10 and 15 give -25. Once wrapping has begun
// the delivered pieces have left the order, so the price gathered so far and the station's
// wrapping price are counted instead.
float ShopCustomer::GetLostMoney() const {
    if (wrappingBegun)
        return -GetOrderPrice() - (GetWrapper() ? GetWrapper()->GetWrapPrice() : 0.0f);
    float lost = 0.0f;
    for (const ClotheRef& clothe : GetCurrentClotheOrder())
        if (clothe)
            lost -= clothe->GetPrice();
    if (GetChild())
        lost += GetChild()->GetLostMoney();
    return lost;
}

// --- Serving -----------------------------------------------------------------------------------

ClotheOrder::const_iterator ShopCustomer::FindExactItem(const ClotheOrder& order, const Clothe& clothe) {
    return std::find_if(order.begin(), order.end(),
                        [&](const ClotheRef& item) { return item && item->IsSameClothe(clothe); });
}

ClotheOrder::const_iterator ShopCustomer::FindOrderItem(const ClotheOrder& order,
                                                        const Clothe& clothe) const {
    // A customer who orders by colour accepts any piece of that colour, compared without regard to
    // letter case: "Red" matches "red", even for a different garment. Everyone else must get the
    // same clothe.
    if (!GetProperties().useColor)
        return FindExactItem(order, clothe);
    const std::wstring colour = LowerCaseCopyW(clothe.GetColorName());
    return std::find_if(order.begin(), order.end(), [&](const ClotheRef& item) {
        return item && LowerCaseCopyW(item->GetColorName()) == colour;
    });
}

bool ShopCustomer::CheckClotheInOrder(const ClotheRef& clothe) const {
    if (!clothe || IsServed())
        return false;
    const ClotheOrder& order = GetCurrentClotheOrder();
    return FindOrderItem(order, *clothe) != order.end();
}

// Strikes every matching piece from the held list and the front order. On return the list has just
// the pieces that weren't wanted, which the caller has to keep; when nothing matched it is
// unchanged, the bubble flashes and the result is false.
bool ShopCustomer::OnOrderItemGiven(ClotheList& held) {
    FashionShopHost& shop = TheFashionShopHost();
    if (IsLeaving() || IsServed() || held.empty() || !shop.IsFashionShopActive())
        return false;
    int count = 0;
    for (size_t i = 0; i < held.size() && !IsServed();) {
        if (clotheOrders.empty())
            break; // only a child's order is left: nothing of ours to match
        ClotheOrder& order = clotheOrders.front();
        // A copy of the reference, because the entry in the held list is erased below while the
        // clothe is still in use.
        const ClotheRef given = held[i];
        const auto found = FindOrderItem(order, *given);
        if (found == order.end()) {
            ++i;
            continue;
        }
        // The bill takes the price of the piece handed over, which under a colour match can differ
        // from the price of the one ordered.
        AddToOrderPrice(given->GetPrice());
        // A colour match with another clothe: the one ordered goes back into play.
        if (GetProperties().useColor && FindExactItem(order, *given) == order.end()) {
            (*found)->ClearReserved();
            shop.AddToPool(*found);
            shop.RemoveFromPool(given);
        }
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        order.erase(found);
        ++count;
        // The search starts over after each match. With A, B, C held and C, A ordered, A goes
        // first, B is passed over, then C goes: the count is 2 and B remains.
        i = 0;
    }
    if (count == 0) {
        if (const CustomerBubbleRef& bubble = GetBubble())
            bubble->StartFlashing(0);
        return false;
    }
    // The flag belongs to the front order, so it is read before that order is completed.
    const bool wrap = !wrapFlags.empty() && wrapFlags.front();
    wrapPrice = 0.0f;
    WrapperStation* wrapper = GetWrapper();
    // Wrapping waits for the partner's pieces too, since IsCurrentOrderDone looks at both. The
    // order isn't completed in this branch; WrappingFinished does that when the station is
    // through.
    if (IsCurrentOrderDone() && wrapper && wrap) {
        waitingForWrap = wrappingBegun = wrapper->BeginWrapping(this);
        SetDone(true);
    } else {
        CompleteCurrentOrder();
    }
    RefreshClotheBubble();
    Sounds().PlaySound(L"SOUND_HAPPY", true);
    SetState(CustomerState::Happy, true);
    PostLastMomentHeartsEvent();
    // The hearts grow with the pieces given in one go: a reaction of 2 and three pieces make 6. A
    // customer who is now fully served gets none.
    if (!IsServed())
        ChangeHearts(GetProperties().treatReaction * count);
    PayClearanceBonus(count);
    // One notice for each piece, but a single ACTION_ORDER_GIVEN below for the whole delivery.
    for (int i = 0; i < count; ++i)
        Post(L"served_plus(ACTION_THING_GIVEN)");
    FinishBoxOrder();
    Post(L"served_plus(ACTION_ORDER_GIVEN)");
    if (IsServed())
        SetDone(true);
    return true;
}

// Gives one clothe, offering it to the child first. When the child takes it, the parent completes
// its own current order along with it. A refusal flashes the bubble unless the caller asked for
// quiet or this customer is itself a child, so a refused pair flashes once.
bool ShopCustomer::TakeClothe(const ClotheRef& clothe, bool quiet) {
    if (IsLeaving())
        return false;
    if (ShopCustomer* partner = AsShop(GetChild()); partner && partner->TakeClothe(clothe, false)) {
        if (!IsServed())
            ChangeHearts(GetProperties().treatReaction);
        SetOrderJustDone(CompleteCurrentOrder());
        RefreshClotheBubble();
        SetState(CustomerState::Happy, true);
        PostLastMomentHeartsEvent();
        return true;
    }
    // With any food accepted there is nothing to compare, so the whole queue is dropped and the
    // clothe may even be null. No price is added on this path.
    if (AcceptsAnyFood()) {
        while (!clotheOrders.empty())
            DropCurrentOrder();
    } else if (clotheOrders.empty()) {
        Sounds().PlaySound(L"SOUND_WRONG", true);
        return false;
    } else {
        ClotheOrder& order = clotheOrders.front();
        const auto found = clothe && !IsServed() ? FindOrderItem(order, *clothe) : order.end();
        if (found == order.end()) {
            if (!HasParent() && !quiet)
                if (const CustomerBubbleRef& bubble = GetBubble())
                    bubble->StartFlashing(0);
            return false;
        }
        // The item is delivered: it leaves the order, so that it is paid once.
        AddToOrderPrice(clothe->GetPrice());
        order.erase(found);
    }
    SetOrderJustDone(CompleteCurrentOrder());
    RefreshClotheBubble();
    Sounds().PlaySound(L"SOUND_HAPPY", true);
    SetState(CustomerState::Happy, true);
    PostLastMomentHeartsEvent();
    if (!IsServed())
        ChangeHearts(GetProperties().treatReaction);
    Post(L"served_plus(ACTION_ORDER_GIVEN)");
    return true;
}

// Serves the whole front order at once, whatever the index. If the menu hasn't been given yet it
// counts as given, without the hearts that GiveShopMenu would add.
bool ShopCustomer::ServeOrderItem(int /*index*/) {
    if (!TheFashionShopHost().IsFashionShopActive() || clotheOrders.empty())
        return false;
    if (!IsMenuGiven()) {
        SetState(CustomerState::WaitingForOrder, false);
        SetMenuGiven(true);
    }
    // The ordered clothes lie on their stacks, reserved for this order.
    ClotheList given;
    // The pieces are gathered in a separate list because OnOrderItemGiven erases from the order
    // while it walks through what it was given. Each one leaves its stack first, so it can't
    // remain there after delivery.
    for (const ClotheRef& item : clotheOrders.front()) {
        if (!item)
            continue;
        if (ClothesStack* stack = item->GetStack())
            stack->RemoveClothe(item);
        given.push_back(item);
    }
    return OnOrderItemGiven(given);
}

void ShopCustomer::PayClearanceBonus(int count) {
    if (count < kClearanceCount)
        return;
    const Point at = GetMoneyPoint();
    // The money command is executed at once, while the tutorial, hint, effect and sound are posted
    // to the listener.
    CommandListener::Instance().ExecuteCommand(
        FormatStringW(L"mirel_command( %f,earn_money,%d,%d )", kClearanceBonus, at.x - 3, at.y + 1));
    Post(L"activate_tutorial(TutorialFirstTimeClearance)");
    Post(L"show_hint(ID_HINT_CLEARANCE_BONUS)");
    Post(L"start_efx_half_sin(24)");
    Post(L"play_sound(SOUND_CLEARANCE)");
}

// --- Clicks ------------------------------------------------------------------------------------

void ShopCustomer::OnClick() {
    if (!GetDelegate().QueryClick() || IsLeaving() || IsLocked())
        return;
    // ServeOrderItem comes last in the condition because it changes the order; it must not run
    // unless an icon is really being carried. The icon is released only after a successful
    // delivery.
    if (IconCarrier* carrier = CurrentIconCarrier();
        carrier && carrier->HasCarriedIcon() && ServeOrderItem(0)) {
        carrier->ReleaseCarriedIcon();
        Sounds().StopSound("SOUND_HINTHELPER");
        Sounds().PlaySound(L"SOUND_HINTHELPER", false);
        return;
    }
    // Until the menu is given a click can't reach the wrapping or the clothes below, even when the
    // tutorial refuses the event.
    if (!IsMenuGiven()) {
        if (TheEquipmentHost().CheckTutorialEvent(L"customer_give_menu") && GiveShopMenu())
            Post(L"tutorial_notify(customer_give_menu)");
        return;
    }
    WrapperStation* wrapper = GetWrapper();
    if (wrapper && wrapper->StartWrappingFromCustomer())
        return;
    FashionShopHost& shop = TheFashionShopHost();
    // A local copy, so that the cursor itself stays untouched until a delivery has succeeded.
    ClotheList held = shop.GetCursorClothes();
    if (!shop.IsFashionShopActive() || held.empty())
        return;
    const std::wstring events[2] = {L"customer_give_clothe",
                                    L"customer_give_clothe_" + LowerCaseCopyW(held.front()->GetClotheName())};
    // The general event is tried before the one naming the first held clothe, and the first that
    // is allowed and delivers something ends the loop. A failed delivery leaves the list as it
    // was, so the second try sees the same clothes.
    for (const std::wstring& event : events) {
        if (!TheEquipmentHost().CheckTutorialEvent(event) || !OnOrderItemGiven(held))
            continue;
        Post(MakeCommandText(L"tutorial_notify", {event}));
        shop.ClearCursor();
        // OnOrderItemGiven has removed the accepted pieces, so what goes back on the cursor is the
        // rest.
        shop.SetCursorClothes(held);
        shop.SuppressNextPutBack();
        return;
    }
}

bool ShopCustomer::GiveShopMenu() {
    if (IsMenuGiven() || !GetDelegate().QueryGiveMenu() || IsLocked())
        return false;
    SetState(CustomerState::WaitingForOrder, false);
    SetMenuGiven(true);
    ChangeHearts(GetProperties().menu);
    Post(L"served_plus(ACTION_MENUS_GIVEN)");
    Sounds().PlaySound(L"SOUND_CUSTOMER_GIVEMENU", true);
    if (WrapperStation* wrapper = GetWrapper())
        wrapper->EndWrapping();
    return true;
}

// --- Wrapping ----------------------------------------------------------------------------------

void ShopCustomer::AttachWrapper(int seat) {
    auto found =
        std::dynamic_pointer_cast<WrapperStation>(EquipmentManager::Instance().FindWrapperStation(seat));
    // A station whose upgrade id is 0 counts as absent, so GetWrapper finds nothing and orders are
    // completed without wrapping.
    if (found && found->GetUpgradeId() == 0)
        found.reset();
    station = found;
    if (found)
        found->EndWrapping();
}

bool ShopCustomer::RequestWrapping() {
    WrapperStation* wrapper = GetWrapper();
    if (!wrapper)
        return false;
    // Both flags take the station's answer. waitingForWrap governs the bubble and IsServed,
    // wrappingBegun the way GetLostMoney counts; a refusal leaves both false.
    waitingForWrap = wrappingBegun = wrapper->BeginWrapping(this);
    if (waitingForWrap)
        SetDone(true);
    return waitingForWrap;
}

void ShopCustomer::WrappingDone(float price) {
    wrapPrice = price;
    // The wrapping is part of the bill.
    AddToOrderPrice(price);
    waitingForWrap = wrappingBegun = false;
}

void ShopCustomer::WrappingFinished(const SharedImageRef& /*ribbon*/, float price) {
    SetState(CustomerState::Happy, true);
    CompleteCurrentOrder();
    // The flags must be cleared before the bubble is refreshed, or it would go on showing the
    // wrapping icon in place of the next order.
    WrappingDone(price);
    RefreshClotheBubble();
    FinishBoxOrder();
}

void ShopCustomer::EndWrappingOnLeave() {
    WrapperStation* wrapper = GetWrapper();
    if (!wrapper || !waitingForWrap)
        return;
    // Cleared first, so the next Update in a leaving state finds nothing to end. wrappingBegun
    // stays set, and GetLostMoney goes on counting the delivered pieces and the wrapping.
    waitingForWrap = false;
    wrapper->HideRibbonDialog();
    wrapper->EndWrapping();
}

void ShopCustomer::Update() {
    const int state = GetState();
    if (state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry)
        EndWrappingOnLeave();
    // Update runs again and again while the customer walks out angry; orderReturned makes sure the
    // undelivered pieces of the front order lose their reservation and go back to the pool just
    // once.
    if (state == CustomerState::LeavingAngry && !orderReturned) {
        orderReturned = true;
        for (const ClotheRef& clothe : GetCurrentClotheOrder())
            if (clothe) {
                clothe->ClearReserved();
                TheFashionShopHost().AddToPool(clothe);
            }
    }
    Customer::Update();
}

bool ShopCustomer::Enter() {
    // A child gets no station of its own: the wrapping is handled through its parent.
    if (!HasParent())
        AttachWrapper(GetSeatIndex());
    return Customer::Enter();
}

// A child passes the request up to its parent and stops there. The wrapping flag and icon are set
// before RefreshOrder, so the bubble is up to date as a whole; a bubble of another kind just gets
// the refresh.
void ShopCustomer::RefreshClotheBubble() {
    if (const CustomerRef owner = GetParent()) {
        if (ShopCustomer* parent = AsShop(owner))
            parent->RefreshClotheBubble();
        return;
    }
    const CustomerBubbleRef& bubble = GetBubble();
    if (!bubble)
        return;
    if (auto* shopBubble = dynamic_cast<ShopBubble*>(bubble.get())) {
        shopBubble->SetWaitingForWrap(waitingForWrap);
        if (WrapperStation* wrapper = waitingForWrap ? GetWrapper() : nullptr)
            shopBubble->SetWrapIcon(wrapper->GetBubbleIconRecord().image,
                                    wrapper->GetBubbleIconRecord().point);
    }
    bubble->RefreshOrder();
}

} // namespace Kit
