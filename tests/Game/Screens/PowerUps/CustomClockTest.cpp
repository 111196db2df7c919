/*
 * Drives a clock through its life by calling Update by hand and checks its count, hand angle,
 * height and drawing on the way. Start takes it from Hidden through Appearing to Running, and Stop
 * takes it through Leaving back to Hidden. Ten updates make one step of the count, so the tests
 * depend on no real time. The Running state says only that the face is in place, while IsRunning
 * says that the count goes on; the two differ once the time has run out by itself.
 */
#include "Game/Screens/PowerUps/CustomClock.h"

#include "Framework/Graphics/Graphics.h"
#include "Particles/PsiBuilder.h"
#include "PowerUpTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kit {
namespace {

using namespace SceneTest;
using namespace PowerUpTest;

constexpr int kFaceWidth = 100;
constexpr int kFaceHeight = 80;

// A clock with a 100 x 80 face and a 10 x 30 hand whose foot is the face's middle,
// anchored at (200, 100).
std::unique_ptr<CustomClock> MakeClock(const Particles::ParticleSystem* particles = nullptr) {
    auto clock = std::make_unique<CustomClock>(kFaceWidth, kFaceHeight, particles);
    clock->AddAnimationWithOffset(MakeSolidSheet(1, 1, kFaceWidth, kFaceHeight), 0, 0, 1.0f, false);
    // The foot is the middle of the hand's lower edge: 45 + 10 / 2 = 50 and 10 + 30 = 40, half of
    // 100 and of 80. Changing either size means changing this offset.
    clock->AddAnimationWithOffset(MakeSolidSheet(1, 1, 10, 30), 45, 10, 1.0f, false);
    clock->SetPosition(200, 100, false);
    return clock;
}

// Updates until the slide-in is over; false when it never ends.
bool SlideIn(CustomClock& clock) {
    // The cap turns a slide that does not end into a false result instead of a hanging test.
    for (int t = 0; t < 2000 && clock.GetState() == CustomClock::Appearing; ++t)
        clock.Update();
    return clock.GetState() == CustomClock::Running;
}

// The hand counts from the start, while the face slides in too: the clock reads
// the day's time left all along.
TEST(CustomClock, SlidesDownIntoPlaceCountingFromItsStart) {
    auto clock = MakeClock();
    EXPECT_EQ(clock->GetYF(), 100.0f - kFaceHeight);
    clock->Start(60);
    EXPECT_TRUE(clock->IsRunning());
    EXPECT_EQ(clock->GetStepsLeft(), 601);
    EXPECT_FLOAT_EQ(clock->GetAngleStep(), 0.6f);
    int ticks = 0;
    while (clock->GetState() == CustomClock::Appearing && ticks < 2000) {
        clock->Update();
        ++ticks;
        // Integer division holds the count at 601 for ticks 1 to 9 and lets it drop to 600 on tick
        // 10.
        ASSERT_EQ(clock->GetStepsLeft(), 601 - ticks / 10) << "tick " << ticks;
    }
    EXPECT_EQ(clock->GetState(), CustomClock::Running);
    EXPECT_GT(ticks, 10);
    EXPECT_FLOAT_EQ(clock->GetAngle(), -0.6f * static_cast<float>(ticks / 10));
    EXPECT_EQ(clock->GetYF(), 100.0f);
    EXPECT_EQ(clock->GetXF(), 200.0f);
}

// The hand steps every 100 ms by 360 / (seconds x 10), summed in single precision:
// it is back at 0 on the step where the sum first reaches -360, and the run ends
// on step seconds x 10 + 1.
TEST(CustomClock, TurnsOnceAndStopsOnTheStepTheFloatSumGives) {
    for (int seconds : {1, 7, 60, 90, 333}) {
        SCOPED_TRACE(seconds);
        const int steps = seconds * 10;
        const float angleStep = 360.0f / static_cast<float>(steps);
        int wrapStep = 0;
        float sum = 0;
        // Repeated subtraction keeps the rounding that a single multiplication would lose. For 1
        // second the step is exactly 36 and the sum reaches -360 on step 10; where the step is
        // inexact, rounding may leave the sum just short, and one more step is needed.
        for (int k = 1; k <= steps + 1 && wrapStep == 0; ++k) {
            sum -= angleStep;
            if (sum <= -360.0f)
                wrapStep = k;
        }
        ASSERT_TRUE(wrapStep == steps || wrapStep == steps + 1);

        auto clock = MakeClock();
        clock->Start(seconds);
        int endTick = 0;
        int firstZeroStep = 0;
        // The bound lies one step past the expected end, so a clock that runs on cannot hang the
        // test. For 1 second the end is due on tick 110 and the loop gives up after tick 120.
        for (int tick = 1; tick <= 10 * (steps + 2) && endTick == 0; ++tick) {
            clock->Update();
            if (tick % 10 != 0) {
                ASSERT_EQ(clock->GetStepsLeft(), clock->IsRunning() ? steps + 1 - tick / 10 : 0);
                continue;
            }
            // The first step has already turned the hand away from its starting 0, so a 0 found
            // here means it has come round.
            if (firstZeroStep == 0 && clock->GetAngle() == 0.0f)
                firstZeroStep = tick / 10;
            if (!clock->IsRunning())
                endTick = tick;
        }
        EXPECT_EQ(firstZeroStep, wrapStep);
        EXPECT_EQ(endTick, 10 * (steps + 1));
        // Run out by itself: still shown, hand at 0, and Stop no longer applies.
        EXPECT_EQ(clock->GetState(), CustomClock::Running);
        EXPECT_EQ(clock->GetAngle(), 0.0f);
        clock->Stop();
        Ticks(*clock, 500);
        EXPECT_EQ(clock->GetState(), CustomClock::Running);
        EXPECT_EQ(clock->GetYF(), 100.0f);
    }
}

TEST(CustomClock, ALengthBeyondTheStepCountIsCut) {
    auto clock = MakeClock();
    clock->Start(2147483647);
    // 214748364 x 10 + 1 still fits an int; one second more would pass 2147483647.
    EXPECT_EQ(clock->GetStepsLeft(), 2147483641); // 214748364 s, the longest day that fits
    EXPECT_GT(clock->GetAngleStep(), 0.0f);
}

TEST(CustomClock, StartBelowOneSecondLeavesItHidden) {
    // A length of 0 makes the divisor seconds x 10 zero and -5 makes it negative, so neither gives
    // a usable angle step.
    for (int seconds : {0, -5}) {
        auto clock = MakeClock();
        clock->Start(seconds);
        EXPECT_FALSE(clock->IsRunning());
        EXPECT_EQ(clock->GetState(), CustomClock::Hidden);
        Ticks(*clock, 100);
        EXPECT_EQ(clock->GetYF(), 100.0f - kFaceHeight);
    }
}

TEST(CustomClock, StartedAgainWhileShownRestartsWithTheNewLength) {
    auto clock = MakeClock();
    clock->Start(60);
    ASSERT_TRUE(SlideIn(*clock));
    Ticks(*clock, 500);
    EXPECT_LT(clock->GetAngle(), 0.0f);
    clock->Start(2);
    EXPECT_EQ(clock->GetAngle(), 0.0f);
    EXPECT_EQ(clock->GetStepsLeft(), 21);
    // Already in place, it counts at once rather than wait for a slide.
    EXPECT_EQ(clock->GetState(), CustomClock::Running);
    // Of the 21 steps, 200 updates use up 20; the 10 after them take the last one and end the run.
    Ticks(*clock, 200);
    EXPECT_TRUE(clock->IsRunning());
    Ticks(*clock, 10);
    EXPECT_FALSE(clock->IsRunning());
}

TEST(CustomClock, StopSlidesItUpAndHidesIt) {
    auto clock = MakeClock();
    clock->Stop(); // not running: nothing
    EXPECT_EQ(clock->GetState(), CustomClock::Hidden);
    clock->Start(60);
    ASSERT_TRUE(SlideIn(*clock));
    Ticks(*clock, 35);
    clock->Stop();
    EXPECT_EQ(clock->GetState(), CustomClock::Leaving);
    float lastY = clock->GetYF();
    int ticks = 0;
    for (; clock->GetState() == CustomClock::Leaving && ticks < 2000; ++ticks) {
        clock->Update();
        ASSERT_LE(clock->GetYF(), lastY);
        lastY = clock->GetYF();
    }
    EXPECT_EQ(clock->GetState(), CustomClock::Hidden);
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(clock->GetAngle(), 0.0f);
    // The slide out ends above 20, the height at which a fresh clock waits, so the two hidden
    // positions differ.
    EXPECT_LT(clock->GetYF(), 100.0f - kFaceHeight);
    // Hidden, it draws nothing.
    RecordingImage surface(1024, 768);
    Graphics g(&surface);
    clock->Draw(&g);
    EXPECT_TRUE(surface.calls.empty());
}

TEST(CustomClock, IgnoresPlacementWithoutAFace) {
    CustomClock clock(0, 0, nullptr);
    clock.SetPosition(300, 200, false);
    EXPECT_EQ(clock.GetAnchorX(), 0);
    EXPECT_EQ(clock.GetYF(), 0.0f);
}

TEST(CustomClock, DrawsTheFaceAndTheHandTurnedAboutItsFoot) {
    auto clock = MakeClock();
    clock->Start(60);
    ASSERT_TRUE(SlideIn(*clock));
    const float inPlace = clock->GetAngle();
    Ticks(*clock, 50); // five steps more: 3 degrees further
    const float angle = clock->GetAngle();
    ASSERT_NEAR(angle, inPlace - 3.0f, 1e-4);
    RecordingImage surface(1024, 768);
    Graphics g(&surface);
    clock->Draw(&g);
    ASSERT_EQ(surface.calls.size(), 2u);
    EXPECT_EQ(surface.calls[0].kind, "blit");
    EXPECT_EQ(surface.calls[0].dest, Rect(200, 100, kFaceWidth, kFaceHeight));
    EXPECT_EQ(surface.calls[1].kind, "rotated");
    // The hand's place is the anchor plus its offset, 200 + 45 and 100 + 10, not shifted by the
    // turn, which is passed separately in radians.
    EXPECT_EQ(surface.calls[1].dest.x, 245);
    EXPECT_EQ(surface.calls[1].dest.y, 110);
    EXPECT_NEAR(surface.calls[1].angle, angle * 3.14159265 / 180.0, 1e-5);
}

TEST(CustomClock, WarningFiresItsParticlesBesideTheClock) {
    Particles::ParticleInfo info = Particles::Test::QuietInfo();
    info.lifetime = 0.2f;
    auto particles = Particles::Test::MakeEmitter(info);
    ASSERT_TRUE(particles->IsLoaded());
    auto clock = MakeClock(particles.get());
    clock->Start(60);
    ASSERT_TRUE(SlideIn(*clock));
    clock->EmitWarning();
    Ticks(*clock, 10);
    float x = 0, y = 0;
    clock->GetParticles()->GetEmitterPosition(x, y);
    // The emitter is due 39 to the right of and 54 below the anchor at (200, 100).
    EXPECT_EQ(x, 239.0f);
    EXPECT_EQ(y, 154.0f);
    EXPECT_GT(clock->GetParticles()->GetAliveCount(), 0);

    auto plain = MakeClock();
    plain->EmitWarning(); // no particles: nothing happens
    EXPECT_EQ(plain->GetParticles(), nullptr);
}

} // namespace
} // namespace Kit
