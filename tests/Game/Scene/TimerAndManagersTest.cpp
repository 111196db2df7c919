/*
 * Drives a tick counter, a scale pulse and an alpha fade by hand, one call per tick, and checks
 * the exact tick on which each of them acts. A tick stands for 10 ms, so the periods given in
 * milliseconds become whole ticks, rounded down. The scale and colour tests go through empty
 * derived classes and set a base rectangle or alpha before they start a run. Several tests start,
 * stop or change a run midway, to show that no old count or target leaks into the next one.
 */
#include "Game/Scene/ColorManager.h"
#include "Game/Scene/ScaleManager.h"
#include "Game/Scene/TimerCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kit {
namespace {

// Ticks (1-based) on which the timer fires within the first `ticks` calls.
std::vector<int> FiringTicks(TimerCounter& timer, int ticks) {
    // The timer is not reset here, so a count left by the caller goes on and shifts the ticks
    // returned.
    std::vector<int> fired;
    for (int t = 1; t <= ticks; ++t)
        if (timer.Tick())
            fired.push_back(t);
    return fired;
}

TEST(TimerCounter, PeriodFromMilliseconds) {
    // Ten milliseconds make a tick and the rest is cut off, so 95 gives 9, but the result is at
    // least 1, as for 0 and 9. The largest unsigned value gives 429496729, which still fits an
    // int.
    struct Case {
        unsigned ms;
        int ticks;
    } cases[] = {{0, 1}, {9, 1}, {10, 1}, {19, 1}, {25, 2}, {95, 9}, {1000, 100}, {4294967295u, 429496729}};
    for (const Case& c : cases) {
        TimerCounter timer;
        timer.SetPeriodMs(c.ms);
        EXPECT_EQ(timer.GetPeriod(), c.ticks) << c.ms << " ms";
    }
}

TEST(TimerCounter, FiresOnExactTicks) {
    // Firing again on tick 6 shows that the count restarts after tick 3. With 95 ms the period is
    // 9 ticks, more than the 7 calls made.
    struct Case {
        unsigned ms;
        std::vector<int> fired;
    } cases[] = {
        {10, {1, 2, 3, 4, 5, 6, 7}},
        {30, {3, 6}},
        {50, {5}},
        {95, {}},
    };
    for (const Case& c : cases) {
        TimerCounter timer;
        timer.SetPeriodMs(c.ms);
        EXPECT_EQ(FiringTicks(timer, 7), c.fired) << c.ms << " ms";
    }
    TimerCounter fresh; // period 1 tick from the start
    EXPECT_EQ(FiringTicks(fresh, 3), (std::vector<int>{1, 2, 3}));
}

TEST(TimerCounter, ResetAndRestartBeginTheCountAgain) {
    TimerCounter timer;
    timer.SetPeriodMs(30);
    timer.Tick();
    timer.Tick();
    // Two of the three ticks have passed; without the reset the timer would fire on the next one.
    timer.Reset();
    EXPECT_EQ(FiringTicks(timer, 3), (std::vector<int>{3}));
    timer.Tick();
    timer.SetPeriodMs(20); // restarts the count
    EXPECT_EQ(FiringTicks(timer, 2), (std::vector<int>{2}));
}

TEST(TimerCounter, PeriodZeroNeverFiresAndDoesNotCount) {
    TimerCounter timer;
    timer.SetPeriodTicks(0);
    EXPECT_TRUE(FiringTicks(timer, 1000).empty());
    EXPECT_EQ(timer.GetCount(), 0);
    timer.SetPeriodTicks(-3);
    EXPECT_TRUE(FiringTicks(timer, 10).empty());
}

class TestScale : public ScaleManager {};

TEST(ScaleManager, AnchorsKeepTheirPoint) {
    // The 20 x 20 base doubles to 40 x 40 and one point must stay put: top left for 0, top right
    // for 1, centre for 2, bottom left for 3, bottom right for 4. For anchor 1 the right edge is
    // 10 + 20 = 30, so x becomes 30 - 40 = -10.
    struct Case {
        int anchor;
        float x, y;
    } cases[] = {
        {0, 10, 20}, {1, -10, 20}, {2, 0, 10}, {3, 10, 0}, {4, -10, 0},
    };
    for (const Case& c : cases) {
        TestScale s;
        s.SetAnchor(c.anchor);
        s.SetBaseRect({10, 20, 20, 20});
        s.SetScale(2.0f);
        EXPECT_FLOAT_EQ(s.GetScaledRect().x, c.x) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(s.GetScaledRect().y, c.y) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(s.GetScaledRect().width, 40);
        EXPECT_FLOAT_EQ(s.GetScaledRect().height, 40);
    }
}

TEST(ScaleManager, UnknownAnchorOnlyRefreshesTheIntegerCopyAndEmptyBaseIsIgnored) {
    TestScale s;
    s.SetBaseRect({1.7f, 2.2f, 10, 10});
    s.SetAnchor(9);
    s.SetScale(3.0f);
    EXPECT_FLOAT_EQ(s.GetScaledRect().width, 10);
    EXPECT_EQ(s.GetScaledRectInt().x, 1);
    // A width of 0 makes the rectangle empty, so the base set earlier stays.
    s.SetBaseRect({0, 0, 0, 5});
    EXPECT_FLOAT_EQ(s.GetBaseRect().x, 1.7f);
}

TEST(ScaleManager, PulseOf400MsWithTwoRepeats) {
    TestScale s;
    s.SetBaseRect({0, 0, 100, 100});
    s.StartPulse(true, 400, 2.0f, 2);
    // Phases of 100 ms (10 ticks): half-way, top, half-way, back.
    const float expected[] = {1.5f, 2.0f, 1.5f, 1.0f, 1.5f, 2.0f, 1.5f};
    for (float scale : expected) {
        for (int t = 0; t < 9; ++t)
            s.UpdatePulse();
        // Nine ticks must not reach the value yet, which pins the change to the tenth.
        EXPECT_NE(s.GetScale(), scale);
        s.UpdatePulse();
        EXPECT_FLOAT_EQ(s.GetScale(), scale);
        EXPECT_TRUE(s.IsPulseActive());
    }
    // The eighth phase stands outside the loop because it also ends the pulse: 2 repeats of 4
    // phases of 10 ticks are 80 ticks.
    for (int t = 0; t < 10; ++t)
        s.UpdatePulse();
    EXPECT_FALSE(s.IsPulseActive()); // 800 ms
    EXPECT_FLOAT_EQ(s.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(s.GetScaledRect().width, 100);
}

TEST(ScaleManager, ShortPulseRunsTwoTickPhasesAndRestartAfterALongOneStillFires) {
    TestScale s;
    s.StartPulse(true, 1000, 3.0f, 0); // 25 ticks a phase
    for (int t = 0; t < 20; ++t)
        s.UpdatePulse();
    // A quarter of 50 ms is little more than one tick, yet a phase lasts two. The 20 ticks already
    // counted exceed that, so the count has to begin again for the phase to end on time.
    s.StartPulse(true, 50, 3.0f, 0);
    s.UpdatePulse();
    EXPECT_FLOAT_EQ(s.GetScale(), 1.0f);
    s.UpdatePulse();
    EXPECT_FLOAT_EQ(s.GetScale(), 2.0f);
}

TEST(ScaleManager, SetScaleEndsAPulseFromTheSavedScale) {
    TestScale s;
    s.SetBaseRect({0, 0, 10, 10});
    s.SetScale(1.5f);
    s.StartPulse(true, 40, 4.0f, 0);
    s.UpdatePulse();
    s.UpdatePulse();
    // Half-way between the starting scale and the peak: (1.5 + 4) / 2 = 2.75.
    EXPECT_FLOAT_EQ(s.GetScale(), 2.75f);
    s.SetScale(2.0f);
    EXPECT_FALSE(s.IsPulseActive());
    EXPECT_EQ(s.GetPulsePhase(), 0);
    EXPECT_FLOAT_EQ(s.GetScale(), 2.0f);
    s.StartPulse(false, 0, 0, 0); // nothing runs: nothing changes
    EXPECT_FLOAT_EQ(s.GetScale(), 2.0f);
}

class TestColor : public ColorManager {};

// Alpha after each tick until the fade stops (at most `limit` ticks).
std::vector<int> AlphaSteps(TestColor& c, int limit) {
    // Holds pairs laid flat, the tick number and then the new alpha, and only for ticks that
    // changed it.
    std::vector<int> seen;
    int last = c.GetColor().alpha;
    for (int t = 0; t < limit && (c.IsFadingIn() || c.IsFadingOut()); ++t) {
        c.UpdateFade();
        if (c.GetColor().alpha != last) {
            last = c.GetColor().alpha;
            seen.push_back(t + 1);
            seen.push_back(last);
        }
    }
    return seen;
}

TEST(ColorManager, FadesStepEveryFiftyMilliseconds) {
    TestColor out;
    out.SetAlpha(200);
    out.StartFadeOut();
    // The alpha drops by 51 every 5 ticks; the last step from 47 would pass zero and stops there.
    EXPECT_EQ(AlphaSteps(out, 100), (std::vector<int>{5, 149, 10, 98, 15, 47, 20, 0}));
    EXPECT_FALSE(out.IsFadingOut());

    TestColor in;
    in.SetColor({10, 20, 30, 128});
    in.SetCurrentAlpha(0);
    in.StartFadeIn();
    // The target is the 128 given to SetColor, which SetCurrentAlpha leaves alone, so the third
    // step ends at 128 instead of 153.
    EXPECT_EQ(AlphaSteps(in, 100), (std::vector<int>{5, 51, 10, 102, 15, 128}));
    EXPECT_FALSE(in.IsFadingIn());

    TestColor slow;
    slow.SetAlphaStep(100);
    slow.SetFadeSpeed(true, 25); // two ticks, step kept
    slow.SetCurrentAlpha(0);
    slow.StartFadeIn();
    EXPECT_EQ(AlphaSteps(slow, 100), (std::vector<int>{2, 100, 4, 200, 6, 255}));
    slow.SetFadeSpeed(false, 5); // step back to 51, period unchanged
    EXPECT_EQ(slow.GetAlphaStep(), 51);
    EXPECT_EQ(slow.GetFadePeriod(), 2);
}

TEST(ColorManager, SettersKeepLowBytesAndTargets) {
    TestColor c;
    c.SetColor({1, 2, 3, 128});
    // Components keep their low byte and are not clamped: 256 becomes 0 and -1 becomes 0xff.
    c.SetRGB(0x1ff, 256, -1);
    EXPECT_EQ(c.GetColor().red, 0xff);
    EXPECT_EQ(c.GetColor().green, 0);
    EXPECT_EQ(c.GetColor().blue, 0xff);
    EXPECT_EQ(c.GetColor().alpha, 128);
    EXPECT_EQ(c.GetTargetAlpha(), 128);
    c.SetRGBA(1, 2, 3, 0x140);
    EXPECT_EQ(c.GetAlpha(), 0x40);
    EXPECT_EQ(c.GetTargetAlpha(), 0x40);
    c.StartFadeOut();
    c.SetAlpha(90);
    EXPECT_FALSE(c.IsFadingOut());
    c.StartFadeIn(); // already at its target: stops at the first tick
    c.UpdateFade();
    EXPECT_FALSE(c.IsFadingIn());
    EXPECT_EQ(c.GetAlpha(), 90);
}

} // namespace
} // namespace Kit
