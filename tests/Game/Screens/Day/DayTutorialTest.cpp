// The day's tutorial scenario on the screen: its start, delay, step timeouts and
// end.
#include "DayFixture.h"

namespace Kit {
namespace {

using namespace DayTest;

class DayTutorialTest : public DayFixture {
protected:
    void SetUp() override {
        town.AddLocation("Bakery", 0, 1);
        town.WriteDay(
            "Bakery", 1,
            R"(<Sublevel id="1" name="D1" time="60" goal="10"><TutorialConfig>first.xml</TutorialConfig></Sublevel>)");
        stage.hud[L"skip_tutorial"].visible = false;
        stage.hud[L"Menu"].visible = true;
        scenario.steps = {{L"", 5}, {L"oven_clicked", 0, L"start_game_play"}, {L"served", 0}};
    }
};

TEST_F(DayTutorialTest, ADelayedStartAndOneScenarioAtATime) {
    scenario.startDelay = 2;
    PlayingDay& day = LoadDay();
    EXPECT_TRUE(day.StartTutorial(L"first.xml"));
    EXPECT_FALSE(day.StartTutorial(L"other.xml"));
    EXPECT_EQ(lastScenario->loadedPath, L"first.xml");
    int shown = RunUntil([&] { return stage.hud[L"skip_tutorial"].visible; });
    EXPECT_EQ(shown, 201); // the tick the float sum of 0.01 s steps reaches 2 s
    EXPECT_FALSE(stage.hud[L"Menu"].visible);
    EXPECT_TRUE(lastScenario->running);
}

TEST_F(DayTutorialTest, NothingStartsInAReplayOrFromAnEmptyScenario) {
    PlayingDay& day = LoadDay();
    day.replayMode = true;
    EXPECT_FALSE(day.StartTutorial(L"first.xml"));
    day.replayMode = false;
    scenario.steps.clear();
    EXPECT_FALSE(day.StartTutorial(L"first.xml"));
    EXPECT_EQ(day.tutorial, nullptr);
    EXPECT_FALSE(day.tutorialActive);
}

TEST_F(DayTutorialTest, StepTimeoutsAdvanceTheScenarioAndItsLastStepEndsIt) {
    PlayingDay& day = LoadDay();
    ASSERT_TRUE(day.StartTutorial(L"first.xml"));
    int notified = RunUntil([&] {
        return !stage.posted.empty() && stage.posted.back() != L"fadein_command(start_intro_dialog)";
    });
    EXPECT_EQ(notified, 500);
    EXPECT_EQ(stage.posted.back(), L"tutorial_notify(oven_clicked)");
    EXPECT_TRUE(day.HandleCommand(L"tutorial_notify", L"oven_clicked"));
    // The step's own timeout is off; on the last step with no message a timeout
    // ends the scenario.
    lastScenario->current = 2;
    EXPECT_TRUE(day.OnTutorialStepTimer());
    EXPECT_EQ(stage.posted.back(), L"deactivate_tutorial_system");
    day.HandleCommand(L"deactivate_tutorial_system", L"");
    EXPECT_EQ(day.tutorial, nullptr);
    EXPECT_TRUE(stage.hud[L"Menu"].visible);
    EXPECT_FALSE(stage.hud[L"skip_tutorial"].visible);
}

// The customers who held the arrivals back for the scenario let go once it ends,
// by its last step or by the shop closing (the arrivals then stay stopped); a day
// without a scenario asks nothing of them.
TEST_F(DayTutorialTest, ItsEndLetsTheScenarioHoldersGo) {
    PlayingDay& day = LoadDay();
    day.HandleCommand(L"deactivate_tutorial_system", L"");
    EXPECT_EQ(stage.customers.holdersRemoved, 0);
    ASSERT_TRUE(day.StartTutorial(L"first.xml"));
    day.HandleCommand(L"deactivate_tutorial_system", L"");
    EXPECT_EQ(stage.customers.holdersRemoved, 1);
    ASSERT_TRUE(day.StartTutorial(L"first.xml"));
    stage.customers.arriving = true;
    day.HandleCommand(L"close_place", L"");
    EXPECT_EQ(stage.customers.holdersRemoved, 2);
    EXPECT_FALSE(stage.customers.arriving);
}

TEST_F(DayTutorialTest, WhileItRunsOnlyWhatTheStepWaitsForOrHasPassedIsAccepted) {
    PlayingDay& day = LoadDay();
    EXPECT_FALSE(day.TutorialAcceptsEvent(L"oven_clicked")); // no tutorial
    ASSERT_TRUE(day.StartTutorial(L"first.xml"));
    lastScenario->StartScenario();
    EXPECT_TRUE(day.TutorialAcceptsEvent(L"oven_clicked"));
    EXPECT_FALSE(day.TutorialAcceptsEvent(L"served"));
    EXPECT_TRUE(day.HandleCommand(L"tutorial_notify", L"oven_clicked"));
    // Then the next step's event, and the one gone by (its step may have been
    // closed with its action still to do); once the scenario is finished, nothing.
    EXPECT_TRUE(day.TutorialAcceptsEvent(L"oven_clicked"));
    EXPECT_TRUE(day.TutorialAcceptsEvent(L"served"));
    lastScenario->current = 3;
    EXPECT_FALSE(day.TutorialAcceptsEvent(L"served"));
}

TEST_F(DayTutorialTest, AScenarioThatHoldsPlayStartsItWhenItEndsOrReleasesIt) {
    scenario.holdsPlay = true;
    PlayingDay& day = LoadDay();
    StartPlay();
    EXPECT_NE(day.tutorial, nullptr);
    EXPECT_FALSE(day.levelRunning);
    // The step's command "start_game_play" releases the hold.
    day.HandleCommand(L"tutorial_notify", L"oven_clicked");
    EXPECT_TRUE(day.levelRunning);
    EXPECT_NE(day.tutorial, nullptr);

    // Another day: the shop closing ends the scenario, and play starts then.
    FakeStage other;
    PlayingDay held(other, playing->services, false);
    held.ReadLaunchArguments({L"Bakery"});
    held.HandleCommand(L"intro_dialog", L"");
    EXPECT_FALSE(held.levelRunning);
    held.HandleCommand(L"close_place", L"");
    EXPECT_TRUE(held.levelRunning);
    EXPECT_TRUE(held.levelClosed);
    EXPECT_EQ(held.tutorial, nullptr);
}

} // namespace
} // namespace Kit
