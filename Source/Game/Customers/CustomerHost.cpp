/*
 * Keeps one plain pointer to the current host, null at first, and never deletes it.
 */
#include "Game/Customers/CustomerHost.h"

namespace Kit {

namespace {
CustomerHost* currentHost = nullptr;
}

CustomerHost* CurrentCustomerHost() {
    return currentHost;
}

void SetCurrentCustomerHost(CustomerHost* host) {
    currentHost = host;
}

} // namespace Kit
