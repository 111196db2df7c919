// A day in the bakery, played by a script in the game itself: the game starts on
// the sample data, the developer console loads the bakery ("load_screen(Bakery)"),
// the intro's Start button opens the day, the heroine is sent to the equipment
// and the customers, the clock runs out, the shop closes, the accounts are shown
// and "Continue" stores the day in the player's progress. The run is recorded as a
// demo, replayed headless against a reference checksum, or written as pictures.
// A player of its own (--play) runs a day from what the screen shows: it makes the
// cakes, serves the customers and collects their money.
//
//   kit_bakerydemo record <out.dmo>               record the scripted day on the null platform
//   kit_bakerydemo replay [dayN] <file.dmo> <reference>
//                                                 replay it (or a run of day N) headless twice (a
//                                                 process each) against the checksum
//   kit_bakerydemo --png <out.png> [--at N]       the scripted day's frame at update N
//   kit_bakerydemo --trace [--to N]               the script run headless, one line per phase change
//   kit_bakerydemo --play [--day N]               the player's day (1 by default); exit code 0 when
//                                                 customers were served and the goal is reached
//   kit_bakerydemo record-play <out.dmo> [--day N] the player's day (the first) recorded
//   kit_bakerydemo window <file.dmo>              the recorded day in a window (screenshot.sh)
//   kit_bakerydemo --strip <out.png> <file.dmo> [dayN <from> [x,y,w,h [every]]]
//                                                 frames of the recorded day in play as a strip
//                                                 (with an area: that part of each frame at full
//                                                 size, `every` updates apart)
//
// Run from the repository root (where Data/ is).
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryDayGame.h"
#include "common/BakeryPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

// Updates until the main menu is up, and the bakery's screen switch.
constexpr int kConsoleAt = 600;
constexpr int kIntroStartAt = 1300;
constexpr int kMaxRecordedUpdates = 14400;
constexpr int kPictureUpdate = 4000;
// The longest day (four minutes) with its intro and outro.
constexpr int kMaxPlayedUpdates = 30000;
// The day the player is on.
int bakeryDay = 1;
// After the outro shows, the end of the player's run.
constexpr int kAfterOutro = 800;
// The outro's picture, after the accounts' dialog has dropped in.
constexpr int kOutroPictureDelay = 200;
// The strip of the day in play: six frames a second apart.
constexpr int kStripFrom = 3400;
constexpr int kStripEvery = 100;
constexpr int kStripFrames = 6;

// The console loads the bakery and the intro's Start button opens the day.
std::vector<ScriptStep> StartScript() {
    const std::vector<ScriptStep> script = Join({{{10, WM_MOUSEMOVE, 0, 512, 700}},
                                                 Key(kConsoleAt, VK_F1),
                                                 Key(kConsoleAt + 40, VK_F1),
                                                 Click(kIntroStartAt, 512, 514)});
    return DemoHarness::WithTypedLines(script, {{kConsoleAt + 5, L"load_screen(Bakery)"}});
}

std::vector<ScriptStep> Script() {
    std::vector<std::vector<ScriptStep>> parts = {
        {{10, WM_MOUSEMOVE, 0, 512, 700}},
        // The console loads the bakery.
        Key(kConsoleAt, VK_F1),
        Key(kConsoleAt + 40, VK_F1),
        // The intro's Start button; the first day's tutorial is ended from the
        // console.
        Click(kIntroStartAt, 512, 514),
        Key(kIntroStartAt + 60, VK_F1),
        Key(kIntroStartAt + 120, VK_F1),
        // The heroine walks along the equipment and the counter.
        Click(kIntroStartAt + 300, 230, 600),
        Click(kIntroStartAt + 700, 640, 690),
        Click(kIntroStartAt + 1200, 400, 600),
        Click(kIntroStartAt + 1800, 850, 690),
        Click(kIntroStartAt + 2600, 560, 620),
    };
    std::vector<ScriptStep> script = Join(parts);
    static std::wstring line = L"load_screen(Bakery)";
    if (const char* other = std::getenv("KIT_BAKERYDEMO_LINE"))
        line = std::wstring(other, other + std::strlen(other));
    return DemoHarness::WithTypedLines(
        script, {{kConsoleAt + 5, line.c_str()}, {kIntroStartAt + 65, L"deactivate_tutorial_system"}});
}

int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

// The widget tree, the update count, the bakery's day (phase, cash, result,
// commands waiting) and the current player's progress (money, points, the days
// earned and their results).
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
        fnv.Add(Cents(player->GetLocationMoney(0)));
        fnv.Add(Cents(player->GetPoints()));
        fnv.Add(player->GetLastSublevelId(0));
        for (int d = 1; d <= 3; ++d)
            fnv.Add(player->IsSublevelEarned(0, d) ? 1 : 0);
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
    }
    std::string progress = "no player";
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        std::snprintf(text, sizeof text, "bakery money %.2f, day 1 %s",
                      static_cast<double>(player->GetLocationMoney(0)),
                      player->IsSublevelEarned(0, 1) ? "earned" : "not earned");
        progress = text;
    }
    std::string active = "none";
    if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
        if (Kit::ManagedScreen* screen = game->Screens().GetActiveScreen())
            active = std::string(screen->Name().begin(), screen->Name().end());
    std::snprintf(text, sizeof text, "update %d, screen %s, ", app.updateCount, active.c_str());
    return text + day + "; " + progress;
}

// The game with a player of its own ("Baker": the save file of a fresh run has
// none, and the menus that make one are not part of the script) on her day.
std::unique_ptr<Kit::AppBase> MakeBakeryApp() {
    return Game::MakeBakeryDayGame(bakeryDay);
}

DemoHarness::Program BakeryProgram() {
    return {MakeBakeryApp, StateChecksum, Describe, Game::MakeDayChecks};
}

// The script run headless up to an update: its phase changes on the way, then the
// screen manager's state, the equipment and the screen's load notes.
int TraceDay(int atUpdate) {
    auto phaseAndScreen = [](Kit::AppBase& app) {
        Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
        std::string key = screen ? Kit::PlayingDay::PhaseName(screen->Day().GetPhase()) : "";
        if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
            if (Kit::ManagedScreen* active = game->Screens().GetActiveScreen())
                key += Kit::NarrowString(active->Name());
        return key;
    };
    return DemoHarness::Trace(
        BakeryProgram(), DemoHarness::Scripted(Script()), atUpdate, phaseAndScreen, [](Kit::AppBase& app) {
            if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
                std::printf("switching %d, loading %d, screens %zu\n", game->Screens().IsSwitching() ? 1 : 0,
                            game->Screens().IsLoading() ? 1 : 0, game->Screens().GetScreens().size());
            std::printf("equipment %zu of %zu templates\n",
                        Kit::EquipmentManager::Instance().GetEquipment().size(),
                        Kit::EquipmentManager::Instance().GetTemplates().size());
            if (Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen())
                for (const std::string& note : screen->loadNotes)
                    std::printf("note: %s\n", note.c_str());
        });
}

// The start of the script (the console loads the bakery, the intro's Start), then
// the player up to the outro, whose Continue it clicks; the day must end with
// customers served, their money booked, its goal reached and the day earned in the
// player's progress. With a path the run is recorded there as a demo. Exit code.
int PlayDay(int lastUpdate, const std::string& recordTo) {
    const DemoHarness::Player script = DemoHarness::Scripted(StartScript());
    Game::BakeryDayPlayer day(kIntroStartAt + 1);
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
    const bool held = DemoHarness::RunPlayer(
        BakeryProgram(), player, lastUpdate, recordTo,
        [&](Kit::AppBase& app) {
            std::printf("%s\n", Describe(app).c_str());
            const std::shared_ptr<Kit::Player>& progress = Kit::PlayerManager::Instance().GetCurrentPlayer();
            won = day.GoalReached() && progress && progress->IsSublevelEarned(0, bakeryDay) &&
                  progress->GetLocationMoney(0) > 0;
            checksum = StateChecksum(app);
        },
        DemoHarness::Painting::NowAndThen);
    if (!recordTo.empty())
        std::printf("live run %s\n", DemoHarness::Hex(checksum).c_str());
    std::printf("the day's goal %s\n", won ? "is reached" : "is not reached");
    if (!held)
        return 1;
    return won ? 0 : 1;
}

// The recorded day in a window: "shot day" while the day is played and "shot
// outro" once the accounts are shown, each followed by a pause of the game in
// which its window keeps that frame (tools/demos/bakerydemo/screenshot.sh takes it).
int PlayInWindow(const std::string& file) {
    int outroAt = -1;
    bool dayShot = false;
    bool outroShot = false;
    auto shot = [](const char* what) {
        std::printf("shot %s\n", what);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    };
    return DemoHarness::PlayInWindow(BakeryProgram(), file, [&](Kit::AppBase& app) {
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

// Frames of the recorded day in play, reduced four times, side by side: six a
// second apart from an update on.
int WriteStrip(const std::string& out, const std::string& file, int from = kStripFrom) {
    std::vector<int> updates;
    for (int i = 0; i < kStripFrames; ++i)
        updates.push_back(from + i * kStripEvery);
    return DemoHarness::WriteReplayStrip(BakeryProgram(), file, updates, 4, out);
}

// A piece of equipment at work: an area of the frames ("x,y,w,h") at full size,
// six frames `every` updates apart.
int WriteAreaStrip(const std::string& out, const std::string& file, int from, const std::string& areaText,
                   int every) {
    DemoHarness::FrameArea area;
    if (std::sscanf(areaText.c_str(), "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) != 4 ||
        area.width <= 0 || area.height <= 0 || every <= 0) {
        std::fprintf(stderr,
                     "an area is x,y,w,h with a positive size, and frames are a positive time apart\n");
        return 2;
    }
    std::vector<int> updates;
    for (int i = 0; i < kStripFrames; ++i)
        updates.push_back(from + i * every);
    return DemoHarness::WriteReplayStrip(BakeryProgram(), file, updates, 1, out, area);
}

// "day<N>": the player's day of a recorded run; false for anything else.
bool ParseDay(const std::string& run) {
    if (run.rfind("day", 0) != 0 || run.size() == 3)
        return false;
    bakeryDay = std::atoi(run.c_str() + 3);
    return bakeryDay > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(BakeryProgram(), Script(), argv[2], kMaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(BakeryProgram(), argv[2], argv[3]);
    // A run of another day: "day<N>" before the file.
    if (mode == "replay" && argc == 5 && ParseDay(argv[2]))
        return DemoHarness::Replay(BakeryProgram(), argv[3], argv[4]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(BakeryProgram(), Script(),
                                         argc == 5 ? std::atoi(argv[4]) : kPictureUpdate, argv[2]);
    if (mode == "--play" && (argc == 2 || argc == 4) && (argc == 2 || std::string(argv[2]) == "--day")) {
        if (argc == 4)
            bakeryDay = std::atoi(argv[3]);
        return PlayDay(kMaxPlayedUpdates, "");
    }
    if (mode == "record-play" && argc == 3)
        return PlayDay(kMaxPlayedUpdates, argv[2]);
    if (mode == "record-play" && argc == 5 && std::string(argv[3]) == "--day") {
        bakeryDay = std::atoi(argv[4]);
        return PlayDay(kMaxPlayedUpdates, argv[2]);
    }
    if (mode == "window" && argc == 3)
        return PlayInWindow(argv[2]);
    if (mode == "--strip" && argc == 4)
        return WriteStrip(argv[2], argv[3]);
    if (mode == "--strip" && argc == 6 && ParseDay(argv[4]))
        return WriteStrip(argv[2], argv[3], std::atoi(argv[5]));
    if (mode == "--strip" && (argc == 7 || argc == 8) && ParseDay(argv[4]))
        return WriteAreaStrip(argv[2], argv[3], std::atoi(argv[5]), argv[6],
                              argc == 8 ? std::atoi(argv[7]) : kStripEvery);
    if (mode == "--trace")
        return TraceDay(argc == 4 && std::string(argv[2]) == "--to" ? std::atoi(argv[3])
                                                                    : kMaxRecordedUpdates);
    std::fprintf(stderr,
                 "usage: kit_bakerydemo record <out.dmo> | replay [dayN] <file.dmo> <reference> |\n"
                 "       --png <out.png> [--at N] | --trace [--to N] | --play [--day N] |\n"
                 "       record-play <out.dmo> [--day N] |\n"
                 "       window <file.dmo> | --strip <out.png> <file.dmo> [dayN <from> [x,y,w,h [every]]]\n");
    return 2;
}
