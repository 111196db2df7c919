#pragma once

namespace Kit {

// Bits of the widget flags.
enum WidgetFlag : int {
    WidgetFlagUpdate = 1,      // Update and UpdateF are called
    WidgetFlagMarkDirty = 2,   // the widget is marked dirty on every update
    WidgetFlagDraw = 4,        // Draw is called
    WidgetFlagClip = 8,        // drawing is clipped to the widget's rectangle
    WidgetFlagAllowMouse = 16, // the hit test may enter and return the widget
    WidgetFlagAllowFocus = 32, // below a modal widget, removing it takes the focus away
};

// Flags switched on and off: flags = (flags | add) & ~remove.
struct FlagsChange {
    int add = 0;
    int remove = 0;

    FlagsChange() = default;
    FlagsChange(int add, int remove) : add(add), remove(remove) {}
    int Apply(int flags) const { return (flags | add) & ~remove; }
};

// The flags handed down a traversal. Widgets after the base modal widget (above it)
// use aboveFlags, the others belowFlags.
struct WidgetFlagState {
    int aboveFlags = 0;
    int belowFlags = 0;
    bool aboveModal = true;

    int Active() const { return aboveModal ? aboveFlags : belowFlags; }
};

} // namespace Kit
