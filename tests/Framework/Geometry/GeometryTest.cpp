/*
 * Checks the geometry helpers, from approximate vector maths through bounding boxes to the mapping
 * of points and rectangles through grids. Expected values are worked out by hand from shapes with
 * an obvious answer: straight curves must give an even grid, and an even grid must leave a
 * rectangle's outline unchanged. Tolerances appear where a result is approximate or cut to whole
 * pixels; elsewhere the comparison is exact. Empty, negative and degenerate input is expected to
 * give an empty or zero result.
 */
#include "Framework/Geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kit {
namespace {

TEST(Geometry, FastInvSqrtIsWithinTwoTenthsOfAPercent) {
    for (float x : {4.0f, 1.0f, 0.01f, 2.0f, 12345.0f, 1e-6f}) {
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_NEAR(FastInvSqrt(x), exact, exact * 0.002f) << x;
    }
}

TEST(Geometry, NormalizeAndAngles) {
    Vec2 v(3, 4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 0.002f);
    EXPECT_NEAR(v.y, 0.8f, 0.002f);
    Vec2 zero;
    // A vector without length has no direction; it must stay exactly zero instead of being scaled
    // by an inverse root of 0.
    zero.Normalize();
    EXPECT_EQ(zero, Vec2(0, 0));

    const float halfPi = 1.5707964f;
    struct Case {
        Vec2 v;
        bool withOther;
        Vec2 w;
        float angle;
    } cases[] = {
        {{0, 1}, false, {}, halfPi},         {{-1, 0}, false, {}, 3.1415927f}, {{1, 0}, true, {0, 1}, halfPi},
        {{2, 0}, true, {-5, 0}, 3.1415927f}, {{1, 1}, true, {3, 3}, 0.0f}, // parallel: 0, never NaN
    };
    for (const Case& c : cases) {
        // With one vector the angle is measured from the positive x axis, so (-1, 0) gives pi.
        // With two it is the angle between them, whatever their lengths. A NaN would fail the
        // comparison below.
        const float angle = c.withOther ? Vector2Angle(c.v, c.w) : Vector2Angle(c.v);
        // The approximate unit lengths cost up to about five degrees near parallel
        // directions, where acos is steep.
        EXPECT_NEAR(angle, c.angle, 0.1f) << c.v.x << "," << c.v.y;
    }
}

TEST(Geometry, BoxesAroundPoints) {
    FloatBox box;
    // The first point sets both corners to (5, 7); the box does not grow from a corner at zero.
    // Later points only push the edges outwards.
    FRectExtendToPoint(box, 5, 7);
    EXPECT_FALSE(box.clean);
    EXPECT_EQ(box.x1, 5);
    EXPECT_EQ(box.y1, 7);
    EXPECT_EQ(box.x2, 5);
    EXPECT_EQ(box.y2, 7);
    FRectExtendToPoint(box, -1, 9);
    EXPECT_EQ(box.x1, -1);
    EXPECT_EQ(box.y2, 9);

    EXPECT_EQ(BoundingRectOfPolylines({{{10, 20}}}), Rect(0, 0, 10, 20));
    // The origin counts as a point of the outline, as the single point (10, 20) above shows. Here
    // x runs from -5 to 4 and y from -6 to 8, hence a width of 9 and a height of 14.
    EXPECT_EQ(BoundingRectOfPolylines({{{-5, 3}, {4, 8}}, {{2, -6}}}), Rect(-5, -6, 9, 14));
    EXPECT_EQ(BoundingRectOfPolylines({}), Rect(0, 0, 0, 0));
}

TEST(Geometry, BilinearMapping) {
    // Corners go round from top left over top right and bottom right to bottom left; another order
    // would twist the mapping. A point is turned into fractions of its cell first: (105, 55) in
    // the cell at (100, 50) is 0.5, 0.5 and lands on (10, 5) in the wide quad. On the skewed
    // bottom edge, 0.5 lies between (10, 10) and (20, 10), at 15. A cell without width or height
    // answers (0, 0).
    const Point same[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Point wide[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    const Point skew[4] = {{0, 0}, {10, 0}, {20, 10}, {10, 10}};
    struct Case {
        Point p;
        Rect cell;
        const Point* quad;
        Point result;
    } cases[] = {
        {{5, 5}, {0, 0, 10, 10}, same, {5, 5}},        {{5, 5}, {0, 0, 10, 10}, wide, {10, 5}},
        {{105, 55}, {100, 50, 10, 10}, wide, {10, 5}}, {{5, 10}, {0, 0, 10, 10}, skew, {15, 10}},
        {{5, 5}, {0, 0, 0, 10}, same, {0, 0}},         {{5, 5}, {0, 0, 10, 0}, same, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BilinearMapPoint(c.p, c.cell, c.quad), c.result) << c.p.x << "," << c.p.y;
}

// Three straight curves, one above the other, give an even grid.
const std::vector<PointList> kLines = {
    {{0, 0}, {50, 0}, {100, 0}},
    {{0, 50}, {50, 50}, {100, 50}},
    {{0, 100}, {50, 100}, {100, 100}},
};

TEST(Geometry, SplineGridFromCurves) {
    const PointGrid grid = BuildSplinesFromPolylines(kLines, 5, 3);
    ASSERT_EQ(grid.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        ASSERT_EQ(grid[j].size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(grid[j][i].x, 25 * i, 1) << i << "," << j;
            EXPECT_NEAR(grid[j][i].y, 50 * j, 1) << i << "," << j;
        }
    }
}

TEST(Geometry, SplineGridOfOneColumnOrRowSitsAtTheStart) {
    const PointGrid column = BuildSplinesFromPolylines(kLines, 1, 3);
    ASSERT_EQ(column.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        ASSERT_EQ(column[j].size(), 1u);
        EXPECT_NEAR(column[j][0].y, 50 * j, 1);
        EXPECT_EQ(column[j][0].x, 0);
    }
    const PointGrid row = BuildSplinesFromPolylines(kLines, 3, 1);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].size(), 3u);
    EXPECT_EQ(row[0][0], Point(0, 0));

    // No columns still gives the requested number of rows, each empty, while no rows or a negative
    // count gives an empty grid.
    EXPECT_EQ(BuildSplinesFromPolylines(kLines, 0, 4), PointGrid(4));
    EXPECT_TRUE(BuildSplinesFromPolylines(kLines, 3, 0).empty());
    EXPECT_TRUE(BuildSplinesFromPolylines(kLines, 3, -2).empty());
}

// A grid of columns x rows points spaced `step` apart from (ox, oy).
PointGrid EvenGrid(int columns, int rows, int step, int ox, int oy) {
    PointGrid grid(static_cast<size_t>(rows));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            grid[j].emplace_back(ox + i * step, oy + j * step);
    return grid;
}

TEST(Geometry, WarpThroughAnEvenGridKeepsTheOutline) {
    struct Case {
        Rect area;
    } cases[] = {{{0, 0, 100, 100}}, {{200, 100, 100, 100}}};
    for (const Case& c : cases) {
        // 12 x 12 points: 10 cells of 10 px across the area, plus a spare column and row.
        const PointGrid grid = EvenGrid(12, 12, 10, c.area.x, c.area.y);
        const Rect r(c.area.x + 20, c.area.y + 30, 30, 60);
        // Three steps across and two down give 2 x (3 + 2) = 10 points, clockwise from the top
        // left, without repeating the first. The second area shows that its offset is taken off
        // before a cell is looked up.
        const PointList out = WarpRectOutline(r, c.area, grid, 3, 2);
        const PointList expected = {
            {r.x, r.y},           {r.x + 10, r.y},      {r.x + 20, r.y},      {r.x + 30, r.y},
            {r.x + 30, r.y + 30}, {r.x + 30, r.y + 60}, {r.x + 20, r.y + 60}, {r.x + 10, r.y + 60},
            {r.x, r.y + 60},      {r.x, r.y + 30},
        };
        EXPECT_EQ(out, expected) << "area at " << c.area.x;
    }
}

TEST(Geometry, WarpStaysInsideItsGrid) {
    const Rect area(300, 200, 100, 100);
    const PointGrid grid = EvenGrid(12, 12, 10, area.x, area.y);
    // Partly outside the area on every side: every point is mapped from a cell of
    // the grid (the clamped ones by extrapolation), none from outside it.
    const PointList out = WarpRectOutline(Rect(250, 150, 200, 200), area, grid, 4, 4);
    EXPECT_EQ(out.size(), 16u);
    for (const Point& p : out) {
        EXPECT_GE(p.x, 250);
        EXPECT_LE(p.x, 400);
        EXPECT_GE(p.y, 150);
        EXPECT_LE(p.y, 300);
    }
    // A grid too small for a single cell, or an area narrower than its cells.
    EXPECT_TRUE(WarpRectOutline(Rect(300, 200, 10, 10), area, EvenGrid(2, 12, 10, 0, 0), 2, 2).empty());
    // Ten cells share 5 pixels, which leaves less than one pixel per cell, so there is no outline.
    EXPECT_TRUE(WarpRectOutline(Rect(300, 200, 5, 5), Rect(300, 200, 5, 5), grid, 2, 2).empty());
}

TEST(Geometry, WarpWithNothingToDoIsEmpty) {
    const Rect area(0, 0, 100, 100);
    const PointGrid grid = EvenGrid(12, 12, 10, 0, 0);
    EXPECT_TRUE(WarpRectOutline(Rect(10, 10, 20, 20), area, grid, 0, 3).empty());
    EXPECT_TRUE(WarpRectOutline(Rect(10, 10, 20, 20), area, grid, 3, 0).empty());
    EXPECT_TRUE(WarpRectOutline(Rect(10, 10, 20, 20), area, grid, -3, 3).empty());
    EXPECT_TRUE(WarpRectOutline(Rect(100, 0, 20, 20), area, grid, 3, 3).empty()); // touches at an edge
    EXPECT_TRUE(WarpRectOutline(Rect(10, 10, 20, 20), area, PointGrid(), 3, 3).empty());
    // Three rows that hold no points: the number of rows alone does not make a grid usable.
    EXPECT_TRUE(WarpRectOutline(Rect(10, 10, 20, 20), area, PointGrid(3), 3, 3).empty());
    // A huge step count stays bounded: one point per step and edge at most.
    EXPECT_LE(WarpRectOutline(Rect(10, 10, 20, 20), area, grid, 100000, 1).size(), 2u * 100001 + 2);
}

} // namespace
} // namespace Kit
