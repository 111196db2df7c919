// A pizza day of the game on the sample data, headless on the null platform:
//
// - BM_BusyPizzaFrame: one update and one draw of the game (its widget tree, the
//   pizza shop's screen, the day, the customers with their bubbles, the ovens and
//   their glass, the bowls, the portrait, the combo bar and the food on the
//   cursor, drawn and presented to the null window) at the game's 1024 x 768, on
//   the main thread, while the shop is busy: four customers at the counter
//   waiting with the menu, an oven baking a pizza behind its closing and opening
//   glass, and a pizza base on the cursor following the mouse as it sweeps over
//   the worktop (each frame a move). On two paths (arg "path"): 0 the one a user
//   of this machine gets (3-D asked for, the display's 3-D test decides), 1 the
//   software path (3-D off: the program's own kernels). Goal: 2 ms or less for
//   the update and the draw. Counters: the update's and the draw's share,
//   whether the renderer drew (renderer3d), the mean of customers, ovens
//   baking and frames with a food on the cursor over the timed frames, and the
//   drawing work per frame drawn (Common/TimedFrames.h).
//
// Run from anywhere; it uses the source tree's Data/.
#include "Common/BusyShopDay.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Shell/GameApp.h"
#include "common/PizzaDay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

Kit::FPSGameScreen* Shop() {
    return dynamic_cast<Kit::FPSGameScreen*>(Kit::CurrentPlayingScreen());
}

// A new copy of a food of the shop's food file; null when there is none.
Kit::FoodRef NewFood(const wchar_t* id) {
    const Kit::FoodRef& definition = Kit::FoodManager::Instance().GetFoodDefinition(id);
    return definition ? Kit::CloneFood(definition) : nullptr;
}

// A pizza of three layers, as the player builds one on the oven's tray.
Kit::FoodRef NewPizza() {
    Kit::FoodRef pizza = NewFood(L"Dough");
    Kit::FoodRef sauce = NewFood(L"TomatoSauce");
    Kit::FoodRef cheese = NewFood(L"Cheese");
    if (pizza && sauce && cheese && Kit::AttachFood(pizza, sauce))
        Kit::AttachFood(sauce, cheese);
    return pizza;
}

Kit::PizzaOvenDoor* OvenDoor(const Kit::EquipmentRef& equipment) {
    return equipment ? dynamic_cast<Kit::PizzaOvenDoor*>(equipment->GetOvenDoor().get()) : nullptr;
}

int Ovens() {
    int baking = 0;
    for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment())
        if (Kit::PizzaOvenDoor* door = OvenDoor(equipment))
            baking += door->IsCooking() ? 1 : 0;
    return baking;
}

// The game running the pizza shop's second day, kept busy.
class BusyPizzaShop : public Kit::Bench::BusyShopDay {
public:
    BusyPizzaShop() : BusyShopDay(MakeGame(), Kit::Bench::ScratchFolder("pizza")) {}

    // Keeps everything busy: four customers waiting with the menu, one oven
    // baking, a pizza base on the cursor.
    void Refresh() override {
        if (Kit::CustomerManager* customers = Kit::CurrentCustomerManager()) {
            FillCustomers(*customers);
            for (const Kit::CustomerRef& customer : customers->GetCustomers())
                if (customer && !customer->IsMenuGiven())
                    customer->GiveMenu();
        }
        if (Ovens() == 0)
            for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
                Kit::PizzaOvenDoor* door = OvenDoor(equipment);
                if (door && door->StartCooking(NewPizza()))
                    break;
            }
        Kit::FPSGameScreen* shop = Shop();
        if (!shop->IsHoldingFood())
            shop->SetHeldFood(NewFood(L"Dough"));
    }

    void Count(std::map<std::string, int64_t>& counts) const override {
        counts["ovens"] += Ovens();
        counts["holding"] += Shop()->IsHoldingFood() ? 1 : 0;
    }

protected:
    bool Ready(std::string& error) override {
        if (!Shop() || !NewPizza()) {
            error = "the pizza shop has no screen or no pizza foods";
            return false;
        }
        Refresh();
        if (Ovens() == 0 || Customers() == 0) {
            error = "the pizza shop has no oven baking or no customer";
            return false;
        }
        return true;
    }

    // Over the worktop.
    void MoveMouse(int sweep) override { Shop()->MouseMove(60 + sweep, 560 + (sweep % 140)); }

private:
    static std::unique_ptr<Kit::AppBase> MakeGame() {
        std::unique_ptr<Kit::GameApp> app = Game::MakePizzaDayGame(2);
        app->logProgress = false;
        return app;
    }
};

void BM_BusyPizzaFrame(benchmark::State& state) {
    Kit::Bench::TimeBusyFrames(
        state, [] { return std::unique_ptr<Kit::Bench::BusyShopDay>(new BusyPizzaShop); }, L"PizzaShop");
}
BENCHMARK(BM_BusyPizzaFrame)
    ->ArgName("path")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace
