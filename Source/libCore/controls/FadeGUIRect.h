#pragma once

#include "libCore/Fader.h"

namespace Kit {

class Widget;

// A fader that colours a rectangle control: each step's colour, clamped to
// 0..255, becomes the control's fill (colour 0).
class FadeGUIRect : public Fader {
public:
    // The rectangle is not owned and may be null (then nothing is coloured).
    FadeGUIRect(Widget* rect, const ColorVector& from, const ColorVector& to, float step)
        : Fader(from, to, step), rect(rect) {}

    void ApplyColor(const ColorVector& color) override;

protected:
    Widget* rect;
};

} // namespace Kit
