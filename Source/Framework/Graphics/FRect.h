#pragma once
#include <algorithm>

namespace Kit {

// A float rectangle: x, y, width, height.
struct FRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    FRect() = default;
    FRect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

    // The common area, as IntersectRects does for ints: a negative width or height
    // gives an all-zero rectangle; a width of exactly 0 stays.
    FRect Intersection(const FRect& other) const {
        float left = std::max(x, other.x);
        float top = std::max(y, other.y);
        float w = std::min(x + width, other.x + other.width) - left;
        float h = std::min(y + height, other.y + other.height) - top;
        if (w < 0 || h < 0)
            return FRect();
        return FRect(left, top, w, h);
    }
};

} // namespace Kit
