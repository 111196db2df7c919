#include "common/BakeryDayGame.h"

#include "Game/Program/GameProgram.h"

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/GameApp.h"

namespace Game {

std::unique_ptr<Kit::GameApp> MakeBakeryDayGame(int day) {
    ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<Kit::GameApp> app = MakeGameApp(options);
    app->Startup().Add(Kit::StartupStep::Progress, [day] {
        Kit::PlayerManager& players = Kit::PlayerManager::Instance();
        if (!players.GetCurrentPlayer()) {
            players.CreatePlayer(L"Baker");
            players.SelectPlayer(L"Baker");
        }
        players.SetCurrentLocationId(0);
        players.SetCurrentSublevelId(day);
        // A later day that brings equipment of its own has it in the player's record
        // of the day, as the way there from the bakery's map would have it.
        const Kit::EquipmentMap& bought = Kit::LevelManager::Instance().GetAutoBuyEquipment(0, day);
        if (day > 1 && !bought.empty() && players.GetScreenEquipment(day).empty()) {
            players.SetSublevelResult(0, day, 0, 0, false);
            players.SetScreenEquipment(bought);
        }
        Kit::LevelManager::Instance().SelectLevelAndSublevel(0, day);
    });
    return app;
}

} // namespace Game
