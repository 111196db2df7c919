/*
 * Transforms the other customers in two timed steps, then rebuilds their orders. patienceTimer
 * ends in Action, which sets `acted`, poses the owner and starts actionTimer; that one ends in
 * Mutate, which hands the current customers to MutateCustomer. There the template found on
 * entering replaces looks and numbers, and RemakeMutantOrder chooses by the customer's class how
 * the order is rebuilt. Each way takes what it needs from the current orders of parent and child
 * first, then drops them and pushes the new ones to the front.
 */
#include "Game/Customers/Mutator.h"

#include "Framework/Graphics/Color.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/FPSCustomer.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FashionShopHost.h"
#include "Game/Food/FoodManager.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

Mutator::Mutator() : UniqueData(L"Mutator") {
    patienceTimer.SetDuration(10.0f);
    actionTimer.SetDuration(1.5f);
    BindCallbacks();
}

Mutator::Mutator(const Mutator& other)
    : UniqueData(other), mutateTo(other.mutateTo), mutantTemplate(other.mutantTemplate),
      patienceTimer(other.patienceTimer), actionTimer(other.actionTimer),
      mutantBehaviours(other.mutantBehaviours), acted(other.acted) {
    // The callbacks capture `this`, so they are bound again for the copy to run its own Action and
    // Mutate.
    BindCallbacks();
}

void Mutator::BindCallbacks() {
    patienceTimer.SetOnFinish([this] { Action(); });
    actionTimer.SetOnFinish([this] { Mutate(); });
}

bool Mutator::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    float seconds = 10.0f;
    GetXmlFloatAttr(element, "patience", seconds);
    patienceTimer.SetDuration(seconds);
    seconds = 1.5f;
    GetXmlFloatAttr(element, "actionWaiting", seconds);
    actionTimer.SetDuration(seconds);
    GetXmlStringAttr(element, "mutateTo", mutateTo);
    // Cleared first, so that a second load does not pile its behaviours on those of the first.
    mutantBehaviours.clear();
    for (const TiXmlElement* group = element->FirstChildElement("MutantUniqueData"); group;
         group = group->NextSiblingElement("MutantUniqueData"))
        for (const TiXmlElement* kind = group->FirstChildElement(); kind; kind = kind->NextSiblingElement())
            if (UniqueDataRef behaviour = ReadUniqueData(*kind))
                mutantBehaviours.push_back(behaviour);
    return true;
}

void Mutator::SetBubble(const std::shared_ptr<CustomerBubble>& value) {
    UniqueData::SetBubble(value);
    ShowCountdown(patienceTimer);
}

bool Mutator::OnUpdate() {
    const CustomerRef owner = GetOwner();
    // Both clocks stand still for a leaving owner, so a pose already struck turns nobody if the
    // owner starts to leave before actionTimer ends.
    if (owner && owner->IsLeaving())
        return true;
    patienceTimer.Update();
    actionTimer.Update();
    return true;
}

void Mutator::RestartPatience() {
    // After the pose, a menu or an item no longer starts the countdown or plays its sound.
    if (acted)
        return;
    patienceTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
}

bool Mutator::OnEnter() {
    patienceTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
    // Until this lookup the template is whatever a copy brought along. When it finds none, the
    // pose still comes but MutateCustomer refuses everybody.
    FindTemplate();
    return true;
}

bool Mutator::OnTakeFood(const FoodRef&) {
    RestartPatience();
    return true;
}

bool Mutator::OnGiveMenu() {
    RestartPatience();
    return true;
}

bool Mutator::OnTakeProduct(const ProductRef&) {
    const CustomerRef owner = GetOwner();
    // The product that completes the order ends the countdown; an earlier one only starts it over.
    if (owner && owner->IsServed())
        patienceTimer.Stop();
    else
        RestartPatience();
    return true;
}

bool Mutator::OnBoxServed() {
    patienceTimer.Stop();
    // Stopping this one too means that being served between the pose and the change still prevents
    // the change.
    actionTimer.Stop();
    return true;
}

void Mutator::FindTemplate() {
    mutantTemplate = mutateTo.empty() ? nullptr : CustomerLibrary::Instance().FindTemplate(mutateTo);
}

void Mutator::Action() {
    if (acted)
        return;
    acted = true;
    if (const CustomerRef owner = GetOwner())
        owner->SetState(CustomerState::Special, true);
    PlayBehaviourSound(L"SOUND_ID_TRANSFORM");
    actionTimer.Start();
}

void Mutator::Mutate() {
    for (const CustomerRef& customer : CurrentCustomers()) {
        if (!customer)
            continue;
        const bool going = IsLeavingState(customer->GetState()) || customer->IsServed();
        // A parent that is leaving or served is passed over together with its child, so this pass
        // does not turn the child alone. For a customer without a child the tests in
        // MutateCustomer decide.
        if (going && customer->GetChild())
            continue;
        // MutateCustomer turns the child along with its parent. For a child turned there, this
        // second call ends at the comparison of kind names, as it already bears the new one.
        if (MutateCustomer(customer) && customer->GetChild())
            MutateCustomer(customer->GetChild());
    }
    EquipmentManager::Instance().FinishBlenderWork();
}

bool Mutator::MutateCustomer(const CustomerRef& customer) {
    const CustomerRef owner = GetOwner();
    // Every refusal in this method comes before the first change. A customer with a Mutator
    // behaviour of its own is refused, so one mutator does not turn another.
    if (!customer || !mutantTemplate || customer == owner || customer->FindUniqueData<Mutator>())
        return false;
    if (!CurrentManagerHolds(customer.get()) || customer->IsDone() || customer->HasDeliriumOrder() ||
        customer->AcceptsAnyFood())
        return false;
    const int state = customer->GetState();
    if (state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
        state == CustomerState::None || customer->IsSmoking() || customer->IsFrozen() ||
        customer->IsLocked() || customer->IsServed())
        return false;
    const CustomerRef parent = customer->GetParent();
    // Case does not count. A customer already of the kind keeps its order and behaviours, and this
    // test also makes a repeated call on the same customer harmless.
    if (LowerCaseCopyW(customer->GetTemplateName()) == LowerCaseCopyW(mutantTemplate->name))
        return false;
    // The hearts are saved before the new kind's numbers go in, and put back further down for a
    // customer without a parent.
    const int hearts = customer->GetHearts();
    const std::shared_ptr<CustomerProperties> difficulty =
        CustomerLibrary::Instance().FindDifficulty(customer->GetDifficulty());
    if (CustomerManager* manager = CurrentCustomerManager())
        customer->SetMutation(manager->GetMutationTemplate());
    customer->SetMutated(true);
    customer->SetSmoke(mutantTemplate->smoke);
    if (mutantTemplate->properties)
        customer->SetProperties(*mutantTemplate->properties);
    // The difficulty goes on top of the kind's numbers, so it has to follow SetProperties. It was
    // looked up earlier by the customer's own difficulty, not the mutator's.
    if (difficulty)
        customer->AddProperties(*difficulty);
    customer->SetAnimations(mutantTemplate->animations);
    customer->SetTemplateName(mutantTemplate->name);
    customer->ResetHooks();
    // A child takes over looks, smoke and numbers only; its hearts are not put back and it gets no
    // new behaviours. The list must be set before StartBehaviours, which would otherwise start the
    // old ones.
    if (!parent) {
        customer->SetHearts(hearts);
        customer->SetUniqueDataList(mutantBehaviours);
        customer->StartBehaviours();
    }
    // A customer that already has its menu enters the reading state again, now that the new kind's
    // animations are set.
    if (customer->IsMenuGiven())
        customer->SetState(CustomerState::ReadingMenu, true);
    // The parent's call remakes the child's order as well, before the child itself is turned. The
    // call for the child therefore skips this step, or its order would be remade twice.
    if (!parent)
        RemakeMutantOrder(*customer);
    if (const CustomerRef& child = customer->GetChild())
        MutateCustomer(child);
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble()))
        bubble->SetColor(Color(255, 255, 255, 255));
    return true;
}

namespace {

// The bakery: each cake built again from the product template it was made from,
// with the products the live equipment makes today.
void RemakeBakeryOrder(TPSCustomer& bakery) {
    // Types and product names are stored in lower case, so types that differ only in case, such as
    // "Oven" and "oven", share one list.
    BakeryVariants variants;
    for (const auto& [type, names] : EquipmentManager::Instance().CollectProductsByEquipment(true))
        for (const std::wstring& name : names)
            variants[LowerCaseCopyW(type)].push_back(LowerCaseCopyW(name));
    const auto remake = [&variants](TPSCustomer& who) {
        ProductOrder fresh;
        for (const ProductRef& item : who.GetCurrentProductOrder()) {
            const std::wstring made = who.GetItemTemplate(item);
            // An item without a recorded template is kept as it is. One whose build gives null
            // falls out, so an order of three cakes can come back with two.
            ProductRef product = made.empty() ? item : BuildBakeryOrder(made, variants);
            if (!product)
                continue;
            // The new product is recorded under the same template name, so that it can be rebuilt
            // once more later.
            who.RememberItemTemplate(product, made);
            fresh.push_back(product);
        }
        return fresh;
    };
    auto* child = dynamic_cast<TPSCustomer*>(bakery.GetChild().get());
    // Both orders are built before the drop, because the items and their template names are read
    // from the orders still in place.
    const ProductOrder own = remake(bakery);
    const ProductOrder childs = child ? remake(*child) : ProductOrder();
    // Dropping the pair's current order drops the child's too.
    bakery.DropCurrentOrder();
    bakery.PushProductOrderFront(own);
    if (child)
        child->PushProductOrderFront(childs);
    bakery.RefreshProductBubble();
}

// A customer's current clothes order as it goes back into the boutique's pool: how
// many clothes it held and its wrapping; nothing for a customer without an order.
struct ReturnedOrder {
    bool had = false;
    size_t count = 0;
    bool wrap = false;
};

ReturnedOrder ReturnClothes(const ShopCustomer* who, FashionShopHost& shop) {
    ReturnedOrder returned;
    if (!who || who->GetClotheOrderCount() == 0)
        return returned;
    returned.had = true;
    // Only the front flag is read, the one for the current order; a customer without flags counts
    // as not wrapped.
    returned.wrap = !who->GetWrapFlags().empty() && who->GetWrapFlags().front();
    for (const ClotheRef& clothe : who->GetCurrentClotheOrder())
        if (clothe) {
            // The reservation is cleared first, so that the clothe does not enter the pool still
            // marked as taken. Empty entries are neither returned nor counted.
            clothe->ClearReserved();
            shop.AddToPool(clothe);
            ++returned.count;
        }
    return returned;
}

void PushDrawnClothes(ShopCustomer* who, const ReturnedOrder& returned, FashionShopHost& shop) {
    // `had` decides here, not `count`: an order that held only empty entries is still replaced, by
    // an empty one, and so keeps its place in the queue.
    if (!who || !returned.had)
        return;
    ClotheOrder drawn;
    for (size_t i = 0; i < returned.count; ++i)
        if (ClotheRef clothe = shop.DrawFromPool())
            drawn.push_back(clothe);
    who->PushClotheOrderFront(drawn, returned.wrap);
}

// The boutique: the clothes of the current order (the child's too) go back into
// the pool before as many are drawn from it again, so that any of them can come
// back; the new order keeps the old one's wrapping and stays the current one.
void RemakeClotheOrder(ShopCustomer& shopper) {
    FashionShopHost& shop = TheFashionShopHost();
    if (!shop.IsFashionShopActive())
        return;
    // The child may be null here, when there is none or it is of another class. ReturnClothes then
    // reports no order and PushDrawnClothes does nothing.
    auto* child = dynamic_cast<ShopCustomer*>(shopper.GetChild().get());
    const ReturnedOrder own = ReturnClothes(&shopper, shop);
    const ReturnedOrder childs = ReturnClothes(child, shop);
    // Dropping the pair's current order drops the child's too.
    shopper.DropCurrentOrder();
    PushDrawnClothes(&shopper, own, shop);
    PushDrawnClothes(child, childs, shop);
    shopper.RefreshClotheBubble();
}

// Every item of an order replaced by one of the player's recipes of the same
// kind, drawn at random (the item itself when the player has none).
CustomerOrder SimilarFoods(const CustomerOrder& order) {
    CustomerOrder similar;
    for (const FoodRef& item : order)
        similar.push_back(FoodManager::Instance().PickBoughtRecipeOfKind(item));
    return similar;
}

// The cursor shops: each customer of a pair orders foods like its own, and only
// its own (the combined order would hand the child's items to the parent too).
void RemakeFoodOrder(Customer& customer) {
    Customer* child = customer.GetChild().get();
    // Whether each of the two had an order is noted before the drop. Without these flags, a
    // customer with no order would be given an empty one.
    const bool had = customer.GetOrderCount() > 0;
    const bool childHad = child && child->GetOrderCount() > 0;
    const CustomerOrder own = SimilarFoods(customer.GetCurrentOrder());
    const CustomerOrder childs = childHad ? SimilarFoods(child->GetCurrentOrder()) : CustomerOrder();
    customer.DropCurrentOrder();
    if (had)
        customer.PushOrderFront(own);
    if (childHad)
        child->PushOrderFront(childs);
    auto* cursorCustomer = dynamic_cast<FPSCustomer*>(&customer);
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(customer.GetBubble());
    // The orders are already replaced at this point; other customers only go without the bubble
    // refresh and the tray food.
    if (!cursorCustomer || !bubble)
        return;
    bubble->RefreshOrder();
    cursorCustomer->RefreshBubble();
    // Food already lying on the seat's trays reaches the order that now wants it.
    cursorCustomer->OfferSeatTrayFood();
}

} // namespace

void RemakeMutantOrder(Customer& customer) {
    // The classes are tried in this order and the first match settles it. A bakery customer under
    // another manager keeps its order untouched and does not fall through to the food branch.
    if (auto* bakery = dynamic_cast<TPSCustomer*>(&customer)) {
        if (CurrentCustomerManager() == &TPSCustomerManager::Instance())
            RemakeBakeryOrder(*bakery);
    } else if (auto* shopper = dynamic_cast<ShopCustomer*>(&customer)) {
        RemakeClotheOrder(*shopper);
    } else {
        RemakeFoodOrder(customer);
    }
}

} // namespace Kit
