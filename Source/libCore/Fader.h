#pragma once

#include "libCore/ColorVector.h"

namespace Kit {

// Walks a colour towards a target by a fixed distance in red-green-blue-alpha space
// per update and lands exactly on the target. The subclass puts the colour where it
// belongs (a fade rectangle, a control's colour).
class Fader {
public:
    Fader(const ColorVector& from, const ColorVector& to, float step);
    virtual ~Fader() = default;

    // current = to, done, and the colour applied.
    virtual void JumpToEnd();
    virtual void ApplyColor(const ColorVector& color) = 0;

    // One step per tick; nothing once done.
    void Update();

    const ColorVector& Current() const { return current; }
    bool IsDone() const { return done; }

protected:
    ColorVector from;
    ColorVector to;
    float step;
    ColorVector current;
    bool done = false;
};

} // namespace Kit
