/*
 * Reads XML animation descriptions with ReadSprAni and compares the frame order, delays, flips and
 * total time with tables worked out by hand. The descriptions come mainly from sprani.xml, and a
 * ProblemLog collects what the reader reports. A second test steps GetCel through time to see how
 * the delays choose the cel.
 */
#include "ControlTestSupport.h"

#include "libCore/controls/SprAni.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;
using Ints = std::vector<int>;

namespace {

// Reads two digits and skips the blank after them, so "10 10 01" gives x, x, y from offsets 0, 3
// and 6. An empty string gives no flips.
std::vector<FrameFlip> Flips(const std::string& pairs) {
    std::vector<FrameFlip> flips;
    for (size_t i = 0; i + 1 < pairs.size(); i += 3)
        flips.push_back({pairs[i] == '1', pairs[i + 1] == '1'});
    return flips;
}

TEST(SprAni, DescriptionsExpandIntoFrameMapsDelaysAndFlips) {
    ProblemLog problems;
    auto doc = XmlDoc::Fixture("sprani.xml");
    ASSERT_TRUE(doc->Ok());
    // A ping-pong over four cels takes six frames, 0 1 2 3 2 1, as neither end is repeated. With
    // delays the total is their sum: PingPongEnd is 5 x 1 + 50 = 55, Ranges 4 x 2 + 9 = 17.
    const struct {
        const char* name;
        int type;
        int frameCount;
        Ints frameMap;
        Ints delays;
        std::string flips; // "xy" per frame, blank separated
        int total;
    } rows[] = {
        {"PingPongCount", CelAnimation::PingPong, 6, {0, 1, 2, 3, 2, 1}, {}, "00 00 00 00 00 00", 18},
        {"Ranges", CelAnimation::Loop, 5, {5, 4, 3, 2, 7}, {2, 2, 2, 2, 9}, "00 00 00 00 00", 17},
        {"BeginDelay", CelAnimation::None, 3, {}, {30, 5, 5}, "", 40},
        {"PingPongEnd",
         CelAnimation::PingPong,
         6,
         {0, 1, 2, 3, 2, 1},
         {1, 1, 1, 1, 1, 50},
         "00 00 00 00 00 00",
         55},
        {"Flips", CelAnimation::Once, 3, {0, 1, 2}, {4, 4, 4}, "10 10 01", 12},
        {"PingPongFrames",
         CelAnimation::PingPong,
         6,
         {0, 4, 5, 6, 5, 4},
         {7, 1, 1, 1, 1, 1},
         "11 11 11 11 11 11",
         12},
        {"Unknown", CelAnimation::None, 1, {}, {}, "", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SprAni ani;
        ASSERT_TRUE(ReadSprAni(doc->Root()->FirstChildElement(row.name), &ani));
        EXPECT_EQ(ani.type, row.type);
        EXPECT_EQ(ani.frameCount, row.frameCount);
        EXPECT_EQ(ani.frameMap, row.frameMap);
        EXPECT_EQ(ani.frameDelays, row.delays);
        EXPECT_EQ(ani.flips, Flips(row.flips));
        EXPECT_EQ(ani.totalTime, row.total);
    }
    EXPECT_TRUE(problems.reports.empty()) << problems.All();

    // Too many frames are cut, not refused: the read still succeeds, and the cut is the only
    // problem reported.
    SprAni huge;
    ASSERT_TRUE(ReadSprAni(doc->Root()->FirstChildElement("Huge"), &huge));
    EXPECT_EQ(huge.frameCount, SprAni::MaxFrames);
    EXPECT_EQ(problems.All(), "sprani.xml(22): <Frame>: more than 4096 frames; cut\n");

    SprAni untouched;
    EXPECT_FALSE(ReadSprAni(nullptr, &untouched));
    EXPECT_FALSE(ReadSprAni(doc->Root(), nullptr));
}

TEST(SprAni, CelsFollowTheFrameTimes) {
    // The range "3 1" counts down through cels 3, 2 and 1. With a delay of 2, cel 3 covers times 0
    // and 1, cel 2 covers 2 and 3, and cel 1 starts at 4; at 11, past the last frame's time, it
    // still shows.
    XmlDoc doc("<A type='ONCE' delay='2' end_delay='5'><Frame>3 1</Frame></A>");
    SprAni ani;
    ReadSprAni(doc.Root(), &ani);
    Ints cels;
    for (int time = 0; time < 12; ++time)
        cels.push_back(ani.GetCel(time));
    EXPECT_EQ(cels, (Ints{3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
}

} // namespace
