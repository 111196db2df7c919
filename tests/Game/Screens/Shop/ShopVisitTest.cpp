// A visit of the bakery's shop on the player's record: what it opens with, what a
// trade saves at once, and a second visit before the day is played.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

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

namespace {

// The sample bakery's work spots, as its layout places them.
std::vector<WorkSpot> SampleBakerySpots() {
    std::vector<WorkSpot> spots;
    TiXmlDocument layout;
    if (!layout.LoadFile("Data/Resources/Screens/Bakery/layout.xml") || !layout.RootElement())
        return spots;
    for (const TiXmlElement* e =
             layout.RootElement()->FirstChildElement("WorkSpots")->FirstChildElement("Spot");
         e; e = e->NextSiblingElement("Spot")) {
        const size_t id = static_cast<size_t>(std::atoi(e->Attribute("id")));
        spots.resize(std::max(spots.size(), id + 1));
        spots[id].x = std::atoi(e->Attribute("x"));
        spots[id].y = std::atoi(e->Attribute("y"));
        spots[id].allow = {WidenCString(e->Attribute("allow"))};
    }
    return spots;
}

// The equipment of the sample bakery's shop before a day: the groups of its
// descriptions, and the templates of the location's file then of the day's folder.
ShopRules::RoomCatalogue SampleBakeryCatalogue(const std::wstring& dayFolder,
                                               std::map<std::wstring, std::wstring>& groups,
                                               std::vector<std::wstring>& templates) {
    TiXmlDocument descriptions;
    if (descriptions.LoadFile("Data/Resources/Equipment/Bakery/Description.xml"))
        for (const TiXmlElement* e = descriptions.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement())
            groups[LowerCaseCopyW(WidenCString(e->Value()))] =
                LowerCaseCopyW(WidenCString(e->FirstChildElement("Group")->GetText()));
    for (const std::wstring& folder : {std::wstring(L"Data/Resources/Equipment/Bakery/"), dayFolder}) {
        TiXmlDocument file;
        if (folder.empty() || !file.LoadFile(NarrowString(folder + L"Equipment.xml")))
            continue;
        for (const TiXmlElement* e = file.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
            templates.push_back(LowerCaseCopyW(WidenCString(e->Value())));
    }
    ShopRules::RoomCatalogue catalogue;
    catalogue.groupOf = [&groups](const std::wstring& id) {
        auto found = groups.find(LowerCaseCopyW(id));
        return found == groups.end() ? std::wstring() : found->second;
    };
    catalogue.firstOf = [&groups, &templates](const std::wstring& group) {
        for (const std::wstring& id : templates)
            if (groups[id] == LowerCaseCopyW(group))
                return id;
        return std::wstring();
    };
    return catalogue;
}

} // namespace

// What the shop sells before each sample bakery day, to a player who sold the
// display stand: nothing the player has, nothing the coming day brings of its own
// (the decorating pieces, the bin and television, the rack, the treats) or sets
// up by itself (day 4's and day 7's display stand), and only what some day from
// then on stands (day 8's cookie oven takes the display stand's place).
TEST_F(ShopVisit, TheShopSellsOnlyWhatTheComingDaysUse) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    const std::vector<WorkSpot> spots = SampleBakerySpots();
    ASSERT_GT(spots.size(), 30u);
    const LevelRef bakery = levels.GetLevel(0);
    const std::map<int, std::set<int>> offered = {
        {2, {3, 25}}, {3, {3, 25}}, {4, {25}}, {5, {3, 25}}, {6, {3, 25}}, {7, {25}}, {8, {25}},
    };
    for (const auto& [day, spotsOffered] : offered) {
        const SublevelRef& definition = bakery->GetSublevel(day);
        ASSERT_TRUE(definition) << "day " << day;
        std::map<std::wstring, std::wstring> groups;
        std::vector<std::wstring> templates;
        ShopRules::RoomCatalogue catalogue =
            SampleBakeryCatalogue(DayEquipmentFolderOf(L"Bakery", definition.get()), groups, templates);
        const std::vector<ShopRules::ComingDay> coming = ComingDays(levels, 0, day);
        catalogue.offers = [&](int spot, const std::wstring& id) {
            return ShopRules::IsUsefulOffer(spots, spot, id, coming);
        };
        EquipmentMap screen{{0, L"fridge2"}, {1, L"mixer"}, {2, L"oven"}};
        EquipmentMap possible;
        std::set<int> ghosts;
        for (const ShopRules::PlannedItem& item :
             ShopRules::PlanRoom(spots, screen, possible, {}, catalogue)) {
            if (!item.ghost)
                continue;
            ghosts.insert(item.spot);
            EXPECT_FALSE(definition->GetAutoBuyEquipment().count(item.spot))
                << "day " << day << " brings what the shop sells on spot " << item.spot;
            for (const ShopRules::ComingDay& later : coming)
                EXPECT_FALSE(later.own.count(item.id)) << "day " << day << ": " << NarrowString(item.id);
        }
        EXPECT_EQ(ghosts, spotsOffered) << "before day " << day;
        EXPECT_EQ(possible.size(), spotsOffered.size()) << "before day " << day;
    }
}

// Every way a spot of the sample bakery's shop comes to offer a piece, before
// every day: the visit's start, each of the player's pieces sold, and each put
// down on every other spot that takes its group. None offers a piece the coming
// day brings of its own or on a spot that day sets up itself (the oven sold or
// moved away from spot 2 before day 6, whose own oven goes there: the spot stays
// empty); and the upgrade of a piece the player keeps is sold on a spot the
// coming day would fill were it free.
TEST_F(ShopVisit, NoWayASpotComesToOfferAPieceSellsWhatTheComingDayBrings) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    const std::vector<WorkSpot> spots = SampleBakerySpots();
    ASSERT_GT(spots.size(), 30u);
    const LevelRef bakery = levels.GetLevel(0);
    const EquipmentMap room{{0, L"fridge2"}, {1, L"mixer"}, {2, L"oven"}, {3, L"displaystand"}};
    const std::map<std::wstring, std::wstring> upgrades{{L"mixer", L"mixer2"}, {L"oven", L"oven2"}};
    for (int day = 2; day <= 8; ++day) {
        const SublevelRef& definition = bakery->GetSublevel(day);
        ASSERT_TRUE(definition) << "day " << day;
        std::map<std::wstring, std::wstring> groups;
        std::vector<std::wstring> templates;
        ShopRules::RoomCatalogue catalogue =
            SampleBakeryCatalogue(DayEquipmentFolderOf(L"Bakery", definition.get()), groups, templates);
        const std::vector<ShopRules::ComingDay> coming = ComingDays(levels, 0, day);
        catalogue.offers = [&](int spot, const std::wstring& id) {
            return ShopRules::IsUsefulOffer(spots, spot, id, coming);
        };
        Ledger start;
        start.cash = 5000;
        start.screen = room;
        ShopRules::PlanRoom(spots, start.screen, start.possible, {}, catalogue);
        std::vector<std::pair<std::string, Ledger>> ways{{"the visit's start", start}};
        for (const auto& [key, id] : room) {
            const std::wstring group = catalogue.groupOf(id);
            Ledger sold = start;
            EXPECT_EQ(ShopRules::Sell(sold, key, 10, catalogue.firstOf(group), false, catalogue.offers),
                      ShopRules::Trade::Done);
            ways.push_back({"spot " + std::to_string(key) + " sold", sold});
            for (int target = 0; target < static_cast<int>(spots.size()); ++target) {
                if (target == key || !spots[target].Allows(group) || !spots[key].Allows(group))
                    continue;
                Ledger moved = start;
                if (ShopRules::Swap(moved, key, target, catalogue.offers) ||
                    moved.screen.count(target)) // the offer left the room
                    ways.push_back(
                        {"spot " + std::to_string(key) + " moved to " + std::to_string(target), moved});
            }
            if (upgrades.count(id)) {
                EXPECT_TRUE(ShopRules::IsUsefulOffer(spots, key, upgrades.at(id), coming, true))
                    << "before day " << day << " the shop sells no upgrade of " << NarrowString(id);
            }
        }
        ASSERT_GT(ways.size(), room.size() + 1) << "a piece moved onto an offer";
        for (const auto& [way, ledger] : ways)
            for (const auto& [spot, id] : ledger.possible) {
                EXPECT_FALSE(definition->GetAutoBuyEquipment().count(spot))
                    << "before day " << day << ", " << way << ": spot " << spot << " offers "
                    << NarrowString(id) << ", and the day sets up its own piece there";
                for (const ShopRules::ComingDay& later : coming)
                    EXPECT_FALSE(later.own.count(id)) << "before day " << day << ", " << way << ": "
                                                      << NarrowString(id) << ", a day's own piece";
            }
    }
}
