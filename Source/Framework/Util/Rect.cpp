/*
 * Computes the overlap and the bounding box of rectangles from their edges, widened to 64 bits,
 * and clamps the resulting sizes back to int.
 */
#include "Framework/Util/Rect.h"

#include <algorithm>
#include <climits>

namespace Kit {

WinRect RectToWinRect(const Rect& r) {
    return WinRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

namespace {

// Edges are summed in 64 bits: a rectangle far out at the end of the int range
// (a position from data) must not overflow.
long long EndOf(int start, int size) {
    return static_cast<long long>(start) + size;
}

int ClampToIntRange(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
    const long long left = std::max(a.x, b.x);
    const long long right = std::min(EndOf(a.x, a.width), EndOf(b.x, b.width));
    const long long top = std::max(a.y, b.y);
    const long long bottom = std::min(EndOf(a.y, a.height), EndOf(b.y, b.height));
    const long long width = right - left;
    const long long height = bottom - top;
    // Zero passes, so touching rectangles keep their shared edge: (0, 0, 10, 10) and (10, 0, 5, 5)
    // give (10, 0, 0, 5).
    if (width < 0 || height < 0)
        return Rect();
    return Rect(static_cast<int>(left), static_cast<int>(top), ClampToIntRange(width),
                ClampToIntRange(height));
}

// Empty rectangles count too: (0, 0, 0, 0) joined with (5, 5, 10, 10) gives (0, 0, 15, 15), not
// the second one alone.
Rect Rect::BoundingUnion(const Rect& other) const {
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    const long long right = std::max(EndOf(x, width), EndOf(other.x, other.width));
    const long long bottom = std::max(EndOf(y, height), EndOf(other.y, other.height));
    return Rect(left, top, ClampToIntRange(right - left), ClampToIntRange(bottom - top));
}

} // namespace Kit
