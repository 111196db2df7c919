#pragma once

#include "Framework/Util/Rect.h"

#include <vector>

namespace Kit {
class Image;
class NaturalCubicSpline;
} // namespace Kit

namespace Particles {

using PointList = std::vector<Kit::Point>;

// How an emitter travels along its path.
enum PathMode {
    kPathOnce = 0,         // to the end, then it stays
    kPathLoop = 1,         // from the end straight back to the start
    kPathBackAndForth = 2, // to the end and back, again and again
    kPathKeepMode = 3,     // as an argument of StartOnPath: keep the current mode;
                           // met while moving: the motion stops
};

// The points an emitter walks through: it stands on each point for one segment
// time (the path time over the number of points), nudged by at most a pixel
// towards the next, and hops on.
class EmitterPath {
public:
    // Replaces the points and the timing (the motion is left alone).
    void Set(const PointList& newPoints, float newSeconds, int newMode);
    // No points, no time, mode 3: a moving emitter stops at its next hop.
    void Clear();
    void SetTiming(float newSeconds, int newMode);
    void AppendPoints(const PointList& more);

    // Starts the motion at the first point; mode 3 keeps the current mode. False
    // (and no motion) with fewer than two points.
    bool Begin(int newMode);
    // Stops the motion and rewinds to the first segment (a copied emitter).
    void ResetMotion();
    // Moves the motion on by dt seconds. True when the emitter should stand at
    // `target` now.
    bool Advance(float dt, Kit::Point& target);

    const PointList& Points() const { return points; }
    float Seconds() const { return seconds; }
    int Mode() const { return mode; }
    bool IsMoving() const { return moving; }
    int Segment() const { return segment; }
    bool IsBackwards() const { return backwards; }

private:
    // One hop from the segment being left to the next, by the mode.
    void Hop();

    PointList points;
    float seconds = 0;
    int mode = kPathOnce;
    bool moving = false;
    int segment = 0;
    float segmentSeconds = 0;
    float segmentClock = 0;
    bool backwards = false;
};

// Path shapes. Curves are sampled at 51 equal distances from start to end.
PointList SampleSplinePath(const Kit::NaturalCubicSpline& spline);
// A curve that backs off slightly from `from` and then runs to `to`, on the line
// through both. Empty with fewer than two points.
PointList LinePathPoints(const PointList& points);
// Through all points, closed as asked. Empty with fewer than two points.
PointList SplinePathPoints(const PointList& points, bool closed);
// A closed curve through twelve points of the circle. Empty below radius 4.
PointList CirclePathPoints(int radius, int centerX, int centerY);
// The outer edge of an image's opaque pixels, seen along 32 rays from its centre,
// placed with the image's top-left corner at (x, y); the rays that meet nothing
// give no point. With randomStart the list starts at a random ray's point.
PointList ImageOutlinePoints(Kit::Image* image, int x, int y, bool randomStart);

} // namespace Particles
