// The program scripts/play starts until the game exists: a window of coloured
// widgets on the application framework. Boxes light up under the mouse, darken
// while pressed and can be dragged; Escape or the close button opens a modal exit
// panel that mutes everything below it; F switches between window and full screen,
// M mutes, O shows the frame-rate overlay (P: the mouse position instead). Window
// position, volumes and screen mode are kept between runs, and a second copy of
// the program exits at once. Without a display it runs headless for
// KIT_HEADLESS_SECONDS seconds.
#include "PlayApp.h"

#include "Framework/Diagnostics/CrashCatcher.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    std::unique_ptr<Kit::AppBase> owner = Play::MakePlayApp();
    Kit::AppBase& app = *owner;
    std::string line = argc > 0 ? argv[0] : "kit_play";
    for (int i = 1; i < argc; ++i)
        line += std::string(" ") + argv[i];
    app.SetCommandLine(line);
    app.Init();
    // Crash reports go to the program's data folder.
    if (!app.appDataFolder.empty())
        Kit::TheCrashCatcher.SetReportFolder(app.appDataFolder + "crash-reports");

    // Headless runs end themselves after a while, asking from another thread as a
    // timer or a crash handler would.
    std::thread stopper;
    if (const char* seconds = std::getenv("KIT_HEADLESS_SECONDS")) {
        int limit = std::atoi(seconds) * 10;
        stopper = std::thread([&app, limit] {
            for (int i = 0; i < limit && !app.shutdown; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            app.Shutdown();
        });
    }
    app.Start();
    if (stopper.joinable())
        stopper.join();
    return 0;
}
