// The screens between days on the game's own program: the town map with its
// notices, the reveal of a newly unlocked shop and the play dialog on the way to
// the bakery's progress map; and the bakery's progress map with its notices, the
// hover text of a day played and the replay question. In a window, as recorded
// demos replayed against reference checksums, or as pictures of the scripted runs.
//
//   kit_mapdemo [town|progress]                    open the window (run from the repository root)
//   kit_mapdemo record town|progress <out.dmo>     record the scripted run on the null platform
//   kit_mapdemo replay town|progress <file.dmo> <reference>
//                                                  replay it headless twice against the checksum
//   kit_mapdemo --png town|progress <out.png> [--at N]
//                                                  the scripted run's frame at update N
//
// The trophy room (an opened trophy and two new ones revealed) and the gesture
// test screen run too, in a window or as a picture:
//
//   kit_mapdemo trophies|tracker, kit_mapdemo --png trophies|tracker <out.png> [--at N]
//
// The game starts without its logos and title: its groups load at once and the
// map is made, loaded and shown on the main thread at the end of the start-up,
// with a player of its own (two bakery days won, the second with the super goal,
// a trophy and the pizza shop's unlock waiting), so that a run is the same however
// fast the machine is. Each script ends before the next screen, which loads on a
// thread of its own, begins to load.
#include "GameProgram.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/TextBox.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Screens/Town/TownScreen.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DemoHarness.h"
#include "common/PngWriter.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::ScriptStep;

enum class Run { Town, Progress, Trophies, Tracker };

// The demo's player, made afresh at every start (a replay runs twice in one process).
void PreparePlayer(Run run) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(L"Zo\u00eb");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 0}, {L"PizzaShop", 0}});
    players.SetSublevelResult(0, 1, 120, 140, false);
    players.SetSublevelResult(0, 2, 185, 210, true);
    players.SetCurrentLocationId(0);
    players.SetCurrentSublevelId(2);
    if (run == Run::Trophies) {
        players.SetOpenedTrophies({1});
        players.SetNewTrophies({2, 5});
        return;
    }
    players.AddTrophyNotify(run == Run::Town ? 1 : 2);
    players.AddUnlockNotify(L"PizzaShop");
}

std::wstring ScreenOf(Run run) {
    switch (run) {
    case Run::Town:
        return L"TownScreen";
    case Run::Progress:
        return L"ProgressScreen";
    case Run::Trophies:
        return L"TrophyRoom";
    case Run::Tracker:
        break;
    }
    return L"MouseTracker";
}

std::unique_ptr<Kit::AppBase> MakeMapApp(Run run) {
    std::unique_ptr<Kit::GameApp> app = Game::MakeGameApp();
    app->Startup().SetScreens(nullptr); // the map at once, without the logos and the title
    app->startLoadingThread = false;
    app->logProgress = false;
    Kit::GameApp* game = app.get();
    app->Startup().Add(Kit::StartupStep::Options, [game, run] {
        game->Resources().LoadGroup("Game");
        Kit::TrophyManager::Instance().LoadTrophyDefinitions();
        PreparePlayer(run);
        Kit::CSceneManager& screens = game->Screens();
        const std::wstring name = ScreenOf(run);
        std::shared_ptr<Kit::ManagedScreen> map = screens.MakeScreen(name);
        if (!map) {
            std::fprintf(stderr, "kit_mapdemo: no screen %ls\n", name.c_str());
            return;
        }
        if (run == Run::Progress)
            map->SetArguments({name, L"Bakery", L"Continue"});
        else
            map->SetArguments({name});
        if (!screens.InitScreenNoArgs(*map)) {
            std::fprintf(stderr, "kit_mapdemo: the map did not load\n");
            return;
        }
        if (Kit::Screen* screen = map->GetScreen())
            for (const std::string& note : screen->loadNotes)
                std::fprintf(stderr, "kit_mapdemo: %s\n", note.c_str());
        screens.AddScreen(map);
        screens.ShowScreen(name);
    });
    return app;
}

Kit::GameApp& Game(Kit::AppBase& app) {
    return static_cast<Kit::GameApp&>(app);
}

std::vector<ScriptStep> Click(int at, int x, int y) {
    return {{at, WM_MOUSEMOVE, 0, x, y}, {at + 1, WM_LBUTTONDOWN, 0, x, y}, {at + 3, WM_LBUTTONUP, 0, x, y}};
}

// The close button of the award and unlock cards (Data/Resources/Dialogs/TutorialTemplates.xml).
constexpr int CardCloseX = 512;
constexpr int CardCloseY = 444;
constexpr int RedirectCardCloseX = 620;
// The close button of the town's first-visit tutorial message.
constexpr int TutorialCloseX = 345;
constexpr int TutorialCloseY = 611;

std::vector<ScriptStep> Join(const std::vector<std::vector<ScriptStep>>& parts) {
    std::vector<ScriptStep> script;
    for (const auto& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

// The town: the first-visit message, the pizza shop's unlock card and the trophy's card closed, the pizza
// shop revealed, then the bakery clicked, its play dialog's Play and the
// question's Yes, which fades out to the bakery's progress map.
std::vector<ScriptStep> TownScript() {
    return Join({
        {{5, WM_MOUSEMOVE, 0, 900, 600}},
        Click(60, TutorialCloseX, TutorialCloseY),
        Click(160, CardCloseX, CardCloseY),
        Click(330, CardCloseX, CardCloseY),
        {{440, WM_MOUSEMOVE, 0, 880, 650}},
        Click(520, 240, 400),
        Click(580, 402, 428),
        Click(640, 402, 398),
    });
}

// The place of a day's icon on the bakery's road (Interface.xml) of three days.
Kit::Point DayPoint(int day) {
    Kit::NaturalCubicSpline road;
    road.SetCurve({{90, 600}, {260, 470}, {470, 560}, {640, 380}, {820, 300}, {940, 150}}, false, 40);
    return road.PointAtDistance(static_cast<float>(day) / 3.0f * road.GetLength());
}

// The bakery's map: the trophy's card and the unlock card closed, the hover text
// of day 1, day 2 picked and its replay declined, day 1 hovered again; then the
// game saved into the first slot (Save game, the slot, Yes, Close).
std::vector<ScriptStep> ProgressScript() {
    const Kit::Point first = DayPoint(1);
    const Kit::Point second = DayPoint(2);
    return Join({
        {{5, WM_MOUSEMOVE, 0, 700, 700}},
        Click(160, CardCloseX, CardCloseY),
        Click(330, RedirectCardCloseX, CardCloseY),
        {{380, WM_MOUSEMOVE, 0, first.x, first.y}},
        Click(430, second.x, second.y),
        Click(490, 622, 398),
        {{540, WM_MOUSEMOVE, 0, first.x + 2, first.y}},
        Click(600, 512, 738),
        Click(680, 512, 235),
        Click(760, 412, 442),
        Click(860, 512, 574),
    });
}

// The gesture board: a click, then the mouse along the first two thirds of the line.
std::vector<ScriptStep> TrackerScript() {
    std::vector<ScriptStep> script = Click(20, 120, 520);
    Kit::NaturalCubicSpline line;
    line.SetCurve({{120, 520}, {500, 260}, {900, 480}}, false, 40);
    for (int step = 0; step <= 40; ++step) {
        const Kit::Point p = line.PointAtDistance(static_cast<float>(step) / 60.0f * line.GetLength());
        script.push_back({30 + step, WM_MOUSEMOVE, 0, p.x, p.y});
    }
    return script;
}

std::vector<ScriptStep> Script(Run run) {
    switch (run) {
    case Run::Town:
        return TownScript();
    case Run::Progress:
        return ProgressScript();
    case Run::Trophies:
        return {{5, WM_MOUSEMOVE, 0, 700, 700}};
    case Run::Tracker:
        break;
    }
    return TrackerScript();
}

int MaxRecordedUpdates(Run run) {
    return run == Run::Town ? 650 : 920;
}
int PictureUpdate(Run run) {
    switch (run) {
    case Run::Town:
        return 470;
    case Run::Progress:
        return 400;
    case Run::Trophies:
        return 106;
    case Run::Tracker:
        break;
    }
    return 72;
}

std::wstring ActiveScreenName(Kit::AppBase& app) {
    Kit::ManagedScreen* active = Game(app).Screens().GetActiveScreen();
    return active ? active->Name() : std::wstring(L"none");
}

// The widget tree, the update count, the active screen, the player's town map,
// trophies and notices, and the dialogs shown.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    for (const auto& [name, level] : players.GetTownUpgrades()) {
        for (wchar_t c : name)
            fnv.Add(c);
        fnv.Add(level);
    }
    for (int id : players.GetNewTrophies())
        fnv.Add(id);
    for (int id : players.GetTrophyNotifies())
        fnv.Add(id + 1000);
    fnv.Add(static_cast<int64_t>(players.GetUnlockNotifies().size()));
    fnv.Add(players.GetSavedSlotCount());
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            for (wchar_t c : entry.first)
                fnv.Add(c);
    return fnv.hash;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c == L'\n' ? ' ' : c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    std::string town;
    for (const auto& [name, level] : players.GetTownUpgrades())
        town += " " + Narrow(name) + "=" + std::to_string(level);
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Narrow(entry.first);
    std::string extra;
    if (Kit::ManagedScreen* active = Game(app).Screens().GetActiveScreen()) {
        if (auto* map = dynamic_cast<Kit::ProgressScreen*>(active->GetScreen()))
            extra = ", day " + std::to_string(map->CurrentDay()) + " of " + std::to_string(map->DayCount()) +
                    ", notices " + std::to_string(map->Notices().Size()) + ", picked " +
                    std::to_string(map->SelectedDay()) + ", hint \"" + Narrow(map->HintBox()->GetText()) +
                    "\"";
        if (auto* town = dynamic_cast<Kit::TownScreen*>(active->GetScreen()))
            extra = ", notices " + std::to_string(town->Notices().Size()) + ", arrow " +
                    (town->TownArrow() ? Narrow(town->TownArrow()->GetName()) : std::string("none"));
    }
    return "update " + std::to_string(app.updateCount) + ", screen " + Narrow(ActiveScreenName(app)) +
           ", town" + town + ", trophies pending " + std::to_string(players.GetTrophyNotifies().size()) +
           ", saved slots " + std::to_string(players.GetSavedSlotCount()) + extra + ", dialogs:" + shown;
}

DemoHarness::Program MapProgram(Run run) {
    return {[run] { return MakeMapApp(run); }, StateChecksum, Describe};
}

// The scripted run headless up to an update, its last frame written as PNG.
int WritePicture(Run run, const std::string& path, int atUpdate) {
    std::string scratch = (std::filesystem::temp_directory_path() / "kit_mapdemo_XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    int result = 0;
    {
        DemoHarness::HeadlessRun headless(MakeMapApp(run), scratch);
        Kit::AppBase& app = headless.App();
        headless.Begin();
        const std::vector<ScriptStep> script = Script(run);
        size_t next = 0;
        while (!app.shutdown && app.updateCount < atUpdate) {
            while (next < script.size() && script[next].atUpdate <= app.updateCount)
                headless.Post(script[next++]);
            headless.Step();
        }
        std::printf("%s\n", Describe(app).c_str());
        Kit::DDImage* screen = app.GetScreenImage();
        std::string error;
        if (!screen || !Kit::Tools::WritePng(path, screen->GetBits(), screen->GetWidth(), screen->GetHeight(),
                                             screen->GetWidth(), false, &error)) {
            std::fprintf(stderr, "kit_mapdemo: %s\n", screen ? error.c_str() : "no screen image");
            result = 1;
        } else {
            std::printf("picture: %s\n", path.c_str());
        }
    }
    std::filesystem::remove_all(scratch);
    return result;
}

// Every run by its name; `recorded` only those with a recorded demo.
bool ParseRun(const std::string& text, Run& run, bool recorded = false) {
    if (text == "town")
        run = Run::Town;
    else if (text == "progress")
        run = Run::Progress;
    else if (text == "trophies" && !recorded)
        run = Run::Trophies;
    else if (text == "tracker" && !recorded)
        run = Run::Tracker;
    else
        return false;
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: kit_mapdemo [town|progress|trophies|tracker]\n"
                         "       kit_mapdemo record town|progress <out.dmo>\n"
                         "       kit_mapdemo replay town|progress <file.dmo> <reference>\n"
                         "       kit_mapdemo --png town|progress|trophies|tracker <out.png> [--at N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Run run = Run::Town;
    if (mode == "record" && argc == 4 && ParseRun(argv[2], run, true))
        return DemoHarness::Record(MapProgram(run), Script(run), argv[3], MaxRecordedUpdates(run));
    if (mode == "replay" && argc == 5 && ParseRun(argv[2], run, true))
        return DemoHarness::Replay(MapProgram(run), argv[3], argv[4]);
    if (mode == "--png" && (argc == 4 || (argc == 6 && std::string(argv[4]) == "--at")) &&
        ParseRun(argv[2], run))
        return WritePicture(run, argv[3], argc == 6 ? std::atoi(argv[5]) : PictureUpdate(run));
    if (argc <= 2 && (argc == 1 || ParseRun(mode, run))) {
        std::unique_ptr<Kit::AppBase> app = MakeMapApp(run);
        app->Init();
        app->Start();
        return 0;
    }
    return Usage();
}
