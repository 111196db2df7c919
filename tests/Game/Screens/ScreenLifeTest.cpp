// A screen's life on the main thread: joining the widget tree, activation with its
// music, the generic pause while a modal dialog is up, one tick's order, the goal
// logos, queued objects, the customer managers and the mouse and keys.
#include "ScreenTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/Faders.h"

#include <tinyxml.h>

#include <algorithm>

using namespace Kit;
using namespace ScreenTest;

namespace {

// A screen that can claim to play day 1 and refuse its scene XML.
class DayScreen : public Screen {
public:
    using Screen::Screen;
    bool IsFirstDayOfLevel() const override { return firstDay; }
    bool LoadExtra(const TiXmlElement*) override { return extraLoads; }
    bool firstDay = false;
    bool extraLoads = true;
};

class ScreenLifeTest : public ::testing::Test {
protected:
    ScreenLifeTest() {
        AddShopImages(environment.images);
        SetActiveSceneSource([this] { return screen.get(); });
        dialogs.LoadDialogs(L"Shop");
    }
    ~ScreenLifeTest() override {
        if (screen && shown) {
            screen->Deactivate();
            manager.RemoveWidget(screen.get());
        }
        screen.reset();
        SetActiveSceneSource(nullptr);
    }

    // The fixture's shop, loaded and shown as the screen manager shows it.
    DayScreen& Show(bool generic = true) {
        screen = std::make_unique<DayScreen>(L"Shop");
        screen->genericScreen = generic;
        screen->LoadScreenFolder({});
        EXPECT_TRUE(screen->LoadDocument(L"Data/Resources/Screens/Shop/Shop.xml"));
        manager.AddWidget(screen.get());
        screen->Activate(&manager);
        shown = true;
        return *screen;
    }

    WorkingFolder folder;
    TestEnvironment environment;
    TestSounds sounds;
    TestCustomerManagers customers;
    TestWidgetManager manager{1024, 768};
    DialogsManager dialogs;
    std::unique_ptr<DayScreen> screen;
    bool shown = false;
};

// A screen is made as the switch to it begins, before the screen left is drawn
// once more for the loading fade (and on the loading thread while the logos are
// drawn): it leaves the display's copies of the shared pictures alone, as that
// draw would make them again on the main thread (the bakery's day: 16 MiB). The
// switch drops them once that draw is done, clearing the screen left's objects.
TEST_F(ScreenLifeTest, MakingAScreenLeavesThePicturesCopiesToTheSwitch) {
    auto made = std::make_unique<DayScreen>(L"Shop");
    EXPECT_EQ(environment.copiesDropped, 0);
    made->ClearSceneObjects();
    EXPECT_EQ(environment.copiesDropped, 1);
}

TEST_F(ScreenLifeTest, ActivationRestartsTheScreensMusicAndFadesTheRest) {
    struct Case {
        bool playing;
        bool firstDay;
        bool firstAliasKnown;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, true, {"fade all", "play:MUSIC_SHOP"}},
        {true, false, false, {"stop:MUSIC_SHOP", "fade all", "play:MUSIC_SHOP"}},
        {false, true, true, {"fade all", "play:MUSIC_SHOP_FIRST"}},
        {false, true, false, {"fade all", "play:MUSIC_SHOP"}},
    };
    for (const Case& c : cases) {
        sounds.log.clear();
        sounds.playing.clear();
        sounds.aliases.clear();
        if (c.playing)
            sounds.playing.insert("MUSIC_SHOP");
        if (c.firstAliasKnown)
            sounds.aliases.insert("MUSIC_SHOP_FIRST");
        DayScreen day(L"Shop");
        day.firstDay = c.firstDay;
        day.Activate(&manager);
        EXPECT_EQ(sounds.log, c.expected);
        day.Deactivate();
    }
}

TEST_F(ScreenLifeTest, JoiningTheTreeBringsTheScreenFaderAndTheGameFader) {
    DayScreen& shop = Show();
    ASSERT_NE(shop.screenFader, nullptr);
    ASSERT_NE(shop.gameFader, nullptr);
    EXPECT_TRUE(manager.HasWidget(shop.screenFader.get()));
    shop.Deactivate();
    manager.RemoveWidget(&shop);
    shown = false;
    EXPECT_EQ(shop.screenFader, nullptr);
    EXPECT_FALSE(shop.gameFader);
}

TEST_F(ScreenLifeTest, AGenericScreenPausesUnderAModalDialogOnlyAfterItsFirstUpdate) {
    DayScreen& shop = Show();
    dialogs.ShowDialog(L"Question");
    ASSERT_TRUE(dialogs.IsDialogShown(L""));
    shop.UpdatePauseState();
    EXPECT_FALSE(shop.IsPaused()) << "no pause before the first full update";

    shop.Update(); // the first full update
    EXPECT_FALSE(shop.IsPaused());
    shop.Update();
    EXPECT_TRUE(shop.IsPaused());
    shop.Update();
    EXPECT_EQ(sounds.log.back(), "pause:on");

    dialogs.HideDialog(L"Question");
    shop.Update();
    EXPECT_FALSE(shop.IsPaused());
    shop.Update();
    EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "pause:on"), 1) << "told once per change";
    EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "pause:off"), 1);

    // An inactive window pauses too; a leaving screen never unpauses.
    environment.windowActive = false;
    shop.Update();
    EXPECT_TRUE(shop.IsPaused());
    environment.windowActive = true;
    shop.leaving = true;
    shop.Update();
    EXPECT_TRUE(shop.IsPaused());
}

TEST_F(ScreenLifeTest, PausingSwitchesTheRunningDaysCustomerManager) {
    DayScreen& shop = Show(false);
    customers.current = &customers.pizza;
    shop.levelRunning = true;
    customers.log.clear();
    shop.SetPaused(true);
    shop.SetPaused(false);
    EXPECT_EQ(customers.log, (std::vector<std::string>{"pizza deactivate", "pizza activate"}));
    shop.levelRunning = false;
    customers.log.clear();
    shop.SetPaused(true);
    EXPECT_TRUE(customers.log.empty());
}

TEST_F(ScreenLifeTest, StoppingCustomersStopsTheCurrentThenAllFourInOrder) {
    DayScreen& shop = Show(false);
    customers.current = &customers.tps;
    shop.levelRunning = true;
    customers.log.clear();
    shop.StopCustomerManagers();
    EXPECT_FALSE(shop.levelRunning);
    EXPECT_EQ(customers.log,
              (std::vector<std::string>{"tps deactivate", "tps clear", "tps forget", "fps deactivate",
                                        "tps deactivate", "shop deactivate", "pizza deactivate", "fps clear",
                                        "tps clear", "shop clear", "pizza clear"}));
    unsigned char answer = 0;
    EXPECT_TRUE(shop.CustomerAcceptsAt(0, 1, answer));
    EXPECT_EQ(answer, 7);
    customers.current = nullptr;
    EXPECT_FALSE(shop.CustomerAcceptsAt(0, 1, answer));
    EXPECT_FALSE(shop.CanServeCustomerAt(1));
}

TEST_F(ScreenLifeTest, AGoalLogoThatFadesOutIsDroppedTheDailySpecialStays) {
    DayScreen& shop = Show(false);
    auto fading = [] {
        auto logo = std::make_shared<ImageObject>();
        logo->SetAlpha(51);
        logo->StartFadeOut();
        return logo;
    };
    shop.goalLogo = fading();
    shop.superGoalLogo = std::make_shared<ImageObject>();
    shop.dailySpecialLogo = fading();
    for (int i = 0; i < 10; ++i)
        shop.Update();
    EXPECT_EQ(shop.goalLogo, nullptr);
    EXPECT_NE(shop.superGoalLogo, nullptr) << "still visible";
    ASSERT_NE(shop.dailySpecialLogo, nullptr);
    EXPECT_FALSE(shop.dailySpecialLogo->IsVisible());
}

TEST_F(ScreenLifeTest, QueuedObjectsJoinAndLeaveAtTheNextUpdate) {
    DayScreen& shop = Show(false);
    const size_t before = shop.sceneObjects.Size();
    auto coin = std::make_shared<ImageObject>();
    shop.QueueAddObject(coin, 3);
    EXPECT_FALSE(shop.sceneObjects.Contains(coin));
    shop.Update();
    EXPECT_TRUE(shop.sceneObjects.Contains(coin));
    shop.QueueRemoveObject(coin.get());
    shop.Update();
    EXPECT_EQ(shop.sceneObjects.Size(), before);
    EXPECT_FALSE(shop.RemoveObject(coin));
    EXPECT_FALSE(shop.RemoveObject(nullptr));
}

// Placed equipment is numbered by the equipment manager and sits at its own layer;
// clearing the screen's objects empties the live list, except on the movie screen
// between two days (its name compared exactly).
TEST_F(ScreenLifeTest, EquipmentJoinsTheLiveListAtItsLayerAndGoesWithTheObjects) {
    EquipmentManager& equipment = EquipmentManager::Instance();
    for (const wchar_t* name : {L"Shop", L"MovieLauncher", L"movielauncher"}) {
        SCOPED_TRACE(Narrow(name));
        DayScreen screen(name);
        auto oven = std::make_shared<Equipment>(L"Oven");
        oven->SetLayer(9, false);
        auto mixer = std::make_shared<Equipment>(L"Mixer");
        mixer->SetLayer(1, false);
        screen.AddEquipment(oven);
        screen.AddEquipment(nullptr);
        screen.AddEquipment(mixer);
        ASSERT_EQ(equipment.GetEquipment().size(), 2u);
        EXPECT_EQ(oven->GetIndex(), 1);
        EXPECT_EQ(mixer->GetIndex(), 2);
        std::deque<ImageObjectRef> listed;
        screen.sceneObjects.CollectObjects(listed);
        EXPECT_EQ(listed, (std::deque<ImageObjectRef>{mixer, oven})) << "layer 1 before layer 9";

        screen.ClearSceneObjects();
        EXPECT_EQ(screen.sceneObjects.Size(), 0u);
        const bool kept = std::wstring(name) == L"MovieLauncher";
        EXPECT_EQ(equipment.GetEquipment().size(), kept ? 2u : 0u);
        equipment.ClearEquipment();
    }
}

TEST_F(ScreenLifeTest, TheMouseReachesTheTopmostSceneObject) {
    DayScreen& shop = Show(false);
    SceneTest::PostedCommands posted({L"echo"});
    ImageObject& lamp = *shop.sceneImages[L"lamp"];
    lamp.SetClickable(true);
    shop.Update();
    shop.MouseDown(lamp.GetX() + 5, lamp.GetY() + 5, 1, 1);
    EXPECT_EQ(shop.pressedObject, &lamp);
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"echo(lamp)"});
    shop.MouseDown(1000, 700, 1, 1);
    EXPECT_EQ(shop.pressedObject, nullptr);
}

TEST_F(ScreenLifeTest, ArrowKeysScrollOnlyAScrollingScene) {
    DayScreen& shop = Show(false);
    const Vec2 centre = shop.GetViewCenter();
    shop.KeyDown(0x27);
    EXPECT_EQ(shop.GetViewCenter().x, centre.x) << "the shop does not scroll";
    shop.scrollByKeyboard = true;
    shop.KeyDown(0x27);
    EXPECT_NE(shop.GetViewCenter().x, centre.x);
}

TEST_F(ScreenLifeTest, TheSceneXmlLoadsOnlyWhenTheScreensOwnPartDoesToo) {
    DayScreen refusing(L"Shop");
    refusing.extraLoads = false;
    EXPECT_TRUE(refusing.LoadDocument(L"Data/Resources/Screens/Shop/Shop.xml")) << "the file reads";
    EXPECT_FALSE(refusing.IsLayoutLoaded());
    DayScreen taking(L"Shop");
    EXPECT_TRUE(taking.LoadDocument(L"Data/Resources/Screens/Shop/Shop.xml"));
    EXPECT_TRUE(taking.IsLayoutLoaded());
}

} // namespace
