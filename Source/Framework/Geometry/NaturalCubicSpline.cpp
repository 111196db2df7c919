/*
 * Fits smooth curves through control points and answers questions about position, direction and
 * nearness along them. Edits change the float values beside the integer control points and then
 * call Rebuild, which solves x and y as separate cubics and samples them into short straight
 * pieces. Queries read only the results of that last rebuild, so a change to the points, the
 * closed flag or the granularity must end in one. With fewer than three points there are no cubics
 * or samples, and each query has its own fallback for that case.
 */
#include "Framework/Geometry/NaturalCubicSpline.h"

#include <cmath>

namespace Kit {

namespace {

float Distance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float DistanceToSample(const Vec2& s, int x, int y) {
    return Distance(s.x, s.y, static_cast<float>(x), static_cast<float>(y));
}

Vec2 UnitVector(const Vec2& v) {
    const Vector2 unit = Vector2Normalized(Vector2{v.x, v.y});
    return Vec2(unit.x, unit.y);
}

} // namespace

// Solves for the slope D at each point from a tridiagonal system: D[i-1] + 4 D[i] + D[i+1] = 3
// (v[i+1] - v[i-1]) inside, with 2 in place of 4 at the two ends, which makes the second
// derivative zero there. For the values 0, 1, 2 all slopes come out as 1 and both cubics are
// straight.
void NaturalCubicSpline::CalcNaturalCubic(const std::vector<float>& v, std::vector<Cubic>& cubics) const {
    cubics.clear();
    if (v.size() < 3)
        return;
    const size_t n = v.size() - 1;
    std::vector<float> gamma(n + 1), delta(n + 1), D(n + 1);

    // Forward elimination: gamma holds the remaining upper coefficient of each row and delta its
    // right side, so each row needs the one before it.
    gamma[0] = 0.5f;
    for (size_t i = 1; i < n; ++i)
        gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
    gamma[n] = 1.0f / (2.0f - gamma[n - 1]);

    delta[0] = 3.0f * (v[1] - v[0]) * gamma[0];
    for (size_t i = 1; i < n; ++i)
        delta[i] = (3.0f * (v[i + 1] - v[i - 1]) - delta[i - 1]) * gamma[i];
    delta[n] = (3.0f * (v[n] - v[n - 1]) - delta[n - 1]) * gamma[n];

    // Back substitution has to run from the last slope down, as each D[i] uses D[i + 1].
    D[n] = delta[n];
    for (size_t i = n; i-- > 0;)
        D[i] = delta[i] - gamma[i] * D[i + 1];

    cubics.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Cubic c;
        c.a = v[i];
        c.b = D[i];
        // With a and b fixed by the start value and slope, c and d are what make the cubic reach
        // v[i + 1] with slope D[i + 1] at t = 1.
        c.c = 3.0f * (v[i + 1] - v[i]) - 2.0f * D[i] - D[i + 1];
        c.d = 2.0f * (v[i] - v[i + 1]) + D[i] + D[i + 1];
        cubics.push_back(c);
    }
}

// Same slope equations as the open curve, but the neighbours wrap round, so the first and last
// rows each gain a corner term. It yields one cubic more than the open form: three values give
// three cubics, the last leading back to v[0].
void NaturalCubicSpline::CalcClosedNaturalCubic(const std::vector<float>& v,
                                                std::vector<Cubic>& cubics) const {
    cubics.clear();
    if (v.size() < 3)
        return;
    const size_t n = v.size() - 1;
    // e is the elimination vector, w the column of the wrap-round term.
    std::vector<float> e(n + 1), w(n + 1), y(n + 1), D(n + 1);

    float z = 0.25f;
    w[1] = e[1] = z;
    y[0] = 3.0f * z * (v[1] - v[n]);
    // H, F and G carry the last row through the elimination: its diagonal, its right side and the
    // corner term still to be removed.
    float H = 4.0f;
    float F = 3.0f * (v[0] - v[n - 1]);
    float G = 1.0f;
    for (size_t k = 1; k < n; ++k) {
        e[k + 1] = z = 1.0f / (4.0f - e[k]);
        w[k + 1] = -z * w[k];
        y[k] = z * (3.0f * (v[k + 1] - v[k - 1]) - y[k - 1]);
        H = H - G * w[k];
        F = F - G * y[k - 1];
        G = -e[k] * G;
    }
    // Here the corner term meets the last row's ordinary coefficient 1, hence G + 1. D[n] must be
    // known first, because the other slopes depend on it through w.
    H = H - (G + 1.0f) * (e[n] + w[n]);
    y[n] = F - (G + 1.0f) * y[n - 1];
    D[n] = y[n] / H;
    D[n - 1] = y[n - 1] - (e[n] + w[n]) * D[n];
    for (size_t k = n - 1; k-- > 0;)
        D[k] = y[k] - e[k + 1] * D[k + 1] - w[k + 1] * D[n];

    cubics.reserve(n + 1);
    for (size_t k = 0; k < n; ++k) {
        Cubic c;
        c.a = v[k];
        c.b = D[k];
        c.c = 3.0f * (v[k + 1] - v[k]) - 2.0f * D[k] - D[k + 1];
        c.d = 2.0f * (v[k] - v[k + 1]) + D[k] + D[k + 1];
        cubics.push_back(c);
    }
    Cubic last;
    last.a = v[n];
    last.b = D[n];
    last.c = 3.0f * (v[0] - v[n]) - 2.0f * D[n] - D[0];
    last.d = 2.0f * (v[n] - v[0]) + D[n] + D[0];
    cubics.push_back(last);
}

// The result is not limited to 0..1. On the line from (0, 0) to (10, 0), the point (5, 3) gives
// 0.5 and (15, 3) gives 1.5.
float NaturalCubicSpline::ProjectionParam(float x1, float y1, float x2, float y2, int px, int py) const {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float lengthSquared = dx * dx + dy * dy;
    // Two equal samples (a repeated control point) span no line.
    if (lengthSquared == 0.0f)
        return 0.0f;
    return (dx * (static_cast<float>(px) - x1) + dy * (static_cast<float>(py) - y1)) / lengthSquared;
}

// Measures to the endless line, not to the piece between the two points. When those coincide the
// parameter is 0 and this is the distance to that point.
float NaturalCubicSpline::DistanceToLine(float x1, float y1, float x2, float y2, int px, int py) const {
    const float u = ProjectionParam(x1, y1, x2, y2, px, py);
    return Distance(x1 + u * (x2 - x1), y1 + u * (y2 - y1), static_cast<float>(px), static_cast<float>(py));
}

void NaturalCubicSpline::Draw(SplineCanvas& canvas) const {
    canvas.SetColor(170, 255, 170);
    for (int i = 0; i < GetPointCount(); ++i)
        DrawControlPoint(canvas, i, 4);
    canvas.SetColor(170, 170, 255);
    // The smallest curve, two segments at granularity 1, has three samples, so fewer means no
    // curve and the control points are joined by straight lines instead.
    if (samples.size() >= 3) {
        for (int i = 0; i < GetSegmentCount(); ++i)
            DrawSegment(canvas, i);
        return;
    }
    for (size_t i = 1; i < controlPoints.size(); ++i) {
        const Point& a = controlPoints[i - 1];
        const Point& b = controlPoints[i];
        canvas.DrawLineAA(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                          static_cast<float>(b.y));
    }
}

// The square is centred on the point: size 4 at x = 10 starts at x = 8.
void NaturalCubicSpline::DrawControlPoint(SplineCanvas& canvas, int index, int size) const {
    if (index < 0 || index >= GetPointCount())
        return;
    const Point& p = controlPoints[static_cast<size_t>(index)];
    canvas.FillRect(p.x - size / 2, p.y - size / 2, size, size);
}

void NaturalCubicSpline::DrawSegment(SplineCanvas& canvas, int index) const {
    if (index < 0 || index >= GetSegmentCount())
        return;
    // Neighbouring segments share their joint sample, so segment i covers samples i * granularity
    // to (i + 1) * granularity, both included.
    const size_t base = static_cast<size_t>(index) * static_cast<size_t>(granularity);
    for (size_t k = 0; k < static_cast<size_t>(granularity); ++k) {
        const Vec2& from = samples[base + k + 1];
        const Vec2& to = samples[base + k];
        canvas.DrawLineAA(from.x, from.y, to.x, to.y);
    }
}

// The curve runs through the exact float values, while the stored control point is truncated to
// whole pixels. Both lists must grow together, since one index addresses a point in all of them.
void NaturalCubicSpline::AddPointF(float x, float y) {
    controlPoints.emplace_back(TruncToInt(x), TruncToInt(y));
    xValues.push_back(x);
    yValues.push_back(y);
    Rebuild();
}

void NaturalCubicSpline::AddPoint(int x, int y) {
    controlPoints.emplace_back(x, y);
    xValues.push_back(static_cast<float>(x));
    yValues.push_back(static_cast<float>(y));
    Rebuild();
}

// Recomputes everything derived from the points. The x and y values are equally many, so both
// cubic lists have the same size and one index serves both.
void NaturalCubicSpline::Rebuild() {
    if (closed) {
        CalcClosedNaturalCubic(xValues, xCubics);
        CalcClosedNaturalCubic(yValues, yCubics);
    } else {
        CalcNaturalCubic(xValues, xCubics);
        CalcNaturalCubic(yValues, yCubics);
    }
    samples.clear();
    segmentLengths.clear();
    length = 0.0f;
    if (xCubics.empty())
        return;

    samples.reserve(1 + xCubics.size() * static_cast<size_t>(granularity));
    segmentLengths.assign(xCubics.size(), 0.0f);
    // Only the first start point is added by itself; each later segment starts at the sample that
    // ended the one before. Two segments at granularity 64 thus give 129 samples.
    samples.emplace_back(xCubics[0].a, yCubics[0].a);
    for (size_t i = 0; i < xCubics.size(); ++i) {
        for (int k = 1; k <= granularity; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(granularity);
            const Vec2 previous = samples.back();
            samples.emplace_back(xCubics[i].Eval(t), yCubics[i].Eval(t));
            const float piece = Distance(previous.x, previous.y, samples.back().x, samples.back().y);
            segmentLengths[i] += piece;
            length += piece;
        }
    }
}

// Takes segment lengths off the distance until it would go negative. With lengths 10 and 20,
// distance 15 leaves 5 in segment 1 and t = 0.25. The strict test skips segments of length 0, so
// the division is never by zero. The share of length serves directly as the cubic's parameter,
// which is an approximation.
bool NaturalCubicSpline::FindSegment(float distance, int& segment, float& t) const {
    float g = distance;
    for (size_t i = 0; i < segmentLengths.size(); ++i) {
        g -= segmentLengths[i];
        if (g < 0.0f) {
            g += segmentLengths[i];
            segment = static_cast<int>(i);
            t = g / segmentLengths[i];
            return true;
        }
    }
    return false;
}

Point NaturalCubicSpline::PointAtDistance(float distance) const {
    if (controlPoints.empty())
        return Point(0, 0);
    if (samples.empty() || distance > length)
        return controlPoints.back();
    if (distance < 0.0f)
        return controlPoints.front();
    int segment = 0;
    float t = 0.0f;
    // A distance equal to the length can use up all segments without a hit, and length is summed
    // separately from the segment lengths, so rounding matters here too.
    if (!FindSegment(distance, segment, t))
        return controlPoints.back();
    const size_t i = static_cast<size_t>(segment);
    return Point(TruncToInt(xCubics[i].Eval(t)), TruncToInt(yCubics[i].Eval(t)));
}

Vec2 NaturalCubicSpline::DirectionAtDistance(float distance) const {
    if (xCubics.empty() || samples.empty() || distance < 0.0f || distance > length)
        return Vec2();
    int segment = 0;
    float t = 0.0f;
    if (!FindSegment(distance, segment, t))
        return Vec2();
    const size_t i = static_cast<size_t>(segment);
    // A slope of zero has no direction and stays (0, 0).
    return UnitVector(Vec2(xCubics[i].Slope(t), yCubics[i].Slope(t)));
}

void NaturalCubicSpline::SetClosed(bool on) {
    closed = on;
    Rebuild();
}

// The searches turn sample indices into segments by dividing by granularity, so the samples must
// be rebuilt whenever it changes.
void NaturalCubicSpline::SetGranularity(int n) {
    if (n < 1 || n > kMaxGranularity)
        return;
    granularity = n;
    Rebuild();
}

void NaturalCubicSpline::SetCurve(const std::vector<Point>& points, bool isClosed, int newGranularity) {
    if (newGranularity >= 1 && newGranularity <= kMaxGranularity)
        granularity = newGranularity;
    closed = isClosed;
    controlPoints = points;
    xValues.clear();
    yValues.clear();
    for (const Point& p : points) {
        xValues.push_back(static_cast<float>(p.x));
        yValues.push_back(static_cast<float>(p.y));
    }
    Rebuild();
}

// Rebuilds once, after all points are in. The argument must not depend on the member lists, which
// are emptied first.
void NaturalCubicSpline::RebuildFrom(const std::vector<Vec2>& points) {
    controlPoints.clear();
    xValues.clear();
    yValues.clear();
    for (const Vec2& p : points) {
        controlPoints.emplace_back(TruncToInt(p.x), TruncToInt(p.y));
        xValues.push_back(p.x);
        yValues.push_back(p.y);
    }
    Rebuild();
}

// Inserts the curve's point at t = 0.5, truncated to whole pixels, after control point index. On a
// closed curve the last segment's middle therefore lands at the end of the list.
void NaturalCubicSpline::SubdivideSegment(int index) {
    if (index < 0 || index >= GetSegmentCount())
        return;
    const size_t i = static_cast<size_t>(index);
    const Vec2 middle(static_cast<float>(TruncToInt(xCubics[i].Eval(0.5f))),
                      static_cast<float>(TruncToInt(yCubics[i].Eval(0.5f))));
    std::vector<Vec2> points;
    for (size_t k = 0; k < xValues.size(); ++k) {
        points.emplace_back(xValues[k], yValues[k]);
        if (k == i)
            points.push_back(middle);
    }
    RebuildFrom(points);
}

void NaturalCubicSpline::RemovePoint(int index) {
    if (index < 0 || index >= GetPointCount())
        return;
    std::vector<Vec2> points;
    for (size_t k = 0; k < xValues.size(); ++k)
        if (k != static_cast<size_t>(index))
            points.emplace_back(xValues[k], yValues[k]);
    RebuildFrom(points);
}

// The closed flag and granularity are kept for points added later.
void NaturalCubicSpline::Clear() {
    controlPoints.clear();
    xValues.clear();
    yValues.clear();
    length = 0.0f;
    Rebuild();
}

// The first index must not be negative. Without a candidate the distance comes back as 0, so
// callers have to check the index before trusting it.
int NaturalCubicSpline::NearestSample(int x, int y, int first, float* distanceOut) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t k = static_cast<size_t>(first); k < samples.size(); ++k) {
        const float d = DistanceToSample(samples[k], x, y);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(k);
            bestDistance = d;
        }
    }
    if (distanceOut)
        *distanceOut = bestDistance;
    return best;
}

float NaturalCubicSpline::DistanceAlongCurve(int x, int y) const {
    if (samples.empty())
        return 0.0f;
    float nearest = 0.0f;
    // Starting at sample 1 guarantees a sample before the nearest one to form a piece with.
    const int k = NearestSample(x, y, 1, &nearest);
    if (k <= 0 || !(nearest < 20.0f))
        return 0.0f;
    // A joint sample counts to the segment it ends: at granularity 64, k = 64 is segment 0 and k =
    // 65 is segment 1.
    const int segment = (k - 1) / granularity;
    const Vec2& before = samples[static_cast<size_t>(k - 1)];
    const Vec2& at = samples[static_cast<size_t>(k)];
    const float u = ProjectionParam(before.x, before.y, at.x, at.y, x, y);

    float result = 0.0f;
    for (int s = 0; s < segment; ++s)
        result += segmentLengths[static_cast<size_t>(s)];
    // Adds the whole pieces between the segment's start and sample k - 1; the piece ending at k
    // then counts by the projected share u.
    for (int j = segment * granularity; j < k - 1; ++j) {
        const Vec2& a = samples[static_cast<size_t>(j)];
        const Vec2& b = samples[static_cast<size_t>(j + 1)];
        result += Distance(a.x, a.y, b.x, b.y);
    }
    result += u * Distance(before.x, before.y, at.x, at.y);
    return result;
}

float NaturalCubicSpline::FractionNear(int x, int y, float maxDistance) const {
    if (samples.empty())
        return -1.0f;
    float nearest = 0.0f;
    const int k = NearestSample(x, y, 1, &nearest);
    if (k <= 0 || !(nearest < maxDistance))
        return -1.0f;
    // Stays below 1 even at the curve's end: sample 128 of 129 gives about 0.992.
    return static_cast<float>(k) / static_cast<float>(samples.size());
}

// Needs no samples, so it also works with one or two points. On equal distances the lower index
// wins.
int NaturalCubicSpline::NearestControlPoint(int x, int y) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        const Point& p = controlPoints[i];
        const float d = Distance(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(x),
                                 static_cast<float>(y));
        if (d < 20.0f && (best < 0 || d < bestDistance)) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

int NaturalCubicSpline::NearestSegment(int x, int y) const {
    float nearest = 0.0f;
    const int k = NearestSample(x, y, 0, &nearest);
    if (k < 0 || !(nearest < 20.0f))
        return -1;
    // The very last sample closes the last segment rather than opening another.
    const int segment = k / granularity;
    return segment < GetSegmentCount() ? segment : GetSegmentCount() - 1;
}

Point NaturalCubicSpline::GetControlPoint(int index) const {
    if (index < 0 || index >= GetPointCount())
        return Point(0, 0);
    return controlPoints[static_cast<size_t>(index)];
}

// Replaces any fraction the point had from AddPointF with whole values.
void NaturalCubicSpline::SetControlPoint(int index, int x, int y) {
    if (index < 0 || index >= GetPointCount())
        return;
    const size_t i = static_cast<size_t>(index);
    controlPoints[i] = Point(x, y);
    xValues[i] = static_cast<float>(x);
    yValues[i] = static_cast<float>(y);
    Rebuild();
}

} // namespace Kit
