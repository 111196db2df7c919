#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// A customer who does not go quietly: when a change of hearts leaves it on its
// last heart it picks a neighbour by seat (the left one first) and counts its
// patience down, its bubble blinking; unattended, it threatens the neighbour
// (turned towards it), and `killTime` later the neighbour flees angry, the scare
// sound plays and the pirate's hearts are full again. Any other change of its
// hearts calls the threat off.
class PirateBase : public UniqueData {
public:
    // A pirate fills its hearts; the customer keeps at most five.
    static constexpr int kFullHearts = 10;

    PirateBase();
    PirateBase(const PirateBase& other);

    // The threat (the end of the patience).
    void Action() override;
    // The scare (the end of the kill delay).
    void Finish() override;
    // "patience", "killTime" (0 each).
    bool Load(const TiXmlElement* element) override;
    void FindNeighbour() override { ChooseTarget(); }
    void SetBubble(const std::shared_ptr<CustomerBubble>& value) override;
    bool OnUpdate() override;
    bool OnChangeHearts(int delta) override;

    void ChooseTarget();
    CustomerRef GetTarget() const { return target.lock(); }
    const ActionTimer& GetPatienceTimer() const { return patienceTimer; }
    const ActionTimer& GetKillTimer() const { return killTimer; }

private:
    void BindCallbacks();

    std::weak_ptr<Customer> target;
    // A target was chosen (it may have gone since).
    bool aimed = false;
    ActionTimer patienceTimer;
    ActionTimer killTimer;
};

// "Pirate": the pirate under its registered name.
class Pirate : public PirateBase, public UDDummy<Pirate> {
public:
    Pirate() = default;
    Pirate(const Pirate& other) = default;
};

} // namespace Kit
