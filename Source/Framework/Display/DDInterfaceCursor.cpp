// The software cursor: composed over a saved copy of the pixels under it, moved
// with two small areas so that neither the background nor half a cursor flashes.
// When the window system can show the picture as its colour cursor, it does, and
// the display draws nothing.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/DXResult.h"

namespace Kit {
namespace {

// Platform rectangles hold edges, not sizes: x 10 with width 36 becomes left 10 and right 46.
Platform::SurfaceRect ToSurfaceRect(const Rect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

uint32_t BltRect(Platform::Surface* dest, const Rect& destRect, Platform::Surface* source,
                 const Rect& sourceRect) {
    // A surface that was not made yields an error code here, so SaveUnder sees a failed copy
    // instead of a null dereference.
    if (!dest || !source)
        return DDERR_INVALIDOBJECT;
    Platform::SurfaceRect d = ToSurfaceRect(destRect);
    Platform::SurfaceRect s = ToSurfaceRect(sourceRect);
    return dest->Blt(&d, source, &s);
}

} // namespace

// Pictures are compared by address, so setting the same Image again after repainting its pixels
// returns false and does not hand them to the window system.
bool DDInterface::SetCursorImage(Image* image) {
    CriticalSectionLock lock(displayLock);
    if (image == cursorImage)
        return false;
    cursorImage = image;
    UpdateSystemCursor();
    return true;
}

bool DDInterface::AllowSystemCursor(bool allowed) {
    CriticalSectionLock lock(displayLock);
    if (allowed == systemCursorAllowed)
        return false;
    systemCursorAllowed = allowed;
    const bool wasSystem = cursorBySystem;
    UpdateSystemCursor();
    return wasSystem != cursorBySystem;
}

// Decides afresh who shows the cursor; both callers hold displayLock. Without a device the
// previous decision stands.
void DDInterface::UpdateSystemCursor() {
    if (!device)
        return;
    bool wasSystem = cursorBySystem;
    cursorBySystem = false;
    // The cast gives null both for no picture and for an Image without its own pixels; the latter
    // is left to the software cursor.
    auto* picture = dynamic_cast<MemoryImage*>(cursorImage);
    if (picture && systemCursorAllowed && host && host->IsDesignSizeAvailable() && picture->width > 0 &&
        picture->height > 0) {
        const uint32_t* argb = picture->GetBits();
        cursorBySystem = argb && device->Cursor().ShowPicture(argb, picture->width, picture->height, 0, 0);
    }
    if (wasSystem && !cursorBySystem && !cursorImage)
        device->Cursor().ShowSystem(Platform::SystemCursor::Arrow);
    // A software cursor no longer wanted leaves the presented frame.
    if (cursorDrawn && (cursorBySystem || !cursorImage) && primarySurface)
        RestoreCursorArea(primarySurface.get(), true);
}

bool DDInterface::CursorPreconditions() const {
    return displayActive && cursorImage && !cursorBySystem && primarySurface && oldCursorArea &&
           newCursorArea && drawSurface && host && host->IsDesignSizeAvailable();
}

// At x -10, y 5 on an 800 x 600 presentation, dest becomes (0, 5, 26, 39) and local (10, 0, 26,
// 39), so the ten columns off screen are skipped in the cursor area too.
void DDInterface::CursorRects(int x, int y, Rect& dest, Rect& local) const {
    dest = IntersectRects(Rect(x, y, CursorAreaWidth, CursorAreaHeight), presentation);
    local = Rect(dest.x - x, dest.y - y, dest.width, dest.height);
}

// Both rectangles are in-out: after a retry they describe the smaller part really saved, and the
// caller must use them for its later copies so that target and area stay aligned.
bool DDInterface::SaveUnder(Platform::Surface* target, Platform::Surface* area, Rect& dest, Rect& local) {
    if (BltRect(area, local, target, dest) == DD_OK)
        return true;
    Rect screen(0, 0, primarySurface->Width(), primarySurface->Height());
    Rect cut = IntersectRects(dest, screen);
    local = Rect(local.x + cut.x - dest.x, local.y + cut.y - dest.y, cut.width, cut.height);
    dest = cut;
    return BltRect(area, local, target, dest) == DD_OK;
}

void DDInterface::DrawCursorImage(DDImage* image, int x, int y) {
    if (!image || !cursorImage)
        return;
    Graphics g(image);
    g.DrawImage(cursorImage, x, y);
}

// Saves the background into oldCursorArea first, since RestoreCursorArea and MoveCursor rely on
// it. If that fails, cursorDrawn stays false and both do nothing.
void DDInterface::DrawCursor(Platform::Surface* target, bool) {
    if (!CursorPreconditions() || !target) {
        cursorDrawn = false;
        return;
    }
    Rect dest, local;
    CursorRects(drawnCursorX, drawnCursorY, dest, local);
    cursorDrawn = SaveUnder(target, oldCursorArea.get(), dest, local);
    if (!cursorDrawn)
        return;
    if (target == drawSurface.get() && !is3D && screenImage) {
        DrawCursorImage(screenImage, drawnCursorX, drawnCursorY);
        return;
    }
    // Background and picture are joined off screen and reach the target in one copy, while
    // oldCursorArea keeps the clean background.
    newCursorArea->Blt(nullptr, oldCursorArea.get(), nullptr);
    DrawCursorImage(newCursorImage, 0, 0);
    BltRect(target, dest, newCursorArea.get(), local);
}

void DDInterface::MoveCursor(Platform::Surface* target, bool, int x, int y) {
    if (!cursorDrawn || !host || !host->IsDesignSizeAvailable())
        return;
    if (!CursorPreconditions() || !target) {
        cursorDrawn = false;
        return;
    }
    Rect oldDest, oldLocal, newDest, newLocal;
    CursorRects(drawnCursorX, drawnCursorY, oldDest, oldLocal);
    CursorRects(x, y, newDest, newLocal);
    // The old cursor is still on the target, so where the two positions overlap this copy picks up
    // its pixels; the next block replaces them.
    SaveUnder(target, newCursorArea.get(), newDest, newLocal);

    int dx = x - drawnCursorX;
    int dy = y - drawnCursorY;
    // The overlap is in the old area's coordinates. Moving 5 right gives (5, 0, 31, 39) there,
    // which is (0, 0, 31, 39) in the new area.
    Rect overlap = IntersectRects(Rect(dx, dy, CursorAreaWidth, CursorAreaHeight),
                                  Rect(0, 0, CursorAreaWidth, CursorAreaHeight));
    if (overlap.width > 0 || overlap.height > 0) {
        // The old area holds the true background of the shared part.
        Rect inNew(overlap.x - dx, overlap.y - dy, overlap.width, overlap.height);
        BltRect(newCursorArea.get(), inNew, oldCursorArea.get(), overlap);
        // Must follow the copy above, which needs the clean background. With the moved cursor
        // painted into the old area, putting that area back already shows the cursor's shared part
        // in its new place.
        DrawCursorImage(oldCursorImage, dx, dy);
    }
    BltRect(target, oldDest, oldCursorArea.get(), oldLocal);
    // The new area is clean background only until the cursor is drawn into it, so it is kept for
    // the next move or restore first.
    oldCursorArea->Blt(nullptr, newCursorArea.get(), nullptr);
    DrawCursorImage(newCursorImage, 0, 0);
    BltRect(target, newDest, newCursorArea.get(), newLocal);
    drawnCursorX = x;
    drawnCursorY = y;
}

// Relies on drawnCursorX and drawnCursorY still being where the cursor was painted. Clearing
// cursorDrawn makes a second call harmless.
void DDInterface::RestoreCursorArea(Platform::Surface* target, bool) {
    if (!cursorDrawn || !primarySurface)
        return;
    Rect rect = IntersectRects(CursorRect(), Rect(0, 0, width, height));
    Rect local(rect.x - drawnCursorX, rect.y - drawnCursorY, rect.width, rect.height);
    BltRect(target, rect, oldCursorArea.get(), local);
    cursorDrawn = false;
}

void DDInterface::SetCursorPos(int x, int y) {
    // Stored before the early return, so a position arriving during a redraw is still recorded
    // although nothing is painted for it.
    cursorX = x;
    cursorY = y;
    if (inRedraw)
        return;
    CriticalSectionLock lock(displayLock);
    // In 3-D the cursor is drawn over each frame as it is shown.
    if (cursorBySystem || !primarySurface || is3D) {
        drawnCursorX = x;
        drawnCursorY = y;
        return;
    }
    // Taken before the move overwrites it, because the place the cursor left must be shown again
    // as well.
    const Rect was = cursorShown;
    if (cursorDrawn) {
        MoveCursor(primarySurface.get(), true, x, y);
    } else {
        drawnCursorX = x;
        drawnCursorY = y;
        DrawCursor(primarySurface.get(), true);
    }
    cursorShown = cursorDrawn ? CursorRect() : Rect();
    // Only the main thread may hand frames to the window; elsewhere the next frame
    // shows the moved cursor, with where it was.
    if (cursorDrawn && displayActive && host && host->IsMainThread()) {
        const Rect frame(0, 0, primarySurface->Width(), primarySurface->Height());
        const std::vector<Rect> parts{IntersectRects(was, frame), IntersectRects(cursorShown, frame)};
        Present(&parts);
    } else {
        changedSinceShown.push_back(was);
    }
}

} // namespace Kit
