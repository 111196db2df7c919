/*
 * Pairs an entering customer with another of the current customers and, after a wait, makes the
 * newcomer the other's child. TryLink runs from the enter hook, takes the first customer
 * TryLinkWith accepts and starts linkTimer; OnUpdate advances that timer, and its finish runs
 * Action, which ends in Join, in another wait or in nothing. The twiners hold their partners
 * weakly, so Action has to cope with one that has gone.
 */
#include "Game/Customers/Twiner.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

Twiner::Twiner() : UniqueData(L"Twiner") {
    linkTimer.SetDuration(2.0f);
    linkTimer.SetOnFinish([this] { Action(); });
}

Twiner::Twiner(const Twiner& other)
    : UniqueData(other), linkWith(other.linkWith), linkTimer(other.linkTimer), hearts(other.hearts) {
    // The callback captures this, so a copied one would call Action on the source behaviour; it
    // has to be bound again to the copy.
    linkTimer.SetOnFinish([this] { Action(); });
}

bool Twiner::Load(const TiXmlElement* element) {
    std::wstring name;
    GetXmlStringAttr(element, "linkWith", name);
    // TryLinkWith lowers the template name too, so both sides must stay lower-cased for the
    // comparison to match.
    linkWith = LowerCaseCopyW(name);
    float seconds = 2.0f;
    GetXmlFloatAttr(element, "waitTime", seconds);
    linkTimer.SetDuration(seconds);
    hearts = 1;
    GetXmlIntAttr(element, "hearts", hearts);
    return !linkWith.empty();
}

std::shared_ptr<Twiner> Twiner::FindTwiner(const Customer& customer) {
    return customer.FindUniqueData<Twiner>();
}

bool Twiner::CanLink(const Customer& customer) {
    const int state = customer.GetState();
    return CurrentManagerHolds(&customer) && !customer.IsDone() && state != CustomerState::LeavingServed &&
           state != CustomerState::LeavingAngry && state != CustomerState::None;
}

bool Twiner::IsFree(const Customer& customer) {
    return CurrentManagerHolds(&customer) && !customer.IsSmoking() && !customer.IsFrozen() &&
           !customer.IsLocked();
}

bool Twiner::TryLinkWith(const CustomerRef& candidate) {
    const CustomerRef owner = GetOwner();
    if (!candidate || candidate == owner || candidate->IsServed() || candidate->IsDone() ||
        candidate->GetChild())
        return false;
    if (LowerCaseCopyW(candidate->GetTemplateName()) != linkWith)
        return false;
    const std::shared_ptr<Twiner> other = FindTwiner(*candidate);
    if (!other || other->HasPartner())
        return false;
    // Both ends are set together and after all the checks, so a refused candidate leaves both
    // twiners as they were.
    other->SetPartner(owner);
    partner = candidate;
    return true;
}

void Twiner::TryLink() {
    const CustomerRef owner = GetOwner();
    if (!owner || owner->GetChild() || !CanLink(*owner))
        return;
    bool linked = false;
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && TryLinkWith(customer)) {
            linked = true;
            break;
        }
    if (!linked)
        return;
    linkTimer.Start();
    // SetBubble must come first: ShowCountdown works on the stored bubble and does nothing without
    // one.
    SetBubble(owner->GetBubble());
    ShowCountdown(linkTimer);
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(owner->GetBubble())) {
        bubble->SetClickable(false);
        bubble->SetHoverable(false);
    }
}

void Twiner::Action() {
    const CustomerRef owner = GetOwner();
    if (!owner || !CanLink(*owner))
        return;
    const CustomerRef other = partner.lock();
    // Raised by any linkable customer in the list that is not free, whether or not it belongs to
    // the pair. A free pair joins even so; with the partner gone and everyone else free, neither
    // branch runs and the timer is not started again.
    bool blocked = false;
    bool ownerFree = false;
    bool otherFree = false;
    for (const CustomerRef& customer : CurrentCustomers()) {
        if (!customer || !CanLink(*customer))
            continue;
        if (!IsFree(*customer)) {
            blocked = true;
            continue;
        }
        ownerFree = ownerFree || customer == owner;
        otherFree = otherFree || customer == other;
    }
    if (ownerFree && otherFree)
        Join(owner, other);
    else if (blocked)
        linkTimer.Start();
}

void Twiner::Join(const CustomerRef& owner, const CustomerRef& other) {
    other->SetChild(owner);
    owner->SetParent(other);
    CustomerManager* manager = CurrentCustomerManager();
    if (manager) {
        // The owner lives on as the other's child: its bubble leaves the screen and
        // its seat is emptied (a fixed seat stays where it is).
        manager->DetachIntoPair(*owner);
    }
    other->SetState(CustomerState::Special, true);
    other->ChangeHearts(hearts);
    if (manager)
        manager->ShowPairBubble(other);
    PlayBehaviourSound(L"SOUND_ID_CUPID_LINK");
}

} // namespace Kit
