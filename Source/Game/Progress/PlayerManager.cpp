/*
 * Keeps the game's player profiles in memory and moves them to and from an XML save file with a
 * backup beside it. A save copies the list under the data lock, builds the document from that
 * copy, adds a checksum and writes the bytes with fileLock held; a load undoes these steps and
 * replaces the list. The save guard, the last good bytes and the held file decide whether and how
 * the file on disk may be replaced. A file that is there but gives nothing readable, and has no
 * readable backup, is held: saves to its path fail until StartAfresh moves it aside or a later
 * load succeeds. Where both locks are needed, fileLock is taken first. The last part hands calls
 * to the current player, with a fallback when there is none.
 */
#include "Game/Progress/PlayerManager.h"
#include "Platform/FileSizeLimit.h"
#include "Platform/RegularFile.h"
#include "libCore/GameSession.h"

#include "Framework/Files/DiskPath.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Progress/SaveChecksum.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/AtomicFile.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Kit {

namespace {

// Takes the place of the save folder when the settings ask for debug; saves and loads at this path
// are not scrambled.
const char* const kDebugSavePath = "SaveSlots/saveslots.xml";
const char* const kHelpFile = "help/help.htm";
// Octal permissions: the owner may read and write, and nobody else may do either.
constexpr unsigned kPrivateFile = 0600;

// Getters that return a reference need an object that outlives the call. These empty ones are what
// they refer to when there is no current player.
const EquipmentMap kNoCurrentEquipment;
const std::vector<std::wstring> kNoCurrentNames;
const std::vector<int> kNoIds;
const std::map<std::wstring, int> kNoTownMap;
const std::set<std::wstring> kNoNameSet;
const std::set<int> kNoIdSet;
const std::deque<std::wstring> kNoCurrentComponents;

// Drops both kinds of slash from the end, so "saves\/" becomes "saves". The last character is not
// removed, so a lone "/" does not turn into an empty path, which SaveFolderOf would take for a
// missing root.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// The save folder (with a final "/") of the settings; empty without a root.
std::string SaveFolderOf(const SaveFileSettings& settings, const std::string& dataFolder) {
    std::string root = settings.rootFolder.empty() ? dataFolder : settings.rootFolder;
    if (root.empty())
        return {};
    // For a root "/data/" and a folder "Kit\Saves" this gives "/data/", then "/data/Kit\Saves/",
    // and at the end "/data/Kit/Saves/". With an empty folder the save lies directly in the root.
    std::string folder = WithoutTrailingSeparators(root) + "/";
    if (!settings.folder.empty())
        folder += WithoutTrailingSeparators(settings.folder) + "/";
    // FolderOf looks for "/" alone, so the path is brought to that form here.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

// Keeps the final slash: "saves/a.xml" gives "saves/". A bare name such as "a.xml" gives ".", the
// working folder.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The folder and file name come from the game's configuration, which is data: a
// folder that would leave the root and a name that is not a plain file name are
// replaced by the defaults, each told to `log` when there is one. The save file and
// its lock are named from the same mended settings.
SaveFileSettings MendedSaveSettings(const SaveFileSettings& settings,
                                    const std::function<void(const std::string&)>& log = {}) {
    const SaveFileSettings defaults;
    SaveFileSettings mended = settings;
    // An empty folder is allowed and means the root itself, so it is not replaced by the default.
    if (!mended.folder.empty() && !IsSafeDataPath(mended.folder)) {
        if (log)
            log("Save file: the folder \"" + mended.folder + "\" leaves the data folder; \"" +
                defaults.folder + "\" is used");
        mended.folder = defaults.folder;
    }
    if (!IsPlainFileName(mended.fileName)) {
        if (log)
            log("Save file: \"" + mended.fileName + "\" is no file name; \"" + defaults.fileName +
                "\" is used");
        mended.fileName = defaults.fileName;
    }
    return mended;
}

// Scrambles a save file's bytes as the XML readers and writers do (the same call
// unscrambles them).
void ScrambleSaveBytes(std::string& bytes) {
    // Each call starts from the initial state. Scrambling and unscrambling cancel out when both
    // begin with the same state, so a state carried over from an earlier call would make the bytes
    // unreadable. The work is done in place.
    PakKeyState state = PakKeyState::Initial();
    GetSharedPakInterface().Scramble(bytes.data(), bytes.data(), static_cast<int>(bytes.size()), state);
}

// The bytes a save file holds for the document: its text and the checksum line,
// scrambled when asked.
bool SaveFileBytes(const TiXmlDocument& document, bool scrambled, std::string& out) {
    if (!PrintXmlDocument(document, out))
        return false;
    // The checksum is taken of the plain text and then scrambled along with it. ParseSaveFileBytes
    // has to go the other way: unscramble, check, parse.
    out = WithSaveChecksum(std::move(out));
    if (scrambled)
        ScrambleSaveBytes(out);
    return true;
}

// Parses a save file's bytes: false when they do not match their checksum line
// (`damage` then says so), do not parse or hold no element.
bool ParseSaveFileBytes(std::string bytes, bool scrambled, TiXmlDocument& document, std::string& damage) {
    // ReadPlayersFile passes the same document for the save and then for its backup, so what a
    // failed first parse left in it must go.
    document.Clear();
    if (scrambled)
        ScrambleSaveBytes(bytes);
    if (TakeSaveChecksum(bytes) == SaveChecksum::Damaged) {
        damage = "it does not match its checksum";
        return false;
    }
    // Too deep or too many attributes on an element: refused before it is parsed,
    // the reason told with the file's name.
    damage = XmlBeyondLimits(bytes);
    if (!damage.empty())
        return false;
    // A failure here leaves `damage` empty, unlike the two above. Callers therefore treat an empty
    // reason as plain damage and word their messages for it.
    return ParseXmlDocument(std::move(bytes), document) && document.RootElement();
}

// For callers that need the verdict and not the reason.
bool ParseSaveFileBytes(const std::string& bytes, bool scrambled, TiXmlDocument& document) {
    std::string damage;
    return ParseSaveFileBytes(bytes, scrambled, document, damage);
}

// The days each player of a save has won in the game in play (a day record with
// money earned), by name. A day begun and not won is no loss when it goes: its
// record is dropped whenever the day is left.
using WonDays = std::map<std::wstring, std::set<std::pair<int, int>>>;

WonDays ReadWonDays(const TiXmlDocument& document) {
    WonDays days;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* list = root ? root->FirstChildElement("Players") : nullptr; list;
         list = list->NextSiblingElement("Players"))
        for (const TiXmlElement* player = list->FirstChildElement("Player"); player;
             player = player->NextSiblingElement("Player")) {
            // The entry is made even for a player without a won day. PlayerWhoLostDays can then
            // tell a player who lost all days (an empty set) from one who was deleted (no entry).
            auto& won = days[TextAttribute(*player, "name")];
            for (const TiXmlElement* state = player->FirstChildElement("Settings"); state;
                 state = state->NextSiblingElement("Settings")) {
                int id = -1;
                GetXmlIntAttr(state, "ID", id);
                // Only the state whose ID is -1 counts; days won in the player's other states are
                // not compared.
                if (id != -1)
                    continue;
                for (const TiXmlElement* place = state->FirstChildElement("Location"); place;
                     place = place->NextSiblingElement("Location"))
                    for (const TiXmlElement* day = place->FirstChildElement("Sublevel"); day;
                         day = day->NextSiblingElement("Sublevel")) {
                        int location = -1, dayId = -1;
                        double money = 0;
                        GetXmlIntAttr(place, "ID", location);
                        GetXmlIntAttr(day, "ID", dayId);
                        // TinyXML leaves the variable alone when the attribute is missing, so a
                        // day without a record of money stays at 0 and counts as not won.
                        day->QueryDoubleAttribute("MoneyEarned", &money);
                        if (money > 0)
                            won.insert({location, dayId});
                    }
            }
        }
    return days;
}

// A player of both saves whose won days in `earlier` are not all in `later`;
// empty when none. A player only `earlier` has was deleted, and counts not.
std::wstring PlayerWhoLostDays(const TiXmlDocument& earlier, const TiXmlDocument& later) {
    const WonDays before = ReadWonDays(earlier);
    const WonDays after = ReadWonDays(later);
    for (const auto& [name, days] : before) {
        const auto kept = after.find(name);
        // std::includes needs both ranges sorted alike, which std::set ensures. With days (1,1)
        // and (1,2) before and only (1,1) after, the player is returned; with (1,1) before and
        // both after, nothing was lost.
        if (kept != after.end() &&
            !std::includes(kept->second.begin(), kept->second.end(), days.begin(), days.end()))
            return name;
    }
    return {};
}

// Where a link at a save's name leads, and what the load found there, for a line:
// "to /x/Sync (it is a folder)", "to gone.qz (nothing is there)"; without a
// failure, only where it leads.
std::string LinkTarget(const std::string& path, int readError = 0, const std::string& damage = "",
                       bool failed = false) {
    // With an error code given, read_symlink does not throw: a link that cannot be read gives an
    // empty target in the message.
    std::error_code error;
    const std::string target = "to " + std::filesystem::read_symlink(path, error).string();
    if (!failed)
        return target;
    // The cases go from the most telling to the least: a target that is missing, another system
    // error, a known reason for the damage, and last plain damage when no reason was given.
    const std::string found = readError == ENOENT || readError == ENOTDIR ? std::string("nothing is there")
                              : readError != 0 ? std::string(std::strerror(readError))
                              : damage.empty() ? std::string("it is damaged")
                                               : damage;
    return target + " (" + found + ")";
}

} // namespace

// A copy of what a save needs. The players are held by value, so the document can be built after
// the data lock is released while the game goes on changing the real ones.
struct PlayerManager::Snapshot {
    std::vector<Player> players;
    // Tells "no current player" from a current player whose name is empty.
    bool hasCurrent = false;
    std::wstring currentName;
    // Nodes under the root that the load did not recognise; they are written back so that a load
    // and a save do not lose them.
    PreservedChildren unclaimed;
    std::vector<HighScoreData> careerScores;
};

// The guard calls back into BuildDocument through `this`, so the manager must stay where it is in
// memory. That callback takes the data lock and not fileLock, which lets the guard use it while a
// save or load holds fileLock.
PlayerManager::PlayerManager(HSDB& highScores, SaveFileSettings settings)
    : highScores(highScores), saveGuard([this](TiXmlDocument& document) { BuildDocument(document); }) {
    SetSaveFileSettings(settings);
}

PlayerManager::~PlayerManager() {
    // The registry was given a pointer to this object, and a command sent after its destruction
    // would reach freed memory. The registry passed to Init must therefore still be alive here.
    if (registry)
        registry->UnregisterHandler(this);
}

PlayerManager& PlayerManager::Instance() {
    return GameSession::Current().Get<PlayerManager>([] { return new PlayerManager(HSDB::Instance()); });
}

bool PlayerManager::Init() {
    return Init(CommandListener::Instance());
}

// The names registered here are the ones HandleCommand compares with, so a new command needs an
// entry in both places.
bool PlayerManager::Init(CommandListener& commands) {
    registry = &commands;
    for (const wchar_t* name :
         {L"save_game", L"load_game", L"check_no_players", L"load_players", L"focus_player_dialog",
          L"show_help", L"show_help_mobile", L"execute", L"launch_social"})
        commands.RegisterCommand(name, this, L"");
    return true;
}

void PlayerManager::SetServices(PlayerManagerServices newServices) {
    services = std::move(newServices);
    std::lock_guard<std::mutex> guarded(fileLock);
    // The hooks are read from `services`, as `newServices` has been moved from by now. The guard
    // is used under fileLock elsewhere, so its hooks are changed under it too. Its log hook goes
    // through Log and so follows whatever log service is set at the time of the call.
    saveGuard.SetHooks(
        {services.lookAtSaveLock, services.tellUnsaved, [this](const std::string& line) { Log(line); }});
}

void PlayerManager::SetSaveFileSettings(const SaveFileSettings& newSettings) {
    std::lock_guard<std::mutex> guard(fileLock);
    // Mended once on the way in, so GetSaveFolder and GetSaveFilePath can join the parts without
    // checking them again.
    saveSettings = MendedSaveSettings(newSettings, [this](const std::string& line) { Log(line); });
}

void PlayerManager::Log(const std::string& line) const {
    if (services.log)
        services.log(line);
    else
        WriteDebugOutput(line + "\n");
}

// --- The player list ---------------------------------------------------------------------

std::shared_ptr<Player> PlayerManager::GetPlayerAt(size_t index) const {
    // The caller gets a shared pointer, so the profile stays alive even if it is deleted from the
    // list meanwhile. An index past the end gives null.
    auto guard = LockData();
    return index < players.size() ? players[index] : nullptr;
}

size_t PlayerManager::GetPlayerCount() const {
    auto guard = LockData();
    return players.size();
}

bool PlayerManager::HasNoPlayers() const {
    auto guard = LockData();
    return players.empty();
}

// The comparison is exact, so "Ann" and "ann" are two players. AddPlayer calls this with the data
// lock already held, so LockData has to allow the same thread to lock twice.
bool PlayerManager::PlayerExists(const std::wstring& name) const {
    auto guard = LockData();
    return std::any_of(players.begin(), players.end(), [&](const auto& p) { return p->GetName() == name; });
}

std::shared_ptr<Player> PlayerManager::MakePlayer(const std::wstring& name) {
    return std::make_shared<Player>(name);
}

int PlayerManager::CreatePlayer(const std::wstring& name) {
    return AddPlayer(MakePlayer(name));
}

// The player added becomes the current one at once. ApplyDocument relies on the answers to tell
// what it left out, and selects the saved player again after its last call.
int PlayerManager::AddPlayer(const std::shared_ptr<Player>& player) {
    if (!player)
        return NoSuchPlayer;
    auto guard = LockData();
    // Tested before the name: a duplicate offered to a full list is answered with ListFull, not
    // NameTaken.
    if (players.size() >= kMaxPlayers)
        return ListFull;
    if (PlayerExists(player->GetName()))
        return NameTaken;
    players.push_back(player);
    SelectPlayer(player->GetName());
    return Done;
}

// The two failures differ on purpose for ApplyDocument: NoPlayers means the list is empty,
// NoSuchPlayer that it has players but none of this name. In both cases the current player stays
// as it was.
int PlayerManager::SelectPlayer(const std::wstring& name) {
    auto guard = LockData();
    if (players.empty())
        return NoPlayers;
    for (const auto& player : players)
        if (player->GetName() == name) {
            currentPlayer = player;
            return Done;
        }
    return NoSuchPlayer;
}

bool PlayerManager::SelectPlayerAt(size_t index) {
    std::vector<std::wstring> recipes;
    {
        auto guard = LockData();
        if (index >= players.size())
            return false;
        currentPlayer = players[index];
        // Copied under the lock so that the service below can be called without it and is free to
        // take locks of its own or to call back.
        recipes = currentPlayer->GetBoughtRecipes();
    }
    if (services.markRecipesBought)
        services.markRecipesBought(recipes);
    return true;
}

bool PlayerManager::RenameCurrentPlayer(const std::wstring& name) {
    auto guard = LockData();
    if (!currentPlayer)
        return false;
    // Players are compared by pointer first, so giving the current player the name it already has
    // is no clash and succeeds.
    for (const auto& player : players)
        if (player != currentPlayer && player->GetName() == name)
            return false;
    currentPlayer->SetName(name);
    return true;
}

// NoPlayers is a success too: the player was removed and was the last. Otherwise the first player
// left becomes current, whichever one was deleted: of Ann, Bob and Cid with Cid current, deleting
// Bob leaves Ann current. Nothing is written to disk here.
int PlayerManager::DeletePlayer(const std::wstring& name) {
    auto guard = LockData();
    auto it =
        std::find_if(players.begin(), players.end(), [&](const auto& p) { return p->GetName() == name; });
    if (it == players.end())
        return NoSuchPlayer;
    players.erase(it);
    if (players.empty()) {
        // The deleted profile does not stay current: a save now writes no current
        // player, and nothing can change a profile that is gone.
        currentPlayer.reset();
        return NoPlayers;
    }
    currentPlayer = players.front();
    return Done;
}

int PlayerManager::DeleteCurrentPlayer() {
    std::wstring name;
    {
        auto guard = LockData();
        if (!currentPlayer)
            return NoSuchPlayer;
        name = currentPlayer->GetName();
    }
    return DeletePlayer(name);
}

void PlayerManager::StartNewGame() {
    {
        auto guard = LockData();
        if (!currentPlayer)
            return;
        currentPlayer->ResetProgress();
    }
    // Called after the data lock is released. Saving takes fileLock and then the data lock, as
    // loading does; to hold the data lock while waiting for fileLock would reverse that order and
    // could lock two threads against each other.
    SavePlayers();
}

void PlayerManager::SaveToSlot(int slot) {
    {
        auto guard = LockData();
        if (!currentPlayer)
            return;
        currentPlayer->SaveProgressToSlot(slot);
    }
    // Outside the data lock for the same reason as in StartNewGame.
    SavePlayers();
}

bool PlayerManager::AskCreatePlayer() {
    // Two commands in one text: the first shows the dialog, the second comes back to HandleCommand
    // and focuses its name field. Before Init there is no registry and nothing is posted.
    if (registry)
        registry->PostCommand(L"show_dlg(CreatePlayer);focus_player_dialog()");
    return true;
}

// --- Writing the file ---------------------------------------------------------------------

PlayerManager::Snapshot PlayerManager::TakeSnapshot() const {
    // Players, current name and unclaimed nodes are copied in one hold of the data lock, so they
    // belong to the same moment.
    Snapshot snapshot;
    {
        auto guard = LockData();
        snapshot.players.reserve(players.size());
        for (const auto& player : players)
            snapshot.players.push_back(*player);
        snapshot.hasCurrent = currentPlayer != nullptr;
        if (currentPlayer)
            snapshot.currentName = currentPlayer->GetName();
        snapshot.unclaimed = unclaimed;
    }
    // Copied after the data lock is released, so the scores may be slightly newer than the players
    // beside them.
    snapshot.careerScores = highScores.CopyCareerScores();
    return snapshot;
}

// Works on the snapshot alone and takes no lock. The order is the current player's name on the
// root, the players, the high scores, then the unclaimed nodes; ApplyDocument finds the parts by
// element name, not by place.
void PlayerManager::BuildDocument(TiXmlDocument& document, const Snapshot& snapshot) {
    document.Clear();
    TiXmlElement* root = document.InsertEndChild(TiXmlElement("PlayerManagerDocument"))->ToElement();
    if (snapshot.hasCurrent)
        SetTextAttribute(*root, "currentPlayer", snapshot.currentName);
    TiXmlElement* list = root->InsertEndChild(TiXmlElement("Players"))->ToElement();
    for (const Player& player : snapshot.players) {
        TiXmlElement* element = list->InsertEndChild(TiXmlElement("Player"))->ToElement();
        SetTextAttribute(*element, "name", player.GetName());
        player.SaveToXml(element);
    }
    TiXmlElement* scores = root->InsertEndChild(TiXmlElement("HighScores"))->ToElement();
    HSDB::WriteCareerMode(*scores, snapshot.careerScores);
    // Appended last, so nodes that stood between known elements move to the end of the root after
    // the first save.
    snapshot.unclaimed.AppendTo(*root);
}

void PlayerManager::BuildDocument(TiXmlDocument& document) const {
    BuildDocument(document, TakeSnapshot());
}

// Gives the bytes a save would hold at this moment without touching the disk, fileLock or the held
// file.
bool PlayerManager::BuildFileBytes(std::string& out, bool scrambled) const {
    TiXmlDocument document;
    BuildDocument(document);
    return SaveFileBytes(document, scrambled, out);
}

bool PlayerManager::WriteHighScores(TiXmlElement* root) const {
    if (!root)
        return false;
    highScores.SaveCareerMode(root->InsertEndChild(TiXmlElement("HighScores"))->ToElement());
    return true;
}

// Expects fileLock to be held by the caller. Besides writing, it decides what becomes of the file
// being replaced and remembers the new bytes as the last good ones. `error` has a meaning only
// when the result is false.
bool PlayerManager::WriteFile(const std::string& path, const std::string& bytes, bool scrambled, int& error) {
    // Writing over a held file would destroy what the player may still want to rescue.
    // WriteFileOrAskRetry makes the same test after a failure, so this refusal raises no question
    // about another try.
    if (held && held->path == path) {
        Log("Save file: " + path + " is not written: it did not load, and stays as it is until the player " +
            "has chosen what to do with it");
        error = EPERM;
        return false;
    }
    // The file in place becomes the backup when it parses, unless it lost won
    // days the backup holds: then the backup, the last state that had them, stays.
    // What was last written or read is known to parse, so a save over it with a
    // backup of the same bytes or none parses nothing.
    auto keepAs = [&](const std::string& old) {
        const std::string backup = BackupPathOf(path);
        std::string backupBytes;
        const bool hasBackup = ReadDiskFile(backup, backupBytes); // refuses what is no save file
        // Both the path and the bytes must match. After a load from the backup lastGoodPath is the
        // backup's path, so the next save does not take this short way and looks at the file in
        // place.
        if (path == lastGoodPath && old == lastGoodBytes && (!hasBackup || backupBytes == old))
            return ReplacedFile::Backup;
        TiXmlDocument document;
        if (!ParseSaveFileBytes(old, scrambled, document))
            return ReplacedFile::Damaged;
        TiXmlDocument backupDocument;
        // A backup that is missing or does not parse protects nothing, so the good file in place
        // may take its position.
        if (!hasBackup || !ParseSaveFileBytes(backupBytes, scrambled, backupDocument))
            return ReplacedFile::Backup;
        // The backup is the earlier state, the file in place the later one. If the backup has days
        // 1 to 3 won and the file only days 1 and 2, the player is named and the backup stays.
        const std::wstring loser = PlayerWhoLostDays(backupDocument, document);
        if (loser.empty())
            return ReplacedFile::Backup;
        Log("Save file: " + path + " holds fewer won days of \"" + WideToUtf8(loser) + "\" than its backup " +
            backup + "; the backup is kept as it is");
        // The file in place is given up, not the backup; the new bytes still take its place.
        return ReplacedFile::Dropped;
    };
    bool backupKept = false;
    // Notes what was decided, so that fileWritten can be told of the backup as well when it
    // changed. With a writeFile service this is not called, and only the save itself is told.
    auto keepNoting = [&](const std::string& old) {
        const ReplacedFile kept = keepAs(old);
        backupKept = kept == ReplacedFile::Backup;
        return kept;
    };
    // Cleared so that a value left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    auto tell = [this](const std::string& line) { Log("Save file: " + line); };
    bool written = services.writeFile ? services.writeFile(path, bytes)
                                      : ReplaceFileKeepingBackup(path, bytes, kPrivateFile, keepNoting, tell);
    // A writer may fail without setting errno; EIO then stands in, so the player is still given a
    // reason.
    error = errno != 0 ? errno : EIO;
    if (!written)
        return false;
    NoteWritten(path);
    if (backupKept)
        NoteWritten(BackupPathOf(path));
    // Lets the next save recognise this file by comparing bytes instead of parsing it. Set only
    // after a successful write, so a failed one does not vouch for a file that may not be there.
    lastGoodPath = path;
    lastGoodBytes = bytes;
    return true;
}

// The player may ask for another try (after making room, say), but a question
// answered at once, by nobody, must not keep the game in this loop.
bool PlayerManager::WriteFileOrAskRetry(const std::string& path, const std::string& bytes, bool scrambled) {
    // The first write is no retry: with a limit of 3 there are at most four writes and three
    // questions.
    for (int retries = 0;; ++retries) {
        int error = 0;
        if (WriteFile(path, bytes, scrambled, error))
            return true;
        // A held file is refused by rule, not by the disk. Another try could not help, so the
        // player is not asked.
        if (held && held->path == path)
            return false;
        // The log and the player hear the same reason.
        const SaveWriteFailure failure{FolderOf(path), error};
        if (retries == 0)
            Log("Save file: could not write " + path + " (" + failure.Reason() + ")");
        // Asked while fileLock is held. The service must not call back into a method that takes
        // it, such as SavePlayers or HeldSave, as a std::mutex cannot be locked twice by one
        // thread. Without a service the first failure is final.
        if (retries == kMostSaveRetries || !services.askRetrySave || !services.askRetrySave(failure)) {
            saveGuard.NoteWriteFailed(path, failure);
            if (retries > 0)
                Log("Save file: " + path + " is not written after " + std::to_string(retries + 1) +
                    " tries; the last save stays as it was");
            return false;
        }
    }
}

bool PlayerManager::WritePlayersFile(const std::string& path, bool scrambled) {
    return WritePlayersFile(path, scrambled, false);
}

bool PlayerManager::WritePlayersFile(const std::string& path, bool scrambled, bool atExit) {
    std::lock_guard<std::mutex> guard(fileLock);
    // The guard is asked first, so nothing is built or written without its leave.
    return saveGuard.MayWriteElseTellUnsaved(path, atExit) && WriteSave(path, scrambled);
}

// Expects fileLock to be held and the guard to have agreed; both callers see to that.
bool PlayerManager::WriteSave(const std::string& path, bool scrambled) {
    TiXmlDocument document;
    BuildDocument(document);
    std::string bytes;
    if (!SaveFileBytes(document, scrambled, bytes) || !WriteFileOrAskRetry(path, bytes, scrambled))
        return false;
    // The guard gets the very document the bytes were made from. One built anew could already hold
    // changes that are not on disk. A failed write returns before this, so the guard's last note
    // still matches the file.
    saveGuard.NoteSaveFile(path, document);
    return true;
}

bool PlayerManager::SavePlayers() {
    if (saveSettings.debug)
        return WritePlayersFile(kDebugSavePath, false, false);
    return SaveToSaveFolder(false);
}

bool PlayerManager::SavePlayersAtExit() {
    if (saveSettings.debug)
        return WritePlayersFile(kDebugSavePath, false, true);
    return SaveToSaveFolder(true);
}

std::string SaveLockFileOf(const SaveFileSettings& settings, const std::string& dataFolder) {
    if (settings.debug)
        return std::string(kDebugSavePath) + ".lock";
    // Mended without a log, as SetSaveFileSettings reports the same replacements. A folder
    // "/data/Saves/" with the name "game.dat" gives "/data/Saves/game.dat.lock"; without a root
    // the result is empty.
    const SaveFileSettings mended = MendedSaveSettings(settings);
    const std::string folder = SaveFolderOf(mended, dataFolder);
    return folder.empty() ? folder : folder + mended.fileName + ".lock";
}

bool PlayerManager::SaveToSaveFolder() {
    return SaveToSaveFolder(false);
}

bool PlayerManager::SaveToSaveFolder(bool atExit) {
    std::lock_guard<std::mutex> guard(fileLock);
    std::string folder = GetSaveFolder();
    if (folder.empty()) {
        Log("Save file: there is no data folder to save in");
        return false;
    }
    const std::string path = folder + saveSettings.fileName;
    // Asked before the folders are made, so a copy that may not write leaves no new folders
    // behind.
    if (!saveGuard.MayWriteElseTellUnsaved(path, atExit))
        return false;
    // Each round tries to create the folders again; `continue` is reached only when the player
    // asks for another try within the limit. The log hears of the first failure alone, the guard
    // of each.
    for (int retries = 0; !CreatePrivateFolders(folder); ++retries) {
        const SaveWriteFailure failure{folder, errno != 0 ? errno : EIO, true};
        saveGuard.NoteWriteFailed(path, failure);
        if (retries == 0)
            Log("Save file: could not create the folder " + folder + " (" + failure.Reason() + ")");
        // showError is the fallback for a game without the question: it tells the player once and
        // does not retry.
        if (services.askRetrySave) {
            if (retries < kMostSaveRetries && services.askRetrySave(failure))
                continue;
        } else if (services.showError) {
            services.showError(L"File save error", L"Can't write save file: bad pathname");
        }
        return false;
    }
    return WriteSave(path, true);
}

// Chooses the path as SavePlayersAtExit does, so the answer is about the file the exit would
// write. Without a data folder there is no such file and nothing to tell.
std::optional<UnsavedNotice> PlayerManager::WhatTheExitWouldLeaveUnsaved() {
    std::lock_guard<std::mutex> guard(fileLock);
    const std::string path = saveSettings.debug ? std::string(kDebugSavePath) : GetSaveFilePath();
    if (path.empty())
        return std::nullopt;
    return saveGuard.WhatTheExitWouldLeaveUnsaved(path);
}

std::string PlayerManager::GetSaveFolder() const {
    return SaveFolderOf(saveSettings, GetAppDataFolder());
}

std::string PlayerManager::GetSaveFilePath() const {
    std::string folder = GetSaveFolder();
    return folder.empty() ? folder : folder + saveSettings.fileName;
}

// --- Reading the file ---------------------------------------------------------------------

bool PlayerManager::LoadPlayers() {
    if (saveSettings.debug)
        return ReadPlayersFile(kDebugSavePath, false);
    return LoadFromSaveFolder();
}

bool PlayerManager::LoadPlayersOrAskCreate() {
    // False covers a first start, a save without players and a held file alike; in each case the
    // dialog for a new player is asked for.
    if (LoadPlayers())
        return true;
    AskCreatePlayer();
    return false;
}

bool PlayerManager::LoadFromSaveFolder() {
    std::string path = GetSaveFilePath();
    return !path.empty() && ReadPlayersFile(path, true);
}

// Expects fileLock to be held. A failure comes in three forms: refused unread (damage set,
// readError 0), not readable (readError set), or read but not valid (readError 0, damage possibly
// empty). The messages in ReadPlayersFile and HoldUnloadedFile depend on these.
bool PlayerManager::LoadDocument(const std::string& path, bool scrambled, TiXmlDocument& document,
                                 LoadFailure& failure) {
    failure = LoadFailure();
    // What is no save file (a folder, a pipe that would hold the read, a file larger
    // than a save) is looked at by the file door and not read: it counts as damaged.
    failure.damage = Platform::RefusalOf(path, Platform::FileKind::Save);
    if (!failure.damage.empty())
        return false;
    std::string bytes;
    errno = 0;
    bool read = services.readFile ? services.readFile(path, bytes) : ReadDiskFile(path, bytes);
    failure.readError = read ? 0 : (errno != 0 ? errno : EIO);
    if (!read || !ParseSaveFileBytes(bytes, scrambled, document, failure.damage))
        return false;
    lastGoodPath = path;
    // The parser worked on its own copy, so these are still the bytes as they lie on disk,
    // scrambled or not. WriteFile compares them with the file in that form.
    lastGoodBytes = std::move(bytes);
    return true;
}

bool PlayerManager::ReadPlayersFile(const std::string& path, bool scrambled) {
    // Filled under the lock and reported after it, so the service that is told may call HeldSave
    // or StartAfresh, which take fileLock themselves.
    std::optional<UnloadedSave> unloaded;
    {
        std::lock_guard<std::mutex> guard(fileLock);
        // The file as it was read, with the players it gave (none when it gave
        // none): what a lock lost later compares with.
        const std::string stamp = Platform::FileStampOf(path);
        // The stamp was taken before the read: if the file is replaced in between, the stamp no
        // longer fits it and the change can be noticed. The document is built from the players now
        // in memory, so call this after ApplyDocument. It hands `applied` on so that it can wrap a
        // return value.
        auto noteRead = [&](bool applied) {
            TiXmlDocument read;
            if (applied)
                BuildDocument(read);
            saveGuard.NoteSaveFile(path, stamp, read);
            return applied;
        };
        TiXmlDocument document;
        LoadFailure failure;
        std::error_code error;
        // symlink_status looks at the name itself and does not follow it, so a link whose target
        // is gone is still seen as a link.
        const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
        if (LoadDocument(path, scrambled, document, failure)) {
            // Saves are never written through a link: the next one replaces it.
            if (link)
                Log("Save file: " + path + " is a link " + LinkTarget(path) +
                    "; it is read, and the next save puts a file of the game's own in its place (the "
                    "file it leads to is not written)");
            // A file that was held earlier and loads now, perhaps after being put right from
            // outside, no longer blocks saving.
            held.reset();
            // A valid file without players still gives false, but it is not held, so the next save
            // may replace it.
            return noteRead(ApplyDocument(document));
        }
        // Noted as a file that gave no players. If the backup loads below, a second note replaces
        // this one with the backup's players.
        noteRead(false);
        // Anything there counts, a folder, a pipe or a link to nothing too: it is
        // held, not taken for a first start.
        const bool present = link || std::filesystem::exists(path, error);
        const std::string backup = BackupPathOf(path);
        LoadFailure backupFailure;
        if (LoadDocument(backup, scrambled, document, backupFailure)) {
            Log("Save file: " + path +
                (!present ? " is missing"
                 : link   ? " is a link " + LinkTarget(path, failure.readError, failure.damage, true)
                 : failure.readError      ? " cannot be read"
                 : failure.damage.empty() ? " is damaged"
                                          : " is damaged (" + failure.damage + ")") +
                "; its backup " + backup + " was read instead");
            // With the backup read, the save's path may be written again. WriteFile then finds
            // that the damaged file does not parse and does not let it become the backup.
            held.reset();
            return noteRead(ApplyDocument(document));
        }
        // Nothing is held in this case, so the first save can create the file.
        if (!present) {
            // A first start, but something in the backup's place that cannot be
            // read (a pipe, a folder, a damaged file) is told, not passed over.
            if (std::filesystem::exists(std::filesystem::symlink_status(backup, error)))
                Log("Save file: " + path + " is missing and its backup " + backup + " cannot be read (" +
                    (backupFailure.readError        ? std::string(std::strerror(backupFailure.readError))
                     : backupFailure.damage.empty() ? std::string("it is damaged")
                                                    : backupFailure.damage) +
                    "); the players start afresh");
            return false;
        }
        // Told once: the main menu reads the file again each time it shows.
        const bool toldBefore = held && held->path == path;
        // Done after `toldBefore` was worked out, as it sets `held` to this path and the test
        // would otherwise come out true the first time. The reason is refreshed on later reads
        // even when it is not reported again.
        HoldUnloadedFile(path, failure, link);
        if (toldBefore)
            return false;
        unloaded = held;
    }
    if (services.reportUnloadedSave)
        services.reportUnloadedSave(*unloaded);
    return false;
}

// Expects fileLock to be held. From here on WriteFile refuses this path, and HeldAsideBase uses
// `why` to choose the name the file is moved to.
void PlayerManager::HoldUnloadedFile(const std::string& path, const LoadFailure& failure, bool link) {
    UnloadedSave file;
    file.path = path;
    // Being a link comes before the reason it failed: what would be moved aside is the link,
    // whatever is wrong with its target.
    if (link) {
        file.why = UnloadedSave::Why::Link;
        file.reason = LinkTarget(path, failure.readError, failure.damage, true);
        Log("Save file: " + path + " is a link " + file.reason +
            ", which the game does not save through, and has no readable backup; it is kept as it is, the " +
            "players stay as they were, and nothing is saved until the player has chosen");
        held = file;
        return;
    }
    // A read error takes precedence, since a file that could not be read was not examined for
    // damage. The reason stays empty when parsing failed without one.
    file.why = failure.readError != 0 ? UnloadedSave::Why::Unreadable : UnloadedSave::Why::Damaged;
    file.reason = failure.readError != 0 ? std::strerror(failure.readError) : failure.damage;
    Log("Save file: " + path +
        (failure.readError     ? " cannot be read (" + file.reason + ")"
         : file.reason.empty() ? std::string(" is damaged")
                               : " is damaged (" + file.reason + ")") +
        " and has no readable backup; it is kept as it is, the players stay as they were, and nothing " +
        "is saved until the player has chosen");
    held = file;
}

// Only the start of the name: MoveAside reports the name really used. A held link "saves/a.dat"
// gives "saves/a.dat.link".
std::string HeldAsideBase(const UnloadedSave& held) {
    switch (held.why) {
    case UnloadedSave::Why::Unreadable:
        return UnreadablePathOf(held.path);
    case UnloadedSave::Why::Link:
        return held.path + ".link";
    case UnloadedSave::Why::Damaged:
        break;
    }
    return DamagedPathOf(held.path);
}

// Returns a copy, so the caller can look at it after the lock is gone and while another load
// changes `held`.
std::optional<UnloadedSave> PlayerManager::HeldSave() const {
    std::lock_guard<std::mutex> guard(fileLock);
    return held;
}

bool PlayerManager::StartAfresh() {
    std::string keptAs;
    AfreshFailure failure;
    return StartAfresh(keptAs, failure);
}

// Clears the way for saving by moving the held file aside. The player list is not touched: the
// next save writes whatever is in memory. On failure the file stays held and saving stays blocked.
bool PlayerManager::StartAfresh(std::string& keptAs, AfreshFailure& failure) {
    std::lock_guard<std::mutex> guard(fileLock);
    keptAs.clear();
    failure = AfreshFailure();
    // Nothing stands in the way, which counts as success with an empty `keptAs`.
    if (!held)
        return true;
    SaveLockState lock;
    // Moving the file is a change to the save like a write, so it needs the same leave from the
    // guard; otherwise it could pull away a file another copy of the game is using.
    if (!saveGuard.MayWriteElseTellUnsaved(held->path, false, &lock)) {
        failure.kind = AfreshFailure::Kind::NoLock;
        failure.lockFile = lock.lockFile;
        failure.reason = saveGuard.SavedElsewhere()
                             ? "another copy of the game saved while this one had lost the lock"
                         : lock.reason.empty() ? "another copy of the game may be saving there"
                                               : lock.reason;
        Log("Save file: " + held->path +
            " is not moved aside: this copy of the game does not hold the lock " +
            "of its saves; it is still kept");
        return false;
    }
    const std::string base = HeldAsideBase(*held);
    if (!MoveAside(held->path, base, keptAs)) {
        // Saved at once, as building and logging the messages below may change errno. ENOENT is no
        // failure here: a file already gone leaves the path free, which is all that was wanted.
        const int error = errno;
        if (error != ENOENT) {
            failure.kind =
                error == EEXIST ? AfreshFailure::Kind::NoFreeName : AfreshFailure::Kind::CannotMove;
            failure.reason = AsideFailure(error);
            Log("Save file: " + held->path + " could not be moved aside to " + base + " (" + failure.reason +
                "); it is still kept");
            return false;
        }
        Log("Save file: " + held->path + " is gone; the players start afresh");
    } else {
        Log("Save file: " + held->path + " is kept as " + keptAs + "; the players start afresh");
    }
    // The path now holds no players, so the guard's note is replaced with an empty document.
    saveGuard.NoteSaveFile(held->path, TiXmlDocument());
    NoteWritten(held->path);
    // Last, because the lines above still read the path from `held`.
    held.reset();
    return true;
}

void PlayerManager::NoteWritten(const std::string& path) const {
    if (services.fileWritten)
        services.fileWritten(path);
}

// Loads players from bytes in memory. Unlike ReadPlayersFile it leaves the held file, the last
// good bytes and the guard's notes alone.
bool PlayerManager::ReadPlayersText(const std::string& bytes, bool scrambled) {
    TiXmlDocument document;
    return ParseSaveFileBytes(bytes, scrambled, document) && ApplyDocument(document);
}

// Replaces the whole list. Once a root is found the old players are gone, even when the result is
// false because the document has no player that can be used.
bool PlayerManager::ApplyDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    // Held to the end, so no other thread that takes the lock sees a half-filled list. AddPlayer
    // and SelectPlayer lock again inside it.
    auto guard = LockData();
    players.clear();
    currentPlayer.reset();
    unclaimed.Clear();
    for (const TiXmlNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlElement* child = node->ToElement();
        if (child && std::strcmp(child->Value(), "Players") == 0) {
            for (const TiXmlElement* element = child->FirstChildElement("Player"); element;
                 element = element->NextSiblingElement("Player")) {
                std::wstring name = SavedName("the player name", TextAttribute(*element, "name"));
                const std::string shown = "\"" + WideToUtf8(name) + "\"";
                if (name.empty()) {
                    LogSaveLeftOut("the player", shown, "has no name");
                    continue;
                }
                auto player = MakePlayer(name);
                player->LoadFromXml(element);
                // For Ann, Bob and a second Ann, the first two are added and the third is answered
                // with NameTaken and logged; the first record of a name wins. Each added player
                // becomes current for the moment, which the selection after the loop puts right.
                const int added = AddPlayer(player);
                if (added == NameTaken)
                    LogSaveLeftOut("the player", shown, "comes a second time");
                else if (added == ListFull)
                    LogSaveLeftOut("the player", shown,
                                   "is one more than the " + std::to_string(kMaxPlayers) + " a save holds");
            }
        } else if ((child && std::strcmp(child->Value(), "HighScores") != 0) ||
                   (!child && node->ToUnknown())) {
            // Keeps unfamiliar elements and the nodes TinyXML itself calls unknown; comments and
            // loose text are dropped. HighScores is left out because BuildDocument writes that
            // element afresh, and keeping it would double it.
            unclaimed.Keep(*node);
        }
    }
    const std::wstring current = TextAttribute(*root, "currentPlayer");
    int selected = SelectPlayer(current);
    // front() is valid here: SelectPlayer answers an empty list with NoPlayers, so NoSuchPlayer
    // means there is at least one player.
    if (selected == NoSuchPlayer) {
        LogSaveValue("the current player", "\"" + WideToUtf8(current) + "\"",
                     "\"" + WideToUtf8(players.front()->GetName()) + "\" (no player has that name)");
        selected = SelectPlayer(players.front()->GetName());
    }
    // Returns before the scores are read, so a save without players leaves the career scores in
    // memory as they were.
    if (selected == NoPlayers)
        return false;
    highScores.LoadCareerMode(root->FirstChildElement("HighScores"));
    return true;
}

// --- Help -------------------------------------------------------------------------------------

bool PlayerManager::ShowHelp() {
    // The error code form does not throw; if the working folder cannot be found there is no path
    // to try.
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        return false;
    std::string path = ResolveDiskPath(WithoutTrailingSeparators(folder) + "/" + kHelpFile);
    if (!DiskFileExists(path)) {
        Log("Help: there is no help file " + path);
        return false;
    }
    // Without a service, or when it declines, the path is logged so that the file can still be
    // found by hand.
    if (services.openDocument && services.openDocument(path))
        return true;
    Log("Help: the help file is " + path);
    return false;
}

// Commands come from data; `execute` opens nothing but the help file, and never
// starts a program or a shell.
bool PlayerManager::OpenGameFile(const std::wstring& path) {
    // "\Help\Help.htm" loses its first slash, becomes "Help/Help.htm" and matches in lower case,
    // while "../help/help.htm" does not match and is refused. The text is used only for this test:
    // ShowHelp builds the path it opens from the constant.
    std::wstring relative = path;
    if (!relative.empty() && (relative[0] == L'/' || relative[0] == L'\\'))
        relative.erase(0, 1);
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    if (!IsSafeDataPath(relative) || LowerCaseCopyW(relative) != WidenString(std::string(kHelpFile))) {
        Log("execute: refused \"" + EncodeSaveText(path) + "\"; only the help file is opened");
        return false;
    }
    return ShowHelp();
}

// --- Commands -----------------------------------------------------------------------------------

void PlayerManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    // The results are dropped, as a command has nobody to return them to; failures reach the
    // player and the log through the services.
    if (name == L"save_game") {
        SavePlayers();
    } else if (name == L"load_game") {
        LoadPlayers();
    } else if (name == L"check_no_players") {
        AskCreatePlayer();
    } else if (name == L"load_players") {
        LoadPlayersOrAskCreate();
    } else if (name == L"focus_player_dialog") {
        if (services.focusPlayerNameField)
            services.focusPlayerNameField();
    } else if (name == L"show_help" || name == L"show_help_mobile") {
        ShowHelp();
    } else if (name == L"execute") {
        // An `execute` without arguments opens nothing; arguments after the first are ignored.
        ParsedCommand command(name, argumentText);
        if (!command.HasNoArgs())
            OpenGameFile(command.Arg(0));
    }
    // launch_social is registered and does nothing.
}

// --- The current player ---------------------------------------------------------------------------

#define KIT_CURRENT_OR(fallback, call)                                                                       \
    auto guard = LockData();                                                                                 \
    return currentPlayer ? currentPlayer->call : fallback

// Does nothing when there is no current player. Both macros declare `guard` in the method's body,
// so a method can use one of them, once. The text ends without a semicolon, which the place of use
// supplies.
#define KIT_ON_CURRENT(call)                                                                                 \
    auto guard = LockData();                                                                                 \
    if (currentPlayer)                                                                                       \
    currentPlayer->call

std::wstring PlayerManager::GetCurrentPlayerName() const {
    KIT_CURRENT_OR(std::wstring(), GetName());
}
float PlayerManager::GetPoints() const {
    KIT_CURRENT_OR(0.0f, GetPoints());
}
float PlayerManager::GetLocationMoney(int location) const {
    KIT_CURRENT_OR(0.0f, GetLocationMoney(location));
}
int PlayerManager::GetCurrentLocationId() const {
    KIT_CURRENT_OR(0, GetCurrentLocationId());
}
int PlayerManager::GetCurrentSublevelId() const {
    KIT_CURRENT_OR(0, GetCurrentSublevelId());
}
// The fallback is -1 here, not the 0 of the two getters above.
int PlayerManager::GetLastSublevelId(int location) const {
    KIT_CURRENT_OR(-1, GetLastSublevelId(location));
}
bool PlayerManager::HasAnyProgress() const {
    KIT_CURRENT_OR(false, HasAnyProgress());
}
// The fallback must be a named object of exactly the type the player returns. With a temporary or
// another type, `?:` would make a copy and the returned reference would point to an object already
// destroyed. The lock ends with the return, so use the reference before the player is changed or
// deleted; the same holds for the other getters that return references.
const EquipmentMap& PlayerManager::GetScreenEquipment(int day) const {
    KIT_CURRENT_OR(kNoCurrentEquipment, GetScreenEquipment(day));
}
const EquipmentMap& PlayerManager::GetPossibleEquipment(int day) const {
    KIT_CURRENT_OR(kNoCurrentEquipment, GetPossibleEquipment(day));
}
const EquipmentMap& PlayerManager::GetBrokenEquipment(int day) const {
    KIT_CURRENT_OR(kNoCurrentEquipment, GetBrokenEquipment(day));
}
void PlayerManager::SetLocationMoney(float money) {
    KIT_ON_CURRENT(SetLocationMoney(money));
}
void PlayerManager::SetScreenEquipment(const EquipmentMap& map, int day) {
    KIT_ON_CURRENT(SetScreenEquipment(map, day));
}
void PlayerManager::SetPossibleEquipment(const EquipmentMap& map, int day) {
    KIT_ON_CURRENT(SetPossibleEquipment(map, day));
}
void PlayerManager::SetBrokenEquipment(const EquipmentMap& map, int day) {
    KIT_ON_CURRENT(SetBrokenEquipment(map, day));
}
void PlayerManager::SetShopExpenses(float spend, float get) {
    KIT_ON_CURRENT(SetShopExpenses(spend, get));
}
// With no current player `spend` and `get` keep the values they came with, so set them before the
// call.
void PlayerManager::GetShopExpenses(float& spend, float& get, int day) const {
    KIT_ON_CURRENT(GetShopExpenses(spend, get, day));
}
DayPlace PlayerManager::GetDayInPlay() const {
    // Asked outside the lock: the answer comes from another manager.
    const DayPlace place = services.dayInPlay ? services.dayInPlay() : DayPlace();
    // Locations count from 0 and days from 1. An answer of location 2, day 5 is taken; location 2,
    // day 0 is not, and the current player's own place is given instead.
    if (place.location >= 0 && place.day >= 1)
        return place;
    return {GetCurrentLocationId(), GetCurrentSublevelId()};
}
bool PlayerManager::RemoveSublevelRecord(int location, int day) {
    KIT_CURRENT_OR(false, RemoveSublevelRecord(location, day));
}
bool PlayerManager::IsSublevelEarned(int location, int day) const {
    KIT_CURRENT_OR(false, IsSublevelEarned(location, day));
}
void PlayerManager::SetCurrentSublevelId(int day) {
    KIT_ON_CURRENT(SetCurrentSublevelId(day));
}
void PlayerManager::SetCurrentLocationId(int location) {
    KIT_ON_CURRENT(SetCurrentLocationId(location));
}
void PlayerManager::BeginSublevelRecord(float money) {
    KIT_ON_CURRENT(BeginSublevelRecord(money));
}
void PlayerManager::SetCurrentSublevelResult(float money, float points, bool superStar) {
    KIT_ON_CURRENT(SetCurrentSublevelResult(money, points, superStar));
}
void PlayerManager::SetSublevelResult(int location, int day, float money, float points, bool superStar) {
    KIT_ON_CURRENT(SetSublevelResult(location, day, money, points, superStar));
}
// With no current player the result is false and `money` and `points` are left as they were.
bool PlayerManager::GetSublevelResult(int location, int day, float& money, float& points) const {
    KIT_CURRENT_OR(false, GetSublevelResult(location, day, money, points));
}
std::vector<int> PlayerManager::GetSuperStarSublevels(int location) const {
    KIT_CURRENT_OR(std::vector<int>(), GetSuperStarSublevels(location));
}
const std::vector<int>& PlayerManager::GetOpenedTrophies() const {
    KIT_CURRENT_OR(kNoIds, GetOpenedTrophies());
}
const std::vector<int>& PlayerManager::GetNewTrophies() const {
    KIT_CURRENT_OR(kNoIds, GetNewTrophies());
}
void PlayerManager::SetOpenedTrophies(const std::vector<int>& ids) {
    KIT_ON_CURRENT(SetOpenedTrophies(ids));
}
void PlayerManager::SetNewTrophies(const std::vector<int>& ids) {
    KIT_ON_CURRENT(SetNewTrophies(ids));
}
// False can also mean that there is no current player to give the trophy to.
bool PlayerManager::AwardTrophy(int id) {
    KIT_CURRENT_OR(false, AwardTrophy(id));
}
bool PlayerManager::HasTrophy(int id) const {
    KIT_CURRENT_OR(false, HasTrophy(id));
}
void PlayerManager::AddBoughtRecipe(const std::wstring& name) {
    KIT_ON_CURRENT(AddBoughtRecipe(name));
}
void PlayerManager::AddBoughtRecipeAt(int location, int day, const std::wstring& name) {
    KIT_ON_CURRENT(AddBoughtRecipeAt(location, day, name));
}
const std::vector<std::wstring>& PlayerManager::GetBoughtRecipes() const {
    KIT_CURRENT_OR(kNoCurrentNames, GetBoughtRecipes());
}
const std::vector<std::wstring>& PlayerManager::GetBoughtRecipesAt(int location, int day) const {
    KIT_CURRENT_OR(kNoCurrentNames, GetBoughtRecipesAt(location, day));
}
void PlayerManager::AddCollection(const std::wstring& name) {
    KIT_ON_CURRENT(AddCollection(name));
}
void PlayerManager::ClearCollections() {
    KIT_ON_CURRENT(ClearCollections());
}
void PlayerManager::SetCollectionsAt(int location, int day, const std::vector<std::wstring>& names) {
    KIT_ON_CURRENT(SetCollectionsAt(location, day, names));
}
const std::vector<std::wstring>& PlayerManager::GetCollections() const {
    KIT_CURRENT_OR(kNoCurrentNames, GetCollections());
}
const std::vector<std::wstring>& PlayerManager::GetCollectionsAt(int location, int day) const {
    KIT_CURRENT_OR(kNoCurrentNames, GetCollectionsAt(location, day));
}
const std::map<std::wstring, int>& PlayerManager::GetTownUpgrades() const {
    KIT_CURRENT_OR(kNoTownMap, GetTownUpgrades());
}
const std::map<std::wstring, int>& PlayerManager::GetTownValues() const {
    KIT_CURRENT_OR(kNoTownMap, GetTownValues());
}
void PlayerManager::SetTownUpgrades(const std::map<std::wstring, int>& map) {
    KIT_ON_CURRENT(SetTownUpgrades(map));
}
void PlayerManager::SetTownValues(const std::map<std::wstring, int>& map) {
    KIT_ON_CURRENT(SetTownValues(map));
}
int PlayerManager::GetSavedSlotCount() const {
    KIT_CURRENT_OR(0, GetSavedSlotCount());
}
bool PlayerManager::HasSavedSlot(int slot) const {
    KIT_CURRENT_OR(false, HasSavedSlot(slot));
}
// Changes the player in memory and writes no file, unlike SaveToSlot, which saves at once.
bool PlayerManager::LoadProgressFromSlot(int slot) {
    KIT_CURRENT_OR(false, LoadProgressFromSlot(slot));
}
void PlayerManager::ListSavedSlots(std::map<int, std::wstring>& out) const {
    // Cleared before the player is looked for, so without one the caller gets an empty map and not
    // the entries of an earlier call.
    out.clear();
    auto guard = LockData();
    if (currentPlayer)
        currentPlayer->ListSavedSlots(out);
}
void PlayerManager::UnlockMovie(const std::wstring& group, const std::wstring& movie) {
    KIT_ON_CURRENT(UnlockMovie(group, movie));
}
// Both names are lowered before the player is asked, so "Intro" and "INTRO" get the same answer.
bool PlayerManager::IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) const {
    KIT_CURRENT_OR(false, IsMovieUnlocked(LowerCaseCopyW(group), LowerCaseCopyW(movie)));
}
void PlayerManager::MarkTutorialSeen(const std::wstring& name) {
    KIT_ON_CURRENT(MarkTutorialSeen(name));
}
bool PlayerManager::IsTutorialSeen(const std::wstring& name) const {
    KIT_CURRENT_OR(false, IsTutorialSeen(name));
}
void PlayerManager::ResetTutorialsSeen() {
    KIT_ON_CURRENT(ResetTutorialsSeen());
}
void PlayerManager::AddUnlockNotify(const std::wstring& name) {
    KIT_ON_CURRENT(AddUnlockNotify(name));
}
const std::set<std::wstring>& PlayerManager::GetUnlockNotifies() const {
    KIT_CURRENT_OR(kNoNameSet, GetUnlockNotifies());
}
void PlayerManager::ClearUnlockNotifies() {
    KIT_ON_CURRENT(ClearUnlockNotifies());
}
void PlayerManager::AddTrophyNotify(int id) {
    KIT_ON_CURRENT(AddTrophyNotify(id));
}
void PlayerManager::RemoveTrophyNotify(int id) {
    KIT_ON_CURRENT(RemoveTrophyNotify(id));
}
const std::set<int>& PlayerManager::GetTrophyNotifies() const {
    KIT_CURRENT_OR(kNoIdSet, GetTrophyNotifies());
}
void PlayerManager::SetTrophyNotifies(const std::set<int>& ids) {
    KIT_ON_CURRENT(SetTrophyNotifies(ids));
}
const std::deque<std::wstring>& PlayerManager::GetBoughtComponentsData(int location, int day) const {
    KIT_CURRENT_OR(kNoCurrentComponents, GetBoughtComponents(location, day));
}
void PlayerManager::SetBoughtComponents(const std::deque<std::wstring>& list, int location, int day) {
    KIT_ON_CURRENT(SetBoughtComponents(list, location, day));
}
// This form takes no location or day and passes -1 for both, leaving it to the player where the
// component is recorded.
void PlayerManager::AddBoughtComponent(const std::wstring& name) {
    KIT_ON_CURRENT(AddBoughtComponent(name, -1, -1));
}
bool PlayerManager::IsComponentBought(const std::wstring& name, int location, int day) const {
    KIT_CURRENT_OR(false, IsComponentBought(name, location, day));
}

#undef KIT_CURRENT_OR
#undef KIT_ON_CURRENT

} // namespace Kit
