// bubblestrip: a customer's order bubble through one visit, headless, on a serving
// counter of its own. Everything comes from the data: the customer "Granny" of
// Data/Resources/Customers/CustomerTemplates.xml, the bakery's bubble
// (Bubbles/TPSBubble.xml), box (Boxes/TPS_Box.xml) and lock sign, the sample foods,
// and the pictures of groups "Customers", "Bubbles" and "Food".
//
// The visit: the customer arrives and asks for the menu; a click on the bubble
// hands it over (the question sign while she reads); she orders a croissant and a
// coffee and loses a heart every 1.5 s until her bubble flashes red at the last
// one; the console command "serve_customer(0)" (a debug command, as the developer
// console runs it) hands her the items one by one: each leaves the order into her
// box with a happy jump, the second fills her heart again and the box closes. She
// walks off and leaves her money, which highlights under the mouse and is booked
// by a click. The run prints what happens on which tick and writes a strip of
// pictures of the bubble's moments as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/CustomerSandbox.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Food/FoodManager.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kTemplates = "Data/Resources/Customers/CustomerTemplates.xml";
constexpr const wchar_t* kBubbleFile = L"Data/Resources/Customers/Bubbles/TPSBubble.xml";
constexpr const wchar_t* kBoxFile = L"Data/Resources/Customers/Boxes/TPS_Box.xml";
constexpr const wchar_t* kLockerFile = L"Data/Resources/Customers/CustomerLockerBakery.xml";
constexpr int kPanelWidth = 260;
constexpr int kPanelHeight = 340;
constexpr int kFloorY = 310;
constexpr int kLastTick = 3000;

// The bakery's bubble shows the order as the foods' icons on its order places.
class CounterBubble : public Bubble {
public:
    void DrawOrder(Graphics* g) override {
        const CustomerOrder& items = GetOrderItems();
        const std::deque<Rect>& places = GetFoodPositions();
        for (size_t i = 0; i < items.size() && i < places.size(); ++i) {
            MemoryImage* icon = items[i] ? items[i]->GetAnimationImage(Food::IconImage) : nullptr;
            if (!icon)
                continue;
            const Rect& place = places[i];
            g->DrawImageStretched(icon, GetX() + place.x, GetY() + place.y, place.width, place.height);
        }
    }
};

// One seat and its counter: the sandbox stage of one customer with its bubble,
// box and money placed on the counter, and the debug command that hands the
// customer an item of its order.
class ServingCounter : public CustomerSandbox {
public:
    explicit ServingCounter(const CustomerTemplateMap& templates)
        : CustomerSandbox(templates, kPanelWidth / 2, kFloorY) {
        CommandListener::Instance().RegisterCommand(
            L"serve_customer", this, L"serve_customer([index]): hands the customer an item of its order");
    }
    ~ServingCounter() override { CommandListener::Instance().UnregisterHandler(this); }

    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override {
        if (name != L"serve_customer")
            return CustomerSandbox::HandleCommand(name, arguments);
        const ParsedCommand command(name, arguments);
        const bool taken = GetCustomer() && GetCustomer()->ServeOrderItem(command.ArgInt(0, 0));
        std::printf("serve_customer: %s\n", taken ? "taken" : "refused");
    }

    void RefreshPlacement() override {
        CustomerSandbox::RefreshPlacement();
        const CustomerRef& customer = GetCustomer();
        if (!customer)
            return;
        if (GetBubble())
            GetBubble()->SetPosition(kPanelWidth / 2 - 60, 4, true);
        if (const auto& box = customer->GetBox()) {
            box->SetAnchor(Point(customer->GetX() + customer->GetWidth(), kFloorY));
            box->SetPositionF(static_cast<float>(kPanelWidth - 96), static_cast<float>(kFloorY - 84), false);
        }
        if (const auto& money = customer->GetMoney())
            money->SetPosition(kPanelWidth / 2 - money->GetWidth() / 2, kFloorY - money->GetHeight() - 4,
                               true);
    }

    // The customer with its bubble, box and locker.
    void Seat(const CustomerRef& who, const Bubble& bubbleTemplate, const Box& boxTemplate,
              const CustomerLocker& lockerTemplate) {
        auto bubble = std::make_shared<CounterBubble>();
        bubble->Assign(bubbleTemplate);
        bubble->LoadImages();
        who->SetBox(boxTemplate);
        who->CreateLocker(lockerTemplate.CloneEffect());
        CustomerSandbox::Seat(who, bubble);
    }
};

MemoryImage Panel(ServingCounter& counter, int tick, const std::string& caption) {
    return Tools::StripPanel(
        kPanelWidth, kPanelHeight, kFloorY, [&counter](Graphics* g) { counter.Draw(g); }, tick,
        kPanelHeight - 36, caption);
}

bool LoadElementFile(const wchar_t* path, TiXmlDocument& document) {
    if (LoadXmlDocument(path, document) && document.RootElement())
        return true;
    std::fprintf(stderr, "bubblestrip: cannot read %s\n", NarrowString(path).c_str());
    return false;
}

FoodRef OrderItem(const wchar_t* id) {
    FoodRef food = CloneFood(FoodManager::Instance().GetFoodDefinition(id));
    if (food)
        food->SetCooked();
    return food;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/bubblestrip/example.png";
    if (const int exit = Tools::StartTool(
            argc, argv, "bubblestrip",
            "usage: bubblestrip [OUT.png] [--root DIR]\n"
            "  One customer's visit from the menu request to the money taken, written as\n"
            "  a strip of the bubble's moments (default tools/sheets/bubblestrip/example.png).\n",
            options))
        return exit;

    Tools::ToolResources resources("bubblestrip");
    if (!resources.Load("Data/Properties/resources.xml", {"Food"}) ||
        !resources.Load("Data/Resources/Customers/CustomerResources.xml", {"Customers"}) ||
        !resources.Load("Data/Resources/Customers/BubbleResources.xml", {"Bubbles"}))
        return 1;
    Tools::ToolSounds sounds(true);
    // The commands the customer sends to the rest of the game (the money to the
    // day's cash, the meters).
    Tools::PrintedCommands commands({L"icon_state", L"tutorial_notify", L"activate_tutorial",
                                     L"cutomer_hearts", L"mirel_command", L"served_plus"});

    FoodManager& foods = FoodManager::Instance();
    if (!foods.LoadDefaultFoodDefinitions()) {
        std::fprintf(stderr, "bubblestrip: cannot read the food definitions\n");
        return 1;
    }
    TiXmlDocument templatesDocument;
    CustomerTemplateMap templates;
    if (!LoadXmlDocumentA(kTemplates, templatesDocument) ||
        !ReadCustomerTemplates(templatesDocument, templates, kTemplates, nullptr) ||
        !templates.count(L"granny")) {
        std::fprintf(stderr, "bubblestrip: cannot read %s\n", kTemplates);
        return 1;
    }
    TiXmlDocument bubbleDocument;
    if (!LoadElementFile(kBubbleFile, bubbleDocument))
        return 1;
    Bubble bubbleTemplate;
    bubbleTemplate.LoadTemplate(bubbleDocument.RootElement());
    Box boxTemplate;
    CustomerLocker lockerTemplate;
    if (!boxTemplate.LoadTemplate(kBoxFile) || !lockerTemplate.LoadFile(kLockerFile)) {
        std::fprintf(stderr, "bubblestrip: cannot read the box or the locker file\n");
        return 1;
    }

    ServingCounter counter(templates);
    auto customer = std::make_shared<Customer>();
    customer->TakeTemplate(*templates[L"granny"]);
    customer->GetProperties().heartRate = 1.5f;
    customer->AddOrder(CustomerOrder{OrderItem(L"Croissant"), OrderItem(L"Coffee")});
    counter.Seat(customer, bubbleTemplate, boxTemplate, lockerTemplate);
    customer.reset();

    // The moments drawn and what the player and the console do, by tick.
    std::vector<MemoryImage> panels;
    int hearts = counter.GetCustomer()->GetHearts();
    int state = counter.GetCustomer()->GetState();
    int servedAt = 0;
    int leftAt = 0;
    int redShown = 0;
    bool clicked = false;
    for (int tick = 1; tick <= kLastTick; ++tick) {
        sounds.tick = tick;
        commands.tick = tick;
        counter.Update();
        CommandListener::Instance().Update();
        CustomerRef who = counter.GetCustomer();
        if (!who) {
            std::printf("tick %d: removed\n", tick);
            panels.push_back(Panel(counter, tick, "GONE"));
            break;
        }
        if (who->GetHearts() != hearts) {
            hearts = who->GetHearts();
            std::printf("tick %d: hearts %d\n", tick, hearts);
        }
        if (who->GetState() != state) {
            state = who->GetState();
            std::printf("tick %d: state %d\n", tick, state);
        }
        if (tick == 45 || tick == 70 || tick == 200)
            panels.push_back(Panel(counter, tick,
                                   tick == 45   ? "ASKS FOR THE MENU"
                                   : tick == 70 ? "READS THE MENU"
                                                : "ORDERS"));
        if (tick == 50) {
            const bool taken = counter.GetBubble()->MouseDown(counter.GetBubble()->GetX() + 60,
                                                              counter.GetBubble()->GetY() + 40, 1, 1);
            std::printf("tick %d: click on the bubble %s\n", tick, taken ? "taken" : "missed");
        }
        if (tick > 200 && !redShown && hearts == 1 && counter.GetBubble()->GetAnimationIndex() == 2) {
            redShown = tick;
            panels.push_back(Panel(counter, tick, "LAST HEART - RED"));
        }
        if (redShown && tick == redShown + 60) {
            std::printf("console: serve_customer(0)\n");
            CommandListener::Instance().ExecuteCommand(L"serve_customer(0)");
        }
        if (redShown && tick == redShown + 75)
            panels.push_back(Panel(counter, tick, "SERVED ONE - HAPPY"));
        if (redShown && tick == redShown + 120) {
            std::printf("console: serve_customer(0)\n");
            CommandListener::Instance().ExecuteCommand(L"serve_customer(0)");
            servedAt = tick;
        }
        if (servedAt && tick == servedAt + 30)
            panels.push_back(Panel(counter, tick, "ORDER IN THE BOX"));
        if (servedAt && tick == servedAt + 75)
            panels.push_back(Panel(counter, tick, "BOX CLOSED"));
        if (const auto& money = who->GetMoney(); money && !leftAt) {
            leftAt = tick;
            std::printf("tick %d: money left: %g and tip %g\n", tick, static_cast<double>(money->GetAmount()),
                        static_cast<double>(money->GetTip()));
        }
        if (leftAt && tick == leftAt + 20) {
            const auto& money = who->GetMoney();
            who->MoneyMouseOver(money->GetX() + money->GetWidth() / 2,
                                money->GetY() + money->GetHeight() / 2);
            panels.push_back(Panel(counter, tick, "MONEY - HOVERED"));
        }
        if (leftAt && tick == leftAt + 40 && !clicked) {
            clicked = true;
            const auto money = who->GetMoney();
            const bool taken = who->MoneyMouseDown(money->GetX() + money->GetWidth() / 2,
                                                   money->GetY() + money->GetHeight() / 2, 1, 1);
            std::printf("tick %d: click on the money %s\n", tick, taken ? "taken" : "missed");
        }
    }
    if (counter.GetCustomer()) {
        std::fprintf(stderr, "bubblestrip: the customer was still there after %d ticks\n", kLastTick);
        return 1;
    }

    if (!Tools::WriteStrip("bubblestrip", options.out, panels))
        return 1;
    std::printf("picture: %s (%zu moments)\n", options.out.c_str(), panels.size());
    return 0;
}
