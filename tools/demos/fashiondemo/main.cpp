// A day in the fashion boutique, played in the game itself by a player of its own:
// the game starts on the sample data, the developer console loads the boutique
// ("load_screen(FashionShop)"), the intro's Start button opens the day, the player
// gives the customers the menu, lifts the clothes each one wants from the stands,
// hands them over and collects the money; the clock runs out, the accounts are
// shown and "Continue" stores the day.
//
//   kit_fashiondemo --play [--day N]                the player's day (1 by default); exit code 0 when
//                                                   customers were served and the goal is reached
//   kit_fashiondemo --idle [--day N]                a player who only opens the day; exit code 0 when
//                                                   the goal is missed
//   kit_fashiondemo record-play <out.dmo> [--day N] the player's day recorded
//   kit_fashiondemo replay [dayN] <file.dmo> <reference>
//                                                   replay it headless against the checksum
//   kit_fashiondemo --png <out.png> [--day N] [--at N]
//                                                   the player's day headless, its frame at update N
//   kit_fashiondemo record town <out.dmo>           the boutique from the town map, recorded: a player
//                                                   who won the bakery's days opens the boutique on the
//                                                   town map, plays its first day from its map, back on
//                                                   the map opens the collection shop, buys the summer
//                                                   collection and goes on to the second day's intro
//   kit_fashiondemo replay town <file.dmo> <reference>
//   kit_fashiondemo --png town <out.png> [--at N]   a frame of that run (by default its last)
//   kit_fashiondemo --trace town [--to N]           that run headless, a line whenever the screen,
//                                                   the dialogs shown or the collections change
//
// Run from the repository root (where Data/ is).
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/FashionDay.h"
#include "common/GameTool.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::ActiveScreenName;

using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::ScriptStep;

// The longest day with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
// The picture of the day in play.
constexpr int kPictureUpdate = 4200;
Game::ShopDayDemo boutique(2, L"FashionShop", "boutique");

std::unique_ptr<Kit::AppBase> MakeFashionApp() {
    return Game::MakeFashionDayGame(boutique.day);
}

DemoHarness::Program FashionProgram() {
    return {MakeFashionApp, [](Kit::AppBase& app) { return boutique.StateChecksum(app); },
            [](Kit::AppBase& app) { return boutique.Describe(app); }, Game::MakeDayChecks};
}

// A player who opens the day and then clicks nothing.
class IdlePlayer : public Game::ShopClicker {
public:
    bool Decide(int, int&, int&, std::string&) override { return false; }
};

// The start (the console loads the shop, the intro's Start), then the player (the
// boutique's, or one who clicks nothing) up to the outro, whose Continue it
// clicks. The boutique's player must end the day with customers served, their
// money booked, its goal reached and the day earned; the idle one must miss the
// goal. With a path the run is recorded there as a demo. Exit code.
int PlayDay(const std::string& recordTo, bool idle) {
    const DemoHarness::Player script = DemoHarness::Scripted(boutique.StartScript());
    Game::FashionPlayer fashionPlayer;
    IdlePlayer idlePlayer;
    Game::ShopDayPlayer day(idle ? static_cast<Game::ShopClicker&>(idlePlayer) : fashionPlayer,
                            Game::ShopDayDemo::kIntroStartAt + 1);
    const DemoHarness::Player player = [&](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        const bool outroShown = day.OutroAt() >= 0;
        day.AddRecords(app, records);
        if (!outroShown && day.OutroAt() >= 0)
            std::printf("%s\n", boutique.Describe(app).c_str());
        return day.OutroAt() < 0 || app.updateCount < day.OutroAt() + kAfterOutro;
    };
    bool won = false;
    uint64_t checksum = 0;
    const bool held = DemoHarness::RunPlayer(
        FashionProgram(), player, kMaxPlayedUpdates, recordTo,
        [&](Kit::AppBase& app) {
            std::printf("%s\n", boutique.Describe(app).c_str());
            won = day.GoalReached() && boutique.DayEarned() && (idle || day.MetTheDaysParts());
            checksum = boutique.StateChecksum(app);
        },
        DemoHarness::Painting::NowAndThen);
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    if (!held)
        return 1;
    if (idle)
        return won ? 1 : 0;
    return won ? 0 : 1;
}

// "--png <out.png> [--day N] [--at N]": the player's day up to the update.
int WriteDayPicture(int argc, char** argv) {
    int at = kPictureUpdate;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--day")
            boutique.day = std::atoi(argv[i + 1]);
        else if (option == "--at")
            at = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    if (argc % 2 == 0 || boutique.day < 1 || at < 1)
        return 2;
    const DemoHarness::Player script = DemoHarness::Scripted(boutique.StartScript());
    auto day = std::make_shared<Game::FashionDayPlayer>(Game::ShopDayDemo::kIntroStartAt + 1);
    const DemoHarness::Player player = [script, day](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        day->AddRecords(app, records);
        return true;
    };
    return DemoHarness::WritePicture(FashionProgram(), player, at, argv[2]);
}

// --- The boutique from the town map -----------------------------------------------------------

// The boutique's place in the level list.
constexpr int kBoutique = 2;

// The run's player, made afresh at every start (a replay runs twice in one
// process): the bakery's three days won, which opened the boutique, revealed on
// the town map and not yet played.
void PrepareTownPlayer() {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (!players.HasNoPlayers())
        players.DeleteCurrentPlayer();
    players.CreatePlayer(L"Zo\u00eb");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"FashionShop", 2}, {L"PizzaShop", 2}});
    for (int day = 1; day <= 3; ++day)
        players.SetSublevelResult(0, day, 120, 140, false);
    players.SetCurrentLocationId(0);
    players.SetCurrentSublevelId(3);
}

// The game with the run's player, which asks for the town map once the main menu
// is up (as its Play would).
std::unique_ptr<Kit::AppBase> MakeTownApp() {
    std::unique_ptr<Kit::GameApp> app = Game::MakeToolGame(PrepareTownPlayer);
    Game::LoadScreenOnMainMenu(*app, {L"TownScreen"});
    return app;
}

std::string ShownDialogs() {
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Kit::AsciiForLog(entry.first);
    return shown;
}

std::vector<std::wstring> CollectionsOfDayTwo() {
    return Kit::PlayerManager::Instance().GetCollectionsAt(kBoutique, 2);
}

// The boutique's day state (ShopDayDemo's), the active screen, the dialogs shown
// and the collections the player has for the second day.
uint64_t TownChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    fnv.Add(boutique.StateChecksum(app));
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            for (wchar_t c : entry.first)
                fnv.Add(c);
    for (const std::wstring& key : CollectionsOfDayTwo())
        for (wchar_t c : key)
            fnv.Add(c);
    return fnv.hash;
}

std::string DescribeTown(Kit::AppBase& app) {
    std::string collections;
    for (const std::wstring& key : CollectionsOfDayTwo())
        collections += " " + Kit::AsciiForLog(key);
    return "screen " + Kit::AsciiForLog(ActiveScreenName(app)) + ", " + boutique.Describe(app) +
           ", dialogs:" + ShownDialogs() + ", collections of day 2:" + collections;
}

DemoHarness::Program TownProgram() {
    return {MakeTownApp, TownChecksum, DescribeTown, Game::MakeDayChecks};
}

// The town map's first-visit message, its close button.
constexpr int kTutorialCloseX = 345, kTutorialCloseY = 611;
// The boutique on the town map, the play dialog's Play and the question's Yes.
constexpr int kBoutiqueX = 810, kBoutiqueY = 485;
constexpr int kPlayX = 402, kPlayY = 428, kYesX = 402, kYesY = 398;
// The progress map's Play.
constexpr int kMapPlayX = 904, kMapPlayY = 738;
// The intro's Start.
constexpr int kStartX = 512, kStartY = 514;
// The collection shop: the buttons under the book, Buy, the question's Yes, Play.
constexpr int kPrevX = 232, kNextX = 792, kBookButtonsY = 658;
constexpr int kBuyX = 660, kBuyY = 728, kBuyYesX = 432, kBuyYesY = 432;
constexpr int kShopPlayX = 904, kShopPlayY = 728;
// When the intro's Start is clicked after the day's screen arrives.
constexpr int kStartAfter = 300;
// The run ends that long after the second day's screen arrives (its intro shown).
constexpr int kSecondDayStay = 100;

std::vector<ScriptStep> TownScript(int a) {
    return Join({{{a + 5, Platform::WM_MOUSEMOVE, 0, 900, 700}},
                 Click(a + 60, kTutorialCloseX, kTutorialCloseY),
                 Click(a + 200, kBoutiqueX, kBoutiqueY),
                 Click(a + 260, kPlayX, kPlayY),
                 Click(a + 320, kYesX, kYesY)});
}

std::vector<ScriptStep> MapScript(int a) {
    return Join({{{a + 5, Platform::WM_MOUSEMOVE, 0, 700, 700}}, Click(a + 200, kMapPlayX, kMapPlayY)});
}

// The collection shop: back and forth, the summer collection bought, the next
// page, then Play.
std::vector<ScriptStep> ShopScript(int a) {
    return Join({{{a + 5, Platform::WM_MOUSEMOVE, 0, 600, 200}},
                 Click(a + 100, kPrevX, kBookButtonsY),
                 Click(a + 250, kNextX, kBookButtonsY),
                 Click(a + 400, kBuyX, kBuyY),
                 Click(a + 500, kBuyYesX, kBuyYesY),
                 Click(a + 650, kNextX, kBookButtonsY),
                 Click(a + 800, kShopPlayX, kShopPlayY)});
}

// The run's player: on each screen's arrival the script of that screen, counted
// from it; the first day played by the boutique's player from its Start to its
// accounts' Continue.
class TownRunPlayer {
public:
    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
        const int now = app.updateCount;
        const std::wstring screen = ActiveScreenName(app);
        auto append = [&records](const std::vector<ScriptStep>& steps) {
            records.insert(records.end(), steps.begin(), steps.end());
        };
        if (screen != lastScreen) {
            lastScreen = screen;
            if (screen == L"TownScreen" && townAt < 0) {
                townAt = now;
                append(TownScript(now));
            } else if (screen == L"ProgressScreen") {
                append(MapScript(now));
            } else if (screen == L"FashionShop" && !day) {
                append(Click(now + kStartAfter, kStartX, kStartY));
                day = std::make_unique<Game::FashionDayPlayer>(now + kStartAfter + 1);
            } else if (screen == L"CollectionShopScreen") {
                append(ShopScript(now));
            } else if (screen == L"FashionShop") {
                secondDayAt = now;
            }
        }
        if (day)
            day->AddRecords(app, records);
        return secondDayAt < 0 || now < secondDayAt + kSecondDayStay;
    }

private:
    std::wstring lastScreen;
    int townAt = -1;
    int secondDayAt = -1;
    std::unique_ptr<Game::FashionDayPlayer> day;
};

DemoHarness::Player TownRunPlayerOf() {
    auto player = std::make_shared<TownRunPlayer>();
    return [player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player->AddRecords(app, records);
    };
}

constexpr int kMaxTownUpdates = 24000;

int TraceTown(int toUpdate) {
    return DemoHarness::Trace(TownProgram(), TownRunPlayerOf(), toUpdate, [](Kit::AppBase& app) {
        std::string key = Kit::AsciiForLog(ActiveScreenName(app)) + ShownDialogs();
        for (const std::wstring& k : CollectionsOfDayTwo())
            key += " " + Kit::AsciiForLog(k);
        return key;
    });
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "--play" || mode == "--idle") && boutique.ParseDayOption(argc, argv, 2))
        return PlayDay("", mode == "--idle");
    if (mode == "record-play" && argc >= 3 && boutique.ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2], false);
    if (mode == "record" && argc == 4 && std::string(argv[2]) == "town")
        return DemoHarness::Record(TownProgram(), TownRunPlayerOf(), argv[3], kMaxTownUpdates);
    if (mode == "replay" && argc == 5 && std::string(argv[2]) == "town")
        return DemoHarness::Replay(TownProgram(), argv[3], argv[4]);
    if (mode == "--png" && (argc == 4 || argc == 6) && std::string(argv[2]) == "town")
        return DemoHarness::WritePicture(TownProgram(), TownRunPlayerOf(),
                                         argc == 6 ? std::atoi(argv[5]) : kMaxTownUpdates, argv[3]);
    if (mode == "--trace" && argc >= 3 && std::string(argv[2]) == "town")
        return TraceTown(argc == 5 && std::string(argv[3]) == "--to" ? std::atoi(argv[4]) : kMaxTownUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(FashionProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && boutique.ParseDay(argv[2]))
        return DemoHarness::Replay(FashionProgram(), argv[3], argv[4]);
    if (mode == "--png" && argc >= 3) {
        const int code = WriteDayPicture(argc, argv);
        if (code != 2)
            return code;
    }
    std::fprintf(stderr, "usage: kit_fashiondemo --play [--day N] | --idle [--day N] |\n"
                         "       record-play <out.dmo> [--day N] | replay [dayN] <file.dmo> <reference> |\n"
                         "       --png <out.png> [--day N] [--at N] |\n"
                         "       record town <out.dmo> | replay town <file.dmo> <reference> | --png town "
                         "<out.png> [--at N] |\n"
                         "       --trace town [--to N]\n");
    return 2;
}
