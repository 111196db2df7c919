#include "Game/Customers/CustomerShop.h"

#include "Game/Customers/Customer.h"

namespace Kit {

namespace {

CustomerShop* installed = nullptr;

} // namespace

std::shared_ptr<Customer> CustomerShop::NewCustomer(CustomerBubbleKind) {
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
