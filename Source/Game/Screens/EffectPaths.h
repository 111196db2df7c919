#pragma once

#include "Framework/Geometry/Geometry.h"

#include <vector>

namespace Kit {

// A line of half waves that all bulge to one side, from `start` along `length`
// pixels: `pointsPerHalfWave` points a half wave, `waves` wave lengths in all. A
// positive amplitude moves points towards larger y only with `positiveSide`;
// without it the amplitude is negated. With a rotation of 1 to 359 degrees the
// line is turned about the start point. A length of 0 or less, or `waves` or
// `pointsPerHalfWave` not positive, gives no points; at most MaxBumpPoints.
PointList BuildBumpPath(const Point& start, float length, float amplitude, bool positiveSide, float rotation,
                        float waves, float pointsPerHalfWave);

constexpr int MaxBumpPoints = 4096;

// The four bump paths along the edges of the 1024 x 768 screen, bumps inward,
// that "start_efx_half_sin" plays; made once while the game loads.
void PrepareEffectPaths();
const std::vector<PointList>& EffectPaths();
void ClearEffectPaths();

} // namespace Kit
