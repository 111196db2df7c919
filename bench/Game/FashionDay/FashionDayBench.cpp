// A boutique day of the game on the sample data, headless on the null platform:
//
// - BM_BusyFashionFrame: one update and one draw of the game (its widget tree, the
//   boutique screen, the day, the customers with their bubbles, the stands with
//   their clothes, the cursor and the hint, drawn and presented to the null
//   window) at the game's 1024 x 768, on the main thread, while the boutique is
//   busy: four customers at the counter waiting for their clothes, three clothes
//   on the cursor (KIT_BENCH_CARRIED: 0 to 3), the hint sparkling over a customer's clothes and the mouse
//   sweeping over the stands (each frame a move, so that the clothe under it
//   lights up). On two paths (arg "path"): 0 the one a user of this machine gets
//   (3-D asked for, the display's 3-D test decides), 1 the software path (3-D
//   off: the program's own kernels). Goal: 2 ms or less for the update and the
//   draw. Counters: the update's and the draw's share, whether the renderer drew
//   (renderer3d), the mean of customers and carried clothes over the timed
//   frames, and the drawing work per frame drawn (Common/TimedFrames.h).
//
// Run from anywhere; it uses the source tree's Data/.
#include "Common/BusyShopDay.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Shell/GameApp.h"
#include "common/FashionDay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Clothes on the cursor: three, or KIT_BENCH_CARRIED (0 to 3) to weigh what they
// cost the frame against the same shop without them.
int CarriedClothes() {
    static const int carried = [] {
        const char* asked = std::getenv("KIT_BENCH_CARRIED");
        return asked ? std::clamp(std::atoi(asked), 0, 3) : 3;
    }();
    return carried;
}

// The game running the boutique's third day, kept busy.
class BusyBoutique : public Kit::Bench::BusyShopDay {
public:
    BusyBoutique() : BusyShopDay(MakeGame(), Kit::Bench::ScratchFolder("fashion")) {}

    // Keeps everything busy: four customers waiting, three clothes carried, the
    // hint over the first customer's clothes.
    void Refresh() override {
        Kit::FashionShop& shop = *Kit::FashionShop::Current();
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        if (customers) {
            FillCustomers(*customers);
            for (const Kit::CustomerRef& customer : customers->GetCustomers())
                if (auto* shopper = dynamic_cast<Kit::ShopCustomer*>(customer.get())) {
                    shopper->GiveShopMenu();
                    Kit::ClotheList wanted(shopper->GetCurrentClotheOrder().begin(),
                                           shopper->GetCurrentClotheOrder().end());
                    if (!wanted.empty())
                        shop.ShowHint(wanted);
                }
        }
        for (const Kit::ClothesStackRef& stack : shop.Stock().Stacks())
            if (shop.Cursor().GetCount() < CarriedClothes() && !stack->GetClothes().empty()) {
                const Kit::ClotheRef top = stack->GetClothes().back();
                top->SetIndex(stack->GetCount() - 1);
                stack->RemoveClothe(top);
                shop.AddClotheToCursor(top);
            }
    }

    void Count(std::map<std::string, int64_t>& counts) const override {
        counts["carried"] += Kit::FashionShop::Current()->Cursor().GetCount();
    }

protected:
    bool Ready(std::string& error) override {
        if (!Kit::FashionShop::Current() || Kit::FashionShop::Current()->Stock().Stacks().empty()) {
            error = "the boutique has no stands";
            return false;
        }
        Refresh();
        return true;
    }

    // Over the stands.
    void MoveMouse(int sweep) override {
        Kit::FashionShop::Current()->MouseMove(40 + sweep, 520 + (sweep % 160));
    }

private:
    static std::unique_ptr<Kit::AppBase> MakeGame() {
        std::unique_ptr<Kit::GameApp> app = Game::MakeFashionDayGame(3);
        app->logProgress = false;
        return app;
    }
};

void BM_BusyFashionFrame(benchmark::State& state) {
    Kit::Bench::TimeBusyFrames(
        state, [] { return std::unique_ptr<Kit::Bench::BusyShopDay>(new BusyBoutique); }, L"FashionShop");
}
BENCHMARK(BM_BusyFashionFrame)
    ->ArgName("path")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace
