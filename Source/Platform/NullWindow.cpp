#include "Platform/Window.h"

namespace Platform {

bool NullWindow::Create(const WindowSettings& newSettings) {
    ++createCount;
    if (createFails)
        return false;
    settings = newSettings;
    exists = true;
    return true;
}

void NullWindow::PumpEvents(MessageSink& sink) {
    while (!pending.empty()) {
        WindowMessage message = pending.front();
        pending.pop_front();
        sink.OnWindowMessage(message);
    }
}

bool NullWindow::Present(const uint32_t* pixels, int width, int height, int, const SurfaceRect* changed,
                         int count) {
    if (presentFails || !exists)
        return false;
    ++presentCount;
    if (pixels && width > 0 && height > 0)
        lastPixel = pixels[0];
    lastWhole = changed == nullptr;
    lastChanged.clear();
    if (changed && count > 0)
        lastChanged.assign(changed, changed + count);
    if (onPresent)
        onPresent();
    return true;
}

bool NullWindow::GetMouse(int& x, int& y) const {
    x = mouseX;
    y = mouseY;
    return mouseInside;
}

void NullWindow::WarpMouse(int x, int y) {
    ++warpCount;
    mouseX = x;
    mouseY = y;
    mouseInside = true;
    WindowMessage message;
    message.message = WM_MOUSEMOVE;
    message.lParam = MakePointParam(x, y);
    Post(message);
}

bool NullWindow::GetPosition(int& x, int& y) const {
    x = settings.x;
    y = settings.y;
    return exists;
}

} // namespace Platform
