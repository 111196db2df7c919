/*
 * Runs two behaviours as their customer enters. One stops the arrivals during a tutorial and
 * starts them again from its destructor; the other gives hearts to a random fellow customer.
 */
#include "Game/Customers/EntryBehaviours.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/CustomerState.h"
#include "libCore/XmlHelpers.h"

#include <cstdlib>
#include <vector>

namespace Kit {

// --- ScenarioHolder ------------------------------------------------------------------

void ScenarioHolder::Action() {
    CustomerManager* manager = CurrentCustomerManager();
    if (!manager)
        return;
    holding = false;
    // On this path holding stays false, and since OnChangeHearts returns it, gains and losses are
    // both refused.
    if (CurrentCustomerShop().IsTutorialRunning()) {
        manager->StopArrivals();
        stoppedArrivals = true;
        return;
    }
    holding = true;
}

ScenarioHolder::~ScenarioHolder() {
    // Only the holder that stopped the arrivals starts them again (not a day's
    // prototype, nor one that never entered).
    CustomerManager* manager = CurrentCustomerManager();
    if (manager && stoppedArrivals && !CurrentCustomerShop().IsDayClosed())
        manager->StartArrivals();
}

// --- HeartGiver ----------------------------------------------------------------------

bool HeartGiver::Load(const TiXmlElement* element) {
    hearts = 5;
    GetXmlIntAttr(element, "hearts", hearts);
    return true;
}

void HeartGiver::Action() {
    if (!CurrentCustomerManager())
        return;
    const CustomerRef owner = GetOwner();
    std::vector<CustomerRef> candidates;
    for (const CustomerRef& customer : CurrentCustomers())
        if (customer && customer != owner && !customer->IsLeaving())
            candidates.push_back(customer);
    // Leaving here also keeps the modulo below from dividing by zero, and comes before the owner's
    // state is touched.
    if (candidates.empty())
        return;
    if (owner)
        owner->SetState(CustomerState::Special, true);
    // The cast to an unsigned type matches size(); three candidates and a draw of 7 pick index 1.
    const CustomerRef& chosen = candidates[static_cast<size_t>(std::rand()) % candidates.size()];
    chosen->SetState(CustomerState::Happy, true);
    chosen->SetHearts(hearts);
}

} // namespace Kit
