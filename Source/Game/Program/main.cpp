// The game: Shop Town on the sample data in Data/ (the working folder, or the
// program's folder when the data lies next to it). The window's title and the
// settings' place come from Data/Resources/Config.xml. F1 opens the developer
// console. Without a display it runs headless for KIT_HEADLESS_SECONDS seconds.
#include "Game/Program/GameProgram.h"

#include "Framework/Diagnostics/CrashCatcher.h"
#include "Platform/LottieMovie.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp();
    std::string line = argc > 0 ? argv[0] : "shoptown";
    for (int i = 1; i < argc; ++i)
        line += std::string(" ") + argv[i];
    app->SetCommandLine(line);
    app->configRequired = true;
    app->Init();
    if (!app->appDataFolder.empty())
        Kit::TheCrashCatcher.SetReportFolder(app->appDataFolder + "crash-reports");

    // Headless runs end themselves after a while, asking from another thread as a
    // timer would.
    std::thread stopper;
    if (const char* seconds = std::getenv("KIT_HEADLESS_SECONDS")) {
        int limit = std::atoi(seconds) * 10;
        Kit::GameApp* running = app.get();
        stopper = std::thread([running, limit] {
            for (int i = 0; i < limit && !running->shutdown; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            running->Shutdown();
        });
    }
    app->Start();
    if (stopper.joinable())
        stopper.join();
    app.reset();
    // Not a return: a movie's frame that never ended may still be drawn.
    Platform::EndProcess(0);
}
