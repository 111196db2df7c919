#pragma once

#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// "Dude": from its entry on, the customer takes any food it is given, shows the
// shop's dude delirium in its bubble, never loses a heart, and tips a whole
// amount drawn from minTips up to (not including) maxTips instead of the tip its
// hearts would give.
class Dude : public UniqueData, public UDDummy<Dude> {
public:
    Dude() : UniqueData(L"Dude") {}
    Dude(const Dude& other) = default;

    // "minTips", "maxTips".
    bool Load(const TiXmlElement* element) override;
    bool OnEnter() override;
    // Gains pass, losses are refused.
    bool OnChangeHearts(int delta) override { return delta >= 0; }

    // minTips + (r mod n), r drawn from 0 to 32767 and n = maxTips - minTips cut to
    // a whole number; minTips when n is 0 (the bounds less than 1 apart).
    float GetTip() const;
    float GetMinTips() const { return minTips; }
    float GetMaxTips() const { return maxTips; }

private:
    float minTips = 1.0f;
    float maxTips = 10.0f;
};

} // namespace Kit
