/*
 * Checks integer rectangles, held as a position and a size, and reduced ratios. The right and
 * bottom edges lie just outside a rectangle, and the tests fix how each operation treats edges
 * that only touch. Cases at the ends of the int range make sure that edges, which are sums of
 * position and size, are not computed with wrapping arithmetic. Ratios are compared in the reduced
 * form that their constructor produces.
 */
#include "Framework/Util/Rect.h"
#include "Framework/Util/Matrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace Kit {

// Google Test finds this through the namespace of its argument, so it has to stand in Kit itself
// and not in the unnamed namespace below; failures then show the four numbers.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

// The result runs from the larger left edge to the smaller right edge: 5..15 and 0..8 give 5..8, a
// width of 3. Rectangles that touch keep their place with a zero size, while a gap gives all
// zeros. In the last case the right edge is INT_MIN + INT_MAX = -1, so -10..-1 leaves 9. Both
// argument orders must agree.
TEST(RectTest, IntersectRectsTable) {
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}}, // touching edge: zero width kept
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},  // disjoint
        {{0, 0, 10, 10}, {0, 10, 5, 5}, {0, 10, 5, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}}, // contained
        {{5, 5, 10, 10}, {0, 0, 8, 9}, {5, 5, 3, 4}},
        {{-5, -5, 10, 10}, {-20, 0, 18, 2}, {-5, 0, 3, 2}},
        // At the ends of the int range the edges do not overflow.
        {{2147483647, 0, 2, 2}, {0, 0, 1024, 768}, {0, 0, 0, 0}},
        {{2147483600, 2147483600, 100, 100},
         {2147483640, 2147483640, 100, 100},
         {2147483640, 2147483640, 60, 60}},
        {{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}, {-10, -10, 20, 20}, {-10, -10, 9, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntersectRects(c.a, c.b), c.expected);
        EXPECT_EQ(IntersectRects(c.b, c.a), c.expected);
    }
}

// Touching edges do not count here, although IntersectRects still returns a placed, zero-width
// result for them.
TEST(RectTest, IntersectsIsStrict) {
    Rect a(0, 0, 10, 10);
    EXPECT_FALSE(a.Intersects(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(a.Intersects(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(a.Intersects(Rect(0, -5, 10, 5)));
    EXPECT_TRUE(a.Intersects(Rect(-1, -1, 2, 2)));
}

// With x 3 and width 10 the last column inside is 12, and 13 is already outside; likewise 23 and
// 24 for y.
TEST(RectTest, ContainsPointExcludesRightAndBottomEdges) {
    Rect r(3, 4, 10, 20);
    EXPECT_TRUE(r.ContainsPoint(3, 4));
    EXPECT_TRUE(r.ContainsPoint(12, 23));
    EXPECT_FALSE(r.ContainsPoint(13, 4));
    EXPECT_FALSE(r.ContainsPoint(3, 24));
    EXPECT_FALSE(r.ContainsPoint(2, 4));
}

// An empty rectangle is not skipped: Rect() pulls the union to the origin, so 5..15 becomes 0..15.
TEST(RectTest, BoundingUnionIncludesEmptyRectAtOrigin) {
    EXPECT_EQ(Rect(5, 5, 10, 10).BoundingUnion(Rect(20, 0, 5, 5)), Rect(5, 0, 20, 15));
    EXPECT_EQ(Rect(5, 5, 10, 10).BoundingUnion(Rect()), Rect(0, 0, 15, 15));
    // At the ends of the int range the size is held within it instead of wrapping.
    EXPECT_EQ(Rect(INT_MIN, 0, 10, 10).BoundingUnion(Rect(INT_MAX - 5, 0, 5, 10)),
              Rect(INT_MIN, 0, INT_MAX, 10));
    // The right edge, INT_MAX + 10, is beyond the int range, but the width from INT_MAX - 2 is 12
    // and fits, so it must come out exact and not clamped.
    EXPECT_EQ(Rect(INT_MAX, 0, 10, 1).BoundingUnion(Rect(INT_MAX - 2, 0, 1, 1)), Rect(INT_MAX - 2, 0, 12, 1));
}

TEST(RectTest, WinRectAndConstruction) {
    WinRect w = RectToWinRect(Rect(1, 2, -3, 4));
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.top, 2);
    // 1 + -3 = -2: a negative width is carried over as it is and leaves right smaller than left.
    EXPECT_EQ(w.right, -2);
    EXPECT_EQ(w.bottom, 6);
    EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
}

// Both parts are divided by their greatest common divisor: 640 and 480 share 160, which leaves 4
// and 3. A minus sign ends up in the numerator, so 4/-6 is -2/3, and a zero denominator stays zero
// while the numerator becomes 1.
TEST(RatioTest, SetReducesTable) {
    struct Case {
        int n, d, numerator, denominator;
    };
    const Case cases[] = {
        {640, 480, 4, 3},  {0, 5, 0, 1},   {4, -6, -2, 3}, {7, 0, 1, 0},
        {1024, 768, 4, 3}, {-9, 3, -3, 1}, {0, 0, 0, 1}, // no ratio exists: stays defined instead of dividing
                                                         // by zero
    };
    for (const Case& c : cases) {
        Ratio r(c.n, c.d);
        EXPECT_EQ(r.numerator, c.numerator) << c.n << "/" << c.d;
        EXPECT_EQ(r.denominator, c.denominator) << c.n << "/" << c.d;
    }
    EXPECT_EQ(Ratio(), Ratio(1, 1));
}

// 4/3 is less than 16/9 because 4 * 9 = 36 is less than 16 * 3 = 48. Equal ratios such as 8/6 and
// 4/3 are not less than each other.
TEST(RatioTest, LessThanComparesCrossProducts) {
    EXPECT_TRUE(Ratio(4, 3).LessThan(Ratio(16, 9)));
    EXPECT_FALSE(Ratio(16, 9).LessThan(Ratio(4, 3)));
    EXPECT_FALSE(Ratio(8, 6).LessThan(Ratio(4, 3)));
}

} // namespace
} // namespace Kit
