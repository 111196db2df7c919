// A visit of a book shop on the player's record: a second visit before the day,
// a day already won, the components and collections the day's book buys by itself.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopRules.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Kit;
using namespace Kit::BookShopRules;

namespace {

constexpr int kPizza = 1;

class BookVisit : public ::testing::Test {
protected:
    BookVisit() {
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(kPizza);
        players.SetCurrentSublevelId(1);
        players.BeginSublevelRecord(0); // the location's record, which holds its money
        players.SetLocationMoney(500);
    }
    void NextDay(int day, float earned) {
        players.SetSublevelResult(kPizza, day - 1, earned, earned, false);
        players.SetCurrentSublevelId(day);
    }
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players}; // no locations: no day brings pieces of its own
};

const std::vector<Component> kComponents{{L"cheese", 0, 0}, {L"olive", 0, 100}, {L"ham", 0, 40}};

} // namespace

TEST_F(BookVisit, ASecondVisitOnTheFirstDayKeepsWhatTheFirstPaidFor) {
    Ledger first = OpenVisit(players, levels, kPizza, 1);
    ASSERT_EQ(BuyPriced(first, 100), Trade::Done);
    SaveToPlayer(players, first);
    players.AddBoughtComponent(L"olive");

    // Back to the map and into the shop again before playing the day.
    const Ledger second = OpenVisit(players, levels, kPizza, 1);
    EXPECT_FLOAT_EQ(second.cash, 400);
    EXPECT_FLOAT_EQ(second.spent, 100);
    EXPECT_TRUE(players.IsComponentBought(L"olive")) << "paid for and still had";
    SaveToPlayer(players, second);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizza), 400);
}

TEST_F(BookVisit, ADayAlreadyWonKeepsItsResult) {
    players.SetSublevelResult(kPizza, 1, 300, 300, false);
    ASSERT_FLOAT_EQ(players.GetLocationMoney(kPizza), 800);
    Ledger visit = OpenVisit(players, levels, kPizza, 1);
    EXPECT_FLOAT_EQ(visit.cash, 800);
    ASSERT_EQ(BuyPriced(visit, 100), Trade::Done);
    SaveToPlayer(players, visit);
    float money = 0, points = 0;
    ASSERT_TRUE(players.GetSublevelResult(kPizza, 1, money, points));
    EXPECT_FLOAT_EQ(money, 300);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizza), 700);
}

TEST_F(BookVisit, TheBookBuysFreeComponentsAndThoseOfTheDayBefore) {
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 1));
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 1), (std::vector<std::wstring>{L"cheese"}));
    players.AddBoughtComponent(L"ham");

    NextDay(2, 200);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 2));
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 2),
              (std::vector<std::wstring>{L"cheese", L"ham"}));
    // A second visit of the day buys nothing twice.
    AutoBuyComponents(players, kComponents, kPizza, 2);
    EXPECT_EQ(players.GetBoughtComponentsData(-1, -1).size(), 2u);
    EXPECT_FALSE(AllComponentsBought(players, {L"cheese", L"olive", L"ham"}));
    players.AddBoughtComponent(L"olive");
    EXPECT_TRUE(AllComponentsBought(players, {L"cheese", L"olive", L"ham"}));

    // Day 3 consults day 2 only: what day 1 had and day 2 did not carry is not bought.
    NextDay(3, 200);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 3));
    players.SetBoughtComponents({L"cheese"}, kPizza, 2);
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 3), (std::vector<std::wstring>{L"cheese"}));
}

TEST_F(BookVisit, TheDayStartsWithThePreviousDaysCollectionsAndTheFreeOnes) {
    const std::vector<CollectionPage> pages{{L"summer", 0}, {L"autumn", 50}, {L"winter", 80}};
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 1));
    EXPECT_EQ(CarryCollections(players, pages, kPizza, 1), (std::vector<std::wstring>{L"summer"}));
    players.AddCollection(L"autumn");

    NextDay(2, 100);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 2));
    const std::vector<std::wstring> owned = CarryCollections(players, pages, kPizza, 2);
    EXPECT_EQ(owned.size(), 2u);
    EXPECT_EQ(CountUnlockedPages(pages, owned), 3);
}

TEST_F(BookVisit, ASecondVisitBeforeTheDayKeepsTheCollectionsTheFirstBought) {
    const std::vector<CollectionPage> pages{{L"spring", 0}, {L"summer", 60}, {L"autumn", 100}};
    NextDay(2, 100);
    Ledger first = OpenVisit(players, levels, kPizza, 2);
    SaveToPlayer(players, first);
    CarryCollections(players, pages, kPizza, 2);
    ASSERT_EQ(BuyPriced(first, 60), Trade::Done);
    players.AddCollection(L"summer");
    SaveToPlayer(players, first);

    // Back to the map, Continue, and the map's Play opens the shop again.
    const Ledger second = OpenVisit(players, levels, kPizza, 2);
    SaveToPlayer(players, second);
    EXPECT_EQ(CarryCollections(players, pages, kPizza, 2), (std::vector<std::wstring>{L"spring", L"summer"}));
    EXPECT_FLOAT_EQ(second.cash, first.cash) << "paid once";
    EXPECT_FLOAT_EQ(second.spent, 60);
    EXPECT_EQ(CountUnlockedPages(pages, players.GetCollections()), 3);
}

// The sample pizza shop's evening (day 3) brings pieces of its own: a second visit
// before it, after the day was started and quit, lists the player's equipment, not
// the evening's blender, bowl of lemons and cookie oven.
TEST_F(BookVisit, ASecondVisitBeforeADayListsThePlayersEquipmentOnly) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    const int evening = 3;
    const SublevelRef& day = levels.GetLevel(kPizza)->GetSublevel(evening);
    ASSERT_TRUE(day);
    NextDay(2, 100);
    Ledger second;
    second.screen = {{16, L"PizzaOven1"}, {28, L"ColaCooler"}};
    SaveToPlayer(players, second);
    NextDay(evening, 100);
    Ledger first = OpenVisit(players, levels, kPizza, evening);
    EXPECT_EQ(first.screen, second.screen);
    for (const auto& [spot, id] : day->GetAutoBuyEquipment())
        first.screen.emplace(spot, id); // the shop's Play button
    SaveToPlayer(players, first);

    const Ledger again = OpenVisit(players, levels, kPizza, evening);
    for (const auto& [spot, id] : again.screen)
        EXPECT_FALSE(levels.GetDaysOwnEquipment(kPizza, evening).count(LowerCaseCopyW(id)))
            << NarrowString(id);
    EXPECT_EQ(again.screen.size(), day->GetAutoBuyEquipment().size() - 3);
}
