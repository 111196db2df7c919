// The progress map: the day to play next and the icons of a continued game, the
// way into the next day, the replay pick and its question, the hover text kept on
// screen, and the queue of pending notices on its ticks.
#include "MapTestSupport.h"

#include "Game/Screens/TextBox.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

using namespace Kit;
using namespace MapTest;

namespace {

const std::vector<std::wstring> kContinue{L"ProgressScreen", L"Shop", L"Continue"};

class ProgressScreenTest : public MapFixture {
protected:
    ProgressScreenTest() {
        environment.images.images["IMAGE_ICON"] = SceneTest::MakeSolidSheet(1, 1, 40, 40);
        texts.texts[L"ID_TEXT__REPLAY"] = L"Play %s again?";
        texts.texts[L"ID_TEXT__REPLAY_TO_BEAT"] = L"To win, beat your %g points.";
        texts.texts[L"ID_TEXT__SHOP_DESCRIPTION"] = L"The shop";
        players.SetCurrentLocationId(0);
    }

    // Days of the shop won (money above 0) or lost, from day 1.
    void Record(std::vector<float> money) {
        for (size_t i = 0; i < money.size(); ++i)
            players.SetSublevelResult(0, static_cast<int>(i) + 1, money[i], 5, false);
    }
    bool Disabled(const wchar_t* name) {
        GUIButton* button = map.GetLayer(std::wstring())->GetControlWidget<GUIButton>(name);
        return button && button->disabled;
    }
    // The days of the icons that can be picked, in order (back and front each).
    std::vector<int> PickableDays() {
        std::vector<int> days;
        for (const auto& icon : map.DayIcons())
            if (icon->day > 0 && !icon->descText.empty())
                days.push_back(icon->day);
        return days;
    }

    ProgressScreen map{players, levels};
};

TEST_F(ProgressScreenTest, AContinuedGameStandsOnTheDayAfterTheLastOneWon) {
    struct Case {
        std::vector<float> money;
        int currentDay;
        size_t icons;
        std::vector<int> pickable;
        bool playDisabled;
    } cases[] = {
        {{}, 1, 3 + 2, {}, false},
        {{40, 30}, 3, 3 + 6, {1, 1, 2, 2}, false},
        {{40, 0}, 2, 3 + 4, {1, 1}, false},
        {{40, 30, 20}, 3, 3 + 6, {1, 1, 2, 2, 3, 3}, true},
    };
    for (const Case& c : cases) {
        players.DeleteCurrentPlayer();
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(0);
        Record(c.money);
        ProgressScreen screen(players, levels);
        Show(screen, kContinue);
        EXPECT_EQ(screen.CurrentDay(), c.currentDay) << c.money.size();
        EXPECT_EQ(screen.DayCount(), 3);
        EXPECT_EQ(screen.DayIcons().size(), c.icons);
        std::vector<int> days;
        for (const auto& icon : screen.DayIcons())
            if (icon->day > 0 && !icon->descText.empty())
                days.push_back(icon->day);
        EXPECT_EQ(days, c.pickable);
        GUIButton* play = screen.GetLayer(std::wstring())->GetControlWidget<GUIButton>(L"Play");
        ASSERT_TRUE(play);
        EXPECT_EQ(play->disabled, c.playDisabled);
        Hide();
    }
}

TEST_F(ProgressScreenTest, TheRoadCarriesTheLastDayAtItsEndAndTheLocationsMusic) {
    Show(map, kContinue);
    const Point last = map.DayLine().PointAtDistance(map.DayLine().GetLength());
    const auto& icon = map.DayIcons()[map.DayIcons().size() - 1];
    EXPECT_EQ(icon->GetX() + 20, last.x);
    EXPECT_EQ(icon->GetY() + 20, last.y);
    EXPECT_EQ(map.MusicAliasOfMap(), L"MUSIC_SHOP_ROAD");
    EXPECT_EQ(sounds.log.back(), "play:MUSIC_SHOP_ROAD");
}

TEST_F(ProgressScreenTest, PlayStartsTheFirstDayOrTheShopBeforeALaterDay) {
    SceneTest::PostedCommands posted{L"load_game_screen", L"load_shop_screen"};
    Show(map, {L"ProgressScreen", L"Shop"});
    EXPECT_EQ(map.CurrentDay(), 1);
    Run(L"play_selected_game");
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"load_game_screen()"});
    EXPECT_EQ(levels.GetCurrentSublevelId(), 1);
    Hide();

    Record({40, 30});
    ProgressScreen continued(players, levels);
    Show(continued, kContinue);
    Run(L"play_selected_game");
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"load_shop_screen(Shop)"});
    EXPECT_EQ(levels.GetCurrentSublevelId(), 3);
    EXPECT_EQ(players.GetCurrentSublevelId(), 3);
    Hide();
}

TEST_F(ProgressScreenTest, OnlyAShopOfThisBuildOrOfDataStandsBeforeALaterDay) {
    // "Shop" is a screen made of its folder's data; "BakeryShop" has no folder and
    // no screen class (Play then goes straight to the day).
    EXPECT_TRUE(ProgressScreen::ShopCanBeShown(L"Shop"));
    EXPECT_FALSE(ProgressScreen::ShopCanBeShown(L"BakeryShop"));
    EXPECT_FALSE(ProgressScreen::ShopCanBeShown(L"BakeryShopScreen"));
}

TEST_F(ProgressScreenTest, APlayedDayIsPickedForAReplayWithItsQuestion) {
    SceneTest::PostedCommands posted{L"fadein_command"};
    Record({40, 30});
    players.SetSublevelResult(0, 2, 30, 1000000.5f, false);
    Show(map, kContinue);
    posted.Take();
    const auto& icons = map.DayIcons();
    // Day 3 is the current day: its icons cannot be picked.
    const auto& current = icons.back();
    map.MouseDown(current->GetX() + 20, current->GetY() + 20, 1, 1);
    EXPECT_EQ(map.SelectedDay(), -1);

    // Day 2 stands at two thirds of the road; its hover box from its middle, below it.
    const auto& second = icons[4];
    map.MouseMove(second->GetX() + 20, second->GetY() + 20);
    EXPECT_EQ(map.HintBox()->GetText(), second->descText);
    EXPECT_EQ(map.HintBox()->GetX(), second->GetX() + 20);
    EXPECT_EQ(map.HintBox()->GetY(), second->GetY() + second->GetHeight() + 4);
    EXPECT_EQ(environment.cursor, 1);
    // It fades in while the mouse rests on the icon.
    for (int tick = 0; tick < 100; ++tick)
        map.Update();
    EXPECT_GT(map.HintBox()->GetAlpha(), 200);

    map.MouseDown(second->GetX() + 20, second->GetY() + 20, 1, 1);
    EXPECT_EQ(map.SelectedDay(), 2);
    EXPECT_EQ(environment.cursor, 12);
    EXPECT_EQ(map.HintBox()->GetAlpha(), 0);
    posted.Take();
    EXPECT_TRUE(dialogs.IsDialogShown(L"ConfirmReplaySublevel"));
    GUILabel* text = DialogsManager::Instance()
                         .GetDialog(L"ConfirmReplaySublevel")
                         ->GetControlWidget<GUILabel>(L"main_text");
    // It names the result the replay must beat in its unit (the day's recorded
    // points, which the verdict compares), neither its money nor the day's goal,
    // written as the town writes points.
    EXPECT_EQ(text->GetText(), L"Play The shop, Day 2 again? To win, beat your 1000000.5 points.");

    Run(L"replay_sublevel_confirmed");
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"fadein_command(load_screen(Shop,ReplayMode))"});
    EXPECT_EQ(levels.GetCurrentSublevelId(), 2);
    EXPECT_EQ(map.SelectedDay(), -1);
}

TEST_F(ProgressScreenTest, TheHoverBoxIsKeptInsideTheScreenAndOffItsIcon) {
    Record({40, 30, 20});
    Show(map, kContinue);
    // Every icon of the map: the box on the screen, clear of the icon it tells of.
    int boxes = 0;
    for (const auto& icon : map.DayIcons()) {
        map.MouseMove(icon->GetX() + icon->GetWidth() / 2, icon->GetY() + icon->GetHeight() / 2);
        if (icon->descText.empty())
            continue;
        ++boxes;
        const ImageObject& box = *map.HintBox();
        const Rect shown(box.GetX(), box.GetY(), box.GetWidth(), box.GetHeight());
        EXPECT_FALSE(shown.Intersects(Rect(icon->GetX(), icon->GetY(), icon->GetWidth(), icon->GetHeight())))
            << "the box at " << shown.x << "," << shown.y << " covers the icon at " << icon->GetX() << ","
            << icon->GetY();
        EXPECT_TRUE(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= 1024 &&
                    shown.y + shown.height <= 713)
            << shown.x << "," << shown.y;
    }
    EXPECT_GE(boxes, 3);
    // At the screen's right edge the box moves left; near the map's bottom it
    // stands above its icon.
    const Rect low(500, 690, 40, 40);
    const Point above = ProgressScreen::HintBoxPlace(low, Point(230, 60));
    EXPECT_EQ(above, Point(520, 690 - 4 - 60));
    EXPECT_EQ(ProgressScreen::HintBoxPlace(Rect(980, 100, 40, 40), Point(230, 60)), Point(1024 - 230, 144));
}

TEST_F(ProgressScreenTest, PendingNoticesRunOnTheirTicksWhileTheMapWaits) {
    for (int id : {9, 4, 7})
        players.AddTrophyNotify(id);
    players.AddUnlockNotify(L"Bakery");
    SceneTest::PostedCommands ran{L"add_trophy", L"unlock_map_object_redirect", L"load_game_screen"};
    Show(map, {L"ProgressScreen", L"Shop"});
    EXPECT_TRUE(players.GetUnlockNotifies().empty());
    EXPECT_TRUE(Disabled(L"Play"));
    EXPECT_TRUE(Disabled(L"TownMap"));
    Run(L"play_selected_game");

    std::vector<std::pair<int, std::wstring>> seen;
    for (int update = 1; update <= 300; ++update) {
        map.Update();
        for (const std::wstring& text : ran.Take())
            seen.emplace_back(update, text);
    }
    const std::vector<std::pair<int, std::wstring>> expected{{101, L"add_trophy(4,1)"},
                                                             {202, L"add_trophy(7,1)"},
                                                             {203, L"add_trophy(9,1)"},
                                                             {204, L"unlock_map_object_redirect(Bakery)"}};
    EXPECT_EQ(seen, expected) << "the play command during the notices was ignored";
    EXPECT_FALSE(Disabled(L"Play"));
    EXPECT_FALSE(Disabled(L"TownMap"));
}

TEST_F(ProgressScreenTest, AStillMapMarksItselfOnlyWhenItsLookChanges) {
    Record({120});
    Show(map, kContinue);
    map.Update(); // its first look
    const auto marksIn100Ticks = [&] {
        int marks = 0;
        for (int tick = 0; tick < 100; ++tick) {
            map.dirty = false;
            map.Update();
            marks += map.dirty ? 1 : 0;
        }
        return marks;
    };
    EXPECT_EQ(marksIn100Ticks(), 0);
    ASSERT_FALSE(map.DayIcons().empty());
    DayIcon& icon = *map.DayIcons().front();
    icon.SetPosition(icon.GetX() + 10, icon.GetY(), false);
    EXPECT_EQ(marksIn100Ticks(), 1) << "an icon moved";
}

TEST_F(ProgressScreenTest, OnlyUnlocksRunOnTheFirstUpdate) {
    players.AddUnlockNotify(L"Bakery");
    SceneTest::PostedCommands ran{L"unlock_map_object_redirect"};
    Show(map, {L"ProgressScreen", L"Shop"});
    map.Update();
    EXPECT_EQ(ran.Take(), std::vector<std::wstring>{L"unlock_map_object_redirect(Bakery)"});
}

} // namespace
