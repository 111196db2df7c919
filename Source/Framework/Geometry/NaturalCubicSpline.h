#pragma once

#include "Framework/Geometry/Geometry.h"
#include "Framework/Util/Rect.h"

#include <string>
#include <vector>

namespace Kit {

class Graphics;

// What a spline draws itself on for editing: the drawing context (through the
// Graphics overloads below) or any other surface.
class SplineCanvas {
public:
    virtual ~SplineCanvas() = default;
    virtual void SetColor(int red, int green, int blue) = 0;
    virtual void FillRect(int x, int y, int width, int height) = 0;
    virtual void DrawLineAA(float x1, float y1, float x2, float y2) = 0;
};

// A smooth curve through control points: one cubic per pair of neighbouring
// points, continuous up to the second derivative, with natural ends (open) or
// joined back to the first point (closed). After every change it is sampled into
// `granularity` straight pieces per segment, which answer the queries by distance.
class NaturalCubicSpline {
public:
    // value(t) = a + b t + c t^2 + d t^3 for t in 0..1.
    struct Cubic {
        float a = 0, b = 0, c = 0, d = 0;
        float Eval(float t) const { return a + b * t + c * t * t + d * t * t * t; }
        float Slope(float t) const { return b + 2 * c * t + 3 * d * t * t; }
    };

    static constexpr int kDefaultGranularity = 64;
    // Granularities outside 1 .. kMaxGranularity are refused: below 1 the
    // searches would divide by zero, far above it the samples would not fit.
    static constexpr int kMaxGranularity = 4096;

    NaturalCubicSpline() = default;
    NaturalCubicSpline(const NaturalCubicSpline&) = default;
    NaturalCubicSpline& operator=(const NaturalCubicSpline&) = default;
    virtual ~NaturalCubicSpline() = default;

    void Assign(const NaturalCubicSpline& other) { *this = other; }

    // The first derivatives of the open (natural ends) and the closed curve
    // through the values, as one cubic per segment; fewer than 3 values give none.
    virtual void CalcNaturalCubic(const std::vector<float>& values, std::vector<Cubic>& cubics) const;
    virtual void CalcClosedNaturalCubic(const std::vector<float>& values, std::vector<Cubic>& cubics) const;
    // Parameter of the foot of the perpendicular from (px, py) on the line through
    // the two points (0 when the two points coincide), and the distance to it.
    virtual float ProjectionParam(float x1, float y1, float x2, float y2, int px, int py) const;
    virtual float DistanceToLine(float x1, float y1, float x2, float y2, int px, int py) const;

    virtual void Draw(SplineCanvas& canvas) const;
    virtual void DrawControlPoint(SplineCanvas& canvas, int index, int size) const;
    virtual void DrawSegment(SplineCanvas& canvas, int index) const;

    // The same on a drawing context, in its colour, clip and translation.
    void Draw(Graphics* g) const;
    void DrawControlPoint(Graphics* g, int index, int size) const;
    void DrawSegment(Graphics* g, int index) const;

    virtual void AddPointF(float x, float y);
    virtual void AddPoint(int x, int y);
    virtual void Rebuild();

    virtual Point PointAtDistance(float distance) const;
    // The unit tangent at the distance; (0, 0) off the curve.
    virtual Vec2 DirectionAtDistance(float distance) const;

    virtual int GetPointCount() const { return static_cast<int>(controlPoints.size()); }
    virtual int GetSegmentCount() const { return static_cast<int>(xCubics.size()); }
    virtual float GetLength() const { return length; }
    virtual void SetClosed(bool on);
    virtual bool IsClosed() const { return closed; }
    virtual int GetGranularity() const { return granularity; }
    virtual void SetGranularity(int n);

    virtual void SubdivideSegment(int index);
    virtual void RemovePoint(int index);
    virtual void Clear();

    // Distance along the curve of the point nearest (x, y); 0 when no sample lies
    // within 20 pixels.
    virtual float DistanceAlongCurve(int x, int y) const;
    // Index of the nearest sample (from the second) over the sample count, or -1.
    virtual float FractionNear(int x, int y, float maxDistance) const;
    virtual int NearestControlPoint(int x, int y) const;
    virtual int NearestSegment(int x, int y) const;

    virtual Point GetControlPoint(int index) const;
    virtual void SetControlPoint(int index, int x, int y);

    // Replaces the control points and the closed flag and rebuilds once (the form
    // curve readers use); a granularity outside 1 .. kMaxGranularity keeps the current one.
    void SetCurve(const std::vector<Point>& points, bool closed, int granularity);

    int GetSampleCount() const { return static_cast<int>(samples.size()); }
    const std::vector<Vec2>& GetSamples() const { return samples; }
    const std::vector<float>& GetSegmentLengths() const { return segmentLengths; }
    const std::vector<Cubic>& GetXCubics() const { return xCubics; }
    const std::vector<Cubic>& GetYCubics() const { return yCubics; }

private:
    // Index of the sample nearest (x, y) from `first` on, a later one winning only
    // when strictly nearer; -1 without samples.
    int NearestSample(int x, int y, int first, float* distanceOut) const;
    // Segment and parameter for a distance along the curve; false when none.
    bool FindSegment(float distance, int& segment, float& t) const;
    // Replaces the control points by the given float points, rebuilding per point.
    void RebuildFrom(const std::vector<Vec2>& points);

    std::vector<Point> controlPoints;
    std::vector<float> xValues;
    std::vector<float> yValues;
    std::vector<Cubic> xCubics;
    std::vector<Cubic> yCubics;
    std::vector<Vec2> samples;
    std::vector<float> segmentLengths;
    float length = 0;
    int granularity = kDefaultGranularity;
    bool closed = false;
};

} // namespace Kit
