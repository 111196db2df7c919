#include "Framework/Display/CursorThread.h"

#include "Framework/Display/DDInterface.h"
#include "Platform/CrashSignals.h"

#include <chrono>

namespace Kit {

void CursorThread::Start(DDInterface* display, CursorThreadHost* host) {
    Stop();
    if (!display || !host)
        return;
    stop = false;
    running = true;
    lastX = lastY = 0;
    thread = std::thread([this, display, host] {
        Platform::PrepareCrashStack();
        while (!stop) {
            Step(*display, *host);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        running = false;
    });
}

void CursorThread::Stop() {
    stop = true;
    if (thread.joinable())
        thread.join();
    running = false;
}

void CursorThread::Step(DDInterface& display, CursorThreadHost& host) {
    if (host.IsCursorThreadPaused())
        return;
    int x = 0, y = 0;
    if (!host.GetCursorThreadMouse(x, y))
        return;
    if (host.GetDrawCount() > 0) {
        lastX = display.drawnCursorX;
        lastY = display.drawnCursorY;
    }
    if (x == lastX && y == lastY)
        return;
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
}

} // namespace Kit
