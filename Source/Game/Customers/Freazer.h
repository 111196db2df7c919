#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "Freazer": the customer picks a waiting neighbour (the left one first), its
// bubble blinks while its patience runs, it turns towards the neighbour with a
// special pose shortly before the end (so that the pose ends with the patience),
// and the neighbour freezes under ice. Once. When some customer of the shop is in
// smoke as the freezer enters, it freezes nobody and instead clears that smoke
// after unsmokeTime seconds, giving that customer a heart.
class Freazer : public NeighbourWatcher, public UDDummy<Freazer> {
public:
    // The reach when the patience is shorter than the pose.
    static constexpr float kShortReach = 0.3f;

    Freazer();
    // The base fields, both timers (bound to the copy), the flags and times; no
    // target, no smoking customer.
    Freazer(const Freazer& other);

    // The end of the patience: the freeze.
    void Action() override;
    // "patience" (0), "unsmokeTime" (0.5).
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override;
    bool OnEnter() override;
    bool OnBoxServed() override;

    void FindTarget();
    // The pose towards the target.
    void StartReach();
    // The first customer in smoke (the owner too); null when none.
    static CustomerRef FindSmokingCustomer();
    void Unsmoke();

    CustomerRef GetTarget() const { return target.lock(); }
    bool IsDone() const { return done; }
    const ActionTimer& GetPatienceTimer() const { return patienceTimer; }
    const ActionTimer& GetUnsmokeTimer() const { return unsmokeTimer; }
    // When the reach starts, seconds into the patience.
    float GetReachTime() const;

protected:
    void LookAround() override { FindTarget(); }
    const ActionTimer& Countdown() const override { return patienceTimer; }

private:
    void BindCallbacks();

    std::weak_ptr<Customer> target;
    ActionTimer patienceTimer;
    bool done = false;
    std::weak_ptr<Customer> smokingCustomer;
    ActionTimer unsmokeTimer;
    float patience = 0;
    float unsmokeTime = 0.5f;
};

} // namespace Kit
