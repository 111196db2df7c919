/*
 * Runs the main menu: it switches between menu layers, manages the player list and its dialogs,
 * and starts or continues a game. Buttons and dialogs reach it as text commands, which
 * HandleCommand passes to one method each; screen changes go out as posted commands in the same
 * way. Layer requests go through ShowLayer, which may carry them out, hold them until a fade ends
 * or drop them. Changes to the players follow one pattern: alter the player manager, refresh the
 * list, then save. Without a current player the menu keeps asking for one.
 */
#include "Game/Screens/MainMenu/MainMenu.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <algorithm>
#include <cwchar>

namespace Kit {
namespace {

const wchar_t* const CenterTag = L"^Align:Center^";
// Serves both as the label of a free entry and as the dots that end a shortened name, which is why
// the dialogs refuse it as a player's name.
const wchar_t* const EmptyEntry = L"...";
// The room a player list entry leaves its name: its width less the selection
// mark on its left and as much on its right, the name being centred.
constexpr int EntryNameMargin = 48;

// The text of an id; the English text where the texts lack it.
std::wstring TextOr(const wchar_t* id, const wchar_t* english) {
    const std::wstring text = Texts().GetText(id);
    return text.empty() || text == id ? english : text;
}

// Whether a text fits a width in a font; anything fits where no font draws it.
std::function<bool(const std::wstring&)> FitsIn(Font* font, int width) {
    // The returned function keeps the plain font pointer, so it must not outlive the font.
    return [font, width](const std::wstring& text) { return !font || font->StringWidth(text) <= width; };
}

// A line of `width` pixels holds at most that many characters.
size_t MostCharactersIn(int width) {
    // A negative width, as a list entry narrower than its margin gives, would turn into a huge
    // count without the clamp.
    return static_cast<size_t>(std::max(width, 0));
}

// A name as the menu shows it in a width of a font.
std::wstring NameIn(const std::wstring& name, Font* font, int width) {
    return MainMenu::ShortName(name, FitsIn(font, width), MostCharactersIn(width));
}

// A name as a player typed it, cut to the longest a name may be (the name fields'
// data may allow more).
std::wstring TypedName(const std::wstring& text) {
    return text.substr(0, kMostPlayerNameLength);
}
const wchar_t* const TownScreenCommand = L"fadein_command(load_screen(TownScreen))";

const wchar_t* const CreatePlayerDialog = L"CreatePlayer";
const wchar_t* const RenamePlayerDialog = L"RenamePlayer";
const wchar_t* const DeletePlayerDialog = L"DeletePlayer";
const wchar_t* const PlayerExistDialog = L"PlayerExist";
const wchar_t* const WrongNameDialog = L"WrongName";
const wchar_t* const ConfirmResetDialog = L"ConfirmResetAutosaveDialog";

// The screen's own commands, in their registration order. "show_help" is
// registered too, but the player manager registered it first and serves it.
const wchar_t* const OwnCommands[] = {
    L"create_player",
    L"hit_player",
    L"rename_cur_player",
    L"update_cur_player",
    L"delete_cur_player",
    L"dialog_create_player",
    L"dialog_cancel_create_player",
    L"dialog_rename_player",
    L"dialog_cancel_rename_player",
    L"dialog_delete_player",
    L"dialog_cancel_delete_player",
    L"autosave_continue",
    L"start_new_game",
    L"start_new_game_confirmed",
    L"show_help",
};

void Post(const std::wstring& text) {
    CommandListener::Instance().PostCommand(text);
}

std::wstring EntryName(int index) {
    return L"Player[" + std::to_wstring(index) + L"]";
}

// A button's label: shown at once and kept by the next draw.
void SetButtonText(GUIButton& button, const std::wstring& text) {
    button.SetTextById(text);
    button.label = text;
    button.MarkDirty();
}

// A decimal index; 0 when the text is no number.
int ReadIndex(const std::wstring& text) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // Trailing characters are ignored, so "3x" reads as 3, while "x" reads as 0, the first entry.
    if (end == text.c_str() || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int>(value);
}

} // namespace

MainMenu::MainMenu(PlayerManager& players, LevelManager& levels)
    : Screen(L"MainMenu"), players(players), levels(levels) {}

// Searches by halves for the longest beginning that still fits with the dots added. For
// "Margarita" where 7 characters fit, it tries length 4 ("Marg..." fits), then 6 and 5 (both too
// long), and returns "Marg...". The search relies on fits never accepting a longer text after
// refusing a shorter one.
std::wstring MainMenu::ShortName(const std::wstring& name,
                                 const std::function<bool(const std::wstring&)>& fits, size_t longest) {
    if (name.size() <= longest && fits(name))
        return name;
    // An empty name gets here only when fits refuses even the empty text. It must return now,
    // because size() - 1 below would wrap around.
    if (name.empty())
        return EmptyEntry;
    // The longest beginning that fits with the dots; a longer beginning is never
    // narrower.
    const auto shortened = [&name](size_t length) { return name.substr(0, length) + EmptyEntry; };
    size_t low = 0;
    // At least one character is dropped, since the whole name has already been refused.
    size_t high = std::min(name.size() - 1, longest);
    // The dots alone are the fallback, returned even when they do not fit either.
    std::wstring best = EmptyEntry;
    while (low <= high) {
        const size_t length = low + (high - low) / 2;
        std::wstring candidate = shortened(length);
        if (fits(candidate)) {
            best = std::move(candidate);
            low = length + 1;
        } else if (length == 0) {
            // Length is unsigned, so taking 1 from 0 would wrap around and the loop would go on
            // with a huge upper bound.
            break;
        } else {
            high = length - 1;
        }
    }
    return best;
}

// --- Life ----------------------------------------------------------------------------------

void MainMenu::AddedToManager(WidgetManager* manager) {
    Screen::AddedToManager(manager);
    // The base version is called by name, so the pause check, the pending layer and the player
    // question in this class's own Update do not run here.
    AScene::Update();
    // The players file read again; a file that does not read asks for a player only
    // when there is none (the players in memory stay as they are).
    if (!players.LoadPlayers() && players.HasNoPlayers())
        players.AskCreatePlayer();
}

void MainMenu::Activate(WidgetManager* manager) {
    Screen::Activate(manager);
    ShowLayer(FirstMenuLayer);
    // SwitchLayer asks for a player too, but ShowLayer may have been held back or dropped. The
    // flag makes Update ask in any case.
    askForPlayer = !players.GetCurrentPlayer();
}

void MainMenu::Update() {
    if (TickPause())
        return;
    Screen::Update();
    if (!pendingLayer.empty() && !IsGameFaderActive()) {
        // The name is taken out and cleared before the call, because ShowLayer may store a new
        // pending layer, which clearing afterwards would lose.
        const std::wstring layer = std::move(pendingLayer);
        pendingLayer.clear();
        ShowLayer(layer);
    }
    // The question is repeated on each tick that finds no current player; the first tick that
    // finds one ends it.
    if (askForPlayer) {
        if (!players.GetCurrentPlayer())
            players.AskCreatePlayer();
        else
            askForPlayer = false;
    }
}

void MainMenu::KeyDown(int /*keyCode*/) {}

// --- Menu switches -------------------------------------------------------------------------

bool MainMenu::CanSwitchLayer(bool& deferrable) const {
    // Only a running fade makes a request worth keeping. While the screen is closing or a modal
    // dialog is up, the request is refused with deferrable false, and ShowLayer drops it.
    deferrable = false;
    // The callback may be unset, and calling an empty std::function throws, so it is tested first.
    if (isClosing && isClosing())
        return false;
    if (DialogsManager::Instance().IsAnyModalShown())
        return false;
    if (IsGameFaderActive()) {
        deferrable = true;
        return false;
    }
    return true;
}

void MainMenu::ShowLayer(const std::wstring& name) {
    bool deferrable = false;
    if (!CanSwitchLayer(deferrable)) {
        if (deferrable)
            pendingLayer = name;
        return;
    }
    SwitchLayer(name);
}

void MainMenu::SwitchLayer(const std::wstring& name) {
    // The layer has to be switched first, because the list, the button animation and the menu
    // refresh below all work on the current layer.
    AScene::ShowLayer(name);
    if (name == PlayerLayer)
        FillPlayerList();
    AnimateMenuButtons();
    UpdateMenus();
    if (!players.GetCurrentPlayer())
        players.AskCreatePlayer();
}

void MainMenu::UpdateMenus() {
    Layer* layer = GetCurrentLayer();
    if (!layer)
        return;
    const std::wstring& name = layer->GetName();
    if (name == FirstMenuLayer) {
        if (auto* label = layer->GetControlWidget<GUILabel>(L"player_name")) {
            if (players.GetCurrentPlayer()) {
                ShowPlayerName(*label);
            } else if (label->GetText().rfind(CenterTag, 0) != 0) {
                // Tagged once: refreshing the menu again leaves the text as it is.
                label->SetTextById(CenterTag + label->GetText());
            }
        }
        if (auto* goodies = layer->GetControlWidget<GUIButton>(L"Goodies"))
            goodies->SetDisabled(!players.HasAnyProgress());
    } else if (name == PlayMenuLayer) {
        // Continue is open to a player with progress, and also to one without any who has the
        // intro movie unlocked.
        if (auto* resume = layer->GetControlWidget<GUIButton>(L"Continue"))
            resume->SetDisabled(!players.HasAnyProgress() && !players.IsMovieUnlocked(L"main", L"intro"));
        if (Control* load = layer->GetControl(L"LoadGame"))
            if (load->widget)
                load->widget->SetDisabled(players.GetSavedSlotCount() == 0);
    }
}

// Works on the current layer and skips entries it does not find there. An entry without a player
// loses its selection but keeps its text; UpdatePlayerList is what writes the dots into it.
void MainMenu::FillPlayerList() {
    Layer* layer = GetCurrentLayer();
    if (!layer)
        return;
    const std::wstring current = CurrentName();
    const bool hasCurrent = players.GetCurrentPlayer() != nullptr;
    for (int i = 0; i < players.GetMaxPlayers(); ++i) {
        auto* entry = layer->GetControlWidget<GUIBtnSelect>(EntryName(i));
        if (!entry)
            continue;
        entry->selected = false;
        if (std::shared_ptr<Player> player = players.GetPlayerAt(static_cast<size_t>(i))) {
            // An entry 200 pixels wide leaves 152 for the name.
            SetButtonText(*entry, NameIn(player->GetName(), entry->font.get(),
                                         entry->GetRect().width - EntryNameMargin));
            // Players are matched by name. CurrentName is empty when nobody is current, so
            // hasCurrent keeps an empty name from matching by accident.
            entry->selected = hasCurrent && player->GetName() == current;
        }
        entry->MarkDirty();
    }
}

// Rewrites every entry of the player layer, even when another layer is showing, so that entries
// freed by a deletion go back to dots. The names are written in full here; FillPlayerList then
// shortens them if the player layer is current, and otherwise SwitchLayer has that done when the
// layer opens.
void MainMenu::UpdatePlayerList() {
    Layer* layer = GetLayer(PlayerLayer);
    if (!layer)
        return;
    for (int i = 0; i < players.GetMaxPlayers(); ++i) {
        auto* entry = layer->GetControlWidget<GUIButton>(EntryName(i));
        if (!entry)
            continue;
        std::shared_ptr<Player> player = players.GetPlayerAt(static_cast<size_t>(i));
        SetButtonText(*entry, player ? player->GetName() : std::wstring(EmptyEntry));
    }
    FillPlayerList();
}

void MainMenu::AnimateMenuButtons() {
    Layer* layer = GetCurrentLayer();
    if (!layer)
        return;
    int delay = 0;
    for (const auto& control : layer->GetControls()) {
        auto* button = control->WidgetAs<GUIButton>();
        if (!button || (!button->showAnimation && !button->showImage))
            continue;
        // The delay grows only for buttons that take part, so they follow one another at even
        // steps: 10, 20, 30. Buttons passed over leave no gap.
        delay += 10;
        // Hidden first, so the button stays out of sight until its effect brings it in.
        button->SetVisible(false);
        button->ShowWithEffect(delay);
    }
}

// --- Players ---------------------------------------------------------------------------------

GUIDialog* MainMenu::Dialog(const wchar_t* name) const {
    return DialogsManager::Instance().GetDialog(name);
}

void MainMenu::ShowDialogForced(const wchar_t* name) {
    DialogsManager::Instance().ShowDialog(name, true);
}

void MainMenu::HideDialog(const wchar_t* name) {
    DialogsManager::Instance().HideDialog(name);
}

// Gives an empty string when nobody is current, so callers that must tell the two cases apart
// check the player itself.
std::wstring MainMenu::CurrentName() const {
    const std::shared_ptr<Player>& current = players.GetCurrentPlayer();
    return current ? current->GetName() : std::wstring();
}

void MainMenu::ShowPlayerName(GUILabel& label) const {
    label.SetTextById(CenterTag + NameIn(CurrentName(), label.GetFont(), label.GetRect().width));
}

void MainMenu::OpenCreatePlayer() {
    GUIDialog* dialog = Dialog(CreatePlayerDialog);
    if (!dialog)
        return;
    ShowDialogForced(CreatePlayerDialog);
    if (auto* field = dialog->GetControlWidget<GUIEdit>(L"PlayerName")) {
        // A field that is not attached to a widget manager cannot be given the focus, but its text
        // is still emptied so that no earlier entry remains.
        if (field->manager)
            field->manager->SetFocus(field);
        field->SetText(std::wstring(), true);
    }
}

void MainMenu::ShowCreatePlayerDialog() {
    OpenCreatePlayer();
    FillPlayerList();
}

void MainMenu::CreatePlayerFromDialog() {
    // Read before the player is created, because afterwards it could no longer be told whether
    // this is the first current player.
    const bool hadCurrent = players.GetCurrentPlayer() != nullptr;
    GUIDialog* dialog = Dialog(CreatePlayerDialog);
    auto* field = dialog ? dialog->GetControlWidget<GUIEdit>(L"PlayerName") : nullptr;
    if (!field)
        return;
    // The name is cut before it is checked, so the test for an existing player sees exactly the
    // name that would be stored.
    const std::wstring name = TypedName(field->text);
    if (name.empty() || name == EmptyEntry) {
        // A refused name leaves the create dialog open beneath the message, so the player can
        // correct it.
        ShowDialogForced(WrongNameDialog);
        return;
    }
    if (players.PlayerExists(name)) {
        ShowDialogForced(PlayerExistDialog);
        return;
    }
    players.CreatePlayer(name);
    HideDialog(CreatePlayerDialog);
    UpdatePlayerList();
    players.SavePlayers();
    // The name label is written here only when there was no current player before and there is one
    // now.
    if (!hadCurrent && players.GetCurrentPlayer())
        if (Layer* layer = GetCurrentLayer())
            if (auto* label = layer->GetControlWidget<GUILabel>(L"player_name"))
                ShowPlayerName(*label);
}

void MainMenu::CancelCreatePlayer() {
    // With no players at all the dialog stays open, since the menu cannot go on without one.
    if (!players.HasNoPlayers())
        HideDialog(CreatePlayerDialog);
    FillPlayerList();
}

void MainMenu::ShowRenameDialog() {
    if (!players.GetCurrentPlayer())
        return;
    GUIDialog* dialog = Dialog(RenamePlayerDialog);
    if (!dialog)
        return;
    ShowDialogForced(RenamePlayerDialog);
    // The field takes the keys as it comes, as the new player's does.
    if (auto* field = dialog->GetControlWidget<GUIEdit>(RenamePlayerDialog)) {
        if (field->manager)
            field->manager->SetFocus(field);
        field->SetText(CurrentName(), true);
    }
}

void MainMenu::RenamePlayerFromDialog() {
    GUIDialog* dialog = Dialog(RenamePlayerDialog);
    auto* field = dialog ? dialog->GetControlWidget<GUIEdit>(RenamePlayerDialog) : nullptr;
    if (!field)
        return;
    const std::wstring name = TypedName(field->text);
    // The rename is tried last, once the name has passed the other tests. Any refusal leaves the
    // dialog open and nothing is saved.
    if (name.empty() || name == EmptyEntry || !players.RenameCurrentPlayer(name))
        return;
    HideDialog(RenamePlayerDialog);
    UpdatePlayerList();
    players.SavePlayers();
}

void MainMenu::HideRenameDialog() {
    HideDialog(RenamePlayerDialog);
}

void MainMenu::ShowDeleteDialog() {
    // The question names the player it would delete, shortened to its line.
    GUIDialog* dialog = Dialog(DeletePlayerDialog);
    // Without the dialog or its label the text is simply not set; the request to show the dialog
    // is made all the same.
    if (auto* question = dialog ? dialog->GetControlWidget<GUILabel>(L"text") : nullptr) {
        const std::wstring line = TextOr(L"ID_TEXT__DELETE_PLAYER", L"Delete %NAME%");
        const auto fits = FitsIn(question->GetFont(), question->GetRect().width);
        const auto withName = [&line](const std::wstring& name) {
            // The name replaces the six characters of %NAME%: "Delete %NAME%" with "Anna" becomes
            // "Delete Anna". A translation without the mark is used unchanged.
            std::wstring text = line;
            if (const size_t at = text.find(L"%NAME%"); at != std::wstring::npos)
                text.replace(at, 6, name);
            return text;
        };
        // The width is tested on the whole line with the name in it, not on the name alone, so a
        // longer translation leaves less room for the name.
        const std::wstring name = ShortName(
            CurrentName(), [&](const std::wstring& shown) { return fits(withName(shown)); },
            MostCharactersIn(question->GetRect().width));
        question->SetTextById(CenterTag + withName(name) + L"^ENDLINE^" +
                              TextOr(L"ID_TEXT__DELETE_PLAYER_SAVES", L"with all the saved games?"));
    }
    ShowDialogForced(DeletePlayerDialog);
    FillPlayerList();
}

void MainMenu::HideDeleteDialog() {
    HideDialog(DeletePlayerDialog);
    FillPlayerList();
}

void MainMenu::DeleteCurrentPlayer() {
    const int result = players.DeleteCurrentPlayer();
    HideDialog(DeletePlayerDialog);
    UpdatePlayerList();
    players.SavePlayers();
    // The list without players has already been saved by now; the create dialog then opens so that
    // a new player can be entered.
    if (result == PlayerManager::NoPlayers)
        OpenCreatePlayer();
}

// Selects the player at the index, or opens the create dialog when that entry is free. A negative
// index counts as free and is tested before the cast, which would turn it into a huge position.
void MainMenu::SelectPlayer(int index) {
    if (index >= 0 && players.GetPlayerAt(static_cast<size_t>(index)))
        players.SelectPlayerAt(static_cast<size_t>(index));
    else
        OpenCreatePlayer();
    if (Layer* layer = GetCurrentLayer())
        if (auto* entry = layer->GetControlWidget<GUIBtnSelect>(EntryName(index)))
            entry->selected = false;
    FillPlayerList();
}

void MainMenu::RefreshAndSave() {
    UpdatePlayerList();
    players.SavePlayers();
}

// --- Games -------------------------------------------------------------------------------------

void MainMenu::ContinueGame() {
    // Finds the day to resume and posts the screen to load. The last day recorded for the location
    // is used, or the current one if there is none. Without a location, a day or a level that can
    // be selected, the town screen opens instead.
    const int location = players.GetCurrentLocationId();
    int day = players.GetLastSublevelId(location);
    if (location < 0) {
        Post(TownScreenCommand);
        return;
    }
    if (day < 1) {
        day = players.GetCurrentSublevelId();
        if (day < 1) {
            Post(TownScreenCommand);
            return;
        }
    }
    // A day already earned moves on to the next, but not past the last one: of 10 days, an earned
    // day 3 resumes at 4, while an earned day 10 stays at 10.
    if (day < levels.GetSublevelCount(location) && players.IsSublevelEarned(location, day))
        ++day;
    // This must succeed before the level's name and shop are read below, as both are asked of the
    // level that is current.
    if (!levels.SelectLevelAndSublevel(location, day)) {
        Post(TownScreenCommand);
        return;
    }
    players.SetCurrentSublevelId(day);
    const std::wstring name = levels.GetCurrentLevelName();
    std::wstring kind = levels.GetCurrentLevelShop();
    // A level without a shop of its own passes its name instead, so the last argument is not left
    // empty.
    if (kind.empty())
        kind = name;
    // Day 1 opens the progress screen with the name alone; from day 2 on, Continue and the shop
    // are added.
    if (day < 2)
        Post(L"fadein_command(load_screen(ProgressScreen," + name + L"))");
    else
        Post(L"fadein_command(load_screen(ProgressScreen," + name + L",Continue," + kind + L"))");
}

void MainMenu::StartNewGame() {
    // Confirmation is asked only when there is a location and a day to lose; otherwise the
    // confirmed command is posted at once.
    if (players.GetCurrentLocationId() >= 0 && players.GetCurrentSublevelId() >= 1)
        Post(std::wstring(L"show_dlg(") + ConfirmResetDialog + L")");
    else
        Post(L"start_new_game_confirmed");
}

void MainMenu::StartNewGameConfirmed() {
    // The dialog is hidden even if it was not opened, because StartNewGame can post this command
    // without asking.
    Post(std::wstring(L"hide_dlg(") + ConfirmResetDialog + L")");
    Post(L"load_screen(MovieLauncher,Main,Intro,TownScreen)");
    players.StartNewGame();
}

// --- Commands ------------------------------------------------------------------------------------

void MainMenu::RegisterCommands() {
    Screen::RegisterCommands();
    CommandListener& registry = CommandListener::Instance();
    // Each name in the table has its own branch in HandleCommand. A new command needs both, or it
    // is either not registered here or falls through to the base screen.
    for (const wchar_t* name : OwnCommands)
        registry.RegisterCommand(name, this, L"");
}

void MainMenu::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    if (name == L"create_player") {
        ShowCreatePlayerDialog();
    } else if (name == L"hit_player") {
        const ParsedCommand command(name, argumentText);
        // A hit without an argument is ignored, whereas one whose argument is no number selects
        // entry 0.
        if (!command.HasNoArgs())
            SelectPlayer(ReadIndex(command.Arg(0)));
    } else if (name == L"rename_cur_player") {
        ShowRenameDialog();
    } else if (name == L"update_cur_player") {
        RefreshAndSave();
    } else if (name == L"delete_cur_player") {
        ShowDeleteDialog();
    } else if (name == L"dialog_create_player") {
        CreatePlayerFromDialog();
    } else if (name == L"dialog_cancel_create_player") {
        // Without a current player the cancel does nothing, so the create dialog stays until a
        // player is made.
        if (players.GetCurrentPlayer())
            CancelCreatePlayer();
    } else if (name == L"dialog_rename_player") {
        RenamePlayerFromDialog();
    } else if (name == L"dialog_cancel_rename_player") {
        HideRenameDialog();
    } else if (name == L"dialog_delete_player") {
        DeleteCurrentPlayer();
    } else if (name == L"dialog_cancel_delete_player") {
        HideDeleteDialog();
    } else if (name == L"autosave_continue") {
        ContinueGame();
    } else if (name == L"start_new_game") {
        StartNewGame();
    } else if (name == L"start_new_game_confirmed") {
        StartNewGameConfirmed();
    } else if (name == L"show_help") {
        // The player manager serves it.
    } else {
        Screen::HandleCommand(name, argumentText);
    }
}

} // namespace Kit
