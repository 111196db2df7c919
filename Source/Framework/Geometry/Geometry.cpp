#include "Framework/Geometry/Geometry.h"

#include "Framework/Geometry/NaturalCubicSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kit {

int TruncToInt(float value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

float FastInvSqrt(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5f3759dfu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - y * (x * 0.4999f * y));
}

void Vec2::Normalize() {
    if (x == 0 && y == 0)
        return;
    const float inv = FastInvSqrt(x * x + y * y);
    x *= inv;
    y *= inv;
}

Vector2 Vector2Normalized(const Vector2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0)
        return v;
    return Vector2{v.x / length, v.y / length};
}

float Vector2Angle(const Vec2& v) {
    return std::atan2(v.y, v.x);
}

float Vector2Angle(const Vec2& v, const Vec2& w) {
    Vec2 a = v;
    Vec2 b = w;
    a.Normalize();
    b.Normalize();
    // The approximate unit lengths can put the product a hair beyond 1, where
    // acos has no value; parallel directions must give 0 (or pi), not NaN.
    const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(dot);
}

void FRectExtendToPoint(FloatBox& box, float x, float y) {
    if (box.clean) {
        box.x1 = box.x2 = x;
        box.y1 = box.y2 = y;
        box.clean = false;
        return;
    }
    box.x1 = std::min(box.x1, x);
    box.x2 = std::max(box.x2, x);
    box.y1 = std::min(box.y1, y);
    box.y2 = std::max(box.y2, y);
}

Rect BoundingRectOfPolylines(const std::vector<PointList>& lists) {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const PointList& list : lists) {
        for (const Point& p : list) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Point BilinearMapPoint(const Point& p, const Rect& cell, const Point quad[4]) {
    if (cell.width == 0 || cell.height == 0)
        return Point(0, 0);
    const float v = static_cast<float>(p.y - cell.y) / static_cast<float>(cell.height);
    const float u = static_cast<float>(p.x - cell.x) / static_cast<float>(cell.width);
    const float leftX = quad[0].x + (quad[3].x - quad[0].x) * v;
    const float leftY = quad[0].y + (quad[3].y - quad[0].y) * v;
    const float rightX = quad[1].x + (quad[2].x - quad[1].x) * v;
    const float rightY = quad[1].y + (quad[2].y - quad[1].y) * v;
    return Point(TruncToInt(leftX + (rightX - leftX) * u), TruncToInt(leftY + (rightY - leftY) * u));
}

namespace {

// The share i / (count - 1) of a curve's length; a single sample sits at the start.
float EvenDistance(float length, int i, int count) {
    if (count < 2)
        return 0.0f;
    return length * static_cast<float>(i) / static_cast<float>(count - 1);
}

} // namespace

PointGrid BuildSplinesFromPolylines(const std::vector<PointList>& lists, int columns, int rows) {
    PointGrid result(static_cast<size_t>(std::max(rows, 0)));
    if (columns <= 0 || rows <= 0)
        return result;

    std::vector<NaturalCubicSpline> curves(lists.size());
    for (size_t n = 0; n < lists.size(); ++n)
        for (const Point& p : lists[n])
            curves[n].AddPoint(p.x, p.y);

    std::vector<NaturalCubicSpline> cross(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        for (const NaturalCubicSpline& curve : curves) {
            const Point p = curve.PointAtDistance(EvenDistance(curve.GetLength(), i, columns));
            cross[static_cast<size_t>(i)].AddPoint(p.x, p.y);
        }

    for (int j = 0; j < rows; ++j) {
        PointList& row = result[static_cast<size_t>(j)];
        row.reserve(static_cast<size_t>(columns));
        for (const NaturalCubicSpline& curve : cross)
            row.push_back(curve.PointAtDistance(EvenDistance(curve.GetLength(), j, rows)));
    }
    return result;
}

namespace {

// Appends the points of one edge: from + k * delta for k = 0, 1/steps, ... while
// below 1, k summed in floats. At most steps + 1 points, so rounding of the sum
// can never stall the walk.
void AppendEdge(PointList& out, float fromX, float fromY, float deltaX, float deltaY, int steps) {
    const float increment = 1.0f / static_cast<float>(steps);
    float k = 0.0f;
    for (int n = 0; k < 1.0f && n <= steps; ++n) {
        out.emplace_back(TruncToInt(fromX + k * deltaX), TruncToInt(fromY + k * deltaY));
        k += increment;
    }
}

bool IsRegularGrid(const PointGrid& grid) {
    for (const PointList& row : grid)
        if (row.size() != grid.front().size())
            return false;
    return true;
}

} // namespace

PointList WarpRectOutline(const Rect& r, const Rect& area, const PointGrid& grid, int a, int b) {
    PointList outline;
    if (a <= 0 || b <= 0 || !area.Intersects(r) || grid.empty() || grid.front().empty())
        return outline;

    // Cells of the area: the grid's columns less two across its width, rows
    // likewise. A grid too small (or an area too narrow) for one cell maps nothing.
    const int columnCount = static_cast<int>(grid.front().size());
    const int rowCount = static_cast<int>(grid.size());
    if (columnCount < 3 || rowCount < 3 || !IsRegularGrid(grid))
        return outline;
    const int cellW = area.width / (columnCount - 2);
    const int cellH = area.height / (rowCount - 2);
    if (cellW < 1 || cellH < 1)
        return outline;

    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    AppendEdge(outline, x, y, w, 0, a);
    AppendEdge(outline, x + w, y, 0, h, b);
    AppendEdge(outline, x + w, y + h, -w, 0, a);
    AppendEdge(outline, x, y + h, 0, -h, b);

    for (Point& p : outline) {
        const int px = std::min(p.x, area.x + area.width);
        const int py = std::min(p.y, area.y + area.height);
        // The cell is taken relative to the area's corner and kept within the
        // grid, so every quadrilateral corner is a grid point.
        const int c = std::clamp((px - area.x) / cellW, 0, columnCount - 2);
        const int n = std::clamp((py - area.y) / cellH, 0, rowCount - 2);
        const Point quad[4] = {grid[n][c], grid[n][c + 1], grid[n + 1][c + 1], grid[n + 1][c]};
        const Rect cell(c * cellW + area.x, n * cellH + area.y, cellW, cellH);
        p = BilinearMapPoint(Point(px, py), cell, quad);
    }
    return outline;
}

} // namespace Kit
