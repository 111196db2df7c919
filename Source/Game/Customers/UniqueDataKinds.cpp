// The kinds of special behaviour, under the names the day files use.

#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/Dude.h"
#include "Game/Customers/EntryBehaviours.h"
#include "Game/Customers/Freazer.h"
#include "Game/Customers/Lena.h"
#include "Game/Customers/MenuHelper.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Customers/Mutator.h"
#include "Game/Customers/Ninja.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/Pirate.h"
#include "Game/Customers/RescueBehaviours.h"
#include "Game/Customers/Twiner.h"
#include "Game/Customers/UniqueDataRegistry.h"

namespace Kit {

// Each line ties a name to the Create and Clone functions of one class. RegisterUniqueDataKind
// lower-cases the name, so two names that differ just in letter case would share one entry and the
// later line would win. Otherwise the order of the lines does not matter, as the map sorts by
// name.
void RegisterUniqueDataKinds() {
    UDDummy<SRStarter>::RegisterUD(L"SRStarter");
    UDDummy<MoneyGrabber>::RegisterUD(L"MoneyGrabber");
    UDDummy<Ninja>::RegisterUD(L"Ninja");
    UDDummy<Dude>::RegisterUD(L"Dude");
    UDDummy<Freazer>::RegisterUD(L"Freazer");
    UDDummy<Lena>::RegisterUD(L"Lena");
    UDDummy<MenuHelper>::RegisterUD(L"MenuHelper");
    UDDummy<Mutator>::RegisterUD(L"Mutator");
    UDDummy<DCWatcher>::RegisterUD(L"DCWatcher");
    // The string is the key, not the class name: ReadUniqueData looks up an element's tag, so a
    // VIP tag finds the class Vip, and changing the string would leave day files that use it
    // without a match.
    UDDummy<Vip>::RegisterUD(L"VIP");
    UDDummy<MirelLover>::RegisterUD(L"MirelLover");
    UDDummy<Politician>::RegisterUD(L"Politician");
    UDDummy<Pirate>::RegisterUD(L"Pirate");
    UDDummy<CopyOrder>::RegisterUD(L"CopyOrder");
    UDDummy<Twiner>::RegisterUD(L"Twiner");
    UDDummy<ScenarioHolder>::RegisterUD(L"ScenarioHolder");
    UDDummy<HeartGiver>::RegisterUD(L"HeartGiver");
    UDDummy<FortuneTeller>::RegisterUD(L"FortuneTeller");
    UDDummy<Cameraman>::RegisterUD(L"Cameraman");
    UDDummy<Stuntman>::RegisterUD(L"Stuntman");
    UDDummy<Fireman>::RegisterUD(L"Fireman");
    UDDummy<Jack>::RegisterUD(L"Jack");
}

} // namespace Kit
