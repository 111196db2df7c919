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
//
// Run from the repository root (where Data/ is).
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DemoHarness.h"
#include "common/FashionDay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

constexpr int kFashionLevel = 2;
// Updates until the main menu is up, and the shop's screen switch.
constexpr int kConsoleAt = 600;
constexpr int kIntroStartAt = 1300;
// The longest day with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
int fashionDay = 1;

std::vector<ScriptStep> StartScript() {
    const std::vector<ScriptStep> script = Join({{{10, WM_MOUSEMOVE, 0, 512, 700}},
                                                 Key(kConsoleAt, VK_F1),
                                                 Key(kConsoleAt + 40, VK_F1),
                                                 Click(kIntroStartAt, 512, 514)});
    return DemoHarness::WithTypedLines(script, {{kConsoleAt + 5, L"load_screen(FashionShop)"}});
}

int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

// The widget tree, the update count, the shop's day (phase, cash, result,
// commands waiting, scene objects) and the current player's boutique progress.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    if (Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen()) {
        const Kit::PlayingDay& day = screen->Day();
        fnv.Add(static_cast<int>(day.GetPhase()));
        fnv.Add(Cents(day.GetCash()));
        fnv.Add(Cents(day.dayResult.balance));
        fnv.Add(static_cast<int64_t>(day.startCommands.size() + day.outroCommands.size()));
        fnv.Add(static_cast<int64_t>(screen->sceneObjects.Size()));
    }
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        fnv.Add(Cents(player->GetLocationMoney(kFashionLevel)));
        fnv.Add(Cents(player->GetPoints()));
        fnv.Add(player->GetLastSublevelId(kFashionLevel));
        for (int d = 1; d <= 3; ++d)
            fnv.Add(player->IsSublevelEarned(kFashionLevel, d) ? 1 : 0);
    }
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    char text[256];
    std::string day = "no playing screen";
    if (Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen()) {
        const Kit::PlayingDay& playing = screen->Day();
        const Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        std::snprintf(
            text, sizeof text, "%s, cash %.2f, balance %.2f, customers %u of %zu (served %d, lost %d)",
            Kit::PlayingDay::PhaseName(playing.GetPhase()), static_cast<double>(playing.GetCash()),
            static_cast<double>(playing.dayResult.balance), customers ? customers->GetCustomerCount() : 0u,
            customers ? customers->GetScheduleLength() : 0u, customers ? customers->GetServedCount() : 0,
            customers ? customers->GetLostCount() : 0);
        day = text;
        for (const std::string& note : screen->loadNotes)
            day += "\n  note: " + note;
    }
    std::string progress = "no player";
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        std::snprintf(text, sizeof text, "boutique money %.2f, day %d %s",
                      static_cast<double>(player->GetLocationMoney(kFashionLevel)), fashionDay,
                      player->IsSublevelEarned(kFashionLevel, fashionDay) ? "earned" : "not earned");
        progress = text;
    }
    std::string active = "none";
    if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
        if (Kit::ManagedScreen* screen = game->Screens().GetActiveScreen())
            active = Kit::NarrowString(screen->Name());
    std::snprintf(text, sizeof text, "update %d, screen %s, ", app.updateCount, active.c_str());
    return text + day + "; " + progress;
}

std::unique_ptr<Kit::AppBase> MakeFashionApp() {
    return Game::MakeFashionDayGame(fashionDay);
}

DemoHarness::Program FashionProgram() {
    return {MakeFashionApp, StateChecksum, Describe};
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
    const DemoHarness::Player script = DemoHarness::Scripted(StartScript());
    Game::FashionPlayer fashionPlayer;
    IdlePlayer idlePlayer;
    Game::ShopDayPlayer day(idle ? static_cast<Game::ShopClicker&>(idlePlayer) : fashionPlayer,
                            kIntroStartAt + 1);
    const DemoHarness::Player player = [&](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        const bool outroShown = day.OutroAt() >= 0;
        day.AddRecords(app, records);
        if (!outroShown && day.OutroAt() >= 0)
            std::printf("%s\n", Describe(app).c_str());
        return day.OutroAt() < 0 || app.updateCount < day.OutroAt() + kAfterOutro;
    };
    bool won = false;
    uint64_t checksum = 0;
    DemoHarness::RunPlayer(FashionProgram(), player, kMaxPlayedUpdates, recordTo, [&](Kit::AppBase& app) {
        std::printf("%s\n", Describe(app).c_str());
        const std::shared_ptr<Kit::Player>& progress = Kit::PlayerManager::Instance().GetCurrentPlayer();
        won = day.GoalReached() && progress && progress->IsSublevelEarned(kFashionLevel, fashionDay) &&
              progress->GetLocationMoney(kFashionLevel) > 0;
        checksum = StateChecksum(app);
    });
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    if (idle)
        return won ? 1 : 0;
    return won ? 0 : 1;
}

// "day<N>": the day of a recorded run; false for anything else.
bool ParseDay(const std::string& run) {
    if (run.rfind("day", 0) != 0 || run.size() == 3)
        return false;
    fashionDay = std::atoi(run.c_str() + 3);
    return fashionDay > 0;
}

bool ParseDayOption(int argc, char** argv, int at) {
    if (argc == at)
        return true;
    if (argc == at + 2 && std::string(argv[at]) == "--day") {
        fashionDay = std::atoi(argv[at + 1]);
        return fashionDay > 0;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "--play" || mode == "--idle") && ParseDayOption(argc, argv, 2))
        return PlayDay("", mode == "--idle");
    if (mode == "record-play" && argc >= 3 && ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2], false);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(FashionProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && ParseDay(argv[2]))
        return DemoHarness::Replay(FashionProgram(), argv[3], argv[4]);
    std::fprintf(stderr, "usage: kit_fashiondemo --play [--day N] | --idle [--day N] |\n"
                         "       record-play <out.dmo> [--day N] | replay [dayN] <file.dmo> <reference>\n");
    return 2;
}
