#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Progress/Trophy.h"
#include "libCore/CommandHandler.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class CommandListener;
class PlayerManager;

// Every trophy of the game, read from the trophy list, and their award to the
// current player. The game turns what a player achieved into award keys ("%s_FINISHED"
// with the location's name, "ALL_FINISHED_SUPERSTAR", ...), the keys into trophy ids
// (FindTrophyIdByAwardedFor), and keeps the new ids as the player's pending trophy
// notices; the progress and town maps post "add_trophy(id,1)" for each, which
// awards the trophy, plays its sound, shows its dialog and clears the notice.
//
// Commands: `add_trophy(id[,variant])`, `unlock_map_object(name)` (a locked town
// object becomes unlocked, with the attraction dialog) and
// `unlock_map_object_redirect(name)` (the same whatever its level, with the dialog
// that leads to the town map).
//
// The list is read by the loading thread while the main thread may already award
// trophies: the map is guarded, and a reading replaces it whole.
class TrophyManager : public CommandHandler {
public:
    static constexpr const char* kTrophyListPath = "Data/Resources/Screens/TrophyRoom/Trophies.xml";
    static constexpr const char* kDialogTemplatesPath = "Data/Resources/Dialogs/TutorialTemplates.xml";

    explicit TrophyManager(PlayerManager& players);
    // Over the current session's player manager, found when first used: making the
    // trophies at start-up (their commands) makes no players.
    TrophyManager();
    ~TrophyManager() override;
    TrophyManager(const TrophyManager&) = delete;
    TrophyManager& operator=(const TrophyManager&) = delete;

    // The program's manager, over the program's player manager.
    static TrophyManager& Instance();

    // Registers the commands with the registry (the program's by default). True.
    bool RegisterCommands();
    bool RegisterCommands(CommandListener& registry);
    // Where the dialog templates come from (the game's file by default).
    void SetDialogTemplatesPath(const std::string& path) { templatesPath = path; }

    // Reads the trophy list (the game's file by default): the first `Trophies`
    // element, its children from the first `Trophy` element on, one trophy each;
    // comments between them are skipped. False, with the trophies as they were,
    // when the file does not load or has no `Trophies` element; false too at the
    // first trophy that is refused (no `id`, or a picture that does not exist),
    // keeping the ones read before it.
    bool LoadTrophyDefinitions();
    bool LoadTrophyDefinitions(const std::string& path);
    void ClearTrophies();
    // Stored under its id; an id already stored keeps its first trophy.
    void AddTrophy(const TrophyRef& trophy);
    // The trophies in id order.
    std::map<int, TrophyRef> GetTrophies() const;
    // Null for an unknown id.
    TrophyRef GetTrophy(int id) const;
    // The first trophy in id order whose award key equals the key, letter case
    // aside; -1 when none.
    int FindTrophyIdByAwardedFor(const std::wstring& key) const;
    // The text of "ID_TEXT__TROPHY_<id>".
    std::wstring GetTrophyText(int id) const;
    // The icon picture; null for an unknown id or a trophy without icon.
    SharedImageRef GetTrophyImage(int id) const;

    // `add_trophy`: awards the trophy to the current player; when it is new to the
    // player, plays the trophy sound and, when a dialog template of the id and the
    // variant exists, shows the award dialog and clears the pending notice. False
    // when nothing was awarded.
    bool AwardTrophy(int id, int variant);
    // `unlock_map_object` and `..._redirect`; false when nothing was unlocked.
    bool UnlockMapObject(const std::wstring& name, bool redirect);

    // The player's `Trophies` and `TrophyNotifies` elements in a `Settings` element.
    // `Trophies` is always written: `opened` and `new` hold the ids joined by ",",
    // each only when its list has ids. Reading empties both lists and fills them
    // from the attributes there are; false (lists untouched) without the element.
    static void SaveTrophies(TiXmlElement& settings, const std::vector<int>& opened,
                             const std::vector<int>& fresh);
    static bool LoadTrophies(const TiXmlElement& settings, std::vector<int>& opened, std::vector<int>& fresh);
    // One empty child per pending id, the id as its tag; nothing without ids.
    // Reading empties the set and takes the number each child's name starts with.
    static void SaveTrophyNotifies(TiXmlElement& settings, const std::set<int>& pending);
    static void LoadTrophyNotifies(const TiXmlElement& settings, std::set<int>& pending);

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    // Builds the award dialog "ShowTrophy<id>" from the first template that exists.
    bool BuildAwardDialog(const std::wstring& dialog, int id, int variant);
    void Post(const std::wstring& command);
    PlayerManager& Players();

    PlayerManager* players = nullptr; // null: the session's
    CommandListener* registry = nullptr;
    std::string templatesPath = kDialogTemplatesPath;
    mutable std::mutex trophiesLock;
    std::map<int, TrophyRef> trophies;
};

// A command format with one "%s" filled with the text. The format comes from data:
// it is never handed to printf, and nothing else in it is replaced.
std::wstring FillNameFormat(const std::wstring& format, const std::wstring& text);

} // namespace Kit
