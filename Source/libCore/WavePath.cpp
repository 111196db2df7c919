/*
 * Builds a sine-shaped list of points whose spacing grows along the line; each point is computed
 * unturned and then, if asked, turned about the start.
 */
#include "libCore/WavePath.h"

#include <cmath>

namespace Kit {
namespace {

constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;

Point Turned(const Point& start, const Point& p, float degrees) {
    const float c = std::cos(degrees * DegreesToRadians);
    const float s = std::sin(degrees * DegreesToRadians);
    const float dx = static_cast<float>(p.x - start.x);
    const float dy = static_cast<float>(p.y - start.y);
    return Point(start.x + TruncToInt(dx * c - dy * s), start.y + TruncToInt(dx * s + dy * c));
}

} // namespace

PointList BuildWavePath(const Point& start, float length, float amplitude, float endAmplitude, float rotation,
                        float waves, float pointsPerHalfWave) {
    PointList points{start};
    // Zero or negative divisors would make the spacing shrink for ever.
    if (!(length > 0) || !(waves > 0) || !(pointsPerHalfWave > 0))
        return points;
    const float phaseStep = 360.0f / (2.0f * pointsPerHalfWave);
    const float waveLength = length / waves;
    float offset = waveLength / pointsPerHalfWave;
    // With length 100, 2 waves and 5 points per half wave, the first offset is 10 and the growth
    // 2, so points lie at 10, 22 and 36.
    float growth = offset / pointsPerHalfWave;
    if (growth == 0)
        growth = 1;
    // From 10 to 50 over a wave of 20 pixels gives 2 per point; a change smaller than the wave
    // length truncates to 0.
    const int amplitudeStep = TruncToInt((endAmplitude - amplitude) / waveLength);
    int current = TruncToInt(amplitude);
    float phase = 0;
    float spacing = offset;
    const bool turned = rotation >= 1 && rotation <= 359;
    do {
        Point p(start.x + TruncToInt(offset),
                start.y + TruncToInt(std::sin(phase * DegreesToRadians) * static_cast<float>(current)));
        if (turned)
            p = Turned(start, p, rotation);
        phase += phaseStep;
        if (phase >= 360.0f)
            phase = 0;
        else if (phase >= 180.0f)
            current += amplitudeStep;
        points.push_back(p);
        spacing += growth;
        // In effect this tests the point just added against length, so the last one lies at or
        // past the end unless the cap stops the line.
        offset += spacing;
    } while (offset < length + spacing && static_cast<int>(points.size()) < MaxWavePoints);
    return points;
}

} // namespace Kit
