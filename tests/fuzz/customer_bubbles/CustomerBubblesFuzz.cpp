// Reads arbitrary bytes as a bubble file, a box file and a locker file (parts split
// by lines "----") and serves a customer with what they hold: a copy of the bubble
// with its hearts, the box and the locker; the menu, hearts lost down to the red
// flash, locking and unlocking by keys, a blink countdown, both order items handed
// over, the box closing, the money left, hovered and taken, with drawing on the way;
// the bubble is the plain one, the cursor shops' or the pizza shop's, by the size.
// Every image id finds the same small strip.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/SceneImages.h"
#include "fuzz/CustomerFuzzSupport.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 2) {
        const size_t at = bytes.find("\n----\n", start);
        if (at == std::string::npos)
            break;
        parts.push_back(bytes.substr(start, at - start));
        start = at + 6;
    }
    parts.push_back(bytes.substr(start));
    parts.resize(3);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::AnyIdImages images(12, 64, 4, 1);
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetSceneImageSource(&images);
    Kit::FuzzSupport::CustomerFuzzHost host;
    host.daily = size % 3 == 0 ? 7.5f : 0.0f;
    Kit::SetCurrentCustomerHost(&host);

    const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));
    TiXmlDocument bubbleDoc, boxDoc, lockerDoc;
    Kit::ParseXmlText(bubbleDoc, parts[0]);
    Kit::ParseXmlText(boxDoc, parts[1]);
    Kit::ParseXmlText(lockerDoc, parts[2]);
    // The plain bubble, the cursor shops' and the pizza shop's, by the input's size.
    std::unique_ptr<Kit::Bubble> madeTemplate;
    if (size % 3 == 1)
        madeTemplate = std::make_unique<Kit::FPSBubble>();
    else if (size % 3 == 2)
        madeTemplate = std::make_unique<Kit::PizzaBubble>();
    else
        madeTemplate = std::make_unique<Kit::Bubble>();
    Kit::Bubble& bubbleTemplate = *madeTemplate;
    bubbleTemplate.LoadTemplate(bubbleDoc.RootElement());
    bubbleTemplate.GetFlashTimer().Load(bubbleDoc.RootElement());
    Kit::Box boxTemplate;
    boxTemplate.LoadTemplateElement(boxDoc.RootElement());
    auto lockerTemplate = std::make_shared<Kit::CustomerLocker>();
    lockerTemplate->LoadElement(lockerDoc.RootElement());

    auto customer = std::make_shared<Kit::Customer>();
    customer->GetProperties().hearts = 3;
    customer->GetProperties().heartRate = 0.5f;
    customer->GetProperties().tip = static_cast<float>(size % 7);
    customer->SetPosition(10, 40, true);
    auto pie = std::make_shared<Kit::Food>(L"Pie");
    pie->SetPrice(static_cast<float>(size % 13));
    auto tart = std::make_shared<Kit::Food>(L"Tart");
    customer->AddOrder(Kit::CustomerOrder{pie, tart});
    auto bubble = std::dynamic_pointer_cast<Kit::Bubble>(bubbleTemplate.CloneBubble());
    customer->SetBubble(bubble);
    bubble->RefreshOrder();
    bubble->SetPosition(0, 0, true);
    customer->SetBox(boxTemplate);
    customer->SetBoxAnchor(Kit::Point(40, 40));
    customer->GetBox()->SetPositionF(30, 30, true);
    customer->CreateLocker(lockerTemplate);
    auto locker = std::dynamic_pointer_cast<Kit::CustomerLocker>(customer->GetLocker());
    bubble->SetSingle(size % 2 == 0);
    customer->SetState(Kit::CustomerState::WaitingForMenu, false);
    customer->Enter();

    Kit::ActionTimer countdown;
    countdown.SetDuration(static_cast<float>(size % 5) * 0.5f);
    countdown.Start();
    bubble->StartBlink(&countdown, 1);

    Kit::MemoryImage target;
    target.Create(120, 120);
    Kit::Graphics g(&target);
    for (int tick = 0; tick < 400; ++tick) {
        host.Update();
        countdown.Update();
        customer->Update();
        bubble->Update();
        if (tick == 5)
            bubble->MouseDown(1, 1, 1, 1);
        if (tick == 20 && locker)
            locker->AddKey(1);
        if (tick == 60 && locker)
            locker->RemoveKey(1);
        if (tick == 40 || tick == 45) {
            bool complete = false;
            bubble->CheckFood(tick == 40 ? pie : tart, complete);
            bubble->StartOrderDisplay();
        }
        if (auto* pizza = dynamic_cast<Kit::PizzaBubble*>(bubble.get()); pizza && (tick == 50 || tick == 70))
            pizza->SetInOven(tick == 50);
        if (tick == 90 || tick == 95)
            customer->ServeOrderItem(0);
        if (tick % 25 == 0) {
            bubble->HitTestIfHoverable(5, 5);
            customer->Draw(&g);
            bubble->Draw(&g);
        }
        if (customer->GetMoney()) {
            customer->MoneyMouseOver(12, 42);
            customer->GetMoney()->Draw(&g);
            customer->TakeMoney();
            customer->CollectMoney();
        }
    }
    bubble->StopBlink();
    customer->GetBox()->Draw(&g);
    customer->LeaveAngryLosingMoney(-1);

    // The commands posted go nowhere.
    Kit::CommandListener::Instance().Update();
    Kit::SetCurrentCustomerHost(nullptr);
    Kit::SetSceneImageSource(nullptr);
    return 0;
}
