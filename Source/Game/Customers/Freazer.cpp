/*
 * Runs a customer that either freezes a neighbour or clears another customer's smoke; OnEnter
 * chooses which. The freeze hangs on patienceTimer: a timed call on it runs StartReach for the
 * pose, and its finish runs Action. The smoke hangs on unsmokeTimer, whose finish runs Unsmoke.
 * Once done is set, FindTarget, StartReach and Action give up, which keeps the two paths apart.
 */
#include "Game/Customers/Freazer.h"

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>

namespace Kit {

Freazer::Freazer() : NeighbourWatcher(L"Freazer") {
    BindCallbacks();
}

Freazer::Freazer(const Freazer& other)
    : NeighbourWatcher(other), patienceTimer(other.patienceTimer), done(other.done),
      unsmokeTimer(other.unsmokeTimer), patience(other.patience), unsmokeTime(other.unsmokeTime) {
    BindCallbacks();
}

// The callbacks capture this, so a copied timer would still call into its source; both
// constructors therefore bind anew.
void Freazer::BindCallbacks() {
    patienceTimer.SetOnFinish([this] { Action(); });
    unsmokeTimer.SetOnFinish([this] { Unsmoke(); });
    // The copied reach calls still address the source: the same calls, bound here.
    const std::deque<ActionTimer::TimedCall> calls = patienceTimer.GetTimedCalls();
    patienceTimer.ClearTimedCalls();
    for (const ActionTimer::TimedCall& call : calls) {
        ActionTimer::TimedCall& copy = patienceTimer.AddTimedCall(call.time);
        // Carried over so that the copy keeps which reach calls have already run.
        copy.fired = call.fired;
        copy.callback = [this] { StartReach(); };
    }
}

bool Freazer::Load(const TiXmlElement* element) {
    patience = 0;
    GetXmlFloatAttr(element, "patience", patience);
    patienceTimer.SetDuration(patience);
    unsmokeTime = 0.5f;
    GetXmlFloatAttr(element, "unsmokeTime", unsmokeTime);
    unsmokeTimer.SetDuration(unsmokeTime);
    return true;
}

bool Freazer::OnUpdate() {
    const CustomerRef owner = GetOwner();
    // A leaving owner halts both countdowns, so it neither freezes anyone nor clears smoke on its
    // way out.
    if (owner && owner->IsLeaving())
        return true;
    patienceTimer.Update();
    unsmokeTimer.Update();
    return true;
}

bool Freazer::OnBoxServed() {
    patienceTimer.Stop();
    unsmokeTimer.Stop();
    return true;
}

float Freazer::GetReachTime() const {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return kShortReach;
    const float special = owner->GetStateAnimationDuration(CustomerState::Special);
    const float special2 = owner->GetStateAnimationDuration(CustomerState::Special2);
    // With patience 5 and poses of 1.2 and 1.5 s the reach starts at 3.8 s; with patience 1 the
    // difference is -0.2 and kShortReach is used.
    const float pose = std::min(special, special2);
    const float reach = patience - pose;
    return reach > 0 ? reach : kShortReach;
}

bool Freazer::OnEnter() {
    if (const CustomerRef smoking = FindSmokingCustomer()) {
        smokingCustomer = smoking;
        unsmokeTimer.CountUpFromCurrent();
        // It clears the smoke instead of freezing anyone.
        done = true;
    }
    FindTarget();
    if (GetOwner()) {
        // Cleared first so that entering again does not leave two reach calls.
        patienceTimer.ClearTimedCalls();
        patienceTimer.AddTimedCall(GetReachTime()).callback = [this] { StartReach(); };
    }
    return true;
}

CustomerRef Freazer::FindSmokingCustomer() {
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer->IsSmoking())
            return customer;
    return nullptr;
}

void Freazer::FindTarget() {
    if (done) {
        target.reset();
        return;
    }
    ChooseNeighbour(GetOwner().get(), target, IsWaitingNeighbour, patienceTimer);
}

void Freazer::StartReach() {
    const CustomerRef victim = target.lock();
    const CustomerRef owner = GetOwner();
    if (!victim || !owner || done)
        return;
    // An owner at x 300 and a victim at 100 give 200, so Special2 is the pose towards smaller x.
    owner->SetState(owner->GetX() - victim->GetX() > 0 ? CustomerState::Special2 : CustomerState::Special,
                    true);
    PlayBehaviourSound(L"SOUND_ID_FREEZE");
}

void Freazer::Action() {
    const CustomerRef victim = target.lock();
    if (!victim || done)
        return;
    if (CurrentManagerHolds(victim.get()) && !victim->IsLeaving() && !victim->IsServed())
        victim->Freeze();
    // Spent even when the victim was leaving, served or gone from the manager and so was not
    // frozen.
    done = true;
}

void Freazer::Unsmoke() {
    if (const CustomerRef smoking = smokingCustomer.lock()) {
        smoking->StopSmoke();
        smoking->ChangeHearts(1);
    }
}

} // namespace Kit
