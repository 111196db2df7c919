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
//   whether the renderer drew (renderer3d), and the mean of customers, ovens
//   baking and frames with a food on the cursor over the timed frames.
//
// Run from anywhere; it uses the source tree's Data/.
#include "Framework/Display/DDImage.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "common/DemoHarness.h"
#include "common/PizzaDay.h"
#include "libCore/CommandListener.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Updates of 10 ms the set-up may take at most before it gives up.
constexpr int kSetupUpdates = 6000;
// Timed frames between two refreshes of the busy scene.
constexpr int kRefreshEvery = 25;
constexpr int kCustomers = 4;

bool Prepare() {
    static const bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return ::chdir(KIT_SOURCE_DIR) == 0;
    }();
    return prepared;
}

std::string ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_bench_pizza_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::unique_ptr<Kit::AppBase> MakeGame() {
    std::unique_ptr<Kit::GameApp> app = Game::MakePizzaDayGame(2);
    app->logProgress = false;
    return app;
}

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

// The game running the pizza shop's second day, kept busy.
class BusyPizzaShop {
public:
    BusyPizzaShop() : scratch(ScratchFolder()), run(MakeGame(), scratch), app(run.App()) {}

    // Loads the pizza shop from the console's command, starts the day and fills
    // the shop. False with the reason in `error`.
    bool Start(std::string& error) {
        // As in a recorded run, so that the update waits for a screen being loaded.
        app.demoRecording = true;
        run.Begin();
        if (!StepUntil([this] { return app.loaded; })) {
            error = "the game did not finish loading";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"load_screen(PizzaShop)");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Intro;
            })) {
            error = "the pizza shop did not come to its intro";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"intro_dialog");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running;
            })) {
            error = "the pizza shop's day did not start";
            return false;
        }
        app.demoRecording = false;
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

    // One frame: a mouse move over the worktop, an update, then a draw; the
    // seconds of each.
    void Frame(double& update, double& draw) {
        sweep = (sweep + 7) % 860;
        const Clock::time_point start = Clock::now();
        Shop()->MouseMove(60 + sweep, 560 + (sweep % 140));
        app.UpdateFrames();
        const Clock::time_point updated = Clock::now();
        app.DrawDirtyStuff();
        update = std::chrono::duration<double>(updated - start).count();
        draw = std::chrono::duration<double>(Clock::now() - updated).count();
    }

    // Keeps everything busy: four customers waiting with the menu, one oven
    // baking, a pizza base on the cursor.
    void Refresh() {
        if (Kit::CustomerManager* customers = Kit::CurrentCustomerManager()) {
            customers->SetMaxCustomerCount(kCustomers);
            for (int tries = 0; customers->GetCustomerCount() < kCustomers && tries < kCustomers; ++tries)
                AddCustomer(*customers);
            for (const Kit::CustomerRef& customer : customers->GetCustomers())
                if (customer && !customer->IsMenuGiven())
                    customer->GiveMenu();
        }
        if (Ovens() == 0)
            for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment()) {
                auto* door =
                    equipment ? dynamic_cast<Kit::PizzaOvenDoor*>(equipment->GetOvenDoor().get()) : nullptr;
                if (door && door->StartCooking(NewPizza()))
                    break;
            }
        Kit::FPSGameScreen* shop = Shop();
        if (!shop->IsHoldingFood())
            shop->SetHeldFood(NewFood(L"Dough"));
    }

    int Customers() const {
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        return customers ? static_cast<int>(customers->GetCustomerCount()) : 0;
    }
    int Ovens() const {
        int baking = 0;
        for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment())
            if (auto* door =
                    equipment ? dynamic_cast<Kit::PizzaOvenDoor*>(equipment->GetOvenDoor().get()) : nullptr)
                baking += door->IsCooking() ? 1 : 0;
        return baking;
    }
    bool Holding() const { return Shop()->IsHoldingFood(); }
    Kit::AppBase& App() { return app; }

    void UsePath(int path) {
        if (path == 0)
            return;
        run.System()->softwareRenderers = true;
        app.Set3DAcceleration(false, true);
        Steps(2);
    }

private:
    template <typename Done> bool StepUntil(Done done) {
        for (int i = 0; i < kSetupUpdates * 4 && !app.shutdown; ++i) {
            if (done())
                return true;
            run.Step();
        }
        return done();
    }
    void Steps(int updates) {
        const int until = app.updateCount + updates;
        StepUntil([this, until] { return app.updateCount >= until; });
    }

    // The day's customers in turn.
    void AddCustomer(Kit::CustomerManager& customers) {
        const Kit::SublevelRef day = Kit::CurrentCustomerShop().GetCurrentSublevel();
        if (!day || day->GetCustomerPrototypes().empty())
            return;
        const Kit::CustomerPrototypeList& entries = day->GetCustomerPrototypes();
        const Kit::CustomerPrototypeRef& entry = entries[customerCount++ % entries.size()];
        if (!entry)
            return;
        if (const Kit::CustomerRef customer = customers.CreateCustomer(*entry)) {
            customer->SetId(Kit::NextCustomerId());
            customers.AddCustomer(customer);
        }
    }

    std::string scratch;
    DemoHarness::HeadlessRun run;
    Kit::AppBase& app;
    size_t customerCount = 0;
    int sweep = 0;
};

void BM_BusyPizzaFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no source tree");
        return;
    }
    // One game for the process: its managers are the process's.
    static BusyPizzaShop* shop = nullptr;
    static std::string error;
    if (!shop && error.empty()) {
        shop = new BusyPizzaShop;
        if (!shop->Start(error))
            shop = nullptr;
    }
    if (!shop) {
        state.SkipWithError(error.c_str());
        return;
    }
    Kit::AppBase& app = shop->App();
    shop->UsePath(static_cast<int>(state.range(0)));
    const int drawsBefore = app.drawCount;
    int64_t frames = 0;
    int64_t customers = 0;
    int64_t ovens = 0;
    int64_t holding = 0;
    double updateSeconds = 0;
    double drawSeconds = 0;
    for (auto _ : state) {
        if (frames % kRefreshEvery == 0)
            shop->Refresh();
        customers += shop->Customers();
        ovens += shop->Ovens();
        holding += shop->Holding() ? 1 : 0;
        double update = 0;
        double draw = 0;
        shop->Frame(update, draw);
        state.SetIterationTime(update + draw);
        updateSeconds += update;
        drawSeconds += draw;
        ++frames;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["draw_us"] = drawSeconds * 1e6 / n;
    state.counters["drawn"] = (app.drawCount - drawsBefore) / n;
    state.counters["renderer3d"] = app.Is3DMode() ? 1 : 0;
    state.counters["customers"] = static_cast<double>(customers) / n;
    state.counters["ovens"] = static_cast<double>(ovens) / n;
    state.counters["holding"] = static_cast<double>(holding) / n;
    if (Kit::DDImage* screen = app.GetScreenImage()) {
        state.counters["width"] = screen->GetWidth();
        state.counters["height"] = screen->GetHeight();
    }
}
BENCHMARK(BM_BusyPizzaFrame)
    ->ArgName("path")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace
