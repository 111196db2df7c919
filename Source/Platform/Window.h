#pragma once
#include "Platform/Surface.h"
#include "Platform/WindowMessages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Receives the records the window layer makes of window-system events. The
// application's window procedure implements it.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void OnWindowMessage(const WindowMessage& message) = 0;
};

// How to open the main window. Position (-1, -1) centres it; full screen uses the
// whole desktop and scales the logical size into it, letter-boxed.
struct WindowSettings {
    std::string title; // UTF-8
    int clientWidth = 640;
    int clientHeight = 480;
    int logicalWidth = 640;
    int logicalHeight = 480;
    bool fullScreen = false;
    int x = -1;
    int y = -1;
    bool maximizeBox = false;
    // Frames wait for the display's vertical blank.
    bool vsync = false;
};

// A rectangle of the desktop in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Shapes of the system cursor.
enum class CursorShape { Arrow, Hand, Move, Text, Wait, None };

// The program's main window: events become message records, finished frames of
// 32-bit XRGB pixels are shown scaled to the window.
class Window {
public:
    virtual ~Window() = default;
    // Creates the window, replacing an earlier one.
    virtual bool Create(const WindowSettings& settings) = 0;
    // Why the last Create failed, as the window system said it; empty when it did not.
    virtual std::string CreateError() const { return {}; }
    virtual void Destroy() = 0;
    virtual bool Exists() const = 0;
    virtual void Show(bool activate) = 0;
    virtual void Hide() = 0;
    virtual void Minimize() = 0;
    // Restores a minimised window and brings it to the front.
    virtual void RestoreAndRaise() = 0;
    // Hands every pending event to the sink as records.
    virtual void PumpEvents(MessageSink& sink) = 0;
    // Waits until an event is pending or the milliseconds have passed, without
    // taking the event; false at once when this window cannot wait so (the caller
    // then sleeps instead).
    virtual bool WaitForEvents(uint32_t milliseconds) {
        (void)milliseconds;
        return false;
    }
    // Shows a frame; false when the window cannot present (lost or closed).
    // `changed` lists the count rectangles outside which the frame is the last
    // one presented (none: nothing changed); null means any pixel may differ.
    virtual bool Present(const uint32_t* pixels, int width, int height, int pitchBytes,
                         const SurfaceRect* changed, int count) = 0;
    // Keeps mouse events flowing while the cursor is outside the window.
    virtual void SetCapture(bool on) = 0;
    // The cursor position in logical (design) coordinates; true when it lies over
    // the window's drawing area.
    virtual bool GetMouse(int& x, int& y) const = 0;
    // Top-left corner of the client area on the desktop.
    virtual bool GetPosition(int& x, int& y) const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsFullScreen() const = 0;
    // Display refresh in Hz, 0 when unknown.
    virtual int RefreshRate() const = 0;
    virtual void SetCursorShape(CursorShape shape) = 0;
    // Moves the system's mouse pointer to a point of the drawing area, in logical
    // (design) coordinates. The window system then reports an ordinary mouse move.
    virtual void WarpMouse(int x, int y) = 0;
};

// A window that exists only in memory, for tests and headless runs: records can be
// posted to it and it counts the frames it was given.
class NullWindow : public Window {
public:
    bool Create(const WindowSettings& settings) override;
    void Destroy() override { exists = false; }
    bool Exists() const override { return exists; }
    void Show(bool) override { shown = true; }
    void Hide() override { shown = false; }
    void Minimize() override { minimized = true; }
    void RestoreAndRaise() override { minimized = false; }
    void PumpEvents(MessageSink& sink) override;
    bool WaitForEvents(uint32_t milliseconds) override {
        if (!onWait)
            return false;
        onWait(milliseconds);
        return true;
    }
    bool Present(const uint32_t* pixels, int width, int height, int pitchBytes, const SurfaceRect* changed,
                 int count) override;
    void SetCapture(bool on) override { captured = on; }
    bool GetMouse(int& x, int& y) const override;
    bool GetPosition(int& x, int& y) const override;
    bool IsMinimized() const override { return minimized; }
    bool HasFocus() const override { return focused; }
    bool IsFullScreen() const override { return settings.fullScreen; }
    int RefreshRate() const override { return refreshRate; }
    void SetCursorShape(CursorShape shape) override { cursor = shape; }
    // Records the warp and, as a window system does, posts the mouse move it causes.
    void WarpMouse(int x, int y) override;

    void Post(const WindowMessage& message) { pending.push_back(message); }

    // Called on every frame shown, e.g. to let a test's clock stand in for the
    // display's refresh.
    std::function<void()> onPresent;
    // Set, the window waits for events by calling it (a test's clock standing in
    // for the wait); unset, it cannot wait.
    std::function<void(uint32_t milliseconds)> onWait;

    WindowSettings settings;
    std::deque<WindowMessage> pending;
    bool exists = false;
    bool shown = false;
    bool minimized = false;
    bool focused = true;
    bool captured = false;
    bool presentFails = false;
    bool createFails = false;
    bool mouseInside = false;
    int mouseX = 0;
    int mouseY = 0;
    int refreshRate = 60;
    int presentCount = 0;
    int createCount = 0;
    uint32_t lastPixel = 0;
    // The rectangles the last frame was said to change, and whether it was said
    // to change anywhere.
    std::vector<SurfaceRect> lastChanged;
    bool lastWhole = false;
    // Set, the window keeps the picture it shows (`shownFrame`, `shownWidth` pixels
    // a row), updated where each frame was said to change, as a window system's
    // surface is: a test sees there what a player would.
    bool keepsShownFrame = false;
    std::vector<uint32_t> shownFrame;
    int shownWidth = 0;
    CursorShape cursor = CursorShape::Arrow;
    int warpCount = 0;

private:
    void KeepShownFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                        const SurfaceRect* changed, int count);
};

} // namespace Platform
