// The town map after a location's screens in the game's own program on the
// sample data: whatever a location's day, shop and map loaded, back on the town
// map the game holds the pictures a fresh town map holds and no others, and what
// the switch let go goes back to the system once it is over.

#include "Framework/App/SpareMemory.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FoodManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/scene/AScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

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

// The pictures the shared images keep for reuse that something else still holds
// (a table of the game's, a screen's object), by file: those that stay however
// long the town map is up.
std::set<std::string> KeptAndHeld(GameApp& app) {
    std::set<std::string> held;
    for (const SharedImageStore::KeptPicture& picture : app.GetSharedImages().KeptInUse())
        held.insert(picture.file);
    return held;
}

std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
    std::string missing;
    for (const std::string& name : from)
        if (!in.count(name))
            missing += " " + name;
    return missing;
}

class TownAfterLocations : public ::testing::Test {
protected:
    void SetUp() override {
        app = SampleGame::Start(
            [](GameApp& game) { game.Startup().Add(StartupStep::Progress, PrepareTraveller); });
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
        // No loading animation: each screen shows as soon as it has loaded.
        if (!WithLoadingAnimation())
            app->SetLoadingAnimation(nullptr);
    }
    virtual bool WithLoadingAnimation() const { return false; }
    // Loads the screen and runs until the switch is over: its load joined, the
    // screens left gone, the screen shown.
    void Show(const std::wstring& arguments) {
        CommandListener::Instance().PostCommand(L"load_screen(" + arguments + L")");
        ASSERT_TRUE(RunUntil(*app, [&] { return SwitchOver(arguments); })) << NarrowString(arguments);
    }
    // The same switch as a busy machine may run it: once the loader has started,
    // the main thread updates again only after it has ended.
    void ShowWithTheMainThreadHeldUp(const std::wstring& arguments) {
        CommandListener::Instance().PostCommand(L"load_screen(" + arguments + L")");
        const auto begun = [&] { return app->Screens().IsSwitching() || SwitchOver(arguments); };
        ASSERT_TRUE(RunUntil(*app, begun)) << NarrowString(arguments);
        while (app->Screens().IsLoading())
            std::this_thread::yield();
        ASSERT_TRUE(RunUntil(*app, [&] { return SwitchOver(arguments); })) << NarrowString(arguments);
    }
    bool SwitchOver(const std::wstring& arguments) {
        const std::wstring name = arguments.substr(0, arguments.find(L','));
        ManagedScreen* active = app->Screens().GetActiveScreen();
        return active && active->Name() == name && !app->Screens().IsSwitching() && active->Scene().manager;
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
// player goes from location to location. Each walk comes back to the town map
// with the main thread held up while the town map loads: the screen left is
// freed only after the load, and what it held of the kept pictures stayed kept
// when they were let go on the loader thread.
TEST_F(TownAfterLocations, TheTownMapHoldsOnlyAFreshTownMapsPicturesAfterAnyLocation) {
    Show(L"TownScreen");
    const std::set<std::string> fresh = HeldPictures(*app);
    const std::set<std::string> freshKeptAndHeld = KeptAndHeld(*app);
    const size_t freshKept = app->GetSharedImages().KeptCount();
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
            // What the town map let go the day has loaded again: its equipment
            // placed, its foods (the boutique sells clothes, none), its
            // customers' bubbles.
            EXPECT_FALSE(EquipmentManager::Instance().GetEquipment().empty()) << name;
            EXPECT_EQ(FoodManager::Instance().GetFoodDefinitions().empty(), walk.location == 2) << name;
            EXPECT_TRUE(CustomerLibrary::Instance().GetBubbleTemplate(0)) << name;
        }
        ShowWithTheMainThreadHeldUp(L"TownScreen");

        EXPECT_EQ(Missing(HeldPictures(*app), fresh), "") << name;
        // The day's equipment templates, foods, recipes and bubbles held theirs
        // until the next day replaced them.
        EXPECT_EQ(Missing(KeptAndHeld(*app), freshKeptAndHeld), "") << name;
        EXPECT_EQ(app->GetSharedImages().KeptCount(), freshKept) << name;
    }
}

class TownAfterLocationsWithItsFade : public TownAfterLocations {
protected:
    bool WithLoadingAnimation() const override { return true; }
};

// The memory a switch to the town map lets go goes back at the first rest once
// the switch is over: a return while the loading fade still showed its picture
// of the screen left (and ran its out-transition) left what went after it to the
// pool for the rest of the game, one run in three of the town map 9 MiB more.
TEST_F(TownAfterLocationsWithItsFade, WhatTheTownMapsSwitchLetGoGoesBackOnceTheSwitchIsOver) {
    LoadingAnimation* fade = app->GetLoadingAnimation();
    ASSERT_TRUE(fade);
    SpareMemory& spare = app->GetSpareMemory();
    // What the main menu's switch let go, given back first.
    spare.AtRest(SpareMemory::StillBeforeReturn);
    spare.Wait();
    const int returnsBefore = spare.Returns();
    CommandListener::Instance().PostCommand(L"load_screen(TownScreen)");
    bool returnedDuringTheSwitch = false;
    // A player whose hand is still: the loop rests whenever it may, each rest
    // a chance for the return.
    const auto returned = [&] {
        if (spare.AtRest(SpareMemory::StillBeforeReturn) && (app->Screens().IsLoading() || fade->manager))
            returnedDuringTheSwitch = true;
        return spare.Returns() > returnsBefore;
    };
    ASSERT_TRUE(RunUntil(*app, returned));
    spare.Wait();
    EXPECT_FALSE(returnedDuringTheSwitch);
    ManagedScreen* active = app->Screens().GetActiveScreen();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->Name(), L"TownScreen");
}

} // namespace
