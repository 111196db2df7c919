// The gesture of the mouse tracker: entering a track, following it without going
// back or astray, two tracks in turn, the time limit, and the task file.
#include "Game/Screens/Town/MouseTrack.h"
#include "Game/Screens/ScreenTestSupport.h"
#include "Game/Screens/Town/MouseTracker.h"

#include <tinyxml.h>

using namespace Kit;

namespace {

// A task of straight tracks from its XML.
MouseTask TaskOf(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    MouseTask task;
    EXPECT_TRUE(task.Read(*document.RootElement())) << xml;
    return task;
}

class MouseTrackTest : public ::testing::Test {
protected:
    // The callback keeps this fixture's address, and the names are collected in the order in which
    // the tasks are completed.
    MouseTrackTest() {
        track.SetOnTaskCompleted([this](const std::wstring& name) { completed.push_back(name); });
    }
    // Moves along y = 300 from x0 to x1 in steps.
    void Sweep(int x0, int x1, int step = 10, int y = 300) {
        // The sign of the step gives the direction, and x1 itself is reached when the distance is
        // a multiple of the step. A step of 0 would never end.
        for (int x = x0; step > 0 ? x <= x1 : x >= x1; x += step)
            track.OnMouseMove(x, y);
    }

    MouseTrack track;
    std::vector<std::wstring> completed;
};

const char* const kLine = R"x(<MouseTask name="line" time="5" dispersion="4">
                               <Track points="(100,300)(500,300)(900,300)"/></MouseTask>)x";

TEST_F(MouseTrackTest, AGestureIsEnteredAtItsStartAndFollowedToItsEnd) {
    track.AddTask(TaskOf(kLine));
    ASSERT_TRUE(track.StartAll());
    // The point lies on the line but not at its start, so it neither enters the track nor starts
    // the clock.
    track.OnMouseMove(500, 300); // the middle: refused
    EXPECT_FALSE(track.TaskTimer().IsRunning());
    EXPECT_FALSE(track.ActiveTasks().front().started);
    // Ten pixels from the start at 100 is near enough to enter.
    track.OnMouseMove(110, 300);
    EXPECT_TRUE(track.TaskTimer().IsRunning());
    EXPECT_TRUE(track.ActiveTasks().front().started);
    track.OnMouseMove(110, 300); // the same sample: accepted
    EXPECT_TRUE(track.ActiveTasks().front().started);
    // Stopping 40 pixels before the end is not enough to complete the track; the last few steps
    // are.
    Sweep(120, 860);
    EXPECT_TRUE(completed.empty());
    Sweep(870, 900);
    EXPECT_EQ(completed, std::vector<std::wstring>{L"line"});
    EXPECT_FALSE(track.IsActive());
    EXPECT_FALSE(track.TaskTimer().IsRunning());
}

TEST_F(MouseTrackTest, GoingBackOrAstrayStartsTheTrackOver) {
    track.AddTask(TaskOf(kLine));
    track.StartAll();
    struct Case {
        int x, y;
        bool keepsGoing;
    } cases[] = {
        {300, 309, true},  // 9 px off: a dispersion of 4 counts as 10
        {300, 311, false}, // 11 px off
        {280, 300, false}, // one step back
    };
    for (const Case& c : cases) {
        // Starting again drops the state of the case before, so each one begins outside the track.
        track.StartAll();
        Sweep(110, 300);
        ASSERT_TRUE(track.ActiveTasks().front().started);
        track.OnMouseMove(c.x, c.y);
        EXPECT_EQ(track.ActiveTasks().front().started, c.keepsGoing) << c.x << "," << c.y;
        EXPECT_EQ(track.TaskTimer().IsRunning(), c.keepsGoing);
    }
}

TEST_F(MouseTrackTest, TwoTracksAreFollowedInTurnWithinTheTime) {
    // The second track runs from right to left, so it has to be swept with a negative step.
    track.AddTask(TaskOf(R"x(<MouseTask name="L" time="2"><Track points="(100,300)(500,300)(900,300)"/>
                             <Track points="(900,500)(500,500)(100,500)" follow_particle="0"/></MouseTask>)x"));
    EXPECT_EQ(TaskOf(R"x(<MouseTask name="two" time="1"><Track points="(1,2)(30,40)"/></MouseTask>)x")
                  .tracks.front()
                  .GetControlPoint(2),
              Point(30, 40))
        << "two points: the second taken twice";
    track.StartAll();
    Sweep(110, 900);
    // A completed track is taken out of the active task, so the one left is the second.
    ASSERT_EQ(track.ActiveTasks().front().tracks.size(), 1u);
    track.OnMouseMove(500, 500); // the second track's middle: refused, back to its start
    EXPECT_FALSE(track.ActiveTasks().front().started);
    EXPECT_EQ(track.ActiveTasks().front().tracks.size(), 1u) << "a completed track stays done";
    Sweep(890, 100, -10, 500);
    EXPECT_EQ(completed, std::vector<std::wstring>{L"L"});

    // Too slow: 2 s after the first point the task starts over.
    completed.clear();
    track.StartAll();
    Sweep(110, 400);
    // The updates drive the clock at 100 to the second: 200 make up the two seconds, and one more
    // passes the limit.
    for (int tick = 0; tick < 201; ++tick)
        track.UpdateParticles();
    EXPECT_FALSE(track.ActiveTasks().front().started);
    EXPECT_FALSE(track.TaskTimer().IsRunning());
    // The rest of the line does not count after the restart, since the mouse has not been back to
    // the start at 100.
    Sweep(410, 900);
    EXPECT_FALSE(track.ActiveTasks().front().started) << "not re-entered at its start";
    EXPECT_TRUE(completed.empty());
}

TEST_F(MouseTrackTest, TasksThatCannotBeOneAreNotLoaded) {
    // In turn: no name, no time, a single point, no track, and no task at all.
    const char* const broken[] = {
        R"x(<R><SomeNode><MouseTask time="5"><Track points="(1,1)(9,9)"/></MouseTask></SomeNode></R>)x",
        R"x(<R><SomeNode><MouseTask name="a" time="0"><Track points="(1,1)(9,9)"/></MouseTask></SomeNode></R>)x",
        R"x(<R><SomeNode><MouseTask name="a" time="1"><Track points="(1,1)"/></MouseTask></SomeNode></R>)x",
        R"x(<R><SomeNode><MouseTask name="a" time="1"/></SomeNode></R>)x",
        R"x(<R><SomeNode/></R>)x",
    };
    for (const char* xml : broken) {
        TiXmlDocument document;
        document.Parse(xml);
        MouseTrack fresh;
        // LoadTask is given the node that holds the task, not the task's own element.
        EXPECT_FALSE(fresh.LoadTask(*document.RootElement()->FirstChildElement("SomeNode"))) << xml;
        EXPECT_FALSE(fresh.StartAll());
    }
    // Spaces and negative numbers are read, a third number is ignored, and a bracket with one
    // number gives no point.
    EXPECT_EQ(MouseTask::ParsePoints(L"(10, -20) (3,4,5)(7)"),
              (std::vector<Point>{Point(10, -20), Point(3, 4)}));
}

TEST(MouseTrackerScreen, ReadsItsTaskAndAFinishedGestureLeavesNothingActive) {
    // The folder and the environment must stand before the screen, which takes its task from the
    // data there.
    ScreenTest::WorkingFolder folder;
    ScreenTest::TestEnvironment environment;
    MouseTracker screen;
    EXPECT_STREQ(screen.Prompt(), L"Click to start");
    // The click starts the gesture wherever it falls; here it is far from the start of the line.
    screen.MouseDown(0, 0, 1, 1);
    EXPECT_STREQ(screen.Prompt(), L"Move through line");
    for (int x = 110; x <= 900; x += 10)
        screen.MouseMove(x, 300);
    // The finished gesture brings the first prompt back, so a new click is needed to start again.
    EXPECT_STREQ(screen.Prompt(), L"Click to start");
}

} // namespace
