#include "Particles/EmitterPath.h"
#include "Particles/ParticleSystem.h"
#include "PsiBuilder.h"

#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Particles::Test {
namespace {

// A straight path of n points ten pixels apart along x.
PointList Row(int n) {
    PointList points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(i * 10, 0);
    return points;
}

// The segment the path stands on after each of `hops` segment times.
std::vector<int> Segments(EmitterPath& path, int hops) {
    std::vector<int> segments;
    Kit::Point target;
    for (int i = 0; i < hops; ++i) {
        path.Advance(0.1f, target);
        segments.push_back(path.IsMoving() ? path.Segment() : -1);
    }
    return segments;
}

TEST(EmitterPath, Modes) {
    struct Case {
        int mode;
        int points;
        int hops;
        std::vector<int> tail; // the last segments seen; -1 once the motion stopped
    };
    // Each point lasts 0.1 s (the path time over the number of points) and each
    // advance is a little longer, so every advance is one hop.
    const Case cases[] = {
        {kPathOnce, 51, 51, {47, 48, 49, -1, -1}},
        {kPathLoop, 51, 52, {48, 49, 0, 1, 2}},
        {kPathBackAndForth, 4, 10, {1, 0, 0, 1, 2}},
        {kPathKeepMode, 4, 2, {-1, -1}},
        {7, 4, 2, {-1, -1}},
    };
    for (const Case& c : cases) {
        EmitterPath path;
        path.Set(Row(c.points), 0.0999f * static_cast<float>(c.points), c.mode);
        ASSERT_TRUE(path.Begin(kPathKeepMode));
        const std::vector<int> seen = Segments(path, c.hops);
        EXPECT_EQ(std::vector<int>(seen.end() - static_cast<std::ptrdiff_t>(c.tail.size()), seen.end()),
                  c.tail)
            << "mode " << c.mode;
    }
    // Back and forth in full: to the last point, turning there and at the first.
    EmitterPath path;
    path.Set(Row(3), 0.2997f, kPathBackAndForth);
    path.Begin(kPathKeepMode);
    EXPECT_EQ(Segments(path, 8), (std::vector<int>{1, 2, 2, 1, 0, 0, 1, 2}));
}

TEST(EmitterPath, TheEmitterStandsOnEachPointNudgedTowardsTheNext) {
    auto system = MakeEmitter(QuietInfo());
    system->SetSplinePath({{0, 0}, {100, 0}, {200, 0}}, false, 5.1f, kPathOnce); // 0.1 s a point
    const PointList points = system->GetPath().Points();
    ASSERT_EQ(points.size(), 51u);
    EXPECT_EQ(points.front(), Kit::Point(0, 0));
    EXPECT_EQ(points.back(), Kit::Point(200, 0));

    system->StartOnPath(kPathKeepMode);
    ASSERT_TRUE(system->IsOnPath());
    EXPECT_NE(system->GetAge(), ParticleSystem::kStoppedAge); // started at the first point
    float x = -1, y = -1;
    system->GetEmitterPosition(x, y);
    EXPECT_EQ(x, 0);
    for (int i = 0; i < 3; ++i)
        system->Step(0.05f);
    system->GetEmitterPosition(x, y);
    EXPECT_EQ(x, static_cast<float>(points[1].x)); // on the second point, nudged less than a pixel
    for (int i = 0; i < 200; ++i)
        system->Step(0.05f);
    EXPECT_FALSE(system->IsOnPath());
}

TEST(EmitterPath, Shapes) {
    auto system = MakeEmitter(QuietInfo());
    system->SetCirclePath(100, 0, 0, 1, kPathLoop);
    ASSERT_EQ(system->GetPath().Points().size(), 51u);
    EXPECT_EQ(system->GetPath().Points().front(), Kit::Point(99, 0)); // pi as 3.1415927, truncated
    for (const Kit::Point& p : system->GetPath().Points())
        EXPECT_NEAR(std::hypot(p.x, p.y), 100, 3) << p.x << "," << p.y;

    // Setters that cannot build a path leave the old one, its time and mode.
    system->SetCirclePath(3, 0, 0, 9, kPathOnce);
    system->SetSplinePath({{5, 5}}, false, 9, kPathOnce);
    system->SetLinePath({{5, 5}}, 9, kPathOnce);
    system->SetImageOutlinePath(nullptr, 0, 0, 9, kPathOnce, false);
    EXPECT_EQ(system->GetPath().Points().front(), Kit::Point(99, 0));
    EXPECT_EQ(system->GetPath().Mode(), kPathLoop);
    EXPECT_EQ(system->GetPath().Seconds(), 1);

    // Two points make no spline: 51 copies of the second.
    system->SetSplinePath({{1, 2}, {30, 40}}, false, 1, kPathOnce);
    EXPECT_EQ(system->GetPath().Points(), PointList(51, Kit::Point(30, 40)));

    // A line first backs off from its start, then runs to its end, on the line.
    system->SetLinePath({{100, 50}, {200, 50}}, 1, kPathOnce);
    const PointList& line = system->GetPath().Points();
    EXPECT_EQ(line.front(), Kit::Point(100, 50));
    EXPECT_EQ(line.back(), Kit::Point(200, 50));
    int least = 100;
    for (const Kit::Point& p : line) {
        EXPECT_EQ(p.y, 50);
        least = std::min(least, p.x);
    }
    EXPECT_LT(least, 100);
    EXPECT_GT(least, 80);

    system->ClearPath();
    EXPECT_TRUE(system->GetPath().Points().empty());
    EXPECT_EQ(system->GetPath().Mode(), kPathKeepMode);
}

TEST(EmitterPath, ImageOutline) {
    // An opaque disc of radius 20 in a 60 x 60 image, placed at (100, 200).
    Kit::MemoryImage disc;
    disc.Create(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            disc.GetBits()[y * 60 + x] = std::hypot(x - 30, y - 30) <= 20 ? 0xFF000000 : 0;
    disc.BitsChanged();
    PointList outline = ImageOutlinePoints(&disc, 100, 200, false);
    ASSERT_EQ(outline.size(), 32u);              // one point per ray
    EXPECT_EQ(outline[0], Kit::Point(150, 230)); // the first ray points right
    for (const Kit::Point& p : outline)
        EXPECT_NEAR(std::hypot(p.x - 130, p.y - 230), 20, 1.5) << p.x << "," << p.y;

    // Only the left half opaque: the rays that point right meet nothing.
    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 60; ++x)
            disc.GetBits()[y * 60 + x] = 0;
    disc.BitsChanged();
    const PointList half = ImageOutlinePoints(&disc, 100, 200, false);
    EXPECT_LT(half.size(), 32u);
    EXPECT_GT(half.size(), 10u);
    for (size_t i = 1; i < half.size(); ++i) // still in ray order: from the top over the left down
        EXPECT_GE(half[i].y, half[i - 1].y) << i;

    // Rays leaving a fully opaque picture end on its last row and column.
    Kit::MemoryImage full;
    full.Create(8, 4);
    for (int i = 0; i < 32; ++i)
        full.GetBits()[i] = 0xFF000000;
    full.BitsChanged();
    for (const Kit::Point& p : ImageOutlinePoints(&full, 0, 0, false)) {
        EXPECT_LT(p.x, 8);
        EXPECT_LT(p.y, 4);
    }

    auto system = MakeEmitter(QuietInfo());
    system->SetImageOutlinePath(&disc, 100, 200, 2, kPathLoop, true);
    EXPECT_EQ(system->GetPath().Points().size(), 51u);
}

TEST(EmitterPath, StartOnPathKeepsOrForcesTheMode) {
    PsiBuilder file(QuietInfo());
    file.Points(kTagPath, {{0, 0}, {50, 0}, {100, 0}}).PathTiming(1, kPathBackAndForth);
    auto system = MakeEmitter(file);
    system->StartOnPath(kPathKeepMode);
    EXPECT_EQ(system->GetPath().Mode(), kPathBackAndForth);
    system->StartOnPath(kPathLoop);
    EXPECT_EQ(system->GetPath().Mode(), kPathLoop);

    // A path of one point neither moves nor starts the emitter.
    auto single = MakeEmitter(PsiBuilder(QuietInfo()).Points(kTagPath, {{7, 7}}));
    single->StartOnPath(kPathOnce);
    EXPECT_FALSE(single->IsOnPath());
    EXPECT_EQ(single->GetAge(), ParticleSystem::kStoppedAge);
}

TEST(EmitterPath, StartDelay) {
    Kit::MemoryImage sprite;
    sprite.Create(1, 1);
    LoadOptions options;
    options.sprite = &sprite;
    options.stepsPerSecond = 0; // one step per Update
    auto system = MakeEmitter(QuietInfo(), options);
    system->SetStartDelay(0.5f);
    system->StartAt(10, 10);
    system->StartOnPath(kPathKeepMode); // no path: only the delay is armed
    for (int call = 1; call < 50; ++call) {
        system->Update(0.01f);
        ASSERT_TRUE(system->IsDelayed()) << call;
        ASSERT_EQ(system->GetAliveCount(), 0) << call;
    }
    system->Update(0.01f); // the 50th call steps
    EXPECT_FALSE(system->IsDelayed());
    EXPECT_EQ(system->GetAliveCount(), 1);
}

TEST(EmitterPath, ATinyPathTimeEndsEachAdvanceQuickly) {
    EmitterPath path;
    path.Set(Row(51), 1e-30f, kPathLoop);
    ASSERT_TRUE(path.Begin(kPathKeepMode));
    Kit::Point target;
    path.Advance(1000.0f, target); // would be 5e34 hops
    EXPECT_TRUE(path.IsMoving());
    EXPECT_GE(path.Segment(), 0);
    EXPECT_LT(path.Segment(), 50);
}

} // namespace
} // namespace Particles::Test
