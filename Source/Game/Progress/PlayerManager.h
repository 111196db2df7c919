#pragma once

#include "Game/Progress/HighScores.h"
#include "Game/Progress/Player.h"
#include "Game/Progress/SaveGuard.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Kit {

class CommandListener;

// Where the save file lives and how it is written.
struct SaveFileSettings {
    // Debug saving: the plain file "SaveSlots/saveslots.xml" below the working
    // folder; no folder is created there.
    bool debug = false;
    // The folder that holds the save folder; empty: the program's per-user data
    // folder (under $XDG_DATA_HOME). Saving refuses to run without one.
    std::string rootFolder;
    // The save folder below the root, and the file's name.
    std::string folder = "Saves";
    std::string fileName = "SaveSlots.qz";
};

// A save file that is there but could not be loaded, nor its backup: it is held
// (never written over) until the player has chosen what to do with it.
struct UnloadedSave {
    // A link is never saved through: one that leads to what does not load (a
    // folder, nothing, a damaged file) is held as a link.
    enum class Why { Unreadable, Damaged, Link };
    Why why = Why::Damaged;
    std::string path;
    // What the system said for an unreadable file ("Permission denied"); for a
    // damaged one what is wrong with it when that is known ("it does not match its
    // checksum"), else empty; for a link where it leads and what is there ("to
    // /home/a/Sync (it is a folder)").
    std::string reason;
};

// The name a held save goes aside as when the player starts afresh:
// "<file>.unreadable", "<file>.damaged" or "<file>.link"; where an earlier aside
// stands there, the first of its numbered names that is free (FreeAsideName).
std::string HeldAsideBase(const UnloadedSave& held);

// A location's id and the id of one of its days.
struct DayPlace {
    int location = -1;
    int day = -1;
};

// What the player manager asks of the rest of the game; each may be left empty.
struct PlayerManagerServices {
    // Selecting a player: every recipe loses its bought flag, then the player's
    // bought recipes get it.
    std::function<void(const std::vector<std::wstring>& boughtRecipes)> markRecipesBought;
    // Gives the keyboard focus to the name field "PlayerName" of the dialog
    // "CreatePlayer"; false when either is missing.
    std::function<bool()> focusPlayerNameField;
    // Opens a document on the disk for reading (the help file); false when it could
    // not. Without it the help command only reports where the file is.
    std::function<bool(const std::string& diskPath)> openDocument;
    // A save-file failure the player must hear of (text, caption): the save folder
    // cannot be made. The game shows it in a message box; without it, only the log.
    std::function<void(const std::wstring& text, const std::wstring& caption)> showError;
    // A line about the save file (damaged file, backup read, failed write). The debug
    // output when empty.
    std::function<void(const std::string& line)> log;
    // Reads a whole file from the disk (the application's reader, which a demo
    // records and replays); a plain disk read when empty. On failure errno says why.
    std::function<bool(const std::string& path, std::string& bytes)> readFile;
    // Puts the save file's new bytes in place; false (errno saying why) when the old
    // file stays. The atomic write keeping the backup when empty.
    std::function<bool(const std::string& path, const std::string& bytes)> writeFile;
    // A file the manager wrote, or moved into or out of its place (the save file,
    // its backup, a save set aside), which readFile may read again (the
    // application's reader: a replay reads such a file back from the disk).
    std::function<void(const std::string& path)> fileWritten;
    // A save file that did not load is held (see UnloadedSave); the player is told
    // and chooses: StartAfresh, or leave (nothing is written meanwhile).
    std::function<void(const UnloadedSave& held)> reportUnloadedSave;
    // A save that could not be written: true to try once more, at most
    // kMostSaveRetries times a save. Without it the failure is only logged.
    std::function<bool(const SaveWriteFailure& failure)> askRetrySave;
    // How the lock that keeps other copies off the save file (see SaveLockFileOf)
    // stands now: without it nothing is written in the save folder (no save, no
    // backup, nothing moved aside), as another copy may be writing there (see
    // SaveGuard). Held when empty.
    std::function<SaveLockState()> lookAtSaveLock;
    // Tells the player what is not saved for want of the lock: at once when the
    // lock is found lost, again when a save leaves more unsaved and at the exit.
    // Without it only the log hears of it.
    std::function<void(const UnsavedNotice& notice)> tellUnsaved;
    // The location and day the screens play or sell for (the level manager's
    // selection). A day played again is one, while the player stays where they
    // stood (the current day): what it reads and writes is its own record. Empty,
    // or naming no day: the current player's current location and day.
    std::function<DayPlace()> dayInPlay;
};

// The file whose lock guards the save file of the settings: "<save file>.lock"
// beside it (the data folder stands for an empty root folder, as in saving).
// Empty when there is no folder to save in.
std::string SaveLockFileOf(const SaveFileSettings& settings, const std::string& dataFolder);

// The owner of all player profiles (at most eight, in creation order) and of the
// current one, and of the save file that holds them with the high scores.
//
// The save file is written through a temporary file that is flushed and renamed
// over the old one, which becomes the backup "<file>.bak" (a damaged one is kept as
// "<file>.damaged" instead, and one that lost played days the backup holds, of a
// player both hold, is let go with a log line: the backup keeps them); loading
// falls back to the backup when the file is missing or damaged. Its text ends with
// a checksum line (SaveChecksum.h): a file that does not match it is damaged, and
// so is one larger than a save file may be (Platform::LargestFileOf) or that is no regular file (it is not
// read). The save folder is created private to the
// user (0700), the file 0600. Saves may come from the main thread and the screen loader's thread at once:
// they are serialised, and each writes a snapshot of the players taken under the data lock that every
// operation of the manager holds. Code that changes a Player it got from the manager while a screen may be
// loading holds LockData().
//
// Operations that act on "the current player" do nothing and answer a default (a
// shared empty object for a reference) when there is none. References point into
// the player and are read on the main thread.
class PlayerManager : public CommandHandler {
public:
    // Result codes of the player-list operations.
    enum Result { Done = 0, ListFull = 1, NameTaken = 2, NoSuchPlayer = 3, NoPlayers = 4 };
    static constexpr int kMaxPlayers = 8;
    // How many times one save that failed may be tried again when the player asks.
    static constexpr int kMostSaveRetries = 3;

    explicit PlayerManager(HSDB& highScores, SaveFileSettings settings = SaveFileSettings());
    ~PlayerManager() override;
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    // The program's manager, built on first use over the program's high scores.
    static PlayerManager& Instance();

    // Registers the commands with the registry (the program's by default).
    bool Init();
    bool Init(CommandListener& registry);
    void SetServices(PlayerManagerServices newServices);
    void SetSaveFileSettings(const SaveFileSettings& newSettings);
    // Held while changing a Player directly; do not save while holding it.
    std::unique_lock<std::recursive_mutex> LockData() const { return std::unique_lock(dataLock); }

    // --- The player list ---
    const std::shared_ptr<Player>& GetCurrentPlayer() const { return currentPlayer; }
    std::shared_ptr<Player> GetPlayerAt(size_t index) const;
    size_t GetPlayerCount() const;
    bool HasNoPlayers() const;
    int GetMaxPlayers() const { return kMaxPlayers; }
    bool PlayerExists(const std::wstring& name) const;
    static std::shared_ptr<Player> MakePlayer(const std::wstring& name);
    int CreatePlayer(const std::wstring& name);
    // ListFull, NameTaken, or Done with the player appended and made current.
    int AddPlayer(const std::shared_ptr<Player>& player);
    // NoPlayers, NoSuchPlayer (current unchanged) or Done.
    int SelectPlayer(const std::wstring& name);
    // Makes the player current and marks its bought recipes (see the services).
    bool SelectPlayerAt(size_t index);
    // False without a current player or when another player has the name.
    bool RenameCurrentPlayer(const std::wstring& name);
    // Removes the first player of that name: Done with the first remaining player
    // current, NoPlayers when none remains (no player is then current), or
    // NoSuchPlayer.
    int DeletePlayer(const std::wstring& name);
    int DeleteCurrentPlayer();
    void StartNewGame();
    void SaveToSlot(int slot);
    // Posts "show_dlg(CreatePlayer);focus_player_dialog()".
    bool AskCreatePlayer();

    // --- The save file ---
    bool SavePlayers();
    // The last save, as the game ends: what the lock keeps from being written is
    // told once more.
    bool SavePlayersAtExit();
    // What the game knows would stay unsaved if it ended now (see
    // SaveGuard::WhatTheExitWouldLeaveUnsaved), for the exit question; none when
    // the exit's save would write everything that changed.
    std::optional<UnsavedNotice> WhatTheExitWouldLeaveUnsaved();
    bool LoadPlayers();
    bool LoadPlayersOrAskCreate();
    bool SaveToSaveFolder();
    bool LoadFromSaveFolder();
    // Writes every player and the high scores to the path (plain or scrambled).
    bool WritePlayersFile(const std::string& path, bool scrambled);
    // Reads the path, or its backup when the file is missing or damaged. False, with
    // the players untouched, when neither loads; false too when the file holds no
    // readable player (the list is then empty). A file that is there and does not
    // load, with no backup that does, is held: reported, and not written over until
    // StartAfresh.
    bool ReadPlayersFile(const std::string& path, bool scrambled);
    // The save file held after a failed load, if any.
    std::optional<UnloadedSave> HeldSave() const;
    // The player's choice to start without the held file: it is moved aside
    // (HeldAsideBase, never over an earlier aside, its name into `keptAs`) and
    // saves go to the file's name again. False (the file still held, the cause
    // logged and in `failure`) when it cannot be moved, or may not be (the save lock
    // is not held: the lock's reason).
    bool StartAfresh();
    bool StartAfresh(std::string& keptAs, AfreshFailure& failure);
    // The same on the file's bytes, without a backup.
    bool ReadPlayersText(const std::string& bytes, bool scrambled);
    // The document a save writes, and its bytes.
    void BuildDocument(TiXmlDocument& document) const;
    bool BuildFileBytes(std::string& out, bool scrambled) const;
    // The save folder (with a final "/") and the file's path; empty without a root.
    std::string GetSaveFolder() const;
    std::string GetSaveFilePath() const;
    // Appends `HighScores` with the career list; false for null.
    bool WriteHighScores(TiXmlElement* root) const;

    // --- Help ---
    // Opens "help/help.htm" below the working folder.
    bool ShowHelp();
    // The `execute` command: only the help file, named relative to the working
    // folder (one leading "/" or "\" dropped); anything else is refused.
    bool OpenGameFile(const std::wstring& path);

    // --- The current player ---
    std::wstring GetCurrentPlayerName() const;
    float GetPoints() const;
    float GetLocationMoney(int location = -1) const;
    int GetCurrentLocationId() const;
    int GetCurrentSublevelId() const;
    int GetLastSublevelId(int location) const;
    bool HasAnyProgress() const;
    const EquipmentMap& GetScreenEquipment(int day = -1) const;
    const EquipmentMap& GetPossibleEquipment(int day = -1) const;
    const EquipmentMap& GetBrokenEquipment(int day = -1) const;
    void SetLocationMoney(float money);
    // The day's record of the current location (-1: the current day).
    void SetScreenEquipment(const EquipmentMap& map, int day = -1);
    void SetPossibleEquipment(const EquipmentMap& map, int day = -1);
    void SetBrokenEquipment(const EquipmentMap& map, int day = -1);
    void SetShopExpenses(float moneySpend, float moneyGet);
    void GetShopExpenses(float& moneySpend, float& moneyGet, int day = -1) const;
    // The day the screens play or sell for (see the services' dayInPlay).
    DayPlace GetDayInPlay() const;
    bool RemoveSublevelRecord(int location, int day);
    bool IsSublevelEarned(int location, int day) const;
    void SetCurrentSublevelId(int day);
    void SetCurrentLocationId(int location);
    void BeginSublevelRecord(float money);
    void SetCurrentSublevelResult(float money, float points, bool superStar);
    void SetSublevelResult(int location, int day, float money, float points, bool superStar);
    bool GetSublevelResult(int location, int day, float& money, float& points) const;
    std::vector<int> GetSuperStarSublevels(int location = -1) const;
    const std::vector<int>& GetOpenedTrophies() const;
    const std::vector<int>& GetNewTrophies() const;
    void SetOpenedTrophies(const std::vector<int>& ids);
    void SetNewTrophies(const std::vector<int>& ids);
    bool AwardTrophy(int id);
    bool HasTrophy(int id) const;
    void AddBoughtRecipe(const std::wstring& name);
    void AddBoughtRecipeAt(int location, int day, const std::wstring& name);
    const std::vector<std::wstring>& GetBoughtRecipes() const;
    const std::vector<std::wstring>& GetBoughtRecipesAt(int location, int day) const;
    void AddCollection(const std::wstring& name);
    void ClearCollections();
    void SetCollectionsAt(int location, int day, const std::vector<std::wstring>& names);
    const std::vector<std::wstring>& GetCollections() const;
    const std::vector<std::wstring>& GetCollectionsAt(int location, int day) const;
    const std::map<std::wstring, int>& GetTownUpgrades() const;
    const std::map<std::wstring, int>& GetTownValues() const;
    void SetTownUpgrades(const std::map<std::wstring, int>& map);
    void SetTownValues(const std::map<std::wstring, int>& map);
    int GetSavedSlotCount() const;
    bool HasSavedSlot(int slot) const;
    bool LoadProgressFromSlot(int slot);
    // The current player's slots with their lines (see Player::ListSavedSlots);
    // empty without a current player.
    void ListSavedSlots(std::map<int, std::wstring>& out) const;
    void UnlockMovie(const std::wstring& group, const std::wstring& movie);
    // Both names lower-cased first.
    bool IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) const;
    void MarkTutorialSeen(const std::wstring& name);
    bool IsTutorialSeen(const std::wstring& name) const;
    void ResetTutorialsSeen();
    void AddUnlockNotify(const std::wstring& name);
    const std::set<std::wstring>& GetUnlockNotifies() const;
    void ClearUnlockNotifies();
    void AddTrophyNotify(int id);
    void RemoveTrophyNotify(int id);
    const std::set<int>& GetTrophyNotifies() const;
    void SetTrophyNotifies(const std::set<int>& ids);
    const std::deque<std::wstring>& GetBoughtComponentsData(int location = -1, int day = -1) const;
    void SetBoughtComponents(const std::deque<std::wstring>& list, int location = -1, int day = -1);
    void AddBoughtComponent(const std::wstring& name);
    bool IsComponentBought(const std::wstring& name, int location = -1, int day = -1) const;

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    struct Snapshot;
    Snapshot TakeSnapshot() const;
    static void BuildDocument(TiXmlDocument& document, const Snapshot& snapshot);
    bool ApplyDocument(const TiXmlDocument& document);
    // Why a file did not load: the errno of a read that failed (0 when the bytes
    // were read), and what is wrong with a file that was not read or did not match
    // its checksum (empty when it is just that the bytes do not parse).
    struct LoadFailure {
        int readError = 0;
        std::string damage;
    };
    // Reads and parses a file; false for a missing or damaged one.
    bool LoadDocument(const std::string& path, bool scrambled, TiXmlDocument& document, LoadFailure& failure);
    // False with `error` (an errno) when the file was not written.
    bool WriteFile(const std::string& path, const std::string& bytes, bool scrambled, int& error);
    // One write, then as long as the player asks for it, another (at most
    // kMostSaveRetries more); the failure is logged once.
    bool WriteFileOrAskRetry(const std::string& path, const std::string& bytes, bool scrambled);
    bool SaveToSaveFolder(bool atExit);
    bool WritePlayersFile(const std::string& path, bool scrambled, bool atExit);
    // The players' document written to the file (asking for retries), and the
    // file and its players noted as saved. Called under the file lock.
    bool WriteSave(const std::string& path, bool scrambled);
    // Holds a file that is there but did not load, and tells the player.
    void HoldUnloadedFile(const std::string& path, const LoadFailure& failure, bool link);
    // Tells the services of a file written or moved (fileWritten).
    void NoteWritten(const std::string& path) const;
    void Log(const std::string& line) const;

    HSDB& highScores;
    SaveFileSettings saveSettings;
    PlayerManagerServices services;
    CommandListener* registry = nullptr;

    mutable std::recursive_mutex dataLock;
    std::deque<std::shared_ptr<Player>> players;
    std::shared_ptr<Player> currentPlayer;
    // Children of the file's root that this program does not read, written back.
    PreservedChildren unclaimed;

    // One save or load of the file at a time. Taken before the data lock, never
    // after it: nothing that holds the data lock saves.
    mutable std::mutex fileLock;
    // The bytes last written to or read from a file, known to be sound.
    std::string lastGoodPath;
    std::string lastGoodBytes;
    // The file that did not load (guarded by the file lock).
    std::optional<UnloadedSave> held;
    // Writes only under the save lock, over what this copy left (guarded by the
    // file lock).
    SaveGuard saveGuard;
};

} // namespace Kit
