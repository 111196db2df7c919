/*
 * Checks how an image is divided into a grid of cels and how an animation turns a time into a cel
 * number. The animation tests set type and delays first, then call SetUp, which builds the frame
 * tables and total time that GetCel depends on. The last test joins both halves by copying an
 * image that has a grid and an animation.
 */
#include "Framework/Graphics/CelAnimation.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Kit;

TEST(ImageCels, CelRectanglesAreNumberedRowByRow) {
    Image image;
    image.width = 100;
    image.height = 40;
    image.celColumns = 5;
    image.celRows = 2;
    EXPECT_EQ(image.GetCelWidth(), 20);
    EXPECT_EQ(image.GetCelHeight(), 20);
    // With five columns, cel 7 is column 7 % 5 = 2 in row 7 / 5 = 1, hence x = 40 and y = 20.
    EXPECT_EQ(image.GetCelRect(7), Rect(40, 20, 20, 20));
    EXPECT_EQ(image.GetCelRect(0), Rect(0, 0, 20, 20));
    EXPECT_EQ(image.GetCelRectAt(4, 1), Rect(80, 20, 20, 20));
    EXPECT_EQ(image.GetAnimCel(0), 0);
    EXPECT_EQ(image.GetAnimCel(12345), 0); // no animation: always cel 0
}

TEST(CelAnimation, PingPongBuildsAMapWithoutRepeatedEnds) {
    CelAnimation anim;
    anim.type = CelAnimation::PingPong;
    anim.frameDelay = 2;
    anim.SetUp(4, 0, 0);
    EXPECT_EQ(anim.frameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(anim.frameCount, 6);
    EXPECT_EQ(anim.totalTime, 12);
    // Each of the six map entries lasts two ticks, so time 12 wraps to the start.
    const int expected[] = {0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0};
    for (int t = 0; t < 14; ++t)
        EXPECT_EQ(anim.GetCel(t), expected[t]) << "time " << t;
}

TEST(CelAnimation, OnceStopsOnTheLastFrame) {
    CelAnimation anim;
    anim.type = CelAnimation::Once;
    anim.frameDelay = 5;
    anim.SetUp(3, 0, 0);
    EXPECT_EQ(anim.GetCel(4), 0);
    // Three frames of five ticks end at 15: time 14 is still inside the last frame, and later
    // times stay on it.
    EXPECT_EQ(anim.GetCel(14), 2);
    EXPECT_EQ(anim.GetCel(15), 2);
    EXPECT_EQ(anim.GetCel(100000), 2);
}

TEST(CelAnimation, PerFrameDelaysFillGapsWithTheFrameDelay) {
    CelAnimation anim;
    anim.type = CelAnimation::Loop;
    anim.frameDelay = 3;
    // Delays are given before SetUp knows the frame count; frame 1 has none and receives the
    // default of 3.
    anim.SetFrameDelay(0, 10);
    anim.SetFrameDelay(2, 5);
    anim.SetUp(3, 0, 0);
    EXPECT_EQ(anim.frameDelays, (std::vector<int>{10, 3, 5}));
    EXPECT_EQ(anim.totalTime, 18);
    EXPECT_EQ(anim.GetCel(9), 0);
    EXPECT_EQ(anim.GetCel(12), 1);
    EXPECT_EQ(anim.GetCel(13), 2);
    // 30 wraps to 12 in a cycle of 18, and frame 1 covers times 10 to 12.
    EXPECT_EQ(anim.GetCel(18 + 12), 1);
}

TEST(CelAnimation, BeginAndEndDelays) {
    CelAnimation anim;
    anim.type = CelAnimation::Loop;
    anim.frameDelay = 10;
    anim.SetUp(4, 30, 60);
    // The begin and end delays replace those of the first and last frames rather than adding to
    // them.
    EXPECT_EQ(anim.frameDelays, (std::vector<int>{30, 10, 10, 60}));
    EXPECT_EQ(anim.totalTime, 110);
}

TEST(CelAnimation, DegenerateSetUpAndTimes) {
    CelAnimation anim;
    anim.frameDelay = 0;
    anim.SetUp(0, 0, 0);
    // Zero frames and a zero delay are both raised to 1, so the cycle is never empty.
    EXPECT_EQ(anim.frameCount, 1);
    EXPECT_EQ(anim.frameDelay, 1);
    EXPECT_EQ(anim.GetCel(-7), 0);
    CelAnimation unset; // never set up: no cycle to walk
    EXPECT_EQ(unset.GetCel(5), 0);
}

TEST(ImageCels, CopyKeepsGridAndAnimationButNotPath) {
    MemoryImage image;
    image.Create(8, 4);
    image.celColumns = 4;
    image.celRows = 2;
    image.filePath = "images/thing.png";
    image.animation = std::make_unique<CelAnimation>();
    image.animation->type = CelAnimation::Loop;
    image.animation->SetUp(8, 0, 0);
    MemoryImage copy(image);
    EXPECT_EQ(copy.celColumns, 4);
    EXPECT_EQ(copy.celRows, 2);
    ASSERT_NE(copy.animation, nullptr);
    // The copy must own a separate animation, as each image holds its own through a unique_ptr.
    EXPECT_NE(copy.animation.get(), image.animation.get());
    EXPECT_EQ(copy.animation->totalTime, 8);
    EXPECT_EQ(copy.GetAnimCel(5), 5);
    EXPECT_TRUE(copy.filePath.empty());
    EXPECT_FALSE(copy.drawn);
}
