// A screen's first frames in the game's own program on the sample data: the big
// pictures they draw find their copies in the display's format made by the
// loading thread, behind the loading fade, and the main thread makes none.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

namespace {

using namespace Kit;
using Kit::SampleGame::RunUntil;

constexpr int kTheBakery = 0;

// A new player before the bakery's first day.
void PrepareNewBaker() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ann");
    players.SetTownUpgrades({{L"Bakery", 1}});
    players.SetCurrentLocationId(kTheBakery);
    players.SetCurrentSublevelId(1);
}

// The bakery's first day entered from the main menu, as a new game does: its
// pictures are read for the first time, so none comes with its copy kept.
TEST(FirstFramesProgram, TheBakerysFirstDayShowsWithoutALargeCopyMadeOnTheMainThread) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app =
        SampleGame::Start([](GameApp& game) { game.Startup().Add(StartupStep::Progress, PrepareNewBaker); });
    SampleGame::LoadToMainMenu(*app);
    ASSERT_TRUE(app->loaded);
    ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(kTheBakery, 1));
    CommandListener::Instance().PostCommand(L"load_screen(Bakery)");
    const auto shown = [&] {
        ManagedScreen* active = app->Screens().GetActiveScreen();
        return active && active->Name() == L"Bakery" && !app->Screens().IsLoading();
    };
    ASSERT_TRUE(RunUntil(*app, shown));
    const int start = app->updateCount;
    ASSERT_TRUE(RunUntil(*app, [&] { return app->updateCount > start + CSceneManager::FirstStepsWatched; }));

    const CSceneManager::SwitchCost& toTheDay = app->Screens().SwitchCosts().back();
    EXPECT_EQ(toTheDay.screen, L"Bakery");
    EXPECT_EQ(toTheDay.largeCopiesInFirstSteps, 0u);
    // The day's background was drawn from its copy, made on the loading thread.
    SharedImageRef background = app->resourceManager->FindImage("IMAGE_BAKERY_BACK");
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->HasNativeData());
}

} // namespace
