// Presents a test sheet in a window: every drawing routine of the display's
// surfaces, in the normal and the additive draw mode, white and coloured, drawn
// through the drawing context into the display's screen image. A custom cursor
// follows the mouse (the window system's colour cursor, or the display's own
// software cursor with --software-cursor).
//
//   kit_ddsheet [--frames N] [--software-cursor] [--mouse X Y] [--depth 16] [--png out.png]
//
// --png writes the drawn sheet (read back from the screen surface) as a picture.
#include "Framework/Display/Cursors.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Platform/System.h"
#include "common/DisplaySheet.h"
#include "common/PngWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Kit;
using namespace Kit::Tools;

namespace {

// The SDL display, optionally refusing colour cursors (so the display draws its
// own) or handing out 16-bit 5-6-5 surfaces.
class SheetDevice : public Platform::DisplayDevice, public Platform::MouseCursor {
public:
    // Takes ownership of the real device. The object is display device and mouse cursor at once,
    // so cursor calls can be filtered on their way to the real one.
    SheetDevice(std::unique_ptr<Platform::DisplayDevice> real, bool softwareCursor, bool sixteen)
        : real(std::move(real)), softwareCursor(softwareCursor), sixteen(sixteen) {}
    std::vector<Platform::DisplayMode> GetModes() override { return real->GetModes(); }
    Platform::PixelFormat GetDesktopFormat() override {
        // With the 16-bit option the desktop is reported as 5-6-5 whatever the real format is; the
        // mode list, size and refresh rate still come from the real device.
        return sixteen ? Platform::PixelFormat::Rgb565() : real->GetDesktopFormat();
    }
    bool GetDesktopSize(int& w, int& h) override { return real->GetDesktopSize(w, h); }
    bool GetRefreshRate(int& hz) override { return real->GetRefreshRate(hz); }
    // Returns this wrapper, not the real cursor, because otherwise a picture would bypass the
    // refusal in ShowPicture.
    Platform::MouseCursor& Cursor() override { return *this; }
    void ShowSystem(Platform::SystemCursor shape) override { real->Cursor().ShowSystem(shape); }
    // False means the picture was not shown. With softwareCursor set the real cursor is not even
    // asked, while ShowSystem still passes the system shapes through.
    bool ShowPicture(const uint32_t* argb, int w, int h, int hx, int hy) override {
        return !softwareCursor && real->Cursor().ShowPicture(argb, w, h, hx, hy);
    }

private:
    std::unique_ptr<Platform::DisplayDevice> real;
    bool softwareCursor;
    bool sixteen;
};

class SheetHost : public BasicDisplayHost {
public:
    // The two flags are copied into the device here, so they must be set before the display asks
    // for its device; changing them later has no effect on it. The system pointer must be set by
    // then too.
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override {
        return std::make_unique<SheetDevice>(system->NewDisplayDevice(), softwareCursor, sixteen);
    }
    bool softwareCursor = false;
    bool sixteen = false;
};

class QuitWatcher : public Platform::MessageSink {
public:
    // Only records the request; the frame loop reads the flag after pumping events and ends there.
    void OnWindowMessage(const Platform::WindowMessage& m) override {
        if (m.message == Platform::WM_CLOSE || m.message == Platform::WM_DESTROY)
            quit = true;
    }
    bool quit = false;
};

// An arrow picture with a dark outline, tip at (0, 0).
void MakeCursor(MemoryImage& cursor) {
    const int size = 24;
    // Pixels start as 0, fully transparent, so whatever the triangle below leaves out stays clear.
    std::vector<uint32_t> pixels(size * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x <= y / 2 + y / 4 && x < size; ++x) {
            // Row y runs from column 0 to y/2 + y/4 in whole numbers: row 0 is the single tip
            // pixel, row 10 ends at 5 + 2 = 7, row 23 at 11 + 5 = 16. The left column, the end of
            // each row and the bottom row form the outline.
            bool edge = x == 0 || x == y / 2 + y / 4 || y == size - 1;
            pixels[y * size + x] = edge ? 0xFF101010 : 0xFFFFE040;
        }
    cursor.SetBits(pixels.data(), size, size, true);
}

} // namespace

int main(int argc, char** argv) {
    // A negative count runs until the window is closed; 0 skips the frame loop but still draws the
    // sheet and writes the PNG.
    int frames = -1;
    // A negative X means the real mouse is followed; Y is not tested.
    int mouseX = -1, mouseY = -1;
    const char* pngPath = nullptr;
    SheetHost host;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value fails this kind of test and falls through to the usage
        // text and exit code 2.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--software-cursor"))
            host.softwareCursor = true;
        else if (!std::strcmp(argv[i], "--depth") && i + 1 < argc)
            host.sixteen = std::atoi(argv[++i]) == 16;
        else if (!std::strcmp(argv[i], "--mouse") && i + 2 < argc) {
            mouseX = std::atoi(argv[++i]);
            mouseY = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
            pngPath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: kit_ddsheet [--frames N] [--software-cursor] [--mouse X Y] [--depth 16] "
                         "[--png out.png]\n");
            return 2;
        }
    }
    auto system = Platform::CreateSdlSystem();
    // The host keeps a plain pointer. The display and window are declared after the system, so
    // they are destroyed before it.
    host.system = system.get();
    std::unique_ptr<Platform::Window> window = system->NewWindow();
    Platform::WindowSettings settings;
    settings.title = "Display surface test sheet";
    settings.clientWidth = settings.logicalWidth = host.width;
    settings.clientHeight = settings.logicalHeight = host.height;
    if (!window->Create(settings)) {
        std::fprintf(stderr, "cannot open a window\n");
        return 1;
    }
    window->Show(true);

    DDInterface display(&host);
    int result = display.Init(window.get(), true);
    if (result != RESULT_OK) {
        std::fprintf(stderr, "display: %s %s\n", GetDisplayResultName(result).c_str(),
                     display.GetErrorText().c_str());
        return 1;
    }
    display.displayActive = true;

    DisplaySheetResources resources(&display);
    MakeSheetSprite(resources.sprite, 64, true, 0.25f);
    MakeSheetSprite(resources.opaque, 40, false, 0);
    MakeSheetSprite(resources.keyed, 40, false, 0.25f);
    MakeSheetFrame(resources.frame, 0xFF203040);
    resources.opaque.PurgeBits();
    resources.keyed.surfaceWanted = true;
    resources.keyed.PurgeBits();
    {
        // Held while the sheet is drawn and read back, and released at the end of the block,
        // before the frame loop starts.
        CriticalSectionLock lock(display.GetLock());
        DDImage* screen = display.GetScreenImage();
        screen->LockSurface();
        DrawDisplaySheet(screen, resources, DisplayRoutines());
        screen->UnlockSurface();
        std::string error;
        // Runs before a cursor image is set, so the picture shows the sheet alone. The second
        // width is the row stride in pixels.
        if (pngPath && !WritePng(pngPath, screen->GetBits(), screen->width, screen->height, screen->width,
                                 false, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    DDImage cursorImage(&display);
    MakeCursor(cursorImage);
    CursorSet cursors;
    cursors.SetCursorImage(0, &cursorImage);
    cursors.EnableCustomCursors(true);
    cursors.Enforce(&display, CursorState{});
    std::printf("cursor drawn by %s\n",
                display.IsCursorShownBySystem() ? "the window system" : "the display");
    // The loop may run without end, so the line is pushed out now even when the output goes to a
    // pipe.
    std::fflush(stdout);

    QuitWatcher watcher;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        window->PumpEvents(watcher);
        if (watcher.quit)
            break;
        int x = mouseX, y = mouseY;
        if (mouseX < 0)
            window->GetMouse(x, y);
        // Set before Redraw so that this frame already has the new position.
        display.SetCursorPos(x, y);
        if (!display.Redraw())
            std::fprintf(stderr, "redraw: %s\n", display.GetErrorText().c_str());
        // At most about 62 frames a second: 60 frames take at least 960 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Takes the picture back from the display before cursorImage, declared after it, is destroyed.
    display.SetCursorImage(nullptr);
    return 0;
}
