// A boutique day of the game on the sample data, headless on the null platform:
//
// - BM_BusyFashionFrame: one update and one draw of the game (its widget tree, the
//   boutique screen, the day, the customers with their bubbles, the stands with
//   their clothes, the cursor and the hint, drawn and presented to the null
//   window) at the game's 1024 x 768, on the main thread, while the boutique is
//   busy: four customers at the counter waiting for their clothes, three clothes
//   on the cursor, the hint sparkling over a customer's clothes and the mouse
//   sweeping over the stands (each frame a move, so that the clothe under it
//   lights up). On two paths (arg "path"): 0 the one a user of this machine gets
//   (3-D asked for, the display's 3-D test decides), 1 the software path (3-D
//   off: the program's own kernels). Goal: 2 ms or less for the update and the
//   draw. Counters: the update's and the draw's share, whether the renderer drew
//   (renderer3d), and the mean of customers and carried clothes over the timed
//   frames.
//
// Run from anywhere; it uses the source tree's Data/.
#include "Framework/Display/DDImage.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "common/DemoHarness.h"
#include "common/FashionDay.h"
#include "libCore/CommandListener.h"

#include <benchmark/benchmark.h>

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
constexpr int kCarried = 3;

bool Prepare() {
    static const bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return ::chdir(KIT_SOURCE_DIR) == 0;
    }();
    return prepared;
}

std::string ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_bench_fashion_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::unique_ptr<Kit::AppBase> MakeGame() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeFashionDayGame(3);
    app->logProgress = false;
    return app;
}

// The game running the boutique's third day, kept busy.
class BusyBoutique {
public:
    BusyBoutique() : scratch(ScratchFolder()), run(MakeGame(), scratch), app(run.App()) {}

    // Loads the boutique from the console's command, starts the day and fills
    // the shop. False with the reason in `error`.
    bool Start(std::string& error) {
        // As in a recorded run, so that the update waits for a screen being loaded.
        app.demoRecording = true;
        run.Begin();
        if (!StepUntil([this] { return app.loaded; })) {
            error = "the game did not finish loading";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"load_screen(FashionShop)");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Intro;
            })) {
            error = "the boutique did not come to its intro";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"intro_dialog");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running;
            })) {
            error = "the boutique's day did not start";
            return false;
        }
        app.demoRecording = false;
        if (!Kit::FashionShop::Current() || Kit::FashionShop::Current()->Stock().Stacks().empty()) {
            error = "the boutique has no stands";
            return false;
        }
        Refresh();
        return true;
    }

    // One frame: a mouse move over the stands, an update, then a draw; the
    // seconds of each.
    void Frame(double& update, double& draw) {
        sweep = (sweep + 7) % 860;
        const Clock::time_point start = Clock::now();
        Kit::FashionShop::Current()->MouseMove(40 + sweep, 520 + (sweep % 160));
        app.UpdateFrames();
        const Clock::time_point updated = Clock::now();
        app.DrawDirtyStuff();
        update = std::chrono::duration<double>(updated - start).count();
        draw = std::chrono::duration<double>(Clock::now() - updated).count();
    }

    // Keeps everything busy: four customers waiting, three clothes carried, the
    // hint over the first customer's clothes.
    void Refresh() {
        Kit::FashionShop& shop = *Kit::FashionShop::Current();
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        if (customers) {
            customers->SetMaxCustomerCount(kCustomers);
            for (int tries = 0; customers->GetCustomerCount() < kCustomers && tries < kCustomers; ++tries)
                AddCustomer(*customers);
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
            if (shop.Cursor().GetCount() < kCarried && !stack->GetClothes().empty()) {
                const Kit::ClotheRef top = stack->GetClothes().back();
                top->SetIndex(stack->GetCount() - 1);
                stack->RemoveClothe(top);
                shop.AddClotheToCursor(top);
            }
    }

    int Customers() const {
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        return customers ? static_cast<int>(customers->GetCustomerCount()) : 0;
    }
    int Carried() const { return Kit::FashionShop::Current()->Cursor().GetCount(); }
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

    // The day's customers in turn, each with an order picked from the stands.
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

void BM_BusyFashionFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no source tree");
        return;
    }
    // One game for the process: its managers are the process's.
    static BusyBoutique* boutique = nullptr;
    static std::string error;
    if (!boutique && error.empty()) {
        boutique = new BusyBoutique;
        if (!boutique->Start(error))
            boutique = nullptr;
    }
    if (!boutique) {
        state.SkipWithError(error.c_str());
        return;
    }
    Kit::AppBase& app = boutique->App();
    boutique->UsePath(static_cast<int>(state.range(0)));
    const int drawsBefore = app.drawCount;
    int64_t frames = 0;
    int64_t customers = 0;
    int64_t carried = 0;
    double updateSeconds = 0;
    double drawSeconds = 0;
    for (auto _ : state) {
        if (frames % kRefreshEvery == 0)
            boutique->Refresh();
        customers += boutique->Customers();
        carried += boutique->Carried();
        double update = 0;
        double draw = 0;
        boutique->Frame(update, draw);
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
    state.counters["carried"] = static_cast<double>(carried) / n;
    if (Kit::DDImage* screen = app.GetScreenImage()) {
        state.counters["width"] = screen->GetWidth();
        state.counters["height"] = screen->GetHeight();
    }
}
BENCHMARK(BM_BusyFashionFrame)
    ->ArgName("path")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

} // namespace
