#include "Framework/Display/Cursors.h"

#include "Framework/Display/DDInterface.h"

namespace Kit {

using Platform::SystemCursor;

SystemCursor CursorSet::ShapeOf(int number) {
    static const SystemCursor shapes[Count] = {
        SystemCursor::Arrow,    SystemCursor::PointingHand, SystemCursor::OpenHand, SystemCursor::IBeam,
        SystemCursor::No,       SystemCursor::SizeAll,      SystemCursor::SizeNESW, SystemCursor::SizeNS,
        SystemCursor::SizeNWSE, SystemCursor::SizeWE,       SystemCursor::Wait,     SystemCursor::Hidden,
        SystemCursor::Hidden,
    };
    if (number < 0 || number >= Count)
        return SystemCursor::Arrow;
    return shapes[number];
}

bool CursorSet::SetCursorImage(int number, Image* image) {
    if (static_cast<unsigned>(number) >= static_cast<unsigned>(Count))
        return false;
    cursorImages[number] = image;
    return true;
}

Image* CursorSet::GetCursorImage(int number) const {
    return static_cast<unsigned>(number) < static_cast<unsigned>(Count) ? cursorImages[number] : nullptr;
}

bool CursorSet::Enforce(DDInterface* display, const CursorState& state) {
    if (!display || !display->GetDevice())
        return false;
    Platform::MouseCursor& cursor = display->GetDevice()->Cursor();
    // During playback the picture is drawn by the display at the demo's mouse; the
    // window system's cursor would follow the real one.
    bool changed = display->AllowSystemCursor(!state.demoPlayback);
    if (state.windowHidden || !state.mouseIn) {
        changed = display->SetCursorImage(nullptr) || changed;
        cursor.ShowSystem(SystemCursor::Arrow);
        return changed;
    }
    Image* image = GetCursorImage(cursorNumber);
    if (image && (customCursors || cursorNumber == 12 || state.demoPlayback)) {
        changed = display->SetCursorImage(image) || changed;
        // During playback the system cursor says that input is not taken while
        // the real mouse lies over the window.
        if (state.demoPlayback)
            cursor.ShowSystem(state.mouseInClient ? SystemCursor::No : SystemCursor::Arrow);
        else if (!display->IsCursorShownBySystem())
            cursor.ShowSystem(SystemCursor::Hidden);
        return changed;
    }
    changed = display->SetCursorImage(nullptr) || changed;
    cursor.ShowSystem(overrideOn ? overrideShape : ShapeOf(cursorNumber));
    return changed;
}

} // namespace Kit
