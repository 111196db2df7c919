/*
 * Checks the path from two recorded frames to the rectangles that need drawing again. Drawing code
 * runs against a recorder, which yields a list of calls with boxes and keys; comparing two lists
 * gives the changed rectangles. These can then be widened for calls that depend on their clip, and
 * merged into a few that do not overlap. The tests probe the results by points and by exact
 * rectangles.
 */
#include "Framework/Graphics/ChangedRects.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Kit::DrawingCallRecorder;
using Kit::Rect;

namespace {

// Runs draw against a recorder of 100 by 100 pixels and hands over the calls, so a test can
// describe a frame as plain drawing code.
std::vector<DrawingCallRecorder::Call> CallsOf(const std::function<void(Kit::Graphics&)>& draw) {
    DrawingCallRecorder recorder(100, 100);
    Kit::Graphics g(&recorder);
    draw(g);
    return recorder.TakeCalls();
}

void Fill(Kit::Graphics& g, const Rect& r, uint32_t color) {
    g.SetColor(Kit::Color(color));
    g.FillRectFromRect(r);
}

// Tells whether at least one rectangle holds the point; an empty list covers nothing.
bool Covers(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects)
        if (r.ContainsPoint(x, y))
            return true;
    return false;
}

TEST(ChangedRects, EachCallIsRecordedWithItsOwnBoxAndClippedCallsAreLeftOut) {
    const auto calls = CallsOf([](Kit::Graphics& g) {
        Fill(g, Rect(1, 2, 3, 4), 0xFF0000FFu);
        Fill(g, Rect(200, 200, 5, 5), 0xFF0000FFu); // outside the image
        Fill(g, Rect(1, 2, 3, 4), 0xFF00FF00u);
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].box, Rect(1, 2, 3, 4));
    EXPECT_EQ(calls[1].box, Rect(1, 2, 3, 4));
    // The two calls share a box and differ only in colour, so the key must take in more than the
    // position.
    EXPECT_NE(calls[0].key, calls[1].key);
}

// Old and new frames of three fills: the rectangles found must cover every
// pixel where the frames can differ, and no more than the calls that changed.
TEST(ChangedRects, CoverWhatChangedAndOnlyThat) {
    // The first three lie apart, so a change in one cannot excuse a rectangle over another. The
    // overlap spans x 5 to 24 and so touches a and b but not c.
    const Rect a(0, 0, 10, 10), b(20, 0, 10, 10), c(40, 0, 10, 10), overlap(5, 5, 20, 2);
    const auto base = [&](Kit::Graphics& g) {
        Fill(g, a, 1);
        Fill(g, b, 2);
        Fill(g, c, 3);
    };
    // The rectangles in mustCover are tested at two opposite corners, those in mustNotCover at one
    // point just inside.
    struct Case {
        const char* what;
        std::function<void(Kit::Graphics&)> now;
        std::vector<Rect> mustCover;
        std::vector<Rect> mustNotCover;
    };
    const std::vector<Case> cases = {
        {"the same", base, {}, {a, b, c}},
        {"one recoloured",
         [&](Kit::Graphics& g) {
             Fill(g, a, 1);
             Fill(g, b, 9);
             Fill(g, c, 3);
         },
         {b},
         {a, c}},
        {"one gone",
         [&](Kit::Graphics& g) {
             Fill(g, a, 1);
             Fill(g, c, 3);
         },
         {b},
         {a, c}},
        {"one come",
         [&](Kit::Graphics& g) {
             base(g);
             Fill(g, overlap, 4);
         },
         {overlap},
         {c}},
        {"two swapped",
         [&](Kit::Graphics& g) {
             Fill(g, b, 2);
             Fill(g, a, 1);
             Fill(g, c, 3);
         },
         {},
         {c}},
    };
    const auto before = CallsOf(base);
    for (const Case& test : cases) {
        const auto rects = Kit::ChangedRects(before, CallsOf(test.now));
        for (const Rect& r : test.mustCover)
            EXPECT_TRUE(Covers(rects, r.x, r.y) && Covers(rects, r.x + r.width - 1, r.y + r.height - 1))
                << test.what;
        // One pixel in from the corner is enough here, since the listed rectangles should be left
        // out altogether.
        for (const Rect& r : test.mustNotCover)
            EXPECT_FALSE(Covers(rects, r.x + 1, r.y + 1)) << test.what;
    }
    // Two calls that swap places over a common pixel: one of them is changed there.
    const Rect left(0, 0, 6, 6), right(4, 4, 6, 6);
    // The fills share the pixels 4 to 5 in both directions, where the later one wins. Both frames
    // hold the same two calls, so only their order can reveal the change.
    const auto swapped = Kit::ChangedRects(CallsOf([&](Kit::Graphics& g) {
                                               Fill(g, left, 1);
                                               Fill(g, right, 2);
                                           }),
                                           CallsOf([&](Kit::Graphics& g) {
                                               Fill(g, right, 2);
                                               Fill(g, left, 1);
                                           }));
    EXPECT_TRUE(Covers(swapped, 5, 5));
}

// A turned picture is sampled from where its clip starts: a rectangle that reaches
// into it takes it in whole, a fill is cut as it is.
TEST(ChangedRects, ARectangleTakesInWholeACallThatDependsOnItsClip) {
    Kit::MemoryImage sprite;
    sprite.Create(20, 20);
    const auto calls = CallsOf([&](Kit::Graphics& g) {
        Fill(g, Rect(0, 0, 100, 100), 1);
        g.DrawImageRotated(&sprite, 40, 40, 0.5);
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(Kit::DependsOnClip(calls[0]));
    EXPECT_TRUE(Kit::DependsOnClip(calls[1]));
    const Rect frame(0, 0, 100, 100);
    // The rectangle reaches into the turned sprite, so it has to grow until it holds the sprite's
    // whole box within the frame.
    const auto rects = Kit::TakeInClipDependentCalls({Rect(35, 35, 10, 10)}, calls, frame, 16);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(IntersectRects(rects[0], calls[1].box), IntersectRects(calls[1].box, frame));
    // This corner lies under the fill but away from the sprite, and comes back unchanged:
    // overlapping a call that does not depend on its clip is no reason to grow.
    EXPECT_EQ(Kit::TakeInClipDependentCalls({Rect(0, 0, 5, 5)}, calls, frame, 16),
              (std::vector<Rect>{Rect(0, 0, 5, 5)}));
}

TEST(ChangedRects, MergedRectanglesNeverOverlapAndStayFew) {
    const Rect frame(0, 0, 1000, 1000);
    // Overlapping ones join, far ones stay apart, all is cut to the frame.
    const auto merged = Kit::MergeRects({Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(500, 500, 10, 10),
                                         Rect(990, 990, 50, 50), Rect(2000, 0, 5, 5)},
                                        frame, 16);
    // The first two join into 0 to 15, the one at 990 loses the 40 pixels beyond the frame, and
    // the one at 2000 lies wholly outside and disappears.
    EXPECT_EQ(merged,
              (std::vector<Rect>{Rect(0, 0, 15, 15), Rect(500, 500, 10, 10), Rect(990, 990, 10, 10)}));
    // A chain where each join makes a box that overlaps the next.
    std::vector<Rect> chain;
    // The last one ends at y = 39 * 23 + 30 = 927, so the frame cuts nothing off and each
    // rectangle must be covered in full.
    for (int i = 0; i < 40; ++i)
        chain.emplace_back(i * 300 % 900, i * 23, 100, 30);
    const auto joined = Kit::MergeRects(chain, frame, 64);
    // Compares each pair once. An overlap would mean that some pixels are drawn twice.
    for (size_t i = 0; i < joined.size(); ++i)
        for (size_t j = i + 1; j < joined.size(); ++j)
            EXPECT_FALSE(joined[i].Intersects(joined[j])) << i << " " << j;
    for (const Rect& r : chain)
        EXPECT_TRUE(Covers(joined, r.x, r.y) && Covers(joined, r.x + r.width - 1, r.y + r.height - 1));
    // Past the most, one bounding box.
    std::vector<Rect> many;
    for (int i = 0; i < 10; ++i)
        many.emplace_back(i * 100, i * 100, 1, 1);
    // Ten separate pixels exceed the limit of four. The last is at 900 and one pixel wide, so the
    // box around them is 901 on each side.
    EXPECT_EQ(Kit::MergeRects(many, frame, 4), (std::vector<Rect>{Rect(0, 0, 901, 901)}));
    EXPECT_TRUE(Kit::MergeRects({}, frame, 4).empty());
}

} // namespace
