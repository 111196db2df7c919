/*
 * Tests the spline against an independent solution and against straight lines whose answers are
 * known. The reference helpers solve for the slopes at the control points in double precision,
 * then evaluate each segment from them; the sampled curve, its cubics and its length must agree.
 * Further tests query by distance and by nearness, edit the control points and change the sampling
 * density, so stale samples would show. Drawing is checked twice, by counting calls on a recording
 * canvas and by reading pixels from a real image.
 */
#include "Framework/Geometry/NaturalCubicSpline.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kit {
namespace {

// Reference first derivatives of the spline through v with uniform parameter
// spacing, from the plain (dense) linear system in double precision:
// D[i-1] + 4 D[i] + D[i+1] = 3 (v[i+1] - v[i-1]) inside; natural ends when open,
// the same equation wrapping round when closed.
std::vector<double> ReferenceSlopes(const std::vector<double>& v, bool closed) {
    const size_t m = v.size();
    std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));
    for (size_t i = 0; i < m; ++i) {
        // Adding m before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const size_t prev = (i + m - 1) % m, next = (i + 1) % m;
        if (!closed && i == 0) {
            A[i][0] = 2;
            A[i][1] = 1;
            A[i][m] = 3 * (v[1] - v[0]);
        } else if (!closed && i == m - 1) {
            A[i][m - 2] = 1;
            A[i][m - 1] = 2;
            A[i][m] = 3 * (v[m - 1] - v[m - 2]);
        } else {
            // Entries are added, not assigned, because with only two values prev and next are the
            // same column and both terms must count.
            A[i][prev] += 1;
            A[i][i] += 4;
            A[i][next] += 1;
            A[i][m] = 3 * (v[next] - v[prev]);
        }
    }
    for (size_t c = 0; c < m; ++c)
        for (size_t r = c + 1; r < m; ++r) {
            // The factor is stored first, since the inner loop starts at column c and overwrites
            // A[r][c]. No row swaps are needed: each diagonal entry outweighs the rest of its row,
            // 4 against 1 + 1 or 2 against 1, so no pivot becomes 0.
            const double f = A[r][c] / A[c][c];
            for (size_t k = c; k <= m; ++k)
                A[r][k] -= f * A[c][k];
        }
    std::vector<double> D(m);
    for (size_t r = m; r-- > 0;) {
        double s = A[r][m];
        for (size_t k = r + 1; k < m; ++k)
            s -= A[r][k] * D[k];
        D[r] = s / A[r][r];
    }
    return D;
}

// The reference point of segment i at parameter t (Hermite form of the cubic).
double ReferenceValue(const std::vector<double>& v, const std::vector<double>& D, size_t i, double t) {
    const size_t j = (i + 1) % v.size();
    const double a = v[i], b = D[i];
    // c and d are chosen so that the cubic reaches v[j] with slope D[j] at t = 1; a and b already
    // fix the value and slope at t = 0.
    const double c = 3 * (v[j] - v[i]) - 2 * D[i] - D[j];
    const double d = 2 * (v[i] - v[j]) + D[i] + D[j];
    return a + b * t + c * t * t + d * t * t * t;
}

NaturalCubicSpline MakeSpline(const std::vector<Point>& points, bool closed = false) {
    NaturalCubicSpline s;
    for (const Point& p : points)
        s.AddPoint(p.x, p.y);
    s.SetClosed(closed);
    return s;
}

const std::vector<Point> kWave = {{10, 300}, {120, 80}, {260, 220}, {400, 40}, {470, 310}, {300, 360}};

TEST(NaturalCubicSpline, SegmentAndSampleCounts) {
    struct Case {
        std::vector<Point> points;
        bool closed;
        int granularity;
        int segments, samples;
    } cases[] = {
        {{}, false, 64, 0, 0},
        {{{5, 5}, {20, 30}}, false, 64, 0, 0},
        {{{5, 5}, {20, 30}}, true, 64, 0, 0},
        {{{0, 0}, {50, 0}, {100, 0}}, false, 64, 2, 129},
        {{{0, 0}, {50, 0}, {100, 0}}, false, 8, 2, 17},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false, 64, 3, 193},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, 64, 4, 257},
    };
    for (const Case& c : cases) {
        NaturalCubicSpline s = MakeSpline(c.points, c.closed);
        // Set after the points, so the curve has to be sampled anew. The count is segments x
        // granularity + 1, as neighbouring segments share a sample: 2 x 8 + 1 = 17. Fewer than
        // three points give no segments, even when closed.
        s.SetGranularity(c.granularity);
        EXPECT_EQ(s.GetSegmentCount(), c.segments) << c.points.size() << " points";
        EXPECT_EQ(s.GetSampleCount(), c.samples) << c.points.size() << " points";
        if (c.samples == 0) {
            EXPECT_EQ(s.GetLength(), 0.0f);
        }
    }
}

TEST(NaturalCubicSpline, TwoPointsAnswerTheSecondPointEverywhere) {
    const NaturalCubicSpline s = MakeSpline({{5, 5}, {20, 30}});
    for (float d : {-10.0f, 0.0f, 7.0f, 1000.0f})
        EXPECT_EQ(s.PointAtDistance(d), Point(20, 30));
    EXPECT_EQ(s.DirectionAtDistance(0), Vec2(0, 0));
    EXPECT_EQ(NaturalCubicSpline().PointAtDistance(5), Point(0, 0));
}

TEST(NaturalCubicSpline, SamplesFollowTheReferenceCurve) {
    for (bool closed : {false, true}) {
        const NaturalCubicSpline s = MakeSpline(kWave, closed);
        std::vector<double> xs, ys;
        for (const Point& p : kWave) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        const std::vector<double> dx = ReferenceSlopes(xs, closed), dy = ReferenceSlopes(ys, closed);
        const size_t segments = closed ? kWave.size() : kWave.size() - 1;
        ASSERT_EQ(s.GetSegmentCount(), static_cast<int>(segments));
        for (size_t i = 0; i < segments; ++i) {
            // The coefficient b is the slope at t = 0, so it can be compared directly with the
            // reference slope at control point i.
            EXPECT_NEAR(s.GetXCubics()[i].b, dx[i], 1e-3) << "closed " << closed << " segment " << i;
            EXPECT_NEAR(s.GetYCubics()[i].b, dy[i], 1e-3) << "closed " << closed << " segment " << i;
        }
        double length = 0;
        double px = xs[0], py = ys[0];
        for (size_t i = 0; i < segments; ++i)
            for (int k = 1; k <= 64; ++k) {
                const double t = k / 64.0;
                const double x = ReferenceValue(xs, dx, i, t), y = ReferenceValue(ys, dy, i, t);
                // Sample 0 is the first control point and k = 64 the end of segment i, which is
                // also the start of the next. The length is summed over the same straight pieces,
                // so it is compared with a polyline and not with the true arc length.
                const Vec2& sample = s.GetSamples()[i * 64 + static_cast<size_t>(k)];
                EXPECT_NEAR(sample.x, x, 1e-3);
                EXPECT_NEAR(sample.y, y, 1e-3);
                length += std::hypot(x - px, y - py);
                px = x;
                py = y;
            }
        // The tolerance is 0.01 up to a length of 1000 and grows in proportion beyond that, as
        // single precision loses digits.
        EXPECT_NEAR(s.GetLength(), length, 1e-2 * std::max(1.0, length / 1000.0));
        if (closed) { // the closing segment ends on the first point
            EXPECT_NEAR(s.GetSamples().back().x, xs[0], 1e-3);
            EXPECT_NEAR(s.GetSamples().back().y, ys[0], 1e-3);
        }
    }
}

TEST(NaturalCubicSpline, PointsAndDirectionsByDistance) {
    const NaturalCubicSpline line = MakeSpline({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_FLOAT_EQ(line.GetLength(), 100.0f);
    struct Case {
        float distance;
        Point point;
    } cases[] = {{-1, {0, 0}},     {0, {0, 0}},     {25, {25, 0}},  {50, {50, 0}},
                 {99.5f, {99, 0}}, {100, {100, 0}}, {150, {100, 0}}};
    // The cubics are solved in single precision, so a point may land a hair
    // before the exact value and truncate one pixel lower.
    for (const Case& c : cases) {
        const Point p = line.PointAtDistance(c.distance);
        EXPECT_NEAR(p.x, c.point.x, 1) << c.distance;
        EXPECT_EQ(p.y, c.point.y) << c.distance;
    }
    EXPECT_EQ(line.DirectionAtDistance(30), Vec2(1, 0));
    // Beyond either end the point is held at the end of the curve, but the direction becomes the
    // zero vector.
    EXPECT_EQ(line.DirectionAtDistance(-1), Vec2(0, 0));
    EXPECT_EQ(line.DirectionAtDistance(101), Vec2(0, 0));

    const NaturalCubicSpline down = MakeSpline({{0, 0}, {0, 40}, {0, 80}});
    EXPECT_EQ(down.DirectionAtDistance(10), Vec2(0, 1));

    // A point from the middle of the wave lies on the reference curve, and the
    // direction there is a unit vector.
    const NaturalCubicSpline wave = MakeSpline(kWave);
    const Vec2 dir = wave.DirectionAtDistance(wave.GetLength() / 3);
    EXPECT_NEAR(std::hypot(dir.x, dir.y), 1.0, 1e-5);
}

TEST(NaturalCubicSpline, DistanceAlongCurveAndNearestQueries) {
    const NaturalCubicSpline line = MakeSpline({{0, 0}, {50, 0}, {100, 0}});
    // The samples lie 100 / 128 = 0.78 pixels apart. For x = 30 the nearest is number 38, hence
    // the fraction 38 / 129, while the distance is refined by projection and gives 30. The
    // fraction counts samples, so the two ends answer 1 / 129 and 128 / 129, not 0 and 1.
    // DistanceAlongCurve gives 0 both at the start and for a point too far away, so 0 alone does
    // not tell them apart.
    struct Case {
        int x, y;
        float along;
        float fraction;
        int segment;
        int control;
    } cases[] = {
        {30, 5, 30, 38.0f / 129, 0, -1},
        {50, 0, 50, 64.0f / 129, 1, 1}, // the last sample of segment 0, shared with segment 1
        {51, 0, 51, 65.0f / 129, 1, 1},
        {100, 0, 100, 128.0f / 129, 1, 2}, // the final sample belongs to the last segment
        {0, 0, 0, 1.0f / 129, 0, 0},
        {14, 14, 14, 18.0f / 129, 0, 0}, // 19.8 px from control point 0
        {20, 0, 20, 26.0f / 129, 0, -1}, // 20 px away is too far
        {50, 30, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(line.DistanceAlongCurve(c.x, c.y), c.along, 1e-3) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(line.FractionNear(c.x, c.y, 20), c.fraction) << c.x << "," << c.y;
        EXPECT_EQ(line.NearestSegment(c.x, c.y), c.segment) << c.x << "," << c.y;
        EXPECT_EQ(line.NearestControlPoint(c.x, c.y), c.control) << c.x << "," << c.y;
    }
    EXPECT_EQ(NaturalCubicSpline().FractionNear(0, 0, 20), -1.0f);
    EXPECT_EQ(NaturalCubicSpline().DistanceAlongCurve(0, 0), 0.0f);
    // Equally near control points: the first wins.
    EXPECT_EQ(MakeSpline({{0, 0}, {10, 0}, {40, 0}}).NearestControlPoint(5, 0), 0);
}

TEST(NaturalCubicSpline, RepeatedPointsGiveNoNaN) {
    // A path of two points repeats the second; its last segment has no length.
    NaturalCubicSpline s = MakeSpline({{0, 0}, {60, 0}, {60, 0}});
    // The first two points coincide, so projecting onto the line between them would divide by a
    // length of 0; the expected parameter is 0.
    EXPECT_EQ(s.ProjectionParam(5, 5, 5, 5, 9, 9), 0.0f);
    const float along = s.DistanceAlongCurve(60, 1);
    EXPECT_FALSE(std::isnan(along));
    EXPECT_NEAR(along, 60.0f, 1.0f);
}

TEST(NaturalCubicSpline, EditingControlPoints) {
    NaturalCubicSpline s = MakeSpline({{0, 0}, {100, 0}, {200, 0}});
    s.SubdivideSegment(0);
    ASSERT_EQ(s.GetPointCount(), 4);
    EXPECT_NEAR(s.GetControlPoint(1).x, 50, 1);
    EXPECT_EQ(s.GetControlPoint(1).y, 0);
    EXPECT_EQ(s.GetControlPoint(2), Point(100, 0));
    // Four points now make segments 0 to 2, so 3 is the first index past the end.
    for (int bad : {-1, 3})
        s.SubdivideSegment(bad);
    EXPECT_EQ(s.GetPointCount(), 4);

    NaturalCubicSpline ring = MakeSpline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    // Segment 3 runs from (0, 100) back to (0, 0). The closed curve bulges outwards there, so the
    // new point has a negative x and a y near 50.
    ring.SubdivideSegment(3); // the closing segment: appended after the last point
    EXPECT_EQ(ring.GetPointCount(), 5);
    EXPECT_NEAR(ring.GetControlPoint(4).y, 50, 15);
    EXPECT_LT(ring.GetControlPoint(4).x, 0);

    s.RemovePoint(1);
    EXPECT_EQ(s.GetPointCount(), 3);
    EXPECT_EQ(s.GetControlPoint(1), Point(100, 0));
    s.RemovePoint(7);
    s.SetControlPoint(9, 1, 1);
    EXPECT_EQ(s.GetPointCount(), 3);
    EXPECT_EQ(s.GetControlPoint(-1), Point(0, 0));
    s.SetControlPoint(2, 100, 100);
    // A huge distance is held at the end of the curve, so this shows that moving the last control
    // point also rebuilt the samples.
    EXPECT_EQ(s.PointAtDistance(1e9f), Point(100, 100));

    NaturalCubicSpline f;
    f.AddPointF(1.75f, 2.5f);
    f.AddPointF(-3.5f, 8);
    f.AddPointF(9, 9);
    EXPECT_EQ(f.GetControlPoint(0), Point(1, 2));
    // Reading a control point cuts towards zero, -3.5 to -3, while the samples keep the fractions.
    EXPECT_EQ(f.GetControlPoint(1), Point(-3, 8));
    EXPECT_EQ(f.GetSamples()[0], Vec2(1.75f, 2.5f));

    s.Clear();
    EXPECT_EQ(s.GetPointCount(), 0);
    EXPECT_EQ(s.GetSampleCount(), 0);
}

TEST(NaturalCubicSpline, GranularityOutsideTheRangeIsRefused) {
    NaturalCubicSpline s = MakeSpline({{0, 0}, {50, 0}, {100, 0}});
    for (int bad : {0, -5, NaturalCubicSpline::kMaxGranularity + 1}) {
        s.SetGranularity(bad);
        EXPECT_EQ(s.GetGranularity(), 64);
    }
    s.SetGranularity(1);
    // Only the samples at 0, 50 and 100 remain, and nearness is judged by them: 60 is 10 pixels
    // from a sample and still found, 70 is not.
    EXPECT_EQ(s.GetSampleCount(), 3);
    EXPECT_EQ(s.NearestSegment(100, 0), 1);
    EXPECT_NEAR(s.DistanceAlongCurve(60, 0), 60.0f, 1e-3); // one piece of 50 px, projected beyond its end
    EXPECT_EQ(s.DistanceAlongCurve(70, 0), 0.0f);          // 20 px from the nearest sample
}

struct RecordingCanvas : SplineCanvas {
    int rects = 0, lines = 0;
    std::vector<int> colours;
    void SetColor(int r, int g, int b) override { colours.push_back(r << 16 | g << 8 | b); }
    // Counts only squares of 4 x 4, so a control point drawn in another size makes the total fall
    // short.
    void FillRect(int, int, int w, int h) override { rects += (w == 4 && h == 4); }
    void DrawLineAA(float, float, float, float) override { ++lines; }
};

TEST(NaturalCubicSpline, DrawsControlPointsAndEverySamplePiece) {
    RecordingCanvas curve;
    MakeSpline(kWave).Draw(curve);
    EXPECT_EQ(curve.rects, 6);
    // Six control points make five segments of 64 pieces each, 320 lines. The colour list also
    // fixes the order: one colour for the squares, then one for the curve.
    EXPECT_EQ(curve.lines, 5 * 64);
    EXPECT_EQ(curve.colours, (std::vector<int>{0xaaffaa, 0xaaaaff}));

    RecordingCanvas straight;
    // Two points have no samples, so a single straight line joins them.
    MakeSpline({{0, 0}, {9, 9}}).Draw(straight);
    EXPECT_EQ(straight.rects, 2);
    EXPECT_EQ(straight.lines, 1);
}

TEST(NaturalCubicSpline, DrawsOnTheDrawingContext) {
    MemoryImage image;
    image.Create(120, 60);
    uint32_t* bits = image.GetBits();
    std::fill(bits, bits + 120 * 60, 0xff000000u);
    Graphics g(&image);
    MakeSpline({{10, 30}, {60, 30}, {110, 30}}).Draw(&g);
    const auto pixel = [&](int x, int y) { return image.GetBits()[y * 120 + x] & 0xffffffu; };
    EXPECT_EQ(pixel(8, 28), 0xaaffaau); // the corner of a control point's square, off the curve
    // The curve between the points, anti-aliased over the rows next to y = 30,
    // in its blue editing colour.
    uint32_t brightest = 0;
    for (int y = 28; y <= 32; ++y)
        brightest = std::max(brightest, pixel(35, y) & 0xffu);
    // Smoothing may split the line between neighbouring rows, so only the brightest blue value of
    // the five rows is tested, not one exact pixel.
    EXPECT_GT(brightest, 0x80u);
    EXPECT_EQ(pixel(35, 5), 0u); // far from the curve
    // The cast selects the overload for a drawing context. With a null one the call just has to
    // return.
    MakeSpline({{10, 30}}).Draw(static_cast<Graphics*>(nullptr));
}

} // namespace
} // namespace Kit
