#include "common/ShopDay.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Shell/GameApp.h"

#include <cstdio>

namespace {

// The middle of the accounts' Continue button (the shops' dialog files).
constexpr int kContinueX = 512;
constexpr int kContinueY = 548;

void AddClick(std::vector<DemoHarness::ScriptStep>& records, int at, int x, int y) {
    const std::vector<DemoHarness::ScriptStep> click = DemoHarness::Click(at, x, y);
    records.insert(records.end(), click.begin(), click.end());
}

} // namespace

namespace Game {

std::unique_ptr<Kit::GameApp> MakeShopDayGame(int level, int day) {
    ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<Kit::GameApp> app = MakeGameApp(options);
    app->Startup().Add(Kit::StartupStep::Progress, [level, day] {
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        if (!players.GetCurrentPlayer()) {
            players.CreatePlayer(L"Baker");
            players.SelectPlayer(L"Baker");
        }
        players.SetCurrentLocationId(level);
        players.SetCurrentSublevelId(day);
        const Kit::EquipmentMap& bought = Kit::LevelManager::Instance().GetAutoBuyEquipment(level, day);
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
    if (!screen || outroAt >= 0 || app.updateCount < fromUpdate)
        return;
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
    if (records.empty() && player.Decide(app.updateCount, x, y, what)) {
        std::printf("update %d: click on %s at %d,%d\n", app.updateCount, what.c_str(), x, y);
        AddClick(records, app.updateCount + 1, x, y);
    }
}

} // namespace Game
