// The polygon clipper.
#include <gtest/gtest.h>

#include "Framework/SwTri/SwTriClip.h"
#include "SwTriTestSupport.h"

using namespace Kit;
using Kit::SwTriTest::Argb;

namespace {

SwTriVertex V(float x, float y, float u = 0, float v = 0, uint32_t color = 0) {
    return SwTriVertex{x, y, u, v, color};
}

// Entries of `out` point either at the caller's own vertices or at records inside `pool`, so both
// are kept in one object for as long as the checks read them. In a copy, `out` would still point
// into the first object's pool.
struct Clipped {
    SwTriClipPool pool;
    SwTriPolygon out;
    unsigned count = 0;
};

// Takes the vertices by reference because their addresses go into the result: a temporary passed
// here would be gone by the time `c.out` is read.
void Clip(Clipped& c, const SwTriVertex& a, const SwTriVertex& b, const SwTriVertex& d,
          const SwTriClipBounds& bounds) {
    const SwTriVertex* triangle[3] = {&a, &b, &d};
    c.count = SwTriClipPolygon(triangle, c.out, bounds, c.pool);
}

} // namespace

TEST(SwTriClip, TriangleInsideKeepsItsPointersAndMakesNoVertex) {
    const SwTriVertex a = V(0, 0), b = V(10, 0), d = V(0, 10);
    Clipped c;
    Clip(c, a, b, d, SwTriClipBounds{0, 10, 0, 10}); // every vertex on a bound is inside
    ASSERT_EQ(c.count, 3u);
    EXPECT_EQ(c.out[0], &a);
    EXPECT_EQ(c.out[1], &b);
    EXPECT_EQ(c.out[2], &d);
    // A null pointer closes the list after its last vertex, the form in which the left pass below
    // takes its input.
    EXPECT_EQ(c.out[3], nullptr);
    EXPECT_EQ(c.pool.count, 0u);
}

TEST(SwTriClip, LeftPassOrderOfNewVertices) {
    SwTriClipPool pool;
    const SwTriVertex outside = V(-5, 0), in1 = V(5, 0), in2 = V(5, 5);
    SwTriPolygon in = {&outside, &in1, &in2, nullptr};
    SwTriPolygon out;
    ASSERT_EQ(SwTriClipLeft(out, in, 0.0f, pool), 4u);
    EXPECT_EQ(out[0], &pool.records[0]); // lerp(p0, p1)
    EXPECT_EQ(out[1], &in1);
    EXPECT_EQ(out[2], &in2);
    EXPECT_EQ(out[3], &pool.records[1]); // lerp(p0, p2)
    EXPECT_FLOAT_EQ(pool.records[0].x, 0.0f);
    // The edge from (-5, 0) to (5, 5) crosses x = 0 halfway, so y is 2.5.
    EXPECT_FLOAT_EQ(pool.records[1].y, 2.5f);

    const SwTriVertex inside = V(5, 0), out1 = V(-5, 0), out2 = V(-5, 5);
    SwTriPolygon in2list = {&inside, &out1, &out2, nullptr};
    // Starts the records over. `out` still points at the two old ones, whose checks are done by
    // now.
    pool.count = 0;
    ASSERT_EQ(SwTriClipLeft(out, in2list, 0.0f, pool), 3u);
    EXPECT_EQ(out[0], &inside);
    EXPECT_FLOAT_EQ(out[1]->y, 0.0f); // lerp(p1, p0)
    EXPECT_FLOAT_EQ(out[2]->y, 2.5f); // lerp(p2, p0)
}

// x = 1 lies halfway between 0 and 2, so every field takes half the difference; 255 / 2 = 127.5 is
// cut to 127, not rounded to 128.
TEST(SwTriClip, LerpTruncatesColoursAndInterpolatesEveryField) {
    SwTriVertex out{};
    SwTriLerpAtX(V(0, 0, 0, 0, 0x00000000), V(2, 4, 1, 0.5f, 0xFFFFFFFF), out, 1.0f);
    EXPECT_EQ(out.color, Argb(127, 127, 127, 127));
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.u, 0.5f);
    EXPECT_FLOAT_EQ(out.v, 0.25f);
}

// Only b lies right of x = 2. Edge a-b is cut a fifth of the way along, so u is 0.2 and a colour
// channel is 255 * 0.2 = 51. Edge b-d is cut where d weighs 0.8, so y is 8 and alpha has fallen
// from 255 to 51.
TEST(SwTriClip, WorkedExampleAtLeftBound) {
    const SwTriVertex a = V(0, 0, 0, 0, Argb(255, 0, 0, 0));
    const SwTriVertex b = V(10, 0, 1, 0, Argb(255, 255, 255, 255));
    const SwTriVertex d = V(0, 10, 0, 1, Argb(0, 255, 255, 255));
    Clipped c;
    Clip(c, a, b, d, SwTriClipBounds{2, 1000, -1000, 1000});
    ASSERT_EQ(c.count, 3u);
    EXPECT_FLOAT_EQ(c.out[0]->x, 2.0f);
    EXPECT_FLOAT_EQ(c.out[0]->y, 0.0f);
    EXPECT_FLOAT_EQ(c.out[0]->u, 0.2f);
    EXPECT_EQ(c.out[0]->color, Argb(255, 51, 51, 51));
    EXPECT_EQ(c.out[1], &b);
    EXPECT_FLOAT_EQ(c.out[2]->x, 2.0f);
    EXPECT_FLOAT_EQ(c.out[2]->y, 8.0f);
    EXPECT_FLOAT_EQ(c.out[2]->u, 0.2f);
    EXPECT_FLOAT_EQ(c.out[2]->v, 0.8f);
    EXPECT_EQ(c.out[2]->color, Argb(51, 255, 255, 255));
}

// Cutting a convex polygon by one bound adds at most one vertex, so four passes turn 3 into at
// most 7. A pass makes at most two new vertices, so the pool holds at most 8.
TEST(SwTriClip, VertexCountsAndPoolUse) {
    struct Case {
        const char* name;
        SwTriVertex a, b, c;
        SwTriClipBounds bounds;
        unsigned minCount, maxCount;
    } cases[] = {
        {"crossing all four bounds", V(-5, 5), V(15, -3), V(5, 20), SwTriClipBounds{0, 10, 0, 10}, 5, 7},
        {"wholly above", V(0, -9), V(5, -9), V(0, -1), SwTriClipBounds{0, 10, 0, 10}, 0, 0},
        {"wholly right", V(11, 0), V(15, 0), V(11, 5), SwTriClipBounds{0, 10, 0, 10}, 0, 0},
        {"empty clip", V(0, 0), V(5, 0), V(0, 5), SwTriClipBounds{3, 2, 0, 10}, 0, 0},
    };
    for (const Case& c : cases) {
        Clipped r;
        Clip(r, c.a, c.b, c.c, c.bounds);
        EXPECT_GE(r.count, c.minCount) << c.name;
        EXPECT_LE(r.count, c.maxCount) << c.name;
        EXPECT_LE(r.pool.count, 8u) << c.name;
        for (unsigned i = 0; i < r.count; ++i) {
            EXPECT_GE(r.out[i]->x, c.bounds.left - 1e-3f) << c.name;
            EXPECT_LE(r.out[i]->x, c.bounds.right + 1e-3f) << c.name;
            EXPECT_GE(r.out[i]->y, c.bounds.top - 1e-3f) << c.name;
            EXPECT_LE(r.out[i]->y, c.bounds.bottom + 1e-3f) << c.name;
        }
    }
}

TEST(SwTriClip, WhollyAboveStopsAfterTheTopPass) {
    // After the top pass nothing is left, so the bottom pass makes no vertex.
    const SwTriVertex a = V(-5, -9), b = V(5, -9), d = V(5, -1);
    Clipped c;
    // The left bound cuts a-b at y = -9 and a-d at y = -5, both still above the top bound of 0.
    Clip(c, a, b, d, SwTriClipBounds{0, 10, 0, 10});
    EXPECT_EQ(c.count, 0u);
    EXPECT_EQ(c.pool.count, 2u); // both made by the left pass
}
