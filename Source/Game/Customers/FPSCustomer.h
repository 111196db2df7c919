#pragma once

#include "Game/Customers/Customer.h"

#include <memory>

namespace Kit {

class Equipment;

// The customer of the shops served with the cursor (the pizza shop): the base
// customer with a link to the equipment that serves its seat alone (the pizza
// oven at its place), kept by its bubble when the bubble shows the order. Food
// already lying on that equipment's trays can be offered to it again after its
// order changed under it.
class FPSCustomer : public Customer {
public:
    FPSCustomer() = default;
    ~FPSCustomer() override;

    CustomerRef Clone() const override;
    // The customer part and the shown item; nothing for itself.
    void CopyFrom(const Customer& other) override;

    const std::shared_ptr<Equipment>& GetShownItem() const { return shownItem; }
    void SetShownItem(const std::shared_ptr<Equipment>& equipment) { shownItem = equipment; }

    // The ticks and crosses of its bubble's order rows are cleared (its order
    // changed under it); nothing with a bubble of another kind.
    void RefreshBubble() override;
    // Every tray of the shown item that holds a food offers it to the item's
    // customers again; nothing without a shown item.
    void OfferSeatTrayFood();

private:
    std::shared_ptr<Equipment> shownItem;
};

} // namespace Kit
