// The screen's commands: what it registers, the cursor, hint, image and particle
// commands, the effect paths, the once guards, and the navigation buttons of its
// dialogs with the load_screen texts they post.
#include "ScreenTestSupport.h"

#include "Game/Levels/LevelManager.h"
#include "Game/Screens/EffectPaths.h"
#include "Game/Screens/TextBox.h"
#include "Particles/ParticleManager.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/WavePath.h"
#include "libCore/scene/Faders.h"

#include <algorithm>

using namespace Kit;
using namespace ScreenTest;

namespace {

// Particle templates by number, installed while it lives.
class TemplateGame : public GameServices {
public:
    // The template member is built before this body runs, so its file has been read by the time
    // the services are installed. The destructor installs null rather than whatever was there
    // before, so two of these must not be nested.
    TemplateGame() { SetGameServices(this); }
    ~TemplateGame() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        // Number 1 is the one template there is, and only if its file loaded. Any other number
        // gives null, which the particle test uses with its template 9.
        return index == 1 && sparkle.IsLoaded() ? &sparkle : nullptr;
    }
    bool Is3DMode() const override { return false; }
    Particles::ParticleSystem sparkle{KIT_SOURCE_DIR "/Data/Particles/particle01.psi"};
};

// A screen that notes the hooks the navigation buttons call.
class NavigatingScreen : public Screen {
public:
    using Screen::Screen;
    // These overrides note the call and do not pass it on to Screen, so a test sees which hooks
    // ran and in what order, with nothing dropped, awarded, bought or saved.
    bool DropSublevelRecord(int level, int day) override {
        hooks.push_back("drop " + std::to_string(level) + " " + std::to_string(day));
        return true;
    }
    void AwardTrophies() override { hooks.push_back("award"); }
    void SaveToPlayer() override { hooks.push_back("save"); }
    void AddAutoBuyEquipment() override { hooks.push_back("auto buy"); }
    std::vector<std::string> hooks;
};

// The names whose posted texts the fixture collects. The posted member lists the entries one by
// one, so a name added here is not collected until its index is added there too.
const wchar_t* const kPosted[] = {L"load_screen", L"reload_screen", L"fadein_command",
                                  L"exit_game",   L"note",          L"prepare_options_dlg"};

class ScreenCommandsTest : public ::testing::Test {
protected:
    // The pictures and the welcome text go in before the folder is read, because the scene objects
    // and hints are made from them. Registering comes last, once the screen has its content.
    ScreenCommandsTest() {
        AddShopImages(environment.images);
        texts.texts[L"ID_TEXT__WELCOME"] = L"Welcome";
        screen.LoadScreenFolder({});
        EXPECT_TRUE(screen.LoadDocument(L"Data/Resources/Screens/Shop/Shop.xml"));
        screen.RegisterCommands();
    }
    // The level manager is a singleton, so the locations PlayDay loads would outlast the test.
    // Loading again from another path replaces them, as some tests here count on having no current
    // location.
    ~ScreenCommandsTest() override {
        screen.UnregisterCommands();
        LevelManager& levels = LevelManager::Instance();
        levels.SetDefinitionsPath(L"Data/Resources/Levels/none.xml");
        levels.LoadLevelDefinitions();
    }

    // The two locations, with the given day of the test shop current.
    void PlayDay(int day) {
        // An ASSERT that fails in here leaves only PlayDay, not the test that called it. The
        // location is index 0, and the day is passed on as the sublevel id.
        LevelManager& levels = LevelManager::Instance();
        levels.SetDefinitionsPath(L"Data/Resources/Levels/LevelDefinitions.xml");
        ASSERT_TRUE(levels.LoadLevelDefinitions());
        ASSERT_TRUE(levels.SelectLevelAndSublevel(0, day));
    }

    // Goes through the listener, so it reaches the screen only while the screen's commands are
    // registered. Tests that call HandleCommand or HandleParamCommand skip the listener, and the
    // latter also gives them the return value.
    void Run(const std::wstring& text) { CommandListener::Instance().ExecuteCommand(text, 0); }
    // Takes the collected texts away, so each check sees just what was posted since the one
    // before.
    std::vector<std::wstring> Posted() { return posted.Take(); }

    // Members are built in this order and destroyed in reverse. The screen stands last so that the
    // folder, environment, sounds, texts and collector exist before it and are still there when it
    // goes.
    WorkingFolder folder;
    TestEnvironment environment;
    TestSounds sounds;
    TestTexts texts;
    SceneTest::PostedCommands posted{kPosted[0], kPosted[1], kPosted[2], kPosted[3], kPosted[4], kPosted[5]};
    NavigatingScreen screen{L"Shop"};
};

TEST_F(ScreenCommandsTest, RegistersItsNamesUntilDeactivated) {
    std::vector<std::wstring> names;
    for (const CommandInfo& info : CommandListener::Instance().ListCommands())
        names.push_back(info.name);
    // A sample from the different groups of commands, not the full list.
    for (const wchar_t* name : {L"load_game_screen", L"fadein_command", L"show_hint", L"finger_on_press",
                                L"relaxed_mode_off", L"start_efx_half_sin", L"hide_image"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Narrow(name);
    // From cursor 0 a registered finger_on would set 1, as the next test shows, so a cursor still
    // at 0 proves that nobody handled the text.
    screen.UnregisterCommands();
    environment.cursor = 0;
    Run(L"finger_on");
    EXPECT_EQ(environment.cursor, 0) << "not registered any more";
    screen.RegisterCommands();
}

TEST_F(ScreenCommandsTest, FingerCommandsSwitchOnlyFromTheHand) {
    // finger_on leads from 0 to 1 and finger_off back again, but finger_off leaves 12 alone.
    // finger_on_press leads from 1 to 12 and does nothing from 0, so the result depends on the
    // cursor before the command as well as on the command.
    struct Case {
        int before;
        const wchar_t* command;
        int after;
    } cases[] = {{0, L"finger_on", 1},
                 {1, L"finger_off", 0},
                 {12, L"finger_off", 12},
                 {1, L"finger_on_press", 12},
                 {0, L"finger_on_press", 0}};
    for (const Case& c : cases) {
        environment.cursor = c.before;
        Run(c.command);
        EXPECT_EQ(environment.cursor, c.after) << Narrow(c.command) << " from " << c.before;
    }
}

TEST_F(ScreenCommandsTest, HintsFadeInOverFourHundredMillisecondsAndRunTheirTimedCommand) {
    // The subscript would add an empty entry for a missing name and the dereference would then
    // fail, so the shop's files must define this hint.
    ImageObjectTextBox& hint = *screen.textHints[L"welcome"];
    // Stops a timer that may be running since the load, so that the ticks counted below begin with
    // show_hint.
    hint.StopTimedCommand();
    Run(L"show_hint(welcome)");
    // An update counts 10 ms, so 39 of them make 390 ms and leave the fade just short of its end.
    // The 40th completes the 400 ms and must give full alpha.
    for (int i = 0; i < 39; ++i)
        hint.Update();
    EXPECT_LT(hint.GetAlpha(), 255);
    hint.Update();
    EXPECT_EQ(hint.GetAlpha(), 255);
    // Its timed command (2 s) runs once, about 200 ticks after the show.
    for (int i = 0; i < 155; ++i)
        hint.Update();
    // 40 + 155 = 195 updates, or 1.95 s, are still too early for the 2 s timer. The ten that
    // follow bring the count to 205 and past it.
    EXPECT_TRUE(Posted().empty());
    for (int i = 0; i < 10; ++i)
        hint.Update();
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"note(welcome_timer)"});
    for (int i = 0; i < 300; ++i)
        hint.Update();
    // The 300 updates are 3 s, longer than a second 2 s period, so a repeating timer would have
    // posted again by now.
    EXPECT_TRUE(Posted().empty()) << "no loop";

    Run(L"hide_hint(welcome)");
    EXPECT_TRUE(hint.IsFadingOut());
    EXPECT_FALSE(hint.GetTimedCommandTimer().IsRunning());
    // A name that no hint has must do no harm, and hiding all hints must leave one that was not
    // shown at alpha 0.
    Run(L"show_hint(nobody)");
    Run(L"hide_all_hints");
    EXPECT_TRUE(screen.textHints[L"flash"]->GetAlpha() == 0);
}

TEST_F(ScreenCommandsTest, ImageCommandsFadeAndRestartSceneImages) {
    ImageObject& lamp = *screen.sceneImages[L"lamp"];
    // Starts from invisible so that showing the image has something to fade.
    lamp.SetAlpha(0);
    Run(L"show_image(lamp)");
    EXPECT_TRUE(lamp.IsFadingIn());
    Run(L"hide_image(lamp)");
    EXPECT_TRUE(lamp.IsFadingOut());
    // Moves off the first frame, so that finding frame 0 afterwards proves a restart and not just
    // an animation that had not moved.
    lamp.SetFrameIndex(1);
    Run(L"animate_image(lamp)");
    EXPECT_EQ(lamp.GetFrameIndex(), 0);
    EXPECT_TRUE(lamp.IsAnimationPlaying());
    Run(L"animate_image(nothing)");
}

TEST_F(ScreenCommandsTest, ScreenParticlesTakeAtMostOneSystemPerCell) {
    TemplateGame game;
    // Without the template each row would make no systems, and the rows that expect 0 would pass
    // for the wrong reason.
    ASSERT_TRUE(game.sparkle.IsLoaded());
    // The first two numbers span the cells and the next two say how many systems are wanted: 2 x 1
    // cells with 5 wanted give 2, and 3 x 2 = 6 cells with 4 wanted give 4. Being taken is
    // separate from making something: no cells or an unknown template is taken and makes none,
    // while a missing seventh argument is refused.
    struct Case {
        const wchar_t* arguments;
        bool taken;
        int systems;
    } cases[] = {
        {L"2,1,5,5,0,0,1", true, 2}, {L"3,2,4,4,0.1,0.2,1,100,100,300,200", true, 4},
        {L"0,4,5,5,0,0,1", true, 0}, {L"2,1,5,5,0,0,9", true, 0}, // no such template
        {L"2,1,5,5,0,0", false, 0},
    };
    for (const Case& c : cases) {
        screen.particles->KillAll();
        EXPECT_EQ(screen.HandleParamCommand(L"screen_particles", c.arguments), c.taken)
            << Narrow(c.arguments);
        EXPECT_EQ(screen.particles->GetCount(), c.systems) << Narrow(c.arguments);
    }
}

TEST_F(ScreenCommandsTest, WaveAndBumpEffectsNeedALengthAndAnAmplitude) {
    TemplateGame game;
    // play_efx_on refuses an amplitude of 0 unless the sixth argument gives another one, here 20,
    // and it refuses four arguments. play_efx_half_sin takes the amplitude 0, but a length of 0 is
    // refused by both.
    struct Case {
        const wchar_t* name;
        const wchar_t* arguments;
        bool taken;
    } cases[] = {
        {L"play_efx_on", L"100,100,300,0,1", false},
        {L"play_efx_on", L"100,100,300,0,1,20", true},
        {L"play_efx_on", L"100,100,0,10,1", false},
        {L"play_efx_on", L"100,100,300,10", false},
        {L"play_efx_half_sin", L"100,100,300,0,1", true},
        {L"play_efx_half_sin", L"100,100,0,10,1", false},
        {L"start_efx_half_sin", L"", false},
    };
    for (const Case& c : cases) {
        screen.particles->KillAll();
        EXPECT_EQ(screen.HandleParamCommand(c.name, c.arguments), c.taken)
            << Narrow(c.name) << Narrow(c.arguments);
        EXPECT_EQ(screen.particles->GetCount(), c.taken ? 1 : 0) << Narrow(c.arguments);
    }
    // The eleventh argument is itself a command with brackets and must come through whole. It is
    // posted within the same Run, as no update happens before the check.
    Run(L"play_efx_on(10,10,200,5,1,0,0,1,1,2,note(wave_done))");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"note(wave_done)"});

    // start_efx_half_sin draws on paths shared outside the screen, so they must be prepared first.
    // It makes one system for each of the four and they are cleared again for the tests that
    // follow.
    PrepareEffectPaths();
    screen.particles->KillAll();
    EXPECT_TRUE(screen.HandleParamCommand(L"start_efx_half_sin", L"1"));
    EXPECT_EQ(screen.particles->GetCount(), 4);
    ClearEffectPaths();
}

TEST_F(ScreenCommandsTest, PathsBulgeToOneSideTurnBetweenOneAnd359DegreesAndGrowFromFlat) {
    const PointList bump = BuildBumpPath(Point(0, 100), 300, 20, true, 0, 2, 3);
    ASSERT_FALSE(bump.empty());
    for (const Point& p : bump)
        EXPECT_GE(p.y, 100) << "every half wave on the positive side";
    // A flat path along y 100 would pass the loop above. A point beyond 110, more than half the
    // amplitude of 20, shows that there are real bumps.
    EXPECT_TRUE(std::any_of(bump.begin(), bump.end(), [](const Point& p) { return p.y > 110; }));
    const PointList inward = BuildBumpPath(Point(0, 100), 300, 20, false, 0, 2, 3);
    for (const Point& p : inward)
        EXPECT_LE(p.y, 100);
    // 360 lies outside the turning range of 1 to 359, so the path is left unturned and its points
    // match those of angle 0 exactly.
    EXPECT_EQ(BuildBumpPath(Point(5, 5), 300, 20, true, 360, 2, 3),
              BuildBumpPath(Point(5, 5), 300, 20, true, 0, 2, 3));
    // A quarter turn about the start takes (x, y) to (-y, x), so a bump point at (10, 20) would
    // land at (-20, 10).
    const PointList turned = BuildBumpPath(Point(0, 0), 300, 20, true, 90, 2, 3);
    for (const Point& p : turned)
        EXPECT_LE(p.x, 0) << "turned a quarter: the bumps face -x";

    // From a flat start to an amplitude of 20: the first half wave lies on the line.
    const PointList wave = BuildWavePath(Point(0, 50), 100, 0, 20, 0, 10, 2);
    // Points 1 and 2 are read next, so a shorter path must end the test here.
    ASSERT_GT(wave.size(), 4u);
    EXPECT_EQ(wave[1].y, 50);
    EXPECT_EQ(wave[2].y, 50);
    EXPECT_TRUE(std::any_of(wave.begin(), wave.end(), [](const Point& p) { return p.y != 50; }));

    PrepareEffectPaths();
    ASSERT_EQ(EffectPaths().size(), 4u);
    // y grows downward, so inward means larger values at the top edge and smaller ones at the
    // bottom: from 0 to 40 here, and from 768 down to 768 - 40 = 728 below.
    for (const Point& p : EffectPaths()[0])
        EXPECT_TRUE(p.y >= 0 && p.y <= 40) << "along the top edge, bumps inward";
    for (const Point& p : EffectPaths()[1])
        EXPECT_TRUE(p.y <= 768 && p.y >= 728) << "along the bottom edge, bumps inward";
    ClearEffectPaths();
}

TEST_F(ScreenCommandsTest, OnceCommandsActOncePerScreen) {
    screen.shopName = L"Shop";
    Run(L"load_game_screen");
    Run(L"load_game_screen");
    // The second load_game_screen posts nothing and calls no hook. In the first, the equipment is
    // added before the player is saved.
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"load_screen(Shop)"});
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"auto buy", "save"}));
    // Registered by the screens that have a shop; the base handles it.
    screen.HandleCommand(L"load_shop_screen", L"BakeryShop");
    // The guard belongs to the command, not to its argument, so another shop name is refused as
    // well. It is also separate from load_game_screen's guard, which is already used up here.
    screen.HandleCommand(L"load_shop_screen", L"Other");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"load_screen(BakeryShop)"});
}

TEST_F(ScreenCommandsTest, DataThatHoldsCommandCharactersStartsNoOtherCommand) {
    // Pasted into load_screen(...), this name would read as load_screen(Shop);exit_game(), which
    // is two commands. The whole post is dropped, not just the second half.
    screen.shopName = L"Shop);exit_game(";
    Run(L"load_game_screen");
    EXPECT_TRUE(Posted().empty());
}

TEST_F(ScreenCommandsTest, ExitDialogAndOptions) {
    screen.HandleCommand(L"exit_dialog", L"");
    EXPECT_TRUE(Posted().empty());
    screen.HandleCommand(L"exit_dialog", L"close_game");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"exit_game()"});
    Run(L"show_game_options");
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"prepare_options_dlg()"}));
}

TEST_F(ScreenCommandsTest, NavigationButtonsLeaveOnceAndPostTheirScreens) {
    EXPECT_TRUE(screen.HandleDialogButton(L"MainMenu"));
    EXPECT_TRUE(screen.leaving);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"fade sounds"});
    // The repeat is recognised in any letter case and posts nothing, so the check below finds a
    // single text.
    EXPECT_FALSE(screen.HandleDialogButton(L"mainmenu")) << "once per screen";
    EXPECT_FALSE(screen.HandleDialogButton(L""));
    EXPECT_FALSE(screen.HandleDialogButton(L"somewhere"));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"fadein_command(load_screen(mainmenu))"});

    // Without a current location: restart and post_continue go to the main menu.
    NavigatingScreen other(L"Shop");
    // Both buttons act on the same screen, so neither blocks the other.
    EXPECT_TRUE(other.HandleDialogButton(L"restart"));
    EXPECT_TRUE(other.HandleDialogButton(L"post_continue"));
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"fadein_command(load_screen(MainMenu))",
                                                   L"fadein_command(load_screen(MainMenu))"}));
    // With no current location the level and day handed to the hook are both -1. The list holds
    // one entry, so post_continue called none of the noted hooks.
    EXPECT_EQ(other.hooks, std::vector<std::string>{"drop -1 -1"});
}

TEST_F(ScreenCommandsTest, RestartReloadsTheDayAndDropsItsRecord) {
    // Day 1 reloads behind a fade while day 3 reloads directly. Both drop the record of location 0
    // and their own day.
    struct Case {
        int day;
        const wchar_t* expected;
        const char* drop;
    } cases[] = {
        {1, L"fadein_command(reload_screen(Shop))", "drop 0 1"},
        {3, L"reload_screen(Shop)", "drop 0 3"},
    };
    for (const Case& c : cases) {
        PlayDay(c.day);
        NavigatingScreen shop(L"Shop");
        EXPECT_TRUE(shop.HandleDialogButton(L"restart"));
        EXPECT_EQ(Posted(), std::vector<std::wstring>{c.expected});
        EXPECT_EQ(shop.hooks, std::vector<std::string>{c.drop});
    }
}

TEST_F(ScreenCommandsTest, PostContinueGoesToTheNextDayOrTheLocationsMovie) {
    PlayDay(2);
    NavigatingScreen second(L"Shop");
    EXPECT_TRUE(second.HandleDialogButton(L"post_continue"));
    EXPECT_EQ(Posted(),
              std::vector<std::wstring>{L"fadein_command(load_screen(ProgressScreen,Shop,Continue,Shop))"});
    // post_continue has itself moved the level manager on to day 3. The next screen relies on
    // that, since no day is selected for it.
    EXPECT_EQ(LevelManager::Instance().GetCurrentSublevelId(), 3);

    // The last day of the first location finished: the first shop movie.
    NavigatingScreen last(L"Shop");
    EXPECT_TRUE(last.HandleDialogButton(L"post_continue"));
    // The movie is posted directly, without the fade that the step to the next day uses.
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"load_screen(MovieLauncher,Main,Shop1,TownScreen)"});

    // The last day of the last location: the ending, though the first location's
    // days are not all won.
    ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(1, 1));
    NavigatingScreen ending(L"Bakery");
    EXPECT_TRUE(ending.HandleDialogButton(L"post_continue"));
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"load_screen(MovieLauncher,Main,Outro,TownScreen)"});
}

TEST_F(ScreenCommandsTest, FadeCommandsGoThroughTheGameFader) {
    screen.gameFader = std::make_shared<GameFader>(L"GameFader");
    // The command inside is posted at once, without a tick, while the fader goes on working.
    screen.HandleCommand(L"fadein_command_fast", L"note(now)");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"note(now)"});
    EXPECT_TRUE(screen.IsGameFaderActive());
}

// The pause menu's veil fades in before its dialog shows: from the fade's first
// step until the veil has lifted again the screen's tick tells the game that a
// dialog's veil is up, so that the mouse trail hides under it.
TEST_F(ScreenCommandsTest, TheScreensTickTellsOfTheDialogVeilFromItsFirstStepUntilItHasLifted) {
    screen.gameFader = std::make_shared<GameFader>(L"GameFader");
    // Exactly one report per tick is expected. None, or more than one, gives "?" and fails the
    // comparison with either word.
    const auto tick = [&] {
        environment.trailVeils.clear();
        screen.TickPause();
        const std::vector<bool>& told = environment.trailVeils;
        return told == std::vector<bool>{true} ? "up" : told == std::vector<bool>{false} ? "down" : "?";
    };
    EXPECT_STREQ(tick(), "down");
    screen.HandleCommand(L"fadein_command", L"note(menu)");
    EXPECT_STREQ(tick(), "up") << "the veil's first step";
    // The limit of 100 ticks turns a fade that does not end into a failed check instead of a hang.
    for (int ticks = 0; ticks < 100 && screen.IsGameFaderActive(); ++ticks)
        EXPECT_STREQ(tick(), "up");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"note(menu)"});
    // The fader is no longer active here, so the report cannot rest on IsGameFaderActive alone: a
    // veil that stands still but still covers the screen counts as up.
    EXPECT_STREQ(tick(), "up") << "the veil held under the menu";
    screen.HandleCommand(L"fadeout_command", L"");
    EXPECT_STREQ(tick(), "up") << "lifting";
    // These ticks only let the veil lift. The report is checked on the tick after the fader has
    // stopped.
    for (int ticks = 0; ticks < 100 && screen.IsGameFaderActive(); ++ticks)
        tick();
    EXPECT_STREQ(tick(), "down");
}

} // namespace
