// Runs the framework demo headless (SDL's dummy drivers, the real clock) with
// nothing changing on its screen (its animated pictures held still) and prints the
// processor time it used as a share of one core, with the updates it ran and the
// frames it drew in that time. The measurement starts a second after loading has
// finished and lasts the given seconds (default 5); --animated lets the pictures
// run.
//
//   kit_idlecpu [--animated] [seconds]
#include "Framework/App/AppBase.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "PlayApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// An invisible widget whose update, run by the loop on the main thread, takes the
// readings and ends the run.
class IdleProbe : public Kit::Widget {
public:
    IdleProbe(Kit::AppBase& app, double seconds) : app(app), seconds(seconds) {}

    void Update() override {
        Widget::Update();
        const double now = WallSeconds();
        if (!app.loaded)
            return;
        if (loadedAt < 0)
            loadedAt = now;
        if (startWall < 0 && now - loadedAt >= 1.0) {
            startWall = now;
            startCpu = ProcessSeconds();
            startUpdates = app.updateCount;
            startDraws = app.drawCount;
        }
        if (startWall >= 0 && now - startWall >= seconds) {
            wall = now - startWall;
            cpu = ProcessSeconds() - startCpu;
            updates = app.updateCount - startUpdates;
            draws = app.drawCount - startDraws;
            app.Shutdown();
        }
    }

    double wall = 0;
    double cpu = 0;
    int updates = 0;
    int draws = 0;

private:
    Kit::AppBase& app;
    const double seconds;
    double loadedAt = -1;
    double startWall = -1;
    double startCpu = 0;
    int startUpdates = 0;
    int startDraws = 0;
};

} // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    bool animated = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--animated")
            animated = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: kit_idlecpu [--animated] [seconds]\n");
        return 2;
    }
    if (!animated)
        setenv("KIT_PLAY_STILL", "1", 1);
    // Headless, and the settings, data and instance lock in a scratch folder.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char scratch[] = "/tmp/kit_idlecpu.XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = scratch;
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    std::unique_ptr<Kit::AppBase> app = Play::MakePlayApp();
    app->Init();
    if (app->shutdown || !app->widgetManager) {
        std::fprintf(stderr, "the demo did not start\n");
        return 1;
    }
    IdleProbe probe(*app, seconds);
    app->widgetManager->AddWidget(&probe);
    app->Start();
    app->widgetManager->RemoveWidget(&probe);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    if (probe.wall <= 0) {
        std::fprintf(stderr, "the run ended before the measurement\n");
        return 1;
    }
    std::printf("idle for %.2f s: %.3f s of processor time, %.2f %% of one core; %d updates (%.1f a second), "
                "%d frames drawn\n",
                probe.wall, probe.cpu, 100.0 * probe.cpu / probe.wall, probe.updates,
                probe.updates / probe.wall, probe.draws);
    return 0;
}
