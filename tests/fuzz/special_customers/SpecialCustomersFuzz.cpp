// Reads arbitrary bytes as the special customers' files: a day file whose
// customers carry behaviours ("UniqueData"), then the ice, delirium, a kind's
// smoke element and the mutation (the parts cut at lines "----"), and runs the day through a queue
// and a fixed-seat manager of three seats: customers arrive with their
// behaviours, get their menus, leave their money, are frozen and smoked, leave,
// and everything is drawn.
#include "../CustomerDayFuzzSupport.h"
#include "../CustomerFuzzSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "Game/Levels/Sublevel.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plays one day from start to finish on a queue or a fixed-seat manager. Each tick updates the
// manager first, then gives every seated customer at most one scripted action, followed by its own
// update and draw, so each action is seen by the drawing code in the same tick.
void RunDay(const Kit::SublevelRef& day, bool queue, Kit::Graphics& g) {
    const auto makeCurrent = [](Kit::CustomerManager* manager) { Kit::MakeCustomerManagerCurrent(manager); };
    const std::unique_ptr<Kit::CustomerManager> started = Kit::FuzzSupport::StartDay(day, queue, makeCurrent);
    Kit::CustomerManager& manager = *started;
    for (int tick = 0; tick < 700; ++tick) {
        manager.Update();
        // The seats are held in a local for the whole tick, so RemoveCustomer below does not
        // change the list being walked, and the customer it removes can still be updated and drawn
        // once more.
        const Kit::CustomerSeats seats = manager.GetCustomers();
        for (size_t seat = 0; seat < seats.size(); ++seat) {
            const Kit::CustomerRef& customer = seats[seat];
            if (!customer)
                continue;
            // The script repeats every 97 ticks and is shifted by 13 per seat, so neighbours are
            // in different phases. Step 10 first comes at tick 10 for seat 0, at tick 94 for seat
            // 1 (94 + 13 = 107, 107 % 97 = 10) and at tick 81 for seat 2. Seats 1 and 2 therefore
            // reach the money step before the menu step.
            const int step = (tick + static_cast<int>(seat) * 13) % 97;
            if (step == 10)
                customer->GiveMenu();
            else if (step == 40 && customer->GetState() != Kit::CustomerState::Gone) {
                // The state test above keeps a customer that is already Gone from leaving money
                // again when step 40 comes round.
                customer->SetState(Kit::CustomerState::Gone, false);
                customer->LeaveMoney(5, 2);
            } else if (step == 55)
                customer->Freeze();
            else if (step == 60)
                customer->StartSmoke();
            else if (step == 70)
                customer->Unfreeze(true);
            else if (step == 90)
                manager.RemoveCustomer(customer.get());
            customer->Update();
            // The cast gives null both for a customer without a bubble and for a bubble of another
            // class; either is skipped.
            if (const auto bubble = std::dynamic_pointer_cast<Kit::Bubble>(customer->GetBubble())) {
                bubble->Update();
                bubble->Draw(&g);
            }
            customer->Draw(&g);
        }
    }
    Kit::FuzzSupport::FinishDay(manager, makeCurrent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::AnyIdImages images(40, 60, 1, 4);
    // Runs once per process, on the first input. The images are static because the registered
    // pointer has to stay valid for later inputs.
    static const bool ready = [] {
        Kit::SetSceneImageSource(&images);
        Kit::InstallCustomerPrototypeReader();
        Kit::InstallUniqueDataMaker();
        Kit::InstallCustomerObjectReaders();
        Kit::CustomerDifficultyMap difficulties;
        difficulties[0] = std::make_shared<Kit::CustomerProperties>();
        Kit::CustomerLibrary::Instance().SetDifficulties(difficulties);
        return true;
    }();
    (void)ready;
    static Kit::FuzzSupport::ThreeSeatLayout layout(100);
    Kit::SetCustomerShop(&layout);

    const std::vector<std::string> parts = Kit::FuzzSupport::SplitParts(data, size);
    // The effect files as the customers folder would hold them; any bubble file
    // is a plain bubble.
    std::vector<std::string> effects(parts.begin() + 1, parts.end());
    // Pads missing parts with empty strings and drops extra ones, so indexes 0 to 3 below always
    // exist. A day file with one effect part fills effects[0] and leaves the other three empty.
    effects.resize(4);
    Kit::CustomerLibrary::Instance().SetFileReader(
        [&effects](const std::wstring& path, TiXmlDocument& document) {
            if (path.find(L"Bubbles/") != std::wstring::npos)
                return Kit::ParseXmlDocument("<Bubble/>", document);
            if (path.find(L"Ice.xml") != std::wstring::npos)
                return Kit::ParseXmlDocument(effects[0], document);
            if (path.find(L"Delirium") != std::wstring::npos)
                return Kit::ParseXmlDocument(effects[1], document);
            // Index 3, because effects[2] is the smoke element, which is parsed directly below and
            // not served by path.
            if (path.find(L"Mutation.xml") != std::wstring::npos)
                return Kit::ParseXmlDocument(effects[3], document);
            return false;
        });

    Kit::CustomerTemplateMap kinds;
    TiXmlDocument smokeDocument;
    Kit::ParseXmlDocument(effects[2], smokeDocument);
    for (const wchar_t* name : {L"granny", L"postman"}) {
        auto kind = std::make_shared<Kit::CustomerTemplate>();
        kind->name = name;
        kind->properties->hearts = 3;
        kind->properties->heartRate = 0.7f;
        auto smoke = std::make_shared<Kit::CustomerSmoke>();
        // A kind gets smoke only if the element loads; otherwise its smoke stays as the template
        // was constructed.
        if (smoke->Load(smokeDocument.RootElement()))
            kind->smoke = smoke;
        kinds[name] = kind;
    }
    Kit::CustomerLibrary::Instance().SetTemplates(std::move(kinds));

    Kit::MemoryImage target;
    target.Create(400, 400);
    Kit::Graphics g(&target);
    TiXmlDocument document;
    // Text that does not parse or has no root skips both runs but still reaches the clean-up at
    // the end.
    if (Kit::ParseXmlDocument(parts[0], document) && document.RootElement()) {
        auto day = std::make_shared<Kit::Sublevel>();
        day->LoadFromXml(document.RootElement());
        RunDay(day, true, g);
        // The same day object is used again, so this run starts from whatever the queue run left
        // in it.
        RunDay(day, false, g);
    }
    // The reader refers to the local effects, so it must be removed before they go out of scope.
    Kit::CustomerLibrary::Instance().SetFileReader(nullptr);
    Kit::SetCustomerShop(nullptr);
    return 0;
}
