#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "MoneyGrabber": the customer watches the seats beside its own. When a
// neighbour has walked off and left its money, the grabber fixes on it (its
// bubble blinks while grabTimer runs), reaches over with a special pose
// (leftGrabTimer or rightGrabTimer, by the side) and takes the money: the money is
// lost to the player, the neighbour removed unpaid, and the grabber's hearts
// filled up. The left neighbour wins when both qualify; a reach under way is not
// turned to another target.
class MoneyGrabber : public NeighbourWatcher, public UDDummy<MoneyGrabber> {
public:
    MoneyGrabber();
    // The base fields and the timers, bound to the copy; no target.
    MoneyGrabber(const MoneyGrabber& other);

    // The end of grabTimer: the reach.
    void Action() override;
    // The end of a reach: the theft.
    void Finish() override;
    // "grabTimer", "leftGrabTimer", "rightGrabTimer" (seconds; negative ignored).
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override;
    bool OnBoxServed() override;

    // Picks the neighbour whose money waits (also after the seats changed).
    void FindTarget();
    // Held by the current manager, gone with its money waiting, and not in smoke,
    // frozen or locked.
    static bool IsValidTarget(const Customer* customer);
    CustomerRef GetTarget() const { return target.lock(); }
    const ActionTimer& GetGrabTimer() const { return grabTimer; }
    const ActionTimer& GetLeftGrabTimer() const { return leftGrabTimer; }
    const ActionTimer& GetRightGrabTimer() const { return rightGrabTimer; }

protected:
    void LookAround() override { FindTarget(); }
    const ActionTimer& Countdown() const override { return grabTimer; }

private:
    void BindCallbacks();
    bool IsReaching() const { return leftGrabTimer.IsRunning() || rightGrabTimer.IsRunning(); }

    std::weak_ptr<Customer> target;
    ActionTimer leftGrabTimer;
    ActionTimer rightGrabTimer;
    ActionTimer grabTimer;
};

} // namespace Kit
