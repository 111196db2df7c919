#include "Game/Customers/Mutator.h"

#include "Framework/Graphics/Color.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/EquipmentManager.h"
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
    if (owner && owner->IsLeaving())
        return true;
    patienceTimer.Update();
    actionTimer.Update();
    return true;
}

void Mutator::RestartPatience() {
    if (acted)
        return;
    patienceTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
}

bool Mutator::OnEnter() {
    patienceTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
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
    if (owner && owner->IsServed())
        patienceTimer.Stop();
    else
        RestartPatience();
    return true;
}

bool Mutator::OnBoxServed() {
    patienceTimer.Stop();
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
        if (going && customer->GetChild())
            continue;
        if (MutateCustomer(customer) && customer->GetChild())
            MutateCustomer(customer->GetChild());
    }
}

bool Mutator::MutateCustomer(const CustomerRef& customer) {
    const CustomerRef owner = GetOwner();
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
    if (LowerCaseCopyW(customer->GetTemplateName()) == LowerCaseCopyW(mutantTemplate->name))
        return false;
    const int hearts = customer->GetHearts();
    const std::shared_ptr<CustomerProperties> difficulty =
        CustomerLibrary::Instance().FindDifficulty(customer->GetDifficulty());
    if (CustomerManager* manager = CurrentCustomerManager())
        customer->SetMutation(manager->GetMutationTemplate());
    customer->SetMutated(true);
    customer->SetSmoke(mutantTemplate->smoke);
    if (mutantTemplate->properties)
        customer->SetProperties(*mutantTemplate->properties);
    if (difficulty)
        customer->AddProperties(*difficulty);
    customer->SetAnimations(mutantTemplate->animations);
    customer->SetTemplateName(mutantTemplate->name);
    customer->ResetHooks();
    if (!parent) {
        customer->SetHearts(hearts);
        customer->SetUniqueDataList(mutantBehaviours);
        customer->StartBehaviours();
    }
    if (customer->IsMenuGiven())
        customer->SetState(CustomerState::ReadingMenu, true);
    if (!parent)
        RemakeMutantOrder(*customer);
    if (const CustomerRef& child = customer->GetChild())
        MutateCustomer(child);
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble()))
        bubble->SetColor(Color(255, 255, 255, 255));
    return true;
}

void RemakeMutantOrder(Customer& customer) {
    auto* bakery = dynamic_cast<TPSCustomer*>(&customer);
    if (!bakery || CurrentCustomerManager() != &TPSCustomerManager::Instance())
        return;
    BakeryVariants variants;
    for (const auto& [type, names] : EquipmentManager::Instance().CollectProductsByEquipment(true))
        for (const std::wstring& name : names)
            variants[LowerCaseCopyW(type)].push_back(LowerCaseCopyW(name));
    const auto remake = [&variants](TPSCustomer& who) {
        ProductOrder fresh;
        for (const ProductRef& item : who.GetCurrentProductOrder()) {
            const std::wstring made = who.GetItemTemplate(item);
            ProductRef product = made.empty() ? item : BuildBakeryOrder(made, variants);
            if (!product)
                continue;
            who.RememberItemTemplate(product, made);
            fresh.push_back(product);
        }
        return fresh;
    };
    auto* child = dynamic_cast<TPSCustomer*>(bakery->GetChild().get());
    const ProductOrder own = remake(*bakery);
    const ProductOrder childs = child ? remake(*child) : ProductOrder();
    // Dropping the pair's current order drops the child's too.
    bakery->DropCurrentOrder();
    bakery->PushProductOrderFront(own);
    if (child)
        child->PushProductOrderFront(childs);
    bakery->RefreshProductBubble();
}

} // namespace Kit
