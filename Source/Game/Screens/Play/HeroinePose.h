#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Food/Product.h"

namespace Kit {

// What the walking-heroine screens ask of the heroine beyond her place in the
// scene: the end-of-day pose and what she carries. Her figure implements it beside
// ScreenCharacter; a figure without it keeps her animation and carries nothing.
class HeroinePose {
public:
    virtual ~HeroinePose() = default;
    // Stops her animation and drops its loop range.
    virtual void StopAnimation() = 0;
    // Selects the animation and holds it on its first frame.
    virtual void HoldAnimation(int index) = 0;
    // Selects the animation and plays it once from its first frame.
    virtual void PlayAnimationOnce(int index) = 0;
    // Takes what she carries out of her hands (empty when nothing).
    virtual ProductRef TakeCarriedItem() = 0;
    // Her picture's rectangle on the screen.
    virtual Rect GetBounds() const = 0;
};

} // namespace Kit
