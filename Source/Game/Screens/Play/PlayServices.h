#pragma once

#include "Game/Customers/CustomerShop.h"
#include "Game/Food/Food.h"
#include "Game/Screens/ScreenServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class CustomerManager;
class PlayingScreen;

// The playing screen that exists now (made, loading or shown); null when none.
// Set by the screen itself on the main thread before its loader starts.
PlayingScreen* CurrentPlayingScreen();
void SetCurrentPlayingScreen(PlayingScreen* screen);

// The food a fixed order names: a copy of the food of that id, of the recipe of
// that id, or of the foods a name such as "Dough+TomatoSauce+Cheese" stacks bottom
// first; a food of that id without pictures when nothing has it.
FoodRef OrderedFood(const std::wstring& name);

// The customers' side of the running playing screen: the work spots of its
// layout, its scene for the customers and their bubbles, the day they come on,
// and the commands they post. The walking heroine's customers are bakery
// customers ordering what the shop's equipment makes; the others order the day
// file's fixed foods.
class PlayingCustomerShop : public CustomerShop {
public:
    std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring& screen) override;
    void AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) override;
    bool RemoveFromScreen(const std::shared_ptr<ImageObject>& object) override;
    std::shared_ptr<Customer> NewCustomer(CustomerBubbleKind kind) override;
    bool GenerateOrder(CustomerBubbleKind kind, const CustomerPrototype& entry, Customer& customer) override;
    SublevelRef GetCurrentSublevel() override;
    // The boutique is shown; it has free clothes left to order.
    bool IsFashionShopActive() override;
    bool HasClothesLeft() override;
    // The playing screen's tutorial; its day past its running phase (or no
    // playing screen).
    bool IsTutorialRunning() override;
    bool IsDayClosed() override;
    // The running shop's telephone takes the call.
    void OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& entry) override;
    // The current day's equipment: what the day buys by itself and what the current
    // player has on that day (ids, as the day file and the save file name them).
    std::vector<std::wstring> GetDayEquipment() override;
    // The equipment manager's reset of the seat's equipment.
    void ResetSeatEquipment(int seat) override;
    void PostCommand(const std::wstring& text) override;
    void ShowError(const std::wstring& title, const std::wstring& text) override;

    // Message boxes of the program; none: the error goes to the console only.
    std::function<void(const std::wstring& title, const std::wstring& text)> showError;
};

// One of the game's customer managers as the screen base asks it.
class ScreenCustomerManagerOf : public ScreenCustomerManager {
public:
    explicit ScreenCustomerManagerOf(CustomerManager& manager) : manager(manager) {}
    void Activate(bool on) override;
    void Deactivate() override;
    void ClearCustomers() override;
    void ForgetHeldCustomer() override {}
    bool CanServeCustomerAt(int index) override;
    bool CustomerAcceptsAt(int kind, int index, unsigned char& out) override;
    std::vector<std::wstring> GetCustomerResourceNames() override { return {}; }
    void LoadSpots(const std::wstring& screenName) override;
    void SetupForCurrentSublevel() override;
    void ReloadCustomerResources(const std::vector<std::wstring>&) override {}
    CustomerManager& Manager() { return manager; }

private:
    CustomerManager& manager;
};

// The four customer managers of the game for the screens (FPS, TPS, shop, pizza),
// the current one the customers library's.
class GameScreenCustomers : public ScreenCustomerManagers {
public:
    GameScreenCustomers();
    ~GameScreenCustomers() override;
    ScreenCustomerManager* Current() override;
    std::vector<ScreenCustomerManager*> All() override;

private:
    std::vector<std::unique_ptr<ScreenCustomerManagerOf>> managers;
};

// Installs the playing screens' services for as long as it lives: the customer
// shop and the screens' customer managers.
class PlayingServices {
public:
    PlayingServices();
    ~PlayingServices();
    PlayingServices(const PlayingServices&) = delete;
    PlayingServices& operator=(const PlayingServices&) = delete;

    PlayingCustomerShop shop;
    GameScreenCustomers customers;
};

} // namespace Kit
