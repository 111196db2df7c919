// The player's operations on its records: day results, lists of the last day,
// records made on demand, slots.
#include "Game/Progress/Player.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kit;

TEST(Player, ADayResultReplacesTheOldOneInTheTotals) {
    struct Step {
        int location, day;
        float money, points;
        float cashAfter, pointsAfter;
    };
    // A replayed day changes the totals by the difference, never adds twice;
    // invalid ids change nothing.
    const Step steps[] = {
        {0, 1, 100, 100, 100, 100},  {0, 1, 60, 60, 60, 60},         {0, 2, 30.5f, 10, 90.5f, 70},
        {0, 1, 80, 90, 110.5f, 100}, {-1, 1, 999, 999, 110.5f, 100}, {0, 0, 999, 999, 110.5f, 100},
    };
    Player player(L"p");
    for (const Step& step : steps) {
        player.SetSublevelResult(step.location, step.day, step.money, step.points, false);
        EXPECT_EQ(player.GetLocationMoney(0), step.cashAfter) << step.location << "/" << step.day;
        EXPECT_EQ(player.GetPoints(), step.pointsAfter) << step.location << "/" << step.day;
    }
    EXPECT_EQ(player.GetProgress().locations.size(), 1u);

    // Beginning a day's record clears its result and leaves the totals: the next
    // result for that day then adds its full amount.
    player.SetCurrentLocationId(0);
    player.SetCurrentSublevelId(1);
    player.BeginSublevelRecord(250);
    EXPECT_EQ(player.GetLocationMoney(), 110.5f);
    float money = -1, points = -1;
    ASSERT_TRUE(player.GetSublevelResult(0, 1, money, points));
    EXPECT_EQ(money, 0.0f);
    EXPECT_FALSE(player.IsSublevelEarned(0, 1));
    player.SetCurrentSublevelResult(40, 40, true);
    EXPECT_EQ(player.GetLocationMoney(), 150.5f);
    EXPECT_EQ(player.GetSuperStarSublevels(), std::vector<int>{1});

    // The split form stores one pair and counts the other.
    player.SetSublevelResultSplit(0, 2, 0.5f, 0, 5, 5, false);
    EXPECT_EQ(player.GetLocationMoney(), 120.5f);
    ASSERT_TRUE(player.GetSublevelResult(0, 2, money, points));
    EXPECT_EQ(money, 5.0f);
}

TEST(Player, ListsOfTheCurrentLocationsLastDay) {
    Player player(L"p");
    player.SetCurrentLocationId(2);
    player.AddBoughtRecipe(L"cake"); // no location yet: nothing
    EXPECT_TRUE(player.GetBoughtRecipes().empty());
    player.SetSublevelResult(2, 1, 0, 0, false);
    player.SetSublevelResult(2, 3, 0, 0, false);
    for (const wchar_t* recipe : {L"tart", L"cake", L"tart", L"bun"})
        player.AddBoughtRecipe(recipe);
    EXPECT_EQ(player.GetBoughtRecipesAt(2, 3), (std::vector<std::wstring>{L"bun", L"cake", L"tart"}));
    EXPECT_TRUE(player.GetBoughtRecipesAt(2, 1).empty());
    player.RemoveBoughtRecipe(L"cake");
    EXPECT_EQ(player.GetBoughtRecipes(), (std::vector<std::wstring>{L"bun", L"tart"}));
    player.AddCollection(L"winter");
    player.AddCollection(L"autumn");
    EXPECT_EQ(player.GetCollections(), (std::vector<std::wstring>{L"autumn", L"winter"}));

    // Components of the current day, compared without letter case.
    player.SetCurrentSublevelId(3);
    player.AddBoughtComponent(L"Cream");
    player.AddBoughtComponent(L"");
    EXPECT_TRUE(player.IsComponentBought(L"cream"));
    EXPECT_FALSE(player.IsComponentBought(L"cherry"));
    EXPECT_EQ(player.GetBoughtComponents().size(), 1u);
}

TEST(Player, RecordsMadeOnDemandAndReadingThatMakesNone) {
    Player player(L"p");
    // Setting components creates the location and the day.
    player.SetBoughtComponents({L"a"}, 4, 2);
    EXPECT_EQ(player.GetBoughtComponents(4, 2).size(), 1u);
    // A segment for a missing location creates it; a missing day of an existing
    // location does nothing.
    player.AddDecorationSegment(L"star", 5, 1);
    player.AddDecorationSegment(L"heart", 5, 1);
    player.AddDecorationSegment(L"star", 5, 1);
    EXPECT_EQ(player.GetDecorationSegments(5, 1), (std::vector<std::wstring>{L"heart", L"star"}));
    player.AddDecorationSegment(L"star", 5, 2);
    EXPECT_TRUE(player.GetDecorationSegments(5, 2).empty());
    // Reading segments of a missing location creates nothing, so it does not make
    // a fresh player look as if it had progress.
    Player fresh(L"q");
    EXPECT_TRUE(fresh.GetDecorationSegments(7, 1).empty());
    EXPECT_FALSE(fresh.HasAnyProgress());
    fresh.SetTownUpgrades({{L"park", 1}});
    EXPECT_TRUE(fresh.HasAnyProgress());
}

// The operations that name a day (a day played again, which is neither the last
// record nor the current day) write that day's record only, and create none: a
// record made by them would count as a day reached.
TEST(Player, OperationsOnANamedDayTouchItsRecordOnlyAndMakeNone) {
    const struct {
        const char* what;
        std::function<void(Player&, int day)> write;
        std::function<bool(const SublevelProgress&)> written;
    } writes[] = {
        {"collections",
         [](Player& p, int day) {
             p.SetCollectionsAt(0, day, {L"summer", L"spring", L"summer"});
         },
         [](const SublevelProgress& r) {
             return r.collections == std::vector<std::wstring>{L"spring", L"summer"};
         }},
        {"a recipe", [](Player& p, int day) { p.AddBoughtRecipeAt(0, day, L"tart"); },
         [](const SublevelProgress& r) { return r.boughtRecipes == std::vector<std::wstring>{L"tart"}; }},
        {"pieces owned",
         [](Player& p, int day) {
             p.SetScreenEquipment({{5, L"oven"}}, day);
         },
         [](const SublevelProgress& r) { return r.screenEquipment.count(5) > 0; }},
        {"pieces offered",
         [](Player& p, int day) {
             p.SetPossibleEquipment({{5, L"oven"}}, day);
         },
         [](const SublevelProgress& r) { return r.possibleEquipment.count(5) > 0; }},
        {"pieces broken",
         [](Player& p, int day) {
             p.SetBrokenEquipment({{5, L"oven"}}, day);
         },
         [](const SublevelProgress& r) { return r.brokenEquipment.count(5) > 0; }},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        Player player(L"p");
        player.SetCurrentLocationId(0);
        player.SetSublevelResult(0, 1, 10, 10, false);
        player.SetSublevelResult(0, 3, 0, 0, false);
        player.SetCurrentSublevelId(3);
        const PlayerProgress before = player.GetProgress();
        write.write(player, 2); // no record
        EXPECT_TRUE(player.GetProgress() == before);
        write.write(player, 1);
        const auto& days = player.GetProgress().locations.at(0).sublevels;
        EXPECT_TRUE(write.written(days.at(1)));
        EXPECT_TRUE(days.at(3) == before.locations.at(0).sublevels.at(3)) << "the current and last day";
        EXPECT_EQ(days.size(), 2u);
    }
    // Reading the shop's expenses of a day: that day's, left alone without a record.
    Player player(L"p");
    player.SetCurrentLocationId(0);
    player.SetSublevelResult(0, 1, 0, 0, false);
    player.SetCurrentSublevelId(1);
    player.SetShopExpenses(30, 5);
    player.SetSublevelResult(0, 2, 0, 0, false);
    player.SetCurrentSublevelId(2);
    float spent = -1, got = -1;
    player.GetShopExpenses(spent, got, 1);
    EXPECT_EQ(spent, 30.0f);
    EXPECT_EQ(got, 5.0f);
    player.GetShopExpenses(spent, got);
    EXPECT_EQ(spent, 0.0f) << "the current day's";
    spent = got = -1;
    player.GetShopExpenses(spent, got, 4);
    EXPECT_EQ(spent, -1.0f);
}

TEST(Player, TrophiesMoviesTownValuesAndSlots) {
    Player player(L"p");
    player.SetOpenedTrophies({4});
    EXPECT_FALSE(player.AwardTrophy(4));
    EXPECT_TRUE(player.AwardTrophy(5));
    EXPECT_FALSE(player.AwardTrophy(5));
    EXPECT_EQ(player.GetNewTrophies(), std::vector<int>{5});

    player.UnlockMovie(L"main", L"intro");
    player.UnlockMovie(L"main", L"intro");
    EXPECT_EQ(player.GetProgress().movies.at(L"main").size(), 1u);
    EXPECT_TRUE(player.IsMovieUnlocked(L"main", L"intro"));
    EXPECT_FALSE(player.IsMovieUnlocked(L"Main", L"intro"));

    player.SetTownValues({{L"park", 2}, {L"lake", 3}, {L"mill", 4}});
    EXPECT_EQ(player.GetTownValue(L"PARK"), 2);
    EXPECT_EQ(player.SumTownValuesExcept(L"Lake"), 6.0f);
    EXPECT_EQ(player.SumTownValuesExcept(L""), 9.0f);

    player.SetSublevelResult(0, 1, 10, 10, false);
    player.SaveProgressToSlot(3);
    player.ResetProgress();
    EXPECT_FALSE(player.HasAnyProgress());
    EXPECT_FALSE(player.LoadProgressFromSlot(1));
    ASSERT_TRUE(player.LoadProgressFromSlot(3));
    EXPECT_EQ(player.GetProgress().id, 3);
    EXPECT_EQ(player.GetLocationMoney(0), 10.0f);

    player.SetSetting(L"options", L"speed", L"2");
    EXPECT_EQ(player.GetSetting(L"options", L"speed"), L"2");
    EXPECT_EQ(player.GetSetting(L"options", L"none"), L"");
}
