/*
 * Works out where a turned picture lands and which columns of a row can be sampled. Place turns
 * the corners forward into a bounding box and keeps the sine and cosine; ForEachSample walks back
 * into the source with the same two values and has NarrowAxis shrink one column range, first for
 * u, then for v.
 */
#include "Framework/Graphics/RotatedBlit.h"

#include <cmath>

namespace Kit {
namespace RotatedBlit {

bool Place(float x, float y, const Rect& sourceRect, const Rect& clip, int destWidth, int destHeight,
           double angle, float centerX, float centerY, Placement& placement) {
    float theta = static_cast<float>(angle);
    float cosT = std::cos(theta);
    float sinT = std::sin(theta);
    float minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    const float cornersX[2] = {0, static_cast<float>(sourceRect.width)};
    const float cornersY[2] = {0, static_cast<float>(sourceRect.height)};
    for (float px : cornersX) {
        for (float py : cornersY) {
            float cornerX = centerX + (px - centerX) * cosT + (py - centerY) * sinT + x;
            float cornerY = centerY + (py - centerY) * cosT - (px - centerX) * sinT + y;
            minX = std::min(minX, cornerX);
            maxX = std::max(maxX, cornerX);
            minY = std::min(minY, cornerY);
            maxY = std::max(maxY, cornerY);
        }
    }
    Rect inside = IntersectRects(clip, Rect(0, 0, destWidth, destHeight));
    FRect area =
        FRect(minX, minY, maxX - minX, maxY - minY)
            .Intersection(FRect(static_cast<float>(inside.x), static_cast<float>(inside.y),
                                static_cast<float>(inside.width), static_cast<float>(inside.height)));
    // Filled in even when the result is false.
    placement = Placement{x, y, centerX, centerY, cosT, sinT, area};
    return area.width > 0 && area.height > 0;
}

bool NarrowAxis(int64_t pos, int64_t step, int64_t size, bool vertical, int64_t& first, int64_t& last) {
    if (step > 0) {
        if (pos >= (size - 1) * One)
            return false;
        first = std::max(first, (One - pos) / step);
        // A sample also reads the next texel, so the range ends before the last one: size 10, pos
        // 0 and step One give last = 8, which reads texels 8 and 9.
        last = std::min(last, (size * One - pos - 98303) / step);
    } else if (step < 0) {
        if (pos < 0)
            return false;
        first = std::max(first, (size * One - pos - 163839) / step);
        // From pos 2 * One with step -One, the vertical axis runs to column 2, the horizontal one
        // only to column 1.
        last = std::min(last, vertical ? -(pos / step) : (32767 - pos) / step);
    } else if (pos < 0 || pos >= (size - 1) * One) {
        return false;
    }
    return true;
}

} // namespace RotatedBlit
} // namespace Kit
