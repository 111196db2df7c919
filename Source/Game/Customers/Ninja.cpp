/*
 * Strikes one neighbour in two timed steps: ChooseTarget picks it against patienceTimer, whose end
 * runs Action for the pose, and the end of actionTimer runs Strike for the smoke. Action sets
 * `acted` and nothing here clears it, so there is no second pose. The target is held weakly and
 * looked at again in each step, since it may be gone by then.
 */
#include "Game/Customers/Ninja.h"

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

Ninja::Ninja() : NeighbourWatcher(L"Ninja") {
    actionTimer.SetDuration(1.0f);
    BindCallbacks();
}

Ninja::Ninja(const Ninja& other)
    : NeighbourWatcher(other), patienceTimer(other.patienceTimer), actionTimer(other.actionTimer),
      acted(other.acted) {
    BindCallbacks();
}

void Ninja::BindCallbacks() {
    patienceTimer.SetOnFinish([this] { Action(); });
    actionTimer.SetOnFinish([this] { Strike(); });
}

bool Ninja::Load(const TiXmlElement* element) {
    float seconds = 0;
    GetXmlFloatAttr(element, "patience", seconds);
    patienceTimer.SetDuration(seconds);
    seconds = 1.0f;
    GetXmlFloatAttr(element, "action", seconds);
    actionTimer.SetDuration(seconds);
    return true;
}

bool Ninja::OnUpdate() {
    const CustomerRef owner = GetOwner();
    if (owner && owner->IsLeaving())
        return true;
    patienceTimer.Update();
    actionTimer.Update();
    return true;
}

bool Ninja::OnBoxServed() {
    patienceTimer.Stop();
    actionTimer.Stop();
    return true;
}

void Ninja::ChooseTarget() {
    // After the pose, choosing goes on only while the strike is still pending; then the target is
    // dropped and no new countdown begins.
    if (acted && !actionTimer.IsRunning()) {
        target.reset();
        return;
    }
    ChooseNeighbour(GetOwner().get(), target, IsWaitingNeighbour, patienceTimer);
}

void Ninja::Action() {
    const CustomerRef owner = GetOwner();
    if (target.expired() || acted || !owner)
        return;
    owner->SetState(CustomerState::Special, true);
    acted = true;
    actionTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_NINJASMOKE");
}

void Ninja::Strike() {
    const CustomerRef victim = target.lock();
    // A neighbour served or leaving since the pose is spared. `acted` stays set all the same, so
    // the ninja gets no second try.
    if (victim && CurrentManagerHolds(victim.get()) && !victim->IsLeaving() && !victim->IsServed())
        victim->StartSmoke();
}

CustomerRef Ninja::FindFrozen() {
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer->IsFrozen())
            return customer;
    return nullptr;
}

bool Ninja::OnEnter() {
    // Thawing does not set `acted`, so the ninja can still pick a target and strike afterwards.
    if (const CustomerRef frozen = FindFrozen()) {
        if (const CustomerRef owner = GetOwner())
            owner->SetState(CustomerState::Special, true);
        frozen->Unfreeze(true);
        frozen->ChangeHearts(1);
    }
    ChooseTarget();
    return true;
}

} // namespace Kit
