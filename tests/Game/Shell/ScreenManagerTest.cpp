// The screen manager's state machine, driven update by update: a switch with its
// loader thread, the layer commands held back at its end, lock_screen, a switch
// asked for during a switch, the screens' one release each, the factory table, and
// the end of a loader at shutdown.
#include "Game/Shell/ScreenManager.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "Game/Shell/FakeScreens.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace Kit;
using namespace ShellTest;

namespace {

class Host : public ScreenManagerHost {
public:
    explicit Host(WidgetManager& widgets) : widgets(widgets) {}
    WidgetManager* Widgets() override { return &widgets; }
    int WindowWidth() const override { return 1024; }
    int WindowHeight() const override { return 768; }
    int GetCursor() const override { return cursor; }
    void SetCursor(int number) override { cursor = number; }
    void DrawNow() override { calls.push_back("draw"); }
    TrailWidget* MouseTrail() override { return trail; }
    LoadingAnimation* GetLoadingAnimation() override { return animation.get(); }
    CResourceManager* GameResources() override { return nullptr; }
    void StopSoundsForScreenChange() override { calls.push_back("stop sounds"); }
    void ClearSpareFoods() override { calls.push_back("clear foods"); }
    void SavePlayers() override {
        if (std::this_thread::get_id() != mainThread)
            ++savesOffMain;
    }
    bool IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) override {
        return group == L"intro" && movie == L"m1" && movieSeen;
    }
    void DropSharedImageCopies() override { calls.push_back("drop copies"); }
    void RequestQuit() override { calls.push_back("quit"); }
    void ReportScreenLoadFailure(const std::wstring& screen, bool goingBack) override {
        // The game shows a desktop message box here: never beside the main loop.
        if (std::this_thread::get_id() != mainThread)
            ++reportsOffMain;
        calls.push_back("failed " + Kit::NarrowString(screen) + (goingBack ? ", going back" : ""));
    }
    void ReleaseMemoryOfScreenLeft() override {
        calls.push_back("release memory");
        if (onRelease)
            onRelease();
    }
    void LetUnusedPicturesGo() override {
        if (std::this_thread::get_id() == mainThread)
            ++picturesLetGo;
        if (onLetGo)
            onLetGo();
    }
    void ForgetLocation() override {
        if (std::this_thread::get_id() == mainThread)
            ++locationsForgotten;
    }
    // Once the load is joined: after its pictures went, on the main thread.
    void LeftLocation() override {
        if (std::this_thread::get_id() == mainThread && picturesLetGo > locationsLeft)
            ++locationsLeft;
    }

    WidgetManager& widgets;
    int cursor = 1;
    std::vector<std::string> calls;
    std::unique_ptr<LoadingAnimation> animation;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> savesOffMain{0};
    std::atomic<int> reportsOffMain{0};
    int picturesLetGo = 0;      // on the main thread, as the load is joined
    int locationsForgotten = 0; // on the main thread, as the switch begins
    int locationsLeft = 0;      // on the main thread, once it is over
    bool movieSeen = false;
    TrailWidget* trail = nullptr;
    std::function<void()> onRelease;
    std::function<void()> onLetGo;
};

// A mouse trail that writes down what the switch does with it.
class FakeTrail : public TrailWidget {
public:
    explicit FakeTrail(std::vector<std::string>& calls) : calls(calls) {}
    void Stop() override { calls.push_back("trail stop"); }
    void Enable() override { calls.push_back(visible ? "trail enable" : "trail enable, hidden"); }
    void Update() override { calls.push_back(visible ? "trail update" : "trail update, hidden"); }
    std::vector<std::string>& calls;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    ScreenManagerTest() {
        manager = std::make_unique<CSceneManager>(host, commands);
        commands.AttachToWidgetManager(&widgets);
        manager->SetPlainScreenFactory([this](const std::wstring& name) { return Make(name); });
    }
    ~ScreenManagerTest() override {
        OpenAllGates();
        manager.reset();
        commands.DetachFromWidgetManager();
        if (host.animation) {
            host.animation.reset();
            ReleaseTransitionFrames();
        }
    }

    // The loading animation of the transition tests' fixture, on a small fake
    // window: it ends only after updates of the main thread.
    void UseLoadingAnimation() {
        images.images["IMAGE_TEST_POT"] = SceneTest::MakeSolidSheet(2, 1, 30, 20);
        images.images["IMAGE_TEST_STEAM"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
        PrecomputeTransitions(160, 120);
        host.animation = std::make_unique<LoadingAnimation>(transitions);
        ASSERT_TRUE(host.animation->Load(KIT_TEST_DATA_DIR "/loading/Animation.xml"));
    }

    std::shared_ptr<ManagedScreen> Make(const std::wstring& name, ScreenKind kind = ScreenKind::Menu) {
        auto screen = std::make_shared<FakeScreen>(name, log, kind);
        screen->loads = !failing.count(name);
        auto gate = gates.find(name);
        if (gate != gates.end())
            screen->gate = gate->second;
        made[name] = screen;
        return screen;
    }
    // Loads of that name wait at a gate until the test opens it.
    std::shared_ptr<Gate> HoldLoadsOf(const std::wstring& name) {
        auto gate = std::make_shared<Gate>();
        gates[name] = gate;
        return gate;
    }
    void OpenAllGates() {
        for (auto& gate : gates)
            gate.second->Open();
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            widgets.UpdateFrame();
    }
    // Waits (without a clock) until the loader thread has done its part.
    void AwaitLoaderDone() {
        while (manager->IsLoading())
            std::this_thread::yield();
    }
    // Starts a switch and lets it complete.
    void SwitchTo(const std::wstring& name) {
        commands.ExecuteCommand(L"load_screen(" + name + L")");
        AwaitLoaderDone();
        Tick(2);
    }
    std::wstring ActiveName() const {
        ManagedScreen* active = manager->GetActiveScreen();
        return active ? active->Name() : L"(none)";
    }
    bool InTree(const std::wstring& name) {
        auto found = made.find(name);
        std::shared_ptr<FakeScreen> screen = found == made.end() ? nullptr : found->second.lock();
        return screen && widgets.HasWidget(&screen->Scene());
    }
    std::vector<std::string> EventsMatching(const std::string& part) {
        std::vector<std::string> matching;
        for (const std::string& event : log.Events())
            if (event.find(part) != std::string::npos)
                matching.push_back(event);
        return matching;
    }

    TransitionTest::FakeHost transitions{160, 120};
    SceneTest::MapSceneImages images;
    SceneTest::RecordingSounds sounds;
    TestWidgetManager widgets{1024, 768};
    CommandListener commands;
    DialogsManager dialogs;
    Host host{widgets};
    ScreenLog log;
    std::map<std::wstring, std::shared_ptr<Gate>> gates;
    std::set<std::wstring> failing;
    std::map<std::wstring, std::weak_ptr<FakeScreen>> made;
    std::unique_ptr<CSceneManager> manager;
};

} // namespace

TEST_F(ScreenManagerTest, ASwitchLoadsOnTheLoaderThreadAndShowsTheScreenWhenItIsReady) {
    SwitchTo(L"First");
    ASSERT_EQ(ActiveName(), L"First");

    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Second");
    host.calls.clear();
    commands.ExecuteCommand(L"load_screen(Second,blue)");
    // The old screen has gone; the new one is not offered to anyone while it loads.
    EXPECT_EQ(manager->GetActiveScreen(), nullptr);
    EXPECT_EQ(GetActiveScene(), nullptr);
    EXPECT_FALSE(InTree(L"First"));
    EXPECT_TRUE(manager->IsLoading());
    Tick(5);
    EXPECT_TRUE(manager->IsLoading());
    EXPECT_FALSE(InTree(L"Second"));

    gate->Open();
    AwaitLoaderDone();
    EXPECT_TRUE(manager->IsSwitching());
    Tick(); // joins the loader, then the registry shows the screen
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_EQ(ActiveName(), L"Second");
    EXPECT_TRUE(InTree(L"Second"));
    EXPECT_EQ(GetActiveScene(), &manager->GetActiveScreen()->Scene());
    EXPECT_EQ(widgets.focusWidget, &manager->GetActiveScreen()->Scene());

    auto second = made[L"Second"].lock();
    EXPECT_EQ(second->arguments, (std::vector<std::wstring>{L"Second", L"blue"}));
    EXPECT_EQ(second->previousScreen, L"First");
    EXPECT_FALSE(log.loadedOnMain);
    EXPECT_EQ(host.savesOffMain, 2); // one save by each loader
    const std::vector<std::string> expected = {"stop sounds", "draw", "clear foods", "drop copies",
                                               "release memory"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.cursor, 0); // the pointer again
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_FALSE(log.destroyedOffMain);
}

// What the main thread kept for drawing the screen left goes once, in the
// switch's first step, before the loading fade draws: what the fade keeps lasts
// into the next screen's first frames.
TEST_F(ScreenManagerTest, WhatWasKeptForTheScreenLeftGoesOnceAsTheSwitchBegins) {
    SwitchTo(L"Day");
    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Map");
    int released = 0;
    host.onRelease = [&] { ++released; };
    commands.ExecuteCommand(L"load_screen(Map)");
    EXPECT_EQ(released, 1); // the map still held by its loader
    Tick(5);
    gate->Open();
    AwaitLoaderDone();
    Tick(3);
    EXPECT_EQ(ActiveName(), L"Map");
    EXPECT_EQ(released, 1);
}

// A switch's cost ends with the longest of the main thread's first steps once the
// screen shows (each from one update to the next), those steps only: work in a
// later step is not counted.
TEST_F(ScreenManagerTest, ASwitchCountsTheLongestOfTheShownScreensFirstSteps) {
    // Spins until the thread has spent `ms` of processor time.
    auto spend = [](double ms) {
        auto now = [] {
            timespec spent{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
            return spent.tv_sec * 1e3 + spent.tv_nsec / 1e6;
        };
        for (const double start = now(); now() - start < ms;) {
        }
    };
    struct Busy : Widget {
        std::function<void()> onUpdate;
        void Update() override {
            Widget::Update();
            onUpdate();
        }
    };
    int steps = 0;
    Busy busy;
    busy.onUpdate = [&] {
        ++steps;
        if (steps == 3)
            spend(10);
        if (steps == CSceneManager::FirstStepsWatched + 20)
            spend(40);
    };
    widgets.AddWidget(&busy);
    SwitchTo(L"First");
    Tick(CSceneManager::FirstStepsWatched + 30);
    widgets.RemoveWidget(&busy);
    ASSERT_FALSE(manager->SwitchCosts().empty());
    const CSceneManager::Spent longest = manager->SwitchCosts().back().firstSteps;
    EXPECT_GE(longest.processor, 10);
    EXPECT_LT(longest.processor, 40);
    EXPECT_GE(longest.wall, longest.processor * 0.99);
}

// The pictures kept of the screens left that the next did not take back go once
// the next has loaded, when it is the town map or the main menu: within a
// location its days, its map and its shop lead back to one another.
TEST_F(ScreenManagerTest, KeptPicturesGoAsTheTownMapOrTheMenuLoads) {
    // After the switch to it, each time a location is left: the kept pictures let
    // go, the location's tables forgotten, the memory armed to go back. The
    // pictures go once the screens left are gone, whose pictures would stay kept
    // otherwise: SwitchTo lets the loader end before the main thread updates
    // again, as a busy machine may.
    std::set<std::wstring> aliveAtLetGo;
    host.onLetGo = [&] {
        for (const auto& [name, screen] : made)
            if (screen.lock() && name != ActiveName())
                aliveAtLetGo.insert(name);
    };
    const struct {
        const wchar_t* screen;
        int letGo;
    } steps[] = {{L"MainMenu", 1}, {L"ProgressScreen", 1}, {L"Bakery", 1},  {L"BakeryShopScreen", 1},
                 {L"Bakery", 1},   {L"townscreen", 2},     {L"Mainmenu", 3}};
    for (const auto& step : steps) {
        SwitchTo(step.screen);
        EXPECT_EQ(host.picturesLetGo, step.letGo) << Kit::NarrowString(step.screen);
        EXPECT_EQ(host.locationsForgotten, step.letGo) << Kit::NarrowString(step.screen);
        EXPECT_EQ(host.locationsLeft, step.letGo) << Kit::NarrowString(step.screen);
    }
    EXPECT_TRUE(aliveAtLetGo.empty()) << Kit::NarrowString(*aliveAtLetGo.begin()) << " still there";
}

TEST_F(ScreenManagerTest, ASwitchStopsTheMouseTrailAndEnablesItAgainForTheNewScreen) {
    FakeTrail trail(host.calls);
    host.trail = &trail;
    widgets.AddWidget(&trail);
    SwitchTo(L"First");
    const std::vector<std::string> expected = {"stop sounds", "trail stop",    "trail update, hidden",
                                               "draw",        "trail enable",  "clear foods",
                                               "drop copies", "release memory"};
    std::vector<std::string> seen;
    for (const std::string& call : host.calls)
        if (call != "trail update") // its ordinary updates once it is back
            seen.push_back(call);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(trail.visible);
    EXPECT_TRUE(widgets.HasWidget(&trail));
    widgets.RemoveWidget(&trail);
    host.trail = nullptr;
}

TEST_F(ScreenManagerTest, AScreenLeftWithADialogUpForgetsItBeforeTheNextScreensDialogsReplaceIt) {
    SwitchTo(L"First");
    auto first = made[L"First"].lock();
    TiXmlDocument scene;
    scene.Parse("<First><InterfaceLayer><Dialog/></InterfaceLayer></First>");
    ASSERT_TRUE(first->scene.Load(scene.RootElement()));
    TiXmlDocument fader;
    fader.Parse(R"(<Dialogs><Fader rect="0 0 1024 768"/></Dialogs>)");
    ASSERT_TRUE(dialogs.LoadDialogElements(fader.RootElement()));
    ASSERT_TRUE(first->scene.AddDialog(dialogs.GetDialog(L"Fader"), true, AScene::Unranked));
    first.reset();

    // The fade's end asks for the next screen, whose loading reads its own dialogs.
    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Second");
    commands.ExecuteCommand(L"load_screen(Second)");
    dialogs.ClearDialogs();
    gate->Open();
    AwaitLoaderDone();
    Tick(2); // the first screen goes
    EXPECT_EQ(ActiveName(), L"Second");
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(ScreenManagerTest, LayerCommandsAtTheEndOfASwitchWaitAndArriveOnePerUpdate) {
    SwitchTo(L"First");
    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Second");
    commands.ExecuteCommand(L"load_screen(Second)");
    // Sent while the switch completes: held back, as is any other command now.
    commands.ExecuteCommand(L"screen_show_layer(hud)");
    commands.ExecuteCommand(L"screen_hide_layer(menu)");
    gate->Open();
    AwaitLoaderDone();
    EXPECT_TRUE(manager->AreCommandsLocked());
    EXPECT_EQ(manager->QueuedCommandCount(), 2u);

    Tick(); // the switch completes
    EXPECT_TRUE(EventsMatching("Second: screen").empty());
    Tick();
    EXPECT_EQ(EventsMatching("Second: screen"), std::vector<std::string>{"Second: screen_show_layer(hud)"});
    Tick();
    EXPECT_EQ(
        EventsMatching("Second: screen"),
        (std::vector<std::string>{"Second: screen_show_layer(hud)", "Second: screen_hide_layer(menu)"}));

    // lock_screen holds them until unlock_screen; other commands still arrive.
    commands.ExecuteCommand(L"lock_screen");
    commands.ExecuteCommand(L"screen_hide_layers");
    Tick(3);
    EXPECT_EQ(EventsMatching("screen_hide_layers").size(), 0u);
    commands.ExecuteCommand(L"unlock_screen");
    Tick();
    EXPECT_EQ(EventsMatching("screen_hide_layers"), std::vector<std::string>{"Second: screen_hide_layers()"});
}

TEST_F(ScreenManagerTest, ASwitchAskedForDuringASwitchWaitsForItWithoutDeadlock) {
    SwitchTo(L"First");
    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Second");
    commands.ExecuteCommand(L"load_screen(Second)");
    commands.ExecuteCommand(L"load_screen(Third)");
    commands.ExecuteCommand(L"unload_screen(Second)"); // waits too, and runs in order
    Tick(3);
    EXPECT_EQ(EventsMatching("load Third").size(), 0u);

    gate->Open();
    AwaitLoaderDone();
    Tick(); // Second is joined; the waiting Third starts at once
    EXPECT_TRUE(manager->IsSwitching());
    AwaitLoaderDone();
    Tick(2);
    EXPECT_EQ(ActiveName(), L"Third");
    EXPECT_EQ(EventsMatching("load Third"), std::vector<std::string>{"load Third after 'Second'"});
    EXPECT_EQ(manager->GetScreens().size(), 1u);
    // First and Second are each released once, on the main thread.
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_FALSE(log.destroyedOffMain);
}

// A screen whose files are missing or broken: the player is told, and the screen
// before it comes back with its arguments; not a black window.
TEST_F(ScreenManagerTest, AScreenWhoseSceneFileDoesNotLoadGoesBackToTheScreenBeforeIt) {
    commands.ExecuteCommand(L"load_screen(First,2,Continue)");
    AwaitLoaderDone();
    Tick(2);
    failing.insert(L"Broken");
    commands.ExecuteCommand(L"load_screen(Broken)");
    AwaitLoaderDone();
    // Told only once the main thread has joined the loader, and on that thread.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "failed Broken, going back"), 0);
    Tick(2);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "failed Broken, going back"), 1);
    EXPECT_EQ(host.reportsOffMain, 0);
    AwaitLoaderDone();
    Tick(2);
    EXPECT_EQ(ActiveName(), L"First");
    EXPECT_TRUE(InTree(L"First"));
    EXPECT_FALSE(InTree(L"Broken"));
    auto first = made[L"First"].lock();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->arguments, (std::vector<std::wstring>{L"First", L"2", L"Continue"}));

    // The way back failing too (or no screen before): no loop, nothing active.
    failing.insert(L"First");
    SwitchTo(L"Broken");
    AwaitLoaderDone();
    Tick(2);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "failed First"), 1);
    EXPECT_EQ(manager->GetActiveScreen(), nullptr);
    EXPECT_TRUE(manager->GetScreens().empty());
    // The black background alone is drawn then, again and again.
    widgets.dirty = false;
    manager->dirty = false;
    Tick();
    EXPECT_TRUE(manager->dirty);
}

// A screen the intro movie leads to fails (the town with a damaged picture): the
// way back is the menu the player came from, not the movie, which would play on
// into the same screen and leave the player at "Loading..." after a second message.
TEST_F(ScreenManagerTest, AScreenAMovieLedToGoesBackToTheScreenBeforeTheMovie) {
    manager->RegisterFactory("movielauncher",
                             [&](const std::wstring& name) { return Make(name, ScreenKind::Movie); });
    commands.ExecuteCommand(L"load_screen(MainMenu,Play)");
    AwaitLoaderDone();
    Tick(2);
    failing.insert(L"TownScreen");
    commands.ExecuteCommand(L"load_screen(MovieLauncher,Main,Intro,TownScreen)");
    Tick(2);
    ASSERT_EQ(ActiveName(), L"MovieLauncher");
    SwitchTo(L"TownScreen"); // as the movie's end asks
    AwaitLoaderDone();
    Tick(2);
    // One message, and the way back loads.
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& call) { return call.rfind("failed", 0) == 0; }),
              1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "failed TownScreen, going back"), 1);
    EXPECT_EQ(ActiveName(), L"MainMenu");
    ASSERT_NE(made[L"MainMenu"].lock(), nullptr);
    EXPECT_EQ(made[L"MainMenu"].lock()->arguments, (std::vector<std::wstring>{L"MainMenu", L"Play"}));
}

TEST_F(ScreenManagerTest, LoadingTheListedScreenDoesNothingButReloadingMakesAFreshOne) {
    SwitchTo(L"Bakery");
    const ManagedScreen* first = manager->GetActiveScreen();
    commands.ExecuteCommand(L"load_screen(Bakery)");
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_EQ(manager->GetActiveScreen(), first);

    commands.ExecuteCommand(L"reload_screen(Bakery)");
    AwaitLoaderDone();
    Tick(2);
    ASSERT_NE(manager->GetActiveScreen(), nullptr);
    EXPECT_NE(manager->GetActiveScreen(), first);
    EXPECT_EQ(manager->GetScreens().size(), 1u);
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(ScreenManagerTest, FactoriesByClassNameInAnyCaseAndEntriesThatRefuse) {
    int bakeries = 0;
    manager->RegisterFactory("bakery", [&](const std::wstring& name) {
        ++bakeries;
        return Make(name, ScreenKind::ThirdPersonPlay);
    });
    for (const wchar_t* name : {L"bakery", L"BAKERY", L"Bakery"})
        EXPECT_NE(manager->CreateScreenByName(name), nullptr);
    EXPECT_EQ(bakeries, 3);
    // The other classes refuse until they register; a name of no class makes nothing.
    EXPECT_EQ(manager->CreateScreenByName(L"TrophyRoom"), nullptr);
    EXPECT_EQ(manager->CreateScreenByName(L"Nowhere"), nullptr);
    EXPECT_EQ(CSceneManager::ScreenClassKeys().size(), 13u);

    // create_screen makes only what a factory makes; a switch to a refused or
    // unknown class loads a plain screen of that name from its folder.
    commands.ExecuteCommand(L"create_screen(Nowhere)");
    EXPECT_TRUE(manager->GetScreens().empty());
    commands.ExecuteCommand(L"create_screen(Bakery)");
    ASSERT_EQ(manager->GetScreens().size(), 1u);
    EXPECT_TRUE(log.loadedOnMain); // create_screen loads on the calling thread
    SwitchTo(L"TrophyRoom");
    EXPECT_EQ(ActiveName(), L"TrophyRoom");
    EXPECT_EQ(made[L"TrophyRoom"].lock()->Kind(), ScreenKind::Menu);
}

TEST_F(ScreenManagerTest, TheMoviePlayerGetsItsArgumentsAndASeenMovieIsSkipped) {
    manager->RegisterFactory("movielauncher",
                             [&](const std::wstring& name) { return Make(name, ScreenKind::Movie); });
    struct Case {
        const wchar_t* command;
        bool seen;
        const wchar_t* shown;
        std::vector<std::wstring> arguments;
    };
    const Case cases[] = {
        {L"load_screen(MovieLauncher)", false, L"MovieLauncher", {L"MovieLauncher", L" ", L"MainMenu"}},
        {L"load_screen(MovieLauncher,intro,m1)",
         false,
         L"MovieLauncher",
         {L"MovieLauncher", L"intro", L"m1", L"MainMenu"}},
        {L"load_screen(MovieLauncher,intro,m1)", true, L"MainMenu", {L"MainMenu"}},
        {L"load_screen(MovieLauncher,intro,m1,Bakery,7)", true, L"Bakery", {L"Bakery", L"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.command));
        host.movieSeen = c.seen;
        commands.ExecuteCommand(L"unload_screens");
        commands.ExecuteCommand(c.command);
        AwaitLoaderDone();
        Tick(2);
        EXPECT_EQ(ActiveName(), c.shown);
        ASSERT_NE(made[c.shown].lock(), nullptr);
        EXPECT_EQ(made[c.shown].lock()->arguments, c.arguments);
    }
    // The movie player loads at once, on the main thread, without the animation.
    EXPECT_TRUE(log.loadedOnMain);
}

TEST_F(ScreenManagerTest, TheNewScreenShowsAndIsActiveBeneathTheLoadingAnimationTheLoaderWaitsFor) {
    UseLoadingAnimation();
    commands.ExecuteCommand(L"load_screen(First)");
    EXPECT_TRUE(widgets.HasWidget(host.animation.get()));
    // The loader posts "show_screen" and then waits for the animation, which only
    // the main thread's updates can end.
    while (!manager->AreCommandsLocked())
        std::this_thread::yield();
    int updates = 0;
    while (manager->IsLoading()) {
        Tick();
        ++updates;
        if (updates == 1) {
            EXPECT_TRUE(InTree(L"First")); // shown beneath the still-running animation
            EXPECT_FALSE(host.animation->IsIdle());
            // It runs on these updates, so it is the active screen: the dialogs it
            // shows now (a day's intro) have a scene to go to.
            EXPECT_EQ(ActiveName(), L"First");
            EXPECT_NE(GetActiveScene(), nullptr);
        }
    }
    EXPECT_GT(updates, 1);
    Tick();
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_FALSE(widgets.HasWidget(host.animation.get()));
    EXPECT_EQ(ActiveName(), L"First");
}

TEST_F(ScreenManagerTest, ShutdownEndsAWaitingLoaderAndReleasesEveryScreenOnce) {
    SwitchTo(L"First");
    // An animation that never finishes without updates: the loader waits for it.
    UseLoadingAnimation();
    std::shared_ptr<Gate> gate = HoldLoadsOf(L"Second");
    commands.ExecuteCommand(L"load_screen(Second)");
    gate->Open();
    manager->StopLoaderThread();
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_FALSE(widgets.HasWidget(manager.get()));
    manager->UnloadScreens();
    manager.reset();
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_FALSE(log.destroyedOffMain);
}
