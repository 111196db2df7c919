// The main loop: messages one per step, updates on a fixed 10 ms grid with at most
// 200 ms of catch-up, drawing of what is dirty, and sleeping the rest.
#include "Framework/App/AppBase.h"

#include "Framework/App/Demo.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

constexpr double MaxPendingUpdateTime = 200.0;

// The loop rests once input has been still this long...
constexpr uint32_t RestAfterInput = 500;
// ...and no frame has been drawn this long, so that the first frames of a
// movement end the rest at once...
constexpr uint32_t RestAfterFrame = 150;
// ...or, between the frames of a slow animation (the last two changes at least
// this far apart: a blinking text cursor, the town's chimney smoke), until
// shortly before its next frame is due, a gap after the last one, so that the
// frame is drawn on time.
constexpr uint32_t SlowAnimationGap = 100;

// True when time a comes before time b on the wrapping millisecond clock.
bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

} // namespace

void AppBase::MainLoop() {
    while (!shutdown) {
        if (exitLoops)
            exitLoops = false;
        UpdateApp();
    }
}

bool AppBase::UpdateApp() {
    bool updated = false;
    for (;;) {
        if (!UpdateAppStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool AppBase::UpdateAppStep(bool* updated) {
    if (updated)
        *updated = false;
    if (exitLoops)
        return false;
    if (updateState == UpdateState::StepDone)
        updateState = UpdateState::Messages;
    ++stepDepth;
    if (updateState == UpdateState::Messages) {
        if (window && !shutdown)
            window->PumpEvents(*this);
        PumpWindowTimer();
        DemoPlaybackStep();
        ProcessDeferredMessages(true);
        if (deferredMessages.empty())
            updateState = UpdateState::UpdateOrDraw;
    } else {
        int before = updateCount;
        Process(true);
        if (updated && updateCount != before)
            *updated = true;
    }
    --stepDepth;
    return true;
}

void AppBase::PumpWindowTimer() {
    uint32_t now = Now();
    if (lastWindowTimer == 0) {
        lastWindowTimer = now;
        return;
    }
    if (static_cast<int32_t>(now - lastWindowTimer) >= frameTime) {
        lastWindowTimer = now;
        Platform::WindowMessage timer;
        timer.message = Platform::WM_TIMER;
        timer.wParam = 100;
        OnWindowMessage(timer);
    }
}

bool AppBase::Process(bool allowSleep) {
    if (shutdownRequested)
        Shutdown();
    if (demoPlayback && FastForwardBlock())
        return true;
    if (paused || updateMultiplier <= 0) {
        // Nothing is due while time stands still; wait one tick (or, while idle, a
        // rest that an event ends) instead of spinning.
        if (allowSleep) {
            ++sleepCount;
            const uint32_t rest = RestAllowed(Now());
            if (rest > static_cast<uint32_t>(frameTime))
                Rest(rest);
            else
                Sleep(static_cast<uint32_t>(frameTime));
        }
        ProcessSafeDeleteList();
        return true;
    }
    const bool vsyncTiming = !demoPlayback && RefreshPacesUpdates();
    const double period = StepPeriod() / updateMultiplier;
    const float updatesPerStep = UpdatesPerStep();

    const uint32_t now = Now();
    uint32_t slept = 0;
    if (!vsyncTiming)
        AccumulateUpdateTime();

    bool drawOrSleep = false;
    if (updateState == UpdateState::UpdateOrDraw) {
        ++updatesSinceDraw;
        const int limit = static_cast<int>(std::ceil(updateMultiplier * 10));
        if (updatesSinceDraw >= limit && loaded) {
            drawOrSleep = true;
        } else {
            bool due = false;
            if (vsyncTiming && !updatedSinceDraw) {
                due = true;
            } else {
                double threshold =
                    vsyncTiming ? static_cast<double>(static_cast<int>(period * 0.75)) : period;
                due = pendingUpdateTime >= threshold;
            }
            if (due) {
                if (!demoPlayback && updateMultiplier == 1.0)
                    VSyncCheck(now);
                if (DoUpdateFrames()) {
                    updateState = UpdateState::AfterUpdate;
                } else if (demoPlayback) {
                    // Held back for a record: back to the message step, which
                    // replays it. An open playback dialog waits a tick.
                    drawOrSleep = true;
                    if (demoDialog && allowSleep) {
                        ++sleepCount;
                        Sleep(static_cast<uint32_t>(frameTime));
                    }
                }
                updatedSinceDraw = true;
            } else {
                drawOrSleep = true;
            }
        }
    } else if (updateState == UpdateState::AfterUpdate) {
        updateState = UpdateState::StepDone;
        RunCatchUpUpdates(updatesPerStep, true);
        pendingUpdateTime -= period;
        if (vsyncTiming)
            pendingUpdateTime = std::max(pendingUpdateTime - 0.2, 0.0);
        if (noCatchUpTime > 0)
            pendingUpdateTime = 0;
    } else {
        drawOrSleep = true;
    }

    if (drawOrSleep) {
        updateState = UpdateState::StepDone;
        updatesSinceDraw = 0;
        if (updatedSinceDraw) {
            DrawDirtyStuff();
        } else {
            // The time left to the next update (or to the end of a rest), slept in
            // one wait rounded up to the millisecond clock: with a period that is
            // no whole number of milliseconds (16 2/3 at 60 Hz) a wait rounded down
            // would need a second, brief one, and every wake costs more than the
            // wait saves. The update then comes up to a millisecond late; the time
            // over stays in pendingUpdateTime, so the rate stays exact.
            const double wait = period - pendingUpdateTime;
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                ++sleepCount;
                // A rest lasts up to the last update due by the time allowed.
                const double allowed = RestAllowed(now);
                const double rest =
                    allowed > wait ? wait + std::floor((allowed - wait) / period) * period : 0;
                if (rest > wait) {
                    Rest(static_cast<uint32_t>(std::ceil(rest)));
                } else {
                    slept = static_cast<uint32_t>(std::ceil(wait));
                    Sleep(slept);
                }
            }
        }
    }

    if (yieldToLoader) {
        // Sleep about twice as long as this step worked, so the loader gets about
        // two thirds of the processor.
        int worked = static_cast<int>(Now() - slept - now);
        int t = std::min(2 * worked - static_cast<int>(slept), 250);
        if (t >= 0) {
            if (!allowSleep)
                return false;
            Sleep(static_cast<uint32_t>(t));
        }
    }
    ProcessSafeDeleteList();
    return true;
}

bool AppBase::RefreshPacesUpdates() const {
    return vsyncUpdates && !lastDrawSkipped && !vsyncBroken &&
           (!windowedInEffect || (waitForVSync && !softVSyncWindowed));
}

double AppBase::StepPeriod() const {
    return vsyncUpdates ? 1000.0 / (refreshRate > 0 ? refreshRate : 100) : static_cast<double>(frameTime);
}

uint32_t AppBase::RestAllowed(uint32_t now) const {
    // Not while a demo plays back (its updates wait for its records), while the
    // loader is given time, while the refresh paces the updates (frames being
    // drawn and presented at the refresh), at another speed, nor where owed
    // updates would be dropped instead of run.
    if (idleRestTime <= frameTime || demoPlayback || yieldToLoader || !loaded || RefreshPacesUpdates() ||
        updateMultiplier != 1.0 || noCatchUpTime > 0)
        return 0;
    if (now - lastInputTime < RestAfterInput)
        return 0;
    const uint32_t rest = static_cast<uint32_t>(idleRestTime);
    const uint32_t gap = lastChange.at - previousChange.at;
    if (gap >= SlowAnimationGap) {
        // The next frame is due a gap after the last change. A change's time may be
        // early (see SeenChange), so the next change may come sooner by as much as
        // the one before's and later by twice the last one's.
        const uint32_t step = static_cast<uint32_t>(std::ceil(StepPeriod()));
        const uint32_t sinceChange = now - lastChange.at;
        const uint32_t shorter = std::min(gap, previousChangeGap);
        const uint32_t longer = std::max(gap, previousChangeGap);
        // Two gaps alike (within a step, and the clock's milliseconds), both
        // changes' times known within a step: the beat is known (it may swing
        // between two gaps, as 8 frames a second do on a 60 Hz step). The loop
        // rests until the shorter gap is nearly over, up to twice the usual rest
        // (a change it does not foresee comes as late at most). Where both changes
        // were seen as they came, the rest ends at the last step before the next,
        // which runs the change's update on time; otherwise a step earlier, so
        // that the loop looks at the screen once before the change and sees when
        // it comes. Without a beat the next change may come sooner than the last
        // gap says (the first frames after an animation's pause): the loop rests
        // the usual rest at most and wakes a step before the gap is over.
        const bool steady =
            lastChange.earlyBy <= step && previousChange.earlyBy <= step && longer - shorter <= step + 2;
        const uint32_t margin =
            steady && lastChange.exact && previousChange.exact ? 1 : step + previousChange.earlyBy;
        const uint32_t expected = steady ? shorter : gap;
        const uint32_t soonest = expected - std::min(expected, margin);
        if (sinceChange < soonest)
            return std::min(soonest - sinceChange, steady ? 2 * rest : rest);
        // Awake until a step after the latest it may come, then rest again.
        const uint32_t latest = (steady ? longer : gap) + step + 2 * lastChange.earlyBy;
        return sinceChange <= latest ? 0 : rest;
    }
    return now - lastDrawTime >= RestAfterFrame ? rest : 0;
}

void AppBase::NoteMarks() {
    if (markSeen)
        return;
    if (!widgetManager->AnyDirty()) {
        cleanUpdateSeen = true;
        return;
    }
    // The update was due when a step's worth of the time owed had gathered: after
    // a rest the owed updates run back to back, each later than it was due.
    markSeen = true;
    markSeenAt = Now() - static_cast<uint32_t>(std::max(0.0, pendingUpdateTime - StepPeriod()));
}

void AppBase::NoteChangeDrawn(uint32_t drawnAt) {
    uint32_t changedAt = markSeen && !Before(drawnAt, markSeenAt) ? markSeenAt : drawnAt;
    if (Before(changedAt, lastChange.at)) // an update owed before the last frame
        changedAt = lastChange.at;
    previousChangeGap = lastChange.at - previousChange.at;
    previousChange = lastChange;
    const bool exact = markSeen && cleanUpdateSeen;
    lastChange = {changedAt, exact ? 0 : drawnAt - changedAt, exact};
    markSeen = false;
    cleanUpdateSeen = false;
}

void AppBase::Rest(uint32_t milliseconds) {
    // The updates owed by then run one after another on waking, and a frame drawn
    // after them may be late by up to the rest.
    ++restCount;
    spareMemory.AtRest(Now() - lastInputTime);
    if (!window || !window->WaitForEvents(milliseconds))
        Sleep(milliseconds);
}

void AppBase::VSyncCheck(uint32_t now) {
    ++vsyncCheckUpdates;
    if (vsyncCheckUpdates < (frameTime + 999) / frameTime)
        return;
    // A second of game time in 800 ms or less, three times in a row: the refresh is
    // not pacing the loop.
    if (now - vsyncCheckTime > 800) {
        vsyncBrokenCount = 0;
    } else if (++vsyncBrokenCount >= 3) {
        vsyncBroken = true;
    }
    vsyncCheckTime = now;
    vsyncCheckUpdates = 0;
}

void AppBase::AccumulateUpdateTime() {
    uint32_t now = Now();
    if (lastTimeCheck == 0) {
        lastTimeCheck = now;
        return;
    }
    uint32_t elapsed = now - lastTimeCheck;
    pendingUpdateTime = std::min(pendingUpdateTime + elapsed, MaxPendingUpdateTime);
    lastTimeCheck = now;
    if (noCatchUpTime > 0)
        noCatchUpTime = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(noCatchUpTime) - elapsed));
}

bool AppBase::DoUpdateFrames() {
    if (idleSuspended)
        return false;
    if (demoPlayback) {
        // Loading completes at the update the recording saw it complete, and
        // every record is replayed before the update after it runs.
        if (loadingThreadCompleted && !loaded && demoLoadingDone)
            CompleteLoading();
        if (loaded != demoLoadingDone || DemoHoldsUpdate())
            return false;
    } else if (loadingThreadCompleted && !loaded) {
        // Recorded before the completion, so that what the completion records (the
        // save file read by the screen it opens) follows it, in the order a replay
        // meets them.
        DemoRecordSimple(Demo::LoadingDone);
        CompleteLoading();
    }
    UpdateFrames();
    return true;
}

void AppBase::CompleteLoading() {
    loaded = true;
    yieldToLoader = false;
    OnLoadingThreadCompleted();
}

// Runs updates back to back while the demo fast-forwards, until the next record
// is due, a second has passed since the last frame or the target is reached;
// true when the step is done with.
bool AppBase::FastForwardBlock() {
    for (;;) {
        if (fastForwardToEnd && !DemoHasPending())
            fastForwardToEnd = false;
        if (exitLoops || !(updateCount < fastForwardTo || fastForwardToEnd))
            break;
        if (!fastForwardMuted && !stepAndDraw) {
            fastForwardMuted = true;
            Mute(true);
        }
        lastTimeCheck = Now();
        pendingUpdateTime = 0;
        const int before = updateCount;
        if (DoUpdateFrames())
            RunCatchUpUpdates(UpdatesPerStep(), false);
        // The message step comes next: it replays the records that the
        // following updates wait for.
        updateState = UpdateState::StepDone;
        if (updateCount == before)
            return true;
        const uint32_t now = Now();
        if (now - lastFastForwardDraw >= 1000 || stepAndDraw) {
            stepAndDraw = false;
            lastFastForwardDraw = now;
            DrawDirtyStuff();
            return true;
        }
    }
    if (exitLoops)
        return true;
    if (fastForwardMuted) {
        fastForwardMuted = false;
        Unmute(true);
    }
    return false;
}

float AppBase::UpdatesPerStep() const {
    if (!vsyncUpdates)
        return 1.0f;
    return static_cast<float>(1000.0 / (frameTime * (refreshRate > 0 ? refreshRate : 100)));
}

void AppBase::RunCatchUpUpdates(float updatesPerStep, bool countForDraw) {
    vsyncUpdateFraction += updatesPerStep - 1.0;
    ProcessSafeDeleteList();
    while (vsyncUpdateFraction >= 1.0) {
        DemoPlaybackStep();
        if (countForDraw)
            ++updatesSinceDraw;
        if (!DoUpdateFrames())
            break;
        ProcessSafeDeleteList();
        vsyncUpdateFraction -= 1.0;
    }
    DoUpdateFramesF(updatesPerStep);
    ProcessSafeDeleteList();
}

void AppBase::UpdateFrames() {
    ++updateCount;
    if (!minimized)
        widgetManager->UpdateFrame();
    if (musicInterface)
        musicInterface->Update();
    CleanSharedImages();
    NoteMarks();
    if (afterEachUpdate)
        afterEachUpdate();
}

void AppBase::DoUpdateFramesF(float fraction) {
    if (vsyncUpdates && !minimized)
        widgetManager->UpdateFrameF(fraction);
}

bool AppBase::DrawDirtyStuff() {
    auto notDrawn = [this] {
        updatedSinceDraw = false;
        lastDrawSkipped = true;
        return false;
    };
    if (displayLost) {
        Redraw(nullptr);
        return notDrawn();
    }
    if (showOverlay)
        PrepareOverlay(Now());
    const uint32_t now = Now();
    if (now - lastIdleCheck > 1000) {
        lastIdleCheck = now;
        IdleCheck(now);
    }
    if (idleSuspended)
        return notDrawn();

    const bool paint = paintInterval <= 1 || updateCount >= nextPaintUpdate;
    drawing = true;
    bool dirty = paint ? DrawScreenPass() : widgetManager->AnyDirty();
    drawing = false;
    // A still screen presents nothing: the window shows the last frame, and an
    // expose or a restore has it presented again (WM_PAINT, MarkAllDirty).
    if (!dirty && !forceRedraw) {
        // Nothing marked since the last look: the screen is as it was, and a mark
        // after the next update comes with a change.
        cleanUpdateSeen = !markSeen;
        markSeen = false;
        return notDrawn();
    }
    if (Before(now, nextDrawTime))
        return notDrawn();

    lastDrawSkipped = false;
    if (paint) {
        nextPaintUpdate = updateCount + paintInterval;
        ++drawCount;
        drawTime += static_cast<int>(Now() - now);
        DrawOverlay();
    }

    if (waitForVSync && windowedInEffect && softVSyncWindowed) {
        uint32_t refreshPeriod = 1000u / static_cast<uint32_t>(refreshRate > 0 ? refreshRate : 60);
        uint32_t since = Now() - lastDrawTime;
        if (since < refreshPeriod)
            Sleep(refreshPeriod - since);
    }
    uint32_t t = Now();
    NoteChangeDrawn(t);
    lastDrawTime = t;
    if (paint)
        Redraw(nullptr);
    AccumulateUpdateTime();
    const uint32_t end = Now();
    screenBltTime = static_cast<int>(end - t);

    if (loadingThreadStarted && !loadingThreadCompleted) {
        uint32_t next = nextDrawTime + std::max<uint32_t>(end - now, 15) + 35;
        nextDrawTime = Before(next, end) ? end : next;
    } else {
        nextDrawTime = end;
    }
    updatedSinceDraw = false;
    forceRedraw = false;
    return true;
}

void AppBase::Redraw(const Rect* rect) {
    if (drawing || shutdown || idleSuspended || redrawSuppressed)
        return;
    if (display && display->Redraw(rect)) {
        if (displayLost) {
            displayLost = false;
            lastRecoveryAttempt = 0;
            EnableCustomCursors(customCursorsAfterLoss);
        }
        return;
    }
    if (display)
        display->GetRenderer3D()->sceneStartFailed = false;
    displayLost = true;
    uint32_t now = Now();
    bool mayTry = active || (now - lastRecoveryAttempt > 1000 && windowedInEffect);
    if (!mayTry || minimized || (window && window->IsMinimized()))
        return;
    lastRecoveryAttempt = now;
    widgetManager->image = nullptr;
    if (windowed && DesignExceedsWorkArea()) {
        // The desktop shrank under the window: full screen, unless that failed
        // already.
        if (forceWindowed) {
            PopupW(GetText("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
            Shutdown();
        } else {
            forceFullScreen = true;
            SwitchScreenModeWindowed(false);
        }
        return;
    }
    if (!window || !window->Exists()) {
        MakeWindow();
        return;
    }
    int result = InitDisplay();
    if (windowed && result == RESULT_INVALID_COLORDEPTH) {
        if (active) {
            SwitchScreenModeWindowed(false);
            forceFullScreen = true;
        }
        return;
    }
    if (result == RESULT_3D_FAIL) {
        Set3DAcceleration(false, true);
        return;
    }
    if (result != RESULT_OK)
        return; // tried again later
    ReInitImages();
    widgetManager->image = GetScreenImage();
    widgetManager->MarkAllDirty();
}

void AppBase::IdleCheck(uint32_t) {
    // The desktop here offers no screen-saver settings to follow, which means the
    // saver counts as switched off: the loop is never suspended for idleness.
    if (!windowedInEffect || screenSaverMode)
        return;
    idleSuspended = false;
}

void AppBase::SafeDeleteWidget(Widget* widget) {
    if (widget)
        safeDeleteList.push_back({stepDepth, widget});
}

void AppBase::ProcessSafeDeleteList() {
    for (auto it = safeDeleteList.begin(); it != safeDeleteList.end();) {
        if (it->depth >= stepDepth) {
            Widget* widget = it->widget;
            it = safeDeleteList.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

void AppBase::DeleteAllQueuedWidgets() {
    // A widget's destructor may queue more; they go too.
    while (!safeDeleteList.empty()) {
        Widget* widget = safeDeleteList.front().widget;
        safeDeleteList.pop_front();
        delete widget;
    }
}

} // namespace Kit
