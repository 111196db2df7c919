/*
 * Moves a point towards a target at a fixed speed.
 */
#include "libCore/PointStep.h"

#include <cmath>

namespace Kit {

bool PointStep(Vector2& current, const Vector2& target, float speed) {
    const float dx = target.x - current.x;
    const float dy = target.y - current.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Equality counts as arrival, so speed 0 on the target returns before dividing by 0.
    if (!(speed < distance))
        return true;
    current.x += speed * dx / distance;
    current.y += speed * dy / distance;
    return false;
}

} // namespace Kit
