/*
 * Runs a theft in two timed steps: grabTimer ends in Action, which poses the owner and starts one
 * of the two reach timers, and either of those ends in Finish, which books the loss and removes
 * the victim. The steps share the weakly held target and test it again with IsValidTarget, since
 * the neighbour can change state or vanish in between. The timers advance through OnUpdate alone
 * and stand still once the owner is leaving.
 */
#include "Game/Customers/MoneyGrabber.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/Money.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

namespace {
// A grabber fills its hearts; the customer keeps at most five.
constexpr int kFullHearts = 10;
} // namespace

MoneyGrabber::MoneyGrabber() : NeighbourWatcher(L"MoneyGrabber") {
    BindCallbacks();
}

MoneyGrabber::MoneyGrabber(const MoneyGrabber& other)
    : NeighbourWatcher(other), leftGrabTimer(other.leftGrabTimer), rightGrabTimer(other.rightGrabTimer),
      grabTimer(other.grabTimer) {
    // The callbacks capture `this`, so the copy needs its own, calling its own Action and Finish.
    BindCallbacks();
}

void MoneyGrabber::BindCallbacks() {
    leftGrabTimer.SetOnFinish([this] { Finish(); });
    rightGrabTimer.SetOnFinish([this] { Finish(); });
    grabTimer.SetOnFinish([this] { Action(); });
}

bool MoneyGrabber::Load(const TiXmlElement* element) {
    const auto read = [element](const char* name, ActionTimer& timer) {
        float seconds = 0;
        GetXmlFloatAttr(element, name, seconds);
        timer.SetDuration(seconds);
    };
    read("grabTimer", grabTimer);
    read("leftGrabTimer", leftGrabTimer);
    read("rightGrabTimer", rightGrabTimer);
    return true;
}

bool MoneyGrabber::OnUpdate() {
    const CustomerRef owner = GetOwner();
    if (owner && owner->IsLeaving())
        return true;
    leftGrabTimer.Update();
    rightGrabTimer.Update();
    grabTimer.Update();
    return true;
}

bool MoneyGrabber::OnBoxServed() {
    leftGrabTimer.Stop();
    rightGrabTimer.Stop();
    grabTimer.Stop();
    return true;
}

bool MoneyGrabber::IsValidTarget(const Customer* customer) {
    return customer && CurrentManagerHolds(customer) && customer->GetState() == CustomerState::Gone &&
           !customer->IsSmoking() && !customer->IsFrozen() && !customer->IsLocked();
}

void MoneyGrabber::FindTarget() {
    // A new target during a reach would make Finish rob a neighbour the pose was not meant for.
    if (IsReaching())
        return;
    const auto canTake = [](const Customer& customer) { return IsValidTarget(&customer); };
    // The countdown belonged to the lost target and must not end in a reach.
    if (ChooseNeighbour(GetOwner().get(), target, canTake, grabTimer) == NeighbourChoice::Lost)
        grabTimer.Stop();
}

void MoneyGrabber::Action() {
    FindTarget();
    const CustomerRef victim = target.lock();
    const CustomerRef owner = GetOwner();
    if (!owner || !IsValidTarget(victim.get()))
        return;
    // An owner at x 300 and a victim at 400 give -100, hence Special2 and leftGrabTimer; a victim
    // at a smaller or equal x gives Special and rightGrabTimer.
    const bool fromLeft = owner->GetX() - victim->GetX() < 0;
    const int state = fromLeft ? CustomerState::Special2 : CustomerState::Special;
    ActionTimer& reach = fromLeft ? leftGrabTimer : rightGrabTimer;
    owner->SetState(state, true);
    // A reach without a time of its own lasts as long as the pose's animation. The length is
    // stored in the timer, so later reaches on that side use it too.
    if (reach.GetDuration() <= 0)
        reach.SetDuration(owner->GetStateAnimationDuration(state));
    reach.Start();
}

void MoneyGrabber::Finish() {
    const CustomerRef victim = target.lock();
    if (!IsValidTarget(victim.get())) {
        target.reset();
        return;
    }
    const std::shared_ptr<Money>& money = victim->GetMoney();
    if (!money)
        return;
    const Point at = victim->GetMoneyPoint();
    // Cut to a whole amount before it is booked as a loss.
    const int taken = WholePart(money->GetAmount() + money->GetTip());
    // An amount of 3.5 and a tip of 1.25 make 4.75, cut to 4, so the command carries -4.
    CommandListener::Instance().PostCommand(
        FormatStringW(L"mirel_command( %f,loose_money,%d,%d )", static_cast<double>(-taken), at.x, at.y));
    // The money and its position have been read by now, and `victim` keeps the customer alive
    // through its own removal.
    if (CustomerManager* manager = CurrentCustomerManager())
        manager->RemoveCustomer(victim.get());
    PlayBehaviourSound(L"SOUND_ID_STEAL");
    if (const CustomerRef owner = GetOwner())
        owner->SetHearts(kFullHearts);
    target.reset();
}

} // namespace Kit
