/*
 * Drives emitters through fixed time steps and checks what comes out: how many particles live,
 * where they are, what colour reaches the screen and what is logged about a damaged file. A
 * typical test adjusts the description from QuietInfo, builds an emitter from it with MakeEmitter,
 * starts it and then calls Step directly, so that counts follow from rate times 0.05 s; only the
 * step-rate test goes through Update, which gathers time first. The random generator is shared by
 * the emitters, so a test that needs repeatable positions seeds it itself. The drawing tests share
 * a fixture that renders one particle onto a black image, and the last test checks the polygon
 * functions on their own.
 */
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleRandom.h"
#include "PsiBuilder.h"

#include "Framework/Display/DisplayTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace Particles::Test {
namespace {

// Live particle counts after each of `steps` steps of 0.05 s.
std::vector<int> CountsPerStep(ParticleSystem& system, int steps) {
    std::vector<int> counts;
    for (int i = 0; i < steps; ++i) {
        system.Step(0.05f);
        counts.push_back(system.GetAliveCount());
    }
    return counts;
}

TEST(ParticleSystem, EmissionCarriesFractionsToTheNextStep) {
    struct Case {
        int rate;
        std::vector<int> alive;
    };
    const Case cases[] = {
        {100, {5, 10, 15, 20}},
        {30, {1, 3, 4, 6}}, // 1.5 a step: 1, 2, 1, 2
        {0, {0, 0, 0, 0}},
        {-30, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ParticleInfo info = QuietInfo();
        info.emissionRate = c.rate;
        auto system = MakeEmitter(info);
        system->Start();
        // The particles outlive these four steps, so each count is the running sum of what was
        // emitted. A negative rate emits nothing and takes nothing away.
        EXPECT_EQ(CountsPerStep(*system, 4), c.alive) << c.rate;
    }
}

TEST(ParticleSystem, ThePoolHoldsFiveHundred) {
    ParticleInfo info = QuietInfo();
    info.emissionRate = 6000; // 300 a step
    info.particleLifeMin = info.particleLifeMax = 100;
    auto system = MakeEmitter(info);
    system->Start();
    // The second step asks for 300 more but finds only 200 places left, and the third finds none.
    // The long life matters: a death would free a place and blur the limit.
    EXPECT_EQ(CountsPerStep(*system, 3), (std::vector<int>{300, 500, 500}));
    EXPECT_EQ(system->GetPoolSize(), 500u);
}

// An emitter takes room for the particles it has had alive at once, not for 500:
// a screen spawns dozens of short sparkles at a time, and room for 500 each was
// megabytes cleared in one update.
TEST(ParticleSystem, ThePoolHoldsTheMostParticlesAliveAtOnce) {
    struct Case {
        int rate;   // a second
        float life; // seconds
        int steps;  // of 0.05 s
        size_t pool;
    };
    // In the second row a particle is counted at ages 0, 0.05 and 0.10 and is gone at 0.15, past
    // its 0.12 s. The pool stays at 3 * 5 = 15 over 40 steps only because the dead leave before
    // the new ones are added, which then take over their places; emitting first would need 20.
    const Case cases[] = {
        {100, 100, 4, 20},    // 5 a step, all alive
        {100, 0.12f, 40, 15}, // 5 a step, each alive three steps
        {6000, 100, 3, 500},
        {0, 100, 4, 0},
    };
    for (const Case& c : cases) {
        ParticleInfo info = QuietInfo();
        info.emissionRate = c.rate;
        info.particleLifeMin = info.particleLifeMax = c.life;
        auto system = MakeEmitter(info);
        system->Start();
        CountsPerStep(*system, c.steps);
        EXPECT_EQ(system->GetPoolSize(), c.pool) << c.rate << " a second, " << c.life << " s";
        // A copy of a busy emitter starts with no room at all.
        EXPECT_EQ(ParticleSystem::CopyOf(*system)->GetPoolSize(), 0u);
    }
}

// Update runs at most one step per call, when a whole step period has gathered.
// Five single-precision hundredths fall just short of 0.05, so the first step
// comes with the sixth tick and then every fifth.
TEST(ParticleSystem, UpdateStepsAtTheStepRate) {
    ParticleInfo info = QuietInfo();
    // With exactly one birth per step and no deaths, a change in the live count marks a call that
    // stepped.
    info.emissionRate = 20; // one particle per 0.05 s step
    info.particleLifeMin = info.particleLifeMax = 100;
    auto system = MakeEmitter(info);
    system->Start();
    std::vector<int> steppedOn;
    for (int call = 1; call <= 16; ++call) {
        const int before = system->GetAliveCount();
        system->Update(0.01f);
        if (system->GetAliveCount() != before)
            steppedOn.push_back(call);
    }
    EXPECT_EQ(steppedOn, (std::vector<int>{6, 11, 16}));
    // Three steps have run, but a particle is born at age 0, so the first one has aged only twice:
    // 2 * 0.05 = 0.1.
    EXPECT_NEAR(system->GetParticles()[0].age, 0.1f, 1e-5f);

    system->Update(0.2f); // one step of 0.05 s, not four
    EXPECT_EQ(system->GetAliveCount(), 4);
    EXPECT_NEAR(system->GetParticles()[0].age, 0.15f, 1e-5f);

    // At rate 0 every Update is one step of the time given.
    system->SetUpdateRate(0);
    // The rest of the 0.2 s given above is not made up for here: the age grows by 0.01 alone, from
    // 0.15 to 0.16.
    system->Update(0.01f);
    EXPECT_NEAR(system->GetParticles()[0].age, 0.16f, 1e-5f);
}

TEST(ParticleSystem, LifetimeStopAndKill) {
    ParticleInfo info = QuietInfo();
    info.lifetime = 0.2f;
    auto system = MakeEmitter(info);
    system->Start();
    EXPECT_EQ(system->GetAge(), 0);
    // Four steps fit into 0.2 s but only three emit: the fourth brings the age to the lifetime,
    // and that ends the emission before the step adds anything. The particles already out live on.
    EXPECT_EQ(CountsPerStep(*system, 5), (std::vector<int>{5, 10, 15, 15, 15}));
    EXPECT_EQ(system->GetAge(), ParticleSystem::kStoppedAge);

    info.lifetime = -1; // endless: the age stays -1
    system = MakeEmitter(info);
    system->Start();
    CountsPerStep(*system, 100);
    EXPECT_EQ(system->GetAge(), ParticleSystem::kEndlessAge);
    // 100 steps emitted 500, but only those of the last 20 steps (20 * 5) are younger than a
    // second.
    EXPECT_EQ(system->GetAliveCount(), 100); // one second of particles living one second

    system->Stop(false); // no more emission; the live ones age and die
    // The five oldest reach one second in this step and nothing replaces them; 19 steps later the
    // youngest five are gone too.
    EXPECT_EQ(CountsPerStep(*system, 1), std::vector<int>{95});
    EXPECT_EQ(CountsPerStep(*system, 19).back(), 0);

    // A stopped emitter can be started again. Stop(true) then drops the live particles at once
    // instead of letting them age.
    system->Start();
    CountsPerStep(*system, 3);
    system->Stop(true);
    EXPECT_EQ(system->GetAliveCount(), 0);
}

TEST(ParticleSystem, AStoppedEmitterMovedFarEmitsAtItsNewPlaceOnly) {
    ParticleInfo info = QuietInfo();
    info.emissionRate = 200;
    auto system = MakeEmitter(info);
    // The move comes before the start, so the old place must not count as the beginning of a
    // trail.
    system->MoveEmitter(1000, 500, false);
    system->Start();
    system->Step(0.05f);
    ASSERT_EQ(system->GetAliveCount(), 10);
    for (int i = 0; i < 10; ++i) {
        // Births are scattered up to 2 pixels around the emitter; the extra 0.0001 leaves room for
        // float rounding.
        EXPECT_NEAR(system->GetParticles()[i].x, 1000, 2.0001f);
        EXPECT_NEAR(system->GetParticles()[i].y, 500, 2.0001f);
    }
    // A running emitter moved far leaves a trail from the old place to the new.
    system->MoveEmitter(0, 500, false);
    system->Step(0.05f);
    float leftmost = 1000;
    // The first ten are still alive and keep indices 0 to 9, so 10 to 19 are the ones born after
    // the move. One of them left of 900 cannot come from the 2 pixel scatter around x = 1000.
    for (int i = 10; i < 20; ++i)
        leftmost = std::min(leftmost, system->GetParticles()[i].x);
    EXPECT_LT(leftmost, 900);
}

TEST(ParticleSystem, VelocityPerStepOrPerSecond) {
    ParticleInfo info = QuietInfo();
    info.emissionRate = 20;
    info.direction = 3.1415927f / 2; // to the right
    info.speedMin = info.speedMax = 2;
    for (const bool perStep : {true, false}) {
        LoadOptions options;
        options.velocityPerStep = perStep;
        auto system = MakeEmitter(info, options);
        system->Start();
        system->Step(0.05f);
        // Measuring from the place of birth removes the random scatter, so the difference is the
        // movement of one step alone.
        const float born = system->GetParticles()[0].x;
        system->Step(0.05f);
        // A speed of 2 means 2 pixels a step in the one case and 2 * 0.05 = 0.1 pixels in the
        // other.
        EXPECT_NEAR(system->GetParticles()[0].x - born, perStep ? 2.0f : 0.1f, 1e-4f) << perStep;
    }
}

// Runs an emitter with wide random ranges along a swinging course and returns the live particles'
// positions as x, y pairs, in pool order. Two runs compare equal only if count, order and every
// coordinate match.
std::vector<float> PositionsAfter(uint32_t seed, int steps) {
    ParticleInfo info = QuietInfo();
    info.emissionRate = 300;
    info.particleLifeMin = 0.5f;
    info.particleLifeMax = 2;
    info.spread = 6.2831855f;
    info.speedMin = 0.5f;
    info.speedMax = 4;
    info.gravityMin = -1;
    info.gravityMax = 3;
    info.radialAccelMin = -2;
    info.radialAccelMax = 2;
    info.tangentialAccelMin = -5;
    info.tangentialAccelMax = 5;
    auto system = MakeEmitter(info);
    // Seeded just before the start, because the generator carries on from wherever earlier
    // emitters left it.
    SeedParticleRandom(seed);
    system->StartAt(400, 300);
    for (int i = 0; i < steps; ++i) {
        system->MoveEmitter(400 + 100 * std::sin(i * 0.01f), 300, false);
        system->Step(0.05f);
    }
    std::vector<float> positions;
    for (int i = 0; i < system->GetAliveCount(); ++i) {
        positions.push_back(system->GetParticles()[i].x);
        positions.push_back(system->GetParticles()[i].y);
    }
    return positions;
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    // 1000 steps are 50 s while a particle lives at most 2 s, so those compared were born late in
    // the run: one random number too many or too few earlier on would shift them.
    const std::vector<float> first = PositionsAfter(1234, 1000);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(PositionsAfter(1234, 1000), first);
    EXPECT_NE(PositionsAfter(4321, 1000), first);
}

TEST(ParticleSystem, RandomNumbersFollowTheirFormula) {
    SeedParticleRandom(1);
    // seed 1 * 214013 + 2531011 = 2745024; its top 16 bits are 41.
    EXPECT_FLOAT_EQ(ParticleRandomFloat(0, 1), 41 * 1.5259022e-05f);
    // The full 32-bit value is kept as the next seed, not just the 16 bits that were used.
    EXPECT_EQ(GetParticleRandomSeed(), 2745024u);
    // This seed is 20068; times 214013 plus 2531011 it gives 4297343895, which passes 32 bits and
    // wraps to 2376599. The first draw thus already covers the wrap.
    SeedParticleRandom(0xFFFFFFFFu / 214013u); // whatever comes, it stays in range
    for (int i = 0; i < 100000; ++i) {
        const float r = ParticleRandomFloat(-2, 2);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 2.0f);
    }
}

TEST(ParticleSystem, BoundsFollowTheParticlesAndThePositionScale) {
    ParticleInfo info = QuietInfo();
    auto system = MakeEmitter(info);
    system->SetTrackBounds(true);
    system->StartAt(100, 50);
    system->Step(0.05f);
    Kit::FloatBox box = system->GetBounds();
    // A box marked clean holds nothing, so its corners are worth comparing only once this has
    // passed.
    ASSERT_FALSE(box.clean);
    EXPECT_NEAR(box.x1, 100, 2.0001f);
    EXPECT_NEAR(box.y2, 50, 2.0001f);
    // The scale takes effect when the bounds are read, without another step, and it works from the
    // origin: a left edge near 100 moves to near 200 rather than growing around the emitter.
    system->SetPositionScale(2);
    const Kit::FloatBox doubled = system->GetBounds();
    EXPECT_EQ(doubled.x1, box.x1 * 2);
    EXPECT_EQ(doubled.y1, box.y1 * 2);
    EXPECT_EQ(doubled.x2, box.x2 * 2);
    EXPECT_EQ(doubled.y2, box.y2 * 2);
    system->Stop(true);
    EXPECT_TRUE(system->GetBounds().clean);
}

TEST(ParticleSystem, ACopyIsAFreshEmitterOfTheSameKind) {
    PsiBuilder file(QuietInfo());
    file.StartPosition(10, 20)
        .Points(kTagPath, {{1, 1}, {9, 9}})
        .Points(kTagClipPolygon, {{0, 0}, {5, 0}, {0, 5}});
    auto prototype = MakeEmitter(file);
    prototype->SetSizeScale(3);
    prototype->SetPositionScale(4);
    prototype->SetStartDelay(0.5f);
    // The prototype is running and has particles by the time it is copied, so a copy that took
    // over its live state would show below.
    prototype->Start();
    prototype->Step(0.05f);
    ASSERT_GT(prototype->GetAliveCount(), 0);

    const auto copy = ParticleSystem::CopyOf(*prototype);
    EXPECT_TRUE(copy->IsLoaded());
    EXPECT_EQ(copy->GetAliveCount(), 0);
    EXPECT_EQ(copy->GetAge(), ParticleSystem::kStoppedAge);
    // Set to 1 so that the zeros expected below must have been written by the call.
    float x = 1, y = 1;
    copy->GetEmitterPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(copy->GetSizeScale(), 3);
    // The position scale falls back to 1 and the position to the origin, although the file places
    // the emitter at (10, 20); size scale, start delay, path and clip polygon are carried over.
    EXPECT_EQ(copy->GetPositionScale(), 1);
    EXPECT_EQ(copy->GetStartDelay(), 0.5f);
    EXPECT_EQ(copy->GetPath().Points(), prototype->GetPath().Points());
    EXPECT_FALSE(copy->IsOnPath());
    EXPECT_EQ(copy->GetClipPolygon(), prototype->GetClipPolygon());
    EXPECT_EQ(copy->GetInfo().emissionRate, 100);

    ParticleSystem empty;
    EXPECT_FALSE(empty.IsLoaded());
}

// Particles drawn with a white 1 x 1 sprite onto a black display image (where
// stretched draws take the colour and the draw mode), at fixed places.
class RenderTest : public ::testing::Test {
protected:
    // Also called from within tests to get a fresh black target, since whatever was drawn before
    // would otherwise still be there.
    void SetUp() override {
        sprite.Create(1, 1);
        sprite.GetBits()[0] = 0xFFFFFFFF;
        sprite.BitsChanged();
        target = Kit::Test::OpaqueTarget(display.display.get(), 200, 100);
    }

    // One step's worth of particles at (x, y) +- 2 of the given colour.
    void Draw(const ParticleColor& color, bool additive, const PointList& clip, float x, float y) {
        ParticleInfo info = QuietInfo();
        // 20 a second makes one particle in the single step below.
        info.emissionRate = 20;
        // Equal start and end colours keep the result independent of the particle's age.
        info.colorStart = info.colorEnd = color;
        // Bit 17 set means normal blending, clear means additive.
        info.blendWord = additive ? 0 : 1u << 17;
        LoadOptions options;
        options.sprite = &sprite;
        auto system = MakeEmitter(PsiBuilder(info).Points(kTagClipPolygon, clip), options);
        system->StartAt(x, y);
        system->Step(0.05f);
        Kit::Graphics g(target.get());
        system->Render(&g);
        // Render has to leave the draw mode and colorizing as it found them, or later draws
        // through the same Graphics would be tinted or blended.
        EXPECT_EQ(g.GetDrawMode(), Kit::DrawMode::Normal);
        EXPECT_FALSE(g.GetColorizeImages());
    }

    // Compares raw pixels as numbers, so red weighs most. With one particle on black this finds
    // its strongest pixel, and 0 means that nothing was drawn.
    uint32_t Brightest() {
        uint32_t best = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                best = std::max(best, Kit::Test::Raw(*target, x, y));
        return best;
    }

    // Declared before the target, which is created from it: members are destroyed in reverse
    // order, so the display outlives the image.
    Kit::Test::NullDisplay display{Platform::PixelFormat::Xrgb8888(), true, 200, 100};
    Kit::MemoryImage sprite;
    std::unique_ptr<Kit::DDImage> target;
};

// Each channel is clamped on its own: over 1 or below 0 never spills over.
TEST_F(RenderTest, ColourChannelsAreClamped) {
    for (const bool additive : {false, true}) {
        SetUp();
        // Unclamped, 1.5 * 255 = 382 would not fit into red's eight bits, and -0.25 * 255 = -63
        // would borrow from the channel above green.
        Draw(ParticleColor{1.5f, -0.25f, 0.5f, 1}, additive, {}, 50, 50);
        const uint32_t drawn = Brightest(); // (255, 0, 127) modulating white, give or take rounding
        EXPECT_GE(drawn >> 16, 0xFCu) << std::hex << drawn;
        EXPECT_EQ((drawn >> 8) & 0xFF, 0u) << std::hex << drawn;
        EXPECT_NEAR(static_cast<int>(drawn & 0xFF), 0x7F, 2) << std::hex << drawn;
    }
}

TEST_F(RenderTest, TheClipPolygonConfinesDrawing) {
    const PointList square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The 2 pixel scatter cannot carry a particle over the square's edge at x = 100 from x = 50,
    // nor from x = 150 below.
    Draw(ParticleColor{1, 1, 1, 1}, false, square, 50, 50);
    EXPECT_NE(Brightest(), 0u);
    SetUp();
    Draw(ParticleColor{1, 1, 1, 1}, false, square, 150, 50);
    EXPECT_EQ(Brightest(), 0u);
    SetUp();
    Draw(ParticleColor{1, 1, 1, 1}, false, {{0, 0}, {100, 0}}, 150, 50); // two points: no clipping
    EXPECT_NE(Brightest(), 0u);
}

// A damaged effect file is told with a line naming it and what is wrong; one whose
// description no sound file holds shows nothing.
TEST(ParticleSystem, AFileThatDoesNotLoadIsTold) {
    const auto folder = std::filesystem::temp_directory_path();
    // The process id keeps test processes that run at the same time from writing to each other's
    // files.
    const std::string tag = std::to_string(::getpid());
    const std::string damaged = (folder / ("damaged_" + tag + ".psi")).string();
    const std::string logFile = (folder / ("particles_" + tag + ".log")).string();
    ParticleInfo sound;
    sound.emissionRate = 50;
    sound.lifetime = -1;
    std::vector<uint8_t> random(500);
    // A generator of its own with a fixed seed gives the same 500 bytes in each run and leaves the
    // particle generator alone.
    uint32_t seed = 12345;
    for (uint8_t& byte : random)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    ParticleInfo hugeSpeed = sound;
    // This is still a finite float, so the loader has to judge the size of the value and not only
    // whether it is a number.
    hugeSpeed.speedMax = 3e30f;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        const char* told;
    };
    // Damage in the description refuses the file, while damage in the records after it is only
    // reported. The unknown tag sits at byte 130 because 128 bytes of description and a two-byte
    // additive record come first; the cut-short record has one of its two floats.
    const Case cases[] = {
        {"truncated", {1, 2}, false, "is damaged (it is shorter than the 128-byte description)"},
        {"500 random bytes", random, false, "is not a usable number); its effect shows nothing"},
        {"a speed of 3e30", PsiBuilder(hugeSpeed).bytes, false, "(its speed is not a usable number)"},
        {"an unknown record", PsiBuilder(sound).Additive(true).U8(77).bytes, true,
         "(record tag 77 at byte 130 is unknown; it is passed over)"},
        {"a record cut short", PsiBuilder(sound).U8(kTagStartPosition).F32(1).bytes, true,
         "(its last record (tag 1) is cut short)"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the file is loaded.
        std::ofstream(damaged, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        ParticleSystem system;
        LoadOptions options;
        options.readExtensions = true;
        ASSERT_TRUE(Kit::SetDebugLogFile(logFile));
        EXPECT_EQ(system.LoadFile(damaged, options), c.loads) << c.what;
        Kit::SetDebugLogFile("");
        std::ifstream in(logFile);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        // Removed after each case, so that a line from one case cannot satisfy the next.
        std::filesystem::remove(logFile);
        EXPECT_NE(log.find("Particles: " + damaged + " is damaged"), std::string::npos)
            << c.what << ": " << log;
        EXPECT_NE(log.find(c.told), std::string::npos) << c.what << ": " << log;
    }
    std::filesystem::remove(damaged);
}

TEST(Polygon, InsideByWindingAndByCrossing) {
    const PointList square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const PointList notch{{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}}; // concave
    struct Case {
        const PointList* polygon;
        int x, y;
        bool inside;
    };
    // Points on the left and top edges count as inside, those on the right and bottom edges as
    // outside. In the notched shape the dent reaches up to (50, 20); at y = 60 it spans x = 25 to
    // 75, so 50 is outside and 90 inside.
    const Case cases[] = {
        {&square, 50, 50, true},   {&square, 150, 50, false}, {&square, 0, 0, true},
        {&square, 100, 50, false}, {&square, 50, 100, false}, {&square, -1, 50, false},
        {&notch, 50, 10, true},    {&notch, 50, 60, false},   {&notch, 90, 60, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InsidePolygonWinding(*c.polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(InsidePolygonCrossing(*c.polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // Two points enclose nothing, even for a point lying on the line between them.
    EXPECT_FALSE(InsidePolygonWinding({{0, 0}, {100, 100}}, 50, 50));
    // Coordinates at the ends of the int range do not overflow.
    const PointList huge{{-2147483647, -2147483647}, {2147483647, -2147483647}, {0, 2147483647}};
    EXPECT_TRUE(InsidePolygonWinding(huge, 0, 0));
}

} // namespace
} // namespace Particles::Test
