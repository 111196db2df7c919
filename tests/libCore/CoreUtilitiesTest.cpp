/*
 * Covers small helpers that are independent of each other: a tick counter, a colour fader, vector
 * arithmetic, a seeded random range and a draw list ordered by depth. The stateful ones are
 * stepped by hand and checked after each stage, so the order of calls within a test matters. The
 * random seed is shared by all draws and is therefore set first.
 */
#include "libCore/ColorVector.h"
#include "libCore/Fader.h"
#include "libCore/RandomRange.h"
#include "libCore/TickDelay.h"
#include "libCore/ZBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Kit;

TEST(TickDelay, RunsLimitPlusOneTicksAndResumesWherePaused) {
    TickDelay delay;
    EXPECT_TRUE(delay.IsIdle());
    // With a limit of 3 the delay still runs after three ticks and goes idle on the fourth.
    delay.Init(3);
    delay.Start();
    for (int tick = 1; tick <= 3; ++tick) {
        delay.Tick();
        EXPECT_FALSE(delay.IsIdle()) << tick;
    }
    delay.Tick();
    EXPECT_TRUE(delay.IsIdle());
    EXPECT_EQ(delay.GetState(), TickDelay::Idle);

    delay.Start();
    delay.Tick();
    delay.Tick();
    delay.Pause();
    // IsIdle is also true while paused, yet the count of 2 is kept and the tick below does not
    // change it. After Resume two more ticks reach 4, one past the limit, and end the run.
    EXPECT_TRUE(delay.IsIdle());
    delay.Tick();
    EXPECT_EQ(delay.Count(), 2);
    delay.Resume();
    EXPECT_EQ(delay.Count(), 2);
    delay.Tick();
    delay.Tick();
    EXPECT_TRUE(delay.IsIdle());

    delay.Pause(); // idle stays idle
    EXPECT_EQ(delay.GetState(), TickDelay::Idle);
    delay.Resume(); // an idle delay restarts from 0
    EXPECT_EQ(delay.Count(), 0);
    EXPECT_FALSE(delay.IsIdle());
    delay.Stop();
    EXPECT_TRUE(delay.IsIdle());

    TickDelay none;
    // A limit of 0 means no delay at all: neither Start nor Resume gets it going.
    none.Init(0);
    none.Start();
    EXPECT_TRUE(none.IsIdle());
    EXPECT_FALSE(none.HasLimit());
    none.Resume();
    EXPECT_TRUE(none.IsIdle());
}

namespace {

struct RecordingFader : Fader {
    using Fader::Fader;
    std::vector<ColorVector> applied;
    void ApplyColor(const ColorVector& c) override { applied.push_back(c); }
};

} // namespace

TEST(Fader, MovesByStepAndLandsOnTheTarget) {
    // Steps of 100 give 100 and 200; the third would pass 255 and is cut to the target. The last
    // two of the five updates apply nothing, so three colours are recorded.
    RecordingFader fader(ColorVector(0, 0, 0, 0), ColorVector(255, 0, 0, 0), 100);
    for (int i = 0; i < 5; ++i)
        fader.Update();
    ASSERT_EQ(fader.applied.size(), 3u);
    EXPECT_EQ(fader.applied[0], ColorVector(100, 0, 0, 0));
    EXPECT_EQ(fader.applied[1], ColorVector(200, 0, 0, 0));
    EXPECT_EQ(fader.applied[2], ColorVector(255, 0, 0, 0));
    EXPECT_TRUE(fader.IsDone());

    RecordingFader still(ColorVector(1, 2, 3, 4), ColorVector(1, 2, 3, 4), 0);
    still.Update(); // zero distance and zero step: moves by nothing
    EXPECT_EQ(still.Current(), ColorVector(1, 2, 3, 4));
}

TEST(ColorVector, Helpers) {
    ColorVector v(3, 4, 0, 0);
    EXPECT_FLOAT_EQ(v.Length(), 5);
    v.Normalize();
    EXPECT_EQ(v, ColorVector(0.6f, 0.8f, 0, 0));
    ColorVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, ColorVector());
    EXPECT_EQ(ColorVectorClamp(ColorVector(-5, 300, 10, 255.5f), 0, 255), ColorVector(0, 255, 10, 255));
    EXPECT_EQ(ColorVectorSub(ColorVector(5, 5, 5, 5), ColorVector(1, 2, 3, 4)), ColorVector(4, 3, 2, 1));
    EXPECT_EQ(ColorVectorScale(ColorVector(1, 2, 3, 4), 2), ColorVector(2, 4, 6, 8));

    // Halves round away from zero on both sides.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(2.4f), 2);
    Vector2 n = Vector2Normalized({0, -2});
    EXPECT_FLOAT_EQ(n.x, 0);
    EXPECT_FLOAT_EQ(n.y, -1);
    Vector2 z = Vector2Normalized({0, 0});
    EXPECT_FLOAT_EQ(z.x, 0);
}

TEST(RandomRange, FollowsTheLinearCongruentialFormula) {
    SetRandomRangeSeed(0);
    EXPECT_EQ(RandomIntRange(5, 5), 5);
    // With the bounds reversed the first one is returned, and no number is drawn.
    EXPECT_EQ(RandomIntRange(9, 2), 9);
    EXPECT_EQ(GetRandomRangeSeed(), 0u) << "an empty range does not advance the seed";

    uint32_t s = 0;
    for (int i = 0; i < 100; ++i) {
        s = s * 214013u + 2531011u;
        // Both ends can occur, so 10 to 20 has 11 values. From seed 0 the first state is 2531011;
        // XOR with its value shifted by 15, which is 77, gives 2530958, and the remainder 1 makes
        // the result 11.
        int expected = 10 + static_cast<int>((s ^ (s >> 15)) % 11u);
        EXPECT_EQ(RandomIntRange(10, 20), expected);
    }
    uint32_t before = GetRandomRangeSeed();
    float f = RandomFloatRange(1.0f, 3.0f);
    uint32_t after = before * 214013u + 2531011u;
    // A float draw advances the same seed by one step. Its top 16 bits divided by 65535 run from 0
    // to 1 inclusive, so both bounds can be reached.
    EXPECT_FLOAT_EQ(f, 1.0f + 2.0f * (static_cast<float>(after >> 16) / 65535.0f));
    EXPECT_EQ(RandomFloatRange(2.0f, 2.0f), 2.0f);

    // The whole int range does not divide by zero.
    for (int i = 0; i < 10; ++i)
        (void)RandomIntRange(INT_MIN, INT_MAX);
}

namespace {

// Appends its name to a shared string when drawn, so the string shows the drawing order. The
// string must outlive the layer, which holds a reference.
struct Layer : AZObj {
    Layer(std::string& order, char name, double z) : order(order), name(name), z(z) {}
    void Draw(Graphics*) override { order += name; }
    void Update(float) override {}
    double GetZ() const override { return z; }
    std::string& order;
    char name;
    double z;
};

} // namespace

TEST(ZBuffer, DrawsGreaterZFirstAndKeepsInsertionOrderOnTies) {
    std::string order;
    Layer one(order, '1', 1), three(order, '3', 3), two(order, '2', 2), a(order, 'a', 0), b(order, 'b', 0);
    ZBuffer buffer;
    // The second &one and the null pointer below are ignored, which leaves 5 objects.
    for (AZObj* o : {static_cast<AZObj*>(&one), static_cast<AZObj*>(&three), static_cast<AZObj*>(&two),
                     static_cast<AZObj*>(&a), static_cast<AZObj*>(&b), static_cast<AZObj*>(&one)})
        buffer.Add(o);
    buffer.Add(nullptr);
    EXPECT_EQ(buffer.Objects().size(), 5u);
    buffer.DrawAll(nullptr);
    EXPECT_EQ(order, "321ab");

    // A z change re-sorts only after an update reports it.
    one.z = 10;
    order.clear();
    buffer.DrawAll(nullptr);
    EXPECT_EQ(order, "321ab");
    // The flag alone does not sort; UpdateAll acts on it. Layer 1 with z 10 then comes before 3,
    // and the hidden layer 2 is skipped.
    one.zChanged = true;
    buffer.UpdateAll(0.01f);
    order.clear();
    two.visible = false;
    buffer.DrawAll(nullptr);
    EXPECT_EQ(order, "13ab");

    EXPECT_TRUE(buffer.Contains(&a));
    buffer.Clear();
    EXPECT_FALSE(buffer.Contains(&a));
}
