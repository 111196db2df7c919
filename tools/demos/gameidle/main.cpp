// Runs the game headless (SDL's dummy drivers, the real clock, run from the
// repository root) on one of its screens with nothing moving there and prints the
// processor time it used as a share of one core (the whole process, and the main
// thread alone), with the updates it ran and the frames it drew:
//   menu    the main menu of a first start, the new player's name asked for;
//   town    the town map of a player who has played two bakery days;
//   bakery  the bakery's second day started, then paused by its menu;
//   start   no still screen: the game's start with its logos and title, timed
//           from the start of Init to the window, the logos shown, the logo
//           screen finished and the main menu (with the processor time used).
// The measurement starts once the screen has been up for a few seconds and lasts
// the given seconds (default 5). --draw-every-mark draws every frame something
// marks dirty, as the widget manager did before it compared frames, to show what
// the comparison saves.
//
//   kit_gameidlecpu [--draw-every-mark] [menu|town|bakery|start] [seconds]
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "common/BakeryDayGame.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

enum class Scene { Menu, Town, Bakery, Start };

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::wstring ActiveScreen(Kit::GameApp& app) {
    Kit::ManagedScreen* active = app.Screens().GetActiveScreen();
    return active ? active->Name() : std::wstring();
}

bool DialogShown(const wchar_t* name) {
    Kit::GUIDialog* dialog = Kit::DialogsManager::Instance().GetDialog(name);
    return dialog && dialog->IsShown();
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += (shown.empty() ? "" : ", ") + Kit::AsciiForLog(entry.first);
    return shown.empty() ? "none" : shown;
}

// An invisible widget whose update, run by the loop on the main thread, leads the
// game to its screen, takes the readings and ends the run.
class IdleProbe : public Kit::Widget {
public:
    IdleProbe(Kit::GameApp& app, Scene scene, double seconds) : app(app), scene(scene), seconds(seconds) {
        Resize(0, 0, 0, 0);
    }

    void Update() override {
        Widget::Update();
        const double now = WallSeconds();
        if (scene == Scene::Start) {
            TimeTheStart(now);
            return;
        }
        if (startWall < 0) {
            if (!Arrived(now))
                return;
            if (readyAt < 0)
                readyAt = now;
            if (now - readyAt < SettleSeconds)
                return;
            screen = Kit::AsciiForLog(ActiveScreen(app));
            dialogs = ShownDialogs();
            startWall = now;
            startCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            startMainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            startUpdates = app.updateCount;
            startDraws = app.drawCount;
            return;
        }
        if (now - startWall >= seconds) {
            wall = now - startWall;
            cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
            mainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMainCpu;
            updates = app.updateCount - startUpdates;
            draws = app.drawCount - startDraws;
            app.Shutdown();
        }
    }

    double wall = 0;
    double cpu = 0;
    double mainCpu = 0;
    int updates = 0;
    int draws = 0;
    std::string screen;
    std::string dialogs;
    // The start's moments, seconds after `startedInit` (negative: not reached).
    double startedInit = 0;
    double logosShown = -1;
    double logosFinished = -1;
    double mainMenu = -1;

private:
    void TimeTheStart(double now) {
        Kit::StartupScreens& screens = app.Startup().Screens();
        if (logosShown < 0 && screens.LogosShown())
            logosShown = now - startedInit;
        if (logosFinished < 0 && screens.LogoScreenFinished())
            logosFinished = now - startedInit;
        if (ActiveScreen(app) == L"MainMenu") {
            mainMenu = now - startedInit;
            cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            app.Shutdown();
        }
    }

    static constexpr double SettleSeconds = 3.0;

    // Asks for the scene's screen and state step by step; true once it is there.
    bool Arrived(double now) {
        if (!app.loaded)
            return false;
        const std::wstring active = ActiveScreen(app);
        switch (scene) {
        case Scene::Menu:
            return active == L"MainMenu";
        case Scene::Town:
            Request(active, L"load_screen(TownScreen)");
            return active == L"TownScreen";
        case Scene::Start:
            return false;
        case Scene::Bakery:
            Request(active, L"load_screen(Bakery)");
            if (active != L"Bakery")
                return false;
            if (!dayStarted) {
                Kit::PlayingScreen* day = Kit::CurrentPlayingScreen();
                if (day && day->Day().GetPhase() == Kit::PlayingDay::Phase::Intro) {
                    Kit::CommandListener::Instance().PostCommand(L"intro_dialog");
                    dayStarted = true;
                    startedAt = now;
                }
                return false;
            }
            if (!menuShown && now - startedAt >= 2.0) {
                Kit::CommandListener::Instance().PostCommand(L"show_dlg(MenuDialog)");
                menuShown = true;
            }
            return menuShown && DialogShown(L"MenuDialog");
        }
        return false;
    }

    // The main menu asks once for the screen.
    void Request(const std::wstring& active, const wchar_t* command) {
        if (requested || active != L"MainMenu")
            return;
        Kit::CommandListener::Instance().PostCommand(command);
        requested = true;
    }

    Kit::GameApp& app;
    const Scene scene;
    const double seconds;
    bool requested = false;
    bool dayStarted = false;
    bool menuShown = false;
    double startedAt = 0;
    double readyAt = -1;
    double startWall = -1;
    double startCpu = 0;
    double startMainCpu = 0;
    int startUpdates = 0;
    int startDraws = 0;
};

std::unique_ptr<Kit::GameApp> MakeApp(Scene scene) {
    if (scene == Scene::Bakery)
        return Game::MakeBakeryDayGame(2);
    Game::ProgramOptions options;
    options.startScreens = scene == Scene::Start;
    std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp(options);
    if (scene == Scene::Town)
        app->Startup().Add(Kit::StartupStep::Progress, [] {
            Kit::PlayerManager& players = Kit::PlayerManager::Instance();
            players.CreatePlayer(L"Zo\u00eb");
            players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 0}, {L"PizzaShop", 0}});
            players.SetSublevelResult(0, 1, 120, 140, false);
            players.SetSublevelResult(0, 2, 185, 210, true);
            players.SetCurrentLocationId(0);
            players.SetCurrentSublevelId(2);
        });
    return app;
}

// Prints what the run measured; the exit code.
int Report(const IdleProbe& probe, Scene scene, bool drawEveryMark, double window) {
    if (scene == Scene::Start) {
        if (probe.mainMenu < 0) {
            std::fprintf(stderr, "the run ended before the main menu\n");
            return 1;
        }
        std::printf("start: window after %.2f s, logos shown %.2f s, logo screen finished %.2f s, main menu "
                    "%.2f s (%.2f s after the logos); %.2f s of processor time\n",
                    window, probe.logosShown, probe.logosFinished, probe.mainMenu,
                    probe.mainMenu - probe.logosFinished, probe.cpu);
        return 0;
    }
    if (probe.wall <= 0) {
        std::fprintf(stderr, "the run ended before the measurement\n");
        return 1;
    }
    std::printf("%s (dialogs: %s)%s, still for %.2f s: %.2f %% of one core (main thread %.2f %%); "
                "%d updates (%.1f a second), %d frames drawn (%.1f a second)\n",
                probe.screen.c_str(), probe.dialogs.c_str(), drawEveryMark ? ", every mark drawn" : "",
                probe.wall, 100.0 * probe.cpu / probe.wall, 100.0 * probe.mainCpu / probe.wall, probe.updates,
                probe.updates / probe.wall, probe.draws, probe.draws / probe.wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    Scene scene = Scene::Menu;
    bool drawEveryMark = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--draw-every-mark")
            drawEveryMark = true;
        else if (argument == "menu")
            scene = Scene::Menu;
        else if (argument == "town")
            scene = Scene::Town;
        else if (argument == "bakery")
            scene = Scene::Bakery;
        else if (argument == "start")
            scene = Scene::Start;
        else
            seconds = std::atof(argv[i]);
    }
    if (!(seconds > 0)) {
        std::fprintf(stderr,
                     "usage: kit_gameidlecpu [--draw-every-mark] [menu|town|bakery|start] [seconds]\n");
        return 2;
    }
    // Headless, and the settings, save file and instance lock in a scratch folder.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char scratch[] = "/tmp/kit_gameidlecpu.XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = scratch;
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    std::unique_ptr<Kit::GameApp> app = MakeApp(scene);
    app->logProgress = false;
    IdleProbe probe(*app, scene, seconds);
    Kit::GameApp* game = app.get();
    app->Startup().AddAtShutdown(Kit::ShutdownStep::RemoveWidgets, [game, &probe] {
        if (game->widgetManager && probe.parent)
            game->widgetManager->RemoveWidget(&probe);
    });
    probe.startedInit = WallSeconds();
    app->Init();
    const double window = WallSeconds() - probe.startedInit;
    if (app->shutdown || !app->widgetManager) {
        std::fprintf(stderr, "the game did not start (run from the repository root)\n");
        return 1;
    }
    app->widgetManager->compareFrames = !drawEveryMark;
    app->widgetManager->AddWidget(&probe);
    app->Start();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const int code = Report(probe, scene, drawEveryMark, window);
    // The game's managers hold pictures of a display gone with the game: the
    // process ends without their destructors, as the demo programs' do.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
