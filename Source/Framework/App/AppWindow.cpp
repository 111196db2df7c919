// The window, its message records and the input they carry to the widgets.
#include "Framework/App/AppBase.h"

#include "Framework/App/Demo.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/TextCodec.h"

#include <algorithm>

namespace Kit {

using namespace Platform;

namespace {

// Creates the program's window and its display, and turns the messages the window receives into
// calls on the widgets. OnWindowMessage looks at each message as it arrives, answers a few at once
// and queues others in deferredMessages. ProcessDeferredMessages takes them out later, writes them
// to a demo that is being recorded and hands them to HandleDeferredMessage. A replay enters lower
// down, through DispatchKeyDown, DispatchMouseButton, ApplyActivation and ApplyMinimized, so
// recorded input runs through the same code as live input. MakeWindow and the screen mode
// functions call each other: when one mode fails, the next is tried from inside the failed call,
// which then returns.
bool IsQueuedMessage(uint32_t message) {
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_ACTIVATEAPP:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
        return true;
    default:
        // The range runs from the mouse move through the left and right button messages to the
        // middle button's release. The wheel's number lies beyond it, which is why WM_MOUSEWHEEL
        // is listed above.
        return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
    }
}

// QueueMessage counts the two as one kind, because HandleDeferredMessage answers both with the
// same full refresh.
bool IsDisplayChange(uint32_t message) {
    return message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE;
}

} // namespace

// Replaces any existing window, then sets up the display and renews the images. Each fallback
// below re-enters this function through SwitchScreenMode or goes to Set3DAcceleration; the outer
// call must return right after it, since its own settings are out of date by then.
void AppBase::MakeWindow() {
    if (!system)
        return;
    if (window && window->Exists()) {
        window->Destroy();
        // This was the old window's screen image. It stays null until InitDisplay has a new one.
        widgetManager->image = nullptr;
    }
    if (!window)
        window = system->NewWindow();
    // The display is made on the first call only and outlives the window, so its is3D flag carries
    // over when the window is made anew.
    if (!display) {
        display = std::make_unique<DDInterface>(this);
        sharedImages->UseLock(&display->GetLock());
    }

    int desktopWidth = 0;
    int desktopHeight = 0;
    // The list of display modes decides when there is one, otherwise the desktop's size does. If
    // neither is known, fullSizeDisplay keeps its earlier value.
    if (!GetDisplayModeMap().empty())
        fullSizeDisplay = HasDisplayModeAtLeast(1024, 768);
    else if (system->GetDesktopSize(desktopWidth, desktopHeight))
        fullSizeDisplay = desktopWidth >= 1024 && desktopHeight >= 768;
    int clientWidth = width;
    int clientHeight = height;
    // 0.78125 is both 800 / 1024 and 600 / 768, so one factor serves both axes.
    // SetupCoordinateScale holds the same number and must change with it.
    if (!fullSizeDisplay) {
        clientWidth = 800;
        clientHeight = 600;
        scaleX = scaleY = 0.78125;
        scaleMouse = true;
    }

    WindowSettings settings;
    settings.title = WideToUtf8(title);
    settings.clientWidth = clientWidth;
    settings.clientHeight = clientHeight;
    // Mouse positions arrive in these units and are scaled to the design size by
    // ScaleMouseCoords when the window is smaller than the design.
    settings.logicalWidth = clientWidth;
    settings.logicalHeight = clientHeight;
    settings.maximizeBox = maximizeBox;
    if (windowed) {
        ScreenRect work;
        // Without a known work area, one 128 larger than the client area is assumed. Centring then
        // gives (928 - 800) / 2 = 64 for an 800 wide window.
        if (!system->GetWorkArea(work))
            work = {0, 0, clientWidth + 128, clientHeight + 128};
        int wx = 64;
        int wy = 64;
        // A preferredX of -1 means that no position is kept, and the window is centred. Otherwise
        // it is held 4 units inside the work area: at 1500, an 800 wide window on a 1920 wide area
        // would end at 2300, so it moves to 1920 - 800 - 4 = 1116. The right and bottom edges are
        // tested last and therefore win.
        if (preferredX != -1) {
            wx = std::max(preferredX, work.x + 4);
            wy = std::max(preferredY, work.y + 4);
            if (wx + clientWidth >= work.x + work.width - 4)
                wx = work.x + work.width - clientWidth - 4;
            if (wy + clientHeight >= work.y + work.height - 4)
                wy = work.y + work.height - clientHeight - 4;
        } else {
            wx = work.x + (work.width - clientWidth) / 2;
            wy = work.y + (work.height - clientHeight) / 2;
        }
        settings.x = wx;
        settings.y = wy;
        settings.fullScreen = false;
        windowedInEffect = true;
    } else {
        settings.x = 0;
        settings.y = 0;
        settings.fullScreen = true;
        windowedInEffect = false;
    }
    // Full screen always asks for vertical sync. A window does so only when waitForVSync is set
    // and softVSyncWindowed is not.
    settings.vsync = !windowedInEffect || (waitForVSync && !softVSyncWindowed);
    windowSettings = settings;

    bool created = window->Create(settings);
    if (created)
        OnWindowCreated();

    // The stored choice sets the display's 3-D flag; the display's self-test may
    // still turn it off.
    bool is3D = false;
    if (RegistryReadBoolean("Is3D", is3D)) {
        display->is3D = is3D;
        if (is3D)
            want3D = true;
    }

    if (!created) {
        std::string why = window->CreateError();
        if (!windowed && !forceWindowed) {
            // Full screen refused: fall back to a window.
            WriteDebugOutput("Window: full screen refused (" + why + "); trying a window\n");
            // Set before the switch, so that a refusal of the window as well ends in FailWindow
            // and not in another switch.
            forceWindowed = true;
            SwitchScreenModeWindowed(true);
            return;
        }
        FailWindow(why);
        return;
    }
    int result = InitDisplay();
    if (result != RESULT_OK) {
        // A window that fails on the colour depth is answered by trying full screen. If full
        // screen had already failed and led here, neither mode is left and the program ends with a
        // message.
        if (windowed && result == RESULT_INVALID_COLORDEPTH) {
            if (forceWindowed) {
                PopupW(GetText("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
                Exit(ExitCodeFatal);
            }
            // From here on SwitchScreenMode turns every request for a window into full screen.
            forceFullScreen = true;
            SwitchScreenModeWindowed(false);
            return;
        }
        if (!windowed && (result == RESULT_EXCLUSIVE_FAIL || result == RESULT_DISPCHANGE_FAIL) &&
            !forceWindowed) {
            forceWindowed = true;
            SwitchScreenModeWindowed(true);
            return;
        }
        // A display that fails in 3-D is tried again without it.
        if (result == RESULT_3D_FAIL || display->is3D) {
            // This clears is3D, runs InitDisplay again and renews the images itself. A second
            // failure ends in FailDisplay there.
            Set3DAcceleration(false, true);
            return;
        }
        FailDisplay(result);
    }

    sizeMinimized = false;
    // The new window is not minimized, so the muting done by SetMinimized is undone here. The flag
    // has to be cleared before UpdateFocusState, which derives the focus from it.
    if (minimized) {
        if (muteOnLostFocus)
            Unmute(true);
        minimized = false;
        UpdateFocusState();
    }
    ReInitImages();
    widgetManager->image = GetScreenImage();
    widgetManager->MarkAllDirty();
    lastWindowTimer = Now();
}

// A design exactly as large as the work area counts as too large, since a window's frame would
// find no room. An unknown work area gives false.
bool AppBase::DesignExceedsWorkArea() {
    ScreenRect work;
    return system->GetWorkArea(work) && (width >= work.width || height >= work.height);
}

// Sets up the display for the present window and returns the result code, leaving the choice of a
// fallback to the caller. The display's lock is held until the return, on failure too.
int AppBase::InitDisplay() {
    if (!display || !window || !window->Exists())
        return RESULT_FAIL;
    CriticalSectionLock lock(display->GetLock());
    PauseCursorThread();
    DeleteExtraImageData();
    int result = display->Init(window.get(), windowedInEffect);
    // This comes before the result is tested, so a recording gets its screen mode record even when
    // the display failed.
    UpdateRefreshRate();
    if (result != RESULT_OK)
        return result; // the cursor thread stays paused until a later success
    // The picture is centred in the design: a display 800 wide in a design 1024 wide would start
    // at (1024 - 800) / 2 = 112, and equal sizes start at 0.
    presentationRect =
        Rect((width - display->width) / 2, (height - display->height) / 2, display->width, display->height);
    widgetManager->SetViewRects(presentationRect, display->presentation);
    widgetManager->image = display->GetScreenImage();
    display->displayActive = true;
    ResumeCursorThread();
    return RESULT_OK;
}

// Keeps the last known rate when there is no device or it reports none. The two bytes written here
// are the 16 payload bits that FixedPayloadBits expects, and the replay reads them in the same
// order.
void AppBase::UpdateRefreshRate() {
    int rate = display && display->GetDevice() ? display->refreshRate : 0;
    if (rate > 0)
        refreshRate = rate;
    if (demoRecording && !shutdown) {
        DemoWriteHeader(Demo::ScreenMode);
        demoBuffer.WriteByte(windowed ? 1 : 0);
        demoBuffer.WriteByte(static_cast<uint8_t>(refreshRate));
    }
}

// An unchanged mode without force only passes the 3-D choice on. Otherwise the window is destroyed
// and made again.
void AppBase::SwitchScreenMode(bool wantWindowed, bool accel3D, bool force) {
    if (forceFullScreen)
        wantWindowed = false;
    if (wantWindowed == windowed && !force) {
        Set3DAcceleration(accel3D, true);
        return;
    }
    // The flag is set directly, because MakeWindow runs InitDisplay anyway; Set3DAcceleration
    // would set the old window's display up once more.
    if (display && accel3D != display->is3D)
        display->is3D = accel3D;
    windowed = wantWindowed;
    MakeWindow();
    if (window) {
        window->Show(!urlPending);
        if (!urlPending)
            window->RestoreAndRaise();
    }
}

void AppBase::SwitchScreenModeWindowed(bool wantWindowed) {
    SwitchScreenMode(wantWindowed, Is3DMode(), false);
}

// The mode does not change, so without force the window would not be made again.
void AppBase::ResetScreenMode() {
    SwitchScreenMode(windowed, Is3DMode(), true);
}

// When switching 3-D on fails, the function calls itself once to switch it off. The flag has been
// set by then, so that call does not return early, and if it fails too it goes to FailDisplay.
void AppBase::Set3DAcceleration(bool accel3D, bool reinitialise) {
    if (!display || accel3D == display->is3D)
        return;
    switching3D = true;
    display->is3D = accel3D;
    if (reinitialise && window && window->Exists()) {
        // InitDisplay takes this lock again, so it has to be one that its owning thread may enter
        // twice, as a critical section is.
        CriticalSectionLock lock(display->GetLock());
        int result = InitDisplay();
        if (result != RESULT_OK) {
            if (accel3D) {
                switching3D = false;
                Set3DAcceleration(false, reinitialise);
                return;
            }
            switching3D = false;
            FailDisplay(result);
            return;
        }
        ReInitImages();
        widgetManager->image = GetScreenImage();
        widgetManager->MarkAllDirty();
    }
    switching3D = false;
}

// windowHidden does more than note the state: painting, timer ticks, mouse messages and activation
// are ignored while it is set.
void AppBase::HideWindow() {
    SetMusicVolume(0);
    if (window)
        window->Hide();
    windowHidden = true;
    EnforceCursor();
}

void AppBase::RestoreAndActivate(bool skip) {
    if (!skip && window)
        window->RestoreAndRaise();
}

bool AppBase::IsAltKeyUsed(int ch) {
    return ch == 13 || ch == 'r' || ch == 'R';
}

bool AppBase::DebugKeyDown(int) {
    return false;
}

// Asked before a key press is queued. An answer of true drops the key, so that it reaches neither
// the widgets nor a recording.
bool AppBase::FilterKeyDown(int, bool, bool) {
    return false;
}

// Goes from window units to design units: 400 becomes 400 / 0.78125 = 512. Fractions are cut off,
// so 799 becomes 1022.
void AppBase::ScaleMouseCoords(int& mx, int& my) const {
    mx = static_cast<int>(mx / scaleX);
    my = static_cast<int>(my / scaleY);
}

// Relies on fullSizeDisplay as MakeWindow last set it, and returns true when mouse positions need
// scaling.
bool AppBase::SetupCoordinateScale() {
    if (fullSizeDisplay) {
        scaleMouse = false;
        scaleX = scaleY = 1.0;
        return false;
    }
    scaleMouse = true;
    scaleX = scaleY = 0.78125;
    return true;
}

// Forgets the held keys, so that a key whose release went to another window does not stay down
// here.
void AppBase::ResetKeyStates() {
    std::fill(std::begin(widgetManager->keyDown), std::end(widgetManager->keyDown), false);
    ctrlDown = false;
    altDown = false;
}

// Runs when a message arrives, which may be in the middle of other work. Only state that must be
// current at once is changed here; what the widgets see waits in the queue.
void AppBase::OnWindowMessage(const WindowMessage& message) {
    switch (message.message) {
    case WM_ENABLE:
        windowDisabled = message.wParam == 0;
        return;
    case WM_PAINT:
        if (initialized && !windowHidden && mainLoopRunning)
            Redraw(nullptr);
        return;
    case WM_ENDSESSION:
        // The system stops the program (a stop signal, the session's end): the
        // normal shutdown at once, without asking the user. A recording ends here
        // as with a closed window, so that its playback ends at the same update.
        DemoRecordSimple(Demo::Close);
        userExitRequested = false;
        Shutdown();
        return;
    case WM_SYSCHAR:
        // Alt with Enter or R is swallowed; other system characters have no use here.
        return;
    default:
        break;
    }
    if (!IsQueuedMessage(message.message))
        return;
    // During playback the recorded activations set this flag. ApplyActivation acts on it when the
    // queued message has its turn.
    if (message.message == WM_ACTIVATEAPP && message.window == WindowMain && !demoPlayback)
        active = message.wParam != 0;
    if (message.message >= WM_MOUSEMOVE && message.message <= WM_MBUTTONUP)
        NoteMousePosition(ParamX(message.lParam), ParamY(message.lParam));
    if (demoPlayback && (message.message == WM_TIMER ||
                         (message.message >= WM_MOUSEMOVE && message.message <= WM_MOUSEWHEEL)))
        DemoWatchRealMouse();
    // A popup drops the message, but activation and mouse position were noted above and stay
    // correct.
    if (popupActive)
        return;
    bool keyDownMessage = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    bool keyUpMessage = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if (demoPlayback && !demoDialog) {
        // Live keys steer the playback; the widgets only see the recorded ones.
        if (message.message == WM_CHAR)
            DemoPlaybackKey(static_cast<int>(message.wParam));
        else if (message.message == WM_KEYDOWN)
            DebugKeyDown(static_cast<int>(message.wParam));
    } else if (keyDownMessage || keyUpMessage) {
        // The modifier is noted first, so FilterKeyDown already sees Ctrl as down when Ctrl itself
        // is the key.
        NoteModifierKey(static_cast<int>(message.wParam), keyDownMessage);
        if (keyDownMessage && FilterKeyDown(static_cast<int>(message.wParam), ctrlDown, altDown))
            return;
    }
    QueueMessage(message);
    // sizeMinimized follows the window at once, while minimized changes only when the queued
    // message is handled.
    if (message.message == WM_SIZE)
        sizeMinimized = message.wParam == SIZE_MINIMIZED;
}

// Nothing is queued behind a close message, and a timer message directly behind another is
// dropped. Timer, timer leaves one; timer, key, timer keeps both.
void AppBase::QueueMessage(const WindowMessage& message) {
    if (!deferredMessages.empty()) {
        uint32_t last = deferredMessages.back().message;
        if (last == WM_CLOSE)
            return;
        if (message.message == WM_TIMER && last == WM_TIMER)
            return;
    }
    // The whole queue is searched, not just its end, because one refresh answers any number of
    // these changes.
    if (IsDisplayChange(message.message)) {
        for (const WindowMessage& queued : deferredMessages)
            if (IsDisplayChange(queued.message))
                return;
    }
    deferredMessages.push_back(message);
}

bool AppBase::ProcessDeferredMessages(bool oneOnly) {
    if (deferredMessages.empty())
        return false;
    while (!deferredMessages.empty()) {
        currentMessage = deferredMessages.front();
        deferredMessages.pop_front();
        // The message is recorded before it is handled, so records written while handling it, such
        // as a file read, follow their cause.
        if (demoRecording && !shutdown)
            DemoRecordMessage(currentMessage);
        // During playback live input reaches only a playback dialog; closing the
        // window ends the playback.
        if (demoDialog && currentMessage.message == WM_KEYDOWN && currentMessage.wParam == VK_ESCAPE) {
            CloseDemoDialog(); // Escape leaves a playback dialog
        } else if (!demoPlayback || demoDialog) {
            HandleDeferredMessage(currentMessage);
        } else if (currentMessage.message == WM_CLOSE) {
            // Set before the shutdown, so that DemoComparesRecords is false from here on and
            // leaving early is not reported as a departure.
            userExitRequested = true;
            AppBase::Shutdown();
        }
        if (oneOnly)
            break;
    }
    return !deferredMessages.empty();
}

void AppBase::HandleDeferredMessage(const WindowMessage& message) {
    const bool mainWindow = message.window == WindowMain;
    switch (message.message) {
    case WM_MOVE: {
        int px = 0;
        int py = 0;
        // Only the position of a normal window is kept for MakeWindow; a minimized or full-screen
        // one says nothing about where the user wants it.
        if (mainWindow && windowed && window && !window->IsMinimized() && window->GetPosition(px, py)) {
            preferredX = px;
            preferredY = py;
        }
        break;
    }
    case WM_SIZE:
        if (mainWindow)
            ApplyMinimized(message.wParam == SIZE_MINIMIZED);
        if (message.wParam == SIZE_MAXIMIZED)
            SwitchScreenModeWindowed(false);
        break;
    case WM_ACTIVATEAPP:
        if (mainWindow)
            ApplyActivation();
        break;
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        widgetManager->SysColorChangedAll();
        widgetManager->MarkAllDirty();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        DispatchKeyDown(static_cast<int>(message.wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        lastInputTime = lastTimerTick;
        widgetManager->KeyUp(static_cast<int>(message.wParam));
        break;
    case WM_CHAR:
        lastInputTime = lastTimerTick;
        widgetManager->KeyChar(static_cast<wchar_t>(static_cast<uint16_t>(message.wParam)));
        break;
    case WM_TIMER:
        HandleTimerTick();
        break;
    case WM_MOUSEWHEEL: {
        // The high word is a signed distance with 120 to a notch: 0xFF88 is -120 and gives -1.
        // Less than a full notch gives 0.
        int notches = static_cast<int16_t>(message.wParam >> 16) / WHEEL_DELTA;
        widgetManager->MouseWheel(static_cast<int8_t>(notches));
        break;
    }
    case WM_CLOSE:
        if (message.window == WindowMain || message.window == WindowInvisible) {
            userExitRequested = true;
            Shutdown();
        }
        break;
    default:
        if (message.message >= WM_MOUSEMOVE && message.message <= WM_MBUTTONUP)
            HandleMouseMessage(message);
        break;
    }
}

void AppBase::DispatchKeyDown(int key) {
    lastInputTime = lastTimerTick;
    if (debugKeys && DebugKeyDown(key))
        return;
    // Escape goes to OnMenuKey and not to the widgets. With Ctrl and Alt both held it is dropped.
    if (key == VK_ESCAPE) {
        if (ctrlDown && altDown)
            return;
        // A replayed Escape asks the game as the live one did; it is not the
        // user asking to leave the playback.
        if (!demoPlayback)
            userExitRequested = true;
        OnMenuKey();
    } else {
        widgetManager->KeyDown(key);
    }
}

void AppBase::HandleTimerTick() {
    if (windowHidden || !mainLoopRunning)
        return;
    uint32_t now = Now();
    // A gap of more than 500 ms starts a new streak: after ticks at 1000 and 1100, one at 1700
    // sets the start to 1700. The unsigned difference stays right when the clock wraps to zero.
    if (now - lastTimerTick > 500)
        timerStreakStart = now;
    lastTimerTick = now;

    // Five seconds of steady ticks are required first, so that time in which the program stood
    // still does not count as waiting. After 8 seconds an inactive program takes the address as
    // opened; after 12 a still active one takes it as failed.
    if (urlPending && now - timerStreakStart > 5000) {
        if (now - urlRequestTime > 8000 && !active)
            OnUrlOpened(pendingUrl);
        else if (now - urlRequestTime > 12000 && active)
            OnUrlOpenFailed(pendingUrl);
    }

    if (!window)
        return;
    int mx = 0;
    int my = 0;
    bool inside = window->GetMouse(mx, my);
    // The position is polled because a mouse that leaves the window sends it no further move
    // message.
    if (inside != mouseIn) {
        if (demoRecording && !shutdown)
            DemoWriteHeader(inside ? Demo::MouseEnter : Demo::MouseLeave);
        if (!inside) {
            if (scaleMouse)
                ScaleMouseCoords(mx, my);
            widgetManager->RemapMouse(mx, my);
            widgetManager->MouseExit(mx, my);
        }
        mouseIn = inside;
        EnforceCursor();
    }
}

void AppBase::HandleMouseMessage(const WindowMessage& message) {
    if (windowHidden)
        return;
    int mx = ParamX(message.lParam);
    int my = ParamY(message.lParam);
    if (scaleMouse)
        ScaleMouseCoords(mx, my);
    widgetManager->RemapMouse(mx, my);
    DispatchMouseButton(message.message, mx, my, true);
    if (!mouseIn) {
        DemoRecordSimple(Demo::MouseEnter);
        mouseIn = true;
        EnforceCursor();
    }
}

// A press is 1 for left, -1 for right and 3 for middle; a double click is 2 or -2. The move comes
// first, so the widgets know the position before the button. A replay passes false when the move
// has just been made.
void AppBase::DispatchMouseButton(uint32_t messageId, int mx, int my, bool move) {
    lastInputTime = lastTimerTick;
    if (move)
        widgetManager->MouseMove(mx, my);
    auto capture = [this] {
        if (window)
            window->SetCapture(true);
    };
    // Bits 1, 2 and 4 stand for left, right and middle. This runs before MouseUp, so the released
    // button may still be set, and the caller names only the other two. Releasing left while right
    // is held leaves bit 2, and the capture stays.
    auto releaseUnlessHeld = [this](int otherButtons) {
        if (window && !(widgetManager->actualDownButtons & otherButtons))
            window->SetCapture(false);
    };
    switch (messageId) {
    case WM_LBUTTONDOWN:
        capture();
        widgetManager->MouseDown(mx, my, 1);
        break;
    case WM_LBUTTONDBLCLK:
        capture();
        widgetManager->MouseDown(mx, my, 2);
        break;
    case WM_RBUTTONDOWN:
        capture();
        widgetManager->MouseDown(mx, my, -1);
        break;
    case WM_RBUTTONDBLCLK:
        capture();
        widgetManager->MouseDown(mx, my, -2);
        break;
    case WM_MBUTTONDOWN:
        capture();
        widgetManager->MouseDown(mx, my, 3);
        break;
    case WM_LBUTTONUP:
        releaseUnlessHeld(2 | 4);
        widgetManager->MouseUp(mx, my, 1);
        break;
    case WM_RBUTTONUP:
        releaseUnlessHeld(1 | 4);
        widgetManager->MouseUp(mx, my, -1);
        break;
    case WM_MBUTTONUP:
        releaseUnlessHeld(1 | 2);
        widgetManager->MouseUp(mx, my, 3);
        break;
    default:
        break;
    }
}

void AppBase::NoteModifierKey(int key, bool down) {
    if (key == VK_CONTROL)
        ctrlDown = down;
    if (key == VK_MENU)
        altDown = down;
}

void AppBase::ApplyActivation() {
    if (windowHidden || shutdown)
        return;
    UpdateFocusState();
    if (active && !windowed)
        widgetManager->MarkAllDirty();
    // Losing activation while an address is pending is taken as the sign that it has opened
    // elsewhere.
    if (urlPending && !active)
        OnUrlOpened(pendingUrl);
}

void AppBase::ApplyMinimized(bool nowMinimized) {
    if (shutdown)
        return;
    SetMinimized(nowMinimized);
    UpdateFocusState();
}

// An unchanged state returns early, so that each Mute here is matched by one Unmute.
void AppBase::SetMinimized(bool nowMinimized) {
    if (nowMinimized == minimized)
        return;
    minimized = nowMinimized;
    if (minimized) {
        if (muteOnLostFocus)
            Mute(true);
    } else {
        if (muteOnLostFocus)
            Unmute(true);
        widgetManager->MarkAllDirty();
    }
}

// The program has the focus when it is active and not minimized. Only a change is acted on:
// minimizing and then deactivating makes one loss, not two.
void AppBase::UpdateFocusState() {
    bool focused = active && !minimized;
    if (focused == hasFocus)
        return;
    hasFocus = focused;
    if (focused) {
        WriteDebugOutput("***Got Focus***\n");
        if (muteOnLostFocus)
            Unmute(true);
        widgetManager->AppGotFocus();
        OnGotFocus();
        return;
    }
    WriteDebugOutput("***Lost Focus***\n");
    if (muteOnLostFocus)
        Mute(true);
    widgetManager->AppLostFocus();
    OnLostFocus();
    // Both captures are given up, or a button held at this moment would go on dragging after its
    // release went elsewhere.
    if (window)
        window->SetCapture(false);
    widgetManager->ReleaseMouseCapture();
    if (!windowed) {
        if (window)
            window->Minimize();
        RestoreDesktopMode();
    }
}

bool AppBase::RestoreDesktopMode() {
    if (!system)
        return true;
    // A bounded number of attempts, 100 ms apart: a desktop that keeps refusing
    // must not hang the program.
    for (int attempt = 0; attempt < DesktopRestoreAttempts; ++attempt) {
        if (system->RestoreDesktopMode())
            return true;
        Sleep(100);
    }
    return false;
}

} // namespace Kit
