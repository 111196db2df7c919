// The special customers' days of the bakery in the game itself: the console loads
// the bakery, the intro's Start button opens the day and the bakery player serves
// whoever comes. The first, the bakery's fifth day ("Data/Resources/Levels/Bakery/
// Day05.xml"): a money grabber, a rush starter, a dude, an order copier, a freezer
// and a ninja among ordinary customers, with the ice, smoke and delirium they bring.
// The second, its seventh day ("Day07.xml", the word "two" before the mode's
// arguments): a couple of twiners, a VIP, a cameraman, a pirate, a politician, a
// fireman with his stuntman, a heart giver and a mutator.
//
//   kit_specialdemo record [two] <out.dmo>               the player's day recorded on the null
//                                                        platform
//   kit_specialdemo replay [two] <file.dmo> <reference>  replayed headless twice (a process each)
//                                                        against the checksum
//   kit_specialdemo --trace [two] [--to N]               the day run headless, one line whenever
//                                                        a customer's behaviours or effects change
//   kit_specialdemo --png [two] <out.png> --at N         the day's frame at update N
//   kit_specialdemo --strip [two] <out.png> <file.dmo>   frames of the recorded day with its effects
//
// Run from the repository root (where Data/ is).
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/UniqueData.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"
#include "Platform/WindowMessages.h"
#include "common/BakeryDayGame.h"
#include "common/BakeryPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::ScriptStep;

// The bakery's days of special customers.
constexpr int kFirstDay = 5;
constexpr int kSecondDay = 7;
// The day played: the first, or the second after the word "two".
bool secondDay = false;
// Updates until the main menu is up, and the bakery's screen switch.
constexpr int kConsoleAt = 600;
constexpr int kIntroStartAt = 1300;
// The day (100 s) with its intro and outro.
constexpr int kMaxUpdates = 14000;
constexpr int kAfterOutro = 600;
// The frames of the strip: the grabber reaching for its neighbour's money, the
// dude's bubble, the schoolgirl in the ninja's smoke, the copier frozen.
const std::vector<int> kStripUpdates = {2700, 3950, 5180, 5300, 6650, 6900};
// The second day's: the twiners waiting and joined, the others locked by the VIP,
// the politician's admirers, the fireman turned to his stuntman, the mutation.
const std::vector<int> kSecondStripUpdates = {3200, 3470, 5330, 6300, 8150, 9650};

std::vector<ScriptStep> StartScript() {
    const std::vector<ScriptStep> script = DemoHarness::Join({{{10, WM_MOUSEMOVE, 0, 512, 700}},
                                                              DemoHarness::Key(kConsoleAt, VK_F1),
                                                              DemoHarness::Key(kConsoleAt + 40, VK_F1),
                                                              DemoHarness::Click(kIntroStartAt, 512, 514)});
    return DemoHarness::WithTypedLines(script, {{kConsoleAt + 5, L"load_screen(Bakery)"}});
}

int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

// A customer as the trace shows it: kind, hearts, state, behaviours and what
// holds it ("frozen", "smoke", "locked", "delirium").
std::string DescribeCustomer(const Kit::Customer& customer) {
    std::string text = Kit::NarrowString(customer.GetTemplateName()) + " " +
                       std::to_string(customer.GetHearts()) + "h s" + std::to_string(customer.GetState());
    for (const auto& behaviour : customer.GetUniqueDataList())
        text += " " + Kit::NarrowString(behaviour->GetName());
    if (customer.IsFrozen())
        text += " frozen";
    if (customer.IsSmoking())
        text += " smoke";
    if (customer.IsLocked())
        text += " locked";
    if (customer.GetDelirium())
        text += " delirium";
    return text;
}

// The customers in their seats, with what the trace follows.
std::string CustomersKey() {
    std::string key;
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager())
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            if (customer) {
                key += "[" + std::to_string(customer->GetSeatIndex()) + " ";
                key += Kit::NarrowString(customer->GetTemplateName());
                for (const auto& behaviour : customer->GetUniqueDataList())
                    key += " " + Kit::NarrowString(behaviour->GetName());
                key += customer->IsFrozen() ? " frozen" : "";
                key += customer->IsSmoking() ? " smoke" : "";
                key += customer->GetState() == Kit::CustomerState::Gone ? " gone" : "";
                key += "]";
            }
    return key;
}

// The widget tree, the update count, the day (phase, cash) and every customer:
// its seat, state, hearts and effects.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    if (Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen()) {
        fnv.Add(static_cast<int>(screen->Day().GetPhase()));
        fnv.Add(Cents(screen->Day().GetCash()));
    }
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager()) {
        fnv.Add(manager->GetServedCount());
        fnv.Add(manager->GetLostCount());
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            if (customer) {
                fnv.Add(customer->GetSeatIndex());
                fnv.Add(customer->GetState());
                fnv.Add(customer->GetHearts());
                fnv.Add((customer->IsFrozen() ? 1 : 0) + (customer->IsSmoking() ? 2 : 0) +
                        (customer->IsLocked() ? 4 : 0));
            }
    }
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    std::string text = "update " + std::to_string(app.updateCount);
    if (Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen()) {
        char cash[64];
        std::snprintf(cash, sizeof cash, ", cash %.2f", static_cast<double>(screen->Day().GetCash()));
        text += cash;
    }
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager()) {
        text += ", served " + std::to_string(manager->GetServedCount()) + ", lost " +
                std::to_string(manager->GetLostCount());
        for (const Kit::CustomerRef& customer : manager->GetCustomers())
            if (customer)
                text += "\n  seat " + std::to_string(customer->GetSeatIndex()) + ": " +
                        DescribeCustomer(*customer);
    }
    return text;
}

DemoHarness::Program SpecialProgram() {
    return {[] {
                return std::unique_ptr<Kit::AppBase>(
                    Game::MakeBakeryDayGame(secondDay ? kSecondDay : kFirstDay));
            },
            StateChecksum, Describe, Game::MakeDayChecks};
}

// The start (the console loads the bakery, the intro's Start), then the bakery
// player up to the outro and its Continue.
DemoHarness::Player DayPlayer() {
    auto script = std::make_shared<DemoHarness::Player>(DemoHarness::Scripted(StartScript()));
    auto day = std::make_shared<Game::BakeryDayPlayer>(kIntroStartAt + 1);
    return [script, day](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        (*script)(app, records);
        day->AddRecords(app, records);
        return day->OutroAt() < 0 || app.updateCount < day->OutroAt() + kAfterOutro;
    };
}

} // namespace

int Run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // "two" after the mode picks the second day; the arguments then follow it.
    std::vector<char*> args(argv, argv + argc);
    if (args.size() > 2 && std::string(args[2]) == "two") {
        secondDay = true;
        args.erase(args.begin() + 2);
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(SpecialProgram(), DayPlayer(), argv[2], kMaxUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(SpecialProgram(), argv[2], argv[3]);
    if (mode == "--png" && argc == 5 && std::string(argv[3]) == "--at")
        return DemoHarness::WritePicture(SpecialProgram(), DayPlayer(), std::atoi(argv[4]), argv[2]);
    if (mode == "--strip" && argc == 4)
        return DemoHarness::WriteReplayStrip(SpecialProgram(), argv[3],
                                             secondDay ? kSecondStripUpdates : kStripUpdates, 4, argv[2]);
    if (mode == "--trace")
        return DemoHarness::Trace(
            SpecialProgram(), DayPlayer(),
            argc == 4 && std::string(argv[2]) == "--to" ? std::atoi(argv[3]) : kMaxUpdates,
            [](Kit::AppBase&) { return CustomersKey(); }, nullptr);
    std::fprintf(stderr,
                 "usage: kit_specialdemo record [two] <out.dmo> | replay [two] <file.dmo> <reference> |\n"
                 "       --trace [two] [--to N] | --png [two] <out.png> --at N |\n"
                 "       --strip [two] <out.png> <file.dmo>\n");
    return 2;
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return Run(argc, argv);
}
