// The clickable band of a clothes stack: its corners, its edges, its offset.

#include "Game/Equipment/HitQuad.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

// Builds a segment from the origin, 10 long with a margin of 2, pointing right by default.
// ComputeCorners follows Init because it works from the numbers given there.
HitQuad Band(float dx = 1, float dy = 0) {
    HitQuad quad;
    quad.Clear();
    quad.Init(0, 0, dx, dy, 10, 2);
    quad.ComputeCorners();
    return quad;
}

TEST(HitQuad, CornersOfAHorizontalSegmentWithItsMargin) {
    const HitQuad quad = Band();
    using C = HitQuad::Corner;
    // The margin pushes both ends outward along x: 0 - 2 = -2 and 10 + 2 = 12. The near end spans
    // y -4 to 0, the far end -2 to 2.
    EXPECT_EQ(quad.First().a, (C{-2, 0}));  // P1
    EXPECT_EQ(quad.First().b, (C{-2, -4})); // P2
    EXPECT_EQ(quad.First().c, (C{12, -2})); // P4
    EXPECT_EQ(quad.Second().b, (C{12, 2})); // P3
    EXPECT_TRUE(quad.IsValid());
}

TEST(HitQuad, PointsOnEdgesAndCornersAreInsideAndTheOffsetMovesThem) {
    const HitQuad quad = Band();
    struct Case {
        int x, y;
        bool inside;
    };
    // The edge from P1 (-2,0) to P3 (12,2) passes y 1 at its halfway x of 5, so (5,1) lies exactly
    // on it.
    const Case cases[] = {
        {-2, 0, true},  {-2, -4, true},  {12, 2, true}, {12, -2, true}, // corners
        {-2, -2, true}, {5, 1, true},    {0, 0, true},  {5, -1, true},  // an edge, the middle
        {13, 0, false}, {-3, -2, false}, {5, 5, false}, {5, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(quad.Contains(c.x, c.y), c.inside);
        HitQuad moved = quad;
        // The offset takes effect without computing the corners again.
        moved.SetOffset(100, 50);
        EXPECT_EQ(moved.Contains(c.x + 100, c.y + 50), c.inside);
    }
}

TEST(HitQuad, AClearedOrDirectionlessQuadHoldsNothing) {
    HitQuad quad;
    quad.Clear();
    EXPECT_FALSE(quad.Contains(0, 0));
    quad.Init(0, 0, 0, 0, 10, 2);
    quad.ComputeCorners();
    EXPECT_FALSE(quad.IsValid());
    EXPECT_FALSE(quad.Contains(0, 0));
    // A zero direction later keeps the corners it had.
    HitQuad band = Band();
    band.Init(50, 50, 0, 0, 1, 1);
    band.ComputeCorners();
    EXPECT_TRUE(band.Contains(5, 0));
    EXPECT_FALSE(band.Contains(50, 50));
}

TEST(HitQuad, TheDirectionIsMadeUnitLength) {
    // A direction of (0,5) becomes (0,1), so the band ends near y 10 + 2 = 12: 11 is inside, 13 is
    // not.
    const HitQuad quad = Band(0, 5);
    EXPECT_FLOAT_EQ(quad.DirectionY(), 1.0f);
    EXPECT_TRUE(quad.Contains(0, 11));
    EXPECT_FALSE(quad.Contains(0, 13));
}

} // namespace
} // namespace Kit
