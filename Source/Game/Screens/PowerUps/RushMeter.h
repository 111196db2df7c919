#pragma once

#include "Game/Screens/PowerUps/ProgressMeter.h"

namespace Kit {

// The bakery's sugar rush: a full meter (or the `start_rush` command) starts a
// rush, during which the red bar drains and all equipment is in its rush state.
// Step sounds play as charge steps are counted, the first step posts the rush
// tutorial hint, and the rush's start and end play the file's sounds (the start
// also posts the file's command).
class RushMeter : public ProgressMeter {
public:
    void Update() override;
    // The working phase with the logo at (0, -150).
    void Start() override;

    // The equipment the rush switches; none: nothing is switched.
    void SetEquipment(RushEquipment* equipment) { this->equipment = equipment; }

private:
    RushEquipment* equipment = nullptr;
};

} // namespace Kit
