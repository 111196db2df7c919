#include "libCore/WavePath.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

TEST(WavePath, StartsAtItsStartAndWavesAlongItsLength) {
    // length 120 in 2 waves of 3 points per half wave: spacing grows from 20.
    const PointList wave = BuildWavePath(Point(10, 100), 120, 20, 20, 0, 2, 3);
    ASSERT_GE(wave.size(), 3u);
    EXPECT_EQ(wave[0], Point(10, 100));
    EXPECT_EQ(wave[1], Point(30, 100)); // phase 0
    EXPECT_EQ(wave[2].x, 10 + 20 + 26);
    EXPECT_EQ(wave[2].y, 100 + 17); // sin 60 x 20
    for (size_t i = 1; i < wave.size(); ++i)
        EXPECT_GT(wave[i].x, wave[i - 1].x);

    // Turned by 90 degrees it runs down from its start.
    const PointList down = BuildWavePath(Point(10, 100), 120, 20, 20, 90, 2, 3);
    ASSERT_EQ(down.size(), wave.size());
    EXPECT_EQ(down[1], Point(10, 120));

    // Nothing to wave along: the start only.
    for (const PointList& single :
         {BuildWavePath(Point(1, 2), 0, 20, 5, 0, 20, 3), BuildWavePath(Point(1, 2), 100, 20, 5, 0, 0, 3),
          BuildWavePath(Point(1, 2), 100, 20, 5, 0, -20, 3),
          BuildWavePath(Point(1, 2), 100, 20, 5, 0, 20, 0)})
        EXPECT_EQ(single, PointList{Point(1, 2)});
    EXPECT_LE(BuildWavePath(Point(0, 0), 1e9f, 1, 1, 0, 1e9f, 1).size(), static_cast<size_t>(MaxWavePoints));
}

} // namespace
