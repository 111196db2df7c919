// A screen's first frames in the game's own program on the sample data: the big
// pictures they draw find their copies in the display's format made by the
// loading thread, behind the loading fade, and the main thread makes none; nor
// does it open a font there.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/SystemFont.h"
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

// The game at its main menu, a new baker's.
class FirstFramesProgram : public ::testing::Test {
protected:
    void SetUp() override {
        app = SampleGame::Start(
            [](GameApp& game) { game.Startup().Add(StartupStep::Progress, PrepareNewBaker); });
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
    }
    // Shows the screen the command loads and runs through its first watched steps.
    const CSceneManager::SwitchCost& ShowAndWatch(const std::wstring& command, const std::wstring& screen) {
        CommandListener::Instance().PostCommand(command);
        const auto shown = [&] {
            ManagedScreen* active = app->Screens().GetActiveScreen();
            return active && active->Name() == screen && !app->Screens().IsLoading();
        };
        EXPECT_TRUE(RunUntil(*app, shown));
        const int start = app->updateCount;
        EXPECT_TRUE(
            RunUntil(*app, [&] { return app->updateCount > start + CSceneManager::FirstStepsWatched; }));
        return app->Screens().SwitchCosts().back();
    }

    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope{session};
    std::unique_ptr<GameApp> app;
};

// The bakery's first day entered from the main menu, as a new game does: its
// pictures are read for the first time, so none comes with its copy kept.
TEST_F(FirstFramesProgram, TheBakerysFirstDayShowsWithoutALargeCopyMadeOnTheMainThread) {
    ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(kTheBakery, 1));
    const CSceneManager::SwitchCost& toTheDay = ShowAndWatch(L"load_screen(Bakery)", L"Bakery");
    EXPECT_EQ(toTheDay.screen, L"Bakery");
    EXPECT_EQ(toTheDay.largeCopiesInFirstSteps, 0u);
    // Nor where the big pictures' rows show, found there from those copies; but
    // the loading animation's bowl (700 KiB, kept by no load) when its second
    // draw falls in its fade over the day.
    EXPECT_LE(toTheDay.largeScansInFirstSteps, 1u);
    // The day's background was drawn from its copy, made on the loading thread.
    SharedImageRef background = app->resourceManager->FindImage("IMAGE_BAKERY_BACK");
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->HasNativeData());
}

// The movie screen loads on the main thread, with no loading fade: its starry
// background's copy and each frame's are made on threads of their own.
TEST_F(FirstFramesProgram, TheIntroMovieShowsWithoutALargeCopyMadeOnTheMainThread) {
    const CSceneManager::SwitchCost& toTheMovie =
        ShowAndWatch(L"load_screen(MovieLauncherX,Main,Intro,MainMenu)", L"MovieLauncher");
    EXPECT_EQ(toTheMovie.screen, L"MovieLauncherX");
    EXPECT_EQ(toTheMovie.largeCopiesInFirstSteps, 0u);
}

// The town map entered from the main menu, as its Play does. Its buttons that
// have no font of their own open one as they are first drawn: the game opened it
// as it loaded, on its loading thread, and they take copies of it.
TEST_F(FirstFramesProgram, TheTownMapShowsWithoutAFontOpenedOnTheMainThread) {
    const uint64_t fontsBefore = Platform::SystemFont::OpenedOnThisThread();
    const CSceneManager::SwitchCost& toTheTown = ShowAndWatch(L"load_screen(TownScreen)", L"TownScreen");
    EXPECT_EQ(toTheTown.screen, L"TownScreen");
    EXPECT_EQ(toTheTown.fontsOpenedInFirstSteps, 0u);
    EXPECT_EQ(Platform::SystemFont::OpenedOnThisThread() - fontsBefore, 0u);
    EXPECT_EQ(toTheTown.largeCopiesInFirstSteps, 0u);
}

} // namespace
