#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "Mutator": when its patience runs out (restarted by every menu or item handed
// to it, stopped once its order is complete) the customer poses, and
// `actionWaiting` seconds later every other customer still waiting in the shop is
// turned into a customer of the kind `mutateTo` names: the transformation plays
// over it, it takes the kind's looks, smoke and numbers (with its own difficulty
// added), keeps its hearts, loses its behaviours for fresh copies of the
// mutator's "MutantUniqueData" ones, and orders anew. Once.
class Mutator : public UniqueData, public UDDummy<Mutator> {
public:
    Mutator();
    Mutator(const Mutator& other);

    // The end of the patience: the pose.
    void Action() override;
    // "patience" (10), "actionWaiting" (1.5), "mutateTo", and the behaviour
    // elements inside each "MutantUniqueData" child (kinds not known skipped).
    bool Load(const TiXmlElement* element) override;
    void SetBubble(const std::shared_ptr<CustomerBubble>& value) override;
    bool OnUpdate() override;
    bool OnTakeFood(const FoodRef&) override;
    bool OnGiveMenu() override;
    bool OnEnter() override;
    bool OnBoxServed() override;
    bool OnTakeProduct(const ProductRef&) override;

    // The kind named by mutateTo among the shop's kinds.
    void FindTemplate();
    // Every customer of the shop it can turn.
    void Mutate();
    // Turns one customer; false (nothing changed) for one it leaves alone.
    bool MutateCustomer(const CustomerRef& customer);

    bool HasActed() const { return acted; }
    const CustomerTemplateRef& GetMutantTemplate() const { return mutantTemplate; }
    const UniqueDataList& GetMutantBehaviours() const { return mutantBehaviours; }
    const ActionTimer& GetPatienceTimer() const { return patienceTimer; }

private:
    void BindCallbacks();
    // Unless it has acted: the patience from zero again, with the blue bubble.
    void RestartPatience();

    std::wstring mutateTo;
    CustomerTemplateRef mutantTemplate;
    ActionTimer patienceTimer;
    ActionTimer actionTimer;
    UniqueDataList mutantBehaviours;
    bool acted = false;
};

// A mutated customer's current order made anew for its new kind, its child's with
// it: a bakery customer's cakes built again from the product templates they were
// made from (the bakery's manager current); a boutique customer's clothes put back
// into the shop's pool and as many drawn from it (on the fashion shop); any other
// customer's foods replaced by recipes of the same kind the player has, its bubble
// shown anew (a cursor shop's) with the food on its seat's trays offered again.
void RemakeMutantOrder(Customer& customer);

} // namespace Kit
