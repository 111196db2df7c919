// The locations of the level definitions, the current location and day, and the
// link with the current player's stored position.
#include "Game/Levels/LevelManager.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"
#include "LevelsTestSupport.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unistd.h>

namespace Kit {
namespace {

using namespace LevelsTest;

// Definitions of a bakery with three days (one with a daily special and a
// purchase), a pizza shop without days, a location without folder and one that
// a later entry replaces.
class LevelManagerTest : public ::testing::Test {
protected:
    // The day files are written before Init, which reads the definitions and the days in their
    // folders. Nothing is written for "/Pizza", which is why the pizza shop has no days.
    void SetUp() override {
        WriteFile(folder, "Bakery/day1.xml", R"(<Sublevel id="1" name="First"/>)");
        // Day 2 is the only one with a daily special and a purchase: an Oven for workspot 2. It
        // gives a goal but no super goal.
        WriteFile(folder, "Bakery/day2.xml", R"(<Sublevel id="2" name="Second">
            <DailySpecial goal="30" orderPrice="4"/><AutoBuyEquipment><Oven workspot="2"/></AutoBuyEquipment>
            </Sublevel>)");
        WriteFile(folder, "Bakery/day3.xml", R"(<Sublevel id="3" name="Third"/>)");
        const std::string root = folder.Path().string();
        // Five entries, of which two remain: PizzaShop takes id 1 from Old, NoFolder is dropped,
        // and so is the entry with id 3, which has no name.
        WriteFile(folder, "LevelDefinitions.xml",
                  "<Levels>"
                  "<Level name=\"Bakery\" id=\"0\" folder=\"" +
                      root +
                      "/Bakery\" shop=\"BakeryShopScreen\"/>"
                      "<Level name=\"Old\" id=\"1\" folder=\"" +
                      root +
                      "/Old\"/>"
                      "<Level name=\"PizzaShop\" id=\"1\" folder=\"" +
                      root +
                      "/Pizza\"/>"
                      "<Level name=\"NoFolder\" id=\"2\"/>"
                      "<!-- a comment --><Level id=\"3\" folder=\"x\"/>"
                      "</Levels>");
        // The path has to be set before Init, which loads from it. Init also takes the registry,
        // through which the tests then run load_levels and select_level.
        manager.SetDefinitionsPath(Wide(folder.Join("LevelDefinitions.xml")));
        ASSERT_TRUE(manager.Init(registry));
    }

    // The order matters: the players are built on the scores and the manager on the players, and
    // destruction runs the other way round, with the manager going first.
    TemporaryFolder folder{"level_manager"};
    HSDB scores;
    PlayerManager players{scores};
    CommandListener registry;
    LevelManager manager{players};
};

TEST_F(LevelManagerTest, ReadsTheDefinitionsAndLooksUpLocations) {
    ASSERT_EQ(manager.GetLevels().size(), 2u);
    EXPECT_EQ(manager.GetLevelName(1), L"PizzaShop");
    EXPECT_EQ(manager.GetLevelName(2), L"");
    // Lookups by name ignore case, while the map of names checked below keeps the spelling of the
    // file.
    for (const wchar_t* name : {L"Bakery", L"bakery", L"BAKERY"}) {
        EXPECT_EQ(manager.GetLevelIdByName(name), 0);
        EXPECT_EQ(manager.GetLevelShopByName(name), L"BakeryShopScreen");
        EXPECT_EQ(manager.GetSublevelCountByLevelName(name), 3);
    }
    // A replaced location is gone by name too. An unknown name gives -1, and an unknown id such as
    // 7 gives no days rather than an error.
    EXPECT_EQ(manager.GetLevelIdByName(L"Old"), -1);
    EXPECT_EQ(manager.GetLevelShopByName(L"PizzaShop"), L"");
    EXPECT_EQ(manager.GetSublevelCount(1), 0);
    EXPECT_EQ(manager.GetSublevelCount(7), 0);
    EXPECT_EQ(manager.GetLevelIdsByName(), (std::map<std::wstring, int>{{L"Bakery", 0}, {L"PizzaShop", 1}}));
    EXPECT_EQ(manager.GetEndingLevelId(), 0) << "the pizza shop after the bakery has no days";
    // The purchases are keyed by workspot. A day or a location that does not exist gives an empty
    // map.
    EXPECT_EQ(manager.GetAutoBuyEquipment(0, 2), (std::map<int, std::wstring>{{2, L"Oven"}}));
    EXPECT_TRUE(manager.GetAutoBuyEquipment(0, 9).empty());
    EXPECT_TRUE(manager.GetAutoBuyEquipment(5, 2).empty());
}

// Without a selection the ids are -1, the day is null, and the counts, goals and names are zero or
// empty, so the getters can be called before anything is selected.
TEST_F(LevelManagerTest, NothingIsCurrentAfterLoading) {
    EXPECT_EQ(manager.GetCurrentLevelId(), -1);
    EXPECT_EQ(manager.GetCurrentSublevel(), nullptr);
    EXPECT_EQ(manager.GetCurrentSublevelId(), -1);
    EXPECT_EQ(manager.GetCurrentLevelShop(), L"");
    EXPECT_EQ(manager.GetCurrentLevelSublevelCount(), 0);
    EXPECT_FALSE(manager.HasDailySpecial());
    EXPECT_EQ(manager.GetDailyGoal(), 0.0f);
    // The pair -1, -1 asks for the current location and day. There is none yet, so the map is
    // empty.
    EXPECT_TRUE(manager.GetAutoBuyEquipment(-1, -1).empty());
    EXPECT_FALSE(manager.SelectSublevelInCurrentLevel(1));
    EXPECT_FALSE(manager.StorePositionInPlayer());

    // So it is again after load_levels.
    ASSERT_TRUE(manager.SelectLevelAndSublevel(0, 2));
    registry.ExecuteCommand(L"load_levels");
    EXPECT_EQ(manager.GetCurrentLevelId(), -1);
    EXPECT_EQ(manager.GetCurrentSublevel(), nullptr);
    EXPECT_EQ(manager.GetLevels().size(), 2u);
}

TEST_F(LevelManagerTest, SelectsLocationsAndDays) {
    // A location without days is current all the same.
    EXPECT_FALSE(manager.SelectLevel(1));
    EXPECT_EQ(manager.GetCurrentLevelId(), 1);
    EXPECT_EQ(manager.GetCurrentSublevelId(), -1);
    EXPECT_FALSE(manager.SelectLevel(9));
    EXPECT_EQ(manager.GetCurrentLevelId(), 1);

    // Selecting a location that has days also selects its first one, here day 1.
    EXPECT_TRUE(manager.SelectLevelByName(L"BAKERY"));
    EXPECT_EQ(manager.GetCurrentSublevelId(), 1);
    EXPECT_EQ(manager.GetCurrentLevelShop(), L"BakeryShopScreen");
    EXPECT_EQ(manager.GetCurrentLevelSublevelCount(), 3);
    EXPECT_FALSE(manager.SelectLevelByName(L"pizzashop"));
    EXPECT_EQ(manager.GetCurrentLevelId(), 1);

    EXPECT_TRUE(manager.SelectLevelAndSublevel(0, 2));
    EXPECT_TRUE(manager.HasDailySpecial());
    EXPECT_FLOAT_EQ(manager.GetDailyGoal(), 30.0f);
    // Day 2 has no super goal of its own, so its goal of 30 is returned.
    EXPECT_FLOAT_EQ(manager.GetDailySuperGoal(), 30.0f);
    EXPECT_FLOAT_EQ(manager.GetDailyOrderPrice(), 4.0f);
    // With day 2 of location 0 current, -1, -1 gives the same purchases as 0, 2 does.
    EXPECT_EQ(manager.GetAutoBuyEquipment(-1, -1), (std::map<int, std::wstring>{{2, L"Oven"}}));
    EXPECT_TRUE(manager.SelectSublevelInCurrentLevel(3));
    // A day that does not exist is refused and day 3 stays current.
    EXPECT_FALSE(manager.SelectSublevelInCurrentLevel(4));
    EXPECT_EQ(manager.GetCurrentSublevelId(), 3);
    EXPECT_EQ(manager.DescribeSelection(), L"Location 0 Bakery, day 3 of 3: Third");

    // The console's own selection.
    registry.ExecuteCommand(L"select_level(0,1)");
    EXPECT_EQ(manager.GetCurrentSublevelId(), 1);
}

TEST_F(LevelManagerTest, KeepsThePositionInThePlayer) {
    ASSERT_EQ(players.CreatePlayer(L"Mia"), PlayerManager::Done);
    // Selecting changes only the manager. The player's record follows when the position is stored.
    ASSERT_TRUE(manager.SelectLevelAndSublevel(0, 3));
    EXPECT_TRUE(manager.StorePositionInPlayer());
    EXPECT_EQ(players.GetCurrentLocationId(), 0);
    EXPECT_EQ(players.GetCurrentSublevelId(), 3);

    // A location with no day current stores nothing.
    manager.GetCurrentLevel()->ResetCurrentSublevel();
    EXPECT_FALSE(manager.StorePositionInPlayer());
    EXPECT_EQ(players.GetCurrentSublevelId(), 3);

    // Moves the manager to a location without days, so that the return to location 0, day 3 can
    // come only from the player's record.
    manager.SelectLevel(1);
    EXPECT_TRUE(manager.SelectPlayersPosition());
    EXPECT_EQ(manager.GetCurrentLevelId(), 0);
    EXPECT_EQ(manager.GetCurrentSublevelId(), 3);
}

// Both a missing file and a file with another root make the load return false. The Level inside
// "Locations" is complete, so it is the root that keeps it out.
TEST(LevelManager, MissingOrOddDefinitionsGiveNoLocations) {
    TemporaryFolder folder("level_definitions");
    HSDB scores;
    PlayerManager players(scores);
    LevelManager manager(players);
    manager.SetDefinitionsPath(Wide(folder.Join("missing.xml")));
    EXPECT_FALSE(manager.LoadLevelDefinitions());
    WriteFile(folder, "other.xml", R"(<Locations><Level name="A" id="0" folder="a"/></Locations>)");
    manager.SetDefinitionsPath(Wide(folder.Join("other.xml")));
    EXPECT_FALSE(manager.LoadLevelDefinitions());
    EXPECT_TRUE(manager.GetLevels().empty());
    EXPECT_EQ(manager.GetEndingLevelId(), -1);
}

TEST(LevelManager, SampleDataHasEveryLocationWithItsDays) {
    // The manager is given no path here, and the sample data is found relative to the source
    // folder. The working directory is changed for the whole process and is not set back.
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    HSDB scores;
    PlayerManager players(scores);
    LevelManager manager(players);
    ASSERT_TRUE(manager.LoadLevelDefinitions());
    ASSERT_EQ(manager.GetLevels().size(), 3u);
    EXPECT_GE(manager.GetSublevelCountByLevelName(L"Bakery"), 3);
    EXPECT_EQ(manager.GetSublevelCountByLevelName(L"PizzaShop"), 3);
    EXPECT_EQ(manager.GetSublevelCountByLevelName(L"FashionShop"), 3);
    // The ending belongs to the last location that has days. In the small fixture above, that was
    // the bakery, because nothing after it had any.
    EXPECT_EQ(manager.GetEndingLevelId(), 2) << "the ending follows the boutique's last day";
    ASSERT_TRUE(manager.SelectLevelByName(L"Bakery"));
    const SublevelRef& first = manager.GetCurrentSublevel();
    EXPECT_EQ(first->GetId(), 1);
    EXPECT_GT(first->GetTime(), 0);
    EXPECT_FALSE(first->GetTutorialConfig().empty());
}

// Every sample day's own pieces (its equipment folder's) stay on that day: the
// record the next day begins from keeps only the location's own equipment, which
// any day can place; the shops show a day's record without them (the day itself
// plays on its whole record: DaySetupTest). A day that names a folder of its own
// brings pieces the location has not, and a day that names none brings none. The
// display stand goes on past bakery day 6; its bin and television do not.
TEST(LevelManager, EverySampleDaysOwnPiecesStayOnItsDay) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    HSDB scores;
    PlayerManager players(scores);
    players.CreatePlayer(L"Ann");
    LevelManager manager(players);
    ASSERT_TRUE(manager.LoadLevelDefinitions());
    // The ids are in lower case because shopsOnly lowers each id before looking it up. Every
    // location of the definitions needs an entry, even an empty one, since at() throws for a name
    // that is not here. With the empty set of FashionShop nothing is kept from any day.
    const std::map<std::wstring, std::set<std::wstring>> shopsOwn = {
        {L"Bakery", {L"mixer", L"oven", L"displaystand", L"fridge", L"fridge2", L"mixer2", L"oven2"}},
        {L"PizzaShop",
         {L"pizzaoven1", L"pizzaoven2", L"pizzaoven3", L"pizzaoven4", L"doughbowl", L"saucebowl",
          L"cheesebowl", L"basilbowl", L"mushroombowl", L"pepperonibowl", L"colacooler", L"pizzabin"}},
        {L"FashionShop", {}},
    };
    // Keeps the workspots whose equipment belongs to the location and drops the rest. This is the
    // expected result, worked out without the manager.
    auto shopsOnly = [](const EquipmentMap& map, const std::set<std::wstring>& shop) {
        EquipmentMap kept;
        for (const auto& [spot, id] : map)
            if (shop.count(LowerCaseCopyW(id)))
                kept.emplace(spot, id);
        return kept;
    };
    for (const auto& [levelId, level] : manager.GetLevels()) {
        const std::set<std::wstring>& shop = shopsOwn.at(level->GetName());
        players.SetCurrentLocationId(levelId);
        // Starts empty for each location, so nothing passes from one shop to the next.
        EquipmentMap carried; // what the day before left to the player
        for (const auto& [day, definition] : level->GetSublevels()) {
            const std::string where = NarrowString(level->GetName()) + " day " + std::to_string(day);
            // The two must agree: a day has pieces of its own exactly when it names an equipment
            // folder.
            EXPECT_EQ(manager.GetDaysOwnEquipment(levelId, day).empty(),
                      definition->GetEquipmentFolder().empty())
                << where << ": its own pieces, its folder \""
                << NarrowString(definition->GetEquipmentFolder()) << '"';
            // The day's record as the shop's Play button leaves it: its whole
            // auto-buy, or what the day before left for a day without one.
            const EquipmentMap whole = definition->GetAutoBuyEquipment();
            // A day with an auto-buy replaces what was carried over and does not add to it.
            const EquipmentMap record = whole.empty() ? carried : whole;
            // Location and day are set before the record is begun and filled, so that the
            // equipment lands in this day's record.
            players.SetCurrentSublevelId(day);
            players.BeginSublevelRecord(0);
            // All three maps get the same unfiltered record, so each must come back filtered in
            // the same way.
            players.SetScreenEquipment(record);
            players.SetPossibleEquipment(record);
            players.SetBrokenEquipment(record);
            const EquipmentMap player = shopsOnly(record, shop);
            const DayEquipment shown = manager.StartingEquipment(players, levelId, day);
            EXPECT_EQ(shown.screen, player) << where << ": the shop's room";
            EXPECT_EQ(shown.possible, player) << where;
            EXPECT_EQ(shown.broken, player) << where;
            // The player still stands on this day when the next one is asked for, so its equipment
            // has to come from this day's record. The last day of a location has no next one to
            // check.
            if (level->GetSublevels().count(day + 1)) {
                const DayEquipment next = manager.StartingEquipment(players, levelId, day + 1);
                EXPECT_EQ(next.screen, player) << where << ": what the next day begins from";
                EXPECT_EQ(next.broken, player) << where;
            }
            // The filtered map is passed on, not the whole record. If a day's record held an oven
            // and a tv in the bakery, a following day without an auto-buy would begin with the
            // oven alone.
            carried = player;
        }
    }
    // Names the pieces of one known day, since the loop only checks whether a day has any. The
    // display stand is missing from the set because it counts as the location's own.
    const int bakery = manager.GetLevelIdByName(L"Bakery");
    EXPECT_EQ(manager.GetDaysOwnEquipment(bakery, 6), (std::set<std::wstring>{L"trash", L"tv"}));
}

} // namespace
} // namespace Kit
