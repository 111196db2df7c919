/*
 * Gives a customer its special treatment on entry, a delirium template and a taste for any food,
 * and draws its tip from the two bounds read at load.
 */
#include "Game/Customers/Dude.h"

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "libCore/XmlHelpers.h"

#include <cstdlib>

namespace Kit {

bool Dude::Load(const TiXmlElement* element) {
    GetXmlFloatAttr(element, "minTips", minTips);
    GetXmlFloatAttr(element, "maxTips", maxTips);
    return true;
}

bool Dude::OnEnter() {
    const CustomerRef owner = GetOwner();
    if (!owner)
        return true;
    CustomerManager* manager = CurrentCustomerManager();
    owner->SetDelirium(manager ? manager->GetDudeDeliriumTemplate() : nullptr);
    owner->SetAcceptsAnyFood(true);
    return true;
}

float Dude::GetTip() const {
    const int drawn = std::rand() % 32768;
    // With the default bounds 1 and 10 this is 9, so a draw of 20 tips 1 + 2 = 3.
    const int steps = WholePart(maxTips - minTips);
    if (steps == 0)
        return minTips;
    return minTips + static_cast<float>(drawn % steps);
}

} // namespace Kit
