// The game application's settings, Escape and the close button with their dialogs
// by screen kind, the exit commands, and the order of the game's shutdown (also
// while a screen loads).
#include "FakeScreens.h"
#include "ShellTestSupport.h"

#include "Platform/Doubles/CountingSettingsStore.h"

#include "Game/Scene/SceneTestSupport.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Kit;
using namespace ShellTest;

namespace {

const char* const Manifest = R"(<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="Data/Images/Cursors" idprefix="IMAGE_"/>
    <Image id="CURSOR_MAIN" path="cursor_main.png"/>
  </Resources>
</ResourceManifest>
)";

// Every screen has a dialog layer; the exit, menu and pause dialogs are modal.
const char* const SceneFile = R"(<Scene><InterfaceLayer><Dialog/></InterfaceLayer></Scene>)";
const char* const CommonDialogs = R"(<Dialogs>
  <ExitDialog rect="300 250 400 200" Modal="TRUE" NoParticle="TRUE"/>
  <ExitDialogShure rect="300 250 400 200" Modal="TRUE" NoParticle="TRUE"/>
  <MenuDialog rect="300 250 400 200" Modal="TRUE" NoParticle="TRUE"/>
  <Pause rect="300 250 400 200" Modal="TRUE" NoParticle="TRUE"/>
</Dialogs>)";

// Writes down the dialogs the game asks the screen's fade to open.
class FadeLog : public CommandHandler {
public:
    FadeLog() { CommandListener::Instance().RegisterCommand(L"fadein_command", this, L""); }
    ~FadeLog() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring&, const std::wstring& argumentText) override {
        asked.push_back(Narrow(argumentText));
    }
    std::vector<std::string> asked;
};

class GameExitTest : public GameAppTest {
protected:
    GameExitTest() {
        data.Copy("Data/Images/Cursors");
        data.Write("Data/Properties/resources.xml", Manifest);
        data.Write("Data/Resources/Dialogs/Common.xml", CommonDialogs);
        for (const char* screen : {"Menu", "Day", "Pizza", "Boutique", "Second"})
            data.Write(std::string("Data/Resources/Screens/") + screen + "/" + screen + ".xml", SceneFile);
    }
    ~GameExitTest() override {
        app.reset();
        ReleaseTransitionFrames();
    }

    // The game started and loaded, its screens fakes of the kind their name says.
    TestGameApp& StartedGame() {
        TestGameApp& game = NewApp();
        game.Startup().Hooks().savePlayers = [this] { Save(); };
        for (auto step : {std::make_pair(ShutdownStep::RemoveWidgets, "remove widgets"),
                          std::make_pair(ShutdownStep::Food, "food"),
                          std::make_pair(ShutdownStep::Customers, "customers"),
                          std::make_pair(ShutdownStep::Equipment, "equipment"),
                          std::make_pair(ShutdownStep::Products, "products"),
                          std::make_pair(ShutdownStep::Trophies, "trophies")})
            game.Startup().AddAtShutdown(step.first, [this, name = step.second] { Note(name); });
        game.Init();
        game.mainLoopRunning = true;
        game.loaded = true;
        game.Screens().SetPlainScreenFactory([this](const std::wstring& name) {
            static const std::map<std::wstring, ScreenKind> kinds = {{L"Day", ScreenKind::ThirdPersonPlay},
                                                                     {L"Pizza", ScreenKind::FirstPersonPlay},
                                                                     {L"Boutique", ScreenKind::FashionShop}};
            auto kind = kinds.find(name);
            auto screen = std::make_shared<FakeScreen>(name, screenLog,
                                                       kind == kinds.end() ? ScreenKind::Menu : kind->second);
            screen->readsSceneFile = true;
            return screen;
        });
        return game;
    }
    void SwitchTo(const std::wstring& name) {
        CommandListener::Instance().ExecuteCommand(L"load_screen(" + name + L")");
        while (app->Screens().IsLoading())
            std::this_thread::yield();
        Step();
        Step();
    }
    // The window's record reaches the game in one update; what it posts runs in
    // the next.
    void Press(uint32_t message, uint32_t wParam = 0) {
        system->lastWindow->Post(Msg(message, wParam));
        Step();
        Step();
    }
    int Setting(const char* name) {
        int value = -1;
        app->RegistryReadInteger(name, value);
        return value;
    }

    void Note(const std::string& event) {
        std::lock_guard<std::mutex> hold(logMutex);
        events.push_back(event);
    }
    // A save the test can watch for overlaps.
    void Save() {
        if (++savesRunning > 1)
            savesOverlapped = true;
        Note(app && std::this_thread::get_id() == screenLog.mainThread ? "save" : "save on the loader");
        std::this_thread::yield();
        --savesRunning;
    }

    ScreenLog screenLog;
    std::mutex logMutex;
    std::vector<std::string> events;
    std::atomic<int> savesRunning{0};
    std::atomic<bool> savesOverlapped{false};
};

} // namespace

TEST_F(GameExitTest, TheGameSettingsExistAfterStartUpAndBecomeTheOptions) {
    struct Case {
        std::map<std::string, int> stored;
        bool tutorial;
        bool relaxed;
    };
    const Case cases[] = {
        {{}, true, false},
        {{{"Tutorials", 0}, {"RelaxedMode", 1}, {"Is3D", 0}}, false, true},
    };
    for (const Case& c : cases) {
        settings->values.clear();
        TestGameApp& game = NewApp();
        game.LoadGameConfig();
        for (const auto& value : c.stored)
            game.RegistryWriteInteger(value.first, value.second);
        game.Init();
        EXPECT_EQ(Setting("Tutorials"), c.tutorial ? 1 : 0);
        EXPECT_EQ(Setting("RelaxedMode"), c.relaxed ? 1 : 0);
        // Without the setting 3-D is asked for; the setting records what the display
        // could do.
        EXPECT_EQ(Setting("Is3D"), game.Is3DMode() ? 1 : 0);
        if (c.stored.count("Is3D")) {
            EXPECT_FALSE(game.Is3DMode());
        }
        const OptionsRecord& options = game.Options().GetOptions();
        EXPECT_EQ(options.tutorial, c.tutorial);
        EXPECT_EQ(options.relaxedMode, c.relaxed);
        EXPECT_EQ(options.is3D, game.Is3DMode());
        EXPECT_EQ(options.fullScreen, !game.windowed);
        EXPECT_DOUBLE_EQ(options.musicVolume, game.musicVolume);
        EXPECT_EQ(options, game.Options().GetSavedOptions());
    }
}

TEST_F(GameExitTest, ADesktopOf768PixelsOrLessRefusesAWindow) {
    for (int height : {768, 769}) {
        TestGameApp& game = StartedGame();
        game.desktopHeight = height;
        game.SwitchScreenModeLocked(false, false, false);
        ASSERT_FALSE(game.windowed);
        CommandListener::Instance().Update();
        game.RequestWindowMode(true);
        EXPECT_EQ(game.windowed, height > 768) << height;
        EXPECT_EQ(CommandListener::Instance().PendingCount(), height > 768 ? 0u : 1u) << height;
        CommandListener::Instance().Update();
    }
}

TEST_F(GameExitTest, EscapeAndTheCloseButtonOpenTheDialogOfTheScreenKind) {
    FadeLog fades;
    StartedGame();
    struct Case {
        const wchar_t* screen;
        uint32_t message;
        const char* asked;
    };
    const Case cases[] = {
        {L"Menu", Platform::WM_KEYDOWN, "dlg_efx(ExitDialog,show,_,scale,8)"},
        {L"Menu", Platform::WM_CLOSE, "dlg_efx(ExitDialog,show,_,scale,8)"},
        {L"Day", Platform::WM_KEYDOWN, "show_dlg(MenuDialog)"},
        {L"Day", Platform::WM_CLOSE, "dlg_efx(ExitDialogShure,show,_,scale,8)"},
        {L"Pizza", Platform::WM_KEYDOWN, "show_dlg(MenuDialog)"},
        {L"Pizza", Platform::WM_CLOSE, "dlg_efx(ExitDialogShure,show,_,scale,8)"},
        {L"Boutique", Platform::WM_KEYDOWN, "show_dlg(MenuDialog)"},
        {L"Boutique", Platform::WM_CLOSE, "dlg_efx(ExitDialog,show,_,scale,8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.screen) + (c.message == Platform::WM_CLOSE ? " close" : " escape"));
        SwitchTo(c.screen);
        fades.asked.clear();
        Press(c.message, Platform::VK_ESCAPE);
        EXPECT_EQ(fades.asked, std::vector<std::string>{c.asked});
        // Asked again while the exit dialog is on its way: nothing more opens.
        fades.asked.clear();
        Press(Platform::WM_CLOSE);
        const bool exitDialogAsked = std::string(c.asked) != "show_dlg(MenuDialog)";
        EXPECT_EQ(fades.asked.size(), exitDialogAsked ? 0u : 1u);
        CommandListener::Instance().ExecuteCommand(L"request_quit_game_off");
    }
    EXPECT_FALSE(app->shutdown);
}

TEST_F(GameExitTest, AfterTheDaysEndClosingAsksPlainlyAndKeepsTheDayBeforeTheSave) {
    FadeLog fades;
    StartedGame();
    for (const wchar_t* screen : {L"Day", L"Pizza"}) {
        SCOPED_TRACE(Narrow(screen));
        SwitchTo(screen);
        auto* playing = dynamic_cast<FakeScreen*>(app->Screens().GetActiveScreen());
        ASSERT_NE(playing, nullptr);
        playing->dayOver = true;
        fades.asked.clear();
        Press(Platform::WM_CLOSE);
        EXPECT_EQ(fades.asked, std::vector<std::string>{"dlg_efx(ExitDialog,show,_,scale,8)"});
        CommandListener::Instance().ExecuteCommand(L"request_quit_game_off");
        CommandListener::Instance().ExecuteCommand(L"exit_dialog");
    }
    auto* playing = dynamic_cast<FakeScreen*>(app->Screens().GetActiveScreen());
    playing->settleDay = [this] { Note("settle the day"); };
    events.clear();
    CommandListener::Instance().ExecuteCommand(L"exit_game");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"settle the day", "remove widgets", "save"}));
}

// The close button before there is a screen to ask over: nothing is asked, and
// nothing stands (a close left standing keeps the main menu's switches away).
TEST_F(GameExitTest, ACloseWithNothingToAskOverIsDropped) {
    FadeLog fades;
    StartedGame();
    ASSERT_EQ(app->Screens().GetActiveScreen(), nullptr);
    Press(Platform::WM_CLOSE);
    EXPECT_TRUE(fades.asked.empty());
    EXPECT_FALSE(app->IsCloseRequested());
    SwitchTo(L"Menu");
    EXPECT_FALSE(app->IsCloseRequested());
    Press(Platform::WM_CLOSE);
    EXPECT_EQ(fades.asked, std::vector<std::string>{"dlg_efx(ExitDialog,show,_,scale,8)"});
    EXPECT_FALSE(app->shutdown);
}

TEST_F(GameExitTest, EscapeAndTheCloseButtonOnAMovieStopOnlyTheMovie) {
    FadeLog fades;
    StartedGame().Screens().RegisterFactory("movielauncher", [this](const std::wstring&) {
        return std::make_shared<FakeScreen>(L"MovieLauncher", screenLog, ScreenKind::Movie);
    });
    SwitchTo(L"MovieLauncher");
    ASSERT_NE(app->Screens().GetActiveScreen(), nullptr);
    for (uint32_t message : {Platform::WM_KEYDOWN, Platform::WM_CLOSE}) {
        screenLog.events.clear();
        Press(message, Platform::VK_ESCAPE);
        EXPECT_EQ(screenLog.Events(), std::vector<std::string>{"stop movie MovieLauncher"});
        EXPECT_TRUE(fades.asked.empty());
        EXPECT_FALSE(app->IsCloseRequested()) << message;
    }
    EXPECT_FALSE(app->shutdown);
}

// With a modal card up (a map's "Now open!", a trophy, a question) Escape off a
// day asks as the close button does; over a day the card keeps it.
TEST_F(GameExitTest, EscapeUnderAModalCardAsksOffADayAndNotOverOne) {
    FadeLog fades;
    StartedGame();
    const struct {
        const wchar_t* screen;
        const char* asked; // empty: nothing
    } cases[] = {
        {L"Menu", "dlg_efx(ExitDialog,show,_,scale,8)"},
        {L"Day", ""},
        {L"Pizza", ""},
        {L"Boutique", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.screen));
        SwitchTo(c.screen);
        CommandListener::Instance().ExecuteCommand(L"show_dlg(Pause)");
        ASSERT_TRUE(DialogsManager::Instance().IsAnyModalShown());
        fades.asked.clear();
        Press(Platform::WM_KEYDOWN, Platform::VK_ESCAPE);
        EXPECT_EQ(fades.asked, *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
        // The close button asks under the card everywhere.
        CommandListener::Instance().ExecuteCommand(L"request_quit_game_off");
        fades.asked.clear();
        Press(Platform::WM_CLOSE);
        EXPECT_EQ(fades.asked.size(), 1u);
        CommandListener::Instance().ExecuteCommand(L"request_quit_game_off");
        CommandListener::Instance().ExecuteCommand(L"hide_dlg(Pause)");
    }
    EXPECT_FALSE(app->shutdown);
}

TEST_F(GameExitTest, AQuitRequestKeepsTheExitDialogClosed) {
    FadeLog fades;
    StartedGame();
    SwitchTo(L"Menu");

    CommandListener::Instance().ExecuteCommand(L"request_quit_game_on");
    Press(Platform::WM_CLOSE);
    EXPECT_TRUE(fades.asked.empty());
    CommandListener::Instance().ExecuteCommand(L"request_quit_game_off");
    Press(Platform::WM_CLOSE);
    EXPECT_EQ(fades.asked, std::vector<std::string>{"dlg_efx(ExitDialog,show,_,scale,8)"});
    // "quit" asks the same way: the dialog is on its way already.
    CommandListener::Instance().ExecuteCommand(L"quit");
    EXPECT_EQ(fades.asked.size(), 1u);
    EXPECT_FALSE(app->shutdown);
}

// An exit question that had not come, or was not answered, when its screen was
// left goes with that screen: the next screen's close button asks again.
TEST_F(GameExitTest, TheExitQuestionGoesWithTheScreenItWasAskedOn) {
    FadeLog fades;
    StartedGame();
    for (const wchar_t* screen : {L"Menu", L"Day", L"Second"}) {
        SCOPED_TRACE(Narrow(screen));
        SwitchTo(screen);
        fades.asked.clear();
        Press(Platform::WM_CLOSE);
        EXPECT_EQ(fades.asked.size(), 1u);
    }
    EXPECT_FALSE(app->shutdown);
}

TEST_F(GameExitTest, ExitGameSavesThenResetsTheManagersInOrderAndWritesTheSettings) {
    StartedGame();
    SwitchTo(L"Menu");
    events.clear();
    CommandListener::Instance().ExecuteCommand(L"exit_game");
    const std::vector<std::string> expected = {"remove widgets", "save",     "food",    "customers",
                                               "equipment",      "products", "trophies"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(app->shutdown);
    EXPECT_EQ(Setting("InProgress"), 0);
    EXPECT_EQ(Setting("Tutorials"), 1);
    // A stop from elsewhere (the system) shuts down the same way, without a dialog.
    StartedGame();
    events.clear();
    app->Shutdown();
    EXPECT_TRUE(app->shutdown);
    EXPECT_EQ(events, expected);
}

// The settings written at the exit (by the exit itself and by the main loop's end)
// replace the settings file once, and the second write, changing nothing, not at
// all; nothing is read again.
TEST_F(GameExitTest, TheSettingsFileIsReplacedOnceAtTheExit) {
    PlatformTest::CountingSettingsStore* store = nullptr;
    openSettings = [this, &store] {
        auto opened = std::make_unique<PlatformTest::CountingSettingsStore>((data.base / "config").string());
        store = opened.get();
        return opened;
    };
    StartedGame();
    ASSERT_NE(store, nullptr);
    SwitchTo(L"Menu");
    // Three values change at the exit: the volumes, and the run's end.
    app->SetMusicVolume(0.25);
    app->SetSfxVolume(0.5);
    const int before = store->fileReplacements;
    const int reads = store->fileReads;
    CommandListener::Instance().ExecuteCommand(L"exit_game");
    EXPECT_TRUE(app->shutdown);
    EXPECT_EQ(store->fileReplacements, before + 1);
    app->StoreSettings();
    EXPECT_EQ(store->fileReplacements, before + 1);
    EXPECT_EQ(store->fileReads, reads); // read once, at the start
    EXPECT_EQ(Setting("InProgress"), 0);
}

// A flag stored as another number than 0 or 1 was not written by the game: it is
// told and keeps its default, as a number out of its range does.
TEST_F(GameExitTest, ASettingOutOfItsRangeKeepsItsDefault) {
    StartedGame();
    for (const char* name : {"Tutorials", "WaitForVSync", "CustomCursors", "Is3D"}) {
        ASSERT_TRUE(app->RegistryWriteInteger(name, -1)) << name;
        bool flag = false;
        EXPECT_FALSE(app->RegistryReadBoolean(name, flag)) << name;
        EXPECT_FALSE(flag) << name;
    }
    for (const char* name : {"PreferredX", "PreferredY"}) {
        ASSERT_TRUE(app->RegistryWriteInteger(name, 2147483647)) << name;
        int value = 0;
        EXPECT_FALSE(app->RegistryReadInteger(name, -32768, 32767, value)) << name;
    }
}

TEST_F(GameExitTest, ExitDuringALoadEndsTheLoaderBeforeTheLastSave) {
    TransitionTest::FakeHost transitions(160, 120);
    SceneTest::MapSceneImages images;
    images.images["IMAGE_TEST_POT"] = SceneTest::MakeSolidSheet(2, 1, 30, 20);
    images.images["IMAGE_TEST_STEAM"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
    PrecomputeTransitions(160, 120);
    TestGameApp& game = StartedGame();
    auto animation = std::make_unique<LoadingAnimation>(transitions);
    ASSERT_TRUE(animation->Load(KIT_TEST_DATA_DIR "/loading/Animation.xml"));
    game.SetLoadingAnimation(std::move(animation));

    CommandListener::Instance().ExecuteCommand(L"load_screen(Second)");
    // The loader has loaded the screen and waits for the animation, which only
    // updates can end.
    while (!game.Screens().AreCommandsLocked())
        std::this_thread::yield();
    CommandListener::Instance().ExecuteCommand(L"exit_game");
    EXPECT_FALSE(game.Screens().IsSwitching());
    EXPECT_EQ(events.front(), "save on the loader");
    EXPECT_EQ(std::count(events.begin(), events.end(), "save"), 1);
    EXPECT_FALSE(savesOverlapped);
    EXPECT_TRUE(game.shutdown);
}

// A loaded screen is shown while its loading picture still plays out (the load
// not over yet): Escape there asks as it does once the picture has gone.
TEST_F(GameExitTest, EscapeOnAScreenShownUnderItsEndingLoadingPictureAsksToo) {
    TransitionTest::FakeHost transitions(160, 120);
    SceneTest::MapSceneImages images;
    images.images["IMAGE_TEST_POT"] = SceneTest::MakeSolidSheet(2, 1, 30, 20);
    images.images["IMAGE_TEST_STEAM"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
    PrecomputeTransitions(160, 120);
    FadeLog fades;
    TestGameApp& game = StartedGame();
    auto animation = std::make_unique<LoadingAnimation>(transitions);
    ASSERT_TRUE(animation->Load(KIT_TEST_DATA_DIR "/loading/Animation.xml"));
    game.SetLoadingAnimation(std::move(animation));

    CommandListener::Instance().ExecuteCommand(L"load_screen(Second)");
    while (!game.Screens().AreCommandsLocked())
        std::this_thread::yield();
    Step(); // "show_screen"
    ASSERT_NE(game.Screens().GetActiveScreen(), nullptr);
    ASSERT_TRUE(game.Screens().IsLoading()) << "the loading picture still plays";
    fades.asked.clear();
    Press(Platform::WM_KEYDOWN, Platform::VK_ESCAPE);
    EXPECT_EQ(fades.asked, std::vector<std::string>{"dlg_efx(ExitDialog,show,_,scale,8)"});
    CommandListener::Instance().ExecuteCommand(L"exit_game");
    EXPECT_TRUE(game.shutdown);
}
