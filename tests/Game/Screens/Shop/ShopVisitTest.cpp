// A visit of the bakery's shop on the player's record: what it opens with, what a
// trade saves at once, and a second visit before the day is played.
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <gtest/gtest.h>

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
};

} // namespace

TEST_F(ShopVisit, FirstVisitStartsWithTheMoneyOfTheDaysWon) {
    const Ledger ledger = OpenShopVisit(players, 0, 2);
    EXPECT_FLOAT_EQ(ledger.cash, 500);
    EXPECT_TRUE(ledger.screen.empty()) << "the room's own pieces come from its layout";
    EXPECT_FLOAT_EQ(ledger.spent, 0);
}

TEST_F(ShopVisit, EveryTradeIsSavedAndASecondVisitGoesOnFromIt) {
    Ledger ledger = OpenShopVisit(players, 0, 2);
    ledger.screen = {{1, L"mixer"}, {2, L"oven"}};
    ASSERT_EQ(ShopRules::Buy(ledger, 2, L"Oven2", 300, false), ShopRules::Trade::Done);
    SaveShopVisit(players, ledger);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(-1), 200);
    EXPECT_EQ(players.GetScreenEquipment(2).at(2), L"oven2");

    // Back to the map and into the shop again before the day: the oven stays
    // bought, paid once.
    const Ledger again = OpenShopVisit(players, 0, 2);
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
    const Ledger ledger = OpenShopVisit(players, 0, 2);
    EXPECT_FLOAT_EQ(ledger.cash, 500);
    EXPECT_FLOAT_EQ(ledger.spent, 0);
}

TEST_F(ShopVisit, ALaterDayStartsWithThePiecesOfTheDayBefore) {
    Ledger second = OpenShopVisit(players, 0, 2);
    second.screen = {{2, L"oven2"}};
    second.possible = {{25, L"oven"}};
    SaveShopVisit(players, second);
    players.SetSublevelResult(0, 2, 100, 100, false);
    players.SetCurrentSublevelId(3);
    const Ledger third = OpenShopVisit(players, 0, 3);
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

// The day before's own pieces (the bin and television of its folder) stood on that
// day alone: the visit of the next day opens with the player's pieces only, in
// all three maps, the display stand among them.
TEST_F(ShopVisit, TheDayBeforesOwnPiecesStayOnThatDay) {
    players.SetCurrentSublevelId(1);
    players.SetScreenEquipment({{1, L"Mixer"}, {3, L"DisplayStand"}, {23, L"Trash"}, {24, L"TV"}});
    players.SetPossibleEquipment({{24, L"TV"}, {2, L"Oven2"}});
    players.SetBrokenEquipment({{23, L"Trash"}, {1, L"Mixer"}});
    players.SetCurrentSublevelId(2);
    const Ledger ledger = OpenShopVisit(players, 0, 2, {L"trash", L"tv"});
    EXPECT_EQ(ledger.screen, (EquipmentMap{{1, L"Mixer"}, {3, L"DisplayStand"}}));
    EXPECT_EQ(ledger.possible, (EquipmentMap{{2, L"Oven2"}}));
    EXPECT_EQ(ledger.broken, (EquipmentMap{{1, L"Mixer"}}));
}
