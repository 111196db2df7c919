// Runs the game headless (SDL's dummy drivers, the real clock, run from the
// repository root), or with --window in a real window on the display $DISPLAY
// names, on one of its screens with nothing moving there and prints the
// processor time it used as a share of one core (the whole process, and the main
// thread alone), with the updates it ran, the frames it drew and the machine's
// load (the one-minute average) as the measurement ended:
//   menu      the main menu of a first start, the new player's name asked for;
//   town      the town map of a player who has played two bakery days;
//   townafter the same player's town map after bakery days: the day the
//             bakery's map offers (the one after the last day won, as the map's
//             Play plays it) started from the map, opened from the main menu,
//             and let run for 20 s (no one serves its customers), then left for
//             the bakery's map and from there for the town map; --days N plays
//             N such days in turn (default 1), each from the bakery's map. The
//             resident memory as the measurement ends, beside the fresh town
//             map's, tells what the days left behind.
//             --location pizza (or boutique) plays that location's days instead,
//             and makes the town's player one who has reached it: its first day
//             won, its place on the town map open (so measure the fresh town map
//             with the same --location); --shop enters each day as a player
//             does: the map's Play opens the location's shop between days (the
//             bakery's equipment shop, the pizza shop's book shop, the
//             boutique's collection shop; a movie before it cut short) and the
//             shop's Play starts the day;
//   bakery    the bakery's second day started, then paused by its menu;
//   pizza     the pizza shop's second day started, then paused by its menu;
//   boutique  the boutique's second day started, then paused by its menu;
//   bookshop  the pizza shop's component shop on its first page;
//   collectionshop the boutique's collection shop on its first page;
//   shop      the bakery's equipment shop between days, of the town's player,
//             opened from the bakery's map as its Play button opens it;
//   bakerymap, pizzamap, boutiquemap  a location's map before its second day
//             (the bakery's of the town's player);
//   trophies  the trophy room of the town's player;
//   highscores, options  the main menu of the town's player with its high
//             scores or its options shown;
//   accounts  the bakery's second day closed 2 s after its start (no one
//             served), its accounts shown;
//   start   no still screen: the game's start with its logos and title, timed
//           from the start of Init to the window, the logos shown, the logo
//           screen finished and the main menu (with the processor time used).
// The measurement starts once the screen has been up for a few seconds and lasts
// the given seconds (default 5). A second line tells what the sounds played in the
// whole run cost: the files read and decoded (as their sound lists loaded, or at a
// play), those decoded again (a sound kept in memory, let go beyond the budget,
// played again) and the plays made from sounds kept in memory. --draw-every-mark draws every frame something
// marks dirty, as the widget manager did before it compared frames, to show what
// the comparison saves; --awake keeps the main loop from resting while the game
// is idle (a wake per update), as it did before it rested.
//
//   kit_gameidlecpu [--window] [--draw-every-mark] [--awake] [--days N]
//                   [--location bakery|pizza|boutique] [--shop]
//                   [menu|town|townafter|bakery|pizza|boutique|bookshop|collectionshop|shop|
//                    bakerymap|pizzamap|boutiquemap|trophies|highscores|options|accounts|start] [seconds]
#include "Game/Program/GameProgram.h"

#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "common/BakeryDayGame.h"
#include "common/IdleMeter.h"
#include "common/ShopDay.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using IdleMeter::WallSeconds;

enum class Scene {
    Menu,
    Town,
    TownAfterDays,
    Bakery,
    Pizza,
    Boutique,
    BookShop,
    CollectionShop,
    Shop,
    Map,
    Trophies,
    HighScores,
    Options,
    Accounts,
    Start
};

// The scenes by their names on the command line, with the location and day a
// day's scene is on.
struct SceneName {
    const char* name;
    Scene scene;
    const wchar_t* screen; // the screen the main menu loads; null for none
    int level;
    int day;
    // What load_screen is given, where more than the screen's name.
    const wchar_t* arguments = nullptr;
    // The dialog shown on the screen by `command` and measured with it.
    const wchar_t* dialog = nullptr;
    const wchar_t* command = nullptr;
};

constexpr SceneName kScenes[] = {
    {"menu", Scene::Menu, nullptr, 0, 0},
    {"town", Scene::Town, L"TownScreen", 0, 0},
    {"townafter", Scene::TownAfterDays, L"TownScreen", 0, 0},
    {"bakery", Scene::Bakery, L"Bakery", 0, 2},
    {"pizza", Scene::Pizza, L"PizzaShop", 1, 2},
    {"boutique", Scene::Boutique, L"FashionShop", 2, 2},
    {"bookshop", Scene::BookShop, L"PizzaShopScreen", 1, 2},
    {"collectionshop", Scene::CollectionShop, L"CollectionShopScreen", 2, 2},
    {"shop", Scene::Shop, L"BakeryShopScreen", 0, 0},
    {"bakerymap", Scene::Map, L"ProgressScreen", 0, 0, L"ProgressScreen,Bakery,Continue"},
    {"pizzamap", Scene::Map, L"ProgressScreen", 1, 2, L"ProgressScreen,PizzaShop,Continue"},
    {"boutiquemap", Scene::Map, L"ProgressScreen", 2, 2, L"ProgressScreen,FashionShop,Continue"},
    {"trophies", Scene::Trophies, L"TrophyRoom", 0, 0},
    {"highscores", Scene::HighScores, nullptr, 0, 0, nullptr, L"HighScoreDialog", L"show_high_score_dialog"},
    {"options", Scene::Options, nullptr, 0, 0, nullptr, L"MenuOption",
     L"prepare_options_dlg;show_dlg(MenuOption)"},
    {"accounts", Scene::Accounts, L"Bakery", 0, 2},
    {"start", Scene::Start, nullptr, 0, 0},
};

// The locations whose days `townafter` plays: the screens of the day, of the
// location's map and of its shop between days.
struct Location {
    const char* name;
    int id;
    const wchar_t* day;
    const wchar_t* map;
    const wchar_t* shop;
};

constexpr Location kLocations[] = {
    {"bakery", 0, L"Bakery", L"ProgressScreen,Bakery,Continue", L"BakeryShopScreen"},
    {"pizza", 1, L"PizzaShop", L"ProgressScreen,PizzaShop,Continue", L"PizzaShopScreen"},
    {"boutique", 2, L"FashionShop", L"ProgressScreen,FashionShop,Continue", L"CollectionShopScreen"},
};

const Location* FindLocation(const std::string& name) {
    for (const Location& location : kLocations)
        if (name == location.name)
            return &location;
    return nullptr;
}

bool IsPausedDay(Scene scene) {
    return scene == Scene::Bakery || scene == Scene::Pizza || scene == Scene::Boutique;
}

// The scenes of a day: its intro started, then its menu shown or the day closed.
bool IsDay(Scene scene) {
    return IsPausedDay(scene) || scene == Scene::Accounts;
}

// The scenes of the town's player (two bakery days played).
bool IsTownPlayers(const SceneName& scene) {
    switch (scene.scene) {
    case Scene::Town:
    case Scene::TownAfterDays:
    case Scene::Shop:
    case Scene::Trophies:
    case Scene::HighScores:
    case Scene::Options:
        return true;
    case Scene::Map:
        return scene.day == 0;
    default:
        return false;
    }
}

// The one-minute load average; negative when unknown.
double LoadAverage() {
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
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

// What the sounds cost, read as the game shuts down (its music interface goes then).
Kit::BassMusicInterface::KeptSoundCounts SoundCounts(Kit::GameApp& app) {
    auto* music = dynamic_cast<Kit::BassMusicInterface*>(app.musicInterface);
    return music ? music->GetKeptSoundCounts() : Kit::BassMusicInterface::KeptSoundCounts();
}

void PrintSoundCounts(const Kit::BassMusicInterface::KeptSoundCounts& counts) {
    std::printf("sounds: %d files read and decoded (%d as their lists loaded, %d at a play), %d of them "
                "decoded again, %d plays from memory, %.1f KiB kept\n",
                counts.decoded, counts.preloaded, counts.decoded - counts.preloaded, counts.decodedAgain,
                counts.fromMemory, counts.keptBytes / 1024.0);
}

// How long each day of the town map after days runs.
constexpr double DaySeconds = 20.0;

// Leads the game through a location's days to the town map, each day the one
// the location's map offers, as a player's Play there plays it (the day after the
// last one won): the map opened from the main menu, each day started from its
// intro and left after DaySeconds for the map, and after the last day the town
// map. Through the shop, the map's Play opens the location's shop between days
// (a movie before it cut short, as Escape does) and the shop's Play the day;
// else the day is loaded straight from the map. Prints how long each day's
// screen took to come up.
class DaysGuide {
public:
    DaysGuide(Kit::GameApp& app, const Location& location, int days, bool throughShop)
        : app(app), location(location), daysLeft(days), throughShop(throughShop) {}

    // True once the town map is up after the last day.
    bool Arrived(double now) {
        const std::wstring active = ActiveScreen(app);
        Kit::CSceneManager& screens = app.Screens();
        if (screens.IsLoading())
            return false;
        switch (step) {
        case Step::ToDay:
            if (active == L"MainMenu") {
                Post(std::wstring(L"load_screen(") + location.map + L")");
                step = Step::OnMap;
            } else if (active == L"ProgressScreen" && throughShop) {
                Post(L"play_selected_game");
                movieStopped = false;
                step = Step::InShop;
            } else if (active == L"ProgressScreen") {
                SelectMapsDay();
                StartDay(std::wstring(L"load_screen(") + location.day + L")", now);
            } else if (active == location.shop) {
                StartDay(L"load_game_screen", now);
            }
            return false;
        case Step::StartDay:
            if (!movieStopped && active != location.day)
                movieStopped = screens.StopMovieIfActive();
            if (Kit::PlayingScreen* day = Kit::CurrentPlayingScreen();
                active == location.day && day && day->Day().GetPhase() == Kit::PlayingDay::Phase::Intro) {
                std::printf("day %d: its screen up %.2f s after it was asked for\n", ++daysPlayed,
                            now - askedAt);
                Post(L"intro_dialog");
                startedAt = now;
                step = Step::LeaveDay;
            }
            return false;
        case Step::InShop:
            if (active == location.shop)
                step = Step::ToDay;
            else if (!movieStopped)
                movieStopped = screens.StopMovieIfActive();
            return false;
        case Step::LeaveDay:
            if (now - startedAt >= DaySeconds) {
                Post(std::wstring(L"load_screen(") + location.map + L")");
                --daysLeft;
                step = Step::OnMap;
            }
            return false;
        case Step::OnMap:
            if (active == L"ProgressScreen") {
                step = daysLeft > 0 ? Step::ToDay : Step::ToTown;
                if (step == Step::ToTown)
                    Post(L"load_screen(TownScreen)");
            }
            return false;
        case Step::ToTown:
            return active == L"TownScreen";
        }
        return false;
    }

private:
    enum class Step { ToDay, InShop, StartDay, LeaveDay, OnMap, ToTown };

    static void Post(const std::wstring& command) { Kit::CommandListener::Instance().PostCommand(command); }

    // The day the map's Play would play, made the player's, as Play makes it:
    // a won day played again as a new one would drop its record from the save.
    void SelectMapsDay() {
        Kit::ManagedScreen* active = app.Screens().GetActiveScreen();
        const auto* map = active ? dynamic_cast<const Kit::ProgressScreen*>(&active->Scene()) : nullptr;
        Kit::LevelManager& levels = Kit::LevelManager::Instance();
        if (map && levels.SelectLevelAndSublevel(location.id, map->CurrentDay()))
            levels.StorePositionInPlayer();
    }

    void StartDay(const std::wstring& command, double now) {
        Post(command);
        askedAt = now;
        movieStopped = false;
        step = Step::StartDay;
    }

    Kit::GameApp& app;
    const Location& location;
    int daysLeft;
    bool throughShop;
    Step step = Step::ToDay;
    int daysPlayed = 0;
    bool movieStopped = false;
    double askedAt = 0;
    double startedAt = 0;
};

// Leads the game to the scene's screen and state step by step, from the main menu.
class Guide {
public:
    Guide(Kit::GameApp& app, const SceneName& scene, const Location& location, int days, bool throughShop)
        : app(app), scene(scene), days(app, location, days, throughShop) {}

    // True once the game is there.
    bool Arrived(double now) {
        if (!app.loaded || scene.scene == Scene::Start)
            return false;
        if (scene.scene == Scene::TownAfterDays)
            return days.Arrived(now);
        const std::wstring active = ActiveScreen(app);
        if (!scene.screen)
            return active == L"MainMenu" && !app.Screens().IsLoading() && DialogArrived();
        Request(active);
        if (active != scene.screen)
            return false;
        if (!IsDay(scene.scene))
            return true;
        if (!dayStarted) {
            Kit::PlayingScreen* day = Kit::CurrentPlayingScreen();
            if (day && day->Day().GetPhase() == Kit::PlayingDay::Phase::Intro) {
                Kit::CommandListener::Instance().PostCommand(L"intro_dialog");
                dayStarted = true;
                startedAt = now;
            }
            return false;
        }
        if (scene.scene == Scene::Accounts)
            return DayClosed(now);
        if (!menuShown && now - startedAt >= 2.0) {
            Kit::CommandListener::Instance().PostCommand(L"show_dlg(MenuDialog)");
            menuShown = true;
        }
        return menuShown && DialogShown(L"MenuDialog");
    }

private:
    // The main menu asks once for the screen; the equipment shop is opened from
    // the bakery's map, which makes the bakery the current location.
    void Request(const std::wstring& active) {
        if (requested)
            return;
        Kit::CommandListener& commands = Kit::CommandListener::Instance();
        if (scene.scene == Scene::Shop && active == L"MainMenu" && !mapRequested) {
            commands.PostCommand(L"load_screen(ProgressScreen,Bakery,Continue)");
            mapRequested = true;
            return;
        }
        if (active != (scene.scene == Scene::Shop ? L"ProgressScreen" : L"MainMenu"))
            return;
        commands.PostCommand(std::wstring(L"load_screen(") +
                             (scene.arguments ? scene.arguments : scene.screen) + L")");
        requested = true;
    }

    // The main menu's dialog of the scene, asked for once; true once it shows
    // (at once for a scene without one).
    bool DialogArrived() {
        if (!scene.dialog)
            return true;
        if (!dialogRequested) {
            Kit::CommandListener::Instance().PostCommand(scene.command);
            dialogRequested = true;
        }
        return DialogShown(scene.dialog);
    }

    // The day closed 2 s after its start, with no one served: true once its
    // accounts show.
    bool DayClosed(double now) {
        if (!dayClosed && now - startedAt >= 2.0) {
            Kit::CommandListener::Instance().PostCommand(L"close_place");
            dayClosed = true;
        }
        Kit::PlayingScreen* day = Kit::CurrentPlayingScreen();
        return dayClosed && day && day->Day().GetPhase() == Kit::PlayingDay::Phase::Outro &&
               (DialogShown(L"SuccessDialog") || DialogShown(L"SuccessDialog1") ||
                DialogShown(L"FailedDialog"));
    }

    Kit::GameApp& app;
    const SceneName& scene;
    DaysGuide days;
    bool requested = false;
    bool mapRequested = false;
    bool dialogRequested = false;
    bool dayStarted = false;
    bool dayClosed = false;
    bool menuShown = false;
    double startedAt = 0;
};

// Times the game's start from the start of Init: the logos shown, their screen
// finished and the main menu, with the processor time used until then.
class StartClock : public Kit::Widget {
public:
    explicit StartClock(Kit::GameApp& app) : app(app) { Resize(0, 0, 0, 0); }

    void Update() override {
        Widget::Update();
        const double now = WallSeconds();
        Kit::StartupScreens& screens = app.Startup().Screens();
        if (logosShown < 0 && screens.LogosShown())
            logosShown = now - startedInit;
        if (logosFinished < 0 && screens.LogoScreenFinished())
            logosFinished = now - startedInit;
        if (mainMenu < 0 && ActiveScreen(app) == L"MainMenu") {
            mainMenu = now - startedInit;
            cpu = IdleMeter::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            app.Shutdown();
        }
    }

    double startedInit = 0;
    double logosShown = -1;
    double logosFinished = -1;
    double mainMenu = -1;
    double cpu = 0;

private:
    Kit::GameApp& app;
};

// The town's player: two bakery days played; with another location chosen, its
// first day won too and the player on its second, its place open on the town map.
void MakeTownsPlayer(const Location& location) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    players.CreatePlayer(L"Zo\u00eb");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 0}, {L"PizzaShop", 0}});
    players.SetSublevelResult(0, 1, 120, 140, false);
    players.SetSublevelResult(0, 2, 185, 210, true);
    if (location.id > 0) {
        players.SetTownUpgrades(
            {{L"Bakery", 2}, {L"FashionShop", location.id == 2 ? 2 : 0}, {L"PizzaShop", 2}});
        players.SetSublevelResult(location.id, 1, 150, 160, true);
    }
    players.SetCurrentLocationId(location.id);
    players.SetCurrentSublevelId(2);
    // The second day's own equipment is in the player's record of the day, as
    // the way there from the location's map would have it.
    const Kit::EquipmentMap& bought = Kit::LevelManager::Instance().GetAutoBuyEquipment(location.id, 2);
    if (location.id > 0 && !bought.empty() && players.GetScreenEquipment(2).empty()) {
        players.SetSublevelResult(location.id, 2, 0, 0, false);
        players.SetScreenEquipment(bought);
    }
}

std::unique_ptr<Kit::GameApp> MakeApp(const SceneName& chosen, const Location& location) {
    const Scene scene = chosen.scene;
    if (scene == Scene::Bakery || scene == Scene::Accounts)
        return Game::MakeBakeryDayGame(chosen.day);
    if (chosen.day > 0)
        return Game::MakeShopDayGame(chosen.level, chosen.day);
    Game::ProgramOptions options;
    options.startScreens = scene == Scene::Start;
    std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp(options);
    if (IsTownPlayers(chosen))
        app->Startup().Add(Kit::StartupStep::Progress, [&location] { MakeTownsPlayer(location); });
    return app;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 5.0;
    const SceneName* chosen = &kScenes[0];
    bool drawEveryMark = false;
    bool awake = false;
    bool realWindow = false;
    int days = 1;
    const Location* location = &kLocations[0];
    bool throughShop = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const SceneName* named = nullptr;
        for (const SceneName& scene : kScenes)
            if (argument == scene.name)
                named = &scene;
        if (named)
            chosen = named;
        else if (argument == "--draw-every-mark")
            drawEveryMark = true;
        else if (argument == "--awake")
            awake = true;
        else if (argument == "--window")
            realWindow = true;
        else if (argument == "--days" && i + 1 < argc)
            days = std::atoi(argv[++i]);
        else if (argument == "--location" && i + 1 < argc)
            location = FindLocation(argv[++i]);
        else if (argument == "--shop")
            throughShop = true;
        else
            seconds = std::atof(argv[i]);
    }
    const Scene scene = chosen->scene;
    if (!(seconds > 0) || days < 1 || !location) {
        std::fprintf(stderr,
                     "usage: kit_gameidlecpu [--window] [--draw-every-mark] [--awake] [--days N] "
                     "[--location bakery|pizza|boutique] [--shop] "
                     "[menu|town|townafter|bakery|pizza|boutique|bookshop|collectionshop|shop|bakerymap|"
                     "pizzamap|boutiquemap|trophies|highscores|options|accounts|start] [seconds]\n");
        return 2;
    }
    int code = 1;
    IdleMeter::ScratchHome home("kit_gameidlecpu", realWindow);
    {
        if (!home.Made())
            return 1;
        // Declared first, the game goes last: after the widgets that measure it.
        std::unique_ptr<Kit::GameApp> game = MakeApp(*chosen, *location);
        Kit::GameApp* app = game.get();
        app->logProgress = false;
        Guide guide(*app, *chosen, *location, days, throughShop);
        // What is on screen, as the measurement starts.
        std::string shown;
        IdleMeter::Probe probe(*app, 3.0, seconds, [&guide, &shown, app](double now) {
            if (!guide.Arrived(now))
                return false;
            shown = Kit::AsciiForLog(ActiveScreen(*app)) + " (dialogs: " + ShownDialogs() + ")";
            return true;
        });
        StartClock clock(*app);
        Kit::Widget* measuring = scene == Scene::Start ? static_cast<Kit::Widget*>(&clock) : &probe;
        Kit::BassMusicInterface::KeptSoundCounts sounds;
        app->Startup().AddAtShutdown(Kit::ShutdownStep::RemoveWidgets, [app, measuring, &sounds] {
            sounds = SoundCounts(*app);
            if (app->widgetManager && measuring->parent)
                app->widgetManager->RemoveWidget(measuring);
        });
        clock.startedInit = WallSeconds();
        app->Init();
        const double window = WallSeconds() - clock.startedInit;
        if (app->shutdown || !app->widgetManager) {
            std::fprintf(stderr, "the game did not start (run from the repository root)\n");
            return 1;
        }
        app->widgetManager->compareFrames = !drawEveryMark;
        if (awake)
            app->idleRestTime = 0;
        app->widgetManager->AddWidget(measuring);
        app->Start();
        if (scene == Scene::Start && clock.mainMenu >= 0) {
            std::printf(
                "start: window after %.2f s, logos shown %.2f s, logo screen finished %.2f s, main menu "
                "%.2f s (%.2f s after the logos); %.2f s of processor time\n",
                window, clock.logosShown, clock.logosFinished, clock.mainMenu,
                clock.mainMenu - clock.logosFinished, clock.cpu);
            code = 0;
        } else if (scene == Scene::Start) {
            std::fprintf(stderr, "the run ended before the main menu\n");
        } else if (probe.Measured()) {
            std::printf("%s%s%s%s, %s; load %.2f\n", shown.c_str(),
                        realWindow ? ", in a window" : ", headless",
                        drawEveryMark ? ", every mark drawn" : "", awake ? ", awake" : "",
                        probe.reading.Describe().c_str(), LoadAverage());
            PrintSoundCounts(sounds);
            code = 0;
        } else {
            std::fprintf(stderr, "the run ended before the measurement\n");
        }
    }
    home.Remove();
    return code;
}
