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
#include "common/PngWriter.h"
#include "common/TestSheet.h"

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

// Sizes in pixels. The columns are counted separately in DrawSheet, where four cells and the
// labels make a block 72 + 4 * 96 = 456 wide.
constexpr int CellSize = 96;
constexpr int LabelWidth = 72;
constexpr int HeaderHeight = 24;
// Rows beyond this number continue in another block to the right. Seven rows and the header take
// 24 + 7 * 96 = 696 pixels, and the 14 routines fill two blocks, 920 pixels wide with the gap.
constexpr int RowsPerBlock = 7;

// The SDL display, optionally refusing colour cursors (so the display draws its
// own) or handing out 16-bit 5-6-5 surfaces.
class SheetDevice : public Platform::DisplayDevice, public Platform::MouseCursor {
public:
    // Takes over the real device and passes most calls on to it. It serves as its own cursor
    // object as well, so that cursor pictures go through it.
    SheetDevice(std::unique_ptr<Platform::DisplayDevice> real, bool softwareCursor, bool sixteen)
        : real(std::move(real)), softwareCursor(softwareCursor), sixteen(sixteen) {}
    std::vector<Platform::DisplayMode> GetModes() override { return real->GetModes(); }
    Platform::PixelFormat GetDesktopFormat() override {
        return sixteen ? Platform::PixelFormat::Rgb565() : real->GetDesktopFormat();
    }
    bool GetDesktopSize(int& w, int& h) override { return real->GetDesktopSize(w, h); }
    bool GetRefreshRate(int& hz) override { return real->GetRefreshRate(hz); }
    // Handing out this object instead of the real cursor is what lets ShowPicture below turn
    // pictures down.
    Platform::MouseCursor& Cursor() override { return *this; }
    void ShowSystem(Platform::SystemCursor shape) override { real->Cursor().ShowSystem(shape); }
    bool ShowPicture(const uint32_t* argb, int w, int h, int hx, int hy) override {
        // With softwareCursor set the real cursor is never asked, and false reports that the
        // picture wasn't taken.
        return !softwareCursor && real->Cursor().ShowPicture(argb, w, h, hx, hy);
    }

private:
    std::unique_ptr<Platform::DisplayDevice> real;
    bool softwareCursor;
    bool sixteen;
};

class SheetHost : public BasicDisplayHost {
public:
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override {
        // Both flags and system are read at the moment the device is made, so main has to set them
        // before the display asks for one.
        return std::make_unique<SheetDevice>(system->NewDisplayDevice(), softwareCursor, sixteen);
    }
    bool softwareCursor = false;
    bool sixteen = false;
};

// Remembers that the window was closed. quit is never cleared, so the main loop can test it after
// pumping a whole batch of messages.
class QuitWatcher : public Platform::MessageSink {
public:
    void OnWindowMessage(const Platform::WindowMessage& m) override {
        if (m.message == Platform::WM_CLOSE || m.message == Platform::WM_DESTROY)
            quit = true;
    }
    bool quit = false;
};

// The test pictures that the routines share, all tied to one display. main declares them after the
// display, so they are destroyed before it.
struct Resources {
    explicit Resources(DDInterface* display)
        : sprite(display), opaque(display), keyed(display), frame(display) {}
    DDImage sprite; // soft alpha edge and a hole: memory-side data, run lengths
    DDImage opaque; // no transparency: copied between surfaces
    DDImage keyed;  // transparent holes, no alpha levels: colour-keyed surface copies
    DDImage frame;
};

// An arrow picture with a dark outline, tip at (0, 0).
void MakeCursor(MemoryImage& cursor) {
    const int size = 24;
    // Zero is fully transparent, so whatever the loops below don't reach stays see-through.
    std::vector<uint32_t> pixels(size * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x <= y / 2 + y / 4 && x < size; ++x) {
            // Row y runs from x = 0 to y / 2 + y / 4 in whole numbers, about three quarters of y.
            // Row 10 ends at 5 + 2 = 7, with dark pixels at 0 and 7 and the fill between them. The
            // last row, 23, ends at 16 and is dark throughout.
            bool edge = x == 0 || x == y / 2 + y / 4 || y == size - 1;
            pixels[y * size + x] = edge ? 0xFF101010 : 0xFFFFE040;
        }
    cursor.SetBits(pixels.data(), size, size, true);
}

using Routine = std::function<void(Graphics&, Resources&)>;

// The rows of the sheet, top to bottom, each with its label. A routine draws in the coordinates of
// its own cell, 96 pixels square, and is run once for each column. Those that switch on fast
// stretching or linear blending switch it off again, so that the setting can't carry over into
// later cells.
std::vector<std::pair<std::string, Routine>> Routines() {
    return {
        {"FILL",
         [](Graphics& g, Resources&) {
             g.FillRect(6, 6, 50, 36);
             Color c = g.GetColor();
             // Keeps the column's colour but sets alpha to 128, so the second rectangle shows
             // blending both over the background and over the first one, where they overlap from
             // (26, 26) to (56, 42).
             g.SetColor(Color(c.red, c.green, c.blue, 128));
             g.FillRect(26, 26, 60, 50);
         }},
        {"LINE",
         [](Graphics& g, Resources&) {
             for (int i = 0; i < 12; ++i) {
                 // Twelve angles, 15 degrees apart, cover half a turn, and the two lines per angle
                 // make 24 spokes. The small offset keeps them off the exact horizontal and
                 // vertical: the first ends near (83.95, 46).
                 double a = i * 3.14159265 / 12 + 0.05;
                 g.DrawLine(44, 44, 44 + 40 * std::cos(a), 44 + 40 * std::sin(a));
                 g.DrawLine(44, 44, 44 - 40 * std::cos(a), 44 - 40 * std::sin(a));
             }
         }},
        {"LINE AA",
         [](Graphics& g, Resources&) {
             for (int i = 0; i < 12; ++i) {
                 double a = i * 3.14159265 / 12 + 0.1;
                 // The start lies between pixels on purpose, to exercise fractional coordinates at
                 // both ends.
                 g.DrawLineAA(44.3, 44.6, 44 + 40 * std::cos(a), 44 + 40 * std::sin(a));
                 g.DrawLineAA(44.3, 44.6, 44 - 40 * std::cos(a), 44 - 40 * std::sin(a));
             }
         }},
        {"COVERAGE", [](Graphics& g, Resources&) { DrawCoverageDisc(g, 72); }},
        {"BLT",
         [](Graphics& g, Resources& r) {
             g.DrawImage(&r.sprite, 4, 4);
             g.DrawImage(&r.opaque, 50, 50);
             g.DrawImage(&r.keyed, 50, 4);
         }},
        {"MIRROR",
         [](Graphics& g, Resources& r) {
             g.DrawImageMirror(&r.sprite, 4, 4, Rect(0, 0, 64, 64), true);
             g.DrawImageMirror(&r.keyed, 54, 54, Rect(0, 0, 40, 40), true);
         }},
        {"BLT F",
         [](Graphics& g, Resources& r) { g.DrawImageF(&r.sprite, 8.5f, 8.25f, Rect(0, 0, 64, 64)); }},
        {"ROTATED", [](Graphics& g, Resources& r) { g.DrawImageRotated(&r.sprite, 14, 14, 0.5); }},
        {"STRETCH FAST",
         [](Graphics& g, Resources& r) {
             // Same pictures and rectangles as the STRETCH row after it, so the two ways of
             // stretching can be compared directly.
             g.SetFastStretch(true);
             g.DrawImageStretched(&r.sprite, 2, 2, 90, 60);
             g.DrawImageStretched(&r.opaque, 50, 62, 40, 28);
             g.SetFastStretch(false);
         }},
        {"STRETCH",
         [](Graphics& g, Resources& r) {
             g.DrawImageStretched(&r.sprite, 2, 2, 90, 60);
             g.DrawImageStretched(&r.opaque, 50, 62, 40, 28);
         }},
        {"MIRROR STR",
         [](Graphics& g, Resources& r) {
             g.SetFastStretch(true);
             g.DrawImageMirrorRect(&r.sprite, Rect(2, 2, 90, 60), Rect(0, 0, 64, 64), true);
             g.SetFastStretch(false);
         }},
        {"MATRIX",
         [](Graphics& g, Resources& r) {
             Transform2D m;
             // The scale is uneven, so the order counts: turning before scaling would skew the
             // picture.
             m.Scale(1.2f, 0.8f);
             m.Rotate(0.6f);
             g.SetLinearBlend(true);
             g.DrawImageMatrix(&r.sprite, m, Rect(0, 0, 64, 64), 46, 46);
             g.SetLinearBlend(false);
         }},
        {"TRIANGLES",
         [](Graphics& g, Resources& r) {
             // The two triangles share the edge from (88, 10) to (8, 88) and together spread the
             // whole picture over a four-sided shape. A gap or a double line along that edge would
             // show a fault in the filling. The first has a different colour at each corner, while
             // the second passes 0 for all three.
             Triangle t[2] = {
                 {{{6, 6, 0, 0, 0xFFFF0000}, {88, 10, 1, 0, 0xFF00FF00}, {8, 88, 0, 1, 0xFF0000FF}}},
                 {{{88, 10, 1, 0, 0}, {8, 88, 0, 1, 0}, {86, 90, 1, 1, 0}}},
             };
             g.DrawTrianglesTex(&r.sprite, t, 2);
         }},
        {"BOX", [](Graphics& g, Resources& r) { g.DrawImageBoxWhole(Rect(6, 6, 80, 60), &r.frame); }},
    };
}

// Two greys in 8-pixel squares make transparency and additive drawing visible behind the tests.
// The square at (8, 0) has an odd sum, 1, and is the lighter one; at (8, 8) the sum is 2 and it is
// the darker.
void Checkerboard(Graphics& g, int width, int height) {
    g.SetDrawMode(DrawMode::Normal);
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; x += 8) {
            g.SetColor(((x / 8 + y / 8) & 1) ? Color(96, 96, 96) : Color(64, 64, 64));
            g.FillRect(x, y, 8, 8);
        }
}

// Expects the caller to hold the display lock and to have locked the screen surface, since it
// draws straight into that image.
void DrawSheet(DDImage* screen, Resources& resources) {
    // A fifth column would also need the 4 in blockWidth below changed, or the blocks would
    // overlap.
    const std::vector<SheetColumn> columns = {
        {"NORMAL", DrawMode::Normal, ColorWhite},
        {"NORM RGB", DrawMode::Normal, Color(255, 160, 60, 200)},
        {"ADD", DrawMode::Additive, ColorWhite},
        {"ADD RGB", DrawMode::Additive, Color(60, 160, 255, 200)},
    };
    Graphics g(screen);
    Checkerboard(g, screen->width, screen->height);
    auto routines = Routines();
    const SheetLayout layout{LabelWidth, 2, CellSize};
    const int blockWidth = LabelWidth + 4 * CellSize;
    for (size_t r = 0; r < routines.size(); ++r) {
        // Routine 9, for example, falls in block 1 at row 2, so left is 464 and top is 24 + 2 * 96
        // = 216.
        int block = static_cast<int>(r) / RowsPerBlock;
        int left = block * (blockWidth + 8);
        int top = HeaderHeight + static_cast<int>(r % RowsPerBlock) * CellSize;
        // The first row of each block brings the column headings with it.
        if (r % RowsPerBlock == 0)
            DrawColumnLabels(g, left, layout, columns);
        DrawSheetRow(g, left, top, layout, routines[r].first, columns,
                     [&](Graphics& cell) { routines[r].second(cell, resources); });
    }
}

} // namespace

int main(int argc, char** argv) {
    // A negative count keeps the window open until it is closed, and a negative mouseX means the
    // real mouse is followed.
    int frames = -1;
    int mouseX = -1, mouseY = -1;
    const char* pngPath = nullptr;
    SheetHost host;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--software-cursor"))
            host.softwareCursor = true;
        else if (!std::strcmp(argv[i], "--depth") && i + 1 < argc)
            host.sixteen = std::atoi(argv[++i]) == 16;
        else if (!std::strcmp(argv[i], "--mouse") && i + 2 < argc) {
            // The condition has made sure that two more arguments exist. atoi turns text that
            // isn't a number into 0.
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
    host.system = system.get();
    std::unique_ptr<Platform::Window> window = system->NewWindow();
    Platform::WindowSettings settings;
    settings.title = "Display surface test sheet";
    // Client and logical size are set equal, so the sheet isn't meant to be scaled.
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

    Resources resources(&display);
    // The sizes 64 and 40 are repeated as source rectangles in Routines, so they have to be
    // changed together.
    MakeSheetSprite(resources.sprite, 64, true, 0.25f);
    MakeSheetSprite(resources.opaque, 40, false, 0);
    MakeSheetSprite(resources.keyed, 40, false, 0.25f);
    MakeSheetFrame(resources.frame, 0xFF203040);
    resources.opaque.PurgeBits();
    // Set before PurgeBits, so that the flag is already in place when the bits are dropped.
    resources.keyed.surfaceWanted = true;
    resources.keyed.PurgeBits();
    {
        // Held while the sheet is drawn and read back, and released at the end of this block,
        // before the redraw loop starts.
        CriticalSectionLock lock(display.GetLock());
        DDImage* screen = display.GetScreenImage();
        screen->LockSurface();
        DrawSheet(screen, resources);
        screen->UnlockSurface();
        std::string error;
        // Written before any cursor has been set, so the picture shows the sheet alone.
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
    // Asked only after Enforce, once the cursor picture has been offered and either taken or
    // refused.
    std::printf("cursor drawn by %s\n",
                display.IsCursorShownBySystem() ? "the window system" : "the display");
    // Output to a pipe is buffered, and the loop below may run for a long time, so without this a
    // reader would wait for the line until the program ends.
    std::fflush(stdout);

    QuitWatcher watcher;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        window->PumpEvents(watcher);
        if (watcher.quit)
            break;
        int x = mouseX, y = mouseY;
        if (mouseX < 0)
            window->GetMouse(x, y);
        display.SetCursorPos(x, y);
        // A failed redraw is reported, but the loop goes on and tries again with the next frame.
        if (!display.Redraw())
            std::fprintf(stderr, "redraw: %s\n", display.GetErrorText().c_str());
        // Limits the loop to about 60 rounds a second, so --frames 300 takes at least 4.8 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // cursorImage is a local and is destroyed before the display, so the display has to let go of
    // it first.
    display.SetCursorImage(nullptr);
    return 0;
}
