#pragma once

#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "SRStarter": as soon as its customer enters it strikes a special pose and,
// after `wait` seconds (1 by default) of its customer's ticks, posts
// "start_rush": the playing screen starts its rush. Once per entry.
class SRStarter : public UniqueData, public UDDummy<SRStarter> {
public:
    SRStarter();
    SRStarter(const SRStarter& other);

    void Action() override;
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override;
    bool OnEnter() override;

    const ActionTimer& GetWaitTimer() const { return waitTimer; }

private:
    ActionTimer waitTimer;
};

// "CopyOrder": a while after its customer got the menu (its menuRate plus
// `actionTime` seconds), every other customer that has its menu, is still
// waiting and has an order of its own changes it to a copy of this customer's,
// with a sparkle; "SOUND_ID_MATCHORDER" plays when anyone did. Once; Reset ends it
// for good.
class CopyOrder : public UniqueData, public UDDummy<CopyOrder> {
public:
    // The sparkle over a customer whose order changed.
    static constexpr int kParticleTemplate = 28;

    CopyOrder();
    CopyOrder(const CopyOrder& other);

    void Reset() override;
    // Starts the countdown (the first time only).
    void Action() override;
    bool Load(const TiXmlElement* element) override;
    bool OnUpdate() override;
    bool OnGiveMenu() override;

    void GiveOrderToOthers();
    // A product was taken by the owner: nothing follows.
    void OnProductTaken() {}

    const ActionTimer& GetActionTimer() const { return actionTimer; }
    bool IsDone() const { return done; }

private:
    ActionTimer actionTimer;
    float actionTime = 0;
    bool done = false;
};

} // namespace Kit
