// The town map: a new player's town, the reveal with its particles, sound and
// arrow, the notices on their ticks, unlocks that arrive after the folder load,
// the play dialog and the town's save elements.
#include "MapTestSupport.h"

#include "Game/Screens/Town/TownScreen.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>

using namespace Kit;
using namespace MapTest;

namespace {

// Drives a town screen through its commands and updates, and checks what it shows, what it posts
// and what it writes back to the player. A location's level goes from 0, locked, through 1,
// unlocked and waiting, to 2, revealed. The tests set these levels on the player before or after
// Show, let an update or check_unlocked_shop do the reveal, and then compare the town's state with
// the player's. Posted commands are collected by name and emptied by Take, so the place of each
// Take call decides which step a check covers.
class TownScreenTest : public MapFixture {
protected:
    TownScreenTest() {
        // Members are built before this body runs, so town is constructed while these sheets are
        // still absent; they have to be there by the time a test calls Show. The sizes matter too:
        // the shop's 90 x 60 decides the particle area expected below.
        auto& images = environment.images.images;
        images["IMAGE_TOWN_LOCKED"] = SceneTest::MakeSolidSheet(1, 1, 60, 40);
        images["IMAGE_TOWN_SHOP"] = SceneTest::MakeSolidSheet(1, 1, 90, 60);
        images["IMAGE_TOWN_BAKERY"] = SceneTest::MakeSolidSheet(1, 1, 120, 90);
        images["IMAGE_TOWN_ARROW"] = SceneTest::MakeSolidSheet(2, 1, 30, 20);
        images["IMAGE_TOWN_SMOKE"] = SceneTest::MakeSolidSheet(2, 1, 10, 10);
    }

    bool InScene(const std::wstring& id) {
        // An id without a picture gives an empty reference, which counts as not in the scene.
        const ImageObjectRef& image = town.sceneImages[id];
        return image && town.sceneObjects.Contains(image);
    }

    TownScreen town{players, levels};
};

TEST_F(TownScreenTest, ANewPlayersFirstLocationIsRevealedOnTheFirstUpdate) {
    // Declared before Show, because the tutorial command is posted while the screen is being
    // shown.
    SceneTest::PostedCommands posted{L"screen_particles", L"activate_tutorial"};
    Show(town);
    const std::map<std::wstring, int> fresh{{L"Bakery", 0}, {L"Shop", 1}};
    EXPECT_EQ(town.TownMap(), fresh);
    EXPECT_EQ(players.GetTownUpgrades(), fresh) << "written to the player at once";
    EXPECT_TRUE(InScene(L"ID_SHOP_1"));
    EXPECT_TRUE(InScene(L"ID_BAKERY_0"));
    EXPECT_FALSE(InScene(L"ID_SHOP_2"));
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"activate_tutorial(TutorialFirstTimeTownScreen)"});

    // Drops what was played during Show, so the sound found below belongs to this one update.
    sounds.log.clear();
    Tick();
    EXPECT_EQ(town.TownMap().at(L"Shop"), 2);
    EXPECT_EQ(players.GetTownUpgrades().at(L"Shop"), 2);
    // The level-2 picture of the shop is 90 x 60 at (100, 120): particles over its top third.
    EXPECT_EQ(posted.Take(),
              std::vector<std::wstring>{L"screen_particles(20,20,10,50,0.01,0.05,9,100,120,90,20)"});
    EXPECT_NE(std::find(sounds.log.begin(), sounds.log.end(), "play:SOUND_LOCATION_UNLOCKED"),
              sounds.log.end());
    EXPECT_TRUE(InScene(L"ID_SHOP_2"));
    EXPECT_FALSE(InScene(L"ID_SHOP_1")) << "the revealed picture in place of the waiting one";
    EXPECT_EQ(town.backgroundAnimations.size(), 1u) << "the revealed shop's animations";
    ASSERT_TRUE(town.TownArrow());
    EXPECT_EQ(town.TownArrow()->GetName(), L"shop");
    // The right edge of the revealed picture: 100 + 90.
    EXPECT_EQ(town.TownArrow()->GetX(), 190);
    EXPECT_EQ(town.TownArrow()->GetY(), 120 + 15 - 20 - 5);
    EXPECT_EQ(town.TownArrow()->GetLayer(), 255);
    EXPECT_TRUE(town.sceneObjects.Contains(town.TownArrow()));

    // Nothing more to reveal: the arrow goes.
    const ImageObjectRef arrow = town.TownArrow();
    // The reference copied above keeps the arrow object alive, so the scene can still be asked
    // about it once the town has let go of it.
    Run(L"check_unlocked_shop");
    EXPECT_FALSE(town.TownArrow());
    EXPECT_FALSE(town.sceneObjects.Contains(arrow));
}

// The points read as the map's hover boxes and the replay question write them
// (AmountText), whatever conversion the label's text holds ("%.0f" here).
TEST_F(TownScreenTest, ThePlayersPointsShowOnBothPointsLabelsInTheFirstLabelsFormat) {
    // The fourth argument is the day's points: 140 + 95.4 gives the 235.4 expected below. The
    // amounts 120 and 80 do not enter into it.
    players.SetSublevelResult(0, 1, 120, 140, false);
    players.SetSublevelResult(0, 2, 80, 95.4f, false);
    ASSERT_FLOAT_EQ(players.GetPoints(), 235.4f);
    Show(town);
    Layer* board = town.GetLayer(std::wstring());
    ASSERT_TRUE(board);
    Tick();
    EXPECT_EQ(board->GetLabel(L"game_points")->GetText(), L"Points: 235.4");
    EXPECT_EQ(board->GetLabel(L"game_points1")->GetText(), L"Points: 235.4");
    // A float holds this value exactly, and it needs eight significant digits, so a text rounded
    // to fewer would show up in the comparison.
    town.SetPoints(1000000.5f);
    Tick();
    EXPECT_EQ(board->GetLabel(L"game_points1")->GetText(), L"Points: 1000000.5")
        << "the format kept from the start";
}

TEST_F(TownScreenTest, NoticesRunOneEveryHundredAndOneUpdatesWithEveryTrophyInTheMapsVariant) {
    // No location is at level 1, so nothing waits for a reveal while the notices run.
    players.SetTownUpgrades({{L"Bakery", 0}, {L"Shop", 2}});
    players.AddUnlockNotify(L"Fountain");
    players.AddUnlockNotify(L"Bakery");
    players.AddTrophyNotify(9);
    players.AddTrophyNotify(3);
    SceneTest::PostedCommands posted{L"unlock_map_object", L"add_trophy", L"check_unlocked_shop"};
    Show(town);
    // Show takes the unlock notices off the player at once, while the trophy notices stay there
    // until their commands are handled.
    EXPECT_TRUE(players.GetUnlockNotifies().empty());
    EXPECT_EQ(players.GetTrophyNotifies().size(), 2u) << "each add_trophy clears its own";

    std::vector<std::pair<int, std::wstring>> seen;
    // Update is called directly, one at a time, so each command can be paired with the number of
    // the update that posted it. Five steps of 101 end at 505, within the 600.
    for (int update = 1; update <= 600; ++update) {
        town.Update();
        for (const std::wstring& text : posted.Take())
            seen.emplace_back(update, text);
    }
    // Neither kind of notice keeps the order it was added in: Bakery comes before Fountain by
    // name, and trophy 3 before 9 by number. Unlocks go first, then trophies, and the check for a
    // reveal comes last.
    const std::vector<std::pair<int, std::wstring>> expected{{101, L"unlock_map_object(Bakery)"},
                                                             {202, L"unlock_map_object(Fountain)"},
                                                             {303, L"add_trophy(3,1)"},
                                                             {404, L"add_trophy(9,1)"},
                                                             {505, L"check_unlocked_shop()"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(TownScreenTest, AnUnlockAfterTheFolderLoadSurvivesTheRevealAndIsRevealedNext) {
    Show(town); // a new player: the shop at 1, the bakery at 0
    std::map<std::wstring, int> unlocked = players.GetTownUpgrades();
    unlocked[L"Bakery"] = 1; // unlock_map_object while the notices run
    players.SetTownUpgrades(unlocked);

    // The town loaded the bakery at 0, so this check has to take in the player's newer 1 before it
    // picks a location and writes the levels back.
    Run(L"check_unlocked_shop");
    EXPECT_EQ(players.GetTownUpgrades(), (std::map<std::wstring, int>{{L"Bakery", 2}, {L"Shop", 1}}))
        << "both at 1: the first by name order is revealed, the other keeps its unlock";
    EXPECT_EQ(town.TownArrow()->GetName(), L"bakery");

    Run(L"check_unlocked_shop");
    EXPECT_EQ(players.GetTownUpgrades(), (std::map<std::wstring, int>{{L"Bakery", 2}, {L"Shop", 2}}));
    EXPECT_FALSE(town.TownArrow()) << "another location revealed: the old arrow goes, no new one";

    // Saving to the player never lowers what the player has.
    players.SetTownUpgrades({{L"Bakery", 2}, {L"Shop", 2}, {L"Park", 1}});
    // Park was given to the player after the town's last check, so a plain overwrite with the
    // town's own levels would lose it.
    town.SaveToPlayer();
    EXPECT_EQ(players.GetTownUpgrades().at(L"Park"), 1);
}

TEST_F(TownScreenTest, TheRevealedTownAndPendingUnlocksGoThroughTheSaveFile) {
    Show(town);
    Tick();
    // Added after the update, so the notice is still pending on the player when the file is built.
    players.AddUnlockNotify(L"Park");
    std::string bytes;
    // With false here the bytes are readable XML, which the two searches below depend on.
    ASSERT_TRUE(players.BuildFileBytes(bytes, false));
    EXPECT_NE(bytes.find(R"(<Shop upgrade="2" />)"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<UnlockNotifies>"), std::string::npos);

    // A second manager with its own scores shares nothing with the first, so whatever it reports
    // came through the bytes.
    HSDB otherScores;
    PlayerManager other(otherScores);
    ASSERT_TRUE(other.ReadPlayersText(bytes, false));
    ASSERT_TRUE(other.SelectPlayer(L"Ann") == PlayerManager::Done);
    EXPECT_EQ(other.GetTownUpgrades(), (std::map<std::wstring, int>{{L"Bakery", 0}, {L"Shop", 2}}));
    EXPECT_EQ(other.GetUnlockNotifies(), std::set<std::wstring>{L"Park"});
}

TEST_F(TownScreenTest, ThePlayDialogCountsTheDaysWonAndLeadsToTheProgressMap) {
    SceneTest::PostedCommands posted{L"fadein_command"};
    Show(town);
    // Looks the dialog up afresh on each call. A missing dialog or label gives "(none)", which
    // fails the comparison with a readable text instead of dereferencing null.
    auto label = [this](const wchar_t* name) {
        GUIDialog* dialog = DialogsManager::Instance().GetDialog(L"PlayDialog");
        GUILabel* found = dialog ? dialog->GetControlWidget<GUILabel>(name) : nullptr;
        return found ? found->GetText() : std::wstring(L"(none)");
    };
    struct Case {
        std::vector<float> money; // per day of the shop, from day 1
        // A day recorded with 0 money is not counted as won: 50, 60, 0 gives 2 of 3.
        const wchar_t* days;
    } cases[] = {{{50, 60, 70}, L"3 / 3"}, {{50, 60, 0}, L"2 / 3"}, {{}, L"0 / 3"}};
    for (const Case& c : cases) {
        // Clears the previous case's records. Without this the last case, which sets none, would
        // still show the "2 / 3" of the one before.
        for (int day = 1; day <= 3; ++day)
            players.RemoveSublevelRecord(0, day);
        for (size_t i = 0; i < c.money.size(); ++i)
            players.SetSublevelResult(0, static_cast<int>(i) + 1, c.money[i], 10, false);
        Run(L"show_play_dialog(Shop)");
        EXPECT_EQ(label(L"item_levels_amount"), c.days);
        EXPECT_EQ(town.SelectedLocation(), L"Shop");
        Run(L"hide_play_dialog");
        EXPECT_TRUE(town.SelectedLocation().empty());
    }
    // The dialog is hidden by now, but its labels can still be read.
    EXPECT_EQ(label(L"header"), L"ID_TEXT__SHOP_DESCRIPTION");
    // The location's money, as money is written everywhere (no text for it here:
    // the "$" and the amount).
    players.SetCurrentLocationId(0);
    // Takes no location id, so the current location has to be chosen first.
    players.SetLocationMoney(1000000.5f);
    Run(L"show_play_dialog(Shop)");
    EXPECT_EQ(label(L"item_money_amount"), L"$1000000.5");
    Run(L"hide_play_dialog");
    posted.Take();

    Run(L"show_play_dialog(Shop)");
    Run(L"play_selected_location");
    // Discards anything posted up to the question, so the next check sees just what the confirmed
    // command posts.
    posted.Take();
    EXPECT_TRUE(dialogs.IsDialogShown(L"ConfirmPlayCompleted"));
    Run(L"play_selected_location_confirmed");
    EXPECT_EQ(posted.Take(),
              std::vector<std::wstring>{L"fadein_command(load_screen(ProgressScreen,Shop,Continue))"});
    EXPECT_FALSE(dialogs.IsDialogShown(L"ConfirmPlayCompleted"));
    EXPECT_FALSE(dialogs.IsDialogShown(L"PlayDialog"));

    // A name that is no location leads nowhere.
    Run(L"show_play_dialog(Nowhere)");
    // Both steps are run, since the confirmed command can arrive without the question having been
    // shown.
    Run(L"play_selected_location");
    Run(L"play_selected_location_confirmed");
    EXPECT_TRUE(posted.Take().empty());
    EXPECT_FALSE(dialogs.IsDialogShown(L"ConfirmPlayCompleted"));
}

} // namespace
