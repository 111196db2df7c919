/*
 * Ties a customer to the equipment item its bubble picked for the seat, so that food already lying
 * on that item's trays can be offered.
 */
#include "Game/Customers/FPSCustomer.h"

#include "Game/Customers/FPSBubble.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/FoodTray.h"

namespace Kit {

FPSCustomer::~FPSCustomer() = default;

CustomerRef FPSCustomer::Clone() const {
    auto copy = std::make_shared<FPSCustomer>();
    copy->CopyFrom(*this);
    return copy;
}

void FPSCustomer::CopyFrom(const Customer& other) {
    if (&other == this)
        return;
    Customer::CopyFrom(other);
    if (const auto* cursorCustomer = dynamic_cast<const FPSCustomer*>(&other))
        shownItem = cursorCustomer->shownItem;
}

void FPSCustomer::RefreshBubble() {
    // The cast gives null for a missing bubble or one of another type, and then there are no ticks
    // to clear.
    if (const auto bubble = std::dynamic_pointer_cast<FPSBubble>(GetBubble()))
        bubble->ClearStatuses();
}

void FPSCustomer::OfferSeatTrayFood() {
    if (!shownItem)
        return;
    // Goes through all trays without stopping at the first filled one.
    for (const auto& [index, tray] : shownItem->GetFoodTrays())
        if (tray && tray->HasFood())
            tray->OfferFoodToCustomers(false);
}

} // namespace Kit
