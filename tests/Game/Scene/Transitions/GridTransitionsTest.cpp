/*
 * Tests the twist, page flip and page skew transitions, first as lists of precomputed mesh
 * positions and then as running objects that lay one frame on their mesh per update. The lists are
 * shared state: the Precompute functions fill them, the Get functions read them, and a transition
 * takes the list it finds when it is built, so a test must precompute before it constructs.
 * Running transitions are judged by the number of updates they stay active, their mesh points, the
 * pixels they draw and the callbacks they make.
 */
#include "Game/Scene/Transitions/GridTransitions.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kit;
using namespace Kit::TransitionTest;

namespace {

// The shared frame lists outlive a test, so they are dropped before and after each one. Otherwise
// a test that expects no frames could find those of an earlier test.
class GridTransitions : public ::testing::Test {
protected:
    GridTransitions() { ReleaseTransitionFrames(); }
    ~GridTransitions() override { ReleaseTransitionFrames(); }
};

// Points are stored row by row. Sixty columns leave 59 gaps and 45 rows leave 44, so the last
// column lies on x = width and the last row on y = height.
bool IsPlainGrid(const TransitionFrame& frame, int width, int height) {
    for (int r = 0; r < TransitionGridRows; ++r)
        for (int c = 0; c < TransitionGridColumns; ++c) {
            const MeshPoint& v = frame[static_cast<size_t>(c + r * TransitionGridColumns)];
            if (std::abs(v.x - c * width / 59.0f) > 1e-3f || std::abs(v.y - r * height / 44.0f) > 1e-3f)
                return false;
        }
    return true;
}

const MeshPoint& At(const TransitionFrame& frame, int column, int row) {
    return frame[static_cast<size_t>(column + row * TransitionGridColumns)];
}

} // namespace

TEST_F(GridTransitions, TwistFramesStartPlainAndWhirlAboutTheCentre) {
    const TransitionFrames frames = ComputeTwistFrames(1024, 768);
    // Frame 0 is the plain grid and frame 1 whirls at full size, so frame 85 has shrunk 84 times:
    // 1024 - 84 * 12 = 16 wide and 768 - 84 * 9 = 12 high. Its corners are hypot(8, 6) = 10 from
    // the centre, the bound checked at the end.
    ASSERT_EQ(frames.size(), 86u);
    EXPECT_TRUE(IsPlainGrid(frames[0], 1024, 768));
    for (const TransitionFrame& frame : frames)
        ASSERT_EQ(frame.size(), 2700u);

    // Frame 1: a = 0.8, so each point turns by its distance from (30, 22.5) in
    // grid steps times cos(1.6), about the window's centre.
    const double k = std::cos(1.6);
    for (auto [c, r] : {std::pair{0, 0}, {59, 44}, {30, 10}, {12, 40}}) {
        // The corner (0, 0) is hypot(30, 22.5) = 37.5 steps from the middle; cos(1.6) is about
        // -0.029, so it turns by about -1.1 radians.
        const double theta = std::hypot(c - 30.0, r - 22.5) * k;
        const double x0 = c * 1024.0 / 59 - 512;
        const double y0 = r * 768.0 / 44 - 384;
        EXPECT_NEAR(At(frames[1], c, r).x, 512 + x0 * std::cos(theta) + y0 * std::sin(theta), 1e-3);
        EXPECT_NEAR(At(frames[1], c, r).y, 384 + y0 * std::cos(theta) - x0 * std::sin(theta), 1e-3);
    }
    // The grid shrinks 12 x 9 pixels a frame: the last whirl is 16 x 12, turned
    // about the centre.
    for (const MeshPoint& v : frames.back())
        EXPECT_LE(std::hypot(v.x - 512, v.y - 384), 10 + 1e-3);
}

TEST_F(GridTransitions, PagePointsNeverMoveLeftAndEndOutsideTheArea) {
    struct Case {
        const char* name;
        TransitionFrames (*compute)(int, int);
        int width, height;
        float limitX, limitY;
    };
    // The limits belong to the kind of page and not to the window: at 640 x 480 the skew still has
    // to carry its points past 1023 or 767.
    const Case cases[] = {
        {"flip", ComputePageFlipFrames, 1024, 768, 799, 599},
        {"flip", ComputePageFlipFrames, 800, 600, 799, 599},
        {"skew", ComputePageSkewFrames, 1024, 768, 1023, 767},
        {"skew", ComputePageSkewFrames, 640, 480, 1023, 767},
    };
    for (const Case& c : cases) {
        const TransitionFrames frames = c.compute(c.width, c.height);
        ASSERT_GT(frames.size(), 10u) << c.name;
        // The twist's first frame is the plain grid, so the first page frame is also compared with
        // the undisturbed positions.
        TransitionFrame previous = ComputeTwistFrames(c.width, c.height)[0];
        for (const TransitionFrame& frame : frames) {
            for (size_t i = 0; i < frame.size(); ++i)
                ASSERT_GE(frame[i].x, previous[i].x) << c.name << " vertex " << i;
            previous = frame;
        }
        // One coordinate outside the area is enough for a point to count as gone; a point left of
        // 1 or above 1 also passes.
        for (const MeshPoint& v : frames.back())
            EXPECT_FALSE(v.x >= 1 && v.x < c.limitX && v.y >= 1 && v.y < c.limitY)
                << c.name << " " << c.width << ": a point is left at " << v.x << ", " << v.y;
    }
}

TEST_F(GridTransitions, PageFlipOfANarrowWindowEnds) {
    // Below 799 pixels the points of the right edge stay inside the tested area for
    // ever; the list ends when a step moves nothing.
    const TransitionFrames frames = ComputePageFlipFrames(640, 480);
    // The bounds are loose on purpose of the check: they tell a list that ends from one that stops
    // early or runs on, without fixing its length.
    EXPECT_GT(frames.size(), 100u);
    EXPECT_LT(frames.size(), 400u);
}

TEST_F(GridTransitions, PageFlipTurnsLeftColumnsFastestAboutTheRightEdge) {
    const TransitionFrames frames = ComputePageFlipFrames(1024, 768);
    const float cell = 768.0f / 44;
    // Column 0 of row 10 turns 0.07 about (1024, row's y); column 32 turns 0.07 / 3.
    for (auto [c, angle] : {std::pair{0, 0.07}, {32, 0.07 / 3}}) {
        // For column 0, dx is -1024, so the point goes from (0, 174.5) to about (2.5, 102.9):
        // slightly right and well up.
        const double dx = c * 1024.0 / 59 - 1024;
        EXPECT_NEAR(At(frames[0], c, 10).x, 1024 + dx * std::cos(angle), 1e-2);
        EXPECT_NEAR(At(frames[0], c, 10).y, 10 * cell + dx * std::sin(angle), 1e-2);
    }
    EXPECT_FLOAT_EQ(At(frames[5], 59, 10).x, 1024) << "the right edge is its own pivot";
}

TEST_F(GridTransitions, PrecomputedListsAreSharedAndKeptByTransitions) {
    EXPECT_EQ(GetTwistFrames(), nullptr);
    PrecomputeTransitions(320, 240);
    ASSERT_NE(GetTwistFrames(), nullptr);
    EXPECT_EQ(GetTwistFrames()->size(), ComputeTwistFrames(320, 240).size());
    EXPECT_EQ(*GetPageFlipFrames(), ComputePageFlipFrames(320, 240));
    EXPECT_EQ(*GetPageSkewFrames(), ComputePageSkewFrames(320, 240));

    FakeHost host(320, 240);
    TransitionPageSkew skew(host, nullptr, host.screen.get());
    const int count = skew.GetFrameCount();
    // Drops the shared lists while the transition is alive. It shares ownership of its list, so it
    // must still run for its full number of updates.
    ReleaseTransitionFrames();
    EXPECT_EQ(UpdatesUntilInactive(skew), count - count / 8) << "the transition keeps its list";
}

TEST_F(GridTransitions, EachTickShowsTheNextFrameUntilTheLastEighth) {
    PrecomputeTransitions(320, 240);
    FakeHost host(320, 240);
    struct Case {
        const char* name;
        std::unique_ptr<GridTransition> transition;
        std::shared_ptr<const TransitionFrames> frames;
    };
    // The transitions and the lists they are compared with are taken after the precompute call;
    // built earlier, they would have no frames.
    Case cases[] = {
        {"twist", std::make_unique<TransitionTwist>(host, nullptr, host.screen.get()), GetTwistFrames()},
        {"flip", std::make_unique<TransitionPageFlip>(host, nullptr, host.screen.get()), GetPageFlipFrames()},
        {"skew", std::make_unique<TransitionPageSkew>(host, nullptr, host.screen.get()), GetPageSkewFrames()},
    };
    for (Case& c : cases) {
        GridTransition& t = *c.transition;
        const int count = static_cast<int>(c.frames->size());
        ASSERT_EQ(t.GetFrameCount(), count);
        ASSERT_NE(t.GetMesh(), nullptr);
        EXPECT_EQ(t.GetMesh()->GetImage(), t.GetSnapshot());
        // The first update shows frame 0, and the last eighth, rounded down, is left out: 86
        // frames give 86 - 10 = 76 updates.
        for (int tick = 0; tick < count - count / 8; ++tick) {
            ASSERT_TRUE(t.IsActive()) << c.name << " tick " << tick;
            t.Update();
            ASSERT_EQ(t.GetMesh()->GetPositions(), (*c.frames)[static_cast<size_t>(tick)]) << c.name;
        }
        // The frames move the points only: texture coordinates and colours stay as
        // the mesh laid them out over the snapshot.
        EXPECT_FLOAT_EQ(t.GetMesh()->GetVertex(59, 44).u, 1) << c.name;
        EXPECT_FLOAT_EQ(t.GetMesh()->GetVertex(59, 44).v, 1) << c.name;
        EXPECT_FLOAT_EQ(t.GetMesh()->GetVertex(30, 11).u, 30.0f / 59) << c.name;
        EXPECT_EQ(t.GetMesh()->GetVertex(3, 3).color, 0xFFFFFFFFu) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
    }
    // With 86 frames the twist lasts 76 ticks.
    PrecomputeTwistFrames(1024, 768);
    FakeHost big(1024, 768);
    CountingCallback callback;
    TransitionTwist twist(big, &callback, big.screen.get());
    EXPECT_EQ(UpdatesUntilInactive(twist), 76);
    EXPECT_EQ(callback.finished, 1);
    // An update after the end must not report the finish a second time.
    twist.Update();
    EXPECT_EQ(callback.finished, 1);
}

TEST_F(GridTransitions, TheSecondHalfOfTheTwistIsAdded) {
    PrecomputeTwistFrames(64, 48); // 6 frames: shown for 6 - 0 ticks
    FakeHost host(64, 48);
    auto picture = MakeSolid(64, 48, 0xFF404040);
    TransitionTwist twist(host, nullptr, picture.get());
    ASSERT_EQ(twist.GetFrameCount(), 6);
    std::vector<bool> added;
    for (int tick = 0; tick < 5; ++tick) {
        twist.Update();
        // A new target for each tick keeps the added light of one draw from piling up in the next.
        auto target = MakeSolid(64, 48, 0xFF404040);
        Graphics g(target.get());
        twist.Draw(&g);
        EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
        // Normal drawing leaves the grey at 0x40, while adding the picture gives 0x40 + 0x40 =
        // 0x80, so 0x60 tells the two apart.
        added.push_back((PixelAt(*target, 32, 24) & 0xFF) > 0x60);
    }
    // Frames 1..3 draw normally over the same grey; 4 and 5 add to it.
    EXPECT_EQ(added, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(GridTransitions, TwistMadeBeforeItsFramesWhirlsLiveUntilSmallerThan32Pixels) {
    FakeHost host(320, 240);
    CountingCallback callback;
    // Nothing was precomputed, so the twist works out its whirls while it runs and its end depends
    // on the whirl's size instead of a frame count.
    TransitionTwist twist(host, &callback, host.screen.get());
    EXPECT_EQ(twist.GetFrameCount(), 0);
    // 240 - 9n < 32 first at n = 24 (320 - 12n is 32 at n = 24 too).
    EXPECT_EQ(UpdatesUntilInactive(twist), 24);
    EXPECT_EQ(callback.finished, 1);
    // The 23rd whirl was 44 x 33 pixels about the centre.
    for (const MeshVertex& v : twist.GetMesh()->GetVertices())
        EXPECT_LE(std::hypot(v.x - 160, v.y - 120), std::hypot(22.0, 16.5) + 1e-3);
}

TEST_F(GridTransitions, PageTransitionsWithoutFramesEndAtOnce) {
    FakeHost host(320, 240);
    CountingCallback callback;
    TransitionPageFlip flip(host, &callback, host.screen.get());
    TransitionPageSkew skew(host, &callback, host.screen.get());
    // Unlike the twist, the page transitions have no live form: without a list the first update
    // ends each of them and reports it, which makes two calls to the shared callback.
    flip.Update();
    skew.Update();
    EXPECT_FALSE(flip.IsActive());
    EXPECT_FALSE(skew.IsActive());
    EXPECT_EQ(callback.finished, 2);
}

TEST_F(GridTransitions, WithoutAPictureTheyAreOverAtOnceAndSayNothing) {
    // With the lists in place, only the missing picture can be the reason that nothing runs.
    PrecomputeTransitions(64, 48);
    FakeHost host(64, 48);
    CountingCallback callback;
    TransitionTwist twist(host, &callback, nullptr);
    TransitionPageFlip flip(host, &callback, nullptr);
    TransitionPageSkew skew(host, &callback, nullptr);
    // The casts give the braced list one element type, without which the loop would not compile.
    for (GridTransition* t : {static_cast<GridTransition*>(&twist), static_cast<GridTransition*>(&flip),
                              static_cast<GridTransition*>(&skew)}) {
        EXPECT_FALSE(t->IsActive());
        // Update and Draw may still be called on a transition that never began; they leave the
        // black target as it was and make no callback.
        t->Update();
        auto target = MakeSolid(64, 48, 0xFF000000);
        Graphics g(target.get());
        t->Draw(&g);
        EXPECT_EQ(PixelAt(*target, 10, 10), 0xFF000000u);
    }
    EXPECT_EQ(callback.finished + callback.shown, 0);
    EXPECT_EQ(host.captures, 0) << "grid transitions never capture the screen themselves";
}
