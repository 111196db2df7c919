// Two games, one after the other, in one program: the managers the game's start-up
// makes belong to the game's session, go with the application (none outlives it,
// which AddressSanitizer checks for pictures freed late), and the next game
// starts with new ones.

#include "Game/Program/GameProgram.h"

#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Heroine/CharacterManager.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kit;

TEST(GameSessionProgram, TwoGamesInOneProgramEachHaveTheirOwnManagers) {
    GameSession session;
    GameSession::Scope scope(session);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        {
            std::unique_ptr<GameApp> app = Game::MakeGameApp();
            app->Startup().Run(StartupStep::Equipment);
            EXPECT_NE(session.Find<EquipmentManager>(), nullptr);
            EXPECT_NE(session.Find<CharacterManager>(), nullptr);
            EXPECT_NE(session.Find<CommandListener>(), nullptr);

            // Nothing is left of the game before: not the command it left waiting.
            EXPECT_EQ(CommandListener::Instance().PendingCount(), 0u);
            CommandListener::Instance().PostCommand(L"echo(left_waiting)");
            FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        }
        EXPECT_EQ(session.Size(), 0u);
    }
}

} // namespace
