/*
 * Holds a bakery customer's queue of product orders and decides the fate of each product brought
 * to it. Both a delivery and a carried server icon end in TakeProduct, which matches the product
 * against the front order, moves the item to the box and finishes in SucceedDelivery. Ordinary
 * clicks change no order; they send the heroine a text command. In a couple, clicks and bubble
 * refreshes climb from child to parent, while deliveries, counts and totals go down from parent to
 * child.
 */
#include "Game/Customers/TPSCustomer.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Money.h"
#include "Game/Equipment/CarriedIcon.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Scene/Check.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {

namespace {

// A static object, so getters that return a reference have something lasting to refer to when
// there is no item.
const ProductRef& EmptyItem() {
    static const ProductRef empty;
    return empty;
}

const ProductOrder& EmptyProductOrder() {
    static const ProductOrder empty;
    return empty;
}

// Null both for no customer and for one of another kind, so callers need a single check.
TPSCustomer* AsTPS(const CustomerRef& customer) {
    return dynamic_cast<TPSCustomer*>(customer.get());
}

void PlayWrong() {
    Sounds().PlaySound(L"SOUND_WRONG", true);
}

} // namespace

TPSCustomer::~TPSCustomer() = default;

// The new customer starts with an empty order queue and no remembered item templates.
CustomerRef TPSCustomer::Clone() const {
    auto copy = std::make_shared<TPSCustomer>();
    copy->CopyFrom(*this);
    return copy;
}

void TPSCustomer::AssignFrom(const Customer& other) {
    if (&other != this)
        Customer::CopyFrom(other);
}

// --- Orders ------------------------------------------------------------------------------------

const ProductRef& TPSCustomer::GetProductOrderItem(int index) const {
    // Looks only at this customer's own front order; the child's items are not reachable by index
    // here.
    if (productOrders.empty() || index < 0 || static_cast<size_t>(index) >= productOrders.front().size())
        return EmptyItem();
    return productOrders.front()[static_cast<size_t>(index)];
}

const ProductOrder& TPSCustomer::GetProductOrder(int index) const {
    if (const CustomerRef owner = GetParent())
        if (const TPSCustomer* parent = AsTPS(owner))
            return parent->GetProductOrder(index);
    if (index < 0 || index >= GetProductOrderCount())
        return EmptyProductOrder();
    return productOrders[static_cast<size_t>(index)];
}

// The list is a copy but its items are the same objects as in the orders. Own items A, B and a
// child's C give A, B, C.
ProductOrder TPSCustomer::GetCombinedProductOrder() const {
    ProductOrder combined = productOrders.empty() ? ProductOrder() : productOrders.front();
    const ProductOrder child = GetChildProductOrder();
    combined.insert(combined.end(), child.begin(), child.end());
    return combined;
}

ProductOrder TPSCustomer::GetCurrentProductOrder() const {
    return productOrders.empty() ? ProductOrder() : productOrders.front();
}

ProductOrder TPSCustomer::GetChildProductOrder() const {
    const TPSCustomer* child = AsTPS(GetChild());
    return child ? child->GetCombinedProductOrder() : ProductOrder();
}

int TPSCustomer::GetOrderItemCount() const {
    const int own = productOrders.empty() ? 0 : static_cast<int>(productOrders.front().size());
    return own + (GetChild() ? GetChild()->GetOrderItemCount() : 0);
}

// An empty front order is enough here, while IsServed needs the queue itself to be empty. A queue
// holding one emptied order is therefore done but not yet served until that order is dropped.
bool TPSCustomer::IsCurrentOrderDone() const {
    if (!productOrders.empty() && !productOrders.front().empty())
        return false;
    return GetChild() ? GetChild()->IsCurrentOrderDone() : true;
}

bool TPSCustomer::IsServed() const {
    if (!productOrders.empty())
        return false;
    return GetChild() ? GetChild()->IsServed() : true;
}

// Parent and child each drop their own front order, so the pair moves on to its next orders
// together.
void TPSCustomer::DropCurrentOrder() {
    if (GetChild())
        GetChild()->DropCurrentOrder();
    if (!productOrders.empty())
        productOrders.pop_front();
}

float TPSCustomer::GetLostMoney() const {
    float lost = 0;
    // Only the own items are summed, since the child adds its share through its own call; the
    // combined order would count it twice. Own items of 4 and 6 with a child's 5 give -15.
    for (const ProductRef& item : GetCurrentProductOrder())
        if (item)
            lost -= item->GetPrice();
    return lost + (GetChild() ? GetChild()->GetLostMoney() : 0.0f);
}

bool TPSCustomer::IsLeavingState() const {
    const int state = GetState();
    return state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
           state == CustomerState::Gone;
}

// --- Serving -----------------------------------------------------------------------------------

size_t TPSCustomer::FindOrderItem(const ProductOrder& order, const Product& product, std::wstring& name) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] && order[i]->IsSameAs(product)) {
            name = order[i]->GetName();
            return i;
        }
    return order.size();
}

bool TPSCustomer::RevealSpecialDecoration(const ProductRef& given, const ProductRef& item,
                                          const std::wstring& decoration) {
    // An item that already shows its decoration gives false, which lets TakeProduct go on and
    // accept the delivery.
    if (!given || !item || item->HasSpecialDecoration())
        return false;
    EquipmentManager& equipment = EquipmentManager::Instance();
    const auto* station = dynamic_cast<const DecorationWindow*>(equipment.FindMirelStation().get());
    const std::shared_ptr<SpecialCakeDecoration> found = equipment.FindSpecialDecoration(decoration);
    if (!station || !found)
        return false;
    // The item asks for the piece the station puts on: the decoration's own
    // when the station offers it, else one it does.
    SpecialCakeDecoration shown(*found);
    // The renaming is done on the local copy, not on the decoration the equipment manager handed
    // out.
    station->NormalizeSegmentName(shown.GetProductComponent().name);
    return item->ApplySpecialDecoration(&shown);
}

// The last step of an accepted delivery: the item must already be in the box and off the order
// when this is called.
bool TPSCustomer::SucceedDelivery(const ProductRef& product) {
    SetOrderJustDone(CompleteCurrentOrder());
    FinishBoxOrder();
    RefreshProductBubble();
    Sounds().PlaySound(L"SOUND_HAPPY", true);
    SetState(CustomerState::Happy, true);
    // Read after the order was completed, so it reflects the queue as this delivery leaves it. A
    // served customer is marked done; one with more to come gets the heart reaction instead.
    const bool served = IsServed();
    if (served)
        SetDone(true);
    PostLastMomentHeartsEvent();
    if (!served)
        ChangeHearts(GetProperties().treatReaction);
    // The delegate already agreed in TakeProduct. Its answer is ignored here because the product
    // is in the box by now.
    GetDelegate().QueryTakeProduct(product);
    return true;
}

bool TPSCustomer::TakeProduct(const ProductRef& product) {
    if (!product || IsLeaving())
        return false;
    // Tested before any order, so a treat is eaten even if an order lists one, and the delegate is
    // not asked.
    if (const auto* cake = AsBakeryProduct(product.get());
        cake && cake->GetConfiguration().type == L"Treat") {
        EatTreat();
        return true;
    }
    // The child is asked first, so when both want the same product the child's item is filled. If
    // it refuses, the parent's own order is tried below.
    if (TPSCustomer* child = AsTPS(GetChild()); child && child->TakeProduct(product)) {
        if (!IsServed())
            ChangeHearts(GetProperties().treatReaction);
        // The child put it in the pair's box: the delivery stands, and the
        // parent's behaviours only hear of it (a refusal now would leave the
        // product both in the box and with the heroine).
        GetDelegate().QueryTakeProduct(product);
        // The child's item may have been the last one the pair was waiting for, so the parent's
        // side is completed as well.
        SetOrderJustDone(CompleteCurrentOrder());
        FinishBoxOrder();
        RefreshProductBubble();
        SetState(CustomerState::Happy, true);
        PostLastMomentHeartsEvent();
        if (!IsServed())
            ChangeHearts(GetProperties().treatReaction);
        RefreshProductBubble();
        return true;
    }
    if (AcceptsAnyFood()) {
        // Asked before the box is filled: a refused product stays with the heroine alone.
        if (!GetDelegate().QueryTakeProduct(product))
            return false;
        // One product settles the whole queue, later orders included. The delivered product itself
        // goes into the box, as there is no ordered item to stand for it.
        productOrders.clear();
        PutProductInBox(product, L"");
        return SucceedDelivery(product);
    }
    if (productOrders.empty()) {
        PlayWrong();
        return false;
    }
    ProductOrder& order = productOrders.front();
    std::wstring decoration;
    const size_t found = FindOrderItem(order, *product, decoration);
    if (found == order.size()) {
        // A child stays silent because its parent goes on to try its own order, and flashes the
        // pair's bubble if that fails too.
        if (!HasParent())
            if (const CustomerBubbleRef& bubble = GetBubble())
                bubble->StartFlashing(0);
        return false;
    }
    // The first matching delivery only uncovers the decoration. The product stays with the
    // heroine, and a later one is checked against the item as it now looks.
    if (RevealSpecialDecoration(product, order[found], decoration)) {
        RefreshProductBubble();
        return false;
    }
    if (!GetDelegate().QueryTakeProduct(product))
        return false;
    // The ordered item, not the delivered product, goes into the box and sets the price. Holding
    // it by its own pointer keeps it alive past the erase.
    const ProductRef item = order[found];
    PutProductInBox(item, L"");
    AddToOrderPrice(item->GetPrice());
    // The index comes from the search above, so nothing between that search and this erase may
    // change the front order.
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(found));
    return SucceedDelivery(product);
}

ProductRef TPSCustomer::MakeServedProduct(const ProductRef& item) {
    const auto* cake = AsBakeryProduct(item.get());
    return cake ? std::make_shared<BakeryProduct>(*cake) : ProductRef();
}

bool TPSCustomer::ServeOrderItem(int index) {
    if (IsServed())
        return false;
    const ProductRef& item = GetProductOrderItem(index < GetOrderItemCount() ? index : 0);
    if (!item)
        return false;
    // Made before TakeProduct runs, because that call can erase the order entry that item refers
    // to.
    const ProductRef copy = MakeServedProduct(item);
    if (!copy)
        return false;
    // A customer still without a menu skips that stage. This happens only once a copy exists, so
    // an attempt that fails earlier leaves the state alone.
    if (!IsMenuGiven()) {
        SetState(CustomerState::WaitingForOrder, false);
        SetMenuGiven(true);
    }
    return TakeProduct(copy);
}

// --- Clicks ------------------------------------------------------------------------------------

void TPSCustomer::OnClick() {
    // The command then carries the parent's id, so the heroine deals with the pair as one
    // customer.
    if (const CustomerRef owner = GetParent()) {
        owner->OnClick();
        return;
    }
    if (!GetDelegate().QueryClick())
        return;
    // An icon carried from an automatic server serves the first ordered item.
    if (IconCarrier* carrier = CurrentIconCarrier();
        carrier && carrier->HasCarriedIcon() && ServeOrderItem(0)) {
        // Released only after a successful serving. If the customer refuses, the icon stays
        // carried and the click goes on to send the heroine.
        carrier->ReleaseCarriedIcon();
        Sounds().PlaySound(L"SOUND_CAKEMAKER", false);
        return;
    }
    // The heroine goes to the bubble (to the customer when it has none).
    const auto* bubble = dynamic_cast<const ImageObject*>(GetBubble().get());
    const ImageObject& target = bubble ? *bubble : static_cast<const ImageObject&>(*this);
    const Point at = GetObjectCenterPoint(target);
    const wchar_t* action = IsMenuGiven() ? L"get" : L"want_menu";
    // For customer 7 with the menu given and a target centred at (320, 240) on layer 5 this sends
    // "mirel_command(customer,get,7,NULL,320,240,5)".
    CommandListener::Instance().ExecuteCommand(FormatStringW(L"mirel_command(customer,%ls,%u,NULL,%d,%d,%d)",
                                                             action, static_cast<unsigned>(GetId()), at.x,
                                                             at.y, target.GetLayer()));
}

void TPSCustomer::TakeMoney() {
    const std::shared_ptr<Money>& money = GetMoney();
    // The delegate is asked only when there is money. Nothing is collected here; the command just
    // sends the heroine to it.
    if (!money || !GetDelegate().QueryTakeMoney())
        return;
    const Point at = GetObjectCenterPoint(*money);
    CommandListener::Instance().ExecuteCommand(
        FormatStringW(L"mirel_command(customer,get_the_money,%u,NULL,%d,%d,%d)",
                      static_cast<unsigned>(GetId()), at.x, at.y, money->GetLayer()));
}

void TPSCustomer::RememberItemTemplate(const ProductRef& item, const std::wstring& templateId) {
    // A null item must not become a key: all empty pointers compare equal by owner, so every later
    // lookup of a null item would find that entry.
    if (item && !templateId.empty())
        itemTemplates[item] = templateId;
}

std::wstring TPSCustomer::GetItemTemplate(const ProductRef& item) const {
    const auto found = itemTemplates.find(item);
    return found == itemTemplates.end() ? std::wstring() : found->second;
}

void TPSCustomer::RefreshProductBubble() {
    // The pair's bubble shows the combined order, so a child's change has to be redrawn from the
    // top.
    if (const CustomerRef owner = GetParent()) {
        if (TPSCustomer* parent = AsTPS(owner))
            parent->RefreshProductBubble();
        return;
    }
    if (const CustomerBubbleRef& bubble = GetBubble())
        bubble->RefreshOrder();
}

bool TPSCustomer::CopyOrderFrom(const Customer& other) {
    const auto* model = dynamic_cast<const TPSCustomer*>(&other);
    if (!model || model == this || other.IsLeaving() || other.IsServed())
        return false;
    const ProductOrder current = model->GetCurrentProductOrder();
    // The number of orders stays the same; only their contents change. Two orders and a model
    // wanting A, B become two separate sets of new copies, so serving one leaves the other whole.
    // Items that are no bakery products are left out.
    for (ProductOrder& order : productOrders) {
        order.clear();
        for (const ProductRef& item : current)
            if (ProductRef copy = MakeServedProduct(item))
                order.push_back(std::move(copy));
    }
    // The partner's own refresh climbs back to this customer, so the pair's bubble is still
    // redrawn after both have changed.
    if (const auto partner = std::dynamic_pointer_cast<TPSCustomer>(GetChild()))
        return partner->CopyOrderFrom(other);
    RefreshProductBubble();
    return true;
}

} // namespace Kit
