// The game application on the null platform: start-up on the sample data (window
// title, strings, group "Init", cursors, particle templates, the shell services),
// the loading thread's groups and progress, the start-up order with the parts
// plugged in, fatal start-up errors, shutdown and failures on the loading thread,
// and a sound typed into the developer console.
#include "ShellTestSupport.h"

#include "Framework/Util/DebugOutput.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/SoundManager.h"
#include "Game/Shell/TextManager.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ConsoleWidgets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace Kit;
using ShellTest::GameAppTest;
using ShellTest::TestGameApp;

namespace {

// Start-up screens that write down what they are asked.
class RecordingScreens : public StartupScreens {
public:
    // Only a reference to the log is kept, so every call lands in the test's own vector, and the
    // test can still read it after the screens have been moved into the application.
    explicit RecordingScreens(std::vector<std::string>& log) : log(log) {}
    void CreateTitleScreen(GameApp&) override { log.push_back("title screen"); }
    void StartLogoScreen(GameApp&) override { log.push_back("logo screen"); }
    bool HasLogoScreen() const override { return true; }
    // The call is logged first, then the hook runs, and the answer is read last. A hook may
    // therefore change logosShown or the game's state and have it count for this very poll.
    bool LogosShown() override {
        log.push_back("logos shown?");
        if (onLogoPoll)
            onLogoPoll();
        return logosShown;
    }
    void StartTitleScreen() override { log.push_back("start title"); }
    bool LogoScreenFinished() override { return true; }
    void HideLogoScreen() override { log.push_back("hide logos"); }
    void CreateLoadingAnimation() override { log.push_back("loading animation"); }
    void BuildMainMenu() override { log.push_back("main menu"); }
    void SnapshotMainMenu() override { log.push_back("snapshot"); }
    void StartTitleFadeOut() override { log.push_back("fade out"); }
    bool TitleFadedOut() override { return titleFadedOut; }
    void HideTitleScreen() override { log.push_back("hide title"); }
    void ActivateMainMenu() override { log.push_back("activate main menu"); }
    void DiscardStartScreens() override { log.push_back("discard"); }

    std::vector<std::string>& log;
    // Both answers start as true, so the loading thread's waits end at their first question. A
    // test that wants to hold the thread at one of them sets the flag to false before start-up.
    bool logosShown = true;
    bool titleFadedOut = true;
    // Optional: an empty function is skipped, so only the tests that count or steer the polls set
    // it.
    std::function<void()> onLogoPoll;
};

// This is a printf format as well as XML: its one %s takes the second picture of group "Game", and
// any other percent sign added here would have to be doubled. "Init" holds one picture and "Game"
// two, which is where the expected task total of 2 comes from. The prefix turns GAME_ONE into
// IMAGE_GAME_ONE, the name the tests look up.
const char* const kSmallManifest = R"(<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="Data/Images/Cursors" idprefix="IMAGE_"/>
    <Image id="CURSOR_MAIN" path="cursor_main.png"/>
  </Resources>
  <Resources id="Game">
    <SetDefaults path="Data/Images/Cursors" idprefix="IMAGE_"/>
    <Image id="GAME_ONE" path="cursor_hand.png"/>
    <Image id="GAME_TWO" path="%s"/>
  </Resources>
</ResourceManifest>
)";

// The size given to snprintf bounds the result: a name too long for the 1024 bytes would cut the
// XML short, not overrun the buffer. The manifest itself takes up about half of that.
std::string SmallManifest(const std::string& secondGameImage) {
    char text[1024];
    std::snprintf(text, sizeof(text), kSmallManifest, secondGameImage.c_str());
    return text;
}

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check for
// that before it uses front() or back().
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(GameAppTest, TheSampleDataStarts) {
    CopySampleData();
    TestGameApp& game = Started();
    EXPECT_EQ(system->lastWindow->settings.title, "Shop Town");
    EXPECT_EQ(game.productName, "Shop Town 1");
    EXPECT_EQ(game.fullVersionText, "Version 0.1.0");
    EXPECT_EQ(TheGameConfig->registryKey, L"Quillon Games\\Shop Town");
    EXPECT_EQ(Kit::Texts().GetText(L"ID_TEXT__CAFE"), L"Caf\u00e9 cr\u00e8me");
    EXPECT_EQ(&Kit::Sounds(), static_cast<SoundService*>(&game.Sounds()));
    EXPECT_TRUE(game.Resources().IsGroupLoaded("Init"));
    for (int cursor : {0, 1, 2, 3, 12})
        EXPECT_NE(game.GetCursorImage(cursor), nullptr) << cursor;

    // The count includes slot 0, which stays null: 33 slots mean usable templates 1 to 32, and 33
    // is the first index past the end. Both ends are asked for, as a null must come back there and
    // not a stray read. Creating a system from slot 0 fails for the same reason.
    EXPECT_EQ(game.GetParticleTemplateCount(), 33);
    EXPECT_EQ(game.ParticleTemplate(0), nullptr);
    EXPECT_NE(game.ParticleTemplate(32), nullptr);
    EXPECT_EQ(game.ParticleTemplate(33), nullptr);
    EXPECT_EQ(Kit::Game().GetParticleTemplate(7), game.ParticleTemplate(7));
    EXPECT_TRUE(game.CreateParticleSystem(7));
    EXPECT_FALSE(game.CreateParticleSystem(0));

    // The main menu's pictures count towards the progress too.
    EXPECT_GT(game.Resources().CountGroupResources("MainMenu"), 0);
    // The total covers the groups still to come, "Game" and "MainMenu"; the pictures of "Init" are
    // loaded by now and are not part of it.
    EXPECT_EQ(game.LoadingTasksTotal(), game.Resources().CountGroupResources("Game") +
                                            game.Resources().CountGroupResources("MainMenu"));
    // Start-up leaves the done count at 5 before the loading thread has loaded anything, so
    // progress does not begin at zero.
    EXPECT_EQ(game.LoadingTasksDone(), 5);

    // Teardown puts the silent stand-ins back.
    app.reset();
    EXPECT_EQ(Kit::Texts().GetText(L"ID_TEXT__CAFE"), L"ID_TEXT__CAFE");
    EXPECT_FALSE(Kit::Game().ParticlesEnabled());
    EXPECT_EQ(TheGameApp, nullptr);
    EXPECT_EQ(TheSoundManager, nullptr);
    EXPECT_EQ(TheResourceManager, nullptr);
}

TEST_F(GameAppTest, TheLoadingThreadLoadsTheGameGroupAndReportsProgressUpToOne) {
    CopySampleData();
    TestGameApp& game = Started();
    const std::filesystem::path log = data.base / "debug.log";
    // The log has to be in place before the loading procedure runs, as its progress lines are what
    // the end of this test reads back.
    ASSERT_TRUE(SetDebugLogFile(log.string()));
    game.logProgress = true;
    // Called directly, the procedure runs to its end on the test's own thread, so the results can
    // be checked right after it without any waiting.
    game.LoadingThreadProc();
    SetDebugLogFile("");

    EXPECT_FALSE(game.loadingFailed);
    EXPECT_EQ(game.LoadingTasksDone(), game.LoadingTasksTotal());
    EXPECT_TRUE(game.Resources().FindImage("IMAGE_SPINNER"));
    EXPECT_TRUE(game.Sounds().HasAlias("MUSIC_THEME"));
    std::vector<std::string> lines = Lines(log);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the very start, so this asks whether the line begins
    // with the text. The first report must lie below one, and the last must be exactly 1.00.
    EXPECT_EQ(lines.front().rfind("Loading progress: 0.", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back(), "Loading progress: 1.00");
}

TEST_F(GameAppTest, TheStartUpRunsThePartsInItsOrder) {
    data.Copy("Data/Images/Cursors");
    data.Write("Data/Properties/resources.xml", SmallManifest("cursor_grab.png"));
    std::vector<std::string> log;
    TestGameApp& game = NewApp();
    // The parts are added in the order in which they are expected to run. The lambda copies the
    // name out of the pair, because the loop variable is gone by the time the step runs, while the
    // log is captured by reference and outlives the run.
    for (auto step :
         {std::make_pair(StartupStep::SaveSlots, "save slots"),
          std::make_pair(StartupStep::Tutorials, "tutorials"),
          std::make_pair(StartupStep::CustomerKinds, "customer kinds"),
          std::make_pair(StartupStep::Food, "food"), std::make_pair(StartupStep::Equipment, "equipment"),
          std::make_pair(StartupStep::CustomerManagers, "customers"),
          std::make_pair(StartupStep::Progress, "progress"), std::make_pair(StartupStep::Options, "options"),
          std::make_pair(StartupStep::Trophies, "trophies")})
        game.Startup().Add(step.first, [&log, name = step.second] { log.push_back(name); });
    // Four parts share one step, and each writes down the done count it sees, which shows that the
    // count moves on between parts and not just once for the whole step.
    for (int i = 0; i < 4; ++i)
        game.Startup().Add(StartupStep::Transitions, [&log, &game] {
            log.push_back("transition at " + std::to_string(game.LoadingTasksDone()));
        });
    game.Startup().SetScreens(std::make_unique<RecordingScreens>(log));
    // A second part for a step that already has one: it runs after the first, so "console" follows
    // "customer kinds" in the expected list.
    game.Startup().Add(StartupStep::CustomerKinds, [&log, &game] {
        // The command registry and the console exist by now.
        log.push_back(game.GetConsole() ? "console" : "no console");
    });

    // Init runs the steps up to "options" before it returns; the rest of the list comes from the
    // loading procedure and the update below.
    game.Init();
    game.mainLoopRunning = true;
    // Two is the number of pictures in group "Game"; this manifest has no "MainMenu" group to add
    // to it.
    EXPECT_EQ(game.LoadingTasksTotal(), 2);
    game.LoadingThreadProc();
    // No real thread was started, so the test reports its end by hand. The next update sees the
    // flag and does the closing work: it activates the main menu and discards the start screens.
    game.loadingThreadCompleted = true;
    Step();
    // The first transition sees 7, which fits the 5 tasks that stand after start-up plus the two
    // pictures of "Game"; each further part then finds one more: 8, 9, 10. "logos shown?" appears
    // once because the recorder answers yes at the first poll. The menu is built before that
    // question, so the time the logos take is used for loading.
    const std::vector<std::string> expected = {
        "save slots", "tutorials", "customer kinds", "console", "food", "equipment", "customers", "progress",
        "title screen", "logo screen", "options",
        // the loading thread: everything but the title's start and fade while the logos play
        "transition at 7", "transition at 8", "transition at 9", "transition at 10", "trophies",
        "loading animation", "main menu", "logos shown?", "start title", "hide logos", "snapshot", "fade out",
        "hide title",
        // the first update after it
        "activate main menu", "discard"};
    // The whole list is compared, so a call too many or a repeated one fails the test just as a
    // wrong order does.
    EXPECT_EQ(log, expected);
}

TEST_F(GameAppTest, TheGroupsLoadWhileTheLogosPlayAndClosingThenStopsBeforeTheTitle) {
    data.Copy("Data/Images/Cursors");
    data.Write("Data/Properties/resources.xml", SmallManifest("cursor_grab.png"));
    std::vector<std::string> log;
    TestGameApp& game = NewApp();
    auto screens = std::make_unique<RecordingScreens>(log);
    // With the logos never reported as shown, the loading procedure keeps polling, and only the
    // shutdown set in the hook ends the wait.
    screens->logosShown = false;
    int polls = 0;
    bool loadedDuringLogos = false;
    // The hook has to be set before the screens are moved into the application. It runs inside
    // LoadingThreadProc on this same thread, so the local counters it refers to are still alive.
    // Poll 1 looks whether a "Game" picture is there already, poll 2 just lets the wait go round
    // again, and poll 3 closes the game.
    screens->onLogoPoll = [&] {
        if (++polls == 1)
            loadedDuringLogos = game.Resources().FindImage("IMAGE_GAME_ONE") != nullptr;
        if (polls == 3)
            game.shutdown = true; // the window was closed
    };
    game.Startup().SetScreens(std::move(screens));
    game.Init();
    game.LoadingThreadProc();
    // Exactly three: after the shutdown is set no further poll may follow.
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(loadedDuringLogos);
    EXPECT_EQ(std::count(log.begin(), log.end(), "start title"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "fade out"), 0);
}

TEST_F(GameAppTest, InADemoRunTheLoadingThreadGoesOnOnlyBetweenTwoUpdates) {
    // The update waits while the thread works; the thread waits for the logos and
    // the title's fade until the main thread finds them done before an update.
    data.Copy("Data/Images/Cursors");
    data.Write("Data/Properties/resources.xml", SmallManifest("cursor_grab.png"));
    std::vector<std::string> log;
    TestGameApp& game = NewApp();
    auto owned = std::make_unique<RecordingScreens>(log);
    // Taken before the pointer is moved: the move hands over ownership but leaves the object where
    // it is, so the test can go on changing its answers.
    RecordingScreens& screens = *owned;
    screens.logosShown = false;
    screens.titleFadedOut = false;
    game.Startup().SetScreens(std::move(owned));
    game.Init();
    game.demoRecording = true;
    // The test starts the thread itself, so it also sets the started and completed flags that tell
    // the application how far loading has come.
    game.loadingThreadStarted = true;
    // A real thread is needed here, unlike in the tests that call the procedure directly: the
    // loader waits for a change that only the other side makes, and on one thread that wait would
    // not end.
    std::thread loader([&game] {
        game.LoadingThreadProc();
        game.loadingThreadCompleted = true;
    });
    // Steps as many updates would, until an update may run; false if it never may.
    auto updateMayRun = [&game] {
        // A bound instead of an endless loop: 60000 polls with a sleep of at least 1 ms each give
        // the loader a minute or more, and a deadlock then shows as a failed assertion and not as
        // a hanging test run.
        for (int polls = 0; polls < 60000; ++polls) {
            if (!game.LoadingHoldsUpdate())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    // The first update is let through while the loader waits for the logos, so the title cannot
    // have started yet.
    ASSERT_TRUE(updateMayRun());
    EXPECT_EQ(std::count(log.begin(), log.end(), "start title"), 0);
    screens.logosShown = true; // what an update brings about
    // The hold must close again as soon as the logos are done and open only when the loader
    // reaches its next wait. If it answered from the old state, the update would run before "fade
    // out" was logged and the next check would fail.
    ASSERT_TRUE(updateMayRun());
    EXPECT_EQ(log.back(), "fade out"); // the title started and the menu pictured in between
    screens.titleFadedOut = true;
    ASSERT_TRUE(updateMayRun());
    // The thread must be joined before its object is destroyed, or the program terminates. After
    // the join the log is complete as well.
    loader.join();
    EXPECT_EQ(log.back(), "hide title");
    EXPECT_TRUE(game.Resources().FindImage("IMAGE_GAME_ONE"));
    game.demoRecording = false;
}

TEST_F(GameAppTest, AGroupThatFailsOnTheLoadingThreadEndsTheGameAfterItsMessage) {
    data.Copy("Data/Images/Cursors");
    // The missing picture stands in "Game", not in "Init", so Init still succeeds and the error
    // first turns up in the loading procedure.
    data.Write("Data/Properties/resources.xml", SmallManifest("missing.png"));
    std::vector<std::string> log;
    TestGameApp& game = NewApp();
    game.Startup().SetScreens(std::make_unique<RecordingScreens>(log));
    game.Init();
    game.mainLoopRunning = true;
    game.LoadingThreadProc();
    // The failing procedure returns normally: it shows the message and sets the flag, but does not
    // end the program from there. The exit comes with the next update.
    EXPECT_TRUE(game.loadingFailed);
    ASSERT_FALSE(system->messageBoxes.empty());
    // The message names the path in lower case, although the manifest writes it as
    // Data/Images/Cursors.
    EXPECT_EQ(system->messageBoxes.back().text,
              "Failed to load image: data/images/cursors/missing.png: no such file");
    game.loadingThreadCompleted = true;
    // The update after the thread's end is where the failure turns into the fatal exit code, and
    // it comes before the main menu is activated.
    EXPECT_EQ(ExitCodeOf([&] { Step(); }), ExitCodeFatal);
    EXPECT_EQ(std::count(log.begin(), log.end(), "main menu"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "activate main menu"), 0);
}

// The configuration names the folders of the settings and saves: the game program
// does not start without it, and says which file is wrong and where.
TEST_F(GameAppTest, AMissingOrBrokenConfigurationEndsTheStartWithItsName) {
    std::string manyAttributes = "<Config>\n<Game";
    for (int i = 0; i < 300; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/>\n</Config>";
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<n>\n";
    struct Case {
        const char* name;
        std::string file; // empty: none
        const char* said;
    } cases[] = {
        {"missing", "", "Data/Resources/Config.xml: cannot be read"},
        {"cut in half", "<Config>\n<Game name=\"Shop", "Data/Resources/Config.xml, line "},
        {"no Game", "<Config/>", "there is no element Game"},
        // Refused before the parser sees them: TinyXML's text for them is "Error
        // parsing Element." alone.
        {"an element of 300 attributes", manyAttributes,
         "Data/Resources/Config.xml: the element <Game> of line 2 has more than 256 attributes"},
        {"nested 70 deep", deep,
         "Data/Resources/Config.xml: the element <n> of line 65 nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the case before, so that an empty text really means that there is
        // none.
        data.Remove("Data/Resources/Config.xml");
        if (!c.file.empty())
            data.Write("Data/Resources/Config.xml", c.file);
        TestGameApp& game = NewApp();
        // GameConfig itself falls back to defaults when its file is missing or broken; this flag
        // asks for the strict start of the game program, where that is fatal.
        game.configRequired = true;
        EXPECT_EQ(ExitCodeOf([&] { game.Init(); }), ExitCodeFatal);
        ASSERT_FALSE(system->messageBoxes.empty());
        // Only a part of the message is looked for, because the parser's own wording and position
        // may follow it.
        EXPECT_NE(system->messageBoxes.back().text.find(c.said), std::string::npos)
            << system->messageBoxes.back().text;
        // The start must fail before anything is written to the settings, since their place comes
        // from the configuration that could not be read.
        EXPECT_EQ(settings->writes, 0);
    }
}

TEST_F(GameAppTest, BrokenStartUpDataIsFatal) {
    data.Copy("Data/Images/Cursors");
    std::ifstream cursor("Data/Images/Cursors/cursor_main.png", std::ios::binary);
    // Reads the whole file as raw bytes; the empty braces make the end-of-stream iterator.
    const std::string bytes((std::istreambuf_iterator<char>(cursor)), {});
    // The first half keeps the start of a real picture, so the file is found and recognised and
    // fails only when its data runs out, which gives another message than a missing file.
    data.Write("Data/Images/Cursors/half.png", bytes.substr(0, bytes.size() / 2));
    data.Write("Data/Resources/Audio/Broken.xml", "<sounds>\n<sound alias=\"A\">\n");
    // Unlike the configuration cases, these give the full message, compared for equality. Errors
    // about the manifest name it with backslashes, while pictures and sound lists appear in lower
    // case with forward slashes, also where the manifest writes Half.png.
    struct Case {
        const char* name;
        const char* manifest; // null: no manifest
        const char* text;
    } cases[] = {
        {"no manifest", nullptr,
         "Resource file not found: Data\\Properties\\resources.xml in File "
         "'Data\\Properties\\resources.xml'"},
        {"another root", "<Manifest/>",
         "Expecting ResourceManifest tag on Line 1 in File 'Data\\Properties\\resources.xml'"},
        {"a missing image in Init",
         R"(<ResourceManifest><Resources id="Init"><Image id="X" path="Data/Images/None.png"/></Resources>
</ResourceManifest>)",
         "Failed to load image: data/images/none.png: no such file"},
        {"a picture cut in half in Init",
         R"(<ResourceManifest><Resources id="Init"><Image id="X" path="Data/Images/Cursors/Half.png"/>
</Resources></ResourceManifest>)",
         "Failed to load image: data/images/cursors/half.png: cut short"},
        {"a missing sound list in Init",
         R"(<ResourceManifest><Resources id="Init"><Sound id="X" path="Data/Resources/Audio/None.xml"/>
</Resources></ResourceManifest>)",
         "Failed to load sound list: data/resources/audio/none.xml: cannot be read (missing, empty or "
         "unreadable)"},
        {"a sound list cut short in Init",
         R"(<ResourceManifest><Resources id="Init"><Sound id="X" path="Data/Resources/Audio/Broken.xml"/>
</Resources></ResourceManifest>)",
         "Failed to load sound list: data/resources/audio/broken.xml, line 3, column 1: Error reading end "
         "tag."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, so the manifest of the last case cannot serve the one that has
        // none.
        data.Remove("Data/Properties");
        if (c.manifest)
            data.Write("Data/Properties/resources.xml", c.manifest);
        TestGameApp& game = NewApp();
        EXPECT_EQ(ExitCodeOf([&] { game.Init(); }), ExitCodeFatal);
        ASSERT_FALSE(system->messageBoxes.empty());
        EXPECT_EQ(system->messageBoxes.back().text, c.text);
    }
}

TEST_F(GameAppTest, ParticleTemplatesSkipMissingFilesAndCanBeSwitchedOff) {
    CopySampleData();
    data.Remove("Data/Particles/particle03.psi");
    TestGameApp& game = Started();
    // One file less gives one slot less: 33 becomes 32, with slot 0 still counted.
    EXPECT_EQ(game.GetParticleTemplateCount(), 32);
    // Loaded straight from its file as the measure for slot 3: the missing third file leaves no
    // gap, and the fourth moves up into its place. Indexes after a missing file therefore no
    // longer match the file numbers.
    Particles::ParticleSystem fourth("Data/Particles/particle04.psi");
    ASSERT_TRUE(fourth.IsLoaded());
    const Particles::ParticleSystem* third = game.ParticleTemplate(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetInfo().emissionRate, fourth.GetInfo().emissionRate);
    EXPECT_EQ(third->GetInfo().particleLifeMax, fourth.GetInfo().particleLifeMax);
    EXPECT_EQ(third->GetInfo().colorStart.r, fourth.GetInfo().colorStart.r);

    game.EnableParticles(false);
    // Switching off empties the list at once, slot 0 included, so a template pointer taken earlier
    // should not be used past this point. Switching on brings back the same 32.
    EXPECT_EQ(game.GetParticleTemplateCount(), 0);
    EXPECT_FALSE(Kit::Game().ParticlesEnabled());
    game.EnableParticles(true);
    EXPECT_EQ(game.GetParticleTemplateCount(), 32);
}

TEST_F(GameAppTest, ASoundTypedIntoTheConsolePlays) {
    CopySampleData();
    TestGameApp& game = Started();
    ASSERT_TRUE(game.DebugKeyDown(Platform::VK_F1));
    ASSERT_NE(game.GetConsole(), nullptr);
    EXPECT_TRUE(game.GetConsole()->view.IsShown());
    // Hands the line to the console's edit handler as if it had been typed and entered, so the
    // command goes through the console's own parsing.
    auto type = [&](const wchar_t* line) { game.GetConsole()->view.OnEditText(0, line); };

    type(L"play_sound(SOUND_CLICK)");
    ASSERT_EQ(mixer->voices.size(), 1u);
    ShellTest::Voice& click = mixer->Last();
    // Comparing the bytes with the file shows that the alias led to the right sound and not merely
    // that something plays.
    EXPECT_EQ(click.bytes, ShellTest::FileBytes(data.root / "Data/Sounds/click.wav"));
    EXPECT_EQ(click.state, Platform::VoiceState::Playing);
    EXPECT_FALSE(click.loop);
    // The volume is checked only after an update has run, not straight after the voice starts.
    Step();
    EXPECT_DOUBLE_EQ(click.volume, game.sfxVolume);

    type(L"play_sound(SOUND_CASH,iterate)");
    type(L"play_sound(SOUND_CASH,iterate)");
    // The click still counts as playing: one click and two iterated plays make three.
    EXPECT_EQ(mixer->Playing(), 3);
    type(L"play_sound(SOUND_CLICK,loop)");
    // Looks at the first entry of the mixer's map and not at the newest voice: the looping play is
    // expected to turn up there.
    EXPECT_TRUE(mixer->voices.begin()->second.loop);
}

// What a switch let go goes back to the system at the next rest only once the
// player has left a location (for the town map or the menu): within one, its
// days, its map and its shop take the memory again.
TEST_F(GameAppTest, MemoryGoesBackAtRestOnlyOnceALocationIsLeft) {
    TestGameApp& game = NewApp();
    // All the questions below pass the same still time, so a changed answer comes from the calls
    // in between and not from the time. Neither leaving a screen nor letting its pictures go is
    // enough; only LeftLocation turns the answer to true.
    SpareMemory& spare = game.GetSpareMemory();
    game.ReleaseMemoryOfScreenLeft();
    EXPECT_FALSE(spare.AtRest(SpareMemory::StillBeforeReturn));
    // Its pictures let go, the switch is not over yet: its loading fade holds more.
    game.LetUnusedPicturesGo();
    EXPECT_FALSE(spare.AtRest(SpareMemory::StillBeforeReturn));
    game.LeftLocation();
    EXPECT_TRUE(spare.AtRest(SpareMemory::StillBeforeReturn));
    // The count of returns is read only after the wait, when the return that AtRest allowed is
    // over.
    spare.Wait();
    EXPECT_EQ(spare.Returns(), 1);
}

TEST_F(GameAppTest, APauseSilencesBothVolumesUntilTheLastOneIsTakenBack) {
    CopySampleData();
    TestGameApp& game = Started();
    game.SetSfxVolume(0.4);
    game.SetMusicVolume(0.7);
    CSoundManager& sounds = game.Sounds();
    // Reads the sound manager, that is, what is heard, and not the volumes the game has stored.
    // The tests below rely on the two being able to differ.
    auto volumes = [&] { return std::make_pair(sounds.GetSfxVolume(), sounds.GetMusicVolume()); };
    const auto silent = std::make_pair(0.0, 0.0);
    const auto stored = std::make_pair(0.4, 0.7);

    // The two pauses carry different flags but add to one count, so it takes two pops before sound
    // comes back.
    game.PushPause(false);
    game.PushPause(true); // the window lost its focus meanwhile
    EXPECT_EQ(volumes(), silent);
    // A volume set while paused is kept for later, not heard.
    game.SetMusicVolume(0.6);
    EXPECT_EQ(volumes(), silent);
    game.PopPause(true);
    EXPECT_EQ(volumes(), silent);
    EXPECT_EQ(game.PauseCount(), 1);
    game.PopPause(false);
    // The effects return at 0.4 as set before the pause, the music at 0.6 as set during it.
    EXPECT_EQ(volumes(), std::make_pair(0.4, 0.6));

    // One pop too many changes no count and only applies the stored volumes again.
    game.SetMusicVolume(0.7);
    // Changes the sound manager behind the game's back, so that the extra pop has a visible
    // effect: the stored 0.4 replaces the 0.1, while the count stays at 0 and does not fall to -1.
    sounds.SetSfxVolume(0.1);
    game.PopPause(false);
    EXPECT_EQ(game.PauseCount(), 0);
    EXPECT_EQ(volumes(), stored);

    // The framework's own pauses (focus, minimising, a demo's fast-forward) are these.
    game.Mute(true);
    EXPECT_EQ(volumes(), silent);
    // An automatic mute keeps a count of its own beside the pause, and the matching unmute has to
    // bring it back to zero.
    EXPECT_EQ(game.autoMuteCount, 1);
    game.Unmute(true);
    EXPECT_EQ(volumes(), stored);
    EXPECT_EQ(game.autoMuteCount, 0);
}
