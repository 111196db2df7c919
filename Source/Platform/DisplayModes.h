#pragma once
// The desktop's display as the display object sees it: the modes it offers, the
// pixel format frames are shown in, its size and refresh rate, and the mouse
// cursor. Full screen here scales into the desktop instead of changing its mode,
// so the modes only tell which design sizes the desktop can hold.
#include "Platform/Cursor.h"
#include "Platform/Surface.h"

#include <memory>
#include <vector>

namespace Platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz, 0 when unknown
};

class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;
    // Every mode of the main display; empty when none can be read.
    virtual std::vector<DisplayMode> GetModes() = 0;
    // The format of the frames the window shows (the primary surface's format).
    virtual PixelFormat GetDesktopFormat() = 0;
    virtual bool GetDesktopSize(int& width, int& height) = 0;
    // Hz; false when the rate cannot be read.
    virtual bool GetRefreshRate(int& hz) = 0;
    // The mouse cursor of the window system; never null.
    virtual MouseCursor& Cursor() = 0;
};

// The display through SDL2's video subsystem (started here when nobody has).
std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice();

// A display that exists only in memory, for tests and headless runs.
class NullDisplayDevice : public DisplayDevice {
public:
    std::vector<DisplayMode> GetModes() override { return modes; }
    PixelFormat GetDesktopFormat() override { return format; }
    bool GetDesktopSize(int& width, int& height) override {
        width = desktopWidth;
        height = desktopHeight;
        return true;
    }
    bool GetRefreshRate(int& hz) override {
        hz = refreshRate;
        return refreshRateKnown;
    }
    MouseCursor& Cursor() override { return cursor; }

    std::vector<DisplayMode> modes{{640, 480, 32, 60},
                                   {800, 600, 32, 60},
                                   {1024, 768, 32, 60},
                                   {1280, 1024, 32, 60},
                                   {1920, 1080, 32, 60}};
    PixelFormat format = PixelFormat::Xrgb8888();
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    int refreshRate = 60;
    bool refreshRateKnown = true;
    NullMouseCursor cursor;
};

} // namespace Platform
