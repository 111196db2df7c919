#pragma once
// One picture standing for several stretches of one picture drawn one over another
// in one colour, each faded by its own alpha (a glow's widening passes): drawn with
// a single blit it looks like the stretches drawn one by one, up to rounding, and
// reads and writes the destination once instead of once a stretch.
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"

#include <vector>

namespace Kit {

class MemoryImage;

struct FadedStretch {
    Rect dest;     // the stretch's place on the picture made
    int alpha = 0; // 0 to 255
};

// Fills `into` (made at its size): each pixel's alpha is how much of what lies
// below would be covered by the stretches of `source`'s `sourceRect`, mirrored if
// asked, taken in order; its colour is `color`'s. The stretches take the nearest
// samples as the display's fast stretch does, so each lands on the same pixels.
void ComposeStretchCoverage(MemoryImage& into, MemoryImage& source, const Rect& sourceRect,
                            const std::vector<FadedStretch>& stretches, bool mirrored, const Color& color);

} // namespace Kit
