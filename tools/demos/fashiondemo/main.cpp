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
//
// Run from the repository root (where Data/ is).
#include "Game/Shell/GameApp.h"
#include "common/DemoHarness.h"
#include "common/FashionDay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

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
            [](Kit::AppBase& app) { return boutique.Describe(app); }};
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
    DemoHarness::RunPlayer(FashionProgram(), player, kMaxPlayedUpdates, recordTo, [&](Kit::AppBase& app) {
        std::printf("%s\n", boutique.Describe(app).c_str());
        won = day.GoalReached() && boutique.DayEarned();
        checksum = boutique.StateChecksum(app);
    });
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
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

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "--play" || mode == "--idle") && boutique.ParseDayOption(argc, argv, 2))
        return PlayDay("", mode == "--idle");
    if (mode == "record-play" && argc >= 3 && boutique.ParseDayOption(argc, argv, 3))
        return PlayDay(argv[2], false);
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
                         "       --png <out.png> [--day N] [--at N]\n");
    return 2;
}
