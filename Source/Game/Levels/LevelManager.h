#pragma once

#include "Game/Levels/Level.h"
#include "Game/Progress/PlayerProgress.h"
#include "libCore/CommandHandler.h"

#include <map>
#include <set>
#include <string>

namespace Kit {

class CommandListener;
class PlayerManager;

// The three equipment maps of a day's record, by work spot: what stands there (the
// keys 1002 to 1005 hold the heroine's shoes), what is offered there, what is broken.
struct DayEquipment {
    EquipmentMap screen;
    EquipmentMap possible;
    EquipmentMap broken;
};

// The owner of every location of the game, read from the level definitions, and of
// the current location, through which the current day is reached. Every screen
// that needs the day's definition, and every lookup of a location by id or by
// name, goes through it; it also links the selection with the current player's
// stored position. Main thread only.
//
// Level definitions ("Data/Resources/Levels/LevelDefinitions.xml"): the first
// `Levels` element holds one `Level` element per location, with `name`, `id` and
// `folder` (the folder of its day files) required and `shop` (its shop screen)
// optional; a later location with the same id replaces an earlier one.
//
// Commands: `load_levels` reads the definitions again; for the developer console,
// `select_level(location[,day])` selects a location (and day) and `level_info`
// writes the current location and day to the console.
class LevelManager : public CommandHandler {
public:
    static constexpr const wchar_t* kDefinitionsPath = L"Data/Resources/Levels/LevelDefinitions.xml";

    explicit LevelManager(PlayerManager& players);
    ~LevelManager() override;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // The program's manager, over the program's player manager.
    static LevelManager& Instance();

    // Registers the commands (with the program's registry by default), then reads
    // the definitions.
    bool Init();
    bool Init(CommandListener& registry);
    // Where the definitions are read from (the game's file by default).
    void SetDefinitionsPath(const std::wstring& path) { definitionsPath = path; }

    // Drops every location (none is current), then reads the definitions and every
    // location's days. False when the file does not load or has no `Levels`
    // element (there are then no locations).
    bool LoadLevelDefinitions();
    // Level::LoadSublevels on every location, in id order.
    bool LoadAllSublevels();

    // --- Selection ---
    // False for an unknown id; else the location becomes current and the answer is
    // whether it has a first day, which becomes current.
    bool SelectLevel(int levelId);
    // Walks the locations in id order: each one whose name matches (letter case
    // ignored) becomes current; the first with a day ends the walk with true.
    bool SelectLevelByName(const std::wstring& levelName);
    // Level::SelectSublevel on the current location; false without one.
    bool SelectSublevelInCurrentLevel(int dayId);
    bool SelectLevelAndSublevel(int levelId, int dayId);
    // The current player's stored location and day (0 and 0 without a player).
    bool SelectPlayersPosition();
    // Writes the current location and day into the current player; false (and
    // nothing written) when there is no location or the day id is below 1.
    bool StorePositionInPlayer();

    // --- The current location and day (the defaults without one) ---
    const LevelRef& GetCurrentLevel() const { return current; }
    int GetCurrentLevelId() const;                        // -1
    const std::wstring& GetCurrentLevelName() const;      // empty
    const std::wstring& GetCurrentLevelShop() const;      // empty
    int GetCurrentLevelSublevelCount() const;             // 0
    const std::wstring& GetCurrentInteriorFolder() const; // empty
    const MovieRecord& GetCurrentMovieIntro() const;      // empty record
    const MovieRecord& GetCurrentMovieOutro() const;      // empty record
    const MovieRecord& GetCurrentMovieShop() const;       // empty record
    const SublevelRef& GetCurrentSublevel() const;        // the null day
    int GetCurrentSublevelId() const;                     // -1
    bool HasDailySpecial() const;                         // false
    float GetDailyGoal() const;                           // 0
    float GetDailySuperGoal() const;                      // 0
    float GetDailyOrderPrice() const;                     // 0

    // --- Lookups over all locations (names match ignoring letter case) ---
    const std::map<int, LevelRef>& GetLevels() const { return levels; }
    // Null for an unknown id.
    LevelRef GetLevel(int levelId) const;
    const std::wstring& GetLevelName(int levelId) const;
    int GetLevelIdByName(const std::wstring& levelName) const;
    const std::wstring& GetLevelShopByName(const std::wstring& levelName) const;
    int GetSublevelCountByLevelName(const std::wstring& levelName) const;
    int GetSublevelCount(int levelId) const;
    int FindSublevelWithBrokenEquipment(int levelId) const;
    // The day's automatic purchases; a negative id means the current location or
    // day. An empty map when the location or day is missing.
    const std::map<int, std::wstring>& GetAutoBuyEquipment(int levelId, int dayId) const;
    // The pieces a day brings of its own: the templates of its equipment folder
    // (DayEquipmentFolderOf) that the location's own Equipment.xml has not, by
    // their ids in lower case (LowerCaseCopyW, as every equipment id is compared).
    // None for a day without a folder or whose file cannot be read. Read once with
    // the definitions.
    const std::set<std::wstring>& GetDaysOwnEquipment(int levelId, int dayId) const;
    // The player's room before the current player's day `dayId` of location
    // `levelId`, as the shops show it: the day's own record when it has pieces,
    // else the day before's, each without the pieces its day brings of its own
    // (they stand on that day alone, joining it when it starts:
    // AddAutoBuyEquipment; the player's go on to every later day).
    DayEquipment StartingEquipment(const PlayerManager& players, int levelId, int dayId) const;
    std::map<std::wstring, int> GetLevelIdsByName() const;
    // The location whose last day ends the game: the last one in id order that has
    // days (-1 when none has). A location without days cannot be finished, so it
    // cannot hold the ending either.
    int GetEndingLevelId() const;

    // "Location 0 Bakery, day 2 of 3: Second day", or that none is selected.
    std::wstring DescribeSelection() const;

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    LevelRef FindByName(const std::wstring& levelName) const;
    void ReadDaysOwnEquipment();
    void TellDayMovies() const;

    PlayerManager& players;
    CommandListener* registry = nullptr;
    std::wstring definitionsPath = kDefinitionsPath;
    LevelRef current;
    std::map<int, LevelRef> levels;
    // GetDaysOwnEquipment by location and day.
    std::map<std::pair<int, int>, std::set<std::wstring>> daysOwn;
};

} // namespace Kit
