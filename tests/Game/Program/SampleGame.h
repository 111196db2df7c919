#pragma once
// The sample game (Data/ of the source tree) on the null platform, for the tests
// that run the game's own program.

#include "Game/Program/GameProgram.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/GameApp.h"
#include "Platform/System.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

namespace Kit::SampleGame {

// The sample game on the null platform, in the source tree (its Data/), with its
// per-user folders in a scratch folder of the test's own.
class Folders {
public:
    Folders() {
        scratch = std::filesystem::temp_directory_path() / ("kit_sample_game_" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        for (const char* name : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            setenv(name, (scratch / name).c_str(), 1);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(KIT_SOURCE_DIR);
    }
    ~Folders() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(scratch, error);
    }

private:
    std::filesystem::path scratch;
    std::filesystem::path previous;
};

// The sample game on the null platform, started without its start-up screens.
inline std::unique_ptr<GameApp> Start(const std::function<void(GameApp&)>& beforeInit = nullptr) {
    Game::ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<GameApp> app = Game::MakeGameApp(options);
    app->logProgress = false;
    app->singleInstance = false;
    app->vsyncUpdates = false;
    app->UseSystem(std::make_unique<Platform::NullSystem>(std::make_shared<Platform::ManualClock>(100000),
                                                          std::make_shared<Platform::MemorySettingsStore>()));
    if (beforeInit)
        beforeInit(*app);
    app->Init();
    return app;
}

// Loads the game to its main menu as the main loop would, the loading thread
// loading meanwhile.
inline void LoadToMainMenu(GameApp& app) {
    app.StartLoadingThread();
    app.mainLoopRunning = true;
    // A generous bound only keeps a broken start from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!app.loaded && std::chrono::steady_clock::now() < giveUp) {
        bool updated = false;
        app.UpdateAppStep(&updated);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The sample game with one player made as it starts, loaded to its main menu;
// nothing looks at its frames.
inline std::unique_ptr<GameApp> StartWithPlayerAtMainMenu(const std::wstring& name = L"Ann") {
    std::unique_ptr<GameApp> app = Start([&name](GameApp& game) {
        game.Startup().Add(StartupStep::Progress, [name] { PlayerManager::Instance().CreatePlayer(name); });
    });
    app->paintInterval = 100;
    LoadToMainMenu(*app);
    return app;
}

// Runs the game's loop until `done` or a generous bound (a broken shop must not hang
// the test).
template <typename Done> bool RunUntil(GameApp& app, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        bool updated = false;
        app.UpdateAppStep(&updated);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace Kit::SampleGame
