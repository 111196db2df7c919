// Setting a day up: the shop's equipment files, the day's length, the equipment
// maps saved for the day (by the shop's visit before it).
#include "DayFixture.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"

#include <unistd.h>

namespace Kit {
namespace {

using namespace DayTest;

class DaySetupTest : public DayFixture {
protected:
    void SetUp() override {
        town.AddLocation("Bakery", 0, 5, [](int day) {
            return "time=\"" + std::to_string(day == 1 ? 90 : 60) + "\" goal=\"100\"";
        });
        town.WriteDay(
            "Bakery", 2,
            R"(<Sublevel id="2" name="D2" time="60"><EquipmentFolder>Winter</EquipmentFolder></Sublevel>)");
    }
    void SaveMaps(int dayId, const std::wstring& prefix) {
        town.GoTo(0, dayId);
        town.players.SetSublevelResult(0, dayId, 0, 0, false);
        town.players.SetScreenEquipment({{0, prefix + L"Oven"}});
        town.players.SetPossibleEquipment({{1, prefix + L"Mixer"}});
        town.players.SetBrokenEquipment({{0, prefix + L"Oven"}});
    }
};

TEST_F(DaySetupTest, ADayOf90SecondsLasts9000Ticks) {
    PlayingDay& day = LoadDay(1);
    EXPECT_EQ(day.levelTimer.GetPeriod(), 9000);
    EXPECT_EQ(day.goal, 100);
    EXPECT_EQ(stage.loads.front(), L"group Customers");
}

TEST_F(DaySetupTest, EquipmentFilesOfTheShopAndOfTheDay) {
    town.Load(0, 2);
    PlayingDay day(stage, town.Services(), false);
    day.ReadLaunchArguments({L"Bakery"});
    day.LoadEquipmentDescriptions();
    day.LoadScreenEquipment();
    EXPECT_EQ(stage.loads, (std::vector<std::wstring>{
                               L"descriptions Data/Resources/Equipment/Bakery/Description.xml",
                               L"manifest Data/Resources/Equipment/Bakery/resources.xml",
                               L"manifest Data/Resources/Equipment/Bakery/Winter/resources.xml",
                               L"templates Data/Resources/Equipment/Bakery/Equipment.xml",
                               L"templates+ Data/Resources/Equipment/Bakery/Winter/Equipment.xml",
                               L"fill",
                           }));
}

TEST_F(DaySetupTest, SavedEquipmentMapsOfTheDayOrTheDayBefore) {
    town.Load(0, 1);
    SaveMaps(2, L"two");
    SaveMaps(4, L"four");
    // Day 2: the settings take the screen and broken maps.
    town.GoTo(0, 2);
    PlayingDay second(stage, town.Services(), false);
    second.ReadLaunchArguments({L"Bakery"});
    second.LoadLevelSettings();
    EXPECT_EQ(second.screenEquipment, (EquipmentMap{{0, L"twoOven"}}));
    EXPECT_EQ(second.brokenEquipment, (EquipmentMap{{0, L"twoOven"}}));
    EXPECT_TRUE(second.possibleEquipment.empty());
    // Day 5 without its own maps: the shop's visit before it opens on all three of
    // day 4, its Play saves them as day 5's, and the day takes them.
    town.GoTo(0, 5);
    const ShopRules::Ledger visit = OpenShopVisit(town.players, town.levels, 0, 5);
    EXPECT_EQ(visit.screen, (EquipmentMap{{0, L"fourOven"}}));
    EXPECT_EQ(visit.possible, (EquipmentMap{{1, L"fourMixer"}}));
    EXPECT_EQ(visit.broken, (EquipmentMap{{0, L"fourOven"}}));
    SaveShopVisit(town.players, visit);
    PlayingDay fifth(stage, town.Services(), false);
    fifth.ReadLaunchArguments({L"Bakery"});
    fifth.LoadLevelSettings();
    EXPECT_EQ(fifth.screenEquipment, (EquipmentMap{{0, L"fourOven"}}));
    EXPECT_EQ(fifth.brokenEquipment, (EquipmentMap{{0, L"fourOven"}}));
}

// The day before's own pieces (the sample bin and television of its folder) stood
// on that day alone: the day plays on its whole record, and the next day, through
// the shop's visit before it, sets up with the player's pieces only.
TEST_F(DaySetupTest, TheDayBeforesOwnPiecesStayOnThatDay) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0); // the sample equipment files
    town.WriteDay(
        "Bakery", 3,
        R"(<Sublevel id="3" name="D3" time="60"><EquipmentFolder>Extras</EquipmentFolder></Sublevel>)");
    town.Load(0, 3);
    town.players.SetSublevelResult(0, 3, 10, 10, false);
    town.players.SetScreenEquipment({{2, L"Oven"}, {3, L"DisplayStand"}, {23, L"Trash"}, {24, L"TV"}});
    town.players.SetBrokenEquipment({{24, L"TV"}, {2, L"Oven"}});
    PlayingDay third(stage, town.Services(), false);
    third.ReadLaunchArguments({L"Bakery"});
    third.LoadLevelSettings();
    EXPECT_EQ(third.screenEquipment,
              (EquipmentMap{{2, L"Oven"}, {3, L"DisplayStand"}, {23, L"Trash"}, {24, L"TV"}}));
    town.GoTo(0, 4);
    SaveShopVisit(town.players, OpenShopVisit(town.players, town.levels, 0, 4));
    PlayingDay fourth(stage, town.Services(), false);
    fourth.ReadLaunchArguments({L"Bakery"});
    fourth.LoadLevelSettings();
    EXPECT_EQ(fourth.screenEquipment, (EquipmentMap{{2, L"Oven"}, {3, L"DisplayStand"}}));
    EXPECT_EQ(fourth.brokenEquipment, (EquipmentMap{{2, L"Oven"}}));
}

TEST_F(DaySetupTest, ReadingTheSettingsResetsTheDayOutsideReplays) {
    town.Load(0, 3);
    town.players.SetSublevelResult(0, 3, 40, 40, true);
    town.players.SetLocationMoney(100);
    PlayingDay replay(stage, town.Services(), false);
    replay.ReadLaunchArguments({L"Bakery", L"ReplayMode"});
    replay.LoadLevelSettings();
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 100);
    PlayingDay day(stage, town.Services(), false);
    day.ReadLaunchArguments({L"Bakery"});
    day.LoadLevelSettings();
    EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), 60);
    EXPECT_FLOAT_EQ(day.startLocationMoney, 100); // read before the reset
}

} // namespace
} // namespace Kit
