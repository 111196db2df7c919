// The game's start-up on the sample data, on the SDL platform with its dummy
// drivers: from constructing the application to group "Init" loaded (with the
// cursors and the particle templates that follow it), and to the first frame
// presented. Teardown is not timed. The target is well under a second.
#include "Game/Program/GameProgram.h"

#include "Framework/Display/DDInterface.h"
#include "Game/Shell/GameResourceManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Headless, in the source tree's Data/, with per-user folders of the benchmark's own.
void Prepare() {
    static bool prepared = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::filesystem::path home =
            std::filesystem::temp_directory_path() / ("kit_bench_startup_" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, home.c_str(), 1);
        return ::chdir(KIT_SOURCE_DIR) == 0;
    }();
    (void)prepared;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_StartupToInitLoaded(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Clock::time_point loaded = start;
        std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp();
        app->startLoadingThread = false;
        app->logProgress = false;
        // The first step after group "Init", the cursors and the particle templates.
        app->Startup().Add(Kit::StartupStep::SaveSlots, [&loaded] { loaded = Clock::now(); });
        app->Init();
        state.SetIterationTime(Seconds(start, loaded));
        if (!app->Resources().IsGroupLoaded("Init"))
            state.SkipWithError("group Init did not load");
    }
}
BENCHMARK(BM_StartupToInitLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupToFirstFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp();
        app->startLoadingThread = false;
        app->logProgress = false;
        app->Init();
        app->mainLoopRunning = true;
        while (app->drawCount == 0 && !app->shutdown) {
            bool updated = false;
            app->UpdateAppStep(&updated);
        }
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
