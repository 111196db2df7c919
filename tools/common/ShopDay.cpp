/*
 * Puts a player on one day of a shop, clicks the day through to its accounts and reports where the
 * run stands. MakeShopDayGame adds a startup step that readies the player and selects the day, the
 * steps of StartScript bring up the shop's screen, and AddRecords then adds clicks as the updates
 * pass. These parts hand nothing to each other directly: they meet in the player manager, the
 * level manager and the current playing screen. DayEarned and the checksum read the demo's own
 * level, so it has to be the level the game was made with.
 */
#include "common/ShopDay.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The middle of the accounts' Continue button (the shops' dialog files).
constexpr int kContinueX = 512;
constexpr int kContinueY = 548;

void AddClick(std::vector<DemoHarness::ScriptStep>& records, int at, int x, int y) {
    const std::vector<DemoHarness::ScriptStep> click = DemoHarness::Click(at, x, y);
    records.insert(records.end(), click.begin(), click.end());
}

// The break power-up's tray when a break is worth taking: a cup on it, no break
// running, the hand free (a click with food on the cursor would not reach the
// tray) and two customers or more waiting. Its middle then.
bool BreakWanted(Kit::PlayingScreen& screen, int& x, int& y) {
    // The slot can be empty, so the null test stands first in the condition and the other tests
    // may then use the tray.
    const Kit::BreakTime* tray = screen.breakSlot.get();
    if (!tray || tray->GetPoints() < 1 || tray->GetRemaining() > 0 || tray->IsActive() ||
        tray->IsLogoEffectActive() || tray->GetAlpha() < 255 || Kit::TheFoodServiceHost().GetHeldFood())
        return false;
    const Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
    if (!customers || customers->GetCustomerCount() < 2)
        return false;
    // Written only once every test has passed, so x and y keep the caller's values on false. A
    // tray at x 100 that is 60 wide gives 130.
    x = tray->GetX() + tray->GetWidth() / 2;
    y = tray->GetY() + tray->GetHeight() / 2;
    return true;
}

// Rounds instead of truncating, because a float seldom holds a cent amount exactly: 0.29 is stored
// slightly below 0.29, and truncation would give 28 where this gives 29.
int64_t Cents(float value) {
    return static_cast<int64_t>(std::lround(static_cast<double>(value) * 100.0));
}

} // namespace

namespace Game {

std::unique_ptr<Kit::GameApp> MakeShopDayGame(int level, int day) {
    ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<Kit::GameApp> app = MakeGameApp(options);
    // The step runs after this function has returned, so level and day are captured by value.
    app->Startup().Add(Kit::StartupStep::Progress, [level, day] {
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        // A current player from the save is kept with its progress; one is made only when there is
        // none.
        if (!players.GetCurrentPlayer()) {
            players.CreatePlayer(L"Baker");
            players.SelectPlayer(L"Baker");
        }
        // The location and day are set before the equipment is stored below, since
        // SetScreenEquipment is given neither.
        players.SetCurrentLocationId(level);
        players.SetCurrentSublevelId(day);
        const Kit::EquipmentMap& bought = Kit::LevelManager::Instance().GetAutoBuyEquipment(level, day);
        // Only a later day that brings pieces and has none recorded yet is filled in, so equipment
        // already in the player's record for that day is not overwritten.
        if (day > 1 && !bought.empty() && players.GetScreenEquipment(day).empty()) {
            players.SetSublevelResult(level, day, 0, 0, false);
            players.SetScreenEquipment(bought);
        }
        Kit::LevelManager::Instance().SelectLevelAndSublevel(level, day);
    });
    return app;
}

void ShopDayPlayer::AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records) {
    Kit::PlayingScreen* screen = Kit::CurrentPlayingScreen();
    // Once outroAt is set nothing more is added, which keeps the Continue click to a single one.
    if (!screen || outroAt >= 0 || app.updateCount < fromUpdate)
        return;
    // The result is taken on the first update of the outro, before Continue is clicked. A reached
    // goal counts only with a customer served and cash above zero. With the outro seen at update
    // 5000, the click is set for 5300.
    if (screen->Day().GetPhase() == Kit::PlayingDay::Phase::Outro) {
        const Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        goalReached = customers && customers->GetServedCount() > 0 && screen->Day().GetCash() > 0 &&
                      screen->Day().IsGoalReached();
        outroAt = app.updateCount;
        AddClick(records, outroAt + kContinueDelay, kContinueX, kContinueY);
        return;
    }
    int x = 0;
    int y = 0;
    std::string what;
    // Noted on every update before the outro, also while a click is still waiting, because a cup
    // or a hint may show only briefly.
    NoteDaysParts(*screen);
    // An empty list means that the last click has been used up, so clicks never overlap. The break
    // tray is tried before the shop's own clicks.
    if (records.empty() && BreakWanted(*screen, x, y)) {
        std::printf("update %d: click on the break tray at %d,%d\n", app.updateCount, x, y);
        AddClick(records, app.updateCount + 1, x, y);
        ++breaksTaken;
        return;
    }
    // Decide is not called while steps are waiting or when the tray was clicked, so a ShopClicker
    // must not count on being asked at every update.
    if (records.empty() && player.Decide(app.updateCount, x, y, what)) {
        std::printf("update %d: click on %s at %d,%d\n", app.updateCount, what.c_str(), x, y);
        AddClick(records, app.updateCount + 1, x, y);
    }
}

// What the day asks for is read afresh each time, while the seen flags stay set once raised: the
// cup is gone from the tray later, and MetTheDaysParts asks only after the fact. The flags also
// keep each message to one print.
void ShopDayPlayer::NoteDaysParts(Kit::PlayingScreen& screen) {
    if (const Kit::SublevelRef& today = screen.Day().currentSublevel) {
        breakDay = today->GetBreakTimeMaximum() > 0;
        hintDay = today->ShowsOrderHints();
    }
    if (const Kit::FashionShop* boutique = Kit::FashionShop::Current())
        hintSeen = hintSeen || boutique->IsHintVisible();
    if (screen.breakSlot && screen.breakSlot->GetPoints() > 0 && !cupSeen) {
        cupSeen = true;
        std::printf("a cup on the break tray\n");
    }
    if (screen.breakSlot && screen.breakSlot->IsActive() && !breakOn) {
        breakOn = true;
        std::printf("a break is on\n");
    }
}

bool ShopDayPlayer::MetTheDaysParts() const {
    // A cup comes only with a customer served at the last moment: the players
    // leave one customer to it on a day with a break.
    if (breakDay && !cupSeen)
        std::printf("the day sets a break, and no cup came onto its tray\n");
    if (cupSeen && !breakOn)
        std::printf("a cup came onto the break tray, and no break was taken\n");
    if (hintDay && !hintSeen)
        std::printf("the day shows order hints, and none was shown\n");
    // Each bracket reads as "if asked for, then met". A day without a break passes the first, but
    // a cup seen on it still calls for a break; a break day with a cup and no break fails on the
    // second.
    return (!breakDay || cupSeen) && (!cupSeen || breakOn) && (!hintDay || hintSeen);
}

std::vector<DemoHarness::ScriptStep> ShopDayDemo::StartScript() const {
    using namespace DemoHarness;
    // F1 goes down at update 600 and again at 640, with the command typed from 605 between them.
    // The Start click waits until 1300, so the shop's screen has time to load.
    const std::vector<ScriptStep> script = Join({{{10, Platform::WM_MOUSEMOVE, 0, 512, 700}},
                                                 Key(kConsoleAt, Platform::VK_F1),
                                                 Key(kConsoleAt + 40, Platform::VK_F1),
                                                 Click(kIntroStartAt, 512, 514)});
    const std::wstring command = L"load_screen(" + screen + L")";
    return WithTypedLines(script, {{kConsoleAt + 5, command.c_str()}});
}

// The hash depends on the order of the values, so adding, dropping or moving one changes the
// checksum and recorded runs have to be recorded again. Without a playing screen or a player their
// values are left out, not added as zeros.
uint64_t ShopDayDemo::StateChecksum(Kit::AppBase& app) const {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    if (Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen()) {
        const Kit::PlayingDay& playingDay = playing->Day();
        fnv.Add(static_cast<int>(playingDay.GetPhase()));
        fnv.Add(Cents(playingDay.GetCash()));
        fnv.Add(Cents(playingDay.dayResult.balance));
        // The two queues go in as one sum, so 2 and 1 waiting hash the same as 1 and 2.
        fnv.Add(static_cast<int64_t>(playingDay.startCommands.size() + playingDay.outroCommands.size()));
        fnv.Add(static_cast<int64_t>(playing->sceneObjects.Size()));
    }
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        fnv.Add(Cents(player->GetLocationMoney(level)));
        fnv.Add(Cents(player->GetPoints()));
        fnv.Add(player->GetLastSublevelId(level));
        // Days 1 to 3 are covered whichever day is played.
        for (int d = 1; d <= 3; ++d)
            fnv.Add(player->IsSublevelEarned(level, d) ? 1 : 0);
    }
    return fnv.hash;
}

// One buffer serves all the parts, so each is copied into a string before the next is formatted.
// The load notes are appended to the string and so are not bound by the buffer's size.
std::string ShopDayDemo::Describe(Kit::AppBase& app) const {
    char text[256];
    std::string where = "no playing screen";
    if (Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen()) {
        const Kit::PlayingDay& playingDay = playing->Day();
        const Kit::CustomerManager* customers = Kit::CurrentCustomerManager();
        std::snprintf(
            text, sizeof text, "%s, cash %.2f, balance %.2f, customers %u of %zu (served %d, lost %d)",
            Kit::PlayingDay::PhaseName(playingDay.GetPhase()), static_cast<double>(playingDay.GetCash()),
            static_cast<double>(playingDay.dayResult.balance), customers ? customers->GetCustomerCount() : 0u,
            customers ? customers->GetScheduleLength() : 0u, customers ? customers->GetServedCount() : 0,
            customers ? customers->GetLostCount() : 0);
        where = text;
        for (const std::string& note : playing->loadNotes)
            where += "\n  note: " + note;
    }
    std::string progress = "no player";
    if (const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer()) {
        std::snprintf(text, sizeof text, "%s money %.2f, day %d %s", label.c_str(),
                      static_cast<double>(player->GetLocationMoney(level)), day,
                      player->IsSublevelEarned(level, day) ? "earned" : "not earned");
        progress = text;
    }
    std::string active = "none";
    // The cast gives null for an app that is not the full game, and the screen then stays "none".
    if (auto* game = dynamic_cast<Kit::GameApp*>(&app))
        if (Kit::ManagedScreen* managed = game->Screens().GetActiveScreen())
            active = Kit::NarrowString(managed->Name());
    std::snprintf(text, sizeof text, "update %d, screen %s, ", app.updateCount, active.c_str());
    return text + where + "; " + progress;
}

bool ShopDayDemo::DayEarned() const {
    const std::shared_ptr<Kit::Player>& player = Kit::PlayerManager::Instance().GetCurrentPlayer();
    return player && player->IsSublevelEarned(level, day) && player->GetLocationMoney(level) > 0;
}

bool ShopDayDemo::ParseDay(const std::string& run) {
    // rfind from position 0 tests for the prefix alone; the size test turns away a bare "day".
    // "day3" gives 3, while "dayx" gives 0 and so false.
    if (run.rfind("day", 0) != 0 || run.size() == 3)
        return false;
    day = std::atoi(run.c_str() + 3);
    return day > 0;
}

// With at 2, an argc of 2 leaves the day as it was, and "--day 5" needs an argc of exactly 4,
// which also guarantees that argv[at + 1] exists. The day is written even when the answer is
// false.
bool ShopDayDemo::ParseDayOption(int argc, char** argv, int at) {
    if (argc == at)
        return true;
    if (argc == at + 2 && std::string(argv[at]) == "--day") {
        day = std::atoi(argv[at + 1]);
        return day > 0;
    }
    return false;
}

} // namespace Game
