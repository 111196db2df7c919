// Two games, one after the other, in one program: the managers the game's start-up
// makes belong to the game's session, go with the application (none outlives it,
// which AddressSanitizer checks for pictures freed late), and the next game
// starts with new ones.

#include "Game/Program/GameProgram.h"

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

// The sample game on the null platform, in the source tree (its Data/), with its
// per-user folders in a scratch folder of the test's own.
class SampleGameFolders {
public:
    SampleGameFolders() {
        scratch = std::filesystem::temp_directory_path() / ("kit_two_games_" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        for (const char* name : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            setenv(name, (scratch / name).c_str(), 1);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(KIT_SOURCE_DIR);
    }
    ~SampleGameFolders() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(scratch, error);
    }

private:
    std::filesystem::path scratch;
    std::filesystem::path previous;
};

// The sample game on the null platform, started without its start-up screens.
std::unique_ptr<GameApp> StartSampleGame() {
    Game::ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<GameApp> app = Game::MakeGameApp(options);
    app->logProgress = false;
    app->singleInstance = false;
    app->vsyncUpdates = false;
    app->UseSystem(std::make_unique<Platform::NullSystem>(std::make_shared<Platform::ManualClock>(100000),
                                                          std::make_shared<Platform::MemorySettingsStore>()));
    app->Init();
    return app;
}

// The kinds of `order` in the order `kinds` holds them (those it lacks left out).
std::vector<const std::type_info*> InOrderOf(const std::vector<const std::type_info*>& kinds,
                                             const std::vector<const std::type_info*>& order) {
    std::vector<const std::type_info*> found;
    for (const std::type_info* kind : kinds)
        for (const std::type_info* wanted : order)
            if (*kind == *wanted)
                found.push_back(wanted);
    return found;
}

// The start-up makes the game's managers in its order: the save slots, the
// tutorials, food, equipment and the heroine, the third-person, first-person,
// pizza and shop customer managers, then trophies and products. The game's shutdown
// destroys the foods, the four customer managers, equipment, the heroine, the
// products and the trophies first, in that order, while the display still exists.
TEST(GameSessionProgram, TheStartUpMakesTheManagersInItsOrderAndTheShutdownDestroysThemInItsOrder) {
    SampleGameFolders folders;
    GameSession session;
    GameSession::Scope scope(session);
    // The save slots hold the players (with their high scores) and the levels:
    // those are made just before them.
    const std::vector<const std::type_info*> startUp = {&typeid(HSDB),
                                                        &typeid(PlayerManager),
                                                        &typeid(LevelManager),
                                                        &typeid(SaveSlots),
                                                        &typeid(TutorialManager),
                                                        &typeid(FoodManager),
                                                        &typeid(EquipmentManager),
                                                        &typeid(CharacterManager),
                                                        &typeid(TPSCustomerManager),
                                                        &typeid(FPSCustomerManager),
                                                        &typeid(PizzaCustomerManager),
                                                        &typeid(ShopCustomerManager),
                                                        &typeid(TrophyManager),
                                                        &typeid(ProductManager)};
    const std::vector<const std::type_info*> shutdown = {
        &typeid(FoodManager),         &typeid(TPSCustomerManager),   &typeid(FPSCustomerManager),
        &typeid(ShopCustomerManager), &typeid(PizzaCustomerManager), &typeid(EquipmentManager),
        &typeid(CharacterManager),    &typeid(ProductManager),       &typeid(TrophyManager)};
    std::vector<const std::type_info*> gone;
    bool goneWithoutDisplay = false;
    {
        std::unique_ptr<GameApp> app = StartSampleGame();
        ASSERT_FALSE(app->shutdown) << "the sample game did not start";
        EXPECT_EQ(InOrderOf(session.MadeOrder(), startUp), startUp);
        const GameApp* game = app.get();
        session.SetGoneListener([&gone, &goneWithoutDisplay, game](const std::type_info& kind) {
            gone.push_back(&kind);
            goneWithoutDisplay = goneWithoutDisplay || !game->display;
        });
        ASSERT_NE(app->display, nullptr);
        app->Shutdown();
    }
    session.SetGoneListener(nullptr);
    EXPECT_EQ(session.Size(), 0u);
    ASSERT_GE(gone.size(), shutdown.size());
    gone.resize(shutdown.size());
    EXPECT_EQ(InOrderOf(gone, shutdown), shutdown);
    EXPECT_FALSE(goneWithoutDisplay);
}

// A whole game each time: started, loaded to its main menu with a player made, its
// pictures on the display, ended through Shutdown as a player's Quit ends it, and
// gone. AddressSanitizer reports any picture of the first game freed after its
// display; the second game starts from nothing the first left.
TEST(GameSessionProgram, TwoWholeGamesOneAfterTheOtherLeaveNoManagerBehind) {
    SampleGameFolders folders;
    GameSession session;
    GameSession::Scope scope(session);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        {
            std::unique_ptr<GameApp> app = StartSampleGame();
            ASSERT_FALSE(app->shutdown) << "the sample game did not start";
            app->StartLoadingThread();
            app->mainLoopRunning = true;
            // The loading thread loads while the loop runs; a generous bound only
            // keeps a broken start from hanging the test.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (!app->loaded && std::chrono::steady_clock::now() < giveUp) {
                bool updated = false;
                app->UpdateAppStep(&updated);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(app->loaded);
            EXPECT_NE(session.Find<EquipmentManager>(), nullptr);
            EXPECT_NE(session.Find<PlayerManager>(), nullptr);
            // What the game loaded, and nothing the game before added.
            const auto& foods = FoodManager::Instance().GetFoodDefinitions();
            EXPECT_EQ(foods.count(L"LeftByTheGameBefore"), 0u);
            FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"LeftByTheGameBefore"));

            app->Shutdown();
            EXPECT_TRUE(app->shutdown);
        }
        EXPECT_EQ(session.Size(), 0u);
    }
}

} // namespace
