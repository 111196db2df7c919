#pragma once

#include "Framework/Util/Rect.h"

#include <vector>

namespace Kit {

// A 2-D float vector or float point.
struct Vec2 {
    float x = 0;
    float y = 0;
    Vec2() = default;
    Vec2(float x, float y) : x(x), y(y) {}
    // Scales to unit length with FastInvSqrt; a zero vector stays zero.
    void Normalize();
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

// A float box that grows around points; `clean` means it holds nothing yet.
struct FloatBox {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    bool clean = true;
};

// A plain float 2-D vector, as the colour and vector helpers pass it.
struct Vector2 {
    float x = 0;
    float y = 0;
};

// The vector divided by its length, or the vector itself when the length is 0.
Vector2 Vector2Normalized(const Vector2& v);

using PointList = std::vector<Point>;
using PointGrid = std::vector<PointList>; // rows of equal length

// Float to int truncated towards zero, saturating at the int range (NaN gives 0),
// so values from data can never make the conversion undefined.
int TruncToInt(float value);

// About 1 / sqrt(x): the bit trick with one Newton step (0.4999 in place of 0.5).
float FastInvSqrt(float x);

// Without w: the angle of v (atan2). With w: the angle between the two directions.
float Vector2Angle(const Vec2& v);
float Vector2Angle(const Vec2& v, const Vec2& w);

void FRectExtendToPoint(FloatBox& box, float x, float y);

// The box of every point of every list, always holding the origin.
Rect BoundingRectOfPolylines(const std::vector<PointList>& lists);

// Maps p from the cell rectangle into the quadrilateral (top-left, top-right,
// bottom-right, bottom-left) bilinearly. (0, 0) for a cell of width or height 0.
Point BilinearMapPoint(const Point& p, const Rect& cell, const Point quad[4]);

// A smooth grid of rows x columns points: one open spline per list, one cross
// spline per column through the lists' splines, sampled evenly along each.
PointGrid BuildSplinesFromPolylines(const std::vector<PointList>& lists, int columns, int rows);

// The outline of r, a points along each horizontal edge and b along each vertical
// one, clockwise from the top-left corner, mapped from `area` through the grid.
PointList WarpRectOutline(const Rect& r, const Rect& area, const PointGrid& grid, int a, int b);

} // namespace Kit
