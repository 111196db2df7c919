// Two games, one after the other, in one program: the managers the game's start-up
// makes belong to the game's session, go with the game's teardown (none outlives
// it, which AddressSanitizer checks for pictures freed late), and the next game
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
    SampleGameFolders folders;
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
    std::unique_ptr<GameApp> app = StartSampleGame();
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

// Loads the game to its main menu as the main loop would, the loading thread
// loading meanwhile.
void LoadToMainMenu(GameApp& app) {
    app.StartLoadingThread();
    app.mainLoopRunning = true;
    // A generous bound only keeps a broken start from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!app.loaded && std::chrono::steady_clock::now() < giveUp) {
        bool updated = false;
        app.UpdateAppStep(&updated);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Two whole games, one after the other: each started, loaded to its main menu, its
// pictures on the display, and ended, the first by a stop from outside (the
// system's), the second by the player's "exit_game" inside the main loop, whose
// game is torn down once the loop has ended. No manager outlives the teardown
// (AddressSanitizer reports any used or freed late); the second game starts from
// nothing the first left, and the settings written at the loop's end keep the
// player's options.
TEST(GameSessionProgram, TwoWholeGamesOneAfterTheOtherLeaveNoManagerBehind) {
    SampleGameFolders folders;
    GameSession session;
    GameSession::Scope scope(session);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        std::unique_ptr<GameApp> app = StartSampleGame();
        ASSERT_FALSE(app->shutdown) << "the sample game did not start";
        LoadToMainMenu(*app);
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
