#include "ControlTestSupport.h"

#include "libCore/controls/Actions.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;

namespace {

// An action context that records the events it is given.
class EventWidget : public ActionContext {
public:
    void OnActionEvent(const std::wstring& text) override { events.push_back(Narrow(text)); }
    std::vector<std::string> events;
};

struct Sample {
    int tick;
    int x, y;
};

// Runs the context for the ticks of the samples and checks the widget's position
// at each.
void ExpectPositions(const char* xml, Rect start, const std::vector<Sample>& samples) {
    XmlDoc doc(xml);
    EventWidget w;
    w.Resize(start.x, start.y, start.width, start.height);
    ASSERT_TRUE(LoadActions(doc.Root(), &w)) << xml;
    int tick = 0;
    for (const Sample& sample : samples) {
        while (tick < sample.tick) {
            w.Update();
            ++tick;
        }
        EXPECT_EQ(Point(w.x, w.y), Point(sample.x, sample.y)) << xml << " tick " << sample.tick;
    }
}

TEST(Actions, MovesWrapStartAndEndOnTheirTicks) {
    // A start time: nothing before its tick.
    ExpectPositions("<Action><MOVE dir='1 0' speed='2' stime='100'/></Action>", {0, 0, 10, 10},
                    {{99, 0, 0}, {100, 2, 0}, {101, 4, 0}});
    // A life time: the last step is the one of tick 51.
    ExpectPositions("<Action><Move dir='0,1' speed='1' ltime='50'/></Action>", {0, 0, 10, 10},
                    {{50, 0, 50}, {51, 0, 51}, {60, 0, 51}});
    // The direction is made unit length: 3,4 moves 0.6 and 0.8 per step, truncated.
    ExpectPositions("<Action><MOVE dir='3 4' speed='5' ltime='-1'/></Action>", {0, 0, 10, 10},
                    {{1, 3, 4}, {2, 6, 8}});
    // Leaving the region on the right comes back in on the left, and the other way.
    ExpectPositions("<Action><MOVE dir='1 0' speed='30' region='0 0 100 100'/></Action>", {80, 0, 20, 20},
                    {{1, -10, 0}, {2, 20, 0}});
    ExpectPositions("<Action><MOVE dir='-1 0' speed='30' region='0 0 100 100'/></Action>", {0, 0, 20, 20},
                    {{1, 90, 0}, {2, 60, 0}});
    // MOVETO 10 px away at speed 3 arrives exactly on the fourth tick.
    ExpectPositions("<Action><MOVETO end='10 0' speed='3'/></Action>", {0, 0, 5, 5},
                    {{1, 3, 0}, {3, 9, 0}, {4, 10, 0}, {9, 10, 0}});
    // Without an end it is finished from the start; speed 0 at the target is no fault.
    ExpectPositions("<Action><MOVETO speed='3'/><MOVETO end='4 4'/></Action>", {4, 4, 5, 5}, {{3, 4, 4}});
}

TEST(Actions, AWidgetMovedBySomeoneElseContinuesFromWhereItIs) {
    XmlDoc doc("<Action><MOVE dir='1 0' speed='1.5'/></Action>");
    EventWidget w;
    LoadActions(doc.Root(), &w);
    w.Update();
    w.Update();
    EXPECT_EQ(w.x, 3);
    w.Move(100, 7);
    w.Update();
    EXPECT_EQ(Point(w.x, w.y), Point(101, 7));
}

TEST(Actions, ColoursMoveInAStraightLineThroughRgba) {
    XmlDoc doc(
        "<Action><COLOR end='0xFF0000FF' speed='100' color_id='1'/><COLOR end='0xFFFFFFFF' color_id='5'/>"
        "</Action>");
    EventWidget w;
    w.SetColor(0, Color(1, 1, 1, 1));
    w.SetColor(1, Color(0, 0, 0, 255));
    LoadActions(doc.Root(), &w);
    std::vector<int> blues;
    for (int i = 0; i < 4; ++i) {
        w.Update();
        blues.push_back(w.GetColor(1).blue);
    }
    EXPECT_EQ(blues, (std::vector<int>{100, 200, 255, 255}));
    EXPECT_TRUE(w.GetActions()[0]->finished);
    EXPECT_EQ(w.GetColor(0), Color(1, 1, 1, 1)); // color_id 5 lies beyond two colours
    EXPECT_EQ(w.colors.size(), 2u);
}

TEST(Actions, ScrollsEventsAndSkippedTags) {
    XmlDoc doc("<Action><Fade speed='3'/><SCROLL dir='1 0' speed='4' ltime='5'/>"
               "<EVENT event='execute' stime='2'/></Action>");
    EventWidget w;
    w.Resize(0, 0, 10, 10);
    ASSERT_TRUE(LoadActions(doc.Root(), &w));
    ASSERT_EQ(w.GetActions().size(), 2u);
    std::vector<float> offsets;
    for (int i = 0; i < 8; ++i) {
        w.Update();
        offsets.push_back(w.scrollOffset.x);
    }
    // Kept within one width of 0; the step of tick 6 is the last.
    EXPECT_EQ(offsets, (std::vector<float>{4, 8, -8, -4, 0, 4, 4, 4}));
    EXPECT_EQ(w.events, std::vector<std::string>{"execute"});
    EXPECT_FALSE(LoadActions(nullptr, &w));
    EXPECT_FALSE(LoadActions(doc.Root(), nullptr));
}

} // namespace
