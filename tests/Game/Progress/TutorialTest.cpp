// Tutorial messages shown once per player, and a day's scenario stepped through
// its events with the answers of the heroine's gate.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TutorialManager.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Kit {
namespace {

using MessageTest::FakeDialogs;
using MessageTest::Wide;
using Strings = std::vector<std::wstring>;

// A template file with a message and an arrow dialog, a configuration of five
// messages and a scenario of three actions (and one without message, left out).
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write("Templates.xml", "<Dialogs><Message/><Arrow/></Dialogs>");
        Write("Scenario.xml", R"(<Scenario start_delay="2" pause_game_play="True">
            <Action message="m1" tutorial="t1" timeout="5"/>
            <Action tutorial="lost"/>
            <Action message="m2" tutorial="t2" command="start_game_play"/>
            <Action message="m3" tutorial="t3"/>
            </Scenario>)");
        Write("Tutorials.xml", "<Tutorials Templates=\"" + folder.Join("Templates.xml") + "\" Scenario=\"" +
                                   folder.Join("Scenario.xml") + R"(">
            <t1 DlgName="Message" Text="ID_TEXT_T1"/>
            <t2 DlgName="Message" ArrowName="Arrow" ArrowPos="300, 200"/>
            <t3 DlgName="Message" Pos="10 20"/>
            <lost DlgName="Message"/>
            <broken DlgName="Missing"/>
            <hint DlgName="Message" AutoHide="3"/>
            </Tutorials>)");
        players.CreatePlayer(L"Ada");
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder.Join(name), std::ios::binary) << text;
    }

    TemporaryFolder folder{"tutorials"};
    CommandListener registry;
    FakeDialogs dialogs{registry};
    HSDB scores;
    PlayerManager players{scores};
};

TEST_F(TutorialTest, AScenarioStepsThroughItsEventsAndGatesTheHeroine) {
    Tutorial tutorial(registry);
    ASSERT_TRUE(tutorial.LoadConfig(folder.Join("Tutorials.xml")));
    ASSERT_EQ(tutorial.GetSteps().size(), 3u); // the action without message is dropped
    EXPECT_EQ(tutorial.GetStartDelay(), 2);
    EXPECT_TRUE(tutorial.IsGamePlayPaused());
    EXPECT_FALSE(tutorial.IsRunning());
    EXPECT_FALSE(tutorial.MatchesCurrentStep(L"m2"));

    ASSERT_TRUE(tutorial.StartScenario());
    EXPECT_TRUE(tutorial.IsRunning());
    EXPECT_EQ(tutorial.GetStepTutorial(), L"t1");
    EXPECT_EQ(tutorial.GetStepTimeout(), 5);
    EXPECT_EQ(dialogs.controls.at(L"t1.label_text"), L"ID_TEXT_T1");
    // The close button sends the event the step waits for.
    EXPECT_EQ(dialogs.controls.at(L"t1.close_this"), L"tutorial_notify(m2)");
    EXPECT_EQ(dialogs.Run(), (Strings{L"show_dlg(t1_Arrow)", L"show_dlg(t1)"}));
    EXPECT_TRUE(tutorial.IsOnlyStepDialogShown());

    // Step by step: whether the event ends the step, what the heroine's gate
    // answers for its action, and where it leads. The action of a step gone by
    // stays allowed: its step may have been passed by its message's close button,
    // with the action still to do.
    struct Step {
        const wchar_t* event;
        bool accepted;
        bool allowed;
        const wchar_t* tutorialAfter;
        const wchar_t* commandAfter;
    };
    const Step steps[] = {
        {L"m1", false, false, L"t1", L""},
        {L"m3", false, false, L"t1", L""},
        {L"m2", true, true, L"t2", L"start_game_play"},
        {L"m2", false, true, L"t2", L"start_game_play"},
        {L"m1", false, false, L"t2", L"start_game_play"},
        {L"m3", true, true, L"t3", L""},
        {L"m2", false, true, L"t3", L""},
        {L"m3", true, true, L"", L""},
        {L"m3", false, false, L"", L""},
        {L"m2", false, false, L"", L""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        EXPECT_EQ(tutorial.MatchesCurrentStep(step.event), step.accepted);
        EXPECT_EQ(tutorial.AllowsAction(step.event), step.allowed);
        EXPECT_EQ(tutorial.OnEvent(step.event), step.accepted);
        EXPECT_EQ(tutorial.GetStepTutorial(), step.tutorialAfter);
        EXPECT_EQ(tutorial.GetStepCommand(), step.commandAfter);
    }
    EXPECT_TRUE(tutorial.IsFinished());
    EXPECT_FALSE(tutorial.IsOnlyStepDialogShown());

    // t2 had its arrow at its own place, and t3, the last step, a close button that
    // hides it; each step's message was hidden when the next came.
    EXPECT_EQ(dialogs.places.at(L"t2_Arrow"), L"300,200");
    EXPECT_EQ(dialogs.controls.at(L"t2.close_this"), L"tutorial_notify(m3)");
    EXPECT_EQ(dialogs.places.at(L"t3"), L"10,20");
    EXPECT_EQ(dialogs.controls.at(L"t3.close_this"), L"hide_dlg(t3)");
    dialogs.Run();
    EXPECT_TRUE(dialogs.shown.empty());
    // Messages of a screen's tutorial show as often as asked; a scenario started
    // again has no step gone by.
    EXPECT_TRUE(tutorial.StartScenario());
    EXPECT_FALSE(tutorial.AllowsAction(L"m3"));
    EXPECT_TRUE(tutorial.ShowMessageAt(L"t1", -1, -1));
}

TEST_F(TutorialTest, ASingleStepEndsOnItsOwnMessage) {
    Write("One.xml", R"(<Scenario><Action message="go" tutorial="t1"/></Scenario>)");
    Tutorial tutorial(registry);
    ASSERT_TRUE(tutorial.LoadConfig(folder.Join("Tutorials.xml")));
    ASSERT_TRUE(tutorial.LoadScenario(Wide(folder.Join("One.xml"))));
    EXPECT_FALSE(tutorial.IsGamePlayPaused());
    ASSERT_TRUE(tutorial.StartScenario());
    EXPECT_TRUE(tutorial.IsLastStep());
    EXPECT_EQ(tutorial.GetNextStepMessage(), L"");
    EXPECT_TRUE(tutorial.OnEvent(L"go"));
    EXPECT_TRUE(tutorial.IsFinished());
}

TEST_F(TutorialTest, ConfigurationsThatLoadNothing) {
    Tutorial tutorial(registry);
    EXPECT_FALSE(tutorial.LoadConfig(folder.Join("missing.xml")));
    Write("NoTemplates.xml", R"(<Tutorials><t1 DlgName="Message"/></Tutorials>)");
    EXPECT_FALSE(tutorial.LoadConfig(folder.Join("NoTemplates.xml")));
    EXPECT_TRUE(tutorial.IsScenarioEmpty());
    EXPECT_FALSE(tutorial.StartScenario());
    EXPECT_FALSE(tutorial.ShowMessageAt(L"t1", -1, -1));
    // A scenario that is missing keeps the one there is.
    ASSERT_TRUE(tutorial.LoadConfig(folder.Join("Tutorials.xml")));
    EXPECT_FALSE(tutorial.LoadScenario(L""));
    EXPECT_FALSE(tutorial.LoadScenario(Wide(folder.Join("Templates.xml"))));
    EXPECT_EQ(tutorial.GetSteps().size(), 3u);
}

TEST_F(TutorialTest, ManagerMessagesShowOncePerPlayer) {
    TutorialManager manager(players, registry);
    ASSERT_TRUE(manager.LoadConfig(folder.Join("Tutorials.xml")));

    registry.ExecuteCommand(L"activate_tutorial(t2,40,50)");
    EXPECT_EQ(dialogs.places.at(L"t2_Arrow"), L"40,50");
    EXPECT_TRUE(players.IsTutorialSeen(L"t2"));
    EXPECT_EQ(dialogs.Run(), (Strings{L"show_dlg(t2_Arrow)", L"show_dlg(t2)"}));
    // Closing hides both.
    EXPECT_EQ(dialogs.controls.at(L"t2.close_this"), L"hide_dlg(t2);hide_dlg(t2_Arrow)");

    // Seen: not again; the multi form shows it again; reset lets it show.
    dialogs.places.clear();
    registry.ExecuteCommand(L"activate_tutorial(t2)");
    EXPECT_TRUE(dialogs.Run().empty());
    registry.ExecuteCommand(L"activate_tutorial_multi(t2,1)");
    EXPECT_EQ(dialogs.places.at(L"t2_Arrow"), L"300,200");
    EXPECT_EQ(dialogs.Run().size(), 2u);
    registry.ExecuteCommand(L"reset_tutorials");
    EXPECT_FALSE(players.IsTutorialSeen(L"t2"));
    registry.ExecuteCommand(L"activate_tutorial(t2)");
    EXPECT_EQ(dialogs.Run().size(), 2u);

    // A message whose dialog cannot be built is not counted as seen.
    registry.ExecuteCommand(L"activate_tutorial(broken)");
    EXPECT_FALSE(players.IsTutorialSeen(L"broken"));

    registry.ExecuteCommand(L"deactivate_tutorial(t2)");
    EXPECT_EQ(dialogs.Run(), (Strings{L"hide_dlg(t2)", L"hide_dlg(t2_Arrow)"}));
    registry.ExecuteCommand(L"deactivate_tutorial(unknown)");
    EXPECT_TRUE(dialogs.Run().empty());
}

TEST_F(TutorialTest, AutoHideAfterItsSeconds) {
    TutorialManager manager(players, registry);
    ASSERT_TRUE(manager.LoadConfig(folder.Join("Tutorials.xml")));
    ASSERT_TRUE(manager.ShowMessageAt(L"hint", -1, -1));
    dialogs.Run();
    for (int tick = 1; tick < 300; ++tick)
        manager.Update();
    EXPECT_TRUE(dialogs.Run().empty());
    manager.Update();
    EXPECT_EQ(dialogs.Run(), (Strings{L"hide_dlg(hint)", L"hide_dlg(hint_Arrow)"}));
    // Once.
    for (int tick = 0; tick < 400; ++tick)
        manager.Update();
    EXPECT_TRUE(dialogs.Run().empty());

    // The auto-hide timers of a screen's own tutorial are never ticked.
    Tutorial screenTutorial(registry);
    ASSERT_TRUE(screenTutorial.LoadConfig(folder.Join("Tutorials.xml")));
    EXPECT_TRUE(screenTutorial.ShowMessageAt(L"hint", -1, -1));
}

} // namespace
} // namespace Kit
