#pragma once

// A shop for the customer manager tests: a layout of work spots, a screen that
// records what is shown and hidden, and customer kinds with the sample
// animations; a manager of either seating made current while it lives.

#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/CustomerTestSupport.h"
#include "libCore/OwnSession.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::CustomerTest {

class TestShop : public CustomerShop {
public:
    TestShop() { SetCustomerShop(this); }
    ~TestShop() override { SetCustomerShop(nullptr); }

    std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring&) override { return layout; }
    void AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) override {
        onScreen[object.get()] = layer;
    }
    bool RemoveFromScreen(const std::shared_ptr<ImageObject>& object) override {
        return onScreen.erase(object.get()) > 0;
    }
    void OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& entry) override {
        phoneCalls.push_back(entry);
    }
    std::vector<std::wstring> GetDayEquipment() override { return equipment; }
    SublevelRef GetCurrentSublevel() override { return day; }
    void ResetSeatEquipment(int seat) override { seatResets.push_back(seat); }
    bool IsFashionShopActive() override { return fashionShop; }
    bool IsTutorialRunning() override { return tutorialRunning; }
    bool IsDayClosed() override { return dayClosed; }
    void PostCommand(const std::wstring& text) override { posted.push_back(text); }
    void ShowError(const std::wstring& title, const std::wstring& text) override {
        errors.push_back(title + L": " + text);
    }

    // Seats 0..n-1: a customer spot at (100 + 100 n, 300) on layer 2, a partner
    // spot 30 to its right, a bubble spot above it (second point further up), a
    // money and a box spot below.
    void LayOutSeats(int seats) {
        layout.clear();
        for (int n = 0; n < seats; ++n) {
            const int x = 100 + 100 * n;
            layout.push_back(Spot(L"customer", x, 300, 2));
            layout.push_back(Spot(L"doubleCustomer", x + 30, 300, 2));
            WorkSpot bubble = Spot(L"Bubble", x, 200, 3);
            bubble.x1 = x + 5;
            bubble.y1 = 150;
            layout.push_back(bubble);
            layout.push_back(Spot(L"money", x, 320, 4));
            layout.push_back(Spot(L"box", x, 330, 4));
        }
    }
    static WorkSpot Spot(const wchar_t* kind, int x, int y, int layer) {
        WorkSpot spot;
        spot.x = spot.x1 = x;
        spot.y = spot.y1 = y;
        spot.layer = layer;
        spot.allow = {kind};
        return spot;
    }

    std::vector<WorkSpot> layout;
    std::map<const ImageObject*, int> onScreen;
    std::vector<std::shared_ptr<CustomerPrototype>> phoneCalls;
    std::vector<std::wstring> equipment;
    SublevelRef day;
    std::vector<int> seatResets;
    bool fashionShop = false;
    bool tutorialRunning = false;
    bool dayClosed = false;
    std::vector<std::wstring> posted;
    std::vector<std::wstring> errors;
};

// Kinds "Granny" and "Postman" (5 hearts, 10 s a heart, the sample animations),
// "Phone" the telephone caller; difficulty 0 adds nothing, 1 a heart less.
void InstallSampleKinds();

// A day file's element with the customers given as XML, read through the
// customers' reader.
SublevelRef MakeDay(const std::string& customers, int maxCustomers = 3);

// The pictures, sounds, kinds and shop of a running day, and a manager of the
// seating wanted as the current customer host (with fixed seats, the pizza
// shop's when asked), in a game session of its own: what is made while the world
// lives goes with it.
struct ManagerWorld {
    explicit ManagerWorld(bool queue, int seats = 3, bool pizza = false);
    ~ManagerWorld();

    // Starts a day: layout and schedule taken over, seats made, arrivals on.
    void StartDay(const SublevelRef& day);
    // One tick of the manager; the customers on the screen update as well.
    void Tick();
    // Ticks until the manager holds `count` customers; the ticks it took, or -1
    // after `limit`.
    int TicksUntilCount(unsigned count, int limit = 5000);

    SessionTest::OwnSession session;
    StatePictures pictures;
    SceneTest::RecordingSounds sounds;
    TestShop shop;
    std::unique_ptr<CustomerManager> manager;
};

} // namespace Kit::CustomerTest
