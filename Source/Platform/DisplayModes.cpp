/*
 * Answers questions about the first display (index 0) through SDL and owns the mouse cursor that
 * goes with it. The constructor tries to start video and remembers the outcome: without it the
 * mode list is empty and the size and rate queries return false, but the cursor object still
 * exists.
 */
#include "Platform/DisplayModes.h"

#include <SDL.h>

namespace Platform {
namespace {

class SdlDisplayDevice : public DisplayDevice {
public:
    SdlDisplayDevice() : started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0), cursor(CreateSdlMouseCursor()) {}
    // The cursor goes first, as its SDL cursors need video running; left to member destruction it
    // would go after the shutdown. SDL counts subsystem starts, so only a successful one is
    // undone.
    ~SdlDisplayDevice() override {
        cursor.reset();
        if (started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::vector<DisplayMode> GetModes() override {
        std::vector<DisplayMode> modes;
        if (!started)
            return modes;
        // A negative count reports an error and simply skips the loop.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0)
                modes.push_back(
                    {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
        }
        return modes;
    }

    // Frames go to a streaming texture of 32-bit XRGB pixels whatever the desktop
    // holds, so the primary surface is always that.
    PixelFormat GetDesktopFormat() override { return PixelFormat::Xrgb8888(); }

    bool GetDesktopSize(int& width, int& height) override {
        SDL_DisplayMode mode;
        if (!started || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return false;
        width = mode.w;
        height = mode.h;
        return true;
    }

    // SDL gives 0 for an unspecified rate, which counts as unknown here; hz is then left
    // untouched.
    bool GetRefreshRate(int& hz) override {
        SDL_DisplayMode mode;
        if (!started || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0)
            return false;
        hz = mode.refresh_rate;
        return true;
    }

    MouseCursor& Cursor() override { return *cursor; }

private:
    bool started;
    std::unique_ptr<MouseCursor> cursor;
};

} // namespace

std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice() {
    return std::make_unique<SdlDisplayDevice>();
}

} // namespace Platform
