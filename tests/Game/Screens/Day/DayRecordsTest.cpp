// What a day leaves in the player's progress: replays, the stored result, undone
// records, the completed game and its high score.
#include "DayFixture.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

namespace Kit {
namespace {

using namespace DayTest;

class DayRecordsTest : public DayFixture {};

// The flag counts only as the second argument and only in this exact spelling: "replaymode" and a
// lone "ReplayMode" both give an ordinary day. The shop name is expected to be Bakery even when
// the first argument is "ReplayMode".
TEST_F(DayRecordsTest, LaunchArgumentsAndTheEarlierResultOfAReplay) {
    MakeTown();
    town.Load(0, 2);
    // The third argument is the total and the fourth the balance, as the checks of 80 and 75 below
    // show.
    town.players.SetSublevelResult(0, 2, 80, 75, false);
    struct Case {
        std::vector<std::wstring> arguments;
        bool replay;
    } cases[] = {
        {{L"Bakery", L"ReplayMode"}, true},
        {{L"Bakery", L"replaymode"}, false},
        {{L"ReplayMode"}, false},
    };
    for (const Case& c : cases) {
        PlayingDay day(stage, town.Services(), false);
        day.ReadLaunchArguments(c.arguments);
        EXPECT_EQ(day.replayMode, c.replay);
        EXPECT_EQ(day.shopName, L"Bakery");
        ASSERT_NE(day.currentSublevel, nullptr);
        EXPECT_EQ(day.currentSublevel->GetId(), 2);
        EXPECT_EQ(day.previousResult.valid, c.replay);
        if (c.replay) {
            EXPECT_EQ(day.previousResult.balance, 75);
            EXPECT_EQ(day.previousResult.total, 80);
        }
    }
    // A replay of a day without a record: invalid, balance 0.
    town.levels.SelectLevelAndSublevel(0, 3);
    // Day 3 has no stored result, so replay mode alone must not make the earlier result valid.
    PlayingDay day(stage, town.Services(), false);
    day.ReadLaunchArguments({L"Bakery", L"ReplayMode"});
    EXPECT_FALSE(day.previousResult.valid);
    EXPECT_EQ(day.previousResult.balance, 0);
}

TEST_F(DayRecordsTest, QuittingADayHalfWayNeitherLosesEarlierMoneyNorCountsTheDayTwice) {
    MakeTown();
    town.Load(0, 1);
    // Plays one day from start to end: position, shop visit, settings, income, then either a
    // stored result or giving up. The settings are read before any income because reading them
    // outside a replay resets the day.
    auto play = [&](int dayId, float money, bool finish) {
        town.GoTo(0, dayId);
        if (dayId > 1) // the shop's visit before the day, left through its Play button
            SaveShopVisit(town.players, OpenShopVisit(town.players, town.levels, 0, dayId));
        PlayingDay day(stage, town.Services(), false);
        day.ReadLaunchArguments({L"Bakery"});
        day.LoadLevelSettings();
        day.AddIncome(money);
        if (finish) {
            day.ComputeDayResult();
            day.SaveLevelResult();
        } else {
            day.GiveUpIfNotWon(); // left through the menu
        }
    };
    play(1, 100, true);
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 100);
    // The 70 must leave no trace, and the 100 of day 1 must still be there.
    play(2, 70, false); // left through the menu
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 100);
    play(2, 50, true);
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 150);
    EXPECT_FLOAT_EQ(town.players.GetPoints(), 150);
    play(2, 60, true); // the day played again replaces its earlier result
    // 100 of day 1 plus the new 60. Adding the second result to the first one would give 210.
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 160);
    EXPECT_FLOAT_EQ(town.players.GetPoints(), 160);
}

TEST_F(DayRecordsTest, DroppingARecordGivesTheShopExpensesBackAfterTheFirstDay) {
    MakeTown();
    town.Load(0, 2);
    town.players.SetSublevelResult(0, 2, 0, 0, false);
    town.players.SetShopExpenses(30, 5);
    town.players.SetLocationMoney(100);
    PlayingDay day(stage, town.Services(), false);
    EXPECT_TRUE(day.DropSublevelRecord(0, 2));
    // 100 + 30 - 5 = 125: the first expense figure comes back and the second is taken off again.
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 125);
    // SetShopExpenses takes no location or day, so day 1 has to be made current before it is
    // called.
    town.GoTo(0, 1);
    town.players.SetSublevelResult(0, 1, 0, 0, false);
    town.players.SetShopExpenses(30, 5);
    EXPECT_TRUE(day.DropSublevelRecord(0, 1));
    // The same 30 and 5 change nothing on day 1: the money stays at the 125 left by the drop
    // before.
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 125);
}

TEST_F(DayRecordsTest, TheGameIsCompletedWhenEveryLocationReachedItsLastDay) {
    // The location has 5 days. A record of day 5 completes the game only if it earned something, a
    // record past the last day completes it even with 0, and stopping at day 4 never does,
    // whatever was earned.
    struct Case {
        int lastDay;
        bool earned;
        bool completed;
    } cases[] = {{5, true, true}, {5, false, false}, {6, false, true}, {4, true, false}};
    for (const Case& c : cases) {
        // A town of its own for each case, so that no record carries over to the next one.
        Town caseTown("completed");
        caseTown.AddLocation("Bakery", 0, 5);
        caseTown.Load(0, 1);
        // Days before the last one always get a total of 10; `earned` decides between 10 and 0 for
        // the last day alone.
        for (int day = 1; day <= c.lastDay; ++day)
            caseTown.players.SetSublevelResult(0, day, day < c.lastDay || c.earned ? 10.0f : 0.0f, 0, false);
        PlayingDay day(stage, caseTown.Services(), false);
        EXPECT_EQ(day.IsGameCompleted(), c.completed) << c.lastDay << " " << c.earned;
    }
}

TEST_F(DayRecordsTest, TheHighScoreIsSubmittedOnceWithTheNameAsItIs) {
    MakeTown();
    town.Load(0, 1);
    // Commas, semicolons and parentheses are what command strings are built from, so this name
    // would be cut up if it ever travelled inside one. It has to reach the list unchanged.
    ASSERT_TRUE(town.players.RenameCurrentPlayer(L"Ann, 5000000, local);x(y"));
    town.players.SetSublevelResult(0, 1, 42.9f, 42.9f, false);
    PlayingDay day(stage, town.Services(), false);
    day.SubmitHighScore();
    // The second call must not add a second entry; the list size below checks it.
    day.SubmitHighScore();
    HighScoreList list = town.scores.GetLocalList(0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->playerName, L"Ann, 5000000, local);x(y");
    // The total of 42.9 is cut to 42, not rounded to 43.
    EXPECT_EQ(list[0]->scores, 42);
}

TEST_F(DayRecordsTest, AutomaticEquipmentKeepsTheSpotsAlreadyTaken) {
    // Adding a location before LoadDay keeps the fixture from building its own bakery of three
    // days.
    town.AddLocation("Bakery", 0, 1);
    town.WriteDay(
        "Bakery", 1,
        R"(<Sublevel id="1" name="D1"><AutoBuyEquipment><Oven workspot="1"/><Mixer workspot="2"/></AutoBuyEquipment></Sublevel>)");
    PlayingDay& day = LoadDay();
    day.screenEquipment = {{1, L"Toaster"}};
    day.AddAutoBuyEquipment();
    // The Oven of the day file wants spot 1, where the Toaster stands, and is left out; the Mixer
    // finds spot 2 free.
    EXPECT_EQ(day.screenEquipment, (EquipmentMap{{1, L"Toaster"}, {2, L"Mixer"}}));
}

} // namespace
} // namespace Kit
