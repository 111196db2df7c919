#pragma once
// The application's thirteen numbered cursors: each number has a system shape, and
// any number may be given a picture that the display shows instead while custom
// cursors are on (number 12 always). The application owns one set, forwards its
// cursor calls to it and runs Enforce wherever the cursor must be applied.
#include "Platform/Cursor.h"

namespace Kit {

class DDInterface;
class Image;

// What Enforce needs to know of the application's state.
struct CursorState {
    bool windowHidden = false;
    bool mouseIn = true; // the mouse is over the drawing area
    bool demoPlayback = false;
    bool mouseInClient = false; // during playback: the real mouse lies inside the client area
};

class CursorSet {
public:
    static constexpr int Count = 13;

    // The system shape of a number; other numbers show the arrow.
    static Platform::SystemCursor ShapeOf(int number);

    void SetCursor(int number) { cursorNumber = number; }
    int GetCursor() const { return cursorNumber; }
    void EnableCustomCursors(bool on) { customCursors = on; }
    // Ignored for numbers outside 0..12; null removes the picture. True when stored.
    bool SetCursorImage(int number, Image* image);
    Image* GetCursorImage(int number) const;
    // A cursor that replaces the numbered system shapes while set.
    void SetOverride(bool on, Platform::SystemCursor shape = Platform::SystemCursor::Arrow) {
        overrideOn = on;
        overrideShape = shape;
    }

    // Applies the cursor to the display and the window system; true when the
    // display's cursor picture changed (the next frame must then be presented).
    bool Enforce(DDInterface* display, const CursorState& state);

    int cursorNumber = 0;
    Image* cursorImages[Count] = {};
    bool customCursors = false;
    bool overrideOn = false;
    Platform::SystemCursor overrideShape = Platform::SystemCursor::Arrow;
};

} // namespace Kit
