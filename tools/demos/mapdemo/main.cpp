// The screens between days on the game's own program, in a window, as recorded
// demos replayed against reference checksums, or as pictures of the played runs:
//   town      the town map with its notices, the reveal of a newly unlocked shop and
//             the play dialog on the way to the bakery's progress map;
//   progress  the bakery's progress map with its notices, the hover text of a day
//             played, the replay question and the game saved into a slot;
//   loop      the whole loop from a first start: a player created in the main menu,
//             a new game through the intro to the town map, the bakery's progress
//             map, the bakery's first day played to a win by the bakery player and
//             its accounts' Continue, the bakery's map with the card of the pizza
//             shop's opening, its button to the town map and the shop revealed there;
//   trophies  the trophy room (an opened trophy and two new ones revealed), and
//   tracker   the gesture test screen (these two have no recorded run).
//
//   kit_mapdemo [RUN]                              open the window (run from the repository root)
//   kit_mapdemo record town|progress|loop <out.dmo>
//                                                  record the run on the null platform
//   kit_mapdemo replay town|progress|loop <file.dmo> <reference>
//                                                  replay it headless twice against the checksum
//   kit_mapdemo --png RUN <out.png> [--at N]       the run's frame at update N
//   kit_mapdemo --trace RUN [--to N]               the run headless, a line whenever
//                                                  the screen or the dialogs shown change
//   kit_mapdemo window <gameloop.dmo>              the recorded loop in a window, with pauses
//                                                  for its pictures (screenshots.sh)
//
// The game starts without its logos and title; in a demo run every screen switch
// lands between two updates, on the same update however fast the machine is. The
// map runs give the game a player of their own (two bakery days won, the second
// with the super goal, a trophy and the pizza shop's unlock waiting), and the main
// menu the game opens with asks at once for their screen.
#include "Game/Program/GameProgram.h"

#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Util/StringUtil.h"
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
#include "common/BakeryPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "common/TownMapPoints.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Game::ActiveScreenName;

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::ScriptStep;

enum class Run { Town, Progress, Trophies, Tracker, Loop };

// The demo's player, made afresh at every start (a replay runs twice in one
// process); the whole loop starts as a first start, without one.
void PreparePlayer(Run run) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    if (run == Run::Loop)
        return;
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
    case Run::Loop:
        break;
    }
    return L"MouseTracker";
}

// The game as it starts without its logos and title, with the demo's player; the
// main menu it opens with asks at once for the screen of the run (a screen switch
// in a demo run lands between two updates, on the same update in every run).
std::unique_ptr<Kit::AppBase> MakeMapApp(Run run) {
    std::unique_ptr<Kit::GameApp> app = Game::MakeToolGame([run] { PreparePlayer(run); });
    if (run == Run::Loop)
        return app;
    std::vector<std::wstring> arguments{ScreenOf(run)};
    if (run == Run::Progress)
        arguments.insert(arguments.end(), {L"Bakery", L"Continue"});
    Game::LoadScreenOnMainMenu(*app, arguments);
    return app;
}

// The close button of the award and unlock cards (Data/Resources/Dialogs/TutorialTemplates.xml).
constexpr int CardCloseX = 512;
constexpr int CardCloseY = 444;
constexpr int RedirectCardCloseX = 620;
// The unlock card's button to the town map.
constexpr int RedirectButtonX = 472;
// The close button of the town's first-visit tutorial message.
constexpr int TutorialCloseX = 345;
constexpr int TutorialCloseY = 611;
// The bakery on the town map.
constexpr Game::TownPoint Bakery = Game::kTownBuildings[0];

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
        Click(520, Bakery.x, Bakery.y),
        Click(580, Game::kTownPlay.x, Game::kTownPlay.y),
        Click(640, Game::kTownYes.x, Game::kTownYes.y),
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

std::vector<ScriptStep> Type(int at, const std::wstring& text) {
    std::vector<ScriptStep> keys;
    for (wchar_t c : text)
        keys.push_back({at++, WM_CHAR, static_cast<uint32_t>(c), 0, 0});
    return keys;
}

// The whole loop from a first start up to the bakery's first day: the name asked
// for and given, Play and New game into the intro movie, skipped with Escape, to
// the town map, where the bakery is revealed; its play dialog to the bakery's
// progress map; Play into the bakery's first day and its intro's Start.
std::vector<ScriptStep> LoopScript() {
    return Join({
        {{5, WM_MOUSEMOVE, 0, 700, 700}},
        Type(40, L"Zo\u00eb Baker"),
        Click(60, 402, 432),
        Click(160, 512, 276),
        Click(280, 512, 330),
        {{320, WM_KEYDOWN, VK_ESCAPE, 0, 0}, {322, WM_KEYUP, VK_ESCAPE, 0, 0}},
        // The town: its first-visit message closed, the bakery, Play, Yes.
        Click(400, TutorialCloseX, TutorialCloseY),
        Click(480, Bakery.x, Bakery.y),
        Click(540, Game::kTownPlay.x, Game::kTownPlay.y),
        Click(600, Game::kTownYes.x, Game::kTownYes.y),
        // The bakery's map: Play.
        Click(700, 904, 738),
        // The bakery's first day: its intro's Start.
        Click(820, 512, 514),
    });
}

// The loop's day is played from the update after its intro's Start.
constexpr int LoopDayFrom = 824;

// Back on the bakery's map after the won day (counted from its arrival): the card
// that tells of the pizza shop's opening, and its button to the town map.
std::vector<ScriptStep> MapAfterDayScript(int arrival) {
    return Join({
        {{arrival + 5, WM_MOUSEMOVE, 0, 700, 700}},
        Click(arrival + 200, RedirectButtonX, CardCloseY),
    });
}

// The town map after the day (counted from its arrival): the pizza shop, unlocked
// on the way, is revealed with its arrow while the mouse rests.
std::vector<ScriptStep> TownAfterDayScript(int arrival) {
    return {{arrival + 5, WM_MOUSEMOVE, 0, 880, 650}};
}
// The loop's pictures: the card once it has come in, the reveal amid its sparkles.
constexpr int LoopCardShown = 60;
constexpr int LoopRevealShown = 100;
// The loop ends that long after the town map's arrival.
constexpr int LoopTownStay = 450;

// The whole loop's player: the loop's script up to the bakery's first day, the day
// played to its accounts by the bakery player and their Continue; then, once the
// bakery's map is back after the day and once the town map follows, their own
// short scripts, counted from each screen's arrival.
class LoopPlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        day.AddRecords(app, records);
        if (day.OutroAt() < 0)
            return true;
        const std::wstring screen = ActiveScreenName(app);
        auto append = [&records](const std::vector<ScriptStep>& steps) {
            records.insert(records.end(), steps.begin(), steps.end());
        };
        if (mapAt < 0 && screen == L"ProgressScreen") {
            mapAt = app.updateCount;
            append(MapAfterDayScript(mapAt));
        } else if (mapAt >= 0 && townAt < 0 && screen == L"TownScreen") {
            townAt = app.updateCount;
            append(TownAfterDayScript(townAt));
        }
        return townAt < 0 || app.updateCount < townAt + LoopTownStay;
    }

private:
    DemoHarness::Player script = DemoHarness::Scripted(LoopScript());
    Game::BakeryDayPlayer day{LoopDayFrom};
    int mapAt = -1;
    int townAt = -1;
};

std::vector<ScriptStep> Script(Run run) {
    switch (run) {
    case Run::Loop:
        break;
    case Run::Town:
        return TownScript();
    case Run::Progress:
        return ProgressScript();
    case Run::Trophies:
        return {{5, WM_MOUSEMOVE, 0, 700, 700}};
    case Run::Tracker:
        return TrackerScript();
    }
    return {};
}

// Who plays the run: the loop's player, or the run's script.
DemoHarness::Player PlayerOf(Run run) {
    if (run != Run::Loop)
        return DemoHarness::Scripted(Script(run));
    auto player = std::make_shared<LoopPlayer>();
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

int MaxRecordedUpdates(Run run) {
    if (run == Run::Loop)
        return 20000;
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
    case Run::Loop:
        return 1000;
    case Run::Tracker:
        break;
    }
    return 72;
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
    for (wchar_t c : players.GetCurrentPlayerName())
        fnv.Add(c);
    fnv.Add(players.GetCurrentLocationId());
    fnv.Add(players.GetCurrentSublevelId());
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

// A text on one line of the trace.
std::string Narrow(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return Kit::AsciiForLog(text);
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Narrow(entry.first);
    return shown;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    std::string town;
    for (const auto& [name, level] : players.GetTownUpgrades())
        town += " " + Narrow(name) + "=" + std::to_string(level);
    const std::string shown = ShownDialogs();
    std::string extra;
    if (auto* map = Game::ActiveScreenAs<Kit::ProgressScreen>(app))
        extra = ", day " + std::to_string(map->CurrentDay()) + " of " + std::to_string(map->DayCount()) +
                ", notices " + std::to_string(map->Notices().Size()) + ", picked " +
                std::to_string(map->SelectedDay()) + ", hint \"" + Narrow(map->HintBox()->GetText()) + "\"";
    if (auto* town = Game::ActiveScreenAs<Kit::TownScreen>(app))
        extra = ", notices " + std::to_string(town->Notices().Size()) + ", arrow " +
                (town->TownArrow() ? Narrow(town->TownArrow()->GetName()) : std::string("none"));
    return "update " + std::to_string(app.updateCount) + ", screen " + Narrow(ActiveScreenName(app)) +
           ", player " + Narrow(players.GetCurrentPlayerName()) + ", town" + town + ", trophies pending " +
           std::to_string(players.GetTrophyNotifies().size()) + ", saved slots " +
           std::to_string(players.GetSavedSlotCount()) + extra + ", dialogs:" + shown;
}

DemoHarness::Program MapProgram(Run run) {
    return {[run] { return MakeMapApp(run); }, StateChecksum, Describe, Game::MakeDayChecks};
}

// The run headless up to an update, a line whenever the active screen or the
// dialogs shown change (to find the updates a script's steps belong at).
int Trace(Run run, int toUpdate) {
    return DemoHarness::Trace(MapProgram(run), PlayerOf(run), toUpdate, [](Kit::AppBase& app) {
        return Narrow(ActiveScreenName(app)) + ShownDialogs();
    });
}

// The recorded loop in a window: "shot notice" while the bakery's map, back after
// the won day, shows the card of the pizza shop's opening, and "shot reveal" while
// the town map reveals the shop; each followed by a pause of the game in which its
// window keeps that frame (tools/demos/mapdemo/screenshots.sh takes it).
int PlayLoopInWindow(const std::string& file) {
    int cardAt = -1;
    int townAt = -1;
    bool dayPlayed = false;
    auto shot = [](const char* what) {
        std::printf("shot %s\n", what);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    return DemoHarness::PlayInWindow(MapProgram(Run::Loop), file, [&](Kit::AppBase& app) {
        const std::wstring screen = ActiveScreenName(app);
        dayPlayed = dayPlayed || screen == L"Bakery";
        if (!dayPlayed)
            return;
        const bool cardShown = ShownDialogs().find("AttractionUnlock") != std::string::npos;
        if (cardAt < 0 && screen == L"ProgressScreen" && cardShown)
            cardAt = app.updateCount;
        if (cardAt >= 0 && app.updateCount == cardAt + LoopCardShown)
            shot("notice");
        if (townAt < 0 && screen == L"TownScreen")
            townAt = app.updateCount;
        if (townAt >= 0 && app.updateCount == townAt + LoopRevealShown)
            shot("reveal");
    });
}

// Every run by its name; `recorded` only those with a recorded demo.
bool ParseRun(const std::string& text, Run& run, bool recorded = false) {
    if (text == "town")
        run = Run::Town;
    else if (text == "progress")
        run = Run::Progress;
    else if (text == "loop")
        run = Run::Loop;
    else if (text == "trophies" && !recorded)
        run = Run::Trophies;
    else if (text == "tracker" && !recorded)
        run = Run::Tracker;
    else
        return false;
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: kit_mapdemo [town|progress|loop|trophies|tracker]\n"
                         "       kit_mapdemo record town|progress|loop <out.dmo>\n"
                         "       kit_mapdemo replay town|progress|loop <file.dmo> <reference>\n"
                         "       kit_mapdemo --png town|progress|loop|trophies|tracker <out.png> [--at N]\n"
                         "       kit_mapdemo --trace town|progress|loop|trophies|tracker [--to N]\n"
                         "       kit_mapdemo window <gameloop.dmo>\n");
    return 2;
}

} // namespace

int RunProgram(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Run run = Run::Town;
    if (mode == "record" && argc == 4 && ParseRun(argv[2], run, true))
        return DemoHarness::Record(MapProgram(run), PlayerOf(run), argv[3], MaxRecordedUpdates(run));
    if (mode == "replay" && argc == 5 && ParseRun(argv[2], run, true))
        return DemoHarness::Replay(MapProgram(run), argv[3], argv[4]);
    if (mode == "--png" && (argc == 4 || (argc == 6 && std::string(argv[4]) == "--at")) &&
        ParseRun(argv[2], run))
        return DemoHarness::WritePicture(MapProgram(run), PlayerOf(run),
                                         argc == 6 ? std::atoi(argv[5]) : PictureUpdate(run), argv[3]);
    if (mode == "window" && argc == 3)
        return PlayLoopInWindow(argv[2]);
    if (mode == "--trace" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--to")) &&
        ParseRun(argv[2], run))
        return Trace(run, argc == 5 ? std::atoi(argv[4]) : MaxRecordedUpdates(run));
    if (argc <= 2 && (argc == 1 || ParseRun(mode, run))) {
        std::unique_ptr<Kit::AppBase> app = MakeMapApp(run);
        app->Init();
        app->Start();
        return 0;
    }
    return Usage();
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunProgram(argc, argv);
}
