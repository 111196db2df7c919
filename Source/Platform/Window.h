#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// The program's one window: opens at a client size, reports whether the user asked
// to close it, and shows a finished frame of 32-bit XRGB pixels scaled to the window.
class Window {
public:
    virtual ~Window() = default;
    virtual bool Open(const std::string& title, int width, int height) = 0;
    // Handles pending window-system events; false once the user asked to close.
    virtual bool PumpEvents() = 0;
    virtual void Present(const uint32_t* pixels, int width, int height, int pitchBytes) = 0;
};

// A window through SDL2; under SDL's dummy video driver it opens nothing visible.
std::unique_ptr<Window> CreateSdlWindow();
// A window that exists only in memory, for tests.
std::unique_ptr<Window> CreateNullWindow();

} // namespace Platform
