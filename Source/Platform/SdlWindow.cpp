#include "Platform/FileSizeLimit.h"
#include "Platform/SdlRenderContext.h"
#include "Platform/StopSignals.h"
#include "Platform/System.h"
#include "Platform/TextCodec.h"
#include "Platform/UrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace Platform {
namespace {

int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// The character a key produces by itself where text input gives none: Ctrl with a
// letter makes the control characters 1..26 (Ctrl+C is 3, Ctrl+V 22), and the
// editing keys their ASCII codes.
int ControlCharOf(int vk, bool ctrl) {
    if (ctrl && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    switch (vk) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

uint32_t HeldButtons(uint32_t sdlButtons, uint16_t mod) {
    uint32_t held = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        held |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        held |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        held |= MK_MBUTTON;
    if (mod & KMOD_SHIFT)
        held |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        held |= MK_CONTROL;
    return held;
}

class SdlWindow : public Window {
public:
    // videoProblem: why SDL's video did not start, empty when it runs.
    explicit SdlWindow(std::string videoProblem) : videoProblem(std::move(videoProblem)) {}
    ~SdlWindow() override { Destroy(); }

    bool Create(const WindowSettings& s) override {
        Destroy();
        settings = s;
        createError.clear();
        // SDL_CreateWindow would start the video itself, half-way: a display that
        // was missing when the system started and has come since (another
        // display on the same number) gets a window whose renderer crashes.
        if (!videoProblem.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            createError = videoProblem.empty() ? "the video is not running" : videoProblem;
            return false;
        }
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (s.fullScreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (s.maximizeBox)
            flags |= SDL_WINDOW_RESIZABLE;
        int x = s.x < 0 ? SDL_WINDOWPOS_CENTERED : s.x;
        int y = s.y < 0 ? SDL_WINDOWPOS_CENTERED : s.y;
        window = SDL_CreateWindow(s.title.c_str(), x, y, s.clientWidth, s.clientHeight, flags);
        if (!window) {
            createError = SDL_GetError();
            return false;
        }
        // No renderer yet: an unscaled window shows its frames through its own
        // surface, and a renderer is made only where one is used (a scaled or
        // vertically synchronised picture, a 3-D renderer on the window).
        return true;
    }

    std::string CreateError() const override { return createError; }

    void Destroy() override {
        if (texture)
            SDL_DestroyTexture(texture);
        // The 3-D renderers' textures go with the renderer.
        if (renderContext)
            renderContext->Lose();
        renderContext.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (cursor)
            SDL_FreeCursor(cursor);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        surfaceShown = nullptr;
        ShownFrameLost();
        cursor = nullptr;
    }

    bool Exists() const override { return window != nullptr; }

    void Show(bool activate) override {
        if (!window)
            return;
        SDL_ShowWindow(window);
        if (activate)
            SDL_RaiseWindow(window);
    }
    void Hide() override {
        if (window)
            SDL_HideWindow(window);
    }
    void Minimize() override {
        if (window)
            SDL_MinimizeWindow(window);
    }
    void RestoreAndRaise() override {
        if (!window)
            return;
        SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }

    void PumpEvents(MessageSink& sink) override {
        // A stop the operating system asked for ends the session: the program
        // shuts down without asking, as it does when the desktop session ends.
        if (StopSignalWatch::TakeStopRequest())
            Send(sink, WM_ENDSESSION, 1, 0);
        // SDL's pump reads the window system's connection each time (under X11 a
        // flush and two reads of the socket, nearly always finding nothing), and the
        // loop asks several times an update: it reads at most once in PumpInterval.
        // What is already queued (by a wait that woke for input, or pushed) is
        // taken every time.
        const uint32_t now = SDL_GetTicks();
        if (!pumpedOnce || now - lastPump >= PumpInterval) {
            SDL_PumpEvents();
            lastPump = now;
            pumpedOnce = true;
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            Translate(event, sink);
    }

    bool WaitForEvents(uint32_t milliseconds) override {
        if (!window || !WaitsOnTheWindowSystem())
            return false;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
        return true;
    }

    bool Present(const uint32_t* pixels, int width, int height, int pitchBytes, const SurfaceRect* changed,
                 int count) override {
        if (!window || !pixels || width <= 0 || height <= 0)
            return false;
        if (!MustScaleOrSync(width, height) && (!renderer || IsSoftwareRenderer()) &&
            PresentToSurface(pixels, width, height, pitchBytes, changed, count))
            return true;
        // What the window surface holds is no longer known.
        wholeFrameDue = true;
        if (!EnsureRenderer())
            return false;
        if (!texture || width != textureWidth || height != textureHeight) {
            if (texture)
                SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                        height);
            textureWidth = width;
            textureHeight = height;
            textureHoldsFrame = false;
            if (!texture)
                return false;
        }
        // Only the changed rectangles go up into a texture that holds the frame
        // before; a frame that changed nothing is not shown again, unless the
        // window system lost what the window showed.
        ChangedRects(width, height, changed, count, !textureHoldsFrame);
        if (changedRects.empty() && !renderedFrameLost)
            return true;
        for (const SDL_Rect& area : changedRects) {
            const uint8_t* from = reinterpret_cast<const uint8_t*>(pixels) +
                                  static_cast<size_t>(area.y) * pitchBytes + static_cast<size_t>(area.x) * 4;
            if (SDL_UpdateTexture(texture, &area, from, pitchBytes) != 0) {
                textureHoldsFrame = false;
                return false;
            }
        }
        textureHoldsFrame = true;
        SDL_SetRenderTarget(renderer, nullptr);
        // The bars beside a scaled picture are cleared; a picture of the output's
        // own size covers it whole, and a clear first would only cost a fill of
        // the whole frame (on a software renderer as much as the copy).
        int outputWidth = 0;
        int outputHeight = 0;
        if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 ||
            outputWidth != settings.logicalWidth || outputHeight != settings.logicalHeight) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        renderedFrameLost = false;
        // Drawn over by the renderer: the next frame shown through the surface
        // is shown whole.
        surfaceShown = nullptr;
        return true;
    }

    void SetCapture(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

    // The renderer shared with the 3-D renderers made on this window, made now if
    // the window has none yet; null without a window.
    std::shared_ptr<SdlRenderContext> RenderContext() {
        EnsureRenderer();
        return renderContext;
    }

    bool GetMouse(int& x, int& y) const override {
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        bool inside = window && SDL_GetMouseFocus() == window;
        float lx = static_cast<float>(wx);
        float ly = static_cast<float>(wy);
        if (renderer)
            SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
        x = static_cast<int>(lx);
        y = static_cast<int>(ly);
        return inside && x >= 0 && y >= 0 && x < settings.logicalWidth && y < settings.logicalHeight;
    }

    bool GetPosition(int& x, int& y) const override {
        if (!window)
            return false;
        SDL_GetWindowPosition(window, &x, &y);
        return true;
    }

    bool IsMinimized() const override {
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
    }
    bool HasFocus() const override { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS); }
    bool IsFullScreen() const override { return settings.fullScreen; }

    int RefreshRate() const override {
        SDL_DisplayMode mode;
        int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0)
            return 0;
        return mode.refresh_rate;
    }

    void WarpMouse(int x, int y) override {
        if (!window)
            return;
        int wx = x;
        int wy = y;
        if (renderer)
            SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
        SDL_WarpMouseInWindow(window, wx, wy);
    }

    void SetCursorShape(CursorShape shape) override {
        if (shape == CursorShape::None) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (shape) {
        case CursorShape::Hand:
            id = SDL_SYSTEM_CURSOR_HAND;
            break;
        case CursorShape::Move:
            id = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case CursorShape::Text:
            id = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case CursorShape::Wait:
            id = SDL_SYSTEM_CURSOR_WAIT;
            break;
        default:
            break;
        }
        if (id != cursorId || !cursor) {
            SDL_Cursor* next = SDL_CreateSystemCursor(id);
            if (next) {
                SDL_SetCursor(next);
                if (cursor)
                    SDL_FreeCursor(cursor);
                cursor = next;
                cursorId = id;
            }
        }
        SDL_ShowCursor(SDL_ENABLE);
    }

private:
    // SDL waits on the window system's connection for X11 and Wayland; elsewhere
    // (the dummy driver, say), and with joysticks or sensors open, its wait polls
    // every millisecond, which costs more than the sleep it would replace.
    bool WaitsOnTheWindowSystem() const {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
            return false;
        return SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_SENSOR) == 0;
    }

    void Send(MessageSink& sink, uint32_t message, uint32_t wParam, int32_t lParam) {
        WindowMessage record;
        record.window = WindowMain;
        record.message = message;
        record.wParam = wParam;
        record.lParam = lParam;
        sink.OnWindowMessage(record);
    }

    bool Mine(Uint32 windowId) const { return window && windowId == SDL_GetWindowID(window); }

    void Translate(const SDL_Event& e, MessageSink& sink) {
        switch (e.type) {
        case SDL_QUIT:
            // The last window was closed. SDL turns no signals into quit requests
            // here: the stop-signal watch takes them.
            Send(sink, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (Mine(e.window.windowID))
                TranslateWindowEvent(e.window, sink);
            break;
        case SDL_DISPLAYEVENT:
            Send(sink, WM_DISPLAYCHANGE, 32, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(e.key, sink);
            break;
        case SDL_TEXTINPUT:
            // Text typed with Alt held is a system character, which is not queued.
            if (SDL_GetModState() & KMOD_ALT)
                break;
            for (uint32_t cp : DecodeUtf8(e.text.text)) {
                if (cp >= 32 && cp <= 0xFFFF && cp != 127)
                    Send(sink, WM_CHAR, cp, 1);
            }
            break;
        case SDL_MOUSEMOTION:
            Send(sink, WM_MOUSEMOVE, HeldButtons(e.motion.state, SDL_GetModState()),
                 MakePointParam(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(e.button, sink);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
            int mx = 0;
            int my = 0;
            uint32_t held = HeldButtons(SDL_GetMouseState(&mx, &my), SDL_GetModState());
            Send(sink, WM_MOUSEWHEEL, delta << 16 | held, MakePointParam(mx, my));
            break;
        }
        default:
            break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& w, MessageSink& sink) {
        switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Send(sink, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            Send(sink, WM_MOVE, 0, MakePointParam(w.data1, w.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Send(sink, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            Send(sink, WM_SIZE, SIZE_MAXIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ShownFrameLost();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            ShownFrameLost();
            Send(sink, WM_SIZE, SIZE_RESTORED, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Send(sink, WM_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Send(sink, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ShownFrameLost();
            Send(sink, WM_PAINT, 0, 0);
            break;
        default:
            break;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& k, MessageSink& sink) {
        int vk = VirtualKeyOf(k.keysym.sym);
        if (vk == 0)
            return;
        bool down = k.type == SDL_KEYDOWN;
        bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        bool system = alt || vk == VK_MENU || vk == VK_F1 + 9;
        uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        int32_t lParam = 1 | (k.repeat ? 1 << 30 : 0) | (down ? 0 : static_cast<int32_t>(3u << 30));
        Send(sink, message, static_cast<uint32_t>(vk), lParam);
        if (!down)
            return;
        if (alt) {
            if (vk >= 'A' && vk <= 'Z')
                Send(sink, WM_SYSCHAR, static_cast<uint32_t>(vk - 'A' + 'a'), lParam);
            else if (vk == VK_RETURN)
                Send(sink, WM_SYSCHAR, 13, lParam);
            return;
        }
        int ch = ControlCharOf(vk, ctrl);
        if (ch)
            Send(sink, WM_CHAR, static_cast<uint32_t>(ch), lParam);
    }

    void TranslateButton(const SDL_MouseButtonEvent& b, MessageSink& sink) {
        bool down = b.type == SDL_MOUSEBUTTONDOWN;
        bool twice = down && b.clicks >= 2 && b.clicks % 2 == 0;
        uint32_t message = 0;
        switch (b.button) {
        case SDL_BUTTON_LEFT:
            message = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
        default:
            return;
        }
        Send(sink, message, HeldButtons(SDL_GetMouseState(nullptr, nullptr), SDL_GetModState()),
             MakePointParam(b.x, b.y));
    }

    // Makes the window's renderer if it has none. OpenGL drawn by the processor
    // (Mesa's llvmpipe) would only copy the finished frame into a texture and out
    // again, with a thread pool and libraries of its own: where no graphics card
    // can draw, or the OpenGL found draws in software, SDL's software renderer
    // draws into the window's surface instead.
    bool EnsureRenderer() {
        if (renderer || !window)
            return renderer != nullptr;
        if (AGraphicsCardMayDraw()) {
            renderer = SDL_CreateRenderer(window, -1, settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            if (renderer && OnSoftwareOpenGl(renderer)) {
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            std::fprintf(stderr, "Renderer: %s\n", SDL_GetError());
            return false;
        }
        SDL_RenderSetLogicalSize(renderer, settings.logicalWidth, settings.logicalHeight);
        renderContext = std::make_shared<SdlRenderContext>();
        renderContext->renderer = renderer;
        return true;
    }

    // False where SDL's accelerated renderer could only be OpenGL on the
    // processor: a window system on Linux with no graphics device to open
    // (neither a DRI node nor NVIDIA's), where asking would load Mesa's
    // software rasterizer only to find it is one.
    static bool AGraphicsCardMayDraw() {
#if defined(__linux__)
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
            return true;
        for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/nvidia0"})
            if (access(device, F_OK) == 0)
                return true;
        return false;
#else
        return true;
#endif
    }

    bool IsSoftwareRenderer() const {
        SDL_RendererInfo info{};
        return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }

    // The picture must go through a renderer: the window is not of the frame's
    // size (full screen on a larger desktop), or frames wait for the vertical
    // blank, which a window surface cannot.
    bool MustScaleOrSync(int width, int height) const {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        return windowWidth != width || windowHeight != height || (settings.vsync && RendererMaySync());
    }

    // SDL's software renderer, made without a wait for the vertical blank, shows
    // frames as the window surface does, only after copying each whole: where it
    // is the renderer, or would be, frames of the window's size go straight to
    // the surface even when the settings ask for the wait.
    bool RendererMaySync() const {
        return renderer ? !IsSoftwareRenderer() : AGraphicsCardMayDraw();
    }

    // The window system lost what the window showed (exposed, restored, resized,
    // or no window yet): the next frame is shown whole, whichever way it goes.
    void ShownFrameLost() {
        wholeFrameDue = true;
        renderedFrameLost = true;
    }

    // True when the renderer is OpenGL drawn by the processor.
    static bool OnSoftwareOpenGl(SDL_Renderer* made) {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(made, &info) == 0 && info.name &&
               std::strncmp(info.name, "opengl", 6) == 0 && IsSoftwareRasterizerName(OpenGlDeviceName());
    }

    // With the software renderer and a window of the frame's own size, the frame
    // goes straight into the window's surface, and only the changed rectangles
    // are copied and sent to the window system: a still screen shows nothing
    // again, a small animation only itself. False when the frame must go through
    // the renderer (scaled, or another renderer).
    bool PresentToSurface(const uint32_t* pixels, int width, int height, int pitchBytes,
                          const SurfaceRect* changed, int count) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->w != width || surface->h != height || surface->format->BytesPerPixel != 4 ||
            surface->format->Rmask != 0x00FF0000u || surface->format->Gmask != 0x0000FF00u ||
            surface->format->Bmask != 0x000000FFu || SDL_MUSTLOCK(surface))
            return false;
        ChangedRects(width, height, changed, count, surface != surfaceShown || wholeFrameDue);
        for (const SDL_Rect& area : changedRects)
            for (int y = area.y; y < area.y + area.h; ++y)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                                static_cast<size_t>(area.x) * 4,
                            reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes +
                                static_cast<size_t>(area.x) * 4,
                            static_cast<size_t>(area.w) * 4);
        surfaceShown = surface;
        wholeFrameDue = false;
        // The texture, if any, now holds an older frame than the one shown.
        textureHoldsFrame = false;
        if (!changedRects.empty() && SDL_UpdateWindowSurfaceRects(window, changedRects.data(),
                                                                  static_cast<int>(changedRects.size())) != 0)
            return false;
        return true;
    }

    // Sets changedRects: the frame's changed rectangles cut to it, or the whole
    // frame when asked or when any pixel may have changed.
    void ChangedRects(int width, int height, const SurfaceRect* changed, int count, bool whole) {
        changedRects.clear();
        if (whole || !changed) {
            changedRects.push_back(SDL_Rect{0, 0, width, height});
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int left = std::max(changed[i].left, 0);
            const int top = std::max(changed[i].top, 0);
            const int right = std::min(changed[i].right, width);
            const int bottom = std::min(changed[i].bottom, height);
            if (left < right && top < bottom)
                changedRects.push_back(SDL_Rect{left, top, right - left, bottom - top});
        }
    }

    std::string videoProblem;
    std::string createError;
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<SdlRenderContext> renderContext;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    // Whether the texture holds the last frame presented through it.
    bool textureHoldsFrame = false;
    SDL_Cursor* cursor = nullptr;
    SDL_SystemCursor cursorId = SDL_SYSTEM_CURSOR_ARROW;
    // The window surface the last frame went into whole or in part (null: none,
    // or the renderer drew over it), and whether the window system lost what it
    // showed (exposed, restored, resized): then the next frame is sent whole.
    SDL_Surface* surfaceShown = nullptr;
    bool wholeFrameDue = true;
    // Whether the window system lost what the renderer last showed: the next
    // frame through the renderer is shown even if nothing in it changed.
    bool renderedFrameLost = true;
    std::vector<SDL_Rect> changedRects;
    // The window system's events are read at most once in this many milliseconds
    // (half an update at 100 a second).
    static constexpr uint32_t PumpInterval = 5;
    uint32_t lastPump = 0;
    bool pumpedOnce = false;
};

class SdlSystem : public System {
public:
    SdlSystem() {
        // A save, a settings file or a log that meets a file-size limit fails as
        // a full disk does, told, instead of the signal ending the game unsaved.
        LetWritesPastTheSizeLimitFail();
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A window's surface in plain memory (X11's shared memory), never a
        // texture of an OpenGL renderer made for it behind the program's back.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started) {
            videoProblem = std::string("SDL video: ") + SDL_GetError();
            std::fprintf(stderr, "%s\n", videoProblem.c_str());
        }
    }
    ~SdlSystem() override {
        if (started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<Window> NewWindow() override { return std::make_unique<SdlWindow>(videoProblem); }
    std::unique_ptr<DisplayDevice> NewDisplayDevice() override { return CreateSdlDisplayDevice(); }
    std::unique_ptr<Renderer> NewRenderer(Window& window) override {
        auto* sdlWindow = dynamic_cast<SdlWindow*>(&window);
        if (!sdlWindow || !sdlWindow->RenderContext() || !sdlWindow->RenderContext()->renderer)
            return nullptr;
        // A renderer that draws in software says so (RendererInfo::software); the
        // display's 3-D test refuses it, as it turns and blends sprites slower
        // than the program's own kernels.
        return CreateSdlRenderer(sdlWindow->RenderContext());
    }
    std::unique_ptr<Audio> OpenAudio(std::string* whyNot) override { return OpenSdlAudio(whyNot); }
    std::unique_ptr<SettingsStore> OpenSettingsStore() override { return CreateUserSettingsStore(); }
    Clock& GetClock() override { return clock; }
    // Without the video the system started, a box would wait on whatever display
    // has come since, perhaps another program's that nobody watches.
    int ShowMessageBox(const MessageBoxRequest& box) override {
        return started ? ShowSdlMessageBox(box) : WriteMessageBoxText(box);
    }

    bool GetWorkArea(ScreenRect& area) override {
        SDL_Rect r;
        if (!started || SDL_GetDisplayUsableBounds(0, &r) != 0)
            return false;
        area = {r.x, r.y, r.w, r.h};
        return true;
    }

    bool GetDesktopSize(int& width, int& height) override {
        SDL_DisplayMode mode;
        if (!started || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return false;
        width = mode.w;
        height = mode.h;
        return true;
    }

    int GetScreenDpi() override {
        float vertical = 0;
        if (!started || SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) != 0 || !(vertical >= 1))
            return 96;
        return static_cast<int>(std::lround(std::min(vertical, 1000.0f)));
    }

    bool SetClipboardText(const std::string& latin1) override {
        return started && SDL_SetClipboardText(Latin1ToUtf8(latin1).c_str()) == 0;
    }

    std::string GetClipboardText() override {
        if (!started || !SDL_HasClipboardText())
            return {};
        char* text = SDL_GetClipboardText();
        if (!text)
            return {};
        std::string result = Utf8ToLatin1(text);
        SDL_free(text);
        return result;
    }

    bool OpenUrl(const std::string& url) override { return OpenWebAddress(url); }

private:
    // Before SDL starts, so that the stop signals are ours from the beginning.
    StopSignalWatch stopSignals;
    bool started = false;
    std::string videoProblem;
    SteadyClock clock;
};

} // namespace

std::unique_ptr<System> CreateSdlSystem() {
    return std::make_unique<SdlSystem>();
}

} // namespace Platform
