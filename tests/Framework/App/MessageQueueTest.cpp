/*
 * Puts window messages into a started TestApp and checks what comes out at the other end: widget
 * logs, mouse capture, mute counts, window settings and calls on the fake system. The usual path
 * has two halves. OnWindowMessage appends a record to deferredMessages, and
 * ProcessDeferredMessages acts on it, so a result is checked after the second call. The tests of
 * the queue and of the stepwise hand-over look between those halves. Widgets here are locals of
 * the test while the widget manager is given their address, so they are removed from it before
 * they go out of scope.
 */
#include "AppFixture.h"
#include "Framework/Widgets/RecordingWidget.h"

using namespace Platform;

namespace {

// Reduces the queue to its message ids, in order, so that a case can compare what was merged or
// dropped without spelling out the parameters.
std::vector<uint32_t> Queued(const TestApp& a) {
    std::vector<uint32_t> ids;
    for (const WindowMessage& m : a.deferredMessages)
        ids.push_back(m.message);
    return ids;
}

// Two merging rules differ. A timer is merged with a timer directly before it, so a key press
// between two timers keeps both. A display change adds nothing while one is queued anywhere
// earlier, and a system colour change after it is absorbed as well. After WM_CLOSE nothing more
// enters the queue.
TEST_F(AppTest, QueueCoalescesTimersAndDisplayChangesAndStopsAfterClose) {
    const struct {
        const char* name;
        std::vector<uint32_t> posted;
        std::vector<uint32_t> queued;
    } cases[] = {
        {"two timers", {WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {"timers apart", {WM_TIMER, WM_KEYDOWN, WM_TIMER}, {WM_TIMER, WM_KEYDOWN, WM_TIMER}},
        {"display changes",
         {WM_DISPLAYCHANGE, WM_KEYDOWN, WM_DISPLAYCHANGE, WM_SYSCOLORCHANGE, WM_DISPLAYCHANGE},
         {WM_DISPLAYCHANGE, WM_KEYDOWN}},
        {"after close", {WM_CLOSE, WM_KEYDOWN, WM_TIMER, WM_CLOSE}, {WM_CLOSE}},
        {"not queued", {WM_SYSCHAR, WM_PAINT, WM_MOUSEMOVE}, {WM_MOUSEMOVE}},
    };
    for (const auto& c : cases) {
        TestApp& a = StartedApp();
        // Anything queued while the app started would otherwise count in the comparison.
        a.deferredMessages.clear();
        // A key press needs a key code to stand for a real key; the other messages carry 0.
        for (uint32_t id : c.posted)
            a.OnWindowMessage(Msg(id, id == WM_KEYDOWN ? 'A' : 0));
        EXPECT_EQ(Queued(a), c.queued) << c.name;
    }
}

TEST_F(AppTest, MessagesAreHandedOverOnePerStep) {
    TestApp& a = StartedApp();
    RecordingWidget field("field", 0, 0, 10, 10);
    a.widgetManager->AddWidget(&field);
    a.widgetManager->SetFocus(&field);
    // Drops what adding and focusing the widget may have logged, so that the log holds key presses
    // alone.
    field.log.clear();
    // Starts the update cycle at its message stage, so that the very first Step already hands over
    // a message.
    a.updateState = TestApp::UpdateState::Messages;
    // Posted to the window and not passed to OnWindowMessage, so that the keys wait there and Step
    // has to fetch them.
    for (int key : {'A', 'B', 'C'})
        window->Post(Msg(WM_KEYDOWN, static_cast<uint32_t>(key)));
    Step();
    // 'A' is 65. 'B' and 'C' are still waiting, as one step hands over one message.
    EXPECT_EQ(field.log, (std::vector<std::string>{"keydown 65"}));
    Step();
    Step();
    EXPECT_EQ(field.log.size(), 3u);
    // The widget is a local, so the manager must let go of it before it is destroyed.
    a.widgetManager->RemoveWidget(&field);
}

// The log texts read button, click count, position. Buttons are 0 for left, 1 for right and 2 for
// middle, and a double click has count 2 while its release has 1. The position is relative to the
// widget: a click at 40,50 on a widget placed at 10,10 arrives as 30,40.
TEST_F(AppTest, MouseRecordsBecomeClickCodesForTheWidgets) {
    const struct {
        uint32_t down;
        uint32_t up;
        const char* pressed;
        const char* released;
    } cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, "down 0 1 @30,40", "up 0 1 @30,40"},
        {WM_LBUTTONDBLCLK, WM_LBUTTONUP, "down 0 2 @30,40", "up 0 1 @30,40"},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, "down 1 1 @30,40", "up 1 1 @30,40"},
        {WM_RBUTTONDBLCLK, WM_RBUTTONUP, "down 1 2 @30,40", "up 1 1 @30,40"},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, "down 2 1 @30,40", "up 2 1 @30,40"},
    };
    for (const auto& c : cases) {
        TestApp& a = StartedApp();
        RecordingWidget target("target", 10, 10, 100, 100);
        a.widgetManager->AddWidget(&target);
        a.OnWindowMessage(Msg(c.down, 0, MakePointParam(40, 50)));
        a.ProcessDeferredMessages(false);
        // Looks at the last entry alone, because the widget may have logged other events before
        // the press.
        EXPECT_EQ(target.log.back(), c.pressed);
        // The capture keeps mouse messages coming when the pointer leaves the window with a button
        // down, so it has to last until the release.
        EXPECT_TRUE(window->captured);
        a.OnWindowMessage(Msg(c.up, 0, MakePointParam(40, 50)));
        a.ProcessDeferredMessages(false);
        EXPECT_EQ(target.log.back(), c.released);
        EXPECT_FALSE(window->captured);
        a.widgetManager->RemoveWidget(&target);
    }
}

// The capture belongs to the set of held buttons, not to one of them: with left and right down,
// releasing left leaves right held, and the capture ends with the second release.
TEST_F(AppTest, ReleasingOneButtonWhileAnotherIsHeldKeepsTheCapture) {
    TestApp& a = StartedApp();
    a.OnWindowMessage(Msg(WM_LBUTTONDOWN, 0, MakePointParam(5, 5)));
    a.OnWindowMessage(Msg(WM_RBUTTONDOWN, 0, MakePointParam(5, 5)));
    a.OnWindowMessage(Msg(WM_LBUTTONUP, 0, MakePointParam(5, 5)));
    a.ProcessDeferredMessages(false);
    EXPECT_TRUE(window->captured);
    a.OnWindowMessage(Msg(WM_RBUTTONUP, 0, MakePointParam(5, 5)));
    a.ProcessDeferredMessages(false);
    EXPECT_FALSE(window->captured);
}

// The high word of the parameter is a signed distance and one notch is 120 units, so widgets
// receive the distance divided by 120.
TEST_F(AppTest, WheelNotchesGoToTheFocusWidget) {
    TestApp& a = StartedApp();
    struct Wheel : RecordingWidget {
        void MouseWheel(int delta) override { deltas.push_back(delta); }
        std::vector<int> deltas;
    } wheel;
    a.widgetManager->AddWidget(&wheel);
    a.widgetManager->SetFocus(&wheel);
    // Going through uint16_t turns -240 into 65296, which fits the high word; the app has to read
    // it back as a signed value to get -2 notches.
    a.OnWindowMessage(Msg(WM_MOUSEWHEEL, static_cast<uint32_t>(static_cast<uint16_t>(-240)) << 16));
    a.OnWindowMessage(Msg(WM_MOUSEWHEEL, 120u << 16));
    a.OnWindowMessage(Msg(WM_MOUSEWHEEL, 60u << 16));
    a.ProcessDeferredMessages(false);
    // Half a notch, 60 units, is cut to 0, yet the widget is still called with it.
    EXPECT_EQ(wheel.deltas, (std::vector<int>{-2, 1, 0}));
    a.widgetManager->RemoveWidget(&wheel);
}

TEST_F(AppTest, EscapeAndCloseReachTheirHooks) {
    TestApp& a = StartedApp();
    a.OnWindowMessage(Msg(WM_KEYDOWN, VK_ESCAPE));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.menuKeys, 1);
    EXPECT_TRUE(a.userExitRequested);
    // Ctrl+Alt+Escape is not the menu key.
    a.OnWindowMessage(Msg(WM_KEYDOWN, VK_CONTROL));
    // Neither Control nor Alt is released, so both still count as held when Escape arrives.
    a.OnWindowMessage(Msg(WM_KEYDOWN, VK_MENU));
    a.OnWindowMessage(Msg(WM_KEYDOWN, VK_ESCAPE));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.menuKeys, 1);
    a.OnWindowMessage(Msg(WM_CLOSE));
    a.ProcessDeferredMessages(false);
    EXPECT_TRUE(a.shutdown);
}

TEST_F(AppTest, TheCloseButtonAsksFirstAndAStopFromTheSystemShutsDownAtOnce) {
    // Asks before leaving when the user asked to leave, as the demo program does.
    struct AskingApp : TestApp {
        void Shutdown() override {
            // Asks when a user's request is pending and the app is still running; any other call
            // goes straight on to AppBase.
            if (userExitRequested && !shutdown) {
                // The request is used up by asking. Left set, it would make the next Shutdown ask
                // again even without a new request.
                userExitRequested = false;
                ++asked;
                return;
            }
            AppBase::Shutdown();
        }
        int asked = 0;
    };
    AskingApp& a = NewApp<AskingApp>();
    Begin();
    a.OnWindowMessage(Msg(WM_CLOSE));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.asked, 1);
    EXPECT_FALSE(a.shutdown);

    a.OnWindowMessage(Msg(WM_KEYDOWN, VK_ESCAPE));
    a.ProcessDeferredMessages(false);
    ASSERT_TRUE(a.userExitRequested); // the user's request is pending...
    // No ProcessDeferredMessages follows: the end of the session is acted on inside
    // OnWindowMessage, since the process may not live long enough to work through a queue.
    a.OnWindowMessage(Msg(WM_ENDSESSION, 1));
    EXPECT_EQ(a.asked, 1); // ...but the system's stop does not ask
    EXPECT_TRUE(a.shutdown);
    SettingValue inProgress;
    ASSERT_TRUE(settings.Read("SOFTWARE\\Kit Tests\\App", "InProgress", inProgress));
    EXPECT_EQ(inProgress.data, (std::vector<uint8_t>{0, 0, 0, 0})); // the settings of a clean end
}

TEST_F(AppTest, MinimisingMutesAndLosingFocusInFullScreenGivesUpAfterBoundedRetries) {
    TestApp& a = StartedApp();
    a.OnWindowMessage(Msg(WM_SIZE, SIZE_MINIMIZED));
    a.ProcessDeferredMessages(false);
    EXPECT_TRUE(a.minimized);
    EXPECT_EQ(a.muteCount, 2); // once for minimising, once for the focus it takes
    EXPECT_EQ(a.autoMuteCount, 2);
    EXPECT_FALSE(a.hasFocus);
    a.OnWindowMessage(Msg(WM_SIZE, SIZE_RESTORED));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.muteCount, 0);
    EXPECT_TRUE(a.hasFocus);

    // Set directly, without recreating the window, as the loss of focus below needs just the flag
    // to take the full-screen path.
    a.windowed = false;
    // Makes the attempts to restore the desktop fail, so the count below reaches its limit. The
    // app must then carry on and still minimise its window.
    system->restoreDesktopFails = true;
    a.OnWindowMessage(Msg(WM_ACTIVATEAPP, 0));
    a.ProcessDeferredMessages(false);
    EXPECT_FALSE(a.hasFocus);
    EXPECT_TRUE(window->minimized);
    EXPECT_EQ(system->restoreDesktopAttempts, Kit::AppBase::DesktopRestoreAttempts);
}

TEST_F(AppTest, MovingTheWindowRemembersItsPositionOnlyWhenWindowed) {
    TestApp& a = StartedApp();
    window->settings.x = 300;
    window->settings.y = 200;
    a.OnWindowMessage(Msg(WM_MOVE, 0, MakePointParam(300, 200)));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.preferredX, 300);
    EXPECT_EQ(a.preferredY, 200);
    a.SwitchScreenModeWindowed(false);
    window->settings.x = 0;
    // A full-screen window sits at 0,0. Were this move remembered, the return to windowed mode
    // would lose the position 300,200.
    a.OnWindowMessage(Msg(WM_MOVE, 0, 0));
    a.ProcessDeferredMessages(false);
    EXPECT_EQ(a.preferredX, 300);
    a.SwitchScreenModeWindowed(true);
    EXPECT_EQ(window->settings.x, 300);
    // One window from the start, one for full screen and one for the way back.
    EXPECT_EQ(window->createCount, 3);
}

TEST_F(AppTest, MaximisingSwitchesToFullScreen) {
    TestApp& a = StartedApp();
    a.OnWindowMessage(Msg(WM_SIZE, SIZE_MAXIMIZED));
    a.ProcessDeferredMessages(false);
    EXPECT_FALSE(a.windowed);
    EXPECT_FALSE(a.windowedInEffect);
    EXPECT_TRUE(window->settings.fullScreen);
}

// The work area is 1920 by 1040 and the window 320 by 240. A position of -1,-1 means centred,
// which gives 800,400. Others are held 4 pixels inside the edges: -50 becomes 4, and 1900,1000
// becomes 1596,796.
TEST_F(AppTest, WindowPositionStaysInsideTheWorkArea) {
    const struct {
        int preferredX, preferredY, x, y;
    } cases[] = {
        {-1, -1, (1920 - 320) / 2, (1040 - 240) / 2},
        {100, 200, 100, 200},
        {-50, 0, 4, 4},
        {1900, 1000, 1920 - 320 - 4, 1040 - 240 - 4},
    };
    for (const auto& c : cases) {
        NewApp();
        app->windowed = true;
        app->preferredX = c.preferredX;
        app->preferredY = c.preferredY;
        settings.values.clear(); // no position kept from the case before
        app->Init();
        EXPECT_EQ(system->lastWindow->settings.x, c.x) << c.preferredX;
        EXPECT_EQ(system->lastWindow->settings.y, c.y) << c.preferredY;
    }
}

// A repeat while the first address is still pending returns true but is not passed to the system
// again, hence one opened address after two calls. OnUrlOpened ends the pending state.
TEST_F(AppTest, OnlyWebAddressesAreOpenedAndARepeatIsIgnored) {
    TestApp& a = StartedApp();
    EXPECT_FALSE(a.OpenURL("file:///etc/passwd", false));
    EXPECT_FALSE(a.urlPending);
    EXPECT_TRUE(a.OpenURL("https://example.org/help", false));
    EXPECT_TRUE(a.OpenURL("https://example.org/help", false));
    EXPECT_EQ(system->openedUrls, (std::vector<std::string>{"https://example.org/help"}));
    a.OnUrlOpened("https://example.org/help");
    EXPECT_FALSE(a.urlPending);
}

// The byte e9 on its own is not valid UTF-8, so the text survives only if it is carried as single
// bytes or converted both ways.
TEST_F(AppTest, ClipboardCarriesEightBitText) {
    TestApp& a = StartedApp();
    a.SetClipboard("caf\xe9");
    EXPECT_EQ(a.GetClipboard(), "caf\xe9");
}

} // namespace
