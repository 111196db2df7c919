/*
 * Checks a clock moved by hand and the real one, both counting milliseconds in 32 bits.
 */
#include "Platform/Clock.h"

#include <gtest/gtest.h>

TEST(ManualClock, MovesOnlyWhenToldAndWrapsAt32Bits) {
    Platform::ManualClock clock(0xFFFFFFF0u);
    EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFF0u);
    clock.Sleep(0x10);
    EXPECT_EQ(clock.Milliseconds(), 0u);
    clock.Advance(25);
    EXPECT_EQ(clock.Milliseconds(), 25u);
}

TEST(SteadyClock, NeverRunsBackwards) {
    Platform::SteadyClock clock;
    uint32_t a = clock.Milliseconds();
    clock.Sleep(2);
    uint32_t b = clock.Milliseconds();
    // The unsigned difference holds even if the counter wraps between the readings.
    EXPECT_GE(static_cast<uint32_t>(b - a), 2u);
}
