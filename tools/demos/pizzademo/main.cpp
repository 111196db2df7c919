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
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "common/DemoHarness.h"
#include "common/PizzaDay.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using DemoHarness::ScriptStep;

// The longest day with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
// The picture of the day in play.
constexpr int kPictureUpdate = 4200;
constexpr int kOutroPictureDelay = 200;
constexpr int kIntroStartAt = Game::ShopDayDemo::kIntroStartAt;
Game::ShopDayDemo pizzaShop(1, L"PizzaShop", "pizza shop");

std::unique_ptr<Kit::AppBase> MakePizzaApp() {
    return Game::MakePizzaDayGame(pizzaShop.day);
}

DemoHarness::Program PizzaProgram() {
    return {MakePizzaApp, [](Kit::AppBase& app) { return pizzaShop.StateChecksum(app); },
            [](Kit::AppBase& app) { return pizzaShop.Describe(app); }};
}

// The start (the console loads the shop, the intro's Start), then the player's
// clicks; the run goes on up to some time after the outro.
DemoHarness::Player DayPlayer(const std::shared_ptr<Game::PizzaDayPlayer>& day) {
    const DemoHarness::Player script = DemoHarness::Scripted(pizzaShop.StartScript());
    return [script, day](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        script(app, records);
        const bool outroShown = day->OutroAt() >= 0;
        day->AddRecords(app, records);
        if (!outroShown && day->OutroAt() >= 0)
            std::printf("%s\n", pizzaShop.Describe(app).c_str());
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
        std::printf("%s\n", pizzaShop.Describe(app).c_str());
        won = day->GoalReached() && pizzaShop.DayEarned();
        checksum = pizzaShop.StateChecksum(app);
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
            pizzaShop.day = std::atoi(argv[i + 1]);
        else if (option == "--at")
            at = std::atoi(argv[i + 1]);
        else
            return 2;
    }
    if (argc % 2 == 0 || pizzaShop.day < 1 || at < 1)
        return 2;
    return DemoHarness::WritePicture(
        PizzaProgram(), DayPlayer(std::make_shared<Game::PizzaDayPlayer>(kIntroStartAt + 1)), at, argv[2]);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--play" && pizzaShop.ParseDayOption(argc, argv, 2))
        return PlayDay("");
    if (mode == "record-play" && argc >= 3 && pizzaShop.ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2]);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(PizzaProgram(), argv[2], argv[3]);
    if (mode == "replay" && argc == 5 && pizzaShop.ParseDay(argv[2]))
        return DemoHarness::Replay(PizzaProgram(), argv[3], argv[4]);
    if (mode == "window" && (argc == 3 || (argc == 4 && pizzaShop.ParseDay(argv[3]))))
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
