// customerday: a day of the sample bakery on the heroine's shop customer manager,
// headless. The manager is chosen from the console ("select_customer_manager"),
// reads the customer kinds and difficulties of Data/Resources/Customers, takes the
// day's schedule from its day file and a row of three seats, and runs the day on
// the 10 ms tick: customers arrive on their delta times and sit, the first is
// served (its order handed over by the run itself) and the queue moves up, the
// others wait until their patience runs out. It prints what happens on which tick,
// the served and lost counters, and writes the shop at its fullest as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const wchar_t* kDay = L"Data/Resources/Levels/Bakery/Day01.xml";
constexpr int kWidth = 600;
constexpr int kHeight = 300;
constexpr int kFloorY = 250;
constexpr int kServeTick = 3500;
constexpr int kLastTick = 20000;

// The shop's row of three seats; the customers drawn on it are those shown.
class RowShop : public CustomerShop {
public:
    std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring&) override {
        std::vector<WorkSpot> spots;
        for (int seat = 0; seat < 3; ++seat)
            for (const wchar_t* kind : {L"customer", L"doubleCustomer", L"bubble", L"money", L"box"}) {
                WorkSpot spot;
                spot.x = spot.x1 = 120 + 180 * seat;
                spot.y = spot.y1 = kFloorY;
                spot.layer = 2;
                spot.allow = {kind};
                spots.push_back(spot);
            }
        return spots;
    }
    void AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) override {
        shown[object.get()] = object;
    }
    bool RemoveFromScreen(const std::shared_ptr<ImageObject>& object) override {
        return shown.erase(object.get()) > 0;
    }
    // The day's fixed orders, a loaf at 3 each.
    bool GenerateOrder(CustomerBubbleKind, const CustomerPrototype& entry, Customer& customer) override {
        for (const CustomerPrototype::Order& items : entry.GetOrders()) {
            CustomerOrder order;
            for (const std::wstring& name : items) {
                auto food = std::make_shared<Food>(name);
                food->SetPrice(3);
                order.push_back(food);
            }
            customer.AddOrder(order);
        }
        return true;
    }
    SublevelRef GetCurrentSublevel() override { return day; }
    void Draw(Graphics& g) {
        for (const auto& [key, object] : shown)
            if (const auto alive = object.lock())
                alive->Draw(&g);
    }

    SublevelRef day;
    std::map<const ImageObject*, std::weak_ptr<ImageObject>> shown;
};

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/customerday/example.png";
    if (const int exit =
            Tools::StartTool(argc, argv, "customerday",
                             "usage: customerday [OUT.png] [--root DIR]\n"
                             "  Runs the sample bakery's first day of DIR/Data on the heroine's shop\n"
                             "  customer manager and writes the shop at its fullest to OUT.png\n"
                             "  (default tools/sheets/customerday/example.png).\n",
                             options))
        return exit;

    Tools::ToolResources resources("customerday");
    if (!resources.Load("Data/Resources/Customers/CustomerResources.xml", {"Customers"}))
        return 1;
    Tools::ToolSounds sounds(false);
    RowShop shop;
    SetCustomerShop(&shop);

    CustomerLibrary& library = CustomerLibrary::Instance();
    if (!library.LoadTemplates() || !library.LoadDifficulties()) {
        std::fprintf(stderr, "customerday: cannot read the customer kinds or difficulties\n");
        return 1;
    }
    InstallCustomerPrototypeReader();
    shop.day = std::make_shared<Sublevel>();
    if (!shop.day->LoadFromFile(kDay)) {
        std::fprintf(stderr, "customerday: cannot read %s\n", NarrowString(kDay).c_str());
        return 1;
    }

    // A screen makes its manager current; the console switches to another.
    SelectCustomerManager(L"fpsshop");
    std::printf("console: select_customer_manager(TpsShop)\n");
    CommandListener::Instance().ExecuteCommand(L"select_customer_manager(TpsShop)");
    CustomerManager* manager = CurrentCustomerManager();
    if (manager != &TPSCustomerManager::Instance()) {
        std::fprintf(stderr, "customerday: the console did not switch the manager\n");
        return 1;
    }
    std::printf("current manager: the heroine's shop\n");

    manager->LoadSpots(L"Bakery");
    manager->SetupForCurrentSublevel();
    manager->Activate(true);
    manager->SetScheduleLooping(false);
    manager->StartArrivals();

    struct Seated {
        int seat;
        std::string name;
    };
    std::map<const Customer*, Seated> seats;
    MemoryImage fullest;
    unsigned most = 0;
    for (int tick = 1; tick <= kLastTick; ++tick) {
        manager->Update();
        for (const CustomerRef& customer : CustomerSeats(manager->GetCustomers()))
            if (customer)
                customer->Update();
        CommandListener::Instance().Update();
        if (tick == kServeTick)
            if (const CustomerRef first = manager->GetCustomerAt(0)) {
                first->ClearOrders();
                manager->RemoveCustomer(first.get());
                std::printf("tick %d: %s served\n", tick, NarrowString(first->GetTemplateName()).c_str());
            }
        std::map<const Customer*, Seated> now;
        for (const CustomerRef& customer : manager->GetCustomers())
            now[customer.get()] = {customer->GetSeatIndex(), NarrowString(customer->GetTemplateName())};
        for (const auto& [customer, was] : seats)
            if (!now.count(customer))
                std::printf("tick %d: %s has gone from seat %d\n", tick, was.name.c_str(), was.seat);
        for (const CustomerRef& customer : manager->GetCustomers()) {
            const Seated& is = now[customer.get()];
            const auto before = seats.find(customer.get());
            if (before == seats.end())
                std::printf("tick %d: %s arrives, seat %d\n", tick, is.name.c_str(), is.seat);
            else if (before->second.seat != is.seat)
                std::printf("tick %d: %s moves to seat %d\n", tick, is.name.c_str(), is.seat);
        }
        seats.swap(now);
        if (manager->GetCustomerCount() > most && tick % 50 == 0) {
            most = manager->GetCustomerCount();
            fullest.Create(kWidth, kHeight);
            Graphics g(&fullest);
            g.SetColor(Color(255, 246, 220));
            g.FillRect(0, 0, kWidth, kHeight);
            g.SetColor(Color(214, 196, 170));
            g.FillRect(0, kFloorY - 4, kWidth, kHeight - kFloorY + 4);
            shop.Draw(g);
            g.SetColor(Color(74, 48, 33));
            char caption[64];
            std::snprintf(caption, sizeof caption, "%.2f S - %u CUSTOMERS", tick / 100.0, most);
            Tools::DrawLabel(g, 8, 8, caption);
        }
        if (manager->GetNextEntryIndex() >= manager->GetScheduleLength() && manager->GetCustomerCount() == 0)
            break;
    }
    std::printf("served %d, lost %d\n", manager->GetServedCount(), manager->GetLostCount());
    MakeCustomerManagerCurrent(nullptr);
    StopAllCustomerManagers();
    if (most == 0) {
        std::fprintf(stderr, "customerday: cannot write %s\n", options.out.c_str());
        return 1;
    }
    if (!Tools::WritePicture("customerday", options.out, fullest))
        return 1;
    std::printf("picture: %s\n", options.out.c_str());
    SetCustomerShop(nullptr);
    return 0;
}
