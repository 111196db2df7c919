// A bakery day of the game on the sample data, headless on the null platform:
//
// - BM_BusyBakeryFrame: one update and one draw of the game (its widget tree, the
//   bakery screen, the day, the customers, the heroine and the equipment, drawn
//   and presented to the null window) at the game's 1024 x 768, on the main
//   thread, while the bakery is busy: four customers at the counter, the mixer
//   mixing, the oven baking behind its door (and burning the cake left in), the
//   display stand full and the heroine walking back and forth. The scene is kept
//   busy between the timed frames. On three paths (arg "path", run in this order): 0
//   the one a user of this machine gets (3-D asked for, the display's 3-D test
//   decides; the null platform's renderer is SDL's software renderer, which it
//   refuses), 1 the
//   software path (3-D off: the program's own kernels), 2 SDL's software renderer
//   taken as a 3-D device anyway (what the game drew with before it refused
//   it). Goal: 0.6 ms or less on the software path. Counters: the update's and
//   the draw's share, whether the renderer drew (renderer3d), the mean of
//   customers, working machines and walking heroine over the timed frames, and
//   the drawing work per frame drawn (Common/TimedFrames.h).
// - BM_GameTraceUpdate: the game's trace (KIT_GAME_TRACE, which the live test
//   turns on) looking at the same busy bakery, as it does at every update of a
//   run that writes it: its Update alone is timed, a frame of the game (update
//   and draw) running untimed between two. Counter: the lines it wrote.
// - BM_BakeryDayReplay: the recorded bakery day (tests/fixtures/demo/bakery.dmo)
//   replayed as fast as it goes by the program that recorded it
//   (`kit_bakerydemo replay`: two games one after the other in its process), from
//   its start to its last update, which must end in the state of bakery.checksum; as
//   CI replays it, painting one frame a second of the game's time (fast_forward:0),
//   or with the demo's fast-forward (fast_forward:1). Counter: updates a second over the whole replay,
//   start-up included. Goal: 500 updates a second or more.
//
// Run from anywhere; both use the source tree's Data/.
#include "Common/TimedFrames.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Program/GameTrace.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "common/BakeryDayGame.h"
#include "common/DemoHarness.h"
#include "libCore/CommandListener.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Updates of 10 ms the set-up may take at most before it gives up.
constexpr int kSetupUpdates = 6000;
// Timed frames between two refreshes of the busy scene, and between two walks.
constexpr int kRefreshEvery = 25;
constexpr int kWalkEvery = 150;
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
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_bench_bakery_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::unique_ptr<Kit::AppBase> MakeGame() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeBakeryDayGame(1);
    app->logProgress = false;
    return app;
}

// The game running the bakery's first day, kept busy.
class BusyBakery {
public:
    BusyBakery() : scratch(ScratchFolder()), run(MakeGame(), scratch), app(run.App()) {
        // Its sounds end as they do in the game, so the sound update's cost is the game's.
        run.System()->voicesEnd = true;
    }

    // Loads the bakery from the console's command, starts the day, ends the
    // first day's tutorial and fills the shop. False with the reason in `error`.
    bool Start(std::string& error) {
        // As in a recorded run, so that the update waits for a screen being loaded.
        app.demoRecording = true;
        run.Begin();
        if (!StepUntil([this] { return app.loaded; })) {
            error = "the game did not finish loading";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"load_screen(Bakery)");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Intro;
            })) {
            error = "the bakery did not come to its intro";
            return false;
        }
        Kit::CommandListener::Instance().ExecuteCommand(L"intro_dialog");
        Steps(20);
        Kit::CommandListener::Instance().ExecuteCommand(L"deactivate_tutorial_system");
        if (!StepUntil([] {
                Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
                return screen && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running;
            })) {
            error = "the bakery's day did not start";
            return false;
        }
        app.demoRecording = false;
        mixer = Kit::EquipmentManager::Instance().FindByGroup(L"mixer");
        oven = Kit::EquipmentManager::Instance().FindByGroup(L"oven");
        stand = Kit::EquipmentManager::Instance().FindByGroup(L"displaystand");
        if (!mixer || !oven || !stand) {
            error = "the bakery has not its mixer, oven and display stand";
            return false;
        }
        // A first cake, mixed at once, for the oven and the display stand.
        if (!mixer->SelectRecipe(L"Vanilla")) {
            error = "the mixer does not mix";
            return false;
        }
        mixer->GetTray(0)->CompleteWork();
        Steps(2);
        cake = mixer->TakeProduct(0);
        if (!cake) {
            error = "the mixer made no cake";
            return false;
        }
        for (int tray = 0; tray < 3; ++tray)
            stand->GetTray(tray)->PutProduct(Kit::TheProductRules().CopyProduct(*cake));
        Refresh();
        Walk();
        return true;
    }

    // One frame: an update, then a draw; the seconds of each.
    void Frame(double& update, double& draw) {
        run.System()->clock->Advance(app.frameTime); // an update's time passes for the sounds
        const Clock::time_point start = Clock::now();
        app.UpdateFrames();
        const Clock::time_point updated = Clock::now();
        app.DrawDirtyStuff();
        update = std::chrono::duration<double>(updated - start).count();
        draw = std::chrono::duration<double>(Clock::now() - updated).count();
    }

    // Keeps everything busy: the mixer mixing, a cake in the oven, four customers.
    void Refresh() {
        if (!mixer->IsAnyTrayWorking()) {
            mixer->ClearTrayProduct(0);
            mixer->SelectRecipe(L"Vanilla");
        }
        if (!oven->IsAnyTrayWorking()) {
            oven->ClearTrayProduct(0);
            oven->GetTray(0)->PutProduct(Kit::TheProductRules().CopyProduct(*cake));
            oven->SelectRecipe(L"Baked");
        }
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        if (customers) {
            customers->SetMaxCustomerCount(kCustomers);
            for (int tries = 0; customers->GetCustomerCount() < kCustomers && tries < kCustomers; ++tries)
                AddCustomer(*customers);
        }
    }

    // The heroine walks to the other end of the shop.
    void Walk() {
        walkRight = !walkRight;
        Kit::CommandListener::Instance().ExecuteCommand(walkRight ? L"mirel_moveto(880,640)"
                                                                  : L"mirel_moveto(240,600)");
    }

    int Customers() const {
        Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        return customers ? static_cast<int>(customers->GetCustomerCount()) : 0;
    }
    int Working() const { return (mixer->IsAnyTrayWorking() ? 1 : 0) + (oven->IsAnyTrayWorking() ? 1 : 0); }
    Kit::AppBase& App() { return app; }

    // The display for a path (see BM_BusyBakeryFrame): the user's is the one the
    // game started with (the display tests its renderer once in a process).
    void UsePath(int path) {
        if (path == 0)
            return;
        run.System()->softwareRenderers = path != 2;
        app.Set3DAcceleration(path == 2, true);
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

    // The day's customers in turn, each with an order the shop makes up for it.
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
    Kit::EquipmentRef mixer;
    Kit::EquipmentRef oven;
    Kit::EquipmentRef stand;
    Kit::ProductRef cake;
    size_t customerCount = 0;
    bool walkRight = false;
};

// The busy bakery of the process (one game: its managers are the process's);
// null, the state told why, when it cannot be had.
BusyBakery* TheBusyBakery(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no source tree");
        return nullptr;
    }
    static BusyBakery* bakery = nullptr;
    static std::string error;
    if (!bakery && error.empty()) {
        bakery = new BusyBakery;
        if (!bakery->Start(error))
            bakery = nullptr;
    }
    if (!bakery)
        state.SkipWithError(error.c_str());
    return bakery;
}

void BM_BusyBakeryFrame(benchmark::State& state) {
    static BusyBakery* bakery = nullptr;
    bakery = TheBusyBakery(state);
    if (!bakery)
        return;
    bakery->UsePath(static_cast<int>(state.range(0)));
    Kit::Bench::TimeFrames(
        state, bakery->App(),
        [](int64_t frame, std::map<std::string, int64_t>& counts) {
            if (frame % kRefreshEvery == 0)
                bakery->Refresh();
            if (frame % kWalkEvery == 0)
                bakery->Walk();
            counts["customers"] += bakery->Customers();
            counts["working"] += bakery->Working();
            counts["walking"] += Kit::CharacterManager::Instance().IsWalking() ? 1 : 0;
        },
        [](double& update, double& draw) { bakery->Frame(update, draw); });
}
BENCHMARK(BM_BusyBakeryFrame)
    ->ArgName("path")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

void BM_GameTraceUpdate(benchmark::State& state) {
    BusyBakery* bakery = TheBusyBakery(state);
    std::FILE* file = bakery ? std::tmpfile() : nullptr;
    if (!file) {
        if (bakery)
            state.SkipWithError("no temporary file for the trace");
        return;
    }
    Game::GameTrace trace(static_cast<Kit::GameApp&>(bakery->App()), file); // closes the file
    int64_t frame = 0;
    for (auto _ : state) {
        if (frame % kRefreshEvery == 0)
            bakery->Refresh();
        if (frame % kWalkEvery == 0)
            bakery->Walk();
        ++frame;
        double update = 0;
        double draw = 0;
        bakery->Frame(update, draw);
        const Clock::time_point start = Clock::now();
        trace.Update();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::rewind(file);
    int lines = 0;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        lines += c == '\n' ? 1 : 0;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_GameTraceUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Arg 0: as the CI replays it, a frame painted a second of the game's time; arg 1: the
// demo's fast-forward to its end (updates back to back, a frame drawn when a
// record is due).
void BM_BakeryDayReplay(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no source tree");
        return;
    }
    const std::string demo = std::string(KIT_SOURCE_DIR) + "/tests/fixtures/demo/";
    const std::string command = std::string(state.range(0) ? "KIT_DEMO_FAST_FORWARD=1 " : "") + "'" +
                                KIT_BAKERYDEMO + "' replay '" + demo + "bakery.dmo' '" + demo +
                                "bakery.checksum' 2>&1";
    int updates = 0;
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("kit_bakerydemo did not start");
            return;
        }
        char line[512];
        bool matches = false;
        updates = 0;
        while (std::fgets(line, sizeof line, pipe)) {
            int replayed = 0;
            int length = 0;
            if (std::sscanf(line, "replayed %d of %d updates", &replayed, &length) == 2)
                updates += replayed;
            if (std::string(line).find("matches the reference") != std::string::npos)
                matches = true;
        }
        // The replays end where they must only when the tool ends well and says so.
        const bool ended = pclose(pipe) == 0;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        if (!ended || !matches) {
            state.SkipWithError("the replays did not end in the reference's state");
            return;
        }
    }
    state.counters["updates"] = updates;
    state.counters["updates_per_second"] =
        seconds > 0 ? static_cast<double>(updates) * static_cast<double>(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_BakeryDayReplay)
    ->ArgName("fast_forward")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
