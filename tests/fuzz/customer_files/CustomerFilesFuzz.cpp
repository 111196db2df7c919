// Reads arbitrary bytes as the customer managers' files: a day file with its
// customer elements, a difficulties file and a price table (the parts cut at
// lines "----"), and runs the day's schedule through a queue and a fixed-seat
// manager on a layout of three seats: arrivals, customers leaving, a looping
// schedule, a day ending mid-way.
#include "../CustomerDayFuzzSupport.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Levels/Sublevel.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void RunDay(const Kit::SublevelRef& day, bool queue, bool looping) {
    // The same callback goes to both StartDay and FinishDay; it captures nothing and only sets the
    // global customer host to the manager it is given.
    const auto makeCurrent = [](Kit::CustomerManager* manager) { Kit::SetCurrentCustomerHost(manager); };
    const std::unique_ptr<Kit::CustomerManager> started = Kit::FuzzSupport::StartDay(day, queue, makeCurrent);
    Kit::CustomerManager& manager = *started;
    manager.SetScheduleLooping(looping);
    for (int tick = 0; tick < 400; ++tick) {
        manager.Update();
        // Ticks 0, 37, 74 and so on up to 370 take out whoever is at index 0, if anyone, so
        // customers also leave in the middle of the schedule.
        if (tick % 37 == 0)
            if (const Kit::CustomerRef first = manager.GetCustomerAt(0))
                manager.RemoveCustomer(first.get());
        // The loop walks its own CustomerSeats object, which lives until the loop ends; a seat in
        // it may be null.
        for (const Kit::CustomerRef& customer : Kit::CustomerSeats(manager.GetCustomers()))
            if (customer)
                customer->Update();
    }
    // The manager is still owned by started here and is destroyed only when this function returns.
    Kit::FuzzSupport::FinishDay(manager, makeCurrent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initializer runs once per process, on the first input, so later inputs share the same
    // three customer kinds.
    static const bool ready = [] {
        Kit::InstallCustomerPrototypeReader();
        Kit::CustomerTemplateMap kinds;
        for (const wchar_t* name : {L"granny", L"postman", L"phone"}) {
            auto kind = std::make_shared<Kit::CustomerTemplate>();
            kind->name = name;
            kind->properties->hearts = 3;
            kind->properties->heartRate = 0.5f;
            // Wrapping the name in a wstring compares the characters; comparing two pointers would
            // not.
            kind->properties->phone = std::wstring(name) == L"phone";
            kinds[name] = kind;
        }
        Kit::CustomerLibrary::Instance().SetTemplates(std::move(kinds));
        return true;
    }();
    (void)ready;
    static Kit::FuzzSupport::ThreeSeatLayout layout(0);
    Kit::SetCustomerShop(&layout);

    const std::vector<std::string> parts = Kit::FuzzSupport::SplitParts(data, size);
    Kit::CustomerDifficultyMap difficulties;
    // Key 0 has an entry before the second part is read, so the map is not empty when that part is
    // missing or does not parse.
    difficulties[0] = std::make_shared<Kit::CustomerProperties>();
    if (parts.size() > 1) {
        TiXmlDocument document;
        if (Kit::ParseXmlDocument(parts[1], document))
            Kit::ReadCustomerDifficulties(document, difficulties, false);
    }
    // The library outlives this call, so the map is handed over for every input, with or without a
    // second part.
    Kit::CustomerLibrary::Instance().SetDifficulties(difficulties);
    if (parts.size() > 2) {
        TiXmlDocument document;
        // The prices are dropped after reading; only the reader itself is exercised.
        Kit::PriceTable prices;
        if (Kit::ParseXmlDocument(parts[2], document))
            Kit::ReadPriceTable(document, prices);
    }

    TiXmlDocument document;
    // The first part is read without a size check, which relies on SplitParts returning at least
    // one part, even for empty input.
    if (Kit::ParseXmlDocument(parts[0], document) && document.RootElement()) {
        auto day = std::make_shared<Kit::Sublevel>();
        day->LoadFromXml(document.RootElement());
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement("Customer"); element;
             element = element->NextSiblingElement("Customer")) {
            Kit::CustomerPrototype strict;
            strict.Load(element, true);
            // The second load goes into the object the first one has already filled, with the flag
            // turned off.
            strict.Load(element, false);
        }
        // Both runs share one Sublevel: first a queue that does not loop, then fixed seats with a
        // looping schedule.
        RunDay(day, true, false);
        RunDay(day, false, true);
    }
    Kit::SetCustomerShop(nullptr);
    return 0;
}
