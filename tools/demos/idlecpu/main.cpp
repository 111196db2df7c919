// Runs the framework demo headless (SDL's dummy drivers, the real clock) with
// nothing changing on its screen (its animated pictures held still) and prints the
// processor time it used as a share of one core, with the updates it ran and the
// frames it drew in that time. The measurement starts a second after loading has
// finished and lasts the given seconds (default 5); --animated lets the pictures
// run, --awake keeps the main loop from resting while idle (a wake per update).
//
//   kit_idlecpu [--animated] [--awake] [seconds]
#include "Framework/App/AppBase.h"
#include "Framework/Widgets/WidgetManager.h"
#include "PlayApp.h"
#include "common/IdleMeter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    double seconds = 5.0;
    bool animated = false;
    bool awake = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--animated")
            animated = true;
        else if (std::string(argv[i]) == "--awake")
            awake = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: kit_idlecpu [--animated] [--awake] [seconds]\n");
        return 2;
    }
    if (!animated)
        setenv("KIT_PLAY_STILL", "1", 1);
    IdleMeter::ScratchHome home("kit_idlecpu");
    if (!home.Made())
        return 1;

    std::unique_ptr<Kit::AppBase> app = Play::MakePlayApp();
    app->Init();
    if (app->shutdown || !app->widgetManager) {
        std::fprintf(stderr, "the demo did not start\n");
        return 1;
    }
    if (awake)
        app->idleRestTime = 0;
    Kit::AppBase& running = *app;
    IdleMeter::Probe probe(*app, 1.0, seconds, [&running](double) { return running.loaded; });
    app->widgetManager->AddWidget(&probe);
    app->Start();
    app->widgetManager->RemoveWidget(&probe);

    if (!probe.Measured()) {
        std::fprintf(stderr, "the run ended before the measurement\n");
        return 1;
    }
    std::printf("%s\n", probe.reading.Describe().c_str());
    return 0;
}
