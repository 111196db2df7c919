/*
 * Empties the fourteen hook lists of one customer's delegate in a single call; every query on it
 * then answers yes until hooks are added.
 */
#include "Game/Customers/CustomerDelegate.h"

namespace Kit {

void CustomerDelegate::ClearAll() {
    ClearAddOrderHooks();
    ClearTakeFoodHooks();
    ClearDrawHooks();
    ClearUpdateHooks();
    ClearMouseDownHooks();
    ClearClickHooks();
    ClearTakeMoneyHooks();
    ClearGiveMenuHooks();
    ClearEnterHooks();
    ClearReactHooks();
    ClearBoxServedHooks();
    ClearNotifyHooks();
    ClearTakeProductHooks();
    ClearChangeHeartsHooks();
}

} // namespace Kit
