// Two games, one after the other, in one program: the managers the game's start-up
// makes belong to the game's session, go with the game's teardown (none outlives
// it, which AddressSanitizer checks for pictures freed late), and the next game
// starts with new ones.

#include "Game/Program/GameProgram.h"
#include "SampleGame.h"

#include "Framework/Display/DDInterface.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Food/ProductManager.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/TutorialManager.h"
#include "Game/Screens/MainMenu/SaveSlots.h"
#include "Platform/System.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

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

// The names of the kinds of `order` in the order `kinds` holds them (those it
// lacks left out).
std::vector<std::string> InOrderOf(const std::vector<const std::type_info*>& kinds,
                                   const std::vector<const std::type_info*>& order) {
    std::vector<std::string> found;
    for (const std::type_info* kind : kinds)
        for (const std::type_info* wanted : order)
            if (*kind == *wanted)
                found.push_back(wanted->name());
    return found;
}

std::vector<std::string> NamesOf(const std::vector<const std::type_info*>& kinds) {
    return InOrderOf(kinds, kinds);
}

// Watches a game's session go: every manager made, and whether any went after the
// teardown was over or without the display its pictures belong to.
class GoneWatch {
public:
    GoneWatch(GameSession& session, const GameApp& game) : session(session) {
        session.SetGoneListener([this, &game](const std::type_info& kind) {
            gone.push_back(&kind);
            goneLate = goneLate || over;
            goneWithoutDisplay = goneWithoutDisplay || !game.display;
        });
    }
    ~GoneWatch() { session.SetGoneListener(nullptr); }
    // The teardown is over: a manager going from now on went too late.
    void Over() { over = true; }

    std::vector<const std::type_info*> gone;
    bool goneLate = false;
    bool goneWithoutDisplay = false;

private:
    GameSession& session;
    bool over = false;
};

// The start-up makes the game's managers in its order: the save slots, the
// tutorials, food, equipment and the heroine, the third-person, first-person,
// pizza and shop customer managers, then the trophies, the players (after the
// high scores they hold), the levels and the products. The game's shutdown
// destroys the foods, the four customer managers, equipment, the heroine, the
// products and the trophies first, in that order, before Shutdown returns and
// while the display still exists.
TEST(GameSessionProgram, TheStartUpMakesTheManagersInItsOrderAndTheShutdownDestroysThemInItsOrder) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    const std::vector<const std::type_info*> startUp = {&typeid(SaveSlots),
                                                        &typeid(TutorialManager),
                                                        &typeid(FoodManager),
                                                        &typeid(EquipmentManager),
                                                        &typeid(CharacterManager),
                                                        &typeid(TPSCustomerManager),
                                                        &typeid(FPSCustomerManager),
                                                        &typeid(PizzaCustomerManager),
                                                        &typeid(ShopCustomerManager),
                                                        &typeid(TrophyManager),
                                                        &typeid(HSDB),
                                                        &typeid(PlayerManager),
                                                        &typeid(LevelManager),
                                                        &typeid(ProductManager)};
    const std::vector<const std::type_info*> shutdown = {
        &typeid(FoodManager),         &typeid(TPSCustomerManager),   &typeid(FPSCustomerManager),
        &typeid(ShopCustomerManager), &typeid(PizzaCustomerManager), &typeid(EquipmentManager),
        &typeid(CharacterManager),    &typeid(ProductManager),       &typeid(TrophyManager)};
    std::unique_ptr<GameApp> app = SampleGame::Start();
    ASSERT_FALSE(app->shutdown) << "the sample game did not start";
    EXPECT_EQ(InOrderOf(session.MadeOrder(), startUp), NamesOf(startUp));
    GoneWatch watch(session, *app);
    ASSERT_NE(app->display, nullptr);
    app->Shutdown();
    watch.Over();
    EXPECT_EQ(session.Size(), 0u);
    ASSERT_GE(watch.gone.size(), shutdown.size());
    std::vector<const std::type_info*> first(
        watch.gone.begin(), watch.gone.begin() + static_cast<std::ptrdiff_t>(shutdown.size()));
    EXPECT_EQ(InOrderOf(first, shutdown), NamesOf(shutdown));
    EXPECT_FALSE(watch.goneWithoutDisplay);
    app.reset();
    EXPECT_FALSE(watch.goneLate) << "a manager was made again after the teardown";
    EXPECT_EQ(session.Size(), 0u);
}

// Two whole games, one after the other: each started, loaded to its main menu, its
// pictures on the display, and ended, the first by a stop from outside (the
// system's), the second by the player's "exit_game" inside the main loop, whose
// game is torn down once the loop has ended. No manager outlives the teardown
// (AddressSanitizer reports any used or freed late); the second game starts from
// nothing the first left, and the settings written at the loop's end keep the
// player's options.
TEST(GameSessionProgram, TwoWholeGamesOneAfterTheOtherLeaveNoManagerBehind) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        std::unique_ptr<GameApp> app = SampleGame::Start();
        ASSERT_FALSE(app->shutdown) << "the sample game did not start";
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
        EXPECT_NE(session.Find<EquipmentManager>(), nullptr);
        EXPECT_NE(session.Find<PlayerManager>(), nullptr);
        // What the game loaded, and nothing the game before added.
        const auto& foods = FoodManager::Instance().GetFoodDefinitions();
        EXPECT_EQ(foods.count(L"LeftByTheGameBefore"), 0u);
        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"LeftByTheGameBefore"));

        const std::size_t made = session.Size();
        GoneWatch watch(session, *app);
        if (game == 1) {
            app->Shutdown();
        } else {
            OptionsRecord options = app->Options().GetOptions();
            options.tutorial = false;
            app->Options().SetOptions(options);
            CommandListener::Instance().PostCommand(L"exit_game");
            app->Start();
            int tutorials = -1;
            app->RegistryReadInteger("Tutorials", tutorials);
            EXPECT_EQ(tutorials, 0);
        }
        watch.Over();
        EXPECT_TRUE(app->shutdown);
        EXPECT_TRUE(app->IsTornDown());
        EXPECT_EQ(session.Size(), 0u);
        EXPECT_GE(watch.gone.size(), made);
        EXPECT_FALSE(watch.goneWithoutDisplay);
        app.reset();
        EXPECT_FALSE(watch.goneLate) << "a manager was made again after the teardown";
        EXPECT_EQ(session.Size(), 0u);
    }
}

} // namespace
