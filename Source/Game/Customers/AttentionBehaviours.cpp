/*
 * Lets single customers change how the rest of the shop waits. A Vip runs two timers in turn,
 * first for the menu and then for food; when one runs out, LockOthers puts the Vip's key on the
 * waiting customers, and attention, deactivation or destruction takes it off through
 * ReleaseOthers. A MirelLover holds its owner's patience, and Politician::Action hands such
 * objects to customers who are not held yet. Those handed out this way give up their hold in
 * ShopClosed.
 */
#include "Game/Customers/AttentionBehaviours.h"

#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

namespace {

// Keys of the live VIPs: a running number, never given twice in a run.
int NextVipKey() {
    static int next = 0;
    return ++next;
}

} // namespace

// --- Vip ---------------------------------------------------------------------------

Vip::Vip() : UniqueData(L"Vip"), key(NextVipKey()) {
    beforeTimer.SetDuration(1.0f);
    afterTimer.SetDuration(1.0f);
    BindCallbacks();
}

// The timer callbacks capture this, so the copy has to bind its own. The locked list is left
// empty, because the customers in the original's list hold the original's key and not the copy's.
Vip::Vip(const Vip& other)
    : UniqueData(other), key(NextVipKey()), menuGiven(other.menuGiven), beforeTimer(other.beforeTimer),
      afterTimer(other.afterTimer), lockingOthers(other.lockingOthers) {
    BindCallbacks();
}

Vip::~Vip() {
    // The others must not stay locked by a key nobody holds any more.
    ReleaseOthers();
}

void Vip::BindCallbacks() {
    beforeTimer.SetOnFinish([this] { LockOthers(); });
    afterTimer.SetOnFinish([this] { LockOthers(); });
}

bool Vip::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    float seconds = 1.0f;
    GetXmlFloatAttr(element, "timeBeforeMenu", seconds);
    beforeTimer.SetDuration(seconds);
    // Back to the default, or the first wait could carry over to the second when timeAfterMenu is
    // absent.
    seconds = 1.0f;
    GetXmlFloatAttr(element, "timeAfterMenu", seconds);
    afterTimer.SetDuration(seconds);
    return true;
}

void Vip::SetBubble(const std::shared_ptr<CustomerBubble>& value) {
    UniqueData::SetBubble(value);
    ShowCountdown(menuGiven ? afterTimer : beforeTimer);
}

void Vip::TickWait() {
    if (menuGiven)
        afterTimer.Update();
    else
        beforeTimer.Update();
}

bool Vip::OnUpdate() {
    const CustomerRef owner = GetOwner();
    if (!(owner && owner->IsLeaving()))
        TickWait();
    return true;
}

bool Vip::OnEnter() {
    // Both timers start here, but TickWait advances just the one for the current phase. The food
    // wait therefore stands still until the menu is given, and OnGiveMenu need not start it.
    beforeTimer.Start();
    afterTimer.Start();
    PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
    return true;
}

bool Vip::OnGiveMenu() {
    if (!menuGiven) {
        ReleaseOthers();
        menuGiven = true;
        ShowCountdown(afterTimer);
    }
    return true;
}

void Vip::ItemTaken() {
    beforeTimer.Stop();
    afterTimer.Stop();
    const CustomerRef owner = GetOwner();
    // The item is not yet off the order: the order is still open unless served.
    if (owner && !owner->IsServed()) {
        beforeTimer.Start();
        afterTimer.Start();
        PlayBehaviourSound(L"SOUND_ID_BLUEBUBBLE");
    }
    ReleaseOthers();
}

bool Vip::OnTakeFood(const FoodRef&) {
    ItemTaken();
    return true;
}

bool Vip::OnTakeProduct(const ProductRef&) {
    ItemTaken();
    return true;
}

bool Vip::OnBoxServed() {
    beforeTimer.Stop();
    afterTimer.Stop();
    ReleaseOthers();
    return true;
}

void Vip::Deactivate() {
    beforeTimer.Stop();
    afterTimer.Stop();
    ReleaseOthers();
    UniqueData::Deactivate();
}

void Vip::LockOthers() {
    // Set before the loop and kept until the release, so that LockNewcomer also locks customers
    // who come in later.
    lockingOthers = true;
    const CustomerRef owner = GetOwner();
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer != owner && !customer->IsDone() && !IsLeavingState(customer->GetState()) &&
            !customer->IsServed())
            LockWithKey(*customer);
}

void Vip::LockNewcomer(Customer& customer) {
    if (lockingOthers && &customer != GetOwner().get())
        LockWithKey(customer);
}

void Vip::LockWithKey(Customer& customer) {
    customer.LockWithKey(key);
    // Held weakly: the list does not keep a customer alive, and ReleaseOthers skips those already
    // gone.
    locked.push_back(customer.weak_from_this());
}

void Vip::ReleaseOthers() {
    lockingOthers = false;
    // Only this key's locks, on the customers it locked: also when the manager is
    // gone or is clearing its seats.
    std::vector<std::weak_ptr<Customer>> held;
    // The member list is emptied before a customer is called, so a nested release would find
    // nothing to release again.
    held.swap(locked);
    for (const std::weak_ptr<Customer>& entry : held)
        if (const CustomerRef customer = entry.lock())
            customer->ReleaseLockKey(key);
}

// --- MirelLover ----------------------------------------------------------------------

void MirelLover::SetOwner(const std::shared_ptr<Customer>& customer) {
    if (customer)
        customer->SetPatienceHeld(true);
    UniqueData::SetOwner(customer);
}

bool MirelLover::OnEnter() {
    entered = true;
    if (const CustomerRef owner = GetOwner())
        owner->SetPatienceHeld(true);
    return true;
}

void MirelLover::ShopClosed() {
    if (!wonOver)
        return;
    if (const CustomerRef owner = GetOwner())
        owner->SetPatienceHeld(false);
}

// --- Politician ----------------------------------------------------------------------

void Politician::Action() {
    const CustomerRef owner = GetOwner();
    // A customer whose patience is already held is passed over, so one hold is not laid on top of
    // another.
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer != owner && !customer->IsPatienceHeld())
            customer->AddUniqueData(std::make_shared<MirelLover>(true));
    if (owner)
        owner->SetState(CustomerState::Special, true);
    PlayBehaviourSound(L"SOUND_ID_POLITICIANHEART");
}

} // namespace Kit
