#pragma once
// The desktop and every back-end the program runs on. Choosing a system chooses
// them all: the window, the display device, the sound output, the settings store,
// the clock, message boxes and the web-address opener come from it alone.
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Platform/DisplayModes.h"
#include "Platform/MessageBox.h"
#include "Platform/Renderer.h"
#include "Platform/SettingsStore.h"
#include "Platform/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class System {
public:
    virtual ~System() = default;

    virtual std::unique_ptr<Window> NewWindow() = 0;
    // The display the window shows its frames on; null when it cannot be opened.
    virtual std::unique_ptr<DisplayDevice> NewDisplayDevice() = 0;
    // The 3-D renderer drawing into the window's picture (which the window must have
    // been created with); null when there is none (SDL's own software renderer
    // counts as none). It is good until the window is made again or destroyed,
    // after which it only fails.
    virtual std::unique_ptr<Renderer> NewRenderer(Window& window) = 0;
    // The sound output; null when there is none (the reason goes to whyNot).
    virtual std::unique_ptr<Audio> OpenAudio(std::string* whyNot) = 0;
    // Where the settings are kept between runs.
    virtual std::unique_ptr<SettingsStore> OpenSettingsStore() = 0;
    // The time the main loop runs by; it lives as long as the system.
    virtual Clock& GetClock() = 0;
    // Shows a modal message box and returns the answer of the button pressed.
    virtual int ShowMessageBox(const MessageBoxRequest& box) = 0;
    // Opens an http or https address in the desktop's browser; false when refused or
    // when the opener could not be started.
    virtual bool OpenUrl(const std::string& url) = 0;

    // The desktop's usable area (without task bars).
    virtual bool GetWorkArea(ScreenRect& area) = 0;
    // The desktop's full size.
    virtual bool GetDesktopSize(int& width, int& height) = 0;
    // Vertical dots per inch of the screen; 96 when the system does not say.
    virtual int GetScreenDpi() { return 96; }
    // 8-bit (Latin-1) text; false when the clipboard is not available.
    virtual bool SetClipboardText(const std::string& latin1) = 0;
    virtual std::string GetClipboardText() = 0;
    // Gives the desktop back its own display mode. Full screen here never changes the
    // mode, so there is normally nothing to undo.
    virtual bool RestoreDesktopMode() { return true; }
};

// The desktop through SDL2 and SDL2_mixer, the settings in the user's
// configuration folder, the steady clock, and the desktop's opener program for web
// addresses. Under SDL's dummy drivers nothing is visible or audible. While it
// lives, SIGTERM, SIGHUP and SIGINT reach the program as a WM_ENDSESSION record of
// its window (see StopSignalWatch).
std::unique_ptr<System> CreateSdlSystem();

// Every back-end in memory, for tests and headless runs: null windows and displays
// on a desktop of the given size, a renderer drawing in memory, a silent audio output that keeps its voices'
// states, settings in memory, a clock that moves only when told to or slept on,
// message boxes that are written down (and to stderr) and answered at once, and
// web addresses that are written down. The clock and the settings may be shared
// by several systems, so that the application objects of one test run on one time
// line and see what the one before them wrote.
class NullSystem : public System {
public:
    NullSystem();
    NullSystem(std::shared_ptr<ManualClock> clock, std::shared_ptr<MemorySettingsStore> settings);

    std::unique_ptr<Window> NewWindow() override;
    std::unique_ptr<DisplayDevice> NewDisplayDevice() override;
    // SDL's software renderer drawing into memory of the window's logical size
    // (reporting itself as software while softwareRenderers is set); its frames are
    // presented to the window when it is a NullWindow.
    std::unique_ptr<Renderer> NewRenderer(Window& window) override;
    std::unique_ptr<Audio> OpenAudio(std::string* whyNot) override;
    std::unique_ptr<SettingsStore> OpenSettingsStore() override;
    Clock& GetClock() override { return *clock; }
    int ShowMessageBox(const MessageBoxRequest& box) override;
    bool OpenUrl(const std::string& url) override;
    bool GetWorkArea(ScreenRect& area) override;
    bool GetDesktopSize(int& width, int& height) override;
    int GetScreenDpi() override { return screenDpi; }
    bool SetClipboardText(const std::string& latin1) override;
    std::string GetClipboardText() override { return clipboard; }
    bool RestoreDesktopMode() override;

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<MemorySettingsStore> settings;
    // The window handed out last (owned by the caller of NewWindow).
    NullWindow* lastWindow = nullptr;
    ScreenRect workArea{0, 0, 1920, 1040};
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    int screenDpi = 96;
    std::string clipboard;
    std::vector<std::string> openedUrls;
    std::vector<MessageBoxRequest> messageBoxes;
    // The button index message boxes are answered with; -1 (or an index the box
    // does not have) presses the default button.
    int messageBoxButton = -1;
    bool windowsFail = false;
    bool renderersFail = false;
    // Its renderers report themselves as what they are, SDL's software renderer,
    // which the display's 3-D test refuses (the program then draws with its own
    // kernels); off, they stand in for a 3-D device (tests of the 3-D path).
    bool softwareRenderers = true;
    bool audioFails = false;
    // Its audio output's voices end when their sounds would on this system's clock
    // (CreateNullAudio); off, a started voice plays until stopped, as the recorded
    // runs were recorded with.
    bool voicesEnd = false;
    bool restoreDesktopFails = false;
    int restoreDesktopAttempts = 0;
};

} // namespace Platform
