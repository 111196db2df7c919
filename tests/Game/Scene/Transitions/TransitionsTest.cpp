/*
 * Runs each simple transition against a FakeHost and pins down its timing, its pixels and the
 * moments it calls back. A transition takes its snapshot from a given image or from the host's
 * screen, Update moves it on by one tick, and Draw paints the current state. Ends are reported
 * differently: the screen fade reports on each update after its end, the image fade and the
 * pixelate once. The last test covers owners that delete the transition from inside that report.
 */
#include "Game/Scene/Transitions/Transitions.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

using namespace Kit;
using namespace Kit::TransitionTest;

// A bare Transitions takes no snapshot by itself; it just covers the host's window and starts
// active.
TEST(Transitions, CoverTheWindowAboveOtherWidgets) {
    FakeHost host(64, 48);
    Transitions plain(host);
    EXPECT_EQ(plain.GetRect(), Rect(0, 0, 64, 48));
    EXPECT_TRUE(plain.hasAlpha);
    EXPECT_EQ(plain.priority, 4);
    EXPECT_TRUE(plain.IsActive());
    EXPECT_EQ(plain.GetSnapshot(), nullptr);
}

TEST(Transitions, AGivenImageIsCopiedIntoAWindowSizedSnapshot) {
    FakeHost host(8, 6);
    auto picture = MakeSolid(4, 4, 0xFFAA0000);
    Transitions t(host, nullptr, picture.get());
    MemoryImage* snapshot = t.GetSnapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_NE(snapshot, picture.get());
    EXPECT_EQ(snapshot->GetWidth(), 8);
    EXPECT_EQ(PixelAt(*snapshot, 3, 3), 0xFFAA0000u);
    // The 4 x 4 picture fills x and y from 0 to 3 of the 8 x 6 snapshot. The point (3, 3) is its
    // last pixel, and (7, 5) has alpha 0.
    EXPECT_EQ(PixelAt(*snapshot, 7, 5) >> 24, 0u) << "outside the picture stays transparent";
    t.CaptureScreen();
    EXPECT_EQ(host.captures, 0) << "a snapshot is never replaced by a capture";
}

TEST(TransitionScreenFade, FadesTheGivenImageElseTheScreen) {
    FakeHost host(8, 6);
    auto picture = MakeSolid(8, 6, 0xFF00AA00);
    TransitionScreenFade withImage(host, nullptr, picture.get());
    EXPECT_EQ(host.captures, 0);
    EXPECT_EQ(PixelAt(*withImage.GetSnapshot(), 2, 2), 0xFF00AA00u);

    TransitionScreenFade withoutImage(host, nullptr, nullptr);
    EXPECT_EQ(host.captures, 1);
    EXPECT_EQ(PixelAt(*withoutImage.GetSnapshot(), 2, 2), 0xFF336699u);
}

TEST(TransitionScreenFade, EndsAfter84TicksAndReportsEveryUpdateAfter) {
    FakeHost host(8, 6);
    CountingCallback callback;
    TransitionScreenFade fade(host, &callback, nullptr);
    fade.Update();
    EXPECT_EQ(fade.GetAlpha(), 252);
    // The alpha falls by 3 a tick: 255 - 3 = 252 after the first update and 255 - 84 * 3 = 3 after
    // the 84th, where the fade stops. One update was made above, which leaves 83.
    EXPECT_EQ(UpdatesUntilInactive(fade), 83);
    EXPECT_EQ(fade.GetAlpha(), 3);
    EXPECT_EQ(callback.finished, 0);
    // The end is not reported on the tick that reaches it but by the updates that follow, once for
    // each, so an owner has to expect repeated calls.
    fade.Update();
    fade.Update();
    EXPECT_EQ(callback.finished, 2);
}

TEST(TransitionScreenFade, DrawsTheSnapshotAtItsAlphaAndPutsTheContextBack) {
    FakeHost host(4, 4);
    auto picture = MakeSolid(4, 4, 0xFFFFFFFF);
    TransitionScreenFade fade(host, nullptr, picture.get());
    // 42 ticks of 3 bring the alpha to 255 - 126 = 129. White at that alpha over black gives about
    // 129 in each channel, and the tolerance of 2 covers rounding.
    for (int i = 0; i < 42; ++i)
        fade.Update(); // alpha 129
    auto target = MakeSolid(4, 4, 0xFF000000);
    Graphics g(target.get());
    fade.Draw(&g);
    const uint32_t red = (PixelAt(*target, 1, 1) >> 16) & 0xFF;
    EXPECT_NEAR(red, 129, 2);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
}

TEST(TransitionFadeFromBlack, RisesOutOfBlackOver255Ticks) {
    FakeHost host(4, 4);
    CountingCallback callback;
    TransitionFadeFromBlack fade(host, &callback, nullptr);
    EXPECT_EQ(fade.GetSnapshot(), nullptr) << "nothing is captured";
    auto target = MakeSolid(4, 4, 0xFFFFFFFF);
    Graphics g(target.get());
    // Drawn before any update, so the white target must be covered fully by black. The alpha then
    // falls by 1 a tick and is 0 after 255.
    fade.Draw(&g);
    EXPECT_EQ(PixelAt(*target, 0, 0) & 0xFFFFFF, 0u) << "black at first";
    EXPECT_EQ(UpdatesUntilInactive(fade), 255);
    EXPECT_EQ(fade.GetAlpha(), 0);
    EXPECT_EQ(callback.finished, 0);
    fade.Update();
    EXPECT_EQ(callback.finished, 1);
}

TEST(TransitionImageFade, FadesInHoldsAndFadesOutOnItsTicks) {
    FakeHost host(4, 4);
    CountingCallback callback;
    TransitionImageFade fade(host, &callback, nullptr);
    fade.SetTicks(50, 150, 200);
    struct Mark {
        int tick, alpha, shown;
    };
    // Up to tick 50 the alpha is 255 * tick / 50 rounded down: tick 1 gives 5 and tick 25 gives
    // 127. From tick 150 the same share is taken off 255: tick 151 gives 255 - 5 = 250 and tick
    // 175 gives 255 - 127 = 128. The shown count rises at tick 50, once the image is fully in.
    const Mark marks[] = {{1, 5, 0},     {25, 127, 0},  {49, 249, 0},  {50, 255, 1},
                          {150, 255, 1}, {151, 250, 1}, {175, 128, 1}, {200, 0, 1}};
    for (const Mark& mark : marks) {
        while (fade.GetTick() < mark.tick)
            fade.Update();
        EXPECT_EQ(fade.GetAlpha(), mark.alpha) << "tick " << mark.tick;
        EXPECT_EQ(callback.shown, mark.shown) << "tick " << mark.tick;
    }
    // At tick 200 the alpha is 0 but the fade is still active; the next update ends and reports
    // it.
    EXPECT_TRUE(fade.IsActive());
    EXPECT_EQ(callback.finished, 0);
    fade.Update();
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(callback.finished, 1);
    fade.Update();
    EXPECT_EQ(callback.finished, 1) << "reported once";
}

TEST(TransitionImageFade, DrawsItsImagesInTheirSizeOrStretched) {
    FakeHost host(10, 10);
    TransitionImageFade fade(host, nullptr, nullptr);
    // A null image is dropped rather than stored, so drawing has no empty entries to deal with.
    fade.AddImage(nullptr, 0, 0, 5, 5);
    EXPECT_TRUE(fade.GetImages().empty());
    // A width of 0 makes the height of 8 irrelevant too: the picture covers just (1, 1) to (2, 2),
    // so (3, 3) stays black. The next one covers (5, 5) to (8, 8), which leaves (9, 9) black.
    fade.AddImage(MakeSolid(2, 2, 0xFFFF0000), 1, 1, 0, 8); // no width: its own size
    fade.AddImage(MakeSolid(2, 2, 0xFF0000FF), 5, 5, 4, 4); // stretched to 4 x 4
    fade.SetTicks(1, 10, 20);
    fade.Update(); // fully in
    auto target = MakeSolid(10, 10, 0xFF000000);
    Graphics g(target.get());
    fade.Draw(&g);
    EXPECT_EQ(PixelAt(*target, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*target, 3, 3), 0xFF000000u) << "not stretched";
    EXPECT_NEAR(PixelAt(*target, 8, 8) & 0xFF, 0xFF, 1) << "stretched";
    EXPECT_EQ(PixelAt(*target, 9, 9), 0xFF000000u);
    fade.ClearImages();
    EXPECT_TRUE(fade.GetImages().empty());
}

TEST(TransitionPixelate, ClearsSixThousandPixelsATickInOneRandomOrder) {
    FakeHost host(100, 80); // 8,000 pixels: the second tick clears the last 2,000
    CountingCallback callback;
    TransitionPixelate dissolve(host, &callback, nullptr);
    // The pixelate reports being shown from its constructor, so the callback must be ready before
    // the transition is made.
    EXPECT_EQ(callback.shown, 1);
    MemoryImage& snapshot = *dissolve.GetSnapshot();
    EXPECT_TRUE(snapshot.HasAlpha());
    auto clearCount = [&] {
        int clear = 0;
        for (int i = 0; i < 100 * 80; ++i) {
            const uint32_t p = snapshot.GetBits()[i];
            EXPECT_EQ(p & 0xFFFFFF, 0x336699u) << "the colour stays";
            // Counts the pixels whose alpha is 0. Clearing touches the alpha alone, which the
            // check on the colour bits confirms for each pixel.
            clear += (p >> 24) == 0;
        }
        return clear;
    };
    // Makes the display copy before the update, so that the update has an existing copy to keep in
    // step. Without this call the comparison below would look at a copy made afterwards.
    snapshot.GetNativeAlphaData(nullptr); // as drawn
    dissolve.Update();
    EXPECT_EQ(clearCount(), 6000);
    // What is drawn is the cleared picture (its copy in the display's format is
    // changed with it, not made again).
    MemoryImage fresh;
    fresh.SetBits(snapshot.GetBits(), 100, 80, true);
    const uint32_t* drawn = snapshot.GetNativeAlphaData(nullptr);
    EXPECT_TRUE(std::equal(drawn, drawn + 100 * 80, fresh.GetNativeAlphaData(nullptr)));
    dissolve.Update();
    EXPECT_EQ(clearCount(), 8000);
    // All pixels are clear after two ticks, yet the transition runs its full 60, so 58 are left
    // whatever the size of the picture.
    EXPECT_EQ(UpdatesUntilInactive(dissolve), 58);
    EXPECT_EQ(callback.finished, 1);
    dissolve.Update();
    EXPECT_EQ(callback.finished, 1);
}

TEST(TransitionPixelate, TheOrderComesFromTheHostsRandomNumbers) {
    auto clearedAfterOneTick = [](uint32_t seed) {
        FakeHost host(100, 100);
        std::mt19937 numbers(seed);
        // More numbers than the 6,000 picks of one tick, so the result depends on the seed and not
        // on the host's counter.
        for (int i = 0; i < 7000; ++i)
            host.randoms.push_back(static_cast<uint32_t>(numbers()));
        TransitionPixelate dissolve(host, nullptr, nullptr);
        dissolve.Update();
        std::set<int> cleared;
        for (int i = 0; i < 100 * 100; ++i)
            if ((dissolve.GetSnapshot()->GetBits()[i] >> 24) == 0)
                cleared.insert(i);
        return cleared;
    };
    const std::set<int> cleared = clearedAfterOneTick(7);
    EXPECT_EQ(cleared, clearedAfterOneTick(7));
    EXPECT_NE(cleared, clearedAfterOneTick(1000));
    // Picked from the whole picture alike: every row loses about 60 of its 100.
    for (int row = 0; row < 100; ++row) {
        // The set is sorted and pixel indices run row by row, so the entries of one row lie
        // between these two bounds.
        const auto first = cleared.lower_bound(row * 100);
        const auto count = std::distance(first, cleared.lower_bound((row + 1) * 100));
        EXPECT_TRUE(count >= 40 && count <= 80) << "row " << row << ": " << count;
    }
}

// Each place of the order is picked from every pixel not yet picked, up to the
// picture's last: the first tick of a 6,001-pixel picture leaves one pixel, any
// of them alike likely, the last as seldom as any other.
TEST(TransitionPixelate, EveryPixelUpToTheLastMayBePickedAtEveryPlace) {
    constexpr int Width = 353, Height = 17; // 6,001 pixels
    std::set<int> left;
    int lastLeft = 0;
    constexpr int Dissolves = 30;
    for (uint32_t seed = 1; seed <= Dissolves; ++seed) {
        FakeHost host(Width, Height);
        std::mt19937 numbers(seed);
        for (int i = 0; i < 6100; ++i)
            host.randoms.push_back(static_cast<uint32_t>(numbers()));
        TransitionPixelate dissolve(host, nullptr, nullptr);
        dissolve.Update();
        std::vector<int> kept;
        for (int i = 0; i < Width * Height; ++i)
            if ((dissolve.GetSnapshot()->GetBits()[i] >> 24) != 0)
                kept.push_back(i);
        // 6,001 pixels less the 6,000 cleared in one tick leave exactly one, the pixel that the
        // order places last.
        ASSERT_EQ(kept.size(), 1u) << "seed " << seed;
        left.insert(kept[0]);
        lastLeft += kept[0] == Width * Height - 1;
    }
    // Thirty draws from 6,001 pixels: alike by chance a time or two at most.
    EXPECT_GE(left.size(), size_t(Dissolves - 2));
    EXPECT_LE(lastLeft, 1);
}

TEST(TransitionPixelate, WithoutAPictureItStillRunsItsSixtyTicks) {
    FakeHost host(10, 10);
    // With no screen the host's capture gives null and there is nothing to dissolve, but the owner
    // still has to hear of the end.
    host.screen.reset();
    CountingCallback callback;
    TransitionPixelate dissolve(host, &callback, nullptr);
    EXPECT_EQ(UpdatesUntilInactive(dissolve), 60);
    EXPECT_EQ(callback.finished, 1);
}

// An owner that deletes the transition when it hears of its end.
TEST(Transitions, OwnersMayDeleteTheTransitionInsideTheCallback) {
    struct Owner : TransitionCallback {
        std::unique_ptr<Transitions> held;
        // This destroys the transition while its own Update is still running, so Update must not
        // touch a member after the call.
        void TransitionFinished(Transitions*) override { held.reset(); }
    };
    FakeHost host(20, 20);
    for (int kind = 0; kind < 4; ++kind) {
        Owner owner;
        switch (kind) {
        case 0:
            owner.held = std::make_unique<TransitionScreenFade>(host, &owner, nullptr);
            break;
        case 1:
            owner.held = std::make_unique<TransitionFadeFromBlack>(host, &owner, nullptr);
            break;
        case 2: {
            auto fade = std::make_unique<TransitionImageFade>(host, &owner, nullptr);
            fade->SetTicks(1, 2, 3);
            owner.held = std::move(fade);
            break;
        }
        default:
            owner.held = std::make_unique<TransitionPixelate>(host, &owner, nullptr);
        }
        // The owner is asked again before each update because the last one may have deleted the
        // transition. The slowest kind, the fade from black, reports on update 256, well within
        // the limit of 400.
        for (int n = 0; n < 400 && owner.held; ++n)
            owner.held->Update();
        EXPECT_EQ(owner.held, nullptr) << "kind " << kind;
    }
}
