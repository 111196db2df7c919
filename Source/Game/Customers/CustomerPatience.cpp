// A customer's patience: its hearts, what changes them, and the menu.

#include "Game/Customers/Customer.h"

#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/RescueBehaviours.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <climits>

namespace Kit {

namespace {

constexpr int kMostHearts = 5;
// The last-heart timer's seconds within which a finished order counts as served at
// the last moment.
constexpr float kLastMomentSeconds = 6.0f;

// The sum is formed in a wider type because overflow of a signed int is undefined. A huge delta
// then ends at the limit of int, and ChangeHearts clamps it to 0 to 5.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void PostHeartsCommand() {
    // Spelled so: the level screens count this command for the stop-time power-up.
    CommandListener::Instance().PostCommand(L"cutomer_hearts");
}

} // namespace

// Sets the number and the bubble only. Leaving, the upset state, flashing and the last-heart timer
// are handled in ChangeHearts.
void Customer::SetHearts(int hearts) {
    properties.hearts = std::clamp(hearts, 0, kMostHearts);
    if (bubble)
        bubble->SyncHearts(properties.hearts);
}

// The parent carries the hearts for its child, so a child's call does nothing. The behaviours may
// also refuse a change, and then neither the hearts nor the record of lost hearts is touched.
void Customer::ChangeHearts(int delta) {
    if (HasParent() || IsLeaving())
        return;
    if (!delegate.QueryChangeHearts(delta))
        return;
    if (delta < 0)
        heartsEverLost = true;
    const int before = properties.hearts;
    const int after = SaturatingAdd(before, delta);
    if (bubble) {
        // Flashing follows the crossing between two hearts and one: from 3 with -2 it starts, from
        // 1 with +1 it stops, and from 1 to 0 neither branch runs. A bubble that already flashes
        // is made to repeat instead of being started again.
        if (before < 2 && after > 1) {
            bubble->StopFlashing();
        } else if (before >= 2 && after <= 1) {
            if (bubble->IsFlashing())
                bubble->SetFlashRepeating(true);
            else
                bubble->StartFlashing(1);
        }
    }
    properties.hearts = std::clamp(after, 0, kMostHearts);
    // The new number is stored before this test. A customer whose orders are all finished may
    // stand at 0 hearts without leaving angry.
    if (properties.hearts < 1 && !IsServed())
        LeaveAngry();
    if (bubble)
        bubble->SyncHearts(properties.hearts);
    if (properties.hearts == 1 && GetState() != CustomerState::Upset && !IsServed())
        SetState(CustomerState::Upset, true);
    // The last heart lasts heartRate seconds; the timer shows how much is left.
    if (properties.hearts == 1) {
        // Any accepted change that ends at one heart starts the full time again, even a delta of
        // 0.
        flashTimer.SetDuration(properties.heartRate);
        flashTimer.Start();
    } else {
        flashTimer.Stop();
    }
}

// A text equal to the customer's own template name is ignored, so it does not react to its own
// kind. The state follows the sign of the delta, not the resulting hearts, so a customer already
// at five still turns happy.
void Customer::React(int delta, const std::wstring& text) {
    if (IsFrozen() || IsSmoking())
        return;
    if (!delegate.QueryReact(delta, text))
        return;
    if (text == templateName)
        return;
    ChangeHearts(delta);
    if (delta > 0)
        SetState(CustomerState::Happy, true);
    else if (delta < 0)
        SetState(CustomerState::Upset, true);
    if (bubble)
        bubble->SyncHearts(properties.hearts);
}

void Customer::ReactToTv(int channel, int delta) {
    if (IsLeaving() || IsFrozen() || IsSmoking() || channel != properties.tvPreference)
        return;
    React(delta, std::wstring());
}

void Customer::EatTreat() {
    SetState(CustomerState::Eating, true);
    ChangeHearts(properties.treatReaction);
}

// A refusal leaves the flag unset, so the menu can be offered again later. Once given, a second
// call returns false and cannot change the hearts twice.
bool Customer::GiveMenu() {
    if (menuGiven)
        return false;
    if (!delegate.QueryGiveMenu() || IsLocked())
        return false;
    SetState(CustomerState::ReadingMenu, true);
    menuGiven = true;
    ChangeHearts(properties.menu);
    CommandListener::Instance().PostCommand(L"served_plus(ACTION_MENUS_GIVEN)");
    Sounds().PlaySound(L"SOUND_CUSTOMER_GIVEMENU", true, -1);
    return true;
}

bool Customer::SkipMenuIfAllowed() {
    // A fortune teller always waits for its own menu.
    if (FindUniqueData<FortuneTeller>())
        return true;
    CustomerHost* host = CurrentCustomerHost();
    if (!host || !host->SkipMenuThroughFortuneTeller(*this))
        return false;
    // Skipping sets the flag without applying the menu's hearts change, and GiveMenu will refuse
    // from then on. The parent's flag must be set before the child copies it.
    SetState(CustomerState::WaitingForOrder, false);
    menuGiven = true;
    if (child) {
        child->SetState(CustomerState::WaitingForOrder, false);
        child->CopyParentMenuFlag();
    }
    return true;
}

// A child passes the request up to its parent, so the bubble that flashes is that of the topmost
// customer.
void Customer::StartBubbleFlashing(int count) {
    if (const CustomerRef owner = GetParent())
        owner->StartBubbleFlashing(count);
    else if (bubble)
        bubble->StartFlashing(count);
}

void Customer::StopBubbleFlashing() {
    if (const CustomerRef owner = GetParent())
        owner->StopBubbleFlashing();
    else if (bubble)
        bubble->StopFlashing();
}

// One accepted loss is enough to stop this for good: regained hearts do not clear the record.
void Customer::PostHeartsEvent() {
    if (!heartsEverLost)
        PostHeartsCommand();
}

// The time left is the duration minus the timer's time: with 20 seconds, 15 gone leaves 5 and
// posts, while 10 gone leaves 10 and does not. It has to run before the finished order is dropped
// and before its hearts are added, since either can change the conditions tested.
void Customer::PostLastMomentHeartsEvent() {
    if (IsCurrentOrderDone() && properties.hearts <= 1 && flashTimer.IsRunning() &&
        flashTimer.GetDuration() - flashTimer.GetTime() <= kLastMomentSeconds)
        PostHeartsCommand();
}

} // namespace Kit
