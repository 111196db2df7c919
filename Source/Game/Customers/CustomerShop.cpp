#include "Game/Customers/CustomerShop.h"

#include "Game/Customers/Customer.h"
#include "Game/Customers/FPSCustomer.h"

namespace Kit {

namespace {

CustomerShop* installed = nullptr;

} // namespace

std::shared_ptr<Customer> CustomerShop::NewCustomer(CustomerBubbleKind kind) {
    // The shops served with the cursor link each customer to its seat's equipment.
    if (kind == CustomerBubbleKind::Cursor || kind == CustomerBubbleKind::Pizza)
        return std::make_shared<FPSCustomer>();
    return std::make_shared<Customer>();
}

CustomerShop& CurrentCustomerShop() {
    static CustomerShop fallback;
    return installed ? *installed : fallback;
}

void SetCustomerShop(CustomerShop* shop) {
    installed = shop;
}

} // namespace Kit
