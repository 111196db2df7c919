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
        Kit::LevelManager::Instance().SelectLevelAndSublevel(0, day);
    });
    return app;
}

} // namespace Game
