// Scan conversion: coverage under the fill rule, interpolant values, clipping of
// rows and spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Framework/SwTri/SwTriFrame.h"
#include "SwTriTestSupport.h"

using namespace Kit;

namespace {

// A stage that records every covered pixel with its u and v.
struct Covered {
    std::map<std::pair<int, int>, std::pair<int32_t, int32_t>> pixels;
    int writes = 0;
};

struct RecordingStage {
    using Pixel = uint32_t;
    static constexpr int kInterpolants = 2;
    Covered* covered;
    uint32_t* origin;
    int pitchPixels;

    static void Load(const SwTriDrawVertex& v, int32_t* q) {
        q[0] = v.u;
        q[1] = v.v;
    }
    void Span(Pixel* first, int count, uint32_t* q, const uint32_t* step) const {
        const ptrdiff_t offset = first - origin;
        const int y = int(offset / pitchPixels);
        const int x = int(offset % pitchPixels);
        uint32_t u = q[0], v = q[1];
        for (int i = 0; i < count; ++i, u += step[0], v += step[1]) {
            covered->pixels[{x + i, y}] = {int32_t(u), int32_t(v)};
            ++covered->writes;
        }
    }
};

constexpr int kPitchPixels = 64;

Covered Scan(const SwTriDrawVertex (&state)[3], SwTriClipRect clip = SwTriClipRect{0, 0, 64, 64},
             uint32_t pitchBytes = kPitchPixels * 4) {
    static uint32_t canvas[kPitchPixels * 64];
    Covered covered;
    const RecordingStage stage{&covered, canvas, int(pitchBytes / 4)};
    SwTriScanTriangle(state, reinterpret_cast<uint8_t*>(canvas), pitchBytes, clip, stage);
    return covered;
}

SwTriDrawVertex P(double x, double y, double u = 0, double v = 0) {
    return SwTriTest::DrawVertex(int32_t(x * 65536), int32_t(y * 65536), int32_t(u * 65536),
                                 int32_t(v * 65536));
}

std::set<std::pair<int, int>> Pixels(const Covered& c) {
    std::set<std::pair<int, int>> s;
    for (const auto& entry : c.pixels)
        s.insert(entry.first);
    return s;
}

} // namespace

TEST(SwTriScan, WorkedExampleSpansAndValues) {
    const SwTriDrawVertex state[3] = {P(1.0, 0.5, 0, 0), P(5.5, 2.0, 8, 0), P(0.0, 4.0, 0, 8)};
    const Covered c = Scan(state);
    const std::set<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2},
                                                    {4, 2}, {5, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(Pixels(c), expected);
    EXPECT_EQ(c.writes, 9);
    const auto p11 = c.pixels.at({1, 1});
    EXPECT_EQ(p11.first / 65536.0, 0.2318878173828125);
    EXPECT_EQ(p11.second / 65536.0, 1.04345703125);
    const auto p52 = c.pixels.at({5, 2});
    EXPECT_EQ(p52.first / 65536.0, 7.1883392333984375);
    EXPECT_EQ(p52.second / 65536.0, 0.347808837890625);
}

TEST(SwTriScan, FillRuleCases) {
    struct Case {
        const char* name;
        SwTriDrawVertex a, b, c;
        int expectedCount;
    } cases[] = {
        {"one y for all", P(0, 3), P(5, 3), P(9, 3), 0},
        {"between two rows", P(0, 1.2), P(9, 1.5), P(3, 1.9), 0},
        {"middle on the long edge", P(0, 0), P(5, 5), P(10, 10), 0},
        // Rows 3..5 (top row included, bottom row 6 excluded); columns from the
        // left edge at 0 included to the right edge excluded.
        {"flat top", P(0, 3), P(6, 3), P(0, 6), 6 + 4 + 2},
        {"flat bottom", P(0, 3), P(0, 6), P(6, 6), 0 + 2 + 4},
    };
    for (const Case& c : cases) {
        const SwTriDrawVertex state[3] = {c.a, c.b, c.c};
        EXPECT_EQ(Scan(state).writes, c.expectedCount) << c.name;
    }
}

TEST(SwTriScan, EdgesOnPixelPoints) {
    // Square [2, 6) x [3, 7) as two triangles: left column and top row drawn,
    // right column 6 and bottom row 7 not.
    const SwTriDrawVertex first[3] = {P(2, 3), P(6, 3), P(2, 7)};
    const SwTriDrawVertex second[3] = {P(6, 3), P(6, 7), P(2, 7)};
    std::set<std::pair<int, int>> all = Pixels(Scan(first));
    const auto more = Pixels(Scan(second));
    all.insert(more.begin(), more.end());
    EXPECT_EQ(all.size(), 16u);
    EXPECT_TRUE(all.count({2, 3}));
    EXPECT_TRUE(all.count({5, 6}));
    EXPECT_FALSE(all.count({6, 3}));
    EXPECT_FALSE(all.count({2, 7}));
}

TEST(SwTriScan, AnyOrderOrWindingCoversTheSamePixels) {
    const SwTriDrawVertex a = P(1.3, 0.7), b = P(9.9, 4.1), c = P(3.2, 11.6);
    const SwTriDrawVertex orders[6][3] = {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}};
    const auto reference = Pixels(Scan(orders[0]));
    EXPECT_GT(reference.size(), 20u);
    for (const auto& order : orders)
        EXPECT_EQ(Pixels(Scan(order)), reference);
}

TEST(SwTriScan, SharedEdgesDrawEachPixelOnce) {
    // A fan of triangles around a centre with awkward fractional positions: every
    // pixel is drawn by at most one triangle, and the inside of the fan has no hole.
    const double cx = 20.37, cy = 21.91;
    const double ring[][2] = {{3.1, 4.7},   {22.6, 1.3},   {40.2, 6.9}, {38.8, 25.55},
                              {41.1, 39.4}, {21.05, 42.7}, {2.2, 37.3}, {6.6, 20.02}};
    std::map<std::pair<int, int>, int> hits;
    const int n = int(std::size(ring));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const SwTriDrawVertex state[3] = {P(cx, cy), P(ring[i][0], ring[i][1]), P(ring[j][0], ring[j][1])};
        for (const auto& pixel : Pixels(Scan(state)))
            ++hits[pixel];
    }
    for (const auto& entry : hits)
        EXPECT_EQ(entry.second, 1) << entry.first.first << "," << entry.first.second;
    // Pixels near the centre and along the inner spokes are covered.
    for (int y = 15; y < 28; ++y)
        for (int x = 14; x < 27; ++x)
            EXPECT_EQ(hits[std::make_pair(x, y)], 1) << x << "," << y;
}

TEST(SwTriScan, PitchIsRoundedDownToWholePixels) {
    const SwTriDrawVertex state[3] = {P(0, 0), P(4, 0), P(0, 4)};
    // 4 * 16 + 3 bytes a row: rows are 16 pixels apart.
    const Covered c = Scan(state, SwTriClipRect{0, 0, 16, 16}, 16 * 4 + 3);
    EXPECT_TRUE(c.pixels.count({0, 3}));
    EXPECT_EQ(c.writes, 4 + 3 + 2 + 1);
}

TEST(SwTriScan, RowsAndSpansStayInsideTheClip) {
    // A triangle far larger than the clip (as a wrapped or unclipped input could
    // give) writes only inside the clip, with the values it would have there.
    const SwTriDrawVertex big[3] = {P(-300, -200, -300, -200), P(500, -200, 500, -200),
                                    P(-300, 600, -300, 600)};
    const Covered c = Scan(big, SwTriClipRect{5, 6, 12, 9});
    const Covered wider = Scan(big, SwTriClipRect{0, 0, 64, 64});
    EXPECT_EQ(c.writes, 7 * 3);
    for (const auto& entry : c.pixels) {
        EXPECT_GE(entry.first.first, 5);
        EXPECT_LT(entry.first.first, 12);
        EXPECT_GE(entry.first.second, 6);
        EXPECT_LT(entry.first.second, 9);
        // Skipping rows and columns gives exactly the values stepping gives.
        EXPECT_EQ(entry.second, wider.pixels.at(entry.first));
    }
}
