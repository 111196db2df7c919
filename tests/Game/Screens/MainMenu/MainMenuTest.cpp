// The main menu: its menus, the players (create, rename, delete, select), the
// switches between its menus, a new game and the way a saved game continues.
#include "MenuTestSupport.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Progress/HighScoreDialogControls.h"
#include "Game/Progress/SaveValues.h"
#include "Game/Screens/MainMenu/MainMenu.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>

using namespace Kit;
using namespace MenuTest;
using ScreenTest::Narrow;

namespace {

// The constructor loads the menu but does not show it, so a test can add players first and then
// call Show(). Players, dialogs, scores and the widget manager come from MenuEnvironment.
class MainMenuTest : public ::testing::Test, protected MenuEnvironment {
protected:
    MainMenuTest() {
        // The lambda reads the pointer at each call, so it can be installed before the menu exists
        // and gives null until then. By the time the document loads, it already returns the menu.
        SetActiveSceneSource([this] { return menu.get(); });
        menu = std::make_shared<MainMenu>(players, levels);
        EXPECT_TRUE(menu->LoadDocument(L"Data/Resources/Screens/MainMenu/MainMenu.xml"));
    }
    ~MainMenuTest() override {
        // Undoes Show() only if it ran. The manager was given a bare pointer, so the menu must
        // leave the widget tree before it is destroyed. The scene source captures this fixture and
        // is therefore removed too.
        if (shown) {
            menu->Deactivate();
            manager.RemoveWidget(menu.get());
        }
        menu.reset();
        SetActiveSceneSource(nullptr);
    }

    // Joins the widget tree and activates, as the screen manager shows a screen.
    void Show() {
        manager.AddWidget(menu.get());
        menu->Activate(&manager);
        shown = true;
    }
    // Goes through the shared command registry, so that the names and arguments of the commands
    // are tested along with their handlers.
    void Run(const std::wstring& command) { CommandListener::Instance().ExecuteCommand(command, 0); }

    // Returns null for a missing layer. Most callers use the result at once, so the names they
    // pass must exist in the fixture's menu document.
    template <class T> T* Get(const wchar_t* layer, const wchar_t* name) {
        Layer* found = menu->GetLayer(layer);
        return found ? found->GetControlWidget<T>(name) : nullptr;
    }
    GUIEdit* Field(const wchar_t* dialog, const wchar_t* name) {
        GUIDialog* found = dialogs.GetDialog(dialog);
        return found ? found->GetControlWidget<GUIEdit>(name) : nullptr;
    }
    bool Shown(const wchar_t* dialog) const { return dialogs.IsDialogShown(dialog); }
    std::wstring Entry(int index) {
        return Get<GUIButton>(L"Player", (L"Player[" + std::to_wstring(index) + L"]").c_str())->label;
    }
    // Reads the same control as Entry, but as the selectable kind of button, which has the
    // selected flag.
    bool EntrySelected(int index) {
        return Get<GUIBtnSelect>(L"Player", (L"Player[" + std::to_wstring(index) + L"]").c_str())->selected;
    }
    std::wstring CurrentLayer() const {
        return menu->GetCurrentLayer() ? menu->GetCurrentLayer()->GetName() : std::wstring(L"none");
    }
    // Does not open the dialog itself: its field can be filled and the command run while it is
    // hidden, as some of the later tests do.
    void TypeAndCreate(const std::wstring& name) {
        Field(L"CreatePlayer", L"PlayerName")->SetText(name, true);
        Run(L"dialog_create_player");
    }

    std::shared_ptr<MainMenu> menu;
    bool shown = false;
};

const std::wstring AskForPlayer = L"show_dlg(CreatePlayer)";

TEST_F(MainMenuTest, AFirstStartAsksForAPlayerOnEveryTickUntilOneExists) {
    Show();
    EXPECT_EQ(CurrentLayer(), L"FirstMenu");
    EXPECT_TRUE(Get<GUIButton>(L"FirstMenu", L"Goodies")->disabled);
    EXPECT_TRUE(menu->IsAskingForPlayer());
    // Asked when the players file did not load, and again by the first menu.
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{AskForPlayer, L"focus_player_dialog()", AskForPlayer,
                                                   L"focus_player_dialog()"}));
    // Posted() hands over the commands gathered since the last call. They are recorded here and
    // not run, so no dialog appears and every tick asks again with exactly one pair.
    for (int tick = 0; tick < 3; ++tick) {
        menu->Update();
        EXPECT_EQ(Posted(), (std::vector<std::wstring>{AskForPlayer, L"focus_player_dialog()"})) << tick;
    }

    // The dialog cannot be cancelled while there is no player.
    menu->ShowCreatePlayerDialog();
    ASSERT_TRUE(Shown(L"CreatePlayer"));
    Run(L"dialog_cancel_create_player");
    EXPECT_TRUE(Shown(L"CreatePlayer"));

    TypeAndCreate(L"Zoë Ångström");
    EXPECT_FALSE(Shown(L"CreatePlayer"));
    ASSERT_TRUE(players.GetCurrentPlayer());
    EXPECT_EQ(players.GetCurrentPlayer()->GetName(), L"Zoë Ångström");
    // The part in front of the name is a layout mark for the label, not a part of the player's
    // name.
    EXPECT_EQ(Get<GUILabel>(L"FirstMenu", L"player_name")->GetText(), L"^Align:Center^Zoë Ångström");
    menu->Update();
    EXPECT_FALSE(menu->IsAskingForPlayer());
    // Drops whatever creating the player and the first tick posted, so that the check below covers
    // the second tick alone.
    Posted();
    menu->Update();
    EXPECT_EQ(Posted(), std::vector<std::wstring>{});
}

TEST_F(MainMenuTest, NewNamesAreCheckedAgainstTheListExactly) {
    Add(L"Anna Maria");
    Show();
    struct Case {
        std::wstring name;
        const wchar_t* dialog; // the message shown, or null when created
    } cases[] = {
        {L"", L"WrongName"},         {L"...", L"WrongName"},     {L"Anna Maria", L"PlayerExist"},
        {L"anna maria", nullptr},    {L" Anna Maria ", nullptr}, {L"Jürgen", nullptr},
        {L"Jürgen", L"PlayerExist"}, {L"....", nullptr},
    };
    // The cases build on each other: the second "Jürgen" is refused only because the first was
    // created. Case and outer blanks make a different name. Three dots are refused, being the text
    // of an empty entry, but four are a name. Four players are created besides the first, which
    // stays under the limit of eight.
    for (const Case& c : cases) {
        menu->ShowCreatePlayerDialog();
        const size_t before = players.GetPlayerCount();
        TypeAndCreate(c.name);
        if (c.dialog) {
            EXPECT_TRUE(Shown(c.dialog)) << Narrow(c.name);
            // A refusal puts its message up while the create dialog stays open, so the player can
            // correct the name.
            EXPECT_TRUE(Shown(L"CreatePlayer")) << Narrow(c.name);
            EXPECT_EQ(players.GetPlayerCount(), before);
            // The message is closed by hand, or it would still be up when the next case checks for
            // its own.
            dialogs.HideDialog(c.dialog);
        } else {
            EXPECT_FALSE(Shown(L"CreatePlayer")) << Narrow(c.name);
            EXPECT_EQ(players.GetCurrentPlayerName(), c.name);
        }
    }
}

TEST_F(MainMenuTest, TheListHoldsEightPlayersByName) {
    const std::wstring names[] = {L"Ida",         L"Ben",      L"0123456789", L"0123456789A",
                                  L"Émilie Roux", L"Ola Nord", L"Kai",        L"Lu"};
    for (const std::wstring& name : names)
        Add(name);
    // Adding a player makes that one current, so the fifth is selected by hand to have a selection
    // in the middle of the list.
    players.SelectPlayerAt(4);
    Show();
    Run(L"screen_show_layer(Player)");
    menu->Update();
    ASSERT_EQ(CurrentLayer(), L"Player");
    // The fixture's entries have no font, so every name fits whole
    // (MainMenuNames shortens names that do not fit).
    EXPECT_EQ(Entry(2), L"0123456789");
    EXPECT_EQ(Entry(3), L"0123456789A");
    EXPECT_EQ(Entry(4), L"Émilie Roux");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(EntrySelected(i), i == 4) << i;

    // A ninth player is refused quietly: the dialog closes, the list stays.
    menu->ShowCreatePlayerDialog();
    TypeAndCreate(L"Nina");
    EXPECT_FALSE(Shown(L"CreatePlayer"));
    // Both the count and the current player are checked, as a refused creation must not change the
    // selection either.
    EXPECT_EQ(players.GetPlayerCount(), 8u);
    EXPECT_EQ(players.GetCurrentPlayerName(), L"Émilie Roux");

    // Selecting changes the current player and the selected entry, and saves nothing.
    Run(L"hit_player(1)");
    // The index of hit_player counts from 0, so 1 is the second player, Ben.
    EXPECT_EQ(players.GetCurrentPlayerName(), L"Ben");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(EntrySelected(i), i == 1) << i;
}

TEST_F(MainMenuTest, AnEmptyEntryOpensTheCreateDialog) {
    Add(L"Ida");
    Show();
    Run(L"screen_show_layer(Player)");
    menu->Update();
    menu->UpdatePlayerList();
    EXPECT_EQ(Entry(0), L"Ida");
    EXPECT_EQ(Entry(1), L"...");
    // Text is left in the hidden field on purpose: opening the dialog from an empty entry has to
    // clear it.
    Field(L"CreatePlayer", L"PlayerName")->SetText(L"left over", true);
    Run(L"hit_player(3)");
    EXPECT_TRUE(Shown(L"CreatePlayer"));
    EXPECT_EQ(Field(L"CreatePlayer", L"PlayerName")->text, L"");
    // Hitting an empty entry does not touch the current player; only creating one would.
    EXPECT_EQ(players.GetCurrentPlayerName(), L"Ida");
    // Cancelling closes it now that a player exists; "hit_player" without an
    // index does nothing.
    Run(L"dialog_cancel_create_player");
    EXPECT_FALSE(Shown(L"CreatePlayer"));
    Run(L"hit_player");
    EXPECT_FALSE(Shown(L"CreatePlayer"));
}

TEST_F(MainMenuTest, DeletingTheCurrentPlayer) {
    Add(L"Ida");
    // The player added last is the current one, so Ben is deleted first and Ida remains to take
    // over.
    Add(L"Ben");
    Show();
    Run(L"screen_show_layer(Player)");
    menu->Update();

    // This command only opens the question. The player is removed by dialog_delete_player, the
    // answer given below.
    Run(L"delete_cur_player");
    EXPECT_TRUE(Shown(L"DeletePlayer"));
    // The question names the player it deletes.
    GUIDialog* question = dialogs.GetDialog(L"DeletePlayer");
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetControlWidget<GUILabel>(L"text"), nullptr);
    EXPECT_NE(question->GetControlWidget<GUILabel>(L"text")->GetText().find(players.GetCurrentPlayerName()),
              std::wstring::npos);
    Run(L"dialog_delete_player");
    EXPECT_FALSE(Shown(L"DeletePlayer"));
    EXPECT_EQ(players.GetCurrentPlayerName(), L"Ida");
    // The list is refreshed by the deletion itself, with no Update in between: the freed entry
    // shows the dots again and the selection moves to Ida.
    EXPECT_EQ(Entry(1), L"...");
    EXPECT_TRUE(EntrySelected(0));
    EXPECT_FALSE(Shown(L"CreatePlayer"));

    // The last one gone: the create dialog opens with an empty, focused field.
    Field(L"CreatePlayer", L"PlayerName")->SetText(L"Ida", true);
    Run(L"delete_cur_player");
    Run(L"dialog_delete_player");
    EXPECT_TRUE(players.HasNoPlayers());
    EXPECT_EQ(Entry(0), L"...");
    // With nobody left no entry may stay selected, not even the first one, which had the selection
    // until now.
    EXPECT_FALSE(EntrySelected(0));
    EXPECT_TRUE(Shown(L"CreatePlayer"));
    GUIEdit* field = Field(L"CreatePlayer", L"PlayerName");
    EXPECT_EQ(field->text, L"");
    // The field must hold the focus without a click, so that a name can be typed right away.
    EXPECT_TRUE(field->hasFocus);
}

TEST_F(MainMenuTest, RenamingKeepsTheDialogOpenOnARefusal) {
    Add(L"Ida");
    Add(L"Ben");
    Show();
    // No players file yet, but players in memory: nobody is asked for.
    EXPECT_EQ(Posted(), std::vector<std::wstring>{});
    Run(L"rename_cur_player");
    ASSERT_TRUE(Shown(L"RenamePlayer"));
    GUIEdit* field = Field(L"RenamePlayer", L"RenamePlayer");
    // The field starts with the current name, which is Ben, the player added last.
    EXPECT_EQ(field->text, L"Ben");
    // These are an empty name, the text of an empty entry and a name that another player has. The
    // dialog stays open after each, so the same field can be used for the next try.
    for (const wchar_t* refused : {L"", L"...", L"Ida"}) {
        field->SetText(refused, true);
        Run(L"dialog_rename_player");
        EXPECT_TRUE(Shown(L"RenamePlayer")) << Narrow(refused);
        EXPECT_EQ(players.GetCurrentPlayerName(), L"Ben");
    }
    field->SetText(L"Benedikt Müller", true);
    Run(L"dialog_rename_player");
    EXPECT_FALSE(Shown(L"RenamePlayer"));
    EXPECT_EQ(players.GetCurrentPlayerName(), L"Benedikt Müller");
}

TEST_F(MainMenuTest, MenuSwitchesWaitForAFadeAndAreDroppedUnderADialog) {
    Add(L"Ida");
    bool closing = false;
    // The check is asked at the time of a switch, and it captures the flag by reference, so the
    // test can turn closing on and off later.
    menu->SetClosingCheck([&closing] { return closing; });
    Show();
    menu->AnimateMenuButtons(); // the first menu's buttons appear one after another
    EXPECT_EQ(Get<GUIButton>(L"FirstMenu", L"Play")->GetEffectState(), GUIButton::Showing);
    // Not every button takes part in the animation: this one is left without any effect.
    EXPECT_EQ(Get<GUIButton>(L"FirstMenu", L"Plain")->GetEffectState(), GUIButton::NoEffect);

    // Starts a fade and leaves it running. A layer asked for meanwhile is only remembered, in a
    // single slot, so Credits replaces PlayMenu.
    menu->gameFader->FadeIn(L"", false);
    menu->ShowLayer(L"PlayMenu");
    menu->ShowLayer(L"Credits"); // the last request wins
    EXPECT_EQ(CurrentLayer(), L"FirstMenu");
    EXPECT_EQ(menu->PendingLayer(), L"Credits");
    menu->Update();
    EXPECT_EQ(CurrentLayer(), L"FirstMenu");
    // Ending the fade does not switch the layer by itself; the next Update sees that it is over
    // and carries out the waiting request.
    menu->gameFader->JumpToEnd();
    menu->Update();
    EXPECT_EQ(CurrentLayer(), L"Credits");
    EXPECT_EQ(menu->PendingLayer(), L"");

    dialogs.ShowDialog(L"DeletePlayer");
    // Under a dialog the request is dropped and not remembered. Otherwise the menu would change by
    // itself once the dialog is closed.
    menu->ShowLayer(L"PlayMenu");
    EXPECT_EQ(CurrentLayer(), L"Credits");
    EXPECT_EQ(menu->PendingLayer(), L"");
    dialogs.HideDialog(L"DeletePlayer");

    // While the closing check says yes, a switch is refused as well. With no fade running, the
    // same request is carried out at once when the check says no.
    closing = true;
    menu->ShowLayer(L"PlayMenu");
    EXPECT_EQ(CurrentLayer(), L"Credits");
    closing = false;
    menu->ShowLayer(L"PlayMenu");
    EXPECT_EQ(CurrentLayer(), L"PlayMenu");
}

TEST_F(MainMenuTest, ThePlayMenuOffersWhatThePlayerHas) {
    Player& ida = Add(L"Ida");
    Show();
    // The preparations add up, as all of them work on the same player. The intro alone allows
    // Continue but not LoadGame; a filled slot allows both, and the last case still has that slot.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool continueEnabled, loadEnabled;
    } cases[] = {
        {"nothing yet", [] {}, false, false},
        {"the intro seen", [&ida] { ida.UnlockMovie(L"main", L"intro"); }, true, false},
        {"a slot", [&ida] { ida.SaveProgressToSlot(2); }, true, true},
        {"progress", [&ida] { ida.SetSublevelResult(0, 1, 10, 5, false); }, true, true},
    };
    for (const Case& c : cases) {
        c.prepare();
        // The buttons are set when the layer is shown, so it is shown again after each
        // preparation, even though it is already the current one.
        menu->ShowLayer(L"PlayMenu");
        EXPECT_EQ(!Get<GUIButton>(L"PlayMenu", L"Continue")->disabled, c.continueEnabled) << c.what;
        EXPECT_EQ(!Get<GUIButton>(L"PlayMenu", L"LoadGame")->disabled, c.loadEnabled) << c.what;
    }
    menu->ShowLayer(L"FirstMenu");
    // The same button is disabled on a first start without a player.
    EXPECT_FALSE(Get<GUIButton>(L"FirstMenu", L"Goodies")->disabled);
}

// Six pixels a character, for rows of a known width.
class SixPixelFont : public Font {
public:
    int StringWidth(const std::wstring& text) override { return 6 * static_cast<int>(text.size()); }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<SixPixelFont>(*this); }
};

TEST_F(MainMenuTest, ThePlayMenusHighScoresShowTheScoresTenARowWithTheirPages) {
    // A registry of the test's own: the program's may hold another game's high
    // scores. It records the dialog asked for.
    CommandListener registry;
    // Takes the place of the real show_dlg handler: it writes down what was asked for and opens
    // nothing, so the dialog's contents are read directly.
    struct DialogShower : CommandHandler {
        std::vector<std::wstring> shown;
        void HandleCommand(const std::wstring& name, const std::wstring& args) override {
            shown.push_back(name + L"(" + args + L")");
        }
    } shower;
    registry.RegisterCommand(L"show_dlg", &shower, L"");
    HighScoreDialogControls controls;
    // The score commands are registered in the local registry, so this test runs them through it
    // and not through Run().
    scores.RegisterCommands(registry);
    // The controls are looked up through this function when they are needed, not handed over once.
    scores.SetDialogFinder([&controls] { return controls.Find(); });
    GUIDialog* dialog = dialogs.GetDialog(L"HighScoreDialog");
    ASSERT_TRUE(dialog);
    auto label = [dialog](int i) {
        return dialog->GetControlWidget<GUILabel>(L"hspos_" + std::to_wstring(i));
    };
    // With six pixels for every character, the number of dots that fill a row can be worked out by
    // hand.
    for (int i = 0; i < 10; ++i)
        label(i)->SetFont(std::make_unique<SixPixelFont>());
    auto row = [&label](int i) { return label(i)->GetText(); };
    auto visible = [dialog](const wchar_t* name) {
        return dialog->GetControlWidget<GUIButton>(name)->visible;
    };

    Show();
    // Twelve scores from 100 to 1200 make two pages, one of ten rows and one of two. The highest
    // number in a name has the best score.
    for (int i = 1; i <= 12; ++i)
        scores.AddLocalCareerScore(L"Baker^" + std::to_wstring(i), i * 100);
    menu->ShowLayer(L"PlayMenu");
    // The command is read from the button in the menu document, so this also checks that the
    // button leads to the high scores.
    const std::wstring open =
        menu->GetLayer(L"PlayMenu")->GetControl(L"HighScores")->commands.Get(L"ButtonDepress");
    registry.ExecuteCommand(open, 0);
    // The dialog is asked for (recorded here) and filled.
    EXPECT_EQ(shower.shown, std::vector<std::wstring>{L"show_dlg(HighScoreDialog)"});
    // The best first, its score at the row's end after the dots that fill the row
    // (200 px: "1. Baker^12" and "1200" leave 18 dots); a caret in a name shows as
    // typed.
    EXPECT_EQ(Narrow(row(0)), "1. Baker^^12" + std::string(18, '.') + "1200");
    // The row is measured with the caret counted once: 11 + 4 characters take 90 of 200 pixels,
    // and the remaining 110 hold 18 dots. The caret is doubled only for the label. Tenth on this
    // page is Baker^3, after 12 down to 4.
    EXPECT_EQ(row(9).rfind(L"10. Baker^^3.", 0), 0u) << Narrow(row(9));
    EXPECT_TRUE(visible(L"button_next"));
    EXPECT_FALSE(visible(L"button_prev"));

    registry.ExecuteCommand(L"show_next_hs_page", 0);
    // Rows are reused for each page while the ranks go on counting: the second row now shows rank
    // 12.
    EXPECT_EQ(row(1).rfind(L"12. Baker^^1.", 0), 0u) << Narrow(row(1));
    // The second page has only two scores, so the rows below must be emptied of the first page's
    // text.
    EXPECT_EQ(row(2), L"");
    EXPECT_FALSE(visible(L"button_next"));
    EXPECT_TRUE(visible(L"button_prev"));

    EXPECT_EQ(dialog->GetControl(L"close")->commands.Get(L"ButtonDepress"), L"hide_dlg(HighScoreDialog)");
    // The scores belong to the fixture and outlive the local registry, so their commands have to
    // be withdrawn before it goes.
    scores.UnregisterCommands();
}

// The sample main menu opens the high scores from its play menu, and the sample
// dialog has what the high scores fill.
TEST(SampleMainMenu, ItsPlayMenuOpensTheHighScoreDialog) {
    const std::string root = std::string(KIT_SOURCE_DIR) + "/Data/Resources/";
    TiXmlDocument menu((root + "Screens/MainMenu/MainMenu.xml").c_str());
    ASSERT_TRUE(menu.LoadFile());
    const TiXmlElement* button = menu.RootElement()
                                     ->FirstChildElement("InterfaceLayer")
                                     ->FirstChildElement("PlayMenu")
                                     ->FirstChildElement("BUTTON");
    // Stops at the button of that name, or with null when there is none, which the assertion below
    // reports.
    while (button && std::string(button->Attribute("name")) != "HighScores")
        button = button->NextSiblingElement("BUTTON");
    ASSERT_TRUE(button);
    EXPECT_STREQ(button->FirstChildElement("Cmd")->FirstChildElement("ButtonDepress")->GetText(),
                 "show_high_score_dialog");

    TiXmlDocument dialogFile((root + "Dialogs/MainMenu.xml").c_str());
    ASSERT_TRUE(dialogFile.LoadFile());
    const TiXmlElement* dialog = dialogFile.RootElement()->FirstChildElement("HighScoreDialog");
    ASSERT_TRUE(dialog);
    std::set<std::string> names;
    // Controls without a name are left out, since only names can be compared with the list below.
    for (const TiXmlElement* control = dialog->FirstChildElement(); control;
         control = control->NextSiblingElement())
        if (const char* name = control->Attribute("name"))
            names.insert(name);
    // The names are compared letter for letter and must be spelled as in the dialog file. Of the
    // ten rows only the first and the last are looked up.
    for (const std::string wanted : {"hspos_0", "hspos_9", "button_next", "button_prev", "button_local",
                                     "button_global", "button_daily", "button_moutly", "button_all", "close"})
        EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

TEST_F(MainMenuTest, ANewGameAsksFirstWhenOneIsInProgress) {
    Player& ida = Add(L"Ida");
    Show();
    // Drops the commands posted while the menu was shown, so that each check below sees only what
    // start_new_game posts.
    Posted();
    Run(L"start_new_game");
    // Without progress there is nothing to lose, so the confirmed command is posted directly and
    // no question is asked.
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"start_new_game_confirmed()"});

    // A result together with a current location and day counts as a game in progress, so the same
    // command now asks first.
    ida.SetSublevelResult(0, 2, 10, 5, false);
    ida.SetCurrentLocationId(0);
    ida.SetCurrentSublevelId(2);
    Run(L"start_new_game");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"show_dlg(ConfirmResetAutosaveDialog)"});

    // Called directly, because the posted commands are only recorded and no dialog is up to be
    // answered.
    menu->StartNewGameConfirmed();
    // The question is hidden first, then the intro is loaded, with the town screen named as the
    // one to follow.
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"hide_dlg(ConfirmResetAutosaveDialog)",
                                                   L"load_screen(MovieLauncher,Main,Intro,TownScreen)"}));
    EXPECT_FALSE(players.HasAnyProgress());
    // The reset also forgets where the player was: -1 stands for no location.
    EXPECT_EQ(players.GetCurrentLocationId(), -1);
}

TEST_F(MainMenuTest, ContinueGoesToTheNextDayOfTheStoredLocation) {
    // The fixture's "Shop" (location 0) has three days.
    struct Case {
        const char* what;
        int location;
        std::vector<std::pair<int, float>> days; // day, money earned
        int currentDay;
        std::wstring posted;
        // The day moves on only if the current one earned money and a later one exists: 2 becomes
        // 3, while 3 stays 3 because the shop has no fourth. Day 1 with nothing earned stays 1,
        // and its command lacks the Continue part.
        int dayAfter;
    } cases[] = {
        {"day 2 earned",
         0,
         {{1, 5}, {2, 8}},
         2,
         L"fadein_command(load_screen(ProgressScreen,Shop,Continue,Shop))",
         3},
        {"the last day",
         0,
         {{3, 8}},
         3,
         L"fadein_command(load_screen(ProgressScreen,Shop,Continue,Shop))",
         3},
        {"day 1 not earned", 0, {{1, 0}}, 1, L"fadein_command(load_screen(ProgressScreen,Shop))", 1},
        {"no day recorded", 0, {}, 2, L"fadein_command(load_screen(ProgressScreen,Shop,Continue,Shop))", 2},
        {"no day at all", 0, {}, -1, L"fadein_command(load_screen(TownScreen))", -1},
        {"no location", -1, {}, 2, L"fadein_command(load_screen(TownScreen))", 2},
        {"an unknown location", 7, {{1, 5}}, 1, L"fadein_command(load_screen(TownScreen))", 1},
    };
    Add(L"Ida");
    Show();
    for (const Case& c : cases) {
        // Clears the results of the case before, as all cases share the one player.
        players.StartNewGame();
        for (const auto& [day, money] : c.days)
            players.SetSublevelResult(c.location, day, money, 1, false);
        // Location and day are set apart from the results, so a case can name a current day for
        // which no result was recorded.
        players.SetCurrentLocationId(c.location);
        players.SetCurrentSublevelId(c.currentDay);
        // Leaves only the command that autosave_continue posts for the comparison.
        Posted();
        Run(L"autosave_continue");
        EXPECT_EQ(Posted(), std::vector<std::wstring>{c.posted}) << c.what;
        EXPECT_EQ(players.GetCurrentSublevelId(), c.dayAfter) << c.what;
    }
}

// A still screen presents nothing: the menu of a first start with the new player's
// dialog up and its name field focused draws a frame only when the text cursor
// blinks, however many ticks pass.
TEST_F(MainMenuTest, AStillMenuDrawsOnlyTheTextCursorsBlinks) {
    Kit::MemoryImage screen;
    screen.Create(1024, 768);
    // The manager draws into this picture in memory, so the test needs no window.
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 1024, 768), Kit::Rect(0, 0, 1024, 768));
    Show();
    menu->ShowCreatePlayerDialog();
    GUIEdit* field = Field(L"CreatePlayer", L"PlayerName");
    // The field must have been joined to the widget tree by the shown dialog, or the manager could
    // not give it the focus.
    ASSERT_TRUE(field && field->manager);
    manager.SetFocus(field);
    // One tick is an update followed by a draw, and DrawScreen tells whether a frame was really
    // drawn.
    auto tick = [&] {
        manager.UpdateFrame();
        return manager.DrawScreen();
    };
    // Movement at the start would draw frames that have nothing to do with the cursor, so it has
    // to be over before counting begins.
    for (int settle = 0; settle < 500; ++settle) // the dialog's way in and the fades
        tick();

    int frames = 0;
    int blinks = 0;
    for (int n = 0; n < 400; ++n) {
        // The cursor's state is read before the tick, since a blink shows only as a change from
        // before to after.
        const bool cursorShown = field->showingCursor;
        const bool drawn = tick();
        const bool blinked = field->showingCursor != cursorShown;
        // Holds both ways: a blink without a frame would leave the cursor stale on the screen, and
        // a frame without a blink would be drawn for nothing.
        EXPECT_EQ(drawn, blinked) << "tick " << n;
        frames += drawn;
        blinks += blinked;
    }
    // The cursor changes once in blinkDelay + 1 ticks. A delay of 19, for example, would mean
    // every 20 ticks and so 20 blinks in 400.
    EXPECT_EQ(blinks, 400 / (field->blinkDelay + 1));
    EXPECT_EQ(frames, blinks);
}

// The callback says whether a text fits, and the number is the most characters of the name that
// are considered. With 5, "Hannelore" becomes "Hanne...", although its nine characters would pass
// the callback.
TEST(MainMenuNames, NamesThatFitShowWholeLongerOnesShortenedToFit) {
    // Room for thirteen characters, on a line that could hold a hundred.
    const auto thirteen = [](const std::wstring& text) { return text.size() <= 13; };
    EXPECT_EQ(MainMenu::ShortName(L"Hannelore", thirteen, 100), L"Hannelore");
    // Fourteen characters are one too many. The dots count as part of the text, so ten characters
    // of the name remain: 10 + 3 = 13.
    EXPECT_EQ(MainMenu::ShortName(L"Rosa Returning", thirteen, 100), L"Rosa Retur...");
    // Exactly thirteen characters still fit, so nothing is cut.
    EXPECT_EQ(MainMenu::ShortName(L"Hannelore Sch", thirteen, 100), L"Hannelore Sch");
    EXPECT_EQ(MainMenu::ShortName(L"ÅÅÅÅÅÅÅÅÅÅÅÅÅÅ", thirteen, 100), L"ÅÅÅÅÅÅÅÅÅÅ...");
    // No room even for the dots: the dots.
    EXPECT_EQ(MainMenu::ShortName(
                  L"Ann", [](const std::wstring&) { return false; }, 100),
              L"...");
    // A line narrower than the name in characters never takes it whole.
    EXPECT_EQ(MainMenu::ShortName(L"Hannelore", thirteen, 5), L"Hanne...");
}

TEST(MainMenuNames, ANameOfAMillionCharactersCostsAFewShortMeasurements) {
    // The name has 1,048,576 characters. Measuring it whole even once, or trying one character
    // less each time, would be far too slow.
    const std::wstring name(1u << 20, L'W');
    size_t measured = 0;
    size_t longestMeasured = 0;
    // The callback keeps count of its calls and of the longest text it was given, so the cost is
    // checked without measuring time.
    const auto thirteen = [&](const std::wstring& text) {
        ++measured;
        longestMeasured = std::max(longestMeasured, text.size());
        return text.size() <= 13;
    };
    EXPECT_EQ(MainMenu::ShortName(name, thirteen, 264), L"WWWWWWWWWW...");
    EXPECT_LE(longestMeasured, 264u + 3u); // cut to the line's pixels, the dots added
    EXPECT_LE(measured, 10u);              // halving 264: nine steps at most
}

// A whole number of pixels a character.
class EvenFont : public Font {
public:
    explicit EvenFont(int pixels) : pixels(pixels) {}
    int StringWidth(const std::wstring& text) override { return pixels * static_cast<int>(text.size()); }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<EvenFont>(*this); }

private:
    int pixels;
};

TEST_F(MainMenuTest, TheHeaderShowsANewPlayersNameAsTheMenuShowsItLater) {
    Show();
    GUILabel* header = Get<GUILabel>(L"FirstMenu", L"player_name");
    ASSERT_TRUE(header);
    // At 20 pixels a character, the label's width divided by 20 is the number of characters that
    // fit. The font is set before the player is created, because the name is shortened to fit it.
    header->SetFont(std::make_unique<EvenFont>(20));
    const std::wstring name = L"Rosalind Fairweather";
    const size_t room = static_cast<size_t>(header->GetRect().width / 20);
    // The name has to be too long for the label, or nothing would be shortened and the test would
    // prove nothing.
    ASSERT_LT(room, name.size());
    const std::wstring shown = L"^Align:Center^" + name.substr(0, room - 3) + L"...";
    TypeAndCreate(name);
    // Creating the player writes the header at once, while leaving the menu and coming back writes
    // it again. Both ways must shorten the name alike, or it would change on the screen.
    EXPECT_EQ(header->GetText(), shown);
    menu->ShowLayer(L"PlayMenu");
    menu->ShowLayer(L"FirstMenu");
    EXPECT_EQ(header->GetText(), shown);

    // This renames the player behind the menu's back, so the header follows only when the layer is
    // shown again. Showing the current layer once more is enough.
    players.RenameCurrentPlayer(L"Ida");
    menu->ShowLayer(L"FirstMenu");
    EXPECT_EQ(header->GetText(), L"^Align:Center^Ida");
}

TEST_F(MainMenuTest, TypedNamesAreCutToTheLongestAName) {
    Show();
    // Forty characters are more than a name may have, and the rest is cut off quietly: the player
    // is still created, with the name at its full allowed length.
    TypeAndCreate(std::wstring(40, L'N'));
    ASSERT_TRUE(players.GetCurrentPlayer());
    EXPECT_EQ(players.GetCurrentPlayer()->GetName(), std::wstring(kMostPlayerNameLength, L'N'));
}

} // namespace
