// A visit of the bakery's shop on the player's record: what it opens with, what a
// trade saves at once, and a second visit before the day is played.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Kit;
using ShopRules::Ledger;

namespace {

class ShopVisit : public ::testing::Test {
protected:
    ShopVisit() {
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(0);
        players.SetCurrentSublevelId(1);
        players.SetSublevelResult(0, 1, 500, 500, false);
        players.SetCurrentSublevelId(2);
    }
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players}; // no locations: no day brings pieces of its own
};

} // namespace

TEST_F(ShopVisit, FirstVisitStartsWithTheMoneyOfTheDaysWon) {
    const Ledger ledger = OpenShopVisit(players, levels, 0, 2);
    EXPECT_FLOAT_EQ(ledger.cash, 500);
    EXPECT_TRUE(ledger.screen.empty()) << "the room's own pieces come from its layout";
    EXPECT_FLOAT_EQ(ledger.spent, 0);
}

TEST_F(ShopVisit, EveryTradeIsSavedAndASecondVisitGoesOnFromIt) {
    Ledger ledger = OpenShopVisit(players, levels, 0, 2);
    ledger.screen = {{1, L"mixer"}, {2, L"oven"}};
    ASSERT_EQ(ShopRules::Buy(ledger, 2, L"Oven2", 300, false), ShopRules::Trade::Done);
    SaveShopVisit(players, ledger);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(-1), 200);
    EXPECT_EQ(players.GetScreenEquipment(2).at(2), L"oven2");

    // Back to the map and into the shop again before the day: the oven stays
    // bought, paid once.
    const Ledger again = OpenShopVisit(players, levels, 0, 2);
    EXPECT_FLOAT_EQ(again.cash, 200);
    EXPECT_FLOAT_EQ(again.spent, 300);
    EXPECT_EQ(again.screen.at(2), L"oven2");
    float spent = 0, got = 0;
    players.GetShopExpenses(spent, got);
    EXPECT_FLOAT_EQ(spent, 300);
}

TEST_F(ShopVisit, SpendingOfARecordWithoutPiecesGoesBack) {
    // A record of the day that kept no equipment: what it spent and took is
    // undone, so no purchase is paid for without being had.
    players.BeginSublevelRecord(500);
    players.SetShopExpenses(120, 20);
    players.SetLocationMoney(400);
    const Ledger ledger = OpenShopVisit(players, levels, 0, 2);
    EXPECT_FLOAT_EQ(ledger.cash, 500);
    EXPECT_FLOAT_EQ(ledger.spent, 0);
}

TEST_F(ShopVisit, ALaterDayStartsWithThePiecesOfTheDayBefore) {
    Ledger second = OpenShopVisit(players, levels, 0, 2);
    second.screen = {{2, L"oven2"}};
    second.possible = {{25, L"oven"}};
    SaveShopVisit(players, second);
    players.SetSublevelResult(0, 2, 100, 100, false);
    players.SetCurrentSublevelId(3);
    const Ledger third = OpenShopVisit(players, levels, 0, 3);
    EXPECT_EQ(third.screen, second.screen);
    EXPECT_EQ(third.possible, second.possible);
    EXPECT_FLOAT_EQ(third.cash, 600);
}

TEST(ShopPrices, ThePriceTextTakesOneNumberAndNothingElse) {
    EXPECT_EQ(ShopRules::PriceText(L"$%d", 450), L"$450");
    EXPECT_EQ(ShopRules::PriceText(L"%s %n", 450), L"%s %n");
    EXPECT_EQ(ShopRules::PriceText(L"%d of %d", 450), L"%d of %d");
    EXPECT_EQ(ShopRules::PriceText(L"100%% $%d", 7), L"100% $7");
}

// The bakery's days as the player meets them: the visit before a day shows the
// player's room, never the pieces a day brings of its own (they stood on the day
// before alone, and join the coming day when it starts), on a first visit as on a
// second one after the day was started and quit or lost.
TEST_F(ShopVisit, TheRoomIsThePlayersBeforeEveryDayAndOnEveryVisit) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    const EquipmentMap room{{0, L"fridge2"}, {1, L"mixer2"}, {2, L"oven"}, {3, L"displaystand"}};
    Ledger start;
    start.cash = 500;
    start.screen = room;
    start.possible = {{25, L"oven"}};
    start.broken = {{2, L"oven"}};
    players.SetCurrentSublevelId(1);
    SaveShopVisit(players, start);
    const LevelRef bakery = levels.GetLevel(0);
    for (const auto& [day, definition] : bakery->GetSublevels()) {
        if (day == 1)
            continue;
        players.SetCurrentSublevelId(day);
        const Ledger first = OpenShopVisit(players, levels, 0, day);
        EXPECT_EQ(first.screen, room) << "day " << day;
        EXPECT_EQ(first.possible, (EquipmentMap{{25, L"oven"}})) << "day " << day;
        EXPECT_EQ(first.broken, (EquipmentMap{{2, L"oven"}})) << "day " << day;
        // Play: the day's pieces join the record; the day is quit (or lost) and the
        // shop opened again before it.
        Ledger played = first;
        for (const auto& [spot, id] : definition->GetAutoBuyEquipment())
            played.screen.emplace(spot, LowerCaseCopyW(id));
        SaveShopVisit(players, played);
        const Ledger again = OpenShopVisit(players, levels, 0, day);
        EXPECT_EQ(again.screen, room) << "day " << day << ", second visit";
        EXPECT_EQ(again.possible, first.possible) << "day " << day << ", second visit";
        // The day won: its record, its own pieces in it, is what the next day follows.
        players.SetSublevelResult(0, day, 100, 100, false);
    }
}
