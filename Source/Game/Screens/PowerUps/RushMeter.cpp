#include "Game/Screens/PowerUps/RushMeter.h"

#include "libCore/ShellServices.h"

namespace Kit {

void RushMeter::Start() {
    StartWorking(0, -150);
}

void RushMeter::Update() {
    ProgressMeter::Update();
    if (TakeStepChanged()) {
        if (GetStep() == 1)
            PostTutorial(L"TutorialFirstTimeShugarRush");
        PlayStepSound();
    }
    if (TakeStarted()) {
        PlayStartSoundAndCommand();
        if (equipment)
            equipment->SetAllEquipmentActive(true);
    }
    if (TakeEnded()) {
        if (!GetEndSound().empty())
            Sounds().PlaySound(GetEndSound());
        if (equipment)
            equipment->SetAllEquipmentActive(false);
    }
    // A rush state left on by anything else ends while the meter is not working.
    if (equipment && equipment->IsAllEquipmentActive() && !IsWorking())
        equipment->SetAllEquipmentActive(false);
}

} // namespace Kit
