#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "Ninja": the customer picks a waiting neighbour (the left one first), waits its
// patience out while its bubble blinks, strikes a pose with a smoke sound, and
// `action` seconds later the neighbour goes up in smoke. Once. On entering it
// also thaws the first frozen customer of the shop, who gains a heart.
class Ninja : public NeighbourWatcher, public UDDummy<Ninja> {
public:
    Ninja();
    // The base fields, both timers (bound to the copy) and the strike flag; no
    // target.
    Ninja(const Ninja& other);

    // The end of the patience: the strike.
    void Action() override;
    // "patience" (0), "action" (1).
    bool Load(const TiXmlElement* element) override;
    void FindNeighbour() override { ChooseTarget(); }
    bool OnUpdate() override;
    bool OnEnter() override;
    bool OnBoxServed() override;

    void ChooseTarget();
    // The end of the action delay: the target goes up in smoke.
    void Strike();
    // The first frozen customer of the shop; null when none.
    static CustomerRef FindFrozen();

    CustomerRef GetTarget() const { return target.lock(); }
    bool HasActed() const { return acted; }
    const ActionTimer& GetPatienceTimer() const { return patienceTimer; }
    const ActionTimer& GetActionTimer() const { return actionTimer; }

protected:
    void LookAround() override { ChooseTarget(); }
    const ActionTimer& Countdown() const override { return patienceTimer; }

private:
    void BindCallbacks();

    std::weak_ptr<Customer> target;
    ActionTimer patienceTimer;
    ActionTimer actionTimer;
    bool acted = false;
};

} // namespace Kit
