// The bakery's work cycle in the game, played by a script: the game starts on the
// sample data, the developer console loads the bakery ("load_screen(Bakery)"), the
// intro's Start button opens the first day and its tutorial is ended from the
// console; then the mixer's Vanilla button sends the heroine, who starts the mixer;
// the tray builds the cake over the mixer's work time; a click on the cake has her
// take it and the oven's Bake button has her put it in and start the oven; the
// door closes and the cake, left inside, burns: the flame shows and the cake's
// price is lost.
//
//   kit_cycledemo record <out.dmo>               record the scripted cycle on the null platform
//   kit_cycledemo replay <file.dmo> <reference>  replay it headless twice in this process
//                                                against the reference checksum
//   kit_cycledemo --png <out.png> [--at N]       the scripted run's frame at update N
//   kit_cycledemo --trace [--to N]               the script run headless, one line per change
//                                                of the day, the heroine or the equipment
//
// Run from the repository root (where Data/ is).
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/OvenDoor.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryDayGame.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

// The main menu is up by the console's update; the bakery's intro by the Start
// click's. The cycle: the mixer's recipe, the cake taken, the oven's Bake button.
constexpr int kConsoleAt = 100;
constexpr int kIntroStartAt = 400;
constexpr int kRecipeAt = 600;
constexpr int kTakeCakeAt = 1000;
constexpr int kOvenTrayAt = 1060;
constexpr int kBakeAt = 1120;
constexpr int kRecordedUpdates = 2000;
constexpr int kPictureUpdate = 1750;

// Where the script clicks (the sample bakery's layout).
constexpr int kVanillaX = 200, kVanillaY = 307;
constexpr int kMixerTrayX = 222, kMixerTrayY = 410;
constexpr int kOvenTrayX = 400, kOvenTrayY = 410;
constexpr int kBakeX = 398, kBakeY = 301;

std::vector<ScriptStep> Script() {
    const std::vector<std::vector<ScriptStep>> parts = {
        {{10, WM_MOUSEMOVE, 0, 512, 700}},
        Key(kConsoleAt, VK_F1),
        Key(kConsoleAt + 40, VK_F1),
        // The intro's Start button; the first day's tutorial is ended from the
        // console, so that the cycle is not held to its steps.
        Click(kIntroStartAt, 512, 514),
        Key(kIntroStartAt + 60, VK_F1),
        Key(kIntroStartAt + 120, VK_F1),
        Click(kRecipeAt, kVanillaX, kVanillaY),
        Click(kTakeCakeAt, kMixerTrayX, kMixerTrayY),
        Click(kOvenTrayAt, kOvenTrayX, kOvenTrayY),
        Click(kBakeAt, kBakeX, kBakeY),
        {{kBakeAt + 40, WM_MOUSEMOVE, 0, 620, 700}},
    };
    std::vector<ScriptStep> script = Join(parts);
    return DemoHarness::WithTypedLines(script, {{kConsoleAt + 5, L"load_screen(Bakery)"},
                                                {kIntroStartAt + 65, L"deactivate_tutorial_system"}});
}

const Kit::OvenDoor* DoorOf(const Kit::EquipmentRef& equipment) {
    return equipment ? dynamic_cast<const Kit::OvenDoor*>(equipment->GetDoor().get()) : nullptr;
}

int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

// The cycle's state: the mixer's and the oven's tray (working, holding a
// product), the oven's door (closed, armed, flame burning), the heroine (walking,
// her node) and the day's cash.
struct CycleState {
    bool running = false;
    bool mixerWorking = false;
    bool mixerCake = false;
    bool ovenWorking = false;
    bool ovenCake = false;
    bool doorClosed = false;
    bool doorArmed = false;
    bool flame = false;
    bool walking = false;
    int node = -1;
    int64_t cash = 0;

    static CycleState Now() {
        CycleState state;
        Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
        if (!screen)
            return state;
        state.running = screen->Day().GetPhase() == Kit::PlayingDay::Phase::Running;
        state.cash = Cents(screen->Day().GetCash());
        if (const Kit::EquipmentRef mixer = Kit::EquipmentManager::Instance().FindByGroup(L"mixer")) {
            state.mixerWorking = mixer->IsAnyTrayWorking();
            state.mixerCake = mixer->TrayHasProduct(0);
        }
        const Kit::EquipmentRef oven = Kit::EquipmentManager::Instance().FindByGroup(L"oven");
        if (oven) {
            state.ovenWorking = oven->IsAnyTrayWorking();
            state.ovenCake = oven->TrayHasProduct(0);
        }
        if (const Kit::OvenDoor* door = DoorOf(oven)) {
            state.doorClosed = door->IsClosed();
            state.doorArmed = door->IsArmed();
            state.flame = door->GetFlame() && door->GetFlame()->IsBurning();
        }
        Kit::CharacterManager& heroine = Kit::CharacterManager::Instance();
        state.walking = heroine.IsWalking();
        state.node = heroine.GetFigure() ? heroine.GetFigure()->GetCurrentNode() : -1;
        return state;
    }

    void AddTo(DemoHarness::Fnv& fnv) const {
        for (bool flag :
             {running, mixerWorking, mixerCake, ovenWorking, ovenCake, doorClosed, doorArmed, flame, walking})
            fnv.Add(flag ? 1 : 0);
        fnv.Add(node);
        fnv.Add(cash);
    }

    std::string Describe() const {
        if (!running && cash == 0 && !mixerWorking && !ovenWorking)
            return "the bakery is not open";
        char text[256];
        std::snprintf(text, sizeof text,
                      "mixer %s%s, oven %s%s, door %s%s%s, heroine %s at node %d, cash %.2f",
                      mixerWorking ? "working" : "idle", mixerCake ? " with a cake" : "",
                      ovenWorking ? "working" : "idle", ovenCake ? " with a cake" : "",
                      doorClosed ? "closed" : "open", doorArmed ? ", armed" : "", flame ? ", flame" : "",
                      walking ? "walking" : "standing", node, static_cast<double>(cash) / 100.0);
        return text;
    }

    bool operator==(const CycleState& other) const {
        return running == other.running && mixerWorking == other.mixerWorking &&
               mixerCake == other.mixerCake && ovenWorking == other.ovenWorking &&
               ovenCake == other.ovenCake && doorClosed == other.doorClosed && doorArmed == other.doorArmed &&
               flame == other.flame && walking == other.walking && node == other.node && cash == other.cash;
    }
};

// The widget tree, the update count and the cycle's state.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    CycleState::Now().AddTo(fnv);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    return "update " + std::to_string(app.updateCount) + ": " + CycleState::Now().Describe();
}

std::unique_ptr<Kit::AppBase> MakeCycleApp() {
    return Game::MakeBakeryDayGame(1);
}

DemoHarness::Program CycleProgram() {
    return {MakeCycleApp, StateChecksum, Describe, Game::MakeDayChecks};
}

// The script run headless up to an update: a line for each change of the cycle's
// state (the heroine's node only while she stands).
int TraceCycle(int atUpdate) {
    CycleState last;
    return DemoHarness::Trace(CycleProgram(), DemoHarness::Scripted(Script()), atUpdate,
                              [&last](Kit::AppBase&) {
                                  CycleState now = CycleState::Now();
                                  if (now.walking)
                                      now.node = last.node;
                                  last = now;
                                  return now.Describe();
                              });
}

int Run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(CycleProgram(), Script(), argv[2], kRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(CycleProgram(), argv[2], argv[3]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(CycleProgram(), Script(),
                                         argc == 5 ? std::atoi(argv[4]) : kPictureUpdate, argv[2]);
    if (mode == "--trace")
        return TraceCycle(argc == 4 && std::string(argv[2]) == "--to" ? std::atoi(argv[3])
                                                                      : kRecordedUpdates);
    std::fprintf(stderr, "usage: kit_cycledemo record <out.dmo> | replay <file.dmo> <reference> |\n"
                         "       --png <out.png> [--at N] | --trace [--to N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return Run(argc, argv);
}
