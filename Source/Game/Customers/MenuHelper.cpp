/*
 * Lets a customer hand menus to those on its left, then to those on its right, and last take one
 * itself. Each call of Action performs at most one of these steps, skipping a side where nobody
 * lacks a menu. For a side it only sets the pose and starts a timer; the menus are given when that
 * timer finishes.
 */
#include "Game/Customers/MenuHelper.h"

#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

namespace Kit {

MenuHelper::MenuHelper() : UniqueData(L"MenuHelper") {
    BindCallbacks();
}

MenuHelper::MenuHelper(const MenuHelper& other)
    : UniqueData(other), leftDone(other.leftDone), rightDone(other.rightDone), leftTimer(other.leftTimer),
      rightTimer(other.rightTimer) {
    BindCallbacks();
}

// The timers' callbacks capture this, so a copy has to bind its own.
void MenuHelper::BindCallbacks() {
    leftTimer.SetOnFinish([this] { GiveMenusLeft(); });
    rightTimer.SetOnFinish([this] { GiveMenusRight(); });
}

bool MenuHelper::Load(const TiXmlElement* element) {
    float seconds = 0;
    GetXmlFloatAttr(element, "leftTimer", seconds);
    leftTimer.SetDuration(seconds);
    // Reset so that a missing rightTimer means 0 and not the left value.
    seconds = 0;
    GetXmlFloatAttr(element, "rightTimer", seconds);
    rightTimer.SetDuration(seconds);
    return true;
}

bool MenuHelper::OnUpdate() {
    leftTimer.Update();
    rightTimer.Update();
    return true;
}

std::vector<CustomerRef> MenuHelper::FindSide(bool left) const {
    std::vector<CustomerRef> found;
    const CustomerRef owner = GetOwner();
    if (!owner)
        return found;
    // A customer at exactly the owner's x counts as right, because the comparison is strict.
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer != owner && !customer->IsMenuGiven() &&
            (customer->GetX() < owner->GetX()) == left)
            found.push_back(customer);
    return found;
}

std::vector<CustomerRef> MenuHelper::FindLeft() const {
    return FindSide(true);
}

std::vector<CustomerRef> MenuHelper::FindRight() const {
    return FindSide(false);
}

void MenuHelper::GiveMenusLeft() {
    // Searched again when the timer ends, so anyone given a menu meanwhile is left out.
    for (const CustomerRef& customer : FindLeft())
        customer->GiveMenu();
}

void MenuHelper::GiveMenusRight() {
    for (const CustomerRef& customer : FindRight())
        customer->GiveMenu();
}

void MenuHelper::Action() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return;
    if (!leftDone) {
        // Marked before the search, so a side found empty is not tried again later.
        leftDone = true;
        if (!FindLeft().empty()) {
            owner->SetState(CustomerState::Special, true);
            leftTimer.CountUpFromCurrent();
            return;
        }
    }
    if (!rightDone) {
        rightDone = true;
        if (!FindRight().empty()) {
            owner->SetState(CustomerState::Special2, true);
            rightTimer.CountUpFromCurrent();
            return;
        }
    }
    if (!owner->IsMenuGiven()) {
        owner->SetState(CustomerState::WaitingForOrder, false);
        owner->GiveMenu();
    }
}

} // namespace Kit
