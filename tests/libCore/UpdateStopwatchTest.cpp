#include "libCore/UpdateStopwatch.h"

#include <gtest/gtest.h>

using namespace Kit;

// Whole updates of 0.01 s: the durations end on the update that reaches them,
// also where adding up 0.01 in floats would fall short.
TEST(UpdateStopwatch, EndsOnTheUpdateThatReachesItsDuration) {
    struct Case {
        float seconds;
        int endsOnUpdate;
    };
    const Case cases[] = {{0.5f, 50}, {0.3f, 30}, {0.01f, 1}, {0.0f, 1}, {-2.0f, 1}, {1.234f, 123}};
    for (const Case& c : cases) {
        UpdateStopwatch timer;
        int finishedOn = 0;
        int update = 0;
        timer.SetDuration(c.seconds);
        timer.SetOnFinish([&] { finishedOn = update; });
        timer.Restart();
        for (update = 1; update <= 200; ++update)
            timer.Update();
        EXPECT_EQ(finishedOn, c.endsOnUpdate) << c.seconds;
        EXPECT_FALSE(timer.IsRunning());
    }
    UpdateStopwatch stopped;
    bool called = false;
    stopped.SetOnFinish([&] { called = true; });
    stopped.Update();
    stopped.Restart();
    stopped.Stop();
    stopped.Update();
    EXPECT_FALSE(called);
}
