#include "Framework/Util/Rect.h"

#include <algorithm>

namespace Kit {

WinRect RectToWinRect(const Rect& r) {
    return WinRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

Rect IntersectRects(const Rect& a, const Rect& b) {
    int left = std::max(a.x, b.x);
    int right = std::min(a.x + a.width, b.x + b.width);
    int top = std::max(a.y, b.y);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    int width = right - left;
    int height = bottom - top;
    if (width < 0 || height < 0)
        return Rect();
    return Rect(left, top, width, height);
}

Rect Rect::BoundingUnion(const Rect& other) const {
    int left = std::min(x, other.x);
    int top = std::min(y, other.y);
    int right = std::max(x + width, other.x + other.width);
    int bottom = std::max(y + height, other.y + other.height);
    return Rect(left, top, right - left, bottom - top);
}

} // namespace Kit
