// The town map after a location's screens in the game's own program on the
// sample data: whatever a location's day, shop and map loaded, back on the town
// map the game holds the pictures a fresh town map holds and no others.

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Kit;
using Kit::SampleGame::RunUntil;

// A player who has won the first day of every location, each open on the town map.
void PrepareTraveller() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ida");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"PizzaShop", 2}, {L"FashionShop", 2}});
    for (int location = 0; location < 3; ++location)
        players.SetSublevelResult(location, 1, 150, 160, true);
    players.SetCurrentLocationId(0);
    players.SetCurrentSublevelId(2);
}

// The pictures the resource manager holds now, by id.
std::set<std::string> HeldPictures(GameApp& app) {
    std::set<std::string> held;
    CriticalSectionLock hold(app.Resources().GetLock());
    for (const auto& [id, record] : app.Resources().GetImageMap())
        if (static_cast<const ResourceManager::ImageRes&>(*record).image)
            held.insert(id);
    return held;
}

class TownAfterLocations : public ::testing::Test {
protected:
    void SetUp() override {
        app = SampleGame::Start(
            [](GameApp& game) { game.Startup().Add(StartupStep::Progress, PrepareTraveller); });
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
        // No loading animation: each screen shows as soon as it has loaded.
        app->SetLoadingAnimation(nullptr);
    }
    // Loads the screen and runs until it shows.
    void Show(const std::wstring& arguments) {
        const std::wstring name = arguments.substr(0, arguments.find(L','));
        CommandListener::Instance().PostCommand(L"load_screen(" + arguments + L")");
        const auto shown = [&] {
            ManagedScreen* active = app->Screens().GetActiveScreen();
            return active && active->Name() == name && !app->Screens().IsLoading();
        };
        ASSERT_TRUE(RunUntil(*app, shown)) << NarrowString(arguments);
    }

    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope{session};
    std::unique_ptr<GameApp> app;
};

// Every location's shop between days, left for its day or for the town map: the
// shops load the book, the location's room and its equipment beside their own
// pictures, which stayed for the rest of the game, and the day its customers,
// bubbles, foods and power-ups. The walks follow one another in one game, as a
// player goes from location to location.
TEST_F(TownAfterLocations, TheTownMapHoldsOnlyAFreshTownMapsPicturesAfterAnyLocation) {
    Show(L"TownScreen");
    const std::set<std::string> fresh = HeldPictures(*app);
    ASSERT_FALSE(fresh.empty());
    const struct {
        int location;
        const wchar_t* shop;
        const wchar_t* day; // null: the shop is left for the town map
    } walks[] = {
        {0, L"BakeryShopScreen", L"Bakery"},          {0, L"BakeryShopScreen", nullptr},
        {1, L"PizzaShopScreen", L"PizzaShop"},        {1, L"PizzaShopScreen", nullptr},
        {2, L"CollectionShopScreen", L"FashionShop"}, {2, L"CollectionShopScreen", nullptr},
    };
    for (const auto& walk : walks) {
        const std::string name = NarrowString(walk.shop) + (walk.day ? ", then the day" : ", left");
        PlayerManager::Instance().SetCurrentLocationId(walk.location);
        PlayerManager::Instance().SetCurrentSublevelId(2);
        ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(walk.location, 2)) << name;
        Show(walk.shop);
        if (walk.day) {
            Show(walk.day);
            // Its own room's goal logos, which every location's room defines, for
            // its dialogs: not records left in a room that another visit let go.
            EXPECT_TRUE(app->Resources().FindImage("ID_IMAGE_SUPER_GOAL_BADGE")) << name;
        }
        Show(L"TownScreen");

        std::string extra;
        for (const std::string& id : HeldPictures(*app))
            if (!fresh.count(id))
                extra += " " + id;
        EXPECT_EQ(extra, "") << name;
    }
}

} // namespace
