/*
 * Two customer behaviours that wait on a timer and then act beyond their own customer. SRStarter
 * begins its wait on entry and ends it by posting a command; CopyOrder begins when the menu is
 * given and ends by offering its customer's order to the other current customers. In both,
 * OnUpdate must keep running for the wait to advance, and the timer's finish callback does the
 * work.
 */
#include "Game/Customers/OrderBehaviours.h"

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

// --- Rush starter ----------------------------------------------------------------

SRStarter::SRStarter() : UniqueData(L"SRStarter") {
    waitTimer.SetOnFinish([this] { Action(); });
}

SRStarter::SRStarter(const SRStarter& other) : UniqueData(other), waitTimer(other.waitTimer) {
    // Bound again because a callback taken over from the other object would act through that
    // object's this pointer.
    waitTimer.SetOnFinish([this] { Action(); });
}

bool SRStarter::Load(const TiXmlElement* element) {
    float seconds = 1.0f;
    GetXmlFloatAttr(element, "wait", seconds);
    waitTimer.SetDuration(seconds);
    return true;
}

bool SRStarter::OnEnter() {
    if (const CustomerRef owner = GetOwner())
        owner->SetState(CustomerState::Special, true);
    waitTimer.CountUpFromCurrent();
    return true;
}

bool SRStarter::OnUpdate() {
    waitTimer.Update();
    return true;
}

void SRStarter::Action() {
    CommandListener::Instance().PostCommand(L"start_rush");
}

// --- Order copier ----------------------------------------------------------------

CopyOrder::CopyOrder() : UniqueData(L"CopyOrder") {
    actionTimer.SetOnFinish([this] { GiveOrderToOthers(); });
}

// A copy takes over the done flag, so copying a behaviour that has already started its countdown
// gives one that ignores further menus.
CopyOrder::CopyOrder(const CopyOrder& other)
    : UniqueData(other), actionTimer(other.actionTimer), actionTime(other.actionTime), done(other.done) {
    actionTimer.SetOnFinish([this] { GiveOrderToOthers(); });
}

bool CopyOrder::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlFloatAttr(element, "actionTime", actionTime);
    return true;
}

void CopyOrder::Reset() {
    UniqueData::Reset();
    actionTimer.Stop();
    done = true;
}

bool CopyOrder::OnGiveMenu() {
    Action();
    return true;
}

void CopyOrder::Action() {
    if (done)
        return;
    // With a menuRate of 2 and an actionTime of 1.5 the wait lasts 3.5 seconds.
    if (const CustomerRef owner = GetOwner())
        actionTimer.SetDuration(owner->GetProperties().menuRate + actionTime);
    actionTimer.Start();
    // Set when the countdown starts, not when orders change hands, so a second menu cannot restart
    // the wait and IsDone is already true while it runs.
    done = true;
}

bool CopyOrder::OnUpdate() {
    actionTimer.Update();
    return true;
}

void CopyOrder::GiveOrderToOthers() {
    const CustomerRef owner = GetOwner();
    bool copied = false;
    for (const CustomerRef& other : CurrentCustomers()) {
        // Without an owner, or once the owner is served, this skips everybody and no order is
        // copied.
        if (!other || other == owner || !owner || owner->IsServed())
            continue;
        if (!other->IsOrderNotInEquipment() || other->IsDone() || other->HasDeliriumOrder() ||
            other->AcceptsAnyFood() || !other->IsMenuGiven() || other->IsServed())
            continue;
        if (other->CopyOrderFrom(*owner)) {
            other->StartParticles(kParticleTemplate);
            copied = true;
        }
    }
    // Runs even if nobody took the order; the sound below plays once however many customers did.
    RefreshBubbles();
    if (copied)
        PlayBehaviourSound(L"SOUND_ID_MATCHORDER");
}

} // namespace Kit
