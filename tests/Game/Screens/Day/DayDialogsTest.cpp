// The intro dialog of a day and its success and failure dialogs.
#include "DayFixture.h"

namespace Kit {
namespace {

using namespace DayTest;

// Fills the stage with the dialogs of a day's start and end and writes two days: an ordinary one
// and a daily special. Tests load a day, send it the dialog command and read back what it wrote
// into the controls.
class DayDialogsTest : public DayFixture {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"IntroDialog", L"IntroDialog1"}) {
            auto& controls = stage.dialogs[name].controls;
            // The bare index expression in the loop body is what creates each control, with
            // default values.
            for (const wchar_t* control :
                 {L"intro_content", L"header", L"button_start_relaxed", L"button_start_normal",
                  L"customers_supergoal", L"customers_supergoal_label", L"goal_label", L"game_goal",
                  L"game_supergoal"})
                controls[control];
            controls[L"header"].textId = L"ID_HEADER";
        }
        stage.texts[L"ID_HEADER"] = L"Day %d";
        // There is a second success dialog for the daily special but only one failure dialog, so
        // both kinds of day share FailedDialog and each must undo what the other hid or wrote
        // there.
        for (const wchar_t* name : {L"SuccessDialog", L"SuccessDialog1", L"FailedDialog"}) {
            auto& controls = stage.dialogs[name].controls;
            for (const wchar_t* control :
                 {L"outro_content", L"star_image", L"game_cash_earned", L"game_cash_lost",
                  L"game_tips_earned", L"game_cash_total", L"game_cash_to_town", L"game_current_income",
                  L"game_customers_served", L"game_customers_served_label", L"title"})
                controls[control];
            controls[L"title"].textId = L"ID_OWN_TITLE";
        }
        stage.texts[L"ID_OWN_TITLE"] = L"Time's up!";
        town.AddLocation("Bakery", 0, 2);
        // Both days have the same money goals, 100 and 150. Only the first has an intro text, and
        // only the second a DailySpecial.
        town.WriteDay("Bakery", 1, R"(<Sublevel id="1" name="D1" time="60" goal="100" supergoal="150">
            <Intro>ID_INTRO_1</Intro><OutroSuccess>ID_WON</OutroSuccess><OutroFailed>ID_LOST</OutroFailed></Sublevel>)");
        town.WriteDay("Bakery", 2, R"(<Sublevel id="2" name="D2" time="60" goal="100" supergoal="150">
            <OutroSuccess>ID_WON</OutroSuccess><OutroFailed>ID_LOST</OutroFailed>
            <DailySpecial goal="4" superGoal="6"/></Sublevel>)");
    }
    // Looks up by index, so a misspelt name yields a new default control instead of an error. The
    // reference is to the stage's own control.
    FakeStage::Control& Control(const std::wstring& dialog, const std::wstring& name) {
        return stage.dialogs[dialog].controls[name];
    }
    // The outro of a day that earned `money`, with tips, expenses and lost money.
    void Outro(float money) {
        // The tips come on top of the money, and 20 of expenses and 5 of lost money go off, so a
        // day ends at money + 10 - 25, that is money - 15. Outro(160) closes on 145 and Outro(150)
        // on 135; the tests choose their amounts by this.
        playing->AddMoney(money, 10);
        playing->AddExpense(20);
        stage.lostMoney = 5;
        // Has to come before the command: the dialog shows the computed result, and the verdict on
        // it decides which dialog opens.
        playing->ComputeDayResult();
        playing->HandleCommand(L"start_outro_dialog", L"");
    }
};

TEST_F(DayDialogsTest, TheIntroDropsInWithTheDaysTextsAndTheButtonOfTheOtherMode) {
    for (bool relaxed : {false, true}) {
        LoadDay(1, relaxed);
        playing->HandleCommand(L"start_intro_dialog", L"");
        EXPECT_EQ(Control(L"IntroDialog", L"intro_content").textId, L"ID_INTRO_1");
        EXPECT_EQ(Control(L"IntroDialog", L"header").text, L"Day 1");
        // The button offers the mode the day is not in: a normal day shows button_start_relaxed, a
        // relaxed day button_start_normal.
        EXPECT_EQ(Control(L"IntroDialog", L"button_start_relaxed").visible, !relaxed);
        EXPECT_EQ(Control(L"IntroDialog", L"button_start_normal").visible, relaxed);
        EXPECT_FALSE(Control(L"IntroDialog", L"customers_supergoal").visible);
        EXPECT_FALSE(Control(L"IntroDialog", L"customers_supergoal_label").visible) << "no bare caption";
        EXPECT_EQ(Control(L"IntroDialog", L"game_goal").text, L"$100");
        EXPECT_EQ(Control(L"IntroDialog", L"game_supergoal").text, L"$150");
        EXPECT_EQ(stage.effectCommands.back(),
                  L"dlg_efx(IntroDialog,mover, label_efx, 100, 50, 100, 200, 8.0)");
    }
    // A replay's intro names the earlier result it must beat in the goal's row,
    // the recorded points the verdict compares (not the day's money), and the
    // super goal beside them in dollars as on any day; the next ordinary day has
    // its goal back.
    town.players.SetSublevelResult(0, 1, 30, 135, false);
    stage.texts[L"ID_TEXT__DIALOG_TO_BEAT_POINTS"] = L"%g points";
    stage.texts[L"ID_TEXT__MONEY"] = L"$%g";
    // The replay goes first, so that the ordinary day after it finds the dialog with the replay's
    // caption and points and has to put its own back.
    for (bool replay : {true, false}) {
        LoadDay(1, false,
                replay ? std::vector<std::wstring>{L"Bakery", L"ReplayMode"}
                       : std::vector<std::wstring>{L"Bakery"});
        playing->HandleCommand(L"start_intro_dialog", L"");
        EXPECT_EQ(Control(L"IntroDialog", L"goal_label").textId,
                  replay ? L"ID_TEXT__DIALOG_TO_BEAT" : L"ID_TEXT__DIALOG_GOAL");
        EXPECT_EQ(Control(L"IntroDialog", L"game_goal").text, replay ? L"135 points" : L"$100");
        EXPECT_EQ(Control(L"IntroDialog", L"game_supergoal").text, L"$150");
    }
    LoadDay(2);
    playing->HandleCommand(L"start_intro_dialog", L"");
    EXPECT_EQ(stage.shownDialogs.back(), L"IntroDialog1");
    // This control shows 4, the `goal` of the day's DailySpecial, and is visible with its caption,
    // unlike on the ordinary day above.
    EXPECT_EQ(Control(L"IntroDialog1", L"customers_supergoal").text, L"4");
    EXPECT_TRUE(Control(L"IntroDialog1", L"customers_supergoal_label").visible);
    EXPECT_EQ(Control(L"IntroDialog1", L"header").text, L"Day 2");
}

TEST_F(DayDialogsTest, AWonDayShowsItsTotalsAndTheStarOnlyAtTheSuperGoal) {
    LoadDay(1);
    // 160 + 10 - 25 = 145: above the goal of 100, so the day is won, but short of the 150 that
    // brings the star.
    Outro(160);
    EXPECT_EQ(stage.shownDialogs.back(), L"SuccessDialog");
    EXPECT_EQ(Control(L"SuccessDialog", L"outro_content").textId, L"ID_WON");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_cash_earned").text, L"$160");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_cash_lost").text, L"$25");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_tips_earned").text, L"$10");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_cash_total").text, L"$145");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_cash_to_town").text, L"$0");
    EXPECT_EQ(Control(L"SuccessDialog", L"game_current_income").text, L"$0");
    EXPECT_FALSE(Control(L"SuccessDialog", L"star_image").visible); // 145 is below 150
    EXPECT_FALSE(Control(L"SuccessDialog", L"game_customers_served").visible);
    EXPECT_EQ(stage.sounds.back(), L"SOUND_WINLEVEL");
    // The points gained are the money without the tips, 160 and not 170, and the points label is
    // already up to date when the dialog opens.
    EXPECT_EQ(playing->pointsGain, 160);
    EXPECT_FALSE(playing->pointsDirty);
    EXPECT_EQ(stage.fadeOuts, 1);

    LoadDay(1);
    // 200 + 10 - 25 = 185 passes 150. The star was hidden by the day before, so it has to be made
    // visible again.
    Outro(200);
    EXPECT_TRUE(Control(L"SuccessDialog", L"star_image").visible);
}

TEST_F(DayDialogsTest, DailySpecialAndReplayOutros) {
    stage.customers.served = 3;
    // The failure dialog serves both kinds of day: an ordinary day hides the
    // served count and its caption, a daily special shows both again.
    LoadDay(1);
    Outro(50);
    EXPECT_FALSE(Control(L"FailedDialog", L"game_customers_served").visible);
    EXPECT_FALSE(Control(L"FailedDialog", L"game_customers_served_label").visible);
    LoadDay(2);
    // Closes on 35, below the goal of 100. The served count stays at 3 for this day and the won
    // one below, so the money alone makes the difference between them.
    Outro(50);
    EXPECT_EQ(stage.shownDialogs.back(), L"FailedDialog"); // no second failure dialog
    EXPECT_EQ(Control(L"FailedDialog", L"outro_content").textId, L"ID_LOST");
    EXPECT_EQ(Control(L"FailedDialog", L"game_customers_served").text, L"3");
    EXPECT_TRUE(Control(L"FailedDialog", L"game_customers_served").visible);
    EXPECT_TRUE(Control(L"FailedDialog", L"game_customers_served_label").visible);
    EXPECT_EQ(stage.sounds.back(), L"SOUND_LOSELEVEL");
    LoadDay(2);
    Outro(150);
    EXPECT_EQ(stage.shownDialogs.back(), L"SuccessDialog1");

    // A replay that only equals its earlier balance fails, with the replay text.
    town.players.SetSublevelResult(0, 1, 135, 135, false);
    LoadDay(1, false, {L"Bakery", L"ReplayMode"});
    Outro(150);
    EXPECT_EQ(stage.shownDialogs.back(), L"FailedDialog");
    EXPECT_EQ(Control(L"FailedDialog", L"outro_content").textId, L"ID_TEXT__REPLAY_FAILED_DIALOG_TEXT");
    LoadDay(1, false, {L"Bakery", L"ReplayMode"});
    Outro(151);
    EXPECT_EQ(Control(L"SuccessDialog", L"outro_content").textId, L"ID_TEXT__REPLAY_SUCCSESS_DIALOG_TEXT");
}

// A lost day's title says how it ended: its time ran out, or its shop emptied
// before (without the text for that, the dialog's own title stays).
TEST_F(DayDialogsTest, ALostDaysTitleSaysWhetherTimeRanOutOrTheShopEmptied) {
    stage.texts[L"ID_TEXT__OUTRO_SHOP_EMPTIED_TITLE"] = L"Shop's empty!";
    // The order of the cases matters. The last one erases the text from the stage shared by all of
    // them, so it cannot come earlier. It also finds "Shop's empty!" left in the title by the case
    // before, and the dialog's own title must be written back over it.
    struct Case {
        const char* name;
        bool closedByClock;
        bool textKnown;
        const wchar_t* title;
    } cases[] = {
        {"the clock ran out", true, true, L"Time's up!"},
        {"the shop emptied early", false, true, L"Shop's empty!"},
        {"emptied, the text missing", false, false, L"Time's up!"},
    };
    for (const Case& c : cases) {
        if (!c.textKnown)
            stage.texts.erase(L"ID_TEXT__OUTRO_SHOP_EMPTIED_TITLE");
        LoadDay(1);
        // Set after LoadDay, which provides the day, and before Outro, which sends the command
        // that picks the title.
        playing->closedByClock = c.closedByClock;
        Outro(50);
        EXPECT_EQ(stage.shownDialogs.back(), L"FailedDialog") << c.name;
        EXPECT_EQ(Control(L"FailedDialog", L"title").text, c.title) << c.name;
    }
}

TEST_F(DayDialogsTest, WithoutItsDialogsTheDayStillEnds) {
    // Every dialog is removed, so both commands must cope with finding none. The day closes on 10
    // + 10 - 25 = -5 and is lost: the report names FailedDialog, and the losing sound plays all
    // the same.
    stage.dialogs.clear();
    LoadDay(1);
    playing->HandleCommand(L"start_intro_dialog", L"");
    Outro(10);
    EXPECT_TRUE(stage.shownDialogs.empty());
    ASSERT_FALSE(stage.reports.empty());
    EXPECT_EQ(stage.reports.back(), "Outro: the screen has no dialog FailedDialog");
    EXPECT_EQ(stage.sounds.back(), L"SOUND_LOSELEVEL");
}

} // namespace
} // namespace Kit
