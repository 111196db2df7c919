/*
 * Runs a threat in two timed steps. OnChangeHearts chooses a target and starts the patience timer,
 * whose end calls Action; Action turns the pirate and starts the kill timer, whose end calls
 * Finish. The target is held weakly and checked again at each step, since it may leave in between.
 */
#include "Game/Customers/Pirate.h"

#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

PirateBase::PirateBase() : UniqueData(L"Pirate") {
    BindCallbacks();
}

// Target and aimed flag are not copied, so a copy begins without a victim.
PirateBase::PirateBase(const PirateBase& other)
    : UniqueData(other), patienceTimer(other.patienceTimer), killTimer(other.killTimer) {
    BindCallbacks();
}

void PirateBase::BindCallbacks() {
    patienceTimer.SetOnFinish([this] { Action(); });
    killTimer.SetOnFinish([this] { Finish(); });
}

bool PirateBase::Load(const TiXmlElement* element) {
    float seconds = 0;
    GetXmlFloatAttr(element, "patience", seconds);
    patienceTimer.SetDuration(seconds);
    seconds = 0;
    GetXmlFloatAttr(element, "killTime", seconds);
    killTimer.SetDuration(seconds);
    return true;
}

void PirateBase::SetBubble(const std::shared_ptr<CustomerBubble>& value) {
    UniqueData::SetBubble(value);
    ShowCountdown(patienceTimer);
}

bool PirateBase::OnUpdate() {
    const CustomerRef owner = GetOwner();
    // Both countdowns stand still once the pirate is leaving, so it can no longer scare anyone.
    if (owner && owner->IsLeaving())
        return true;
    patienceTimer.Update();
    killTimer.Update();
    return true;
}

bool PirateBase::OnChangeHearts(int delta) {
    const CustomerRef owner = GetOwner();
    const int before = owner ? owner->GetHearts() : 0;
    // The count is worked out from the hearts held before the change: 2 with a delta of -1 gives 1
    // and starts the threat, while 2 with -2 gives 0 and stops both timers.
    if (before + delta == 1) {
        // A threat under way is neither restarted nor given a new target.
        if (patienceTimer.IsRunning() || killTimer.IsRunning())
            return true;
        ChooseTarget();
        patienceTimer.Start();
        PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
        return true;
    }
    patienceTimer.Stop();
    killTimer.Stop();
    return true;
}

void PirateBase::ChooseTarget() {
    const CustomerRef owner = GetOwner();
    // A threat made stands: the target that leaves meanwhile still counts.
    if (!owner || IsLeavingState(owner->GetState()) || killTimer.IsRunning())
        return;
    const auto present = [](const Customer& customer) {
        return !customer.IsDone() && !IsLeavingState(customer.GetState());
    };
    const CustomerRef chosen = FindSeatNeighbours(*owner, present).Preferred();
    target = chosen;
    // Kept apart from the weak target, which cannot tell a victim that has vanished from one never
    // chosen.
    aimed = chosen != nullptr;
}

void PirateBase::Action() {
    const CustomerRef victim = target.lock();
    const CustomerRef owner = GetOwner();
    // Returning here leaves the kill timer unstarted, so a victim lost during the patience ends
    // the threat without a scare.
    if (!victim || !owner || !CurrentManagerHolds(victim.get()) || victim->IsLeaving() || victim->IsServed())
        return;
    owner->SetState(owner->GetX() < victim->GetX() ? CustomerState::Special2 : CustomerState::Special, true);
    killTimer.Start();
}

void PirateBase::Finish() {
    // A target that has gone on its own in the meantime still counts: the scare
    // sound plays and the pirate is content.
    if (!aimed)
        return;
    const CustomerRef victim = target.lock();
    // Only a victim still waiting in the shop is driven out; one already served or leaving is left
    // alone.
    if (victim && CurrentManagerHolds(victim.get()) && !victim->IsLeaving() && !victim->IsServed())
        victim->LeaveAngry();
    PlayBehaviourSound(L"SOUND_ID_PIRATESCARE");
    target.reset();
    aimed = false;
    if (const CustomerRef owner = GetOwner())
        owner->SetHearts(kFullHearts);
}

} // namespace Kit
