/*
 * Runs a loop on its own thread that compares the mouse with the cursor's last position and passes
 * changes to the display. Step does one comparison, and its result picks the short or the long
 * wait. Nudge and Stop set their flags under wakeMutex and signal the condition variable to cut
 * that wait short.
 */
#include "Framework/Display/CursorThread.h"

#include "Framework/Display/DDInterface.h"
#include "Platform/CrashSignals.h"

#include <chrono>

namespace Kit {

void CursorThread::Start(DDInterface* display, CursorThreadHost* host) {
    // Assigning to a std::thread that is still joinable would end the program.
    Stop();
    if (!display || !host)
        return;
    stop = false;
    running = true;
    lastX = lastY = 0;
    nudged = false;
    thread = std::thread([this, display, host] {
        Platform::PrepareCrashStack();
        std::unique_lock<std::mutex> hold(wakeMutex);
        while (!stop) {
            // Step runs unlocked, so Nudge and Stop need not wait for it; a nudge during Step
            // stays set and ends the next wait at once.
            hold.unlock();
            const bool moved = Step(*display, *host);
            hold.lock();
            wake.wait_for(hold, std::chrono::milliseconds(moved ? FollowMs : RestMs),
                          [this] { return stop || nudged; });
            nudged = false;
        }
        running = false;
    });
}

void CursorThread::Stop() {
    {
        std::lock_guard<std::mutex> hold(wakeMutex);
        // Set under the mutex so that it cannot fall between the thread's test and its sleep.
        stop = true;
    }
    wake.notify_one();
    if (thread.joinable())
        thread.join();
    running = false;
}

void CursorThread::Nudge() {
    {
        std::lock_guard<std::mutex> hold(wakeMutex);
        nudged = true;
    }
    wake.notify_one();
}

bool CursorThread::Step(DDInterface& display, CursorThreadHost& host) {
    if (host.IsCursorThreadPaused())
        return false;
    int x = 0, y = 0;
    if (!host.GetCursorThreadMouse(x, y))
        return false;
    if (host.GetDrawCount() > 0) {
        lastX = display.drawnCursorX;
        lastY = display.drawnCursorY;
    }
    if (x == lastX && y == lastY)
        return false;
    uint32_t waited = host.GetCursorThreadTime() - host.GetNextDrawTime();
    if (waited > static_cast<uint32_t>(display.millisecondsPerRefresh + 5)) {
        display.SetCursorPos(x, y);
        lastX = x;
        lastY = y;
    } else {
        // The next frame draws the cursor here.
        display.cursorX = x;
        display.cursorY = y;
    }
    return true;
}

} // namespace Kit
