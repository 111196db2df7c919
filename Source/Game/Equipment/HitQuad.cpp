/*
 * Turns a stored line segment and its margin into two triangles with integer corners and tests
 * points against them. Init only stores values, so on a new or cleared quad ComputeCorners must
 * run before Contains can find a point inside. Contains takes the offset off the tested point, so
 * moving the quad needs no new corners.
 */
#include "Game/Equipment/HitQuad.h"

#include <cmath>
#include <cstdint>

namespace Kit {
namespace {

// The cross product of the edge a->b with a->p; wide enough for any int corner.
int64_t Side(const HitQuad::Corner& a, const HitQuad::Corner& b, int px, int py) {
    return (int64_t(b.x) - a.x) * (int64_t(py) - a.y) - (int64_t(b.y) - a.y) * (int64_t(px) - a.x);
}

// The sign of a product of two sides, without overflowing.
int Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

// The product of the signs is 0 when the point lies on the line a-b, which passes; only opposite
// signs, giving -1, fail.
bool SameSideOrOn(const HitQuad::Corner& a, const HitQuad::Corner& b, const HitQuad::Corner& opposite, int px,
                  int py) {
    return Sign(Side(a, b, opposite.x, opposite.y)) * Sign(Side(a, b, px, py)) >= 0;
}

HitQuad::Corner ToCorner(float x, float y) {
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

} // namespace

bool HitQuad::Triangle::Contains(int x, int y) const {
    return SameSideOrOn(a, b, c, x, y) && SameSideOrOn(b, c, a, x, y) && SameSideOrOn(c, a, b, x, y);
}

void HitQuad::Clear() {
    *this = HitQuad();
}

void HitQuad::Init(float ox, float oy, float dx, float dy, float segmentLength, float segmentMargin) {
    originX = ox;
    originY = oy;
    directionX = dx;
    directionY = dy;
    length = segmentLength;
    margin = segmentMargin;
}

const HitQuad::Triangle& HitQuad::ComputeCorners() {
    const float q = directionX * directionX + directionY * directionY;
    if (q == 0.0f)
        return first;
    // At unit length the direction lets length and margin count in the units of the corners: (3,
    // 4) has q = 25 and len = 5 and becomes (0.6, 0.8).
    const float len = std::sqrt(q);
    directionX /= len;
    directionY /= len;
    const float h = margin;
    const float nearX = originX - h, nearY = originY - h;
    const float farX = originX + directionX * (length + h), farY = originY + directionY * (length + h);
    const float sideX = -directionY * h, sideY = directionX * h;
    const Corner p1 = ToCorner(nearX + sideX, nearY + sideY);
    const Corner p2 = ToCorner(nearX - sideX, nearY - sideY);
    const Corner p3 = ToCorner(farX + sideX, farY + sideY);
    const Corner p4 = ToCorner(farX - sideX, farY - sideY);
    // Both triangles have the edge p1-p4, and points on an edge count as inside, so no gap opens
    // between them.
    first = {p1, p2, p4};
    second = {p1, p3, p4};
    valid = true;
    return first;
}

bool HitQuad::Contains(int x, int y) const {
    if (!valid)
        return false;
    const int px = x - offsetX, py = y - offsetY;
    return first.Contains(px, py) || second.Contains(px, py);
}

} // namespace Kit
