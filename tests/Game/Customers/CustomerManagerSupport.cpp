/*
 * Builds the world the customer manager tests run in and drives it by hand, tick by tick. The
 * constructor fills the shared CustomerLibrary and lays out the shop's seats before it makes the
 * manager; StartDay then has the manager take that layout and a day from MakeDay. From there time
 * passes only through Tick, which TicksUntilCount repeats.
 */
#include "Game/Customers/CustomerManagerSupport.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerPrototype.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit::CustomerTest {

void InstallSampleKinds() {
    CustomerTemplateMap kinds;
    for (const wchar_t* name : {L"Granny", L"Postman", L"Phone"}) {
        auto kind = std::make_shared<CustomerTemplate>();
        kind->name = name;
        kind->properties->hearts = 5;
        kind->properties->heartRate = 10;
        kind->properties->phone = std::wstring(name) == L"Phone";
        kind->animations = SampleAnimations();
        // Keyed in lower case, so "Granny" is found under "granny".
        kinds[LowerCaseCopyW(name)] = kind;
    }
    CustomerLibrary::Instance().SetTemplates(std::move(kinds));
    CustomerDifficultyMap difficulties;
    difficulties[0] = std::make_shared<CustomerProperties>();
    difficulties[1] = std::make_shared<CustomerProperties>();
    // Added to the kind's own hearts: 5 - 1 leaves a customer 4.
    difficulties[1]->hearts = -1;
    CustomerLibrary::Instance().SetDifficulties(std::move(difficulties));
}

SublevelRef MakeDay(const std::string& customers, int maxCustomers) {
    InstallCustomerPrototypeReader();
    TiXmlDocument document;
    ParseXmlDocument("<Sublevel id=\"1\" name=\"Test\" maxCustomerCount=\"" + std::to_string(maxCustomers) +
                         "\">" + customers + "</Sublevel>",
                     document);
    auto day = std::make_shared<Sublevel>();
    day->LoadFromXml(document.RootElement());
    return day;
}

ManagerWorld::ManagerWorld(bool queue, int seats, bool pizza) {
    InstallSampleKinds();
    shop.LayOutSeats(seats);
    CustomerPlayStyle style;
    style.queue = queue;
    style.cursorShop = !queue;
    style.kind = CustomerBubbleKind::Cursor;
    // A queue takes precedence, so pizza has no effect with it.
    if (queue)
        style.kind = CustomerBubbleKind::Heroine;
    else if (pizza)
        style.kind = CustomerBubbleKind::Pizza;
    std::unique_ptr<CustomerSeating> seating;
    if (queue)
        seating = std::make_unique<QueueSeating>();
    else
        seating = std::make_unique<FixedSeating>();
    manager = std::make_unique<CustomerManager>(style, std::move(seating));
    SetCurrentCustomerHost(manager.get());
}

ManagerWorld::~ManagerWorld() {
    // Runs before the members are destroyed, so the host is unset while the manager still exists.
    SetCurrentCustomerHost(nullptr);
}

void ManagerWorld::StartDay(const SublevelRef& day) {
    manager->LoadSpots(L"");
    manager->SetupForSublevel(day, true);
    manager->Activate(true);
    // The schedule runs once; a test that wants loops turns them on after StartDay.
    manager->SetScheduleLooping(false);
    manager->StartArrivals();
}

void ManagerWorld::Tick() {
    manager->Update();
    // Walks a copy, so an update that changes the manager's seats cannot upset the loop; an empty
    // fixed seat is null.
    for (const CustomerRef& customer : CustomerSeats(manager->GetCustomers()))
        if (customer)
            customer->Update();
}

int ManagerWorld::TicksUntilCount(unsigned count, int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
        // Ticks before it counts, so the result is at least 1 even if the count already held.
        Tick();
        if (manager->GetCustomerCount() == count)
            return tick;
    }
    return -1;
}

} // namespace Kit::CustomerTest
