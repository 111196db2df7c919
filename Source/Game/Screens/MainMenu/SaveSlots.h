#pragma once

#include "Game/Progress/PlayerProgress.h"
#include "libCore/CommandHandler.h"

#include <string>
#include <vector>

namespace Kit {

class CommandListener;
class LevelManager;
class PlayerManager;

// The load and save dialogs ("LoadGame", "SaveGame") filled page by page from the
// current player's save slots, and what their buttons ask for: saving the live
// game into a slot after a confirmation, or loading a slot and going on to the
// progress map. The pages and the slots per page come from
// "Data/Resources/SaveSlots.xml"; slot k lies on page k / slotsAmount.
//
// A dialog holds the selectable buttons "slot0" .. "slot<n-1>", "prev_page",
// "next_page", "close" and the label "page_no", whose text is the page format
// ("Page %d"): it gets the page number when it holds that one number, and is
// shown as it is otherwise. Missing controls are skipped.
//
// Main thread only.
class SaveSlots : public CommandHandler {
public:
    static constexpr const char* ConfigPath = "Data/Resources/SaveSlots.xml";
    // The most slots the file may ask for in all (as many as a save keeps); larger
    // amounts are cut down.
    static constexpr int MaxSlots = kMostSaveSlots;

    SaveSlots(PlayerManager& players, LevelManager& levels);
    // Over the current session's player and level managers, found when first used:
    // making the save slots at start-up makes neither.
    SaveSlots();
    ~SaveSlots() override;
    SaveSlots(const SaveSlots&) = delete;
    SaveSlots& operator=(const SaveSlots&) = delete;

    // The game's, over the game's player and level managers.
    static SaveSlots& Instance();

    // Reads the file; false (and no commands) when it does not load. Else the
    // commands are registered and every slot is free. An amount that is missing,
    // empty, no number or below 1 is 1.
    bool LoadConfig(const std::string& path);
    bool LoadConfig(const std::string& path, CommandListener& registry);
    void RegisterCommands(CommandListener& registry);

    // The current player's slot lines; the page to open (the one of the last
    // filled slot).
    int RefreshSlotTexts();
    // Fills the open dialog for the page (held within the pages).
    void BuildSlotsDialog(int page);

    int PageAmount() const { return pageAmount; }
    int SlotsAmount() const { return slotsAmount; }
    int CurrentPage() const { return currentPage; }
    int PendingSaveSlot() const { return pendingSaveSlot; }
    const std::vector<std::wstring>& SlotTexts() const { return slotTexts; }

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    void LoadGameFromSlot(int slot);
    void Post(const std::wstring& text);
    PlayerManager& Players();
    LevelManager& Levels();

    PlayerManager* players = nullptr; // null: the session's
    LevelManager* levels = nullptr;   // null: the session's
    CommandListener* registry = nullptr;
    int pageAmount = 1;
    int slotsAmount = 1;
    int currentPage = 0;
    std::wstring slotCommand;
    std::wstring savePageFormat;
    std::wstring loadPageFormat;
    bool savePageFormatRead = false;
    bool loadPageFormatRead = false;
    std::vector<std::wstring> slotTexts;
    int pendingSaveSlot = -1;
    int pendingLoadSlot = -1;
};

} // namespace Kit
