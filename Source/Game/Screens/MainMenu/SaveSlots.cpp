/*
 * Shows saved games as pages of slot buttons in the "SaveGame" and "LoadGame" dialogs and carries
 * out the choice made there. LoadConfig comes first: it sizes the slot table and registers the
 * commands that drive everything else. A generate command picks saving or loading, refreshes the
 * slot texts and builds a page; the paging commands rebuild from those same texts. Saving takes
 * two steps, with the chosen slot remembered until the confirmation, while loading acts at once
 * and posts the screen to continue on.
 */
#include "Game/Screens/MainMenu/SaveSlots.h"
#include "libCore/GameSession.h"

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CounterFormat.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <map>

namespace Kit {
namespace {

const wchar_t* const LoadCommand = L"load_game_from_slot";
const wchar_t* const SaveCommand = L"save_game_to_slot";

// A number of an argument: decimal, or hexadecimal after "0x"; false when the
// text is no number within the int range.
bool ReadNumber(const std::wstring& text, int& value) {
    // "0x1F" is read from its third character in base 16, giving 31. A bare "0x" is too short to
    // count as hexadecimal, and the decimal reading stops at the "x", so it is refused, as is
    // "12a".
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    const wchar_t* start = text.c_str() + (hex ? 2 : 0);
    wchar_t* end = nullptr;
    // wcstoll leaves errno alone on success, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    const long long read = std::wcstoll(start, &end, hex ? 16 : 10);
    if (end == start || *end != L'\0' || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

// An amount of the file: 1 when missing, empty, no number or below 1.
int ReadAmount(const TiXmlElement* root, const char* name) {
    const TiXmlElement* element = root->FirstChildElement(name);
    const char* text = element ? element->GetText() : nullptr;
    if (!text)
        return 1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < 1)
        return 1;
    // Limited while still a long, so the cast to int cannot cut a huge value down to a wrong one.
    return static_cast<int>(std::min<long>(value, SaveSlots::MaxSlots));
}

void SetSlotButtonText(GUIButton& button, const std::wstring& text) {
    button.SetTextById(text);
    button.label = text;
    button.MarkDirty();
}

// A control the dialog does not have, or one without a widget, is passed over, so a dialog may
// leave out its page buttons.
void SetDisabled(GUIDialog& dialog, const wchar_t* name, bool disabled) {
    if (Control* control = dialog.GetControl(name))
        if (control->widget)
            control->widget->SetDisabled(disabled);
}

} // namespace

SaveSlots::SaveSlots(PlayerManager& players, LevelManager& levels) : players(&players), levels(&levels) {}

// Both manager pointers stay null here, and Players() and Levels() then look up the shared
// instances at each call.
SaveSlots::SaveSlots() = default;

// The listener was given a plain pointer to this object, so it has to let go of it here; it must
// therefore outlive this object.
SaveSlots::~SaveSlots() {
    if (registry)
        registry->UnregisterHandler(this);
}

SaveSlots& SaveSlots::Instance() {
    return GameSession::Current().Get<SaveSlots>([] { return new SaveSlots(); });
}

PlayerManager& SaveSlots::Players() {
    return players ? *players : PlayerManager::Instance();
}

LevelManager& SaveSlots::Levels() {
    return levels ? *levels : LevelManager::Instance();
}

bool SaveSlots::LoadConfig(const std::string& path) {
    return LoadConfig(path, CommandListener::Instance());
}

bool SaveSlots::LoadConfig(const std::string& path, CommandListener& commands) {
    TiXmlDocument document;
    // Nothing has been changed yet at this point: a file that cannot be read leaves the earlier
    // amounts, texts and registration as they were.
    if (!LoadXmlDocumentA(path, document) || !document.RootElement())
        return false;
    RegisterCommands(commands);
    const TiXmlElement* root = document.RootElement();
    pageAmount = ReadAmount(root, "PageAmount");
    slotsAmount = ReadAmount(root, "SlotsAmount");
    // Pages are given up, not slots per page. Were MaxSlots 100, 20 pages of 8 would become 12
    // pages, 96 slots. ReadAmount returns at least 1, so the division has no zero to meet.
    if (pageAmount * slotsAmount > MaxSlots)
        pageAmount = std::max(1, MaxSlots / slotsAmount);
    currentPage = 0;
    slotTexts.assign(static_cast<size_t>(pageAmount * slotsAmount), std::wstring());
    slotCommand.clear();
    savePageFormat.clear();
    loadPageFormat.clear();
    savePageFormatRead = loadPageFormatRead = false;
    pendingSaveSlot = pendingLoadSlot = -1;
    return true;
}

void SaveSlots::RegisterCommands(CommandListener& commands) {
    // One listener at a time holds this object, as the destructor unregisters from the last one
    // alone.
    if (registry && registry != &commands)
        registry->UnregisterHandler(this);
    registry = &commands;
    const struct {
        const wchar_t* name;
        const wchar_t* help;
    } table[] = {
        {L"generate_load_slots", L""},
        {L"generate_save_slots", L""},
        {L"next_slots_page", L""},
        {L"prev_slots_page", L""},
        {SaveCommand, L"Save game to slot"},
        {L"save_slot_confirmed", L"Save game confirm"},
        {L"save_slot_confirm_cancel", L"Save game cancel"},
        {LoadCommand, L"Load saved game from slot"},
    };
    for (const auto& entry : table)
        commands.RegisterCommand(entry.name, this, entry.help);
}

void SaveSlots::Post(const std::wstring& text) {
    (registry ? *registry : CommandListener::Instance()).PostCommand(text);
}

int SaveSlots::RefreshSlotTexts() {
    std::map<int, std::wstring> lines;
    Players().ListSavedSlots(lines);
    int filled = 0;
    for (size_t k = 0; k < slotTexts.size(); ++k) {
        // Slots are numbered from 0 across all pages; saved lines beyond the table are ignored.
        auto found = lines.find(static_cast<int>(k));
        slotTexts[k] = found != lines.end() ? found->second : std::wstring();
        if (!slotTexts[k].empty())
            ++filled;
    }
    // The page of the last filled slot when slots fill up without gaps: with 8 to a page, 8 filled
    // give page 0 and 9 give page 1. None filled gives page 0.
    int page = filled > 0 && slotsAmount > 0 ? (filled - 1) / slotsAmount : 0;
    return std::min(page, pageAmount - 1);
}

void SaveSlots::BuildSlotsDialog(int page) {
    // The paging commands pass the current page plus or minus one unchecked; the clamp keeps them
    // at the first or last page.
    page = std::clamp(page, 0, std::max(0, pageAmount - 1));
    currentPage = page;
    const int first = page * slotsAmount;
    const bool saving = slotCommand == SaveCommand;
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(saving ? L"SaveGame" : L"LoadGame");
    if (!dialog)
        return;

    if (auto* label = dialog->GetControlWidget<GUILabel>(L"page_no")) {
        std::wstring& format = saving ? savePageFormat : loadPageFormat;
        bool& read = saving ? savePageFormatRead : loadPageFormatRead;
        // The label's own text is the format, and it is overwritten below, so it is read once and
        // kept; a second reading would find the finished page number instead. Pages count from 0
        // here and from 1 on the label.
        if (!read) {
            format = label->GetText();
            read = true;
        }
        if (!format.empty())
            label->SetTextById(FormatCounter(format, page + 1));
    }

    bool freeSlot = false;
    for (int j = 0; j < slotsAmount && first + j < static_cast<int>(slotTexts.size()); ++j) {
        Control* control = dialog->GetControl(L"slot" + std::to_wstring(j));
        if (!control)
            continue;
        // Buttons are named by their place on the page, commands carry the slot's number over all
        // pages: with 8 to a page, "slot3" on page 2 loads or saves slot 19.
        control->commands.Set(L"ButtonDepress", slotCommand + L"(" + std::to_wstring(first + j) + L")");
        auto* button = control->WidgetAs<GUIButton>();
        if (!button)
            continue;
        // The same buttons serve all pages, so a selection or a disabled state left by another
        // page is cleared before this slot's own state is set.
        if (auto* selectable = dynamic_cast<GUIBtnSelect*>(button))
            selectable->selected = false;
        button->SetDisabled(false);
        const std::wstring& text = slotTexts[static_cast<size_t>(first + j)];
        if (!text.empty()) {
            SetSlotButtonText(*button, text);
        } else {
            // An empty slot can be saved to but not loaded from.
            SetSlotButtonText(*button, Texts().GetText(L"ID_TEXT__EMPTY_SLOT"));
            freeSlot = true;
            if (!saving)
                button->SetDisabled(true);
        }
    }

    const bool last = page == pageAmount - 1 && page > 0;
    SetDisabled(*dialog, L"prev_page", page == 0);
    // A free slot on this page also stops paging forward, so later pages open up as the earlier
    // ones fill. A single page is covered by the last test, as `last` needs a page above 0.
    SetDisabled(*dialog, L"next_page", last || freeSlot || pageAmount < 2);
    SetDisabled(*dialog, L"close", false);
}

void SaveSlots::LoadGameFromSlot(int slot) {
    pendingLoadSlot = slot;
    PlayerManager& players = Players();
    LevelManager& levels = Levels();
    if (players.HasSavedSlot(slot) && players.LoadProgressFromSlot(slot)) {
        const int location = players.GetCurrentLocationId();
        int day = players.GetLastSublevelId(location);
        // A last day not yet earned steps back by one: 5 becomes 4. Day 1 would become 0 and is
        // raised to 1 again below.
        if (!players.IsSublevelEarned(location, day))
            --day;
        const std::wstring levelName = levels.GetLevelName(location);
        if (location >= 0 && !levelName.empty()) {
            day = std::max(day, 1);
            if (levels.SelectLevelAndSublevel(location, day)) {
                players.SetCurrentSublevelId(day);
                players.SavePlayers();
                // The chosen day is stored and saved before the progress screen is asked for. When
                // the day cannot be selected and equals the level's number of sublevels, the town
                // map follows instead.
                Post(L"fadein_command(load_screen(ProgressScreen," + levelName + L",Continue))");
            } else if (day == levels.GetSublevelCountByLevelName(levelName)) {
                Post(L"fadein_command(load_screen(TownScreen))");
            }
        }
    }
    pendingLoadSlot = -1;
}

void SaveSlots::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    int number = -1;
    const bool hasNumber = !command.HasNoArgs() && ReadNumber(command.Arg(0), number);
    if (name == L"generate_load_slots" || name == L"generate_save_slots") {
        slotCommand = name == L"generate_load_slots" ? LoadCommand : SaveCommand;
        const int refreshed = RefreshSlotTexts();
        // Texts and slotCommand must be set before the dialog is built from them. An argument
        // names the page from 0, so "generate_load_slots(2)" opens the third; without one the
        // refreshed page is shown.
        BuildSlotsDialog(hasNumber && number >= 0 ? number : refreshed);
    } else if (name == L"next_slots_page") {
        BuildSlotsDialog(currentPage + 1);
    } else if (name == L"prev_slots_page") {
        BuildSlotsDialog(currentPage - 1);
    } else if (name == SaveCommand) {
        pendingSaveSlot = -1;
        if (hasNumber) {
            pendingSaveSlot = number;
            // Nothing is written yet: the slot waits in pendingSaveSlot while the player answers,
            // and a used slot gets the overwrite question.
            if (number >= 0)
                Post(Players().HasSavedSlot(number) ? L"show_dlg(ConfirmOverwriteSlot)"
                                                    : L"show_dlg(ConfirmSaveSlot)");
        }
    } else if (name == L"save_slot_confirmed") {
        if (pendingSaveSlot >= 0)
            Players().SaveToSlot(pendingSaveSlot);
        // Forgotten once saved, so a repeated confirmation does nothing.
        pendingSaveSlot = -1;
    } else if (name == L"save_slot_confirm_cancel") {
        if (GUIDialog* dialog = DialogsManager::Instance().GetDialog(L"SaveGame"))
            for (int j = 0; j < slotsAmount; ++j)
                if (auto* button = dialog->GetControlWidget<GUIBtnSelect>(L"slot" + std::to_wstring(j)))
                    button->selected = false;
        pendingSaveSlot = -1;
    } else if (name == LoadCommand) {
        pendingLoadSlot = -1;
        if (hasNumber && number >= 0)
            LoadGameFromSlot(number);
        pendingLoadSlot = -1;
        // The dialog is hidden whether or not the load succeeded.
        Post(L"hide_dlg(LoadGame)");
    }
}

} // namespace Kit
