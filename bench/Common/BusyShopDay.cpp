/*
 * Drives one shop of the game headless and times its frames. TimeBusyFrames prepares the process,
 * makes and starts a single shop on its first call, then gives TimeFrames two callbacks: one
 * refreshes the shop now and then and gathers its counts, the other runs Frame. Set-up goes
 * through StepUntil, which steps the whole run until a condition holds, while Frame calls the
 * app's update and draw directly so that each can be clocked apart. Start has to succeed before
 * UsePath or Frame is used.
 */
#include "Common/BusyShopDay.h"

#include "Common/TimedFrames.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "libCore/CommandListener.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace Kit::Bench {

namespace {

using Clock = std::chrono::steady_clock;

// Updates of 10 ms the set-up may take at most before it gives up.
constexpr int kSetupUpdates = 6000;
// Timed frames between two refreshes of the busy shop.
constexpr int kRefreshEvery = 25;

// The static runs the set-up once per process and keeps its result, so a failed chdir is not tried
// again. The SDL drivers have to be in the environment before SDL starts, hence the call ahead of
// making the game.
bool Prepare() {
    static const bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return ::chdir(KIT_SOURCE_DIR) == 0;
    }();
    return prepared;
}

// Also false while there is no playing screen, so StepUntil can poll it during loading.
bool InPhase(Kit::PlayingDay::Phase phase) {
    Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
    return screen && screen->Day().GetPhase() == phase;
}

} // namespace

std::string ScratchFolder(const char* name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("kit_bench_" + std::string(name) + "_XXXXXX")).string();
    // mkdtemp writes the folder's final name over the X's in `pattern`, so the same string is
    // returned; empty when the folder could not be made.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

BusyShopDay::BusyShopDay(std::unique_ptr<Kit::AppBase> game, const std::string& scratch)
    : run(std::move(game), scratch), app(run.App()) {
    // Its sounds end as they do in the game, so the sound update's cost is the game's.
    run.System()->voicesEnd = true;
}

bool BusyShopDay::Start(const std::wstring& screen, std::string& error) {
    // As in a recorded run, so that the update waits for a screen being loaded.
    app.demoRecording = true;
    run.Begin();
    if (!StepUntil([this] { return app.loaded; })) {
        error = "the game did not finish loading";
        return false;
    }
    Kit::CommandListener::Instance().ExecuteCommand(L"load_screen(" + screen + L")");
    const std::string name(screen.begin(), screen.end()); // the screens' names are ASCII
    if (!StepUntil([] { return InPhase(Kit::PlayingDay::Phase::Intro); })) {
        error = name + " did not come to its intro";
        return false;
    }
    Kit::CommandListener::Instance().ExecuteCommand(L"intro_dialog");
    if (!StepUntil([] { return InPhase(Kit::PlayingDay::Phase::Running); })) {
        error = name + "'s day did not start";
        return false;
    }
    app.demoRecording = false;
    return Ready(error);
}

void BusyShopDay::Frame(double& update, double& draw) {
    // 7 and 860 share no factor, so all 860 positions come up before one repeats: 854 is followed
    // by 861 % 860 = 1.
    sweep = (sweep + 7) % 860;
    run.System()->clock->Advance(app.frameTime); // an update's time passes for the sounds
    // The mouse move falls inside the update's time; advancing the sound clock does not.
    const Clock::time_point start = Clock::now();
    MoveMouse(sweep);
    app.UpdateFrames();
    const Clock::time_point updated = Clock::now();
    app.DrawDirtyStuff();
    update = std::chrono::duration<double>(updated - start).count();
    draw = std::chrono::duration<double>(Clock::now() - updated).count();
}

void BusyShopDay::UsePath(int path) {
    // Path 0 leaves the app as it is and does not switch back from path 1, so on the one shared
    // shop it has to be timed first.
    if (path == 0)
        return;
    run.System()->softwareRenderers = true;
    app.Set3DAcceleration(false, true);
    Steps(2);
}

int BusyShopDay::Customers() const {
    Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
    return customers ? static_cast<int>(customers->GetCustomerCount()) : 0;
}

void BusyShopDay::FillCustomers(Kit::CustomerManager& customers) {
    customers.SetMaxCustomerCount(kCustomers);
    const Kit::SublevelRef day = Kit::CurrentCustomerShop().GetCurrentSublevel();
    if (!day || day->GetCustomerPrototypes().empty())
        return;
    const Kit::CustomerPrototypeList& entries = day->GetCustomerPrototypes();
    // The number of tries is bounded because an empty entry or a failed creation adds nobody.
    // customerCount moves on with each try, so the next refill goes on down the list: with 3
    // entries, a count of 4 picks entry 1.
    for (int tries = 0; customers.GetCustomerCount() < kCustomers && tries < kCustomers; ++tries) {
        const Kit::CustomerPrototypeRef& entry = entries[customerCount++ % entries.size()];
        if (!entry)
            continue;
        if (const Kit::CustomerRef customer = customers.CreateCustomer(*entry)) {
            customer->SetId(Kit::NextCustomerId());
            customers.AddCustomer(customer);
        }
    }
}

template <typename Done> bool BusyShopDay::StepUntil(Done done) {
    // At most 24000 steps (6000 * 4), fewer if the app shuts down. The check after the loop
    // catches a condition met by the last step.
    for (int i = 0; i < kSetupUpdates * 4 && !app.shutdown; ++i) {
        if (done())
            return true;
        run.Step();
    }
    return done();
}

void BusyShopDay::Steps(int updates) {
    // Counts updates, not steps: it steps until updateCount has risen by `updates` or StepUntil
    // gives up.
    const int until = app.updateCount + updates;
    StepUntil([this, until] { return app.updateCount >= until; });
}

void TimeBusyFrames(benchmark::State& state, std::unique_ptr<BusyShopDay> (*make)(),
                    const std::wstring& screen) {
    if (!Prepare()) {
        state.SkipWithError("no source tree");
        return;
    }
    // One game for the process: its managers are the process's.
    static BusyShopDay* shop = nullptr;
    // Kept between calls: after a failed start each later benchmark is skipped with the same
    // reason instead of loading the game again.
    static std::string error;
    if (!shop && error.empty()) {
        shop = make().release();
        if (!shop->Start(screen, error))
            shop = nullptr;
    }
    if (!shop) {
        state.SkipWithError(error.c_str());
        return;
    }
    shop->UsePath(static_cast<int>(state.range(0)));
    TimeFrames(
        state, shop->App(),
        [](int64_t frame, std::map<std::string, int64_t>& counts) {
            // The frame number starts at 0 in each call of TimeFrames, so the shop is refreshed at
            // once and then at frames 25, 50 and so on.
            if (frame % kRefreshEvery == 0)
                shop->Refresh();
            counts["customers"] += shop->Customers();
            shop->Count(counts);
        },
        [](double& update, double& draw) { shop->Frame(update, draw); });
}

} // namespace Kit::Bench
