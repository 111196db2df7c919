/*
 * Checks the timer's arithmetic update by update: when a run ends, when timed calls fire and which
 * cel is current. A run is set up with a duration and callbacks, started up or down, then driven
 * by Update, which moves the time by 0.01f. Expected update numbers allow for the rounding of that
 * repeated sum, so some lie one past the plain quotient. Callbacks capture local counters by
 * reference, which is how the tests see the order and number of firings.
 */
#include "Game/Scene/ActionTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;

namespace {

// Updates until the timer stops running; the number of the update that ended the
// run, or -1 when it still runs after `limit` updates.
int RunToEnd(ActionTimer& timer, int limit = 5000) {
    for (int tick = 1; tick <= limit; ++tick) {
        timer.Update();
        if (!timer.IsRunning())
            return tick;
    }
    // No case expects -1, so a timer that never ends fails the comparison instead of hanging the
    // test.
    return -1;
}

} // namespace

// Rounding can cost a run one more update: 200 steps down from 2.0 leave a small rest above zero,
// so the run ends on the 201st. A zero duration still needs one update to end.
TEST(ActionTimer, RunsEndOnTheUpdateTheSingleSumGives) {
    struct Case {
        float duration;
        bool down;
        int endTick;
        float endTime;
    } cases[] = {
        {1.0f, false, 101, 1.0f}, // 100 steps of 0.01f sum to 0.99999934
        {5.0f, false, 500, 5.0f}, {0.01f, false, 1, 0.01f}, {0.0f, false, 1, 0.0f},
        {2.0f, true, 201, 0.0f},  {0.0f, true, 1, 0.0f},
    };
    for (const Case& c : cases) {
        ActionTimer timer;
        int finished = 0;
        timer.SetOnFinish([&] { ++finished; });
        timer.SetDuration(c.duration);
        if (c.down)
            timer.StartCountDown();
        else
            timer.Start();
        const std::string what = std::to_string(c.duration) + (c.down ? " down" : " up");
        EXPECT_EQ(RunToEnd(timer), c.endTick) << what;
        // Exact equality holds because the end value is the duration or zero, not the raw sum: 101
        // steps up would otherwise read about 1.01.
        EXPECT_EQ(timer.GetTime(), c.endTime) << what;
        EXPECT_EQ(finished, 1) << what;
        // A finished run ignores further updates.
        timer.Update();
        EXPECT_EQ(finished, 1) << what;
        // A run that ends by itself keeps its direction, whereas Stop sets it to Stopped.
        EXPECT_EQ(timer.GetDirection(), c.down ? ActionTimer::Down : ActionTimer::Up) << what;
    }
}

// A call is compared with the time at which an update begins, before the step is added. Due at
// 0.01, it misses update 1, which begins at 0, and fires on update 2. Due at 0.5, it waits for
// update 52, since 50 steps sum to just under 0.5. Counting down, it fires once the time has
// fallen to its due value.
TEST(ActionTimer, TimedCallsFireOnTheFirstUpdateBeginningPastTheirTime) {
    struct Case {
        float due;
        bool down; // up runs 0 -> 1.0, down runs 2.0 -> 0
        int tick;  // -1: never
    } cases[] = {
        {0.0f, false, 1},  {0.01f, false, 2},       {0.5f, false, 52},   {0.995f, false, 101},
        {1.0f, false, -1}, {0.9999999f, false, -1}, // within the last step: the run ends first
        {2.0f, true, 1},   {0.5f, true, 152},       {0.001f, true, 201}, {0.0f, true, -1},
    };
    for (const Case& c : cases) {
        ActionTimer timer;
        timer.SetDuration(c.down ? 2.0f : 1.0f);
        int firedAt = -1;
        int tick = 0;
        timer.AddTimedCall(c.due).callback = [&] { firedAt = tick; };
        if (c.down)
            timer.StartCountDown();
        else
            timer.Start();
        while (timer.IsRunning()) {
            // Counted before Update, so that a callback running inside it records the number of
            // the current update.
            ++tick;
            timer.Update();
        }
        EXPECT_EQ(firedAt, c.tick) << c.due << (c.down ? " down" : " up");
        EXPECT_EQ(timer.GetTimedCalls().front().fired, c.tick != -1) << c.due;
    }
}

TEST(ActionTimer, PauseStopAndDurationChanges) {
    ActionTimer timer;
    int finished = 0;
    timer.SetOnFinish([&] { ++finished; });
    timer.SetDuration(1.0f);
    auto& call = timer.AddTimedCall(0.3f); // no callback: still marked fired
    timer.Start();
    // Twenty updates reach about 0.2, short of the call at 0.3. The 50 paused ones would have
    // carried the time well past it.
    for (int i = 0; i < 20; ++i)
        timer.Update();
    const float at = timer.GetTime();
    timer.SetPaused(true);
    for (int i = 0; i < 50; ++i)
        timer.Update();
    EXPECT_EQ(timer.GetTime(), at);
    EXPECT_FALSE(call.fired);
    timer.SetPaused(false);
    for (int i = 0; i < 20; ++i)
        timer.Update();
    EXPECT_TRUE(call.fired);
    EXPECT_GT(timer.GetTime(), at);

    // Stop abandons the run: the time returns to zero and the finish callback is not run.
    timer.Stop();
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTime(), 0.0f);
    EXPECT_EQ(timer.GetDirection(), ActionTimer::Stopped);
    EXPECT_TRUE(call.fired); // Stop keeps the calls' state

    // A negative duration is refused and the old one stays, while zero is accepted.
    timer.SetDuration(-1.0f);
    EXPECT_EQ(timer.GetDuration(), 1.0f);
    timer.SetDuration(0.0f);
    EXPECT_EQ(timer.GetDuration(), 0.0f);
}

TEST(ActionTimer, NewRunsFromTheFinishCallbackAndReArmedCalls) {
    ActionTimer timer;
    timer.SetDuration(0.05f);
    int runs = 0;
    std::vector<int> fires;
    int tick = 0;
    timer.AddTimedCall(0.02f).callback = [&] { fires.push_back(tick); };
    // The finish callback starts the next run from inside Update, so IsRunning is true again when
    // the loop tests it. The new run takes its first step on the following update, which puts the
    // second firing at 6 + 3 = 9.
    timer.SetOnFinish([&] {
        if (++runs < 3) {
            timer.ResetTimedCalls();
            timer.Start();
        }
    });
    timer.Start();
    while (timer.IsRunning() && tick < 100) {
        ++tick;
        timer.Update();
    }
    EXPECT_EQ(runs, 3);
    // Each run lasts 6 updates (0.05 is reached on the 6th) and fires its call on
    // its 3rd, the first that begins at 0.02.
    EXPECT_EQ(fires, (std::vector<int>{3, 9, 15}));
    EXPECT_EQ(tick, 18);
}

TEST(ActionTimer, CallsAddedByACallbackWaitForTheNextUpdate) {
    ActionTimer timer;
    timer.SetDuration(1.0f);
    int later = 0;
    // The inner call is already due when it is added, yet it must not fire within the update that
    // is still running the outer one.
    timer.AddTimedCall(0.0f).callback = [&] { timer.AddTimedCall(0.0f).callback = [&] { ++later; }; };
    timer.Start();
    timer.Update();
    EXPECT_EQ(later, 0);
    timer.Update();
    EXPECT_EQ(later, 1);
}

TEST(ActionTimer, FireAllPendingEndsARunEarlyOnce) {
    ActionTimer timer;
    std::vector<std::string> log;
    timer.SetDuration(10.0f);
    timer.AddTimedCall(3.0f).callback = [&] { log.push_back("3s"); };
    timer.AddTimedCall(5.0f).callback = [&] { log.push_back("5s"); };
    timer.SetOnFinish([&] { log.push_back("finish"); });
    timer.Start();
    // About 1.01 seconds pass, so neither call has fired by itself.
    for (int i = 0; i < 101; ++i)
        timer.Update();
    timer.FireAllPending();
    EXPECT_EQ(log, (std::vector<std::string>{"3s", "5s", "finish"}));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_NEAR(timer.GetTime(), 1.01f, 1e-4f);
    // Both calls are now marked as fired and stay silent, but the finish callback runs on every
    // FireAllPending. The run itself goes on with its time unchanged.
    timer.FireAllPending();
    EXPECT_EQ(log, (std::vector<std::string>{"3s", "5s", "finish", "finish"}));
}

TEST(ActionTimer, CopiesCompareTheirCallsWithTheirOwnTime) {
    ActionTimer source;
    int sourceFires = 0;
    source.SetDuration(1.0f);
    source.SetCelCount(8);
    source.AddTimedCall(0.1f).callback = [&] { ++sourceFires; };
    source.Start();
    for (int i = 0; i < 5; ++i)
        source.Update();

    ActionTimer copy = source;
    int copyFires = 0;
    // The copied call would still raise sourceFires, as its callback captured that counter by
    // reference.
    copy.ClearTimedCalls();
    copy.AddTimedCall(0.1f).callback = [&] { ++copyFires; };
    EXPECT_EQ(copy.GetTime(), source.GetTime());
    EXPECT_TRUE(copy.IsRunning());
    for (int i = 0; i < 10; ++i)
        copy.Update();
    EXPECT_EQ(copyFires, 1);
    EXPECT_EQ(sourceFires, 0); // the source stood still

    // A copy that keeps the calls checks them against its own time: the source
    // running past a call's time does not make the copy's call due.
    ActionTimer kept = source;
    for (int i = 0; i < 10; ++i)
        source.Update();
    EXPECT_EQ(sourceFires, 1);
    // The kept copy stands at about 0.06 here, although the source has reached 0.15. Its own
    // firing later raises the shared counter to 2.
    kept.Update();
    EXPECT_EQ(sourceFires, 1);
    for (int i = 0; i < 10; ++i)
        kept.Update();
    EXPECT_EQ(sourceFires, 2);
}

// The cel is the count times time over duration, with the fraction dropped: 4 * 0.24 = 0.96 gives
// 0, and 255 * 0.5 = 127.5 gives 127. The two-billion case ends with a share of exactly 1, and its
// result still fits an int.
TEST(ActionTimer, CurrentCelIsTheTruncatedShareOfTheDuration) {
    struct Case {
        int celCount;
        float duration;
        int ticks;
        int cel;
    } cases[] = {
        {4, 1.0f, 0, 0},
        {4, 1.0f, 24, 0},
        {4, 1.0f, 25, 1},
        {4, 1.0f, 101, 4}, // a finished run points past the last cel
        {255, 2.0f, 100, 127},
        {3, 0.0f, 5, 0}, // no duration, no progress: cel 0
        {2000000000, 0.01f, 1, 2000000000},
    };
    for (const Case& c : cases) {
        ActionTimer timer;
        timer.SetCelCount(c.celCount);
        timer.SetDuration(c.duration);
        timer.Start();
        for (int i = 0; i < c.ticks; ++i)
            timer.Update();
        EXPECT_EQ(timer.CurrentCel(), c.cel) << c.celCount << " over " << c.duration << " after " << c.ticks;
        EXPECT_EQ(timer.GetCel(), c.cel);
    }
}
