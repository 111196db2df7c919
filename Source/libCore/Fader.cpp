/*
 * Moves a colour towards its target by a fixed distance per update and hands each new colour to
 * ApplyColor.
 */
#include "libCore/Fader.h"

namespace Kit {

Fader::Fader(const ColorVector& from, const ColorVector& to, float step)
    : from(from), to(to), step(step), current(from) {}

void Fader::JumpToEnd() {
    current = to;
    done = true;
    ApplyColor(current);
}

void Fader::Update() {
    if (done)
        return;
    ColorVector difference = ColorVectorSub(to, current);
    float length = difference.Length();
    // With step 4 and distance 10, the distance left goes 10, 6, 2, then jumps to the end.
    if (step > length) {
        JumpToEnd();
        return;
    }
    difference.Normalize();
    current.Add(ColorVectorScale(difference, step));
    ApplyColor(current);
}

} // namespace Kit
