#pragma once

#include "Framework/Geometry/Geometry.h"

namespace Kit {

// One step of `speed` from `current` straight toward `target`. When the target is
// no farther than one step, nothing moves and the step reports arrival (true): the
// last partial step is never taken. Label scaling and dialog movers move this way.
bool PointStep(Vector2& current, const Vector2& target, float speed);

} // namespace Kit
