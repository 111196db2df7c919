// The load and save dialogs: the pages of slots, what their buttons say and
// send, saving after a confirmation and loading a slot onto the progress map.
#include "MenuTestSupport.h"

#include "Game/Progress/Player.h"
#include "Game/Screens/MainMenu/SaveSlots.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <fstream>

using namespace Kit;
using namespace MenuTest;

namespace {

// Drives the load and save dialogs by running their commands directly on the shared listener. Each
// test then reads the outcome back from the dialog widgets, from the posts that MenuEnvironment
// records instead of running, and from the player's slots. The constructor has to load the
// configuration first, because the commands the tests run are handled by the slots object.
class SaveSlotsTest : public ::testing::Test, protected MenuEnvironment {
protected:
    SaveSlotsTest() {
        // Only location 0 gets a name, so slot labels are predictable: the template "$location
        // $day" turns day 7 of the shop into "Shop day 7", with a no-break space before the
        // number.
        SetLocationNameSource([](int location) { return location == 0 ? L"Shop" : L""; });
        texts.texts[L"ID_TEXT__SAVESLOT_TEMPLATE"] = L"$location $day";
        texts.texts[L"ID_TEXT__SHOP_DESCRIPTION"] = L"Shop";
        texts.texts[L"ID_TEXT__SAVESLOTS_DAY"] = L"day";
        texts.texts[L"ID_TEXT__EMPTY_SLOT"] = L"(empty)";
        EXPECT_TRUE(slots.LoadConfig("Data/Resources/SaveSlots.xml", CommandListener::Instance()));
        // Drops whatever was posted during set-up, so a test sees only the posts of its own
        // commands.
        Posted();
    }
    // The name source is set through a free function and would outlive this fixture, so it is
    // cleared for the tests that follow.
    ~SaveSlotsTest() override { SetLocationNameSource(nullptr); }

    // The current player with the given slots filled, each at day (slot + 1) of the shop.
    Player& PlayerWithSlots(std::initializer_list<int> filled) {
        Player& player = Add(L"Ida");
        // Progress is not reset between slots, so results add up: with {0, 1, 2} the last slot is
        // saved after days 1, 2 and 3 have results. With {1} alone only day 2 has one.
        for (int slot : filled) {
            player.SetSublevelResult(0, slot + 1, 10, 1, false);
            player.SetCurrentLocationId(0);
            player.SetCurrentSublevelId(slot + 1);
            player.SaveProgressToSlot(slot);
        }
        // Clears the running progress only; the slots saved above keep theirs.
        player.ResetProgress();
        return player;
    }
    void Run(const std::wstring& command) { CommandListener::Instance().ExecuteCommand(command, 0); }

    // The dialog as "page_no | slot texts with - for disabled | prev next close"
    // (+ enabled, - disabled).
    std::wstring Describe(const wchar_t* name) {
        GUIDialog* dialog = dialogs.GetDialog(name);
        std::wstring text = dialog->GetControlWidget<GUILabel>(L"page_no")->GetText() + L" |";
        for (int j = 0; j < 3; ++j) {
            auto* slot = dialog->GetControlWidget<GUIButton>(L"slot" + std::to_wstring(j));
            text += L" " + std::wstring(slot->disabled ? L"-" : L"") + slot->label;
        }
        text += L" |";
        // A button the dialog lacks adds no sign, so SaveGame, which has no "close" here, ends in
        // two signs where LoadGame ends in three.
        for (const wchar_t* button : {L"prev_page", L"next_page", L"close"})
            if (auto* widget = dialog->GetControlWidget<GUIButton>(button))
                text += widget->disabled ? L" -" : L" +";
        return text;
    }
    // Here j is the button's place on the page, not the slot number; the command returned carries
    // the slot number.
    std::wstring SlotCommand(const wchar_t* dialog, int j) {
        return dialogs.GetDialog(dialog)
            ->GetControl(L"slot" + std::to_wstring(j))
            ->commands.Get(L"ButtonDepress");
    }

    // Built after the players and levels of the base class and destroyed before them, as it is
    // handed both.
    SaveSlots slots{players, levels};
};

TEST_F(SaveSlotsTest, TheLoadDialogOpensOnThePageOfTheLastFilledSlotAndPagesOnlyPastFullOnes) {
    PlayerWithSlots({0, 1, 2, 3, 4, 5, 6});
    struct Step {
        const wchar_t* command;
        std::wstring shown;
    } steps[] = {
        // (7 - 1) / 3: the last page, slot 7 and 8 free and disabled.
        {L"generate_load_slots", L"Page 3 of three | Shop day\u00A07 -(empty) -(empty) | + - +"},
        {L"next_slots_page", L"Page 3 of three | Shop day\u00A07 -(empty) -(empty) | + - +"},
        {L"prev_slots_page", L"Page 2 of three | Shop day\u00A04 Shop day\u00A05 Shop day\u00A06 | + + +"},
        {L"prev_slots_page", L"Page 1 of three | Shop day\u00A01 Shop day\u00A02 Shop day\u00A03 | - + +"},
        {L"prev_slots_page", L"Page 1 of three | Shop day\u00A01 Shop day\u00A02 Shop day\u00A03 | - + +"},
        {L"generate_load_slots(0x1)",
         L"Page 2 of three | Shop day\u00A04 Shop day\u00A05 Shop day\u00A06 | + + +"},
        {L"generate_load_slots(9)", L"Page 3 of three | Shop day\u00A07 -(empty) -(empty) | + - +"},
    };
    // The steps share one dialog state: each paging command starts from the page the step before
    // it left, so their order matters.
    for (const Step& step : steps) {
        Run(step.command);
        EXPECT_EQ(Describe(L"LoadGame"), step.shown) << ScreenTest::Narrow(step.command);
    }
    // The last step ended on page index 2, so the first button stands for slot 2 * 3 + 0 = 6.
    EXPECT_EQ(SlotCommand(L"LoadGame", 0), L"load_game_from_slot(6)");
}

TEST_F(SaveSlotsTest, FreeSlotsCanBeSavedToAndAPageFormatFromDataIsShownAsItIs) {
    PlayerWithSlots({1});
    Run(L"generate_save_slots");
    // Slot 1 is the only filled one: page 0; the page format holds a "%s".
    EXPECT_EQ(Describe(L"SaveGame"), L"%s page %d | (empty) Shop day\u00A02 (empty) | - -");
    // An empty slot keeps its command in the save dialog, where it is a valid target.
    EXPECT_EQ(SlotCommand(L"SaveGame", 2), L"save_game_to_slot(2)");
    EXPECT_EQ(slots.CurrentPage(), 0);

    // Without a player every slot is free; in the load dialog none can be chosen.
    players.DeleteCurrentPlayer();
    Run(L"generate_load_slots");
    EXPECT_EQ(Describe(L"LoadGame"), L"Page 1 of three | -(empty) -(empty) -(empty) | - - +");
}

TEST_F(SaveSlotsTest, SavingAsksToOverwriteAnOccupiedSlotAndSavesOnlyWhenConfirmed) {
    PlayerWithSlots({1});
    // A result that no slot holds yet; finding it in slot 4 further down proves that the current
    // progress was saved.
    players.SetSublevelResult(0, 3, 30, 3, false);
    Run(L"save_game_to_slot(1)");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"show_dlg(ConfirmOverwriteSlot)"});
    Run(L"save_game_to_slot(4)");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"show_dlg(ConfirmSaveSlot)"});

    auto* slot1 = dialogs.GetDialog(L"SaveGame")->GetControlWidget<GUIBtnSelect>(L"slot1");
    // Selected by hand, because running the command directly involves no click on the button.
    slot1->selected = true;
    Run(L"save_slot_confirm_cancel");
    EXPECT_FALSE(slot1->selected);
    EXPECT_EQ(slots.PendingSaveSlot(), -1);
    // Cancelling has cleared the pending slot, so a confirmation arriving now must save nothing.
    Run(L"save_slot_confirmed");
    EXPECT_FALSE(players.HasSavedSlot(4));

    Run(L"save_game_to_slot(4)");
    Run(L"save_slot_confirmed");
    EXPECT_TRUE(players.HasSavedSlot(4));
    EXPECT_EQ(players.GetCurrentPlayer()->GetSlots().at(4).locations.at(0).sublevels.count(3), 1u);
    // Discards the posts of the confirmed save, so the check below covers only the two refused
    // arguments.
    Posted();
    Run(L"save_game_to_slot(-1)");
    Run(L"save_game_to_slot(x)");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{});
}

TEST_F(SaveSlotsTest, LoadingASlotContinuesAtItsLastEarnedDayNeverBelowDayOne) {
    Player& player = Add(L"Ida");
    // Resets progress before filling each slot, so a slot holds exactly the days listed, as pairs
    // of day and money earned.
    const auto save = [&player](int slot, int location, std::vector<std::pair<int, float>> days) {
        player.ResetProgress();
        for (const auto& [day, money] : days)
            player.SetSublevelResult(location, day, money, 1, false);
        player.SetCurrentLocationId(location);
        player.SaveProgressToSlot(slot);
    };
    save(0, 0, {{1, 10}, {2, 10}, {3, 0}}); // day 3 not earned: day 2
    save(1, 0, {{1, 0}});                   // day 1 not earned: day 1
    save(2, 0, {{1, 10}, {2, 10}});
    save(3, 5, {{1, 10}}); // a location the levels do not know
    player.ResetProgress();
    // The post is only recorded, so no screen loads; the fade command carries the load command as
    // its argument.
    const std::wstring shop = L"fadein_command(load_screen(ProgressScreen,Shop,Continue))";
    const std::wstring hide = L"hide_dlg(LoadGame)";
    struct Case {
        const wchar_t* command;
        std::vector<std::wstring> posted;
        int day; // the current day afterwards
    } cases[] = {
        {L"load_game_from_slot(0)", {shop, hide}, 2}, {L"load_game_from_slot(1)", {shop, hide}, 1},
        {L"load_game_from_slot(2)", {shop, hide}, 2}, {L"load_game_from_slot(3)", {hide}, -1},
        {L"load_game_from_slot(8)", {hide}, -1},      {L"load_game_from_slot", {hide}, -1},
    };
    for (const Case& c : cases) {
        // Overwrites the day left by the case before, which could otherwise pass for this one's
        // result. The unknown location, the empty slot and the missing argument all end at -1,
        // with only the dialog hidden.
        player.SetCurrentSublevelId(-1);
        Run(c.command);
        EXPECT_EQ(Posted(), c.posted) << ScreenTest::Narrow(c.command);
        EXPECT_EQ(player.GetCurrentSublevelId(), c.day) << ScreenTest::Narrow(c.command);
    }
}

TEST_F(SaveSlotsTest, AFileThatDoesNotLoadRegistersNothingAndOddAmountsCountAsOne) {
    SaveSlots other(players, levels);
    EXPECT_FALSE(other.LoadConfig("Data/Resources/none.xml", CommandListener::Instance()));
    // The temporary stream closes at the end of this statement, so the file is completely written
    // before it is loaded.
    std::ofstream("odd_slots.xml") << "<S><PageAmount>many</PageAmount><SlotsAmount>-4</SlotsAmount></S>";
    EXPECT_TRUE(other.LoadConfig("odd_slots.xml", CommandListener::Instance()));
    std::remove("odd_slots.xml");
    // "many" is not a number and -4 is below one; both amounts come out as 1.
    EXPECT_EQ(other.PageAmount(), 1);
    EXPECT_EQ(other.SlotsAmount(), 1);
    EXPECT_EQ(other.SlotTexts().size(), 1u);
}

} // namespace
