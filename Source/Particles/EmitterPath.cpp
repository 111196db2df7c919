/*
 * Walks an emitter along a list of points and builds such lists from lines, splines, circles and
 * image outlines. The points and timing are stored first, Begin then works out the time per point,
 * and Advance adds each step's time to a clock, lets Hop change the segment and gives the
 * position. These three share the segment, the clock and the moving flag, so Advance gives no
 * target until Begin has succeeded. The shape functions stand apart from the motion: the curves
 * all go through one sampler, while the outline is read from the pixels.
 */
#include "Particles/EmitterPath.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Util/MersenneTwister.h"

#include <algorithm>
#include <cmath>

namespace Particles {

namespace {

constexpr int kPathSamples = 50; // pieces: 51 points from start to end
constexpr float kDefaultSegmentSeconds = 0.05f;
// A path time from a file may be tiny; past this many hops in one step the
// remaining time is dropped instead of hopping on for ages.
constexpr int kMaxHopsPerAdvance = 10000;
constexpr double kPi = 3.1415927;

double Radians(int degrees) {
    return degrees * kPi / 180.0;
}

Kit::NaturalCubicSpline SplineThrough(const PointList& points, bool closed) {
    Kit::NaturalCubicSpline spline;
    spline.SetCurve(points, closed, Kit::NaturalCubicSpline::kDefaultGranularity);
    return spline;
}

} // namespace

void EmitterPath::Set(const PointList& newPoints, float newSeconds, int newMode) {
    points = newPoints;
    SetTiming(newSeconds, newMode);
}

void EmitterPath::Clear() {
    points.clear();
    SetTiming(0, kPathKeepMode);
}

// The time per segment is worked out in Begin alone, so a new path time counts from the next
// Begin, while a new mode already counts at the next Hop.
void EmitterPath::SetTiming(float newSeconds, int newMode) {
    seconds = newSeconds;
    mode = newMode;
}

void EmitterPath::AppendPoints(const PointList& more) {
    // `more` must be another list than `points`, since vector::insert does not accept a range of
    // the vector itself.
    points.insert(points.end(), more.begin(), more.end());
}

bool EmitterPath::Begin(int newMode) {
    if (newMode != kPathKeepMode)
        mode = newMode;
    if (points.size() < 2) {
        moving = false;
        return false;
    }
    moving = true;
    segment = 0;
    backwards = false;
    const float perPoint = seconds / static_cast<float>(points.size());
    // Two seconds over four points give 0.5 s each. A zero or negative path time falls back to the
    // default, so the hop loop in Advance has something to subtract.
    segmentSeconds = perPoint > 0 ? perPoint : kDefaultSegmentSeconds;
    segmentClock = 0;
    return true;
}

void EmitterPath::ResetMotion() {
    moving = false;
    segment = 0;
    segmentClock = 0;
    backwards = false;
}

void EmitterPath::Hop() {
    const int n = static_cast<int>(points.size());
    switch (mode) {
    case kPathOnce:
        if (++segment >= n - 1)
            moving = false;
        break;
    case kPathLoop:
        // With four points the segments run 0, 1, 2, 0. The guard avoids a modulo by zero when the
        // list was shortened during the motion.
        segment = n < 2 ? 0 : (segment + 1) % (n - 1);
        break;
    case kPathBackAndForth:
        if (!backwards) {
            // With three points the segment runs 0, 1, 2, 2, 1, 0, 0, 1: each turn takes a hop of
            // its own. On the last index Advance has no following point and gives no target,
            // though the motion goes on.
            if (++segment >= n) {
                segment = n - 1;
                backwards = true;
            }
        } else if (--segment < 0) {
            segment = 0;
            backwards = false;
        }
        break;
    default:
        moving = false;
        break;
    }
}

bool EmitterPath::Advance(float dt, Kit::Point& target) {
    segmentClock += dt;
    for (int hops = 0; moving && segmentClock > segmentSeconds; ++hops) {
        if (hops == kMaxHopsPerAdvance) {
            segmentClock = std::fmod(segmentClock, segmentSeconds);
            break;
        }
        segmentClock -= segmentSeconds;
        Hop();
    }
    const int n = static_cast<int>(points.size());
    // The list may have been replaced or cleared since Begin, so the index is checked against its
    // present size.
    if (!moving || segment < 0 || segment >= n - 1)
        return false;
    const Kit::Point& from = points[static_cast<size_t>(segment)];
    const Kit::Point& to = points[static_cast<size_t>(segment) + 1];
    Kit::Vec2 nudge(static_cast<float>(to.x) - static_cast<float>(from.x),
                    static_cast<float>(to.y) - static_cast<float>(from.y));
    nudge.Normalize();
    if (segmentSeconds != 0) {
        nudge.x *= segmentClock / segmentSeconds;
        nudge.y *= segmentClock / segmentSeconds;
    }
    // The nudge is at most one unit long and the sum is cut towards zero: from x = 10, a nudge of
    // 0.12 stays at 10, while -0.12 gives 9.
    target = Kit::Point(Kit::TruncToInt(static_cast<float>(from.x) + nudge.x),
                        Kit::TruncToInt(static_cast<float>(from.y) + nudge.y));
    return true;
}

PointList SampleSplinePath(const Kit::NaturalCubicSpline& spline) {
    PointList samples;
    const float length = spline.GetLength();
    for (int i = 0; i <= kPathSamples; ++i)
        samples.push_back(spline.PointAtDistance(length * (static_cast<float>(i) / kPathSamples)));
    return samples;
}

PointList LinePathPoints(const PointList& points) {
    if (points.size() < 2)
        return PointList();
    // A spline needs three points: the first is given twice.
    return SampleSplinePath(SplineThrough({points[0], points[0], points[1]}, false));
}

PointList SplinePathPoints(const PointList& points, bool closed) {
    if (points.size() < 2)
        return PointList();
    return SampleSplinePath(SplineThrough(points, closed));
}

PointList CirclePathPoints(int radius, int centerX, int centerY) {
    if (radius < 4)
        return PointList();
    PointList ring;
    // The angle falls from 360 degrees in steps of 30. The first point is not repeated at the end;
    // the closed spline joins the ring.
    for (int k = 0; k < 12; ++k) {
        const double angle = Radians(360 - 30 * k);
        ring.emplace_back(Kit::PixelOps::ClampToInt(std::cos(angle) * radius + centerX),
                          Kit::PixelOps::ClampToInt(std::sin(angle) * radius + centerY));
    }
    return SampleSplinePath(SplineThrough(ring, true));
}

PointList ImageOutlinePoints(Kit::Image* image, int x, int y, bool randomStart) {
    PointList outline;
    if (!image)
        return outline;
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    const uint32_t* bits = image->GetBits();
    if (!bits || w <= 0 || h <= 0)
        return outline;
    const int reach = static_cast<int>(std::max(w, h) * 0.5);
    for (int k = 0; k < 32; ++k) {
        const double angle = Radians(360 - 10 * k);
        // Walking inwards makes the first hit the outermost one. Any non-zero alpha counts, and
        // rays may hit the same pixel, so points can repeat.
        for (int r = reach; r >= 1; --r) {
            // The pixel under the ray, kept inside the image.
            const int px = std::clamp(static_cast<int>(std::cos(angle) * r + w / 2), 0, w - 1);
            const int py = std::clamp(static_cast<int>(std::sin(angle) * r + h / 2), 0, h - 1);
            if ((bits[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] >> 24) !=
                0) {
                outline.emplace_back(x + px, y + py);
                break;
            }
        }
    }
    if (randomStart && !outline.empty()) {
        const size_t start = static_cast<size_t>(Kit::NextRandom()) % outline.size();
        // Rotating keeps the order around the outline: A B C D with start 2 becomes C D A B.
        std::rotate(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(start), outline.end());
    }
    return outline;
}

} // namespace Particles
