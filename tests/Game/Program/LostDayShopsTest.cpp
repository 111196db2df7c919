// The shop before a day, in the three locations, once the day has ended: a day
// lost (and left by any way: its Again, a dialog's main menu, the game closed)
// takes the shop visit before it along, its purchases gone and paid back, so that
// the next visit finds the shop as the day before left it; a day won, a replay
// lost, and a second visit before the day is played keep what was bought.

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopRules.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace LostDayShopsTest {
namespace {

using namespace Kit;

constexpr int kDay = 2;
constexpr float kCash = 500;
constexpr int kPrice = 200;
constexpr float kDayEarned = 60;

const std::vector<BookShopRules::CollectionPage> kCollections{{L"spring", 0}, {L"summer", 120}};

// A location's shop before its second day: a visit that buys something for the
// price, what the next visit does as it opens, and whether the day's record
// holds the purchase.
struct Shop {
    const char* name;
    int location;
    const wchar_t* screen;
    std::function<void(PlayerManager&, const LevelManager&)> buy;
    std::function<void(PlayerManager&, const LevelManager&)> open;
    std::function<bool(PlayerManager&)> holds;
};

const Shop kShops[] = {
    {"the bakery's equipment shop", 0, L"Bakery",
     [](PlayerManager& players, const LevelManager& levels) {
         ShopRules::Ledger visit = OpenShopVisit(players, levels, 0, kDay);
         ShopRules::Buy(visit, 25, L"oven", kPrice, false);
         SaveShopVisit(players, visit);
     },
     [](PlayerManager& players, const LevelManager& levels) {
         SaveShopVisit(players, OpenShopVisit(players, levels, 0, kDay));
     },
     [](PlayerManager& players) { return players.GetScreenEquipment(kDay).count(25) > 0; }},
    {"the pizza shop's component shop", 1, L"PizzaShop",
     [](PlayerManager& players, const LevelManager& levels) {
         BookShopRules::Ledger visit = BookShopRules::OpenVisit(players, levels, 1, kDay);
         BookShopRules::BuyPriced(visit, kPrice);
         BookShopRules::SaveToPlayer(players, visit);
         players.AddBoughtComponent(L"olive");
     },
     [](PlayerManager& players, const LevelManager& levels) {
         BookShopRules::SaveToPlayer(players, BookShopRules::OpenVisit(players, levels, 1, kDay));
     },
     [](PlayerManager& players) { return players.IsComponentBought(L"olive", 1, kDay); }},
    {"the boutique's collection shop", 2, L"FashionShop",
     [](PlayerManager& players, const LevelManager& levels) {
         BookShopRules::Ledger visit = BookShopRules::OpenVisit(players, levels, 2, kDay);
         BookShopRules::SaveToPlayer(players, visit);
         BookShopRules::CarryCollections(players, kCollections, 2, kDay);
         BookShopRules::BuyPriced(visit, kPrice);
         players.AddCollection(L"summer");
         BookShopRules::SaveToPlayer(players, visit);
     },
     [](PlayerManager& players, const LevelManager& levels) {
         BookShopRules::SaveToPlayer(players, BookShopRules::OpenVisit(players, levels, 2, kDay));
         BookShopRules::CarryCollections(players, kCollections, 2, kDay);
     },
     [](PlayerManager& players) {
         const std::vector<std::wstring>& owned = players.GetCollectionsAt(2, kDay);
         return std::find(owned.begin(), owned.end(), L"summer") != owned.end();
     }},
};

// What followed the visit.
enum class After { DayLost, DayWon, ReplayLost, NoDayYet };

const char* Describe(After after) {
    switch (after) {
    case After::DayLost:
        return "the day lost";
    case After::DayWon:
        return "the day won";
    case After::ReplayLost:
        return "a replay of the won day lost";
    case After::NoDayYet:
        return "no day played yet";
    }
    return "";
}

// The sample game's locations and days, a player who won the location's first day
// with the cash and stands before its second.
class Town {
public:
    explicit Town(const Shop& shop) : shop(shop) {
        std::filesystem::current_path(KIT_SOURCE_DIR);
        loaded = levels.LoadLevelDefinitions();
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(shop.location);
        players.SetCurrentSublevelId(1);
        players.SetSublevelResult(shop.location, 1, kCash, kCash, false);
        players.SetCurrentSublevelId(kDay);
    }

    // The day as its screen sets it up, ended and left: a day not won is given up.
    void PlayDay(bool replay, bool won) {
        DayServices services;
        services.players = &players;
        services.levels = &levels;
        PlayingDay day(stage, services, false);
        day.ReadLaunchArguments(replay ? std::vector<std::wstring>{shop.screen, L"ReplayMode"}
                                       : std::vector<std::wstring>{shop.screen});
        day.LoadLevelSettings();
        if (won)
            players.SetSublevelResult(shop.location, kDay, kDayEarned, kDayEarned, false);
        day.GiveUpIfNotWon();
    }

    const Shop& shop;
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players};
    DayStage stage;
    bool loaded = false;
};

} // namespace

TEST(LostDayShops, ALostDayGivesItsShopVisitBackAndEveryOtherEndKeepsIt) {
    const std::filesystem::path previous = std::filesystem::current_path();
    for (const Shop& shop : kShops)
        for (After after : {After::DayLost, After::DayWon, After::ReplayLost, After::NoDayYet}) {
            SCOPED_TRACE(std::string(shop.name) + ", " + Describe(after));
            Town town(shop);
            ASSERT_TRUE(town.loaded);
            shop.buy(town.players, town.levels);
            ASSERT_TRUE(shop.holds(town.players));
            float cash = kCash - kPrice;
            switch (after) {
            case After::DayLost:
                town.PlayDay(false, false);
                cash = kCash;
                break;
            case After::DayWon:
                town.PlayDay(false, true);
                cash += kDayEarned;
                break;
            case After::ReplayLost:
                town.players.SetSublevelResult(shop.location, kDay, kDayEarned, kDayEarned, false);
                town.PlayDay(true, false);
                cash += kDayEarned;
                break;
            case After::NoDayYet:
                break;
            }
            // The shop comes again before a day not won.
            if (after == After::DayLost || after == After::NoDayYet)
                shop.open(town.players, town.levels);
            EXPECT_EQ(shop.holds(town.players), after != After::DayLost);
            EXPECT_FLOAT_EQ(town.players.GetLocationMoney(shop.location), cash);
        }
    std::filesystem::current_path(previous);
}

} // namespace LostDayShopsTest
