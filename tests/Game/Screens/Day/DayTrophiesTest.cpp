// The trophies a finished day earns, looked up by their award keys.
#include "DayFixture.h"

namespace Kit {
namespace {

using namespace DayTest;

// A bakery of three days and a pizza shop of two, with a trophy for every key.
class DayTrophiesTest : public DayFixture {
protected:
    void SetUp() override {
        town.AddLocation("Bakery", 0, 3, [](int) { return "time=\"60\" goal=\"100\" supergoal=\"150\""; });
        town.AddLocation("PizzaShop", 1, 2);
        town.SetTrophies(R"(<Trophy id="1" awarded_for="BAKERY_FINISHED"/>
                            <Trophy id="2" awarded_for="BAKERY_FINISHED_SUPERSTAR"/>
                            <Trophy id="3" awarded_for="PIZZASHOP_FINISHED"/>
                            <Trophy id="5" awarded_for="ALL_FINISHED_SUPERSTAR"/>
                            <Trophy id="6" awarded_for="COLLECTORS_EDITION_FINISHED"/>
                            <Trophy id="8" awarded_for="STORY_MODE_COMPLEETED"/>)");
        town.Load(0, 1);
    }
    // Records days of a location: money earned and superstar for each.
    void Record(int location, std::vector<std::pair<float, bool>> days) {
        for (size_t i = 0; i < days.size(); ++i)
            town.players.SetSublevelResult(location, static_cast<int>(i) + 1, days[i].first, days[i].first,
                                           days[i].second);
    }
    // Plays the bakery's day through its accounts with that money.
    std::set<int> Finish(int dayId, float money, std::vector<std::wstring> arguments = {L"Bakery"}) {
        PlayingDay& day = LoadDay(dayId, false, arguments);
        day.AddIncome(money);
        day.ComputeDayResult();
        return day.CollectEarnedTrophies();
    }
};

TEST_F(DayTrophiesTest, NormalModeOnlyOnTheLastDayWon) {
    Record(0, {{200, true}, {200, true}});
    EXPECT_TRUE(Finish(3, 90).empty()); // lost
    Record(0, {{200, true}, {200, true}});
    EXPECT_TRUE(Finish(2, 200).empty()); // not the last day, even with the super goal
    Record(0, {{200, true}, {200, true}});
    EXPECT_EQ(Finish(3, 120), std::set<int>{1}); // the goal only
    Record(0, {{200, true}, {200, true}});
    EXPECT_EQ(Finish(3, 160), (std::set<int>{1, 2}));
    EXPECT_FALSE(playing->storyCompleted);
}

TEST_F(DayTrophiesTest, AllSuperstarAndTheStoryWhenEveryOtherLocationIsDone) {
    Record(1, {{50, true}, {50, true}});
    Record(0, {{200, true}, {200, true}});
    EXPECT_EQ(Finish(3, 160), (std::set<int>{1, 2, 5, 6, 8}));
    EXPECT_TRUE(playing->storyCompleted);
    EXPECT_TRUE(playing->AwardTrophies());
    EXPECT_EQ(town.players.GetTrophyNotifies(), (std::set<int>{1, 2, 5, 6, 8}));
    EXPECT_EQ(town.scores.GetLocalList(0).size(), 1u); // the story done submits the high score
}

TEST_F(DayTrophiesTest, AReplayEarnsTheFinishedTrophyStillMissing) {
    Record(0, {{200, false}, {200, false}, {200, false}});
    town.players.AwardTrophy(3);
    EXPECT_EQ(Finish(1, 300, {L"Bakery", L"ReplayMode"}), std::set<int>{1});
    town.players.AwardTrophy(1);
    EXPECT_TRUE(Finish(1, 300, {L"Bakery", L"ReplayMode"}).empty());
    EXPECT_TRUE(Finish(1, 200, {L"Bakery", L"ReplayMode"}).empty()); // not better than before
}

TEST_F(DayTrophiesTest, AwardingRecordsTheTownObjectUnlockedOutsideReplays) {
    town.WriteDay("Bakery", 1, R"(<Sublevel id="1" name="D1" goal="10" unlock_town_object="Fountain"/>)");
    PlayingDay& day = LoadDay(1);
    town.players.SetTownUpgrades({{L"Fountain", 0}});
    bool saved = false;
    day.saveToPlayer = [&] { saved = true; };
    EXPECT_FALSE(day.AwardTrophies());
    EXPECT_EQ(town.players.GetUnlockNotifies(), std::set<std::wstring>{L"Fountain"});
    EXPECT_TRUE(saved);
}

// Closing the game keeps a day only once it is over and won, and only once.
TEST_F(DayTrophiesTest, ClosingTheGameKeepsADayOverAndWonAsItsContinueWould) {
    struct Case {
        const char* what;
        bool over;
        float money;
        bool continued; // its Continue button pressed before the close
        int kept;       // times the day's result went to the player
    } cases[] = {
        {"won, accounts shown", true, 120, false, 1},
        {"won, Continue pressed", true, 120, true, 1},
        {"lost, accounts shown", true, 90, false, 0},
        {"still open", false, 120, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayingDay& day = LoadDay(1);
        int kept = 0;
        day.saveToPlayer = [&] { ++kept; };
        day.AddIncome(c.money);
        day.outroPending = c.over;
        if (c.over)
            day.ComputeDayResult();
        EXPECT_EQ(day.IsOver(), c.over);
        if (c.continued)
            day.AwardTrophies();
        day.KeepIfWon();
        day.KeepIfWon();
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace
} // namespace Kit
