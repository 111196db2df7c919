// The debug overlay: a small image in the top-right corner with the frame rate or
// the mouse position, drawn over each presented frame.
#include "Framework/App/AppBase.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"

#include <cmath>

namespace Kit {

void AppBase::PrepareOverlay(uint32_t now) {
    if (!overlayFont)
        overlayFont = std::make_unique<SysFont>("Tahoma", 8);
    if (!overlayImage) {
        overlayImage = std::make_unique<MemoryImage>();
        overlayImage->Create(50, overlayFont->GetHeight() + 4);
    }
    uint32_t elapsed = now - overlayMeasureTime;
    if (elapsed >= 1000) {
        overlayFps = static_cast<int>(std::lround(overlayFrames * 1000.0 / elapsed));
        overlayFrames = 0;
        overlayMeasureTime = now;
    }
    std::string text = overlayKind == 1
                           ? FormatString("%d,%d", widgetManager->lastMouseX, widgetManager->lastMouseY)
                           : FormatString("FPS: %d", overlayFps);
    overlayImage->Clear();
    Graphics g(overlayImage.get());
    // Opaque, so that each frame's overlay covers the last one.
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, overlayImage->GetWidth(), overlayImage->GetHeight());
    g.SetFont(overlayFont.get());
    g.SetColor(Color(255, 255, 255));
    DrawString(g, WidenString(text), 2, 2 + overlayFont->GetAscent());
}

void AppBase::DrawOverlay() {
    DDImage* screen = GetScreenImage();
    if (!showOverlay || !overlayImage || !screen)
        return;
    ++overlayFrames; // frames presented
    CriticalSectionLock lock(display->GetLock());
    screen->LockSurface();
    Graphics g(screen);
    const Rect area(width - overlayImage->GetWidth(), 0, overlayImage->GetWidth(), overlayImage->GetHeight());
    g.DrawImage(overlayImage.get(), area.x, area.y);
    screen->UnlockSurface();
    display->NoteChangedRects({area});
    // Drawn over the frame, outside what the widgets know: drawn again under it next.
    widgetManager->MarkAllDirty();
}

} // namespace Kit
