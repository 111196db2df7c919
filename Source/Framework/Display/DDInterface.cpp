/*
 * Keeps a frame's surfaces (the draw surface, the one the window shows, a back buffer) and moves
 * 2-D or 3-D frames between them and onto the window. Init tears down earlier state, opens the
 * device, settles whether 3-D is used, takes sizes from the host, then creates the surfaces,
 * cursor areas and screen image. Between frames NoteChangedRects gathers changed areas; Redraw,
 * which does nothing unless displayActive is set, copies those areas or the whole frame, adds the
 * cursor and presents. Recorded display modes live outside the instances and are shared by them.
 */
#include "Framework/Display/DDInterface.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Display/SurfacePixels.h"
#include "Framework/Util/DXResult.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Kit {

std::string GetDisplayResultName(int code) {
    static const char* const names[] = {"RESULT_OK",
                                        "RESULT_FAIL",
                                        "RESULT_DD_CREATE_FAIL",
                                        "RESULT_SURFACE_FAIL",
                                        "RESULT_EXCLUSIVE_FAIL",
                                        "RESULT_DISPCHANGE_FAIL",
                                        "RESULT_INVALID_COLORDEPTH"};
    // The table is indexed by the numeric code, so its order must follow the codes. Negative codes
    // and those above 6 get the fallback name instead of reading past the end.
    if (code >= 0 && code <= 6)
        return names[code];
    return "RESULT_UNKNOWN";
}

// The map is built on the first call and outlives each DDInterface, so Cleanup leaves the modes in
// place and Init enumerates again only when the map is empty. It is keyed by width, then height,
// and holds a bit depth.
DisplayModeMap& GetDisplayModeMap() {
    static DisplayModeMap modes;
    return modes;
}

// Returns the recorded bit depth, which callers also use as a yes or no. Zero can mean "not
// recorded" because DisplayModeEnumCallback stores no depth below 16.
int FindDisplayMode(int width, int height) {
    const DisplayModeMap& modes = GetDisplayModeMap();
    auto w = modes.find(width);
    if (w == modes.end())
        return 0;
    auto h = w->second.find(height);
    return h == w->second.end() ? 0 : h->second;
}

bool HasDisplayModeAtLeast(int width, int height) {
    bool wideEnough = false;
    bool highEnough = false;
    for (const auto& [w, heights] : GetDisplayModeMap()) {
        wideEnough |= w >= width;
        for (const auto& entry : heights)
            highEnough |= entry.first >= height;
    }
    return wideEnough && highEnough;
}

// Keeps the greatest depth for each size, whatever order the modes arrive in: 640x480 at 16 and
// then 32 bits ends as 32, and so does 32 and then 16. Depths of 15 bits or fewer are passed over.
// The result is true even for a skipped mode, and EnumerateModes ignores it.
bool DisplayModeEnumCallback(const Platform::DisplayMode& mode) {
    if (mode.bitsPerPixel <= 15)
        return true;
    int known = FindDisplayMode(mode.width, mode.height);
    if (known == 0 || known < mode.bitsPerPixel)
        GetDisplayModeMap()[mode.width][mode.height] = mode.bitsPerPixel;
    return true;
}

// Opening the device here makes the modes known before Init runs. A failure is silent at this
// point, since Init drops the device and opens it again with checking on.
DDInterface::DDInterface(DisplayHost* host) : host(host), renderer3D(std::make_unique<D3DInterface>(this)) {
    if (OpenDevice(false))
        EnumerateModes();
}

DDInterface::~DDInterface() {
    // Cleanup still calls the renderer and the device's cursor, so it has to run before the
    // renderer is destroyed.
    Cleanup();
    renderer3D.reset();
    tester.reset();
}

// With checkResult false a missing device leaves errorText untouched; the return value is the same
// either way.
bool DDInterface::OpenDevice(bool checkResult) {
    device = host ? host->CreateDisplayDevice() : nullptr;
    if (!device) {
        if (checkResult)
            CheckResult(DDERR_NODIRECTDRAWHW, "DirectDrawCreate");
        return false;
    }
    return true;
}

void DDInterface::EnumerateModes() {
    for (const Platform::DisplayMode& mode : device->GetModes())
        DisplayModeEnumCallback(mode);
}

// True means failure, so callers write "if (CheckResult(...)) return". On success errorText keeps
// whatever it held before.
bool DDInterface::CheckResult(uint32_t result, const char* what) {
    if (result == DD_OK)
        return false;
    errorText = FormatString("%s: %s", what, GetDirectXErrorName(result).c_str());
    return true;
}

// Also serves as the first step of Init, so it must cope with a half-built display: an Init that
// returned early leaves its surfaces and images for this method to release. Pointers are nulled
// after deletion, which makes a second call harmless.
void DDInterface::Cleanup() {
    CriticalSectionLock lock(displayLock);
    displayActive = false;
    if (renderer3D)
        renderer3D->Cleanup();
    delete oldCursorImage;
    delete newCursorImage;
    oldCursorImage = newCursorImage = nullptr;
    oldCursorArea.reset();
    newCursorArea.reset();
    delete screenImage;
    screenImage = nullptr;
    drawSurface.reset();
    backBuffer.reset();
    primarySurface.reset();
    changedSinceShown.clear();
    // Old rectangles say nothing about surfaces yet to be created, so the next 2-D frame has to be
    // copied whole.
    wholeFrameChanged = true;
    cursorShown = Rect();
    // The system cursor is put back through the device, so this must come before the device is
    // released.
    if (device && cursorBySystem)
        device->Cursor().ShowSystem(Platform::SystemCursor::Arrow);
    cursorBySystem = false;
    device.reset();
}

// Surfaces take the desktop's pixel format, so copies between them need no conversion as long as
// the desktop format stays the same. The out pointer is emptied first, and an early return for a
// missing device or unsupported format leaves it null.
uint32_t DDInterface::CreateSurface(const SurfaceRequest& request, Platform::SurfacePtr& out) {
    // Init already holds this lock when it gets here, so displayLock must allow the same thread to
    // enter it again.
    CriticalSectionLock lock(displayLock);
    out.reset();
    if (!device)
        return DDERR_NOTINITIALIZED;
    Platform::PixelFormat format = device->GetDesktopFormat();
    if (!format.IsSupported())
        return DDERR_INVALIDPIXELFORMAT;
    uint32_t result =
        Platform::Surface::Create(request.width, request.height, format, request.videoMemory, out);
    if (result != DD_OK)
        return result;
    // True when the channels are ordered blue, green, red from the low bits up: masks 0xFF, 0xFF00
    // and 0xFF0000 give true, and the reverse order gives false.
    redHigh = format.blueMask < format.greenMask && format.greenMask < format.redMask;
    return DD_OK;
}

uint32_t DDInterface::CreatePrimary(int primaryWidth, int primaryHeight, Platform::SurfacePtr& out) {
    SurfaceRequest request;
    request.width = primaryWidth;
    request.height = primaryHeight;
    request.videoMemory = true;
    // A new surface holds none of the current frame, so noted rectangles would not be enough to
    // fill it.
    wholeFrameChanged = true;
    return CreateSurface(request, out);
}

uint32_t DDInterface::CreateDrawSurface() {
    wholeFrameChanged = true;
    return CreateSurface({width, height, is3D}, drawSurface);
}

void DDInterface::ClearSurface(Platform::Surface* surface) {
    if (surface)
        surface->Clear();
}

// Returns true only on the call that creates the tester and runs the test. The tester outlives
// Cleanup, so later Init calls reuse its verdict and get false.
bool DDInterface::Decide3D(Platform::Window* testWindow) {
    if (!tester) {
        if (!host || !host->Wants3D())
            return false;
        tester = std::make_unique<D3DTester>(host);
        tester->minVideoMemory = host->GetMinVideoMemory();
        tester->recommendedVideoMemory = host->GetRecommendedVideoMemory();
        D3DTester::Desktop desktop;
        if (device) {
            desktop.bitsPerPixel = device->GetDesktopFormat().bitDepth;
            device->GetDesktopSize(desktop.width, desktop.height);
        }
        tester->TestD3D(testWindow, desktop);
        // A failure rules 3-D out on any test, a mere warning only on the first one. In the second
        // case failureReason stays empty, so a later call can still turn 3-D on.
        if (!tester->failureReason.empty() || (tester->firstTest && !tester->warning.empty()))
            is3D = false;
        return true;
    }
    // Turns 3-D on for a later Init if the host now wants it, is not in the middle of switching,
    // and the stored test found no reason to refuse.
    if (host && host->Wants3D() && !is3D && !host->Is3DSwitching() && tester->failureReason.empty())
        is3D = true;
    return false;
}

// Each step relies on the one before: the device must exist before the 3-D decision, sizes before
// surfaces, and surfaces before the images that wrap them. An early return leaves the partial
// state for Cleanup. displayActive is still false on return, so Redraw refuses to draw until it is
// set.
int DDInterface::Init(Platform::Window* newWindow, bool newWindowed) {
    CriticalSectionLock lock(displayLock);
    displayActive = false;
    if (!host || !host->IsMainThread())
        return RESULT_FAIL;
    Cleanup();
    if (!OpenDevice(true))
        return RESULT_DD_CREATE_FAIL;
    // The left side must be evaluated first, because it creates the tester that the right side
    // reads.
    if (Decide3D(newWindow) && tester->firstTest)
        host->OnFirst3DTest();

    width = host->GetDesignWidth();
    height = host->GetDesignHeight();
    drawAspect = Ratio(width, height);
    // Without a desktop size the design size stands in, so the aspect comparison in full screen
    // finds no difference and adds no boxing.
    if (!device->GetDesktopSize(desktopWidth, desktopHeight)) {
        desktopWidth = width;
        desktopHeight = height;
    }
    desktopAspect = Ratio(desktopWidth, desktopHeight);
    displayWidth = width;
    displayHeight = height;
    displayAspect = drawAspect;
    aspectCorrected = false;
    presentation = Rect(0, 0, width, height);
    host->SetScreenRect(presentation);
    fullScreenDepth = host->GetFullScreenDepth();
    window = newWindow;
    windowed = newWindowed;
    cursorDrawn = false;
    OutputDebugFormat("Application requests %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(width),
                      static_cast<unsigned long>(height), drawAspect.numerator, drawAspect.denominator);

    if (GetDisplayModeMap().empty())
        EnumerateModes();
    // When the design size is not available, 800x600 is used here and for the primary surfaces,
    // while the draw surface keeps the design size.
    fullScreenMode = host->IsDesignSizeAvailable() ? Rect(0, 0, width, height) : Rect(0, 0, 800, 600);

    int result = windowed ? InitWindowed() : InitFullScreen();
    if (result != RESULT_OK)
        return result;

    OutputDebugFormat("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(width),
                      static_cast<unsigned long>(height), drawAspect.numerator, drawAspect.denominator);
    int hz = 0;
    bool known = device->GetRefreshRate(hz);
    // The rate is held between 60 and 100, and the host is told when the real one is unknown or
    // outside that range. The lower bound also keeps the division below away from zero.
    if (!known || hz < 60) {
        hz = 60;
        host->SetVSyncBroken();
    } else if (hz > 100) {
        hz = 100;
        host->SetVSyncBroken();
    }
    refreshRate = hz;
    // Integer division rounds down: 60 Hz gives 16 ms, 75 gives 13 and 100 gives 10.
    millisecondsPerRefresh = 1000 / refreshRate;

    SurfaceRequest areaRequest{CursorAreaWidth, CursorAreaHeight, false};
    if (CheckResult(CreateSurface(areaRequest, oldCursorArea), "CreateSurface OldCursorArea") ||
        CheckResult(CreateSurface(areaRequest, newCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    // These images are owned through raw pointers. The Cleanup at the start of Init has deleted
    // the previous pair, so assigning here leaks nothing.
    oldCursorImage = new DDImage(this);
    oldCursorImage->SetSurface(oldCursorArea);
    oldCursorImage->SetImageMode(false, false);
    newCursorImage = new DDImage(this);
    newCursorImage->SetSurface(newCursorArea);
    newCursorImage->SetImageMode(false, false);

    const Platform::PixelFormat& format = primarySurface->Format();
    // Present knows two layouts: it widens 16-bit pixels and hands anything else to the window as
    // 32-bit ones. Other depths must therefore stop here.
    if (format.bitDepth != 16 && format.bitDepth != 32)
        return RESULT_INVALID_COLORDEPTH;
    ReadPixelFormat(format);
    CreateScreenImage(videoMemoryDrawing);
    UpdateSystemCursor();
    // The renderer comes last because it is set up from the display built above. Its own message
    // is copied into errorText, as no result code passes through CheckResult here.
    if (is3D && !renderer3D->InitFromDisplay()) {
        errorText = "3D init error: " + renderer3D->GetErrorText();
        return RESULT_3D_FAIL;
    }
    return RESULT_OK;
}

int DDInterface::InitWindowed() {
    OutputDebugFormat("Hack aspect is                   [%2d:%2d]\n", 4, 3);
    OutputDebugFormat("Window is            %4lu x %4lu [%2d:%2d]\n",
                      static_cast<unsigned long>(displayWidth), static_cast<unsigned long>(displayHeight),
                      displayAspect.numerator, displayAspect.denominator);
    int primaryWidth = host->IsDesignSizeAvailable() ? width : 800;
    int primaryHeight = host->IsDesignSizeAvailable() ? height : 600;
    uint32_t result = CreatePrimary(primaryWidth, primaryHeight, primarySurface);
    // Tested ahead of CheckResult so that an unsupported desktop format gets its own return code
    // rather than the general surface failure; errorText is not set on this path.
    if (result == DDERR_INVALIDPIXELFORMAT)
        return RESULT_INVALID_COLORDEPTH;
    if (CheckResult(result, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateDrawSurface(), "CreateSurface Windowed DrawSurface"))
        return RESULT_SURFACE_FAIL;
    return RESULT_OK;
}

int DDInterface::InitFullScreen() {
    OutputDebugFormat("Desktop is           %4lu x %4lu [%2d:%2d]\n",
                      static_cast<unsigned long>(desktopWidth), static_cast<unsigned long>(desktopHeight),
                      desktopAspect.numerator, desktopAspect.denominator);
    // A 4:3 design of 800x600 on a 1920x1080 desktop takes this branch: the display becomes
    // 1920x1080 at 16:9, while width, height and presentation stay 800x600.
    if (is3D && drawAspect.LessThan(desktopAspect)) {
        // Pillar-boxed: the frame keeps its aspect inside the wider desktop. The
        // window does the boxing, so the frame's rectangle in window coordinates
        // stays the frame's own.
        displayWidth = desktopWidth;
        displayHeight = desktopHeight;
        displayAspect = desktopAspect;
        aspectCorrected = true;
    }
    OutputDebugFormat("Display is           %4lu x %4lu [%2d:%2d]\n",
                      static_cast<unsigned long>(displayWidth), static_cast<unsigned long>(displayHeight),
                      displayAspect.numerator, displayAspect.denominator);
    if (CheckResult(ChooseFullScreenMode(), "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    int primaryWidth = host->IsDesignSizeAvailable() ? width : 800;
    int primaryHeight = host->IsDesignSizeAvailable() ? height : 600;
    uint32_t result = CreatePrimary(primaryWidth, primaryHeight, primarySurface);
    if (result == DDERR_INVALIDPIXELFORMAT)
        return RESULT_INVALID_COLORDEPTH;
    if (CheckResult(result, "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;
    // The back buffer is made exactly like the primary, in the same size, because Flip shows a
    // frame by exchanging the two pointers.
    if (CheckResult(CreatePrimary(primaryWidth, primaryHeight, backBuffer), "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;
    if (aspectCorrected) {
        // The frame does not cover the whole display when boxed, so both surfaces start cleared;
        // either one may be shown first after a flip.
        ClearSurface(primarySurface.get());
        ClearSurface(backBuffer.get());
    }
    if (CheckResult(CreateDrawSurface(), "CreateSurface FullScreen DrawSurface"))
        return RESULT_SURFACE_FAIL;
    return RESULT_OK;
}

// Tries the current display size, then the design size, then the desktop size, and stops at the
// first one recorded. If none is recorded, the sizes stay as they were and the result is still
// DD_OK.
uint32_t DDInterface::ChooseFullScreenMode() {
    // Full screen scales into the desktop as it is, so "setting" a recorded mode
    // only decides the draw and display sizes.
    if (!host->IsDesignSizeAvailable())
        return DD_OK;
    if (FindDisplayMode(displayWidth, displayHeight))
        return DD_OK;
    if (FindDisplayMode(width, height)) {
        drawAspect = Ratio(width, height);
        displayWidth = width;
        displayHeight = height;
        displayAspect = drawAspect;
        presentation = Rect(0, 0, width, height);
        return DD_OK;
    }
    if (FindDisplayMode(desktopWidth, desktopHeight)) {
        // The desktop's own size: the window centres and scales the frame in it.
        displayWidth = desktopWidth;
        displayHeight = desktopHeight;
        displayAspect = desktopAspect;
        aspectCorrected = drawAspect.LessThan(desktopAspect);
        host->SetScreenRect(presentation);
    }
    return DD_OK;
}

// BuildTables and the redHigh test read the masks from the members, so SetPixelFormat has to be
// called first.
void DDInterface::ReadPixelFormat(const Platform::PixelFormat& format) {
    SetPixelFormat(format.bitDepth, format.redMask, format.greenMask, format.blueMask);
    redHigh = blueMask < greenMask && greenMask < redMask;
    BuildTables();
}

void DDInterface::BuildTables() {
    const int bits[3] = {redBits, greenBits, blueBits};
    const uint32_t masks[3] = {redMask, greenMask, blueMask};
    for (int c = 0; c < 3; ++c) {
        int top = (1 << bits[c]) - 1;
        // Sized to be indexed by the sum of two channel values. With 5 bits top is 31, the largest
        // sum is 62, and the table has 63 entries; index 40 gives 31, so an addition clamps
        // without a branch.
        saturation[c].resize(2 * (top + 1) - 1);
        for (int i = 0; i < static_cast<int>(saturation[c].size()); ++i)
            saturation[c][i] = std::min(i, top);
        channelTables[c].resize(256);
        // Scales an 8-bit value into the channel's place in the pixel. For mask 0xF800, 128 gives
        // 128 * 63488 / 255 = 31868 (0x7C7C), masked to 0x7800, and 255 gives the full mask. The
        // product is 32-bit unsigned: 255 * 0xFF0000 still fits, but a mask in the top byte would
        // wrap.
        for (uint32_t v = 0; v < 256; ++v)
            channelTables[c][v] = static_cast<int>(((v * masks[c]) / 255) & masks[c]);
    }
}

void DDInterface::CreateScreenImage(bool videoMemory) {
    CriticalSectionLock lock(displayLock);
    // In 3-D the frame lives in the renderer's drawing target, which only the
    // screen image on the draw surface reaches.
    videoMemoryDrawing = videoMemory && !is3D;
    // Windowed setup makes no back buffer, so it is created here. If that fails, drawing falls
    // back to the draw surface instead of failing Init.
    if (!backBuffer && drawSurface) {
        SurfaceRequest request{width, height, true};
        if (CreateSurface(request, backBuffer) != DD_OK)
            videoMemoryDrawing = false;
    }
    delete screenImage;
    screenImage = new DDImage(this);
    Platform::SurfacePtr target = videoMemoryDrawing ? backBuffer : drawSurface;
    if (target)
        screenImage->SetSurface(target);
    screenImage->lockForbidden = videoMemoryDrawing;
    screenImage->videoMemory = videoMemoryDrawing;
    screenImage->SetImageMode(false, false);
}

uint32_t DDInterface::BltWhole(Platform::Surface* dest, Platform::Surface* source) {
    if (!dest || !source)
        return DDERR_INVALIDOBJECT;
    return dest->Blt(nullptr, source, nullptr);
}

void DDInterface::NoteChangedRects(const std::vector<Rect>& rects) {
    // Frames drawn and not presented (a minimised window, a lost display) add up
    // to the whole frame soon enough.
    constexpr size_t kMostNoted = 64;
    // The limit is tested before adding: 60 noted and 4 new are kept, 60 and 5 become the whole
    // frame. Once that happens, further rectangles are dropped until Redraw shows a frame.
    if (wholeFrameChanged || changedSinceShown.size() + rects.size() > kMostNoted) {
        changedSinceShown.clear();
        wholeFrameChanged = true;
        return;
    }
    changedSinceShown.insert(changedSinceShown.end(), rects.begin(), rects.end());
}

std::vector<Rect> DDInterface::PartsToShow() const {
    std::vector<Rect> parts = changedSinceShown;
    // The cursor's former place must be sent too, or its old picture would stay on the window.
    // DrawCursor has to run before this method, since cursorDrawn decides whether the new place is
    // added.
    parts.push_back(cursorShown);
    if (cursorDrawn)
        parts.push_back(CursorRect());
    return CutToFrame(std::move(parts));
}

// In an 800-wide frame, a part at x 790 with width 20 is cut to width 10, and one wholly outside
// is dropped. The draw surface must exist.
std::vector<Rect> DDInterface::CutToFrame(std::vector<Rect> parts) const {
    const Rect frame(0, 0, drawSurface->Width(), drawSurface->Height());
    for (Rect& part : parts)
        part = IntersectRects(part, frame);
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const Rect& r) { return r.IsEmpty(); }),
                parts.end());
    return parts;
}

uint32_t DDInterface::Flip(std::vector<Rect>& parts, bool& whole) {
    // Drawn elsewhere, or into a back buffer of another size, the frame is
    // copied and shown whole.
    const bool partial = !videoMemoryDrawing && !wholeFrameChanged &&
                         backBuffer->Width() == drawSurface->Width() &&
                         backBuffer->Height() == drawSurface->Height();
    uint32_t result = DD_OK;
    // The back buffer is two frames behind, so it needs the areas it missed last time as well as
    // the new ones. After a first whole flip, the second copies whole again because the other
    // surface has never had a frame; from the third on, the stale list suffices.
    if (partial && !backBufferWhole) {
        std::vector<Rect> stale = backBufferStale;
        stale.insert(stale.end(), changedSinceShown.begin(), changedSinceShown.end());
        result = BltParts(backBuffer.get(), drawSurface.get(), CutToFrame(std::move(stale)));
    } else if (!videoMemoryDrawing) {
        result = BltWhole(backBuffer.get(), drawSurface.get());
    }
    // The cursor position can change while a frame is being drawn, so it is read once and kept for
    // this frame.
    drawnCursorX = cursorX.load();
    drawnCursorY = cursorY.load();
    DrawCursor(backBuffer.get(), true);
    if (result != DD_OK) {
        // The copy may have stopped partway, so the buffer's contents are unknown and the next
        // flip must refill it. Nothing is swapped.
        backBufferWhole = true;
        return result;
    }
    // The window shows the surface flipped out: the one flipped in differs from
    // it where the frame changed and where the cursor was and is.
    whole = !partial;
    if (partial)
        parts = PartsToShow();
    // The surface flipped out differs from the draw surface where this frame
    // changed and where the cursor is drawn on it.
    backBufferStale = changedSinceShown;
    // cursorShown still holds the previous frame's position here, which is where the cursor sits
    // on the surface being flipped out. Redraw updates it only afterwards.
    backBufferStale.push_back(cursorShown);
    backBufferWhole = !partial;
    std::swap(primarySurface, backBuffer);
    return DD_OK;
}

uint32_t DDInterface::BltParts(Platform::Surface* dest, Platform::Surface* source,
                               const std::vector<Rect>& parts) {
    if (!dest || !source)
        return DDERR_INVALIDOBJECT;
    for (const Rect& part : parts) {
        // Rect stores a size but SurfaceRect stores edges: x 10 with width 20 becomes 10 to 30.
        const Platform::SurfaceRect r{part.x, part.y, part.x + part.width, part.y + part.height};
        if (const uint32_t result = dest->Blt(&r, source, &r); result != DD_OK)
            return result;
    }
    return DD_OK;
}

// A null list means the whole frame. Having no window counts as success, while a window that
// refuses the frame is reported as a lost surface, which makes Redraw send the next one whole.
uint32_t DDInterface::Present(const std::vector<Rect>* parts) {
    if (!window)
        return DD_OK;
    Platform::Surface& primary = *primarySurface;
    const uint8_t* pixels = primary.Pixels();
    int pitch = primary.Pitch();
    if (primary.Format().bitDepth == 16) {
        // The window takes 32-bit pixels: widen each channel's top bits.
        presentBuffer.resize(static_cast<size_t>(primary.Width()) * primary.Height());
        for (int y = 0; y < primary.Height(); ++y)
            SurfacePixels::WidenRow(
                reinterpret_cast<const uint16_t*>(pixels + static_cast<size_t>(y) * pitch),
                presentBuffer.data() + static_cast<size_t>(y) * primary.Width(), primary.Width(),
                primary.Format());
        pixels = reinterpret_cast<const uint8_t*>(presentBuffer.data());
        // The widened copy has no padding between rows, so its pitch is the width times 4 bytes
        // and not the surface's own pitch.
        pitch = primary.Width() * 4;
    }
    std::vector<Platform::SurfaceRect> changed;
    if (parts)
        for (const Rect& part : *parts)
            changed.push_back({part.x, part.y, part.x + part.width, part.y + part.height});
    // An empty list is no part at all, where a null one would be the whole frame.
    static const Platform::SurfaceRect noPart{};
    const Platform::SurfaceRect* list = !parts ? nullptr : changed.empty() ? &noPart : changed.data();
    const bool shown = window->Present(reinterpret_cast<const uint32_t*>(pixels), primary.Width(),
                                       primary.Height(), pitch, list, static_cast<int>(changed.size()));
    return shown ? DD_OK : DDERR_SURFACELOST;
}

uint32_t DDInterface::Present3D() {
    drawnCursorX = cursorX.load();
    drawnCursorY = cursorY.load();
    if (!window)
        return DD_OK;
    // The renderer draws the cursor only when the system is not showing one; a null image means
    // none.
    const bool softwareCursor = cursorImage && !cursorBySystem && host && host->IsDesignSizeAvailable();
    return renderer3D->PresentFrame(softwareCursor ? cursorImage : nullptr, drawnCursorX, drawnCursorY)
               ? DD_OK
               : DDERR_SURFACELOST;
}

// Returns true once the frame has been handed over, and false if the display is inactive, surfaces
// are missing or a step failed. inRedraw is set for the duration, so each later return must clear
// it.
bool DDInterface::Redraw(const Rect*) {
    CriticalSectionLock lock(displayLock);
    if (!displayActive || !primarySurface || !drawSurface)
        return false;
    inRedraw = true;

    if (is3D) {
        // A renderer call that failed during the frame ends 3-D; nothing is shown.
        if (!renderer3D->GetErrorText().empty()) {
            inRedraw = false;
            is3D = false;
            return false;
        }
        renderer3D->EndDraw();
        // The renderer presents a full frame, so rectangles noted for the 2-D path have no further
        // use.
        changedSinceShown.clear();
        uint32_t shown = Present3D();
        inRedraw = false;
        return !CheckResult(shown, windowed ? "Redraw Windowed" : "Redraw FullScreen Flip");
    }

    // Anything still drawing into the draw surface holds its lock; a lock of our
    // own waits for nothing here, but refuses to present a surface held open.
    Platform::SurfaceDesc desc;
    if (drawSurface->Lock(desc) == DD_OK)
        drawSurface->Unlock();

    uint32_t result = DD_OK;
    const char* what = "Redraw Windowed";
    // Windowed from the draw surface, only what changed goes to the surface shown
    // and the window; every other way, the whole frame.
    std::vector<Rect> parts;
    bool whole = true;
    bool flipped = false;
    if (windowed && !videoMemoryDrawing) {
        drawnCursorX = cursorX.load();
        drawnCursorY = cursorY.load();
        // The cursor is painted straight onto the draw surface, copied out with the frame, and
        // then removed by putting back the saved area, so the next frame starts without it.
        DrawCursor(drawSurface.get(), false);
        whole = wholeFrameChanged;
        if (whole) {
            result = BltWhole(primarySurface.get(), drawSurface.get());
        } else {
            parts = PartsToShow();
            result = BltParts(primarySurface.get(), drawSurface.get(), parts);
        }
        if (cursorDrawn) {
            RestoreCursorArea(drawSurface.get(), false);
            // Set back to true because the cursor, though gone from the draw surface, is still on
            // the surface shown; cursorShown below depends on this flag.
            cursorDrawn = true;
        }
    } else if (windowed) {
        drawnCursorX = cursorX.load();
        drawnCursorY = cursorY.load();
        DrawCursor(backBuffer.get(), false);
        result = BltWhole(primarySurface.get(), backBuffer.get());
        // The drawing surface must not keep the cursor into the next frame.
        if (cursorDrawn) {
            RestoreCursorArea(backBuffer.get(), false);
            cursorDrawn = true;
        }
    } else if (!host->IsPopupShowing() && host->AllowsPageFlipping()) {
        what = "Redraw FullScreen Flip";
        flipped = true;
        result = Flip(parts, whole);
    } else {
        what = "Redraw FullScreen Blt";
        result = BltWhole(primarySurface.get(), drawSurface.get());
    }
    if (!flipped) {
        // The back buffer keeps a frame the draw surface has since moved on from.
        backBufferWhole = true;
    }
    if (result == DD_OK)
        result = Present(whole ? nullptr : &parts);
    // Presented, the surface shown is the draw surface with the cursor drawn
    // where it is now; failed, anything may differ.
    changedSinceShown.clear();
    // After a failure the rectangles just cleared are lost, so this flag makes the next frame go
    // out whole.
    wholeFrameChanged = result != DD_OK;
    cursorShown = cursorDrawn ? CursorRect() : Rect();
    inRedraw = false;
    return !CheckResult(result, what);
}

} // namespace Kit
