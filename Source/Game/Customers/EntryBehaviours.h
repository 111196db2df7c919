#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "ScenarioHolder": a customer of a tutorial day. Entering while a tutorial
// scenario runs, it stops the arrivals and keeps its hearts as they are until it
// has gone; then the arrivals go on, unless the day has closed meanwhile.
// Entering without a tutorial it holds nothing back.
class ScenarioHolder : public UniqueData, public UDDummy<ScenarioHolder> {
public:
    ScenarioHolder() : UniqueData(L"ScenarioHolder") {}
    // A copy has stopped nothing.
    ScenarioHolder(const ScenarioHolder& other) : UniqueData(other), holding(other.holding) {}
    ~ScenarioHolder() override;

    void Action() override;
    bool Load(const TiXmlElement*) override { return true; }
    bool OnEnter() override {
        Action();
        return true;
    }
    // Hearts change only when nothing is held back.
    bool OnChangeHearts(int) override { return holding; }

    // True: it entered with no tutorial running (named as the day files' data has it).
    bool IsHolding() const { return holding; }

private:
    bool holding = false;
    bool stoppedArrivals = false;
};

// "HeartGiver": on entering it cheers (state 11) and one other customer still in
// the shop, drawn at random, jumps for joy with `hearts` hearts (5; the customer
// keeps at most five). Alone in the shop it does nothing.
class HeartGiver : public UniqueData, public UDDummy<HeartGiver> {
public:
    HeartGiver() : UniqueData(L"HeartGiver") {}
    HeartGiver(const HeartGiver& other) = default;

    void Action() override;
    // "hearts" (5).
    bool Load(const TiXmlElement* element) override;
    bool OnEnter() override {
        Action();
        return true;
    }

    int GetHearts() const { return hearts; }

private:
    int hearts = 5;
};

} // namespace Kit
