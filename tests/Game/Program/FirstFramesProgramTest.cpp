// A screen's first frames in the game's own program on the sample data: the big
// pictures they draw find their copies in the display's format made by the
// loading thread, behind the loading fade, and the main thread makes none; nor
// does it open a font there. The loading fade's own pictures have theirs from
// the start, whenever the screen comes under them.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Util/CritSect.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/SystemFont.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <climits>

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
        EXPECT_TRUE(RunUntil(*app, [&] { return Shown(screen) && !app->Screens().IsLoading(); }));
        return WatchFirstSteps();
    }
    // The same switch as a busy machine may run it: the load ends late, once the
    // loading fade has come in whole, and the main loop paints no frame from the
    // moment the fade's pieces begin to show until the screen shows under them, as
    // a loop that runs its updates back to back skips the frames between. The
    // pieces' first paint falls among the screen's first steps.
    const CSceneManager::SwitchCost& ShowUnderTheFadesFirstPaint(const std::wstring& command,
                                                                 const std::wstring& screen) {
        const ImageObjectContainer& pieces = *app->GetLoadingAnimation()->GetAnimation();
        const auto fadedInTo = [&](int alpha) {
            EXPECT_TRUE(RunUntil(*app, [&] { return pieces.GetAlpha() >= alpha || Shown(screen); }));
        };
        {
            // The loader loads holding the resources' lock: it waits while this holds it.
            CriticalSectionLock holdTheLoader(app->Resources().GetLock());
            CommandListener::Instance().PostCommand(command);
            fadedInTo(1);
            app->paintInterval = 2;
            app->nextPaintUpdate = INT_MAX;
            fadedInTo(255);
            EXPECT_FALSE(Shown(screen)) << "loaded without the resources' lock";
        }
        EXPECT_TRUE(RunUntil(*app, [&] { return Shown(screen); }));
        EXPECT_GT(pieces.GetAlpha(), 0); // the fade still over it, to be painted
        app->paintInterval = 1;
        return WatchFirstSteps();
    }
    bool Shown(const std::wstring& screen) {
        ManagedScreen* active = app->Screens().GetActiveScreen();
        return active && active->Name() == screen;
    }
    const CSceneManager::SwitchCost& WatchFirstSteps() {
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
// pictures are read for the first time, so none comes with its copy kept. The
// loading fade's pieces are first painted over the day.
TEST_F(FirstFramesProgram, TheBakerysFirstDayShowsWithoutALargeCopyMadeOnTheMainThread) {
    ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(kTheBakery, 1));
    const CSceneManager::SwitchCost& toTheDay =
        ShowUnderTheFadesFirstPaint(L"load_screen(Bakery)", L"Bakery");
    EXPECT_EQ(toTheDay.screen, L"Bakery");
    EXPECT_EQ(toTheDay.largeCopiesInFirstSteps, 0u);
    // Nor where the big pictures' rows show, found there from those copies; but
    // the loading fade's bowl (700 KiB), whose rows the switch forgot with what
    // the main thread kept for drawing, at its second draw over the day.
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
// as it loaded, on its loading thread, and they take copies of it. The town map
// loads quickly: the loading fade's pieces come in over it only when its load is
// late, and their first paint then falls in its first steps; the bowl's copy was
// made there at times (the switch had dropped it, or no switch had drawn it yet).
TEST_F(FirstFramesProgram, TheTownMapShowsWithoutAFontOpenedOnTheMainThread) {
    const uint64_t fontsBefore = Platform::SystemFont::OpenedOnThisThread();
    const CSceneManager::SwitchCost& toTheTown =
        ShowUnderTheFadesFirstPaint(L"load_screen(TownScreen)", L"TownScreen");
    EXPECT_EQ(toTheTown.screen, L"TownScreen");
    EXPECT_EQ(toTheTown.fontsOpenedInFirstSteps, 0u);
    EXPECT_EQ(Platform::SystemFont::OpenedOnThisThread() - fontsBefore, 0u);
    EXPECT_EQ(toTheTown.largeCopiesInFirstSteps, 0u);
}

} // namespace
