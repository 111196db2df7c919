#pragma once
// The thread that follows the mouse for the software cursor: every 10 ms it reads
// the mouse position and, when the main loop has not presented a frame for more
// than a refresh period plus 5 ms, has the display move its cursor at once;
// otherwise it only hands the position over for the next frame. When the window
// system shows the cursor picture, the display has nothing to draw and the thread
// only records positions. While the mouse stands still the thread sleeps until
// the application tells it of a move (Nudge), or a quarter of a second at most:
// a thread woken a hundred times a second for nothing costs an idle game about as
// much processor time as its own loop.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Kit {

class DDInterface;

// What the thread reads of the application; called on the cursor thread.
class CursorThreadHost {
public:
    virtual ~CursorThreadHost() = default;
    // The display is lost or the application paused the thread.
    virtual bool IsCursorThreadPaused() = 0;
    // The demo's mouse during playback, else the mouse in window coordinates.
    virtual bool GetCursorThreadMouse(int& x, int& y) = 0;
    virtual int GetDrawCount() = 0;
    // Milliseconds of the application's clock, and the earliest next frame.
    virtual uint32_t GetCursorThreadTime() = 0;
    virtual uint32_t GetNextDrawTime() = 0;
};

class CursorThread {
public:
    CursorThread() = default;
    ~CursorThread() { Stop(); }
    CursorThread(const CursorThread&) = delete;
    CursorThread& operator=(const CursorThread&) = delete;

    void Start(DDInterface* display, CursorThreadHost* host);
    // Asks the thread to end and joins it.
    void Stop();
    bool IsRunning() const { return running; }
    // The mouse has moved: the thread looks at once and then every 10 ms again.
    void Nudge();
    // One pass of the thread's loop (without the sleep); for the thread and tests.
    // True when the mouse stood elsewhere than the cursor last was.
    bool Step(DDInterface& display, CursorThreadHost& host);

    static constexpr int FollowMs = 10;
    static constexpr int RestMs = 250;

private:
    std::thread thread;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool nudged = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    int lastX = 0;
    int lastY = 0;
};

} // namespace Kit
