// A day played again from the map is not where the player stands: the player's
// current day stays the one they stood on, while the level manager's selection
// is the day played. What a day records at its start, while it runs and at its
// end goes to the record of the day played, and what it reads comes from there;
// the records of the days before and after it stay as they were, and so does
// where the player stands.
#include "PlayTestSupport.h"

#include "Game/Equipment/AutoServer.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/FashionShop.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Kit::PlayTest {
namespace {

constexpr int kReplayBakery = 0, kReplayPizzaShop = 1, kReplayBoutique = 2;
// Days 1 and 2 won and the shop before day 3 visited: the player stands on day 3.
constexpr int kStandsOn = 3;

bool Lists(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each day's record as its own day left it, with marks that differ from day to
// day: the collections (Summer bought before day 2), the recipes and the
// components bought by then, the autoserver on spot 5 and a broken piece.
SublevelProgress RecordOfDay(int day) {
    SublevelProgress record;
    record.moneyEarned = day < kStandsOn ? 40.0f * day : 0.0f;
    record.pointsEarned = record.moneyEarned;
    record.moneySpend = 10.0f * day;
    record.collections =
        day == 1 ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"Spring", L"Summer"};
    record.boughtRecipes = {L"Recipe" + std::to_wstring(day)};
    record.boughtComponents = {L"Cheese"};
    if (day >= 2)
        record.boughtComponents.push_back(L"Olive");
    if (day >= 3)
        record.boughtComponents.push_back(L"Pepperoni");
    record.screenEquipment = {{1, L"Mixer"}, {5, L"AutoServer"}};
    record.brokenEquipment = {{day, L"Oven"}};
    return record;
}

// The real locations (Data/Resources/Levels) and the program's own managers, the
// player manager told of the day in play as the game tells it.
class ReplayedDayRecords : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(KIT_SOURCE_DIR);
        ASSERT_TRUE(levels.LoadLevelDefinitions());
        PlayerManagerServices services;
        services.dayInPlay = [this] {
            return DayPlace{levels.GetCurrentLevelId(), levels.GetCurrentSublevelId()};
        };
        players.SetServices(services);
        ASSERT_EQ(players.CreatePlayer(L"Ann"), PlayerManager::Done);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // The player of the location's first three days, standing on the third; the
    // map's replay selects the day played.
    void StandOnDayThree(int location) {
        PlayerProgress& progress = players.GetCurrentPlayer()->GetProgress();
        progress.locations.clear();
        for (int day = 1; day <= kStandsOn; ++day)
            progress.locations[location].sublevels[day] = RecordOfDay(day);
        players.SetCurrentLocationId(location);
        players.SetCurrentSublevelId(kStandsOn);
        ASSERT_TRUE(levels.SelectLevelAndSublevel(location, kStandsOn));
    }
    void PlayAgain(int location, int day) { ASSERT_TRUE(levels.SelectLevelAndSublevel(location, day)); }

    DayServices Services() {
        DayServices services;
        services.players = &players;
        services.levels = &levels;
        return services;
    }
    static std::vector<std::wstring> Arguments(const wchar_t* screen, bool replay) {
        return replay ? std::vector<std::wstring>{screen, L"ReplayMode"} : std::vector<std::wstring>{screen};
    }
    const SublevelProgress& Record(int location, int day) {
        return players.GetCurrentPlayer()->GetProgress().locations[location].sublevels[day];
    }

    SessionTest::OwnSession session;
    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    PlayerManager& players = PlayerManager::Instance();
    LevelManager& levels = LevelManager::Instance();
    std::filesystem::path previous;
};

// Each runs what a location's day records or reads on the day selected (played
// again when it is not the day the player stands on), and checks what the day's
// own record shows for it.
class ReplayedDayRecordsTable : public ReplayedDayRecords {
public:
    void RunFashionStock(int day, bool replay) {
        FashionShop shop(Services());
        shop.arguments = Arguments(L"FashionShop", replay);
        shop.ReadArguments();
        shop.StockTheDay();
        const std::vector<std::wstring>& owned = Record(kReplayBoutique, day).collections;
        if (day == 1)
            EXPECT_EQ(owned, std::vector<std::wstring>{L"Spring"}) << "the first day's free collection";
        else
            EXPECT_EQ(owned, (std::vector<std::wstring>{L"Spring", L"Summer"}));
        EXPECT_EQ(shop.Stock().CollectionClothes().count(L"Summer"), day == 1 ? 0u : 1u)
            << "on sale: what the day owned";
    }
    void RunBakeryEnd(int day, bool replay) {
        RecordingBakery screen(Services());
        screen.arguments = Arguments(L"Bakery", replay);
        screen.ReadArguments();
        screen.Day().LoadLevelSettings();
        // A day after the first starts with the pieces its record left broken.
        EquipmentMap broken = day > 1 ? EquipmentMap{{day, L"Oven"}} : EquipmentMap{};
        EXPECT_EQ(screen.Day().brokenEquipment, broken) << "read from the day's record";
        screen.Day().brokenEquipment[7] = broken[7] = L"Mixer";
        screen.Day().AddIncome(500.0f); // above every day's goal and earlier result
        screen.SaveDayResult();
        EXPECT_EQ(Record(kReplayBakery, day).brokenEquipment, broken);
    }
    void RunAutoServerUsedUp(int day, bool) {
        AutoServer server(L"AutoServer");
        server.SetCount(1);
        ASSERT_TRUE(server.UseOnce());
        EXPECT_EQ(Record(kReplayBakery, day).screenEquipment, (EquipmentMap{{1, L"Mixer"}}));
        EXPECT_EQ(Record(kReplayBakery, day).possibleEquipment, (EquipmentMap{{5, L"AutoServer"}}));
    }
    void RunFoodsOfTheDay(int day, bool) {
        FoodManager foods;
        foods.SetProgress(nullptr);
        ASSERT_TRUE(foods.LoadRecipes());
        const std::vector<std::wstring> available = foods.BuildAvailableFoodNames();
        EXPECT_TRUE(Lists(available, L"Cheese"));
        EXPECT_EQ(Lists(available, L"Olive"), day >= 2) << "bought before day 2";
        EXPECT_EQ(Lists(available, L"Pepperoni"), day >= 3) << "bought before day 3";
        // The free recipes are recorded as bought, on the day played.
        const std::vector<std::wstring>& recipes = Record(kReplayPizzaShop, day).boughtRecipes;
        EXPECT_TRUE(Lists(recipes, L"Recipe" + std::to_wstring(day)));
        EXPECT_TRUE(Lists(recipes, L"Marinara"));
    }
};

// What a location's day records or reads.
struct RecordAction {
    const char* what;
    int location;
    void (ReplayedDayRecordsTable::*run)(int day, bool replay);
};

TEST_F(ReplayedDayRecordsTable, ADayPlayedAgainRecordsAndReadsItsOwnRecordAndLeavesTheOthers) {
    const RecordAction actions[] = {
        {"the boutique's stock at the day's start (the first day gives the free collections)",
         kReplayBoutique, &ReplayedDayRecordsTable::RunFashionStock},
        {"the bakery's end of a day won (the broken pieces)", kReplayBakery,
         &ReplayedDayRecordsTable::RunBakeryEnd},
        {"the bakery's autoserver used up (it leaves the pieces owned for the offered ones)", kReplayBakery,
         &ReplayedDayRecordsTable::RunAutoServerUsedUp},
        {"the pizza shop's foods (the components bought by then; the free recipes recorded)",
         kReplayPizzaShop, &ReplayedDayRecordsTable::RunFoodsOfTheDay},
    };
    for (const RecordAction& action : actions)
        for (int day = 1; day <= kStandsOn; ++day) {
            const bool replay = day != kStandsOn;
            SCOPED_TRACE(std::string(action.what) + ", day " + std::to_string(day) +
                         (replay ? " played again" : " played where the player stands"));
            StandOnDayThree(action.location);
            if (replay)
                PlayAgain(action.location, day);
            const PlayerProgress before = players.GetCurrentPlayer()->GetProgress();
            (this->*action.run)(day, replay);
            const PlayerProgress& after = players.GetCurrentPlayer()->GetProgress();
            for (int other = 1; other <= kStandsOn; ++other) {
                if (other == day)
                    continue;
                EXPECT_TRUE(Record(action.location, other) ==
                            before.locations.at(action.location).sublevels.at(other))
                    << "day " << other << "'s record changed";
            }
            EXPECT_EQ(after.curSubLevelID, kStandsOn) << "where the player stands";
            EXPECT_EQ(after.locations.size(), 1u);
            EXPECT_EQ(after.locations.at(action.location).sublevels.size(), 3u);
        }
}

} // namespace
} // namespace Kit::PlayTest
