// The day's accounts: goals crossed by payments, relaxed mode, the counters of the
// head-up display, the coin and the money texts.
#include "DayFixture.h"
#include "Game/Screens/Day/CounterFormat.h"

namespace Kit {
namespace {

using namespace DayTest;

// Builds on the fake stage and town of DayFixture. Tests that go through LoadDay use the shared
// stage with the labels below; those that run a table of cases build a stage and a day of their
// own for each case, so that nothing recorded carries over.
class DayCashTest : public DayFixture {
protected:
    // Each label's text here is the format its counter is filled from. The second cash label says
    // "unused" because it is written with the first one's format; if that word ever showed up, the
    // wrong format was taken.
    void SetUp() override {
        stage.AddHudLabels({{L"game_cash", L"$%g"},
                            {L"game_cash1", L"unused"},
                            {L"game_goal", L"Goal %d"},
                            {L"game_goal1", L""},
                            {L"game_super_goal", L"Super %g"},
                            {L"game_super_goal1", L""},
                            {L"game_points", L"%g points"},
                            {L"served_customers", L"%d served"},
                            {L"served_customers_goal", L"of %g"},
                            {L"served_customers_supergoal", L"super %g"},
                            {L"ani_cash_coin", L""},
                            {L"ani_cash_fail", L""}});
        // Both money animations start hidden, so a test that finds one visible knows
        // ShowMoneyEffect turned it on.
        stage.hud[L"ani_cash_coin"].visible = false;
        stage.hud[L"ani_cash_fail"].visible = false;
    }
};

TEST_F(DayCashTest, APaymentCrossingAGoalPlaysItsLogoOnce) {
    // A logo plays when a payment lifts the sum from below a goal to it or above. 90 + 20 = 110
    // crosses 100, and 50 more makes 160 and crosses 150; 90 + 70 = 160 crosses both at once and
    // plays the higher one alone. In the last case the payment of 10 starts at 100, already on the
    // goal, so it adds no second logo.
    struct Case {
        const char* name;
        std::vector<float> payments;
        std::vector<DayLogo> logos;
    } cases[] = {
        {"goal, then super goal", {90, 20, 50}, {DayLogo::Goal, DayLogo::SuperGoal}},
        {"both at once: the super goal only", {90, 70}, {DayLogo::SuperGoal}},
        {"landing exactly on the goal", {60, 40}, {DayLogo::Goal}},
        {"already at the goal before the payment", {100, 10}, {DayLogo::Goal}},
    };
    for (const Case& c : cases) {
        // `started` collects the logos in order, so each case needs an empty stage and a day with
        // no money.
        FakeStage caseStage;
        caseStage.CreateLogos(false);
        PlayingDay day(caseStage, DayServices(), false);
        day.goal = 100;
        day.superGoal = 150;
        for (float payment : c.payments)
            day.AddIncome(payment);
        EXPECT_EQ(caseStage.started, c.logos) << c.name;
    }
    // The super goal releases the goal logo: falling below and rising again past the
    // goal plays nothing more.
    FakeStage again;
    again.CreateLogos(false);
    PlayingDay day(again, DayServices(), false);
    day.goal = 100;
    day.superGoal = 150;
    // The sum goes 160, 80, 110: the last payment crosses 100 from below, which would play the
    // goal logo if it had not been released.
    day.AddIncome(160);
    day.AddExpense(80);
    day.AddIncome(30);
    EXPECT_EQ(again.started, std::vector<DayLogo>{DayLogo::SuperGoal});
    EXPECT_EQ(again.sounds, (std::vector<std::wstring>{L"SOUND_SUPER_GOAL", L"SOUND_SUPERSTAR_FIREWORKS"}));
    // The whole list is compared, so the particles must be posted once, for the super goal, and
    // not again by the later payment.
    EXPECT_EQ(again.posted, std::vector<std::wstring>{L"screen_particles(10,10, 100,200, 0.01, 0.05, 9 )"});
}

TEST_F(DayCashTest, RelaxedModeClosesOnceAtTheGoalAndNeverShowsLosses) {
    PlayingDay& day = LoadDay(1, true);
    // The loss does count in the sum, although the label shows $0: the 105 checked below is -5 +
    // 110.
    day.AddIncome(-5);
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"$0");
    // A negative amount in relaxed mode gives neither a flying text nor the failure animation.
    day.ShowMoneyEffect(10, 20, L"-5", 3, true);
    EXPECT_TRUE(stage.flyingTexts.empty());
    EXPECT_FALSE(stage.IsHudVisible(L"ani_cash_fail"));
    day.AddIncome(110);
    // This payment comes after the goal has closed the place. It is not added, so moneyEarned
    // stays at 105 instead of 165, and close_place is not posted a second time.
    day.AddIncome(60);
    EXPECT_EQ(stage.CountPosted(L"close_place"), 1u);
    EXPECT_FLOAT_EQ(day.moneyEarned, 105);
    day.AddExpense(10); // no expenses in relaxed mode
    EXPECT_EQ(day.expenses, 0);
}

TEST_F(DayCashTest, ExpensesCountOnlyInANormalRunningDay) {
    PlayingDay& day = LoadDay();
    day.AddExpense(12);
    EXPECT_EQ(day.expenses, 12);
    // A scenario in `tutorial` is enough to keep expenses from counting. It is reset before the
    // next check, so that closed accounts alone must stop the last expense; the sum stays at 12
    // through both.
    day.tutorial = std::make_unique<FakeScenario>();
    day.AddExpense(5);
    day.tutorial.reset();
    day.dayAccountsClosed = true;
    day.AddExpense(5);
    EXPECT_EQ(day.expenses, 12);
}

TEST_F(DayCashTest, CountersShowTheCashAndTheGoalStillAhead) {
    // The goal has a fraction on purpose: a counter or comparison that cut it to 99 would show the
    // wrong text or take the goal as reached at $99.
    town.AddLocation("Bakery", 0, 1, [](int) { return "time=\"60\" goal=\"99.5\" supergoal=\"150\""; });
    stage.hud[L"game_cash1"].color = Color(1, 2, 3);
    PlayingDay& day = LoadDay();
    // Indexes 1 and 3 are the negative colours of the first and the second cash label. They are
    // set on the day that LoadDay returns, since the colours belong to the day and not to the
    // stage.
    day.cashColors[1] = Color(255, 0, 0);
    day.cashColors[3] = Color(200, 0, 0);
    day.AddIncome(98);
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"$98");
    EXPECT_EQ(stage.hud[L"game_cash1"].text, L"$98");      // the first label's format
    EXPECT_EQ(stage.hud[L"game_goal"].text, L"Goal 99.5"); // the amount to the cent, whatever the conversion
    EXPECT_TRUE(stage.hud[L"game_goal"].visible);
    EXPECT_FALSE(stage.hud[L"game_super_goal"].visible);
    EXPECT_EQ(stage.hud[L"game_cash1"].color, Color(1, 2, 3)); // its own colour is its positive one

    day.AddIncome(1); // 99 is short of a goal of 99.5, as the day would be judged
    day.UpdateCashLabel();
    EXPECT_TRUE(stage.hud[L"game_goal"].visible);
    // 99 + 0.5 is exactly 99.5, and both are exact in a float. Equality reaches the goal, so the
    // goal counter gives way to the super goal's.
    day.AddIncome(0.5f);
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"$99.5");
    EXPECT_FALSE(stage.hud[L"game_goal"].visible);
    EXPECT_TRUE(stage.hud[L"game_super_goal1"].visible);
    EXPECT_EQ(stage.hud[L"game_super_goal1"].text, L"Super 150");

    // 99.5 - 150 = -50.5. The sum drops below the goal again, so the goal counter comes back:
    // which target shows follows the present sum, not the highest one reached.
    day.AddExpense(150);
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"$0"); // in the red: 0, in the negative colour
    EXPECT_EQ(stage.hud[L"game_cash"].color, Color(255, 0, 0));
    EXPECT_EQ(stage.hud[L"game_cash1"].color, Color(200, 0, 0));
    EXPECT_TRUE(stage.hud[L"game_goal"].visible);

    // Nothing changes without a change of money.
    stage.hud[L"game_cash"].text = L"kept";
    // The text was overwritten by hand, so an update that rewrote the label without a change would
    // replace "kept" with $0.
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"kept");
}

// Customers lost cost the day their orders, food left over at closing its price;
// the counter and the accounts that close the day show the same money, never
// below 0, and the counter shows the goal as the day is judged.
TEST_F(DayCashTest, TheCounterShowsTheMoneyTheAccountsCloseOn) {
    // The open day shows earned less lost, and the end also takes off the food left over, each
    // held at 0: 20 - 32.5 = -12.5 shows $0, 90 - 75 shows $15, and 19 - 2.5 ends at $16.5. In the
    // last case 100 meets the goal until the charge of 3 leaves 97, so the goal counter must
    // return.
    struct Case {
        const char* name;
        float earned;
        float lost;
        float leftOverAtClosing;
        const wchar_t* shownWhileOpen;
        const wchar_t* shownAtTheEnd;
    } cases[] = {
        {"nothing earned, six orders lost", 0, 75, 0, L"$0", L"$0"},
        {"more lost than earned", 20, 32.5f, 0, L"$0", L"$0"},
        {"earned back after the losses", 90, 75, 0, L"$15", L"$15"},
        {"no losses", 42, 0, 0, L"$42", L"$42"},
        {"food left over charged at closing", 19, 0, 2.5f, L"$19", L"$16.5"},
        {"the charge takes the goal away", 100, 0, 3, L"$100", L"$97"},
    };
    for (const Case& c : cases) {
        FakeStage caseStage;
        caseStage.AddHudLabels(
            {{L"game_cash", L"$%g"}, {L"game_goal", L"Goal %g"}, {L"game_super_goal", L""}});
        PlayingDay day(caseStage, DayServices(), false);
        day.goal = 100;
        day.AddIncome(c.earned);
        day.AddExpense(c.lost);
        day.UpdateCashLabel();
        EXPECT_EQ(caseStage.hud[L"game_cash"].text, c.shownWhileOpen) << c.name;
        // Set only after the first label check, because the charge enters the day's money through
        // ComputeDayResult. The label update after it must pick up the new sum by itself; no
        // SetCashDirty is called here.
        caseStage.lostMoney = c.leftOverAtClosing;
        day.ComputeDayResult();
        day.UpdateCashLabel();
        EXPECT_EQ(caseStage.hud[L"game_cash"].text, c.shownAtTheEnd) << c.name;
        EXPECT_EQ(L"$" + FormatCounter(L"%g", day.dayResult.total), c.shownAtTheEnd) << c.name;
        EXPECT_EQ(caseStage.hud[L"game_goal"].visible, !day.IsGoalReached()) << c.name;
        // The food charged at closing is kept out of `expenses`: with 2.5 left over and nothing
        // lost, the total falls to 16.5 while `expenses` stays 0.
        EXPECT_FLOAT_EQ(day.dayResult.expenses, c.lost) << c.name;
    }
}

// A replayed day is won above its earlier result: its counters name that result
// as the target, "goal reached" on them is the verdict its accounts will give, and
// its logos play by it (the super goal's fireworks only for a day won by then).
TEST_F(DayCashTest, AReplayedDayShowsAndCelebratesTheResultToBeat) {
    // The earlier result has to be exceeded, not just met: 100 + 35 = 135 still shows the target,
    // while 100 + 36 = 136 plays the goal logo and 20 more, 156, the super goal's. Against 160,
    // the payment to 155 passes the super goal of 150 silently; the next one, to 165, beats the
    // result and plays the goal logo alone.
    struct Case {
        const char* name;
        float earlier;
        std::vector<float> payments;
        const wchar_t* shownTarget; // the goal counter after the payments, or null when hidden
        std::vector<DayLogo> logos;
    } cases[] = {
        {"past the day's goal, short of the earlier result", 135, {90, 20}, L"To beat 135", {}},
        {"equal to the earlier result: not beaten", 135, {100, 35}, L"To beat 135", {}},
        {"above it, then past the super goal",
         135,
         {100, 36, 20},
         nullptr,
         {DayLogo::Goal, DayLogo::SuperGoal}},
        {"a super goal below the earlier result: no fireworks before it is beaten",
         160,
         {100, 55, 10},
         nullptr,
         {DayLogo::Goal}},
        {"no earlier result: any money beats it", 0, {5}, nullptr, {DayLogo::Goal}},
    };
    for (const Case& c : cases) {
        FakeStage caseStage;
        // On a replay this text supplies the format of the goal counter, in place of the label's
        // own "Goal %g".
        caseStage.texts[L"ID_TEXT__HUD_TO_BEAT"] = L"To beat %g";
        caseStage.AddHudLabels(
            {{L"game_cash", L"$%g"}, {L"game_goal", L"Goal %g"}, {L"game_super_goal", L"Super %g"}});
        caseStage.CreateLogos(false);
        PlayingDay day(caseStage, DayServices(), false);
        day.replayMode = true;
        day.goal = 100;
        day.superGoal = 150;
        day.previousResult.balance = c.earlier;
        for (float payment : c.payments)
            day.AddIncome(payment);
        day.UpdateCashLabel();
        EXPECT_EQ(caseStage.started, c.logos) << c.name;
        EXPECT_EQ(caseStage.hud[L"game_goal"].visible, c.shownTarget != nullptr) << c.name;
        if (c.shownTarget) {
            EXPECT_EQ(caseStage.hud[L"game_goal"].text, c.shownTarget) << c.name;
        }
        // The two targets take turns: the super goal counter appears just when the result to beat
        // is hidden.
        EXPECT_EQ(caseStage.hud[L"game_super_goal"].visible, c.shownTarget == nullptr) << c.name;
        // The verdict is asked for after the accounts close. Nothing is charged at closing here,
        // so it must agree with what the counters showed before.
        day.ComputeDayResult();
        EXPECT_EQ(day.IsGoalReached(), c.shownTarget == nullptr) << c.name;
    }
}

TEST_F(DayCashTest, AFormatWithoutOnePlaceholderShowsAsItIs) {
    // The text named after the label with _FMT takes precedence over the label's "$%g". Passed to
    // a printf call with a number, "%s" and "%n" would treat that number as a pointer, so such a
    // format has to reach the label unfilled.
    stage.texts[L"game_cash_FMT"] = L"%s%n";
    PlayingDay& day = LoadDay();
    day.AddIncome(5);
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"game_cash"].text, L"%s%n");
    // The points label has a usable format of its own, so the bad cash format must not affect it.
    day.SetPointsGain(12.5f);
    day.UpdatePointsLabel();
    EXPECT_EQ(stage.hud[L"game_points"].text, L"12.5 points");
}

TEST_F(DayCashTest, TheCoinHides250TicksAfterTheLastPayment) {
    PlayingDay& day = LoadDay();
    // A gain flies up in green and counts one moneyUp; the loss further down flies in red and
    // leaves that count at 1.
    day.ShowMoneyEffect(100, 200, L"+5", 4, true);
    EXPECT_EQ(stage.flyingTexts, std::vector<std::wstring>{L"+5"});
    EXPECT_EQ(stage.flyingColors[0], Color(30, 250, 120));
    EXPECT_EQ(stage.moneyUps, 1);
    EXPECT_TRUE(day.IsCashCoinShown());
    for (int i = 0; i < 100; ++i)
        day.UpdateCashLabel();
    // Comes 100 updates into the coin's time and starts the wait afresh: without that, the loop
    // below would count about 151 updates instead of 251.
    day.ShowMoneyEffect(100, 200, L"-3", 4, true);
    EXPECT_EQ(stage.flyingColors[1], Color(255, 0, 0));
    EXPECT_FALSE(stage.IsHudVisible(L"ani_cash_coin"));
    EXPECT_TRUE(stage.IsHudVisible(L"ani_cash_fail"));
    int hidden = 0;
    // IsCashCoinShown covers the failure animation as well, which by now has replaced the coin.
    // The bound of 1000 ends the loop if the animation never hides.
    while (day.IsCashCoinShown() && hidden < 1000) {
        day.UpdateCashLabel();
        ++hidden;
    }
    EXPECT_EQ(hidden, 251); // the tick the float sum of 0.01 s steps reaches 2.5 s
    EXPECT_EQ(stage.moneyUps, 1);
}

TEST_F(DayCashTest, DailySpecialCountersFollowTheServedCustomers) {
    town.AddLocation("Bakery", 0, 1, [](int) { return ""; });
    // The DailySpecial element makes this a day counted in customers: 5 served is its goal and 8
    // its super goal.
    town.WriteDay(
        "Bakery", 1,
        R"(<Sublevel id="1" name="D1" time="60"><DailySpecial goal="5" superGoal="8"/></Sublevel>)");
    PlayingDay& day = LoadDay();
    EXPECT_FALSE(stage.hud[L"game_cash"].visible);
    EXPECT_TRUE(stage.hud[L"served_customers"].visible);
    EXPECT_FALSE(stage.hud[L"served_customers_supergoal"].visible);
    stage.customers.served = 4;
    // Serving a customer changes no money, so the counters have to be marked for rewriting;
    // otherwise UpdateCashLabel would leave them as they are.
    day.SetCashDirty();
    day.UpdateCashLabel();
    EXPECT_EQ(stage.hud[L"served_customers"].text, L"4 served");
    EXPECT_EQ(stage.hud[L"served_customers_goal"].text, L"of 5");
    // Exactly 5 served meets the goal of 5, so the counter moves on to the super goal of 8, as the
    // money counters do.
    stage.customers.served = 5;
    day.SetCashDirty();
    day.UpdateCashLabel();
    EXPECT_FALSE(stage.hud[L"served_customers_goal"].visible);
    EXPECT_TRUE(stage.hud[L"served_customers_supergoal"].visible);
    EXPECT_EQ(stage.hud[L"served_customers_supergoal"].text, L"super 8");
    EXPECT_EQ(stage.hud[L"game_cash"].text, L""); // the cash counter is not shown on such a day
    EXPECT_TRUE(stage.clockDaily);
}

TEST_F(DayCashTest, CashColoursFromTheFileWithBothLabels) {
    FakeStage caseStage;
    PlayingDay day(caseStage, DayServices(), false);
    // Reads the game's own colour file from the source tree, so a change to those colours there
    // has to be made in the values below too.
    ASSERT_TRUE(day.LoadCashColors(KIT_SOURCE_DIR "/Data/Resources/Screens/CashColors.xml"));
    EXPECT_EQ(day.cashColors[1], Color(232, 72, 56, 255));
    EXPECT_EQ(day.cashColors[2], Color(96, 62, 30, 255));
    const std::filesystem::path broken = town.folder.Path() / "CashColors.xml";
    // With Label1 absent the whole file is refused. The valid Positive of Label0 is not taken over
    // either, so the colours are never half replaced.
    WriteFile(broken, R"(<CashColors><Label0><Positive red="1"/></Label0></CashColors>)");
    EXPECT_FALSE(day.LoadCashColors(broken.string()));
    EXPECT_FALSE(day.LoadCashColors((town.folder.Path() / "missing.xml").string()));
    EXPECT_EQ(day.cashColors[1], Color(232, 72, 56, 255)); // kept
    // An empty Label1 is enough for the file to be accepted. Label0's Positive fills index 0, and
    // its green, blue and alpha, which are not given, become 255.
    WriteFile(broken, R"(<CashColors><Label0><Positive red="1"/></Label0><Label1/></CashColors>)");
    EXPECT_TRUE(day.LoadCashColors(broken.string()));
    EXPECT_EQ(day.cashColors[0], Color(1, 255, 255, 255)); // a missing channel is white's

    // Read through the guarded reader: nesting that would exhaust the parser's
    // stack is refused, and the colours stay.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<CashColors>";
    WriteFile(broken, deep);
    EXPECT_FALSE(day.LoadCashColors(broken.string()));
    EXPECT_EQ(day.cashColors[0], Color(1, 255, 255, 255));
}

} // namespace
} // namespace Kit
