#pragma once
// The display object: it owns the surfaces every frame is painted into, the screen
// image the widget manager draws on, the pixel format and colour tables of the
// surface routines, the software cursor, and presents finished frames in the
// window.
//
// Surfaces come from the platform's memory-surface provider. The primary surface
// holds the frame as the window shows it, in the window's logical size (the
// design size, or 800 x 600 on a desktop too small for it); the window scales it
// into its client area and letter-boxes it. Screen coordinates and window-client
// coordinates are therefore the same on the primary surface, and the presentation
// rectangle is always the frame's own rectangle (0, 0, width, height); the display
// size and aspect still record what the desktop offers.
//
// The application object owns one display for the life of the process and
// implements DisplayHost for it: it builds the display with Init whenever the
// window is made, draws each frame into GetScreenImage() under GetLock() (keeping
// the screen image locked for the pass), presents it with Redraw, sets
// displayActive while it draws, answers ImageHost::GetDisplay with it so that new
// DDImages land on it, applies cursors through a CursorSet and may run a
// CursorThread for the software cursor.
#include "Framework/Display/D3DInterface.h"
#include "Framework/Display/D3DTester.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/NativeDisplay.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/Rect.h"
#include "Platform/DisplayModes.h"
#include "Platform/Surface.h"
#include "Platform/Window.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class DDImage;
class DisplayHost;
class Image;

// Results of DDInterface::Init.
enum DisplayResult : int {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DD_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
    RESULT_3D_FAIL = 7, // has no name of its own
};
std::string GetDisplayResultName(int code);

// Width -> height -> the highest bit depth seen for that size (modes of 15 bits or
// fewer are not recorded). Filled by enumerating the display modes; shared by all
// displays.
using DisplayModeMap = std::map<int, std::map<int, int>>;
DisplayModeMap& GetDisplayModeMap();
// Highest recorded depth of the size, 0 when none.
int FindDisplayMode(int width, int height);
// Some recorded width >= width and some recorded height >= height (each scan on
// its own).
bool HasDisplayModeAtLeast(int width, int height);
// Records one enumerated mode; always asks for more.
bool DisplayModeEnumCallback(const Platform::DisplayMode& mode);

// What a new surface should be; the pixel format is always the display's.
struct SurfaceRequest {
    int width = 0;
    int height = 0;
    bool videoMemory = false;
};

class DDInterface : public NativeDisplay {
public:
    explicit DDInterface(DisplayHost* host);
    ~DDInterface() override;
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // Builds the whole display; a DisplayResult. Main thread only. A null window
    // runs the display without presenting anything.
    int Init(Platform::Window* window, bool windowed);
    void Cleanup();
    void CreateScreenImage(bool videoMemoryDrawing);
    DDImage* GetScreenImage() const { return screenImage; }
    // Presents the frame; false when nothing was presented or presenting failed.
    // Only the parts noted as changed since the last frame presented (and the
    // software cursor's) are copied to the surface shown and handed to the
    // window; all of it the first time, after a failure and in full screen.
    bool Redraw(const Rect* area = nullptr);
    // Parts of the draw surface written since the last frame presented. Main
    // thread, under GetLock().
    void NoteChangedRects(const std::vector<Rect>& rects);
    void NoteWholeFrameChanged() { wholeFrameChanged = true; }

    // Software cursor. SetCursorPos is the cursor thread's entry.
    void SetCursorPos(int x, int y);
    // Stores the cursor picture; true when it changed. The window system shows it
    // as its colour cursor when it can, else the display draws it itself.
    bool SetCursorImage(Image* image);
    bool IsCursorShownBySystem() const { return cursorBySystem; }
    // Whether the window system may show the picture as its colour cursor (it
    // follows the real mouse); off, the display draws it itself. True when that
    // changed how the picture is shown.
    bool AllowSystemCursor(bool allowed);
    void DrawCursor(Platform::Surface* target, bool screenCoordinates);
    void MoveCursor(Platform::Surface* target, bool screenCoordinates, int x, int y);
    void RestoreCursorArea(Platform::Surface* target, bool screenCoordinates);

    // Creates a surface in the display's format under the lock.
    uint32_t CreateSurface(const SurfaceRequest& request, Platform::SurfacePtr& out);
    void ClearSurface(Platform::Surface* surface);
    // True on failure, after storing "<what>: <error name>" as the error text.
    bool CheckResult(uint32_t result, const char* what);
    // Decides whether 3-D renders: the self-test runs when 3-D is wanted and none
    // ran for this display yet, and turns 3-D off on a failure (or on a warning
    // the first time the machine is tested); a later call turns 3-D back on when
    // it is wanted and the test did not fail. True when a self-test ran now.
    bool Decide3D(Platform::Window* window);
    // The 3-D renderer (always there; drawing with it needs 3-D on and Init done)
    // and the self-test (null until one ran).
    D3DInterface* GetRenderer3D() const { return renderer3D.get(); }
    const D3DTester* GetTester() const { return tester.get(); }
    void RemoveImageTextures(MemoryImage* image) { renderer3D->RemoveImageTextures(image); }

    CriticalSectionObject& GetLock() { return displayLock; }
    // The image host of images made on this display: it reports this display and
    // its 3-D flag, and leaves textures to the default host.
    ImageHost* GetImageHost() { return &imageHost; }
    Platform::DisplayDevice* GetDevice() const { return device.get(); }
    Platform::Surface* GetPrimarySurface() const { return primarySurface.get(); }
    Platform::Surface* GetDrawSurface() const { return drawSurface.get(); }
    Platform::Surface* GetBackBuffer() const { return backBuffer.get(); }
    const std::string& GetErrorText() const { return errorText; }
    bool IsRedHigh() const { return redHigh; }

    // Saturation table of a channel (0 red, 1 green, 2 blue): 2 * 2^bits - 1
    // entries, entry i = min(i, 2^bits - 1).
    const int* SaturationTable(int channel) const { return saturation[channel].data(); }
    // Channel table: entry v = ((v * mask) / 255) & mask.
    const int* ChannelTable(int channel) const { return channelTables[channel].data(); }

    DisplayHost* host;
    bool is3D = false;
    std::atomic<bool> inRedraw{false};
    int width = 0;
    int height = 0;
    Ratio drawAspect;
    int desktopWidth = 0;
    int desktopHeight = 0;
    Ratio desktopAspect;
    bool aspectCorrected = false;
    int displayWidth = 0;
    int displayHeight = 0;
    Ratio displayAspect;
    Rect presentation;
    Rect fullScreenMode;
    int fullScreenDepth = 0;
    int refreshRate = 60;
    int millisecondsPerRefresh = 16;
    std::atomic<bool> displayActive{false};
    Platform::Window* window = nullptr;
    bool windowed = false;
    bool videoMemoryDrawing = false;
    static constexpr int CursorAreaWidth = 36;
    static constexpr int CursorAreaHeight = 39;
    std::atomic<int> cursorX{0};
    std::atomic<int> cursorY{0};
    std::atomic<int> drawnCursorX{0};
    std::atomic<int> drawnCursorY{0};
    Image* cursorImage = nullptr;
    bool cursorDrawn = false;

private:
    class DisplayImageHost : public ImageHost {
    public:
        explicit DisplayImageHost(DDInterface* display) : display(display) {}
        bool Is3DMode() override { return display->is3D; }
        NativeDisplay* GetDisplay() override { return display; }
        void Remove3DData(MemoryImage* image) override { display->RemoveImageTextures(image); }

    private:
        DDInterface* display;
    };

    bool OpenDevice(bool checkResult);
    void EnumerateModes();
    int InitWindowed();
    int InitFullScreen();
    uint32_t ChooseFullScreenMode();
    uint32_t CreatePrimary(int primaryWidth, int primaryHeight, Platform::SurfacePtr& out);
    uint32_t CreateDrawSurface();
    void ReadPixelFormat(const Platform::PixelFormat& format);
    void BuildTables();
    uint32_t BltWhole(Platform::Surface* dest, Platform::Surface* source);
    // Shows the primary surface in the window: the parts given, all of it for null.
    uint32_t Present(const std::vector<Rect>* parts);
    // The parts of the frame to copy to the surface shown: those noted, where
    // the software cursor was shown and where it is drawn now; cut to the frame.
    std::vector<Rect> PartsToShow() const;
    // The parts cut to the frame, the empty ones left out.
    std::vector<Rect> CutToFrame(std::vector<Rect> parts) const;
    // Full screen: brings the back buffer up to the frame drawn, draws the cursor
    // on it and makes it the surface shown; sets the parts to present, or whole.
    uint32_t Flip(std::vector<Rect>& parts, bool& whole);
    uint32_t BltParts(Platform::Surface* dest, Platform::Surface* source, const std::vector<Rect>& parts);
    Rect CursorRect() const { return Rect(drawnCursorX, drawnCursorY, CursorAreaWidth, CursorAreaHeight); }
    // The cursor rectangle at (x, y) cut to the presentation, and the same area
    // relative to the cursor's corner.
    void CursorRects(int x, int y, Rect& dest, Rect& local) const;
    // Saves dest of the target into local of the area, with one retry cut to the
    // screen.
    bool SaveUnder(Platform::Surface* target, Platform::Surface* area, Rect& dest, Rect& local);
    void DrawCursorImage(DDImage* image, int x, int y);
    bool CursorPreconditions() const;
    void UpdateSystemCursor();

    // Shows the frame drawn by the 3-D renderer, with the software cursor.
    uint32_t Present3D();

    DisplayImageHost imageHost{this};
    CriticalSectionObject displayLock;
    std::unique_ptr<D3DInterface> renderer3D;
    std::unique_ptr<D3DTester> tester;
    std::unique_ptr<Platform::DisplayDevice> device;
    Platform::SurfacePtr primarySurface;
    Platform::SurfacePtr backBuffer;
    Platform::SurfacePtr drawSurface;
    Platform::SurfacePtr oldCursorArea;
    Platform::SurfacePtr newCursorArea;
    DDImage* oldCursorImage = nullptr;
    DDImage* newCursorImage = nullptr;
    DDImage* screenImage = nullptr;
    bool cursorBySystem = false;
    bool systemCursorAllowed = true;
    bool redHigh = false;
    std::vector<int> saturation[3];
    std::vector<int> channelTables[3];
    std::vector<uint32_t> presentBuffer;
    // What changed on the draw surface since the last frame presented: the parts
    // noted, or anything. The surface shown differs from the draw surface only
    // there and where the software cursor was drawn on it (cursorShown).
    std::vector<Rect> changedSinceShown;
    bool wholeFrameChanged = true;
    Rect cursorShown;
    // Full screen, the back buffer holds the frame flipped out last, with its
    // cursor: it differs from the draw surface where that frame and the ones
    // after it changed (backBufferStale and changedSinceShown), or anywhere.
    std::vector<Rect> backBufferStale;
    bool backBufferWhole = true;
    std::string errorText;
};

} // namespace Kit
