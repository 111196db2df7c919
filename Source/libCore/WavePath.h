#pragma once

#include "Framework/Geometry/Geometry.h"

namespace Kit {

// A wavy line of points from `start` along `length` pixels, for emitters to travel.
// The wave starts with `amplitude` and moves towards `endAmplitude` in whole pixels
// at each point of a second half wave; `pointsPerHalfWave` points make a half wave,
// the first point lies length / waves / pointsPerHalfWave along, and the points get
// further apart as the line goes on. With a rotation of 1 to 359 degrees the line is
// turned about the start point. The list starts with the start point; a length of
// 0 or less, or `waves` or `pointsPerHalfWave` not positive, gives only that point.
// At most MaxWavePoints points are made.
PointList BuildWavePath(const Point& start, float length, float amplitude, float endAmplitude, float rotation,
                        float waves, float pointsPerHalfWave);

constexpr int MaxWavePoints = 4096;

} // namespace Kit
