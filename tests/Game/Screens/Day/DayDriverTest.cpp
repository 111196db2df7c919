// Whole days run headless on update ticks: the driver's states and their ticks.
#include "DayFixture.h"

namespace Kit {
namespace {

using namespace DayTest;
using Phase = PlayingDay::Phase;

class DayDriverTest : public DayFixture {};

TEST_F(DayDriverTest, PendingCommandsGoFirstWithAPauseAfterTheFirst) {
    PlayingDay& day = LoadDay();
    day.pendingCommands = {L"a", L"b", L"c"};
    std::vector<int> at;
    for (int tick = 1; tick <= 105; ++tick) {
        size_t before = stage.posted.size();
        day.Update();
        if (stage.posted.size() > before)
            at.push_back(tick);
    }
    EXPECT_EQ(at, (std::vector<int>{1, 102, 103, 104}));
    EXPECT_EQ(stage.posted,
              (std::vector<std::wstring>{L"a", L"b", L"c", L"fadein_command(start_intro_dialog)"}));
    EXPECT_EQ(stage.focused, 1);
    EXPECT_EQ(day.GetPhase(), Phase::Intro);
}

TEST_F(DayDriverTest, ANormalDayFromIntroToOutro) {
    PlayingDay& day = LoadDay();
    ASSERT_TRUE(stage.clock);
    EXPECT_EQ(day.levelTimer.GetPeriod(), 6000);
    EXPECT_EQ(day.GetPhase(), Phase::BeforeIntro);
    StartPlay();
    EXPECT_EQ(day.GetPhase(), Phase::Running);
    EXPECT_TRUE(stage.customers.active && stage.customers.arriving);
    EXPECT_FALSE(stage.customers.looping);
    EXPECT_EQ(stage.posted.back(), L"fadeout_command(hide_dlg(IntroDialog);hide_dlg(IntroDialog1))");

    // The clock starts on the first tick of play, the warning comes 50 s later (on
    // the tick the single-precision sum of 0.01 s steps reaches 50).
    Run(1);
    EXPECT_EQ(stage.clockStarts, std::vector<int>{60});
    int warning = RunUntil([&] { return stage.warnings > 0; });
    EXPECT_EQ(warning + 1, 5001);
    EXPECT_EQ(stage.sounds.back(), L"SOUND_CUCKOO");

    // The shop closes when 6000 ticks of play have passed.
    day.AddMoney(90, 15);
    stage.customers.present = 2;
    int closed = RunUntil([&] { return day.levelClosed; });
    EXPECT_EQ(warning + 1 + closed, 6000);
    EXPECT_TRUE(day.closedByClock);
    EXPECT_EQ(stage.customers.closings, 1);
    EXPECT_FALSE(stage.customers.arriving);
    EXPECT_EQ(stage.clockStops, 1);
    EXPECT_TRUE(stage.closedSignShown);
    EXPECT_EQ(stage.sounds.back(), L"SOUND_CLOSED");

    // It waits for the last customer, closes the accounts, pauses 150 ticks.
    Run(300);
    EXPECT_EQ(day.GetPhase(), Phase::Closed);
    stage.customers.present = 0;
    Run(1);
    EXPECT_EQ(day.GetPhase(), Phase::PreparingOutro);
    EXPECT_TRUE(day.dayAccountsClosed);
    EXPECT_FLOAT_EQ(day.dayResult.balance, 105);
    day.AddMoney(50, 0); // too late: the accounts are closed
    EXPECT_FLOAT_EQ(day.moneyEarned, 90);
    int outro = RunUntil([&] { return day.outroStarted; });
    EXPECT_EQ(outro, 151);
    EXPECT_EQ(stage.posted.back(), L"fadein_command(start_outro_dialog)");
    EXPECT_EQ(stage.meterReleases, 1);
    EXPECT_TRUE(day.IsGoalReached());
    EXPECT_FALSE(day.IsSuperGoalReached());
}

// Once the last customer of the day has left and nobody else is to come, the
// shop closes at once and the accounts follow as after the clock; a customer
// still inside or one still to come keep it open.
TEST_F(DayDriverTest, TheShopClosesWhenTheLastCustomerHasLeftAndNobodyElseIsToCome) {
    PlayingDay& day = LoadDay();
    StartPlay();
    stage.customers.arrivalsLeft = false;
    stage.customers.present = 1;
    Run(100);
    EXPECT_FALSE(day.levelClosed) << "a customer is still inside";
    stage.customers.present = 0;
    stage.customers.arrivalsLeft = true;
    Run(100);
    EXPECT_FALSE(day.levelClosed) << "a customer is still to come";
    stage.customers.arrivalsLeft = false;
    Run(1);
    EXPECT_TRUE(day.levelClosed);
    EXPECT_FALSE(day.closedByClock);
    EXPECT_FALSE(stage.customers.arriving);
    EXPECT_EQ(stage.clockStops, 1);
    EXPECT_TRUE(stage.closedSignShown);
    Run(1);
    EXPECT_EQ(day.GetPhase(), Phase::PreparingOutro);
    EXPECT_EQ(RunUntil([&] { return day.outroStarted; }), 151);
}

// Money paid and left on the counter keeps nobody waiting: the shop closes as an
// empty one, the money is taken once for the player and the day ends when its
// customers are gone.
TEST_F(DayDriverTest, MoneyLeftOnTheCounterDoesNotKeepTheDayOpen) {
    PlayingDay& day = LoadDay();
    StartPlay();
    stage.customers.arrivalsLeft = false;
    stage.customers.present = 2;
    stage.customers.moneyLeft = 1;
    Run(100);
    EXPECT_FALSE(day.levelClosed) << "a customer still waits";
    stage.customers.moneyLeft = 2;
    Run(1);
    EXPECT_TRUE(day.levelClosed);
    EXPECT_EQ(stage.customers.closings, 1);
    Run(100);
    EXPECT_EQ(stage.customers.moneyTakings, 1);
    EXPECT_EQ(day.GetPhase(), Phase::Closed);
    stage.customers.present = 0;
    Run(1);
    EXPECT_EQ(day.GetPhase(), Phase::PreparingOutro);
}

TEST_F(DayDriverTest, ARunningTutorialHoldsTheTimerAndTheClock) {
    town.AddLocation("Bakery", 0, 1, [](int) { return "time=\"20\" goal=\"10\""; });
    town.WriteDay(
        "Bakery", 1,
        R"(<Sublevel id="1" name="D1" time="20"><TutorialConfig>first.xml</TutorialConfig></Sublevel>)");
    scenario.steps = {{L"hello"}, {L"oven_clicked"}};
    PlayingDay& day = LoadDay();
    StartPlay();
    ASSERT_NE(day.tutorial, nullptr);
    EXPECT_EQ(lastScenario->loadedPath, L"first.xml");
    EXPECT_EQ(day.GetPhase(), Phase::Running); // this scenario does not hold play
    Run(5000);
    EXPECT_TRUE(stage.clockStarts.empty());
    EXPECT_EQ(day.levelTimer.GetCount(), 0);
    EXPECT_FALSE(day.levelClosed);
    day.HandleCommand(L"deactivate_tutorial_system", L"");
    EXPECT_EQ(day.tutorial, nullptr);
    int closed = RunUntil([&] { return day.levelClosed; });
    EXPECT_EQ(closed, 2000);
    EXPECT_EQ(stage.clockStarts, std::vector<int>{20});
}

TEST_F(DayDriverTest, RelaxedModeHasNoClockAndClosesAtTheGoalWithoutWaitingForCustomers) {
    PlayingDay& day = LoadDay(1, true);
    StartPlay();
    EXPECT_TRUE(stage.customers.looping);
    stage.customers.present = 3;
    stage.lostMoney = 40;
    Run(7000);
    EXPECT_TRUE(stage.clockStarts.empty());
    EXPECT_FALSE(day.levelClosed);
    day.AddMoney(120, 0);
    EXPECT_EQ(stage.CountPosted(L"close_place"), 1u);
    day.HandleCommand(L"close_place", L"");
    Run(1);
    EXPECT_EQ(day.GetPhase(), Phase::PreparingOutro);
    EXPECT_EQ(day.dayResult.penalties, 0);
    EXPECT_FLOAT_EQ(day.dayResult.balance, 120);
    EXPECT_GT(RunUntil([&] { return day.outroStarted; }), 0);
}

TEST_F(DayDriverTest, TheOutroRunsItsCommandsAndWaitsAtMost1000TicksForWhatStillMoves) {
    PlayingDay& day = LoadDay();
    StartPlay();
    day.outroCommands = {L"break_equipment_by_uniq_id(7)", L"break_equipment_by_uniq_id(9)"};
    stage.heroineAnimating = true;
    stage.visibleLogos = {DayLogo::Goal}; // a logo that never finishes
    day.HandleCommand(L"close_place", L"");
    Run(1);
    ASSERT_EQ(day.GetPhase(), Phase::PreparingOutro);
    Run(150);
    // The stuck logo holds the outro 1000 ticks, then the commands run one by one.
    Run(1000);
    EXPECT_TRUE(stage.executed.empty());
    Run(1);
    EXPECT_EQ(stage.executed, std::vector<std::wstring>{L"break_equipment_by_uniq_id(7)"});
    EXPECT_EQ(stage.logos.count(DayLogo::Goal), 0u);
    Run(101);
    EXPECT_EQ(stage.executed.size(), 2u);
    int outro = RunUntil([&] { return day.outroStarted; });
    EXPECT_EQ(outro, 1001); // 1000 ticks of waiting for the heroine, then the outro
}

TEST_F(DayDriverTest, TheSuccessTest) {
    struct Case {
        bool replay;
        float goal, previous, money, expenses;
        bool won;
    } cases[] = {
        {false, 0, 0, 0.5f, 0, true},  {false, 0, 0, 10, 10, false},  {false, 100, 0, 100, 0, true},
        {false, 100, 0, 99, 0, false}, {true, 100, 60, 60, 0, false}, {true, 100, 60, 61, 0, true},
    };
    for (const Case& c : cases) {
        FakeStage caseStage;
        PlayingDay day(caseStage, DayServices(), false);
        day.replayMode = c.replay;
        day.goal = c.goal;
        day.previousResult.balance = c.previous;
        day.moneyEarned = c.money;
        day.expenses = c.expenses;
        EXPECT_EQ(day.IsGoalReached(), c.won) << c.replay << " " << c.goal << " " << c.money;
    }
}

TEST_F(DayDriverTest, MalformedDayDataIsReportedAndTheDayStillEnds) {
    town.AddLocation("Bakery", 0, 1, [](int) { return "time=\"-5\""; });
    stage.clockPictures = false;
    PlayingDay& day = LoadDay();
    ASSERT_EQ(stage.reports.size(), 3u);
    EXPECT_NE(stage.reports[0].find("no goal"), std::string::npos);
    EXPECT_NE(stage.reports[1].find("time -5 is not positive; the day lasts 60 s"), std::string::npos);
    EXPECT_NE(stage.reports[2].find("no clock pictures"), std::string::npos);
    EXPECT_NE(stage.reports[0].find("day1.xml"), std::string::npos);
    StartPlay();
    EXPECT_EQ(RunUntil([&] { return day.levelClosed; }), 6000);
    EXPECT_TRUE(stage.clockStarts.empty());
    EXPECT_GT(RunUntil([&] { return day.outroStarted; }), 0);
}

} // namespace
} // namespace Kit
