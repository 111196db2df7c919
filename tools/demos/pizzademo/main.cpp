// A day in the pizza shop, played in the game itself by a player of its own: the
// game starts on the sample data, the developer console loads the pizza shop
// ("load_screen(PizzaShop)"), the intro's Start button opens the day, the player
// gives the customers the menu, builds each ordered pizza in the oven at the
// customer's place from the bowls, hands over the drinks and collects the money;
// the clock runs out, the accounts are shown and "Continue" stores the day.
//
//   kit_pizzademo --play [--day N]               the player's day (1 by default); exit code 0 when
//                                                customers were served and the goal is reached
//   kit_pizzademo record-play <out.dmo> [--day N] the player's day recorded
//   kit_pizzademo replay [dayN] <file.dmo> <reference>
//                                                replay it headless twice against the checksum
//   kit_pizzademo window <file.dmo> [dayN]       the recorded day in a window (screenshot.sh)
//   kit_pizzademo --png <out.png> [--day N] [--at N]
//                                                the player's day headless, its frame at update N
//                                                (by default the day in full swing)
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
#include "common/PizzaDay.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

constexpr int kPizzaLevel = 1;
// Updates until the main menu is up, and the shop's screen switch.
constexpr int kConsoleAt = 600;
constexpr int kIntroStartAt = 1300;
// The longest day with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
// The picture of the day in play.
constexpr int kPictureUpdate = 4200;
constexpr int kOutroPictureDelay = 200;
int pizzaDay = 1;

std::vector<ScriptStep> StartScript() {
    const std::vector<ScriptStep> script = Join({{{10, WM_MOUSEMOVE, 0, 512, 700}},
                                                 Key(kConsoleAt, VK_F1),
                                                 Key(kConsoleAt + 40, VK_F1),
                                                 Click(kIntroStartAt, 512, 514)});
    return DemoHarness::WithTypedLines(script, {{kConsoleAt + 5, L"load_screen(PizzaShop)"}});
}

int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

// The widget tree, the update count, the shop's day (phase, cash, result,
// commands waiting, scene objects) and the current player's pizza-shop progress.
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
        fnv.Add(Cents(player->GetLocationMoney(kPizzaLevel)));
        fnv.Add(Cents(player->GetPoints()));
        fnv.Add(player->GetLastSublevelId(kPizzaLevel));
        for (int d = 1; d <= 3; ++d)
            fnv.Add(player->IsSublevelEarned(kPizzaLevel, d) ? 1 : 0);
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
        std::snprintf(text, sizeof text, "pizza shop money %.2f, day %d %s",
                      static_cast<double>(player->GetLocationMoney(kPizzaLevel)), pizzaDay,
                      player->IsSublevelEarned(kPizzaLevel, pizzaDay) ? "earned" : "not earned");
        progress = text;
    }
    std::string active = "none";
    if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
        if (Kit::ManagedScreen* screen = game->Screens().GetActiveScreen())
            active = Kit::NarrowString(screen->Name());
    std::snprintf(text, sizeof text, "update %d, screen %s, ", app.updateCount, active.c_str());
    return text + day + "; " + progress;
}

std::unique_ptr<Kit::AppBase> MakePizzaApp() {
    return Game::MakePizzaDayGame(pizzaDay);
}

DemoHarness::Program PizzaProgram() {
    return {MakePizzaApp, StateChecksum, Describe};
}

// The start (the console loads the shop, the intro's Start), then the player's
// clicks; the run goes on up to some time after the outro.
DemoHarness::Player DayPlayer(const std::shared_ptr<Game::PizzaDayPlayer>& day) {
    const DemoHarness::Player script = DemoHarness::Scripted(StartScript());
    return [script, day](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        const bool outroShown = day->OutroAt() >= 0;
        day->AddRecords(app, records);
        if (!outroShown && day->OutroAt() >= 0)
            std::printf("%s\n", Describe(app).c_str());
        return day->OutroAt() < 0 || app.updateCount < day->OutroAt() + kAfterOutro;
    };
}

// The start (the console loads the shop, the intro's Start), then the player up to
// the outro, whose Continue it clicks; the day must end with customers served,
// their money booked, its goal reached and the day earned. With a path the run is
// recorded there as a demo. Exit code.
int PlayDay(const std::string& recordTo) {
    auto day = std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1);
    const DemoHarness::Player player = DayPlayer(day);
    bool won = false;
    uint64_t checksum = 0;
    DemoHarness::RunPlayer(PizzaProgram(), player, kMaxPlayedUpdates, recordTo, [&](Kit::AppBase& app) {
        std::printf("%s\n", Describe(app).c_str());
        const std::shared_ptr<Kit::Player>& progress = Kit::PlayerManager::Instance().GetCurrentPlayer();
        won = day->GoalReached() && progress && progress->IsSublevelEarned(kPizzaLevel, pizzaDay) &&
              progress->GetLocationMoney(kPizzaLevel) > 0;
        checksum = StateChecksum(app);
    });
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    return won ? 0 : 1;
}

// The recorded day in a window: "shot day" while the day is played and "shot
// outro" once the accounts are shown, each followed by a pause in which the
// window keeps that frame (tools/demos/pizzademo/screenshot.sh takes it).
int PlayInWindow(const std::string& file) {
    int outroAt = -1;
    bool dayShot = false;
    bool outroShot = false;
    auto shot = [](const char* what) {
        std::printf("shot %s\n", what);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    return DemoHarness::PlayInWindow(PizzaProgram(), file, [&](Kit::AppBase& app) {
        const Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
        if (!screen)
            return;
        if (!dayShot && app.updateCount >= kPictureUpdate &&
            screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running) {
            dayShot = true;
            shot("day");
        }
        if (outroAt < 0 && screen->Day().GetPhase() == Kit::PlayingDay::Phase::Outro)
            outroAt = app.updateCount;
        if (!outroShot && outroAt >= 0 && app.updateCount >= outroAt + kOutroPictureDelay) {
            outroShot = true;
            shot("outro");
        }
    });
}

// "--png <out.png> [--day N] [--at N]": the player's day up to the update.
int WriteDayPicture(int argc, char** argv) {
    int at = kPictureUpdate;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--day")
            pizzaDay = std::atoi(argv[i + 1]);
        else if (option == "--at")
            at = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    if (argc % 2 == 0 || pizzaDay < 1 || at < 1)
        return 2;
    return DemoHarness::WritePicture(
        PizzaProgram(), DayPlayer(std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1)), at, argv[2]);
}

// "day<N>": the day of a recorded run; false for anything else.
bool ParseDay(const std::string& run) {
    if (run.rfind("day", 0) != 0 || run.size() == 3)
        return false;
    pizzaDay = std::atoi(run.c_str() + 3);
    return pizzaDay > 0;
}

bool ParseDayOption(int argc, char** argv, int at) {
    if (argc == at)
        return true;
    if (argc == at + 2 && std::string(argv[at]) == "--day") {
        pizzaDay = std::atoi(argv[at + 1]);
        return pizzaDay > 0;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--play" && ParseDayOption(argc, argv, 2))
        return PlayDay("");
    if (mode == "record-play" && argc >= 3 && ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2]);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(PizzaProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && ParseDay(argv[2]))
        return DemoHarness::Replay(PizzaProgram(), argv[3], argv[4]);
    if (mode == "window" && (argc == 3 || (argc == 4 && ParseDay(argv[3]))))
        return PlayInWindow(argv[2]);
    if (mode == "--png" && argc >= 3) {
        const int code = WriteDayPicture(argc, argv);
        if (code != 2)
            return code;
    }
    std::fprintf(stderr, "usage: kit_pizzademo --play [--day N] | record-play <out.dmo> [--day N] |\n"
                         "       replay [dayN] <file.dmo> <reference> | window <file.dmo> [dayN] |\n"
                         "       --png <out.png> [--day N] [--at N]\n");
    return 2;
}
