// The kinds of special behaviour, under the names the day files use.

#include "Game/Customers/Dude.h"
#include "Game/Customers/Freazer.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Customers/Ninja.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

void RegisterUniqueDataKinds() {
    UDDummy<SRStarter>::RegisterUD(L"SRStarter");
    UDDummy<MoneyGrabber>::RegisterUD(L"MoneyGrabber");
    UDDummy<Ninja>::RegisterUD(L"Ninja");
    UDDummy<Dude>::RegisterUD(L"Dude");
    UDDummy<Freazer>::RegisterUD(L"Freazer");
    UDDummy<CopyOrder>::RegisterUD(L"CopyOrder");
}

} // namespace Kit
