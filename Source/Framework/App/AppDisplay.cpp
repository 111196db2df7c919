// The application's side of the display: the answers the display asks of it,
// drawing each frame onto the display's screen image, and the cursors.
#include "Framework/App/AppBase.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"

namespace Kit {

std::unique_ptr<Platform::DisplayDevice> AppBase::CreateDisplayDevice() {
    return system ? system->NewDisplayDevice() : nullptr;
}

bool AppBase::Is3DMode() {
    return display && display->is3D;
}

NativeDisplay* AppBase::GetDisplay() {
    return display.get();
}

void AppBase::Remove3DData(MemoryImage* image) {
    if (display)
        display->RemoveImageTextures(image);
}

std::unique_ptr<Platform::Renderer> AppBase::CreateRenderer(Platform::Window& rendererWindow) {
    return system ? system->NewRenderer(rendererWindow) : nullptr;
}

void AppBase::OnRendererError(const std::string& text) {
    RegistryWriteString("Test3D\\RuntimeError", text);
}

std::string AppBase::GetSettingsKey() const {
    std::string key;
    std::string name;
    return SettingsPath("Test3D", key, name) ? key : std::string();
}

DDImage* AppBase::GetScreenImage() const {
    return display ? display->GetScreenImage() : nullptr;
}

bool AppBase::DrawScreenPass() {
    DDImage* screen = GetScreenImage();
    if (!screen || widgetManager->image != screen)
        return widgetManager->DrawScreen();
    // The cursor thread and the loader draw into images of this display too; the
    // frame is drawn whole under the display's lock, onto the locked surface.
    CriticalSectionLock lock(display->GetLock());
    screen->LockSurface();
    bool dirty = widgetManager->DrawScreen();
    screen->UnlockSurface();
    display->NoteChangedRects(widgetManager->ChangedRectsOfFrame());
    return dirty;
}

void AppBase::FailDisplay(int result) {
    std::wstring text = GetText("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ");
    text += WidenString(GetDisplayResultName(result));
    text += L" ";
    text += WidenString(display ? display->GetErrorText() : std::string());
    PopupW(text);
    Exit(ExitCodeFatal);
}

void AppBase::FailWindow(const std::string& why) {
    WriteDebugOutput("Window: cannot be made (" + why + "); the game ends\n");
    std::wstring text =
        GetText("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") + L"window system";
    if (!why.empty())
        text += L" (" + WidenString(why) + L")";
    PopupW(text);
    Exit(ExitCodeFatal);
}

// --- Cursors -------------------------------------------------------------------------

void AppBase::SetCursor(int number) {
    cursorNumber = number;
    EnforceCursor();
}

void AppBase::EnableCustomCursors(bool on) {
    customCursors = on;
    EnforceCursor();
}

void AppBase::SetCursorImage(int number, Image* image) {
    if (cursors.SetCursorImage(number, image))
        EnforceCursor();
}

void AppBase::SetCursorOverride(const Platform::SystemCursor* shape) {
    if (shape)
        cursors.SetOverride(true, *shape);
    else
        cursors.SetOverride(false);
    EnforceCursor();
}

void AppBase::EnforceCursor() {
    if (!display)
        return;
    cursors.cursorNumber = cursorNumber;
    cursors.customCursors = customCursors;
    CursorState state;
    state.windowHidden = windowHidden;
    state.mouseIn = mouseIn;
    state.demoPlayback = demoPlayback;
    int x = 0;
    int y = 0;
    state.mouseInClient = demoPlayback && window && window->GetMouse(x, y);
    // The display shows the picture (the window system's colour cursor, or its own
    // software cursor); the window's shape is left to it.
    if (cursors.Enforce(display.get(), state))
        forceRedraw = true;
}

void AppBase::PauseCursorThread() {
    cursorThreadPaused = true;
}

void AppBase::ResumeCursorThread() {
    cursorThreadPaused = false;
}

void AppBase::StartCursorThread() {
    if (cursorThread.IsRunning() || !display)
        return;
    cursorThread.Start(display.get(), this);
}

void AppBase::StopCursorThread() {
    cursorThread.Stop();
}

bool AppBase::GetCursorThreadMouse(int& x, int& y) {
    if (demoPlayback) {
        x = demoMouseX;
        y = demoMouseY;
        return true;
    }
    // Window events are read on the main thread only; the thread follows the
    // position they reported last.
    x = lastMouseX;
    y = lastMouseY;
    return true;
}

void AppBase::NoteMousePosition(int x, int y) {
    if (x != lastMouseX || y != lastMouseY)
        cursorThread.Nudge();
    lastMouseX = x;
    lastMouseY = y;
    // During playback the software cursor shows the demo's mouse, not the real one.
    if (!demoPlayback)
        MoveDisplayCursor(x, y);
}

void AppBase::DemoWatchRealMouse() {
    int x = 0;
    int y = 0;
    const bool inside = window && window->GetMouse(x, y);
    if (inside == demoRealMouseInside)
        return;
    demoRealMouseInside = inside;
    EnforceCursor();
}

void AppBase::MoveDisplayCursor(int x, int y) {
    if (!display || (display->cursorX == x && display->cursorY == y))
        return;
    // The next frame draws the software cursor here; while the display draws the
    // cursor itself, that frame is presented even when nothing else changed.
    display->cursorX = x;
    display->cursorY = y;
    if (demoPlayback)
        cursorThread.Nudge(); // the demo's mouse moved
    if (display->cursorImage && !display->IsCursorShownBySystem())
        forceRedraw = true;
}

} // namespace Kit
