/*
 * Keeps a window's state in plain fields instead of on a screen. Create must succeed before
 * Present accepts pictures; Present then records what was shown and which areas changed, and can
 * keep a full copy of the frame.
 */
#include "Platform/Window.h"

#include <algorithm>

namespace Platform {

bool NullWindow::Create(const WindowSettings& newSettings) {
    // Failed attempts count too, but leave settings and exists as they were.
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
        // Removed before the sink runs, so the sink may add messages; those are handled in this
        // same call.
        pending.pop_front();
        sink.OnWindowMessage(message);
    }
}

void NullWindow::KeepShownFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                                const SurfaceRect* changed, int count) {
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    const SurfaceRect whole{0, 0, width, height};
    // The width is compared as well because 4 x 6 and 6 x 4 have equal pixel counts.
    if (shownWidth != width || shownFrame.size() != size) {
        shownWidth = width;
        shownFrame.assign(size, 0);
        // The cleared copy holds nothing yet, so the changed areas alone would leave the rest
        // black.
        changed = nullptr;
    }
    if (!changed) {
        changed = &whole;
        count = 1;
    }
    // Bytes to pixels: 2560 becomes 640. Zero or less means rows without padding.
    const int pitch = pitchBytes > 0 ? pitchBytes / static_cast<int>(sizeof(uint32_t)) : width;
    for (int i = 0; i < count; ++i) {
        const SurfaceRect& rect = changed[i];
        const int left = std::max(rect.left, 0);
        // Right and bottom are exclusive: -5 to 10 in a width of 8 copies columns 0 to 7.
        const int right = std::min(rect.right, width);
        for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height) && left < right; ++y)
            std::copy(pixels + static_cast<ptrdiff_t>(y) * pitch + left,
                      pixels + static_cast<ptrdiff_t>(y) * pitch + right,
                      shownFrame.begin() + static_cast<ptrdiff_t>(y) * width + left);
    }
}

bool NullWindow::Present(const uint32_t* pixels, int width, int height, int pitchBytes,
                         const SurfaceRect* changed, int count) {
    if (presentFails || !exists)
        return false;
    ++presentCount;
    if (pixels && width > 0 && height > 0)
        lastPixel = pixels[0];
    if (keepsShownFrame && pixels && width > 0 && height > 0)
        KeepShownFrame(pixels, width, height, pitchBytes, changed, count);
    // A non-null list with count 0 leaves lastWhole false and lastChanged empty.
    lastWhole = changed == nullptr;
    lastChanged.clear();
    if (changed && count > 0)
        lastChanged.assign(changed, changed + count);
    // Called last, so the callback sees this present's records.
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
