#pragma once

#include "Game/Progress/PlayerProgress.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace Kit {

// Where the save-slot lines find a location's name by its id (the level
// manager's, installed by the game); without one every name is empty.
void SetLocationNameSource(std::function<std::wstring(int location)> source);

// A save slot's number and the line that describes it.
using SlotEntry = std::pair<int, std::wstring>;

// One player profile: a name, the live game state, copies of it in numbered save
// slots and a table of text settings (never saved). Every operation acts on the
// live state unless it names a slot. Location and day arguments of -1 mean the
// current ones (curLocationID, curSubLevelID); an operation that finds no record
// for them does nothing or answers its default (a getter's shared empty object).
class Player {
public:
    explicit Player(std::wstring name = {}) : name(std::move(name)) {}

    const std::wstring& GetName() const { return name; }
    void SetName(const std::wstring& newName) { name = newName; }
    PlayerProgress& GetProgress() { return progress; }
    const PlayerProgress& GetProgress() const { return progress; }

    // --- Plain fields ---
    float GetPoints() const { return progress.points; }
    int GetCurrentLocationId() const { return progress.curLocationID; }
    int GetCurrentSublevelId() const { return progress.curSubLevelID; }
    void SetCurrentLocationId(int location) { progress.curLocationID = location; }
    void SetCurrentSublevelId(int day) { progress.curSubLevelID = day; }
    float GetTownMoney() const { return progress.townMoney; }
    void SetTownMoney(float money) { progress.townMoney = money; }
    void AddTownMoney(float delta) { progress.townMoney += delta; }
    const std::vector<int>& GetOpenedTrophies() const { return progress.openedTrophies; }
    const std::vector<int>& GetNewTrophies() const { return progress.newTrophies; }
    void SetOpenedTrophies(const std::vector<int>& ids) { progress.openedTrophies = ids; }
    void SetNewTrophies(const std::vector<int>& ids) { progress.newTrophies = ids; }
    const std::map<std::wstring, int>& GetTownUpgrades() const { return progress.townUpgrades; }
    void SetTownUpgrades(const std::map<std::wstring, int>& map) { progress.townUpgrades = map; }
    const std::map<std::wstring, int>& GetTownValues() const { return progress.townValues; }
    void SetTownValues(const std::map<std::wstring, int>& map) { progress.townValues = map; }

    // --- Location cash and flags (a negative location means the current one) ---
    float GetLocationMoney(int location = -1) const;
    // The current location's cash; nothing when it has no record.
    void SetLocationMoney(float money);
    void AddLocationMoney(float delta);
    bool IsBrokenEquipmentStarted(int location = -1) const;
    void SetBrokenEquipmentStarted(int location, bool started);

    // --- Day results ---
    // Records a result, creating the records; the location's cash and the points
    // change by the difference to the day's old result, so a replayed day is never
    // counted twice. Nothing for a location below 0 or a day below 1.
    void SetSublevelResult(int location, int day, float money, float points, bool superStar);
    void SetCurrentSublevelResult(float money, float points, bool superStar);
    // The totals change by the first pair against the old result, the second pair
    // is stored.
    void SetSublevelResultSplit(int location, int day, float moneyForTotal, float pointsForTotal, float money,
                                float points, bool superStar);
    // Starts the current day's record over (creating it): start money = cash, the
    // result cleared; the location's cash and the points are not touched.
    void BeginSublevelRecord(float cash);
    bool GetSublevelResult(int location, int day, float& money, float& points) const;
    bool IsSublevelEarned(int location, int day) const;
    static bool IsSublevelEarnedAlt(const PlayerProgress& record, int location, int day);
    // Highest day id recorded for the location; -1 when none.
    int GetLastSublevelId(int location) const;
    // Ids of the location's super-star days, ascending.
    std::vector<int> GetSuperStarSublevels(int location = -1) const;
    bool RemoveSublevelRecord(int location, int day);
    // Any location record or town upgrade.
    bool HasAnyProgress() const;

    // --- Equipment and shop expenses of the current location (day -1: current) ---
    // A day played again is not the current one (where the player stands): what
    // it reads and writes names its day. A missing record is left missing.
    const EquipmentMap& GetScreenEquipment(int day = -1) const;
    const EquipmentMap& GetPossibleEquipment(int day = -1) const;
    const EquipmentMap& GetBrokenEquipment(int day = -1) const;
    void SetScreenEquipment(const EquipmentMap& map, int day = -1);
    void SetPossibleEquipment(const EquipmentMap& map, int day = -1);
    void SetBrokenEquipment(const EquipmentMap& map, int day = -1);
    void SetShopExpenses(float moneySpend, float moneyGet);
    // Leaves both as they are when the day has no record.
    void GetShopExpenses(float& moneySpend, float& moneyGet, int day = -1) const;

    // --- Recipes and collections: the last day record of the current location ---
    // (the shops', whose day is the last one recorded). The forms "At" name the
    // day's record (a day played again); they do nothing when it is missing.
    void AddBoughtRecipe(const std::wstring& name);
    void AddBoughtRecipeAt(int location, int day, const std::wstring& name);
    void RemoveBoughtRecipe(const std::wstring& name);
    void ClearBoughtRecipes();
    const std::vector<std::wstring>& GetBoughtRecipes() const;
    const std::vector<std::wstring>& GetBoughtRecipesAt(int location, int day) const;
    void AddCollection(const std::wstring& name);
    void RemoveCollection(const std::wstring& name);
    void ClearCollections();
    // The day's collections become the names (sorted, without duplicates).
    void SetCollectionsAt(int location, int day, std::vector<std::wstring> names);
    const std::vector<std::wstring>& GetCollections() const;
    const std::vector<std::wstring>& GetCollectionsAt(int location, int day) const;

    // --- Components, decoration segments and fridge products ---
    const std::deque<std::wstring>& GetBoughtComponents(int location = -1, int day = -1) const;
    void AddBoughtComponent(const std::wstring& name, int location = -1, int day = -1);
    // Letter case ignored.
    bool IsComponentBought(const std::wstring& name, int location = -1, int day = -1) const;
    // Creates the location and the day when missing.
    void SetBoughtComponents(const std::deque<std::wstring>& list, int location = -1, int day = -1);
    // Create a missing location (with the day); a missing day of an existing
    // location does nothing. The list is kept sorted and without duplicates.
    void AddDecorationSegment(const std::wstring& name, int location = -1, int day = -1);
    void SetDecorationSegments(const std::vector<std::wstring>& list, int location = -1, int day = -1);
    const std::vector<std::wstring>& GetDecorationSegments(int location = -1, int day = -1) const;
    const std::deque<FridgeProducts>& GetFridgeProducts(int day = -1) const;
    // A day below 1 means the current one.
    void AddFridgeProduct(const FridgeProducts& product, int day = -1);
    void ClearFridgeProducts(int day = -1);

    // --- Trophies, tutorials, notices, movies, town values ---
    // False when the player has it already; else it joins the new trophies.
    bool AwardTrophy(int id);
    bool HasTrophy(int id) const;
    void MarkTutorialSeen(const std::wstring& tutorial) { progress.tutorialsSeen.insert(tutorial); }
    bool IsTutorialSeen(const std::wstring& tutorial) const {
        return progress.tutorialsSeen.count(tutorial) > 0;
    }
    const std::set<std::wstring>& GetTutorialsSeen() const { return progress.tutorialsSeen; }
    void ResetTutorialsSeen() { progress.tutorialsSeen.clear(); }
    void AddUnlockNotify(const std::wstring& object) { progress.unlockNotifies.insert(object); }
    bool HasUnlockNotify(const std::wstring& object) const {
        return progress.unlockNotifies.count(object) > 0;
    }
    const std::set<std::wstring>& GetUnlockNotifies() const { return progress.unlockNotifies; }
    void ClearUnlockNotifies() { progress.unlockNotifies.clear(); }
    void AddTrophyNotify(int id) { progress.trophyNotifies.insert(id); }
    void RemoveTrophyNotify(int id) { progress.trophyNotifies.erase(id); }
    bool HasTrophyNotify(int id) const { return progress.trophyNotifies.count(id) > 0; }
    const std::set<int>& GetTrophyNotifies() const { return progress.trophyNotifies; }
    void SetTrophyNotifies(const std::set<int>& ids) { progress.trophyNotifies = ids; }
    void ClearTrophyNotifies() { progress.trophyNotifies.clear(); }
    // Adds the movie to its group unless it is there.
    void UnlockMovie(const std::wstring& group, const std::wstring& movie);
    bool IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) const;
    // Town values by lower-cased name.
    int GetTownValue(const std::wstring& name) const;
    // Sum of the values whose name differs from the given one (letter case ignored);
    // all of them for an empty name.
    float SumTownValuesExcept(const std::wstring& name) const;

    // --- Save slots and settings ---
    void ResetProgress() { progress = PlayerProgress(); }
    int GetSavedSlotCount() const { return static_cast<int>(slots.size()); }
    void SaveProgressToSlot(int slot);
    bool HasSavedSlot(int slot) const { return slots.count(slot) > 0; }
    bool LoadProgressFromSlot(int slot);
    const std::map<int, PlayerProgress>& GetSlots() const { return slots; }

    // --- Save-slot lines (texts by id from the text service) ---
    // "ID_TEXT__SAVESLOT_TEMPLATE" with "$location", "$day", "$points" and "$cash"
    // replaced (the first of each, any letter case), or the four parts joined with
    // ", " when the template is empty. The day is the record's, or the one before
    // when it is above 1 and not earned. Empty when the record has no location of
    // its own, or the day has no record and the location none at all.
    static std::wstring DescribeProgress(const PlayerProgress& record);
    // Slot -1 is the live state; a missing slot gives (0, empty).
    SlotEntry GetSlotEntry(int slot) const;
    // Every slot with a line that is not empty, by number.
    void ListSavedSlots(std::map<int, std::wstring>& out) const;
    // The line of one day of the live state on the template of that text id (the
    // day's points and money); empty when the location or the day has no record,
    // or the template's text is empty. An empty id gives DescribeSlotDefault.
    std::wstring DescribeSlot(int location, int day, const std::wstring& templateId) const;
    // The same four parts joined with ", ", the location's layout tags kept.
    std::wstring DescribeSlotDefault(int location, int day) const;
    void SetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    const std::wstring& GetSetting(const std::wstring& section, const std::wstring& key) const;

    // --- The save file ---
    // Appends one `Settings` for the live state (written with ID -1), then one per
    // save slot in ascending number; then the unclaimed children read earlier.
    bool SaveToXml(TiXmlElement* element) const;
    // Empties the slots and reads every `Settings` child: ID -1 (or none) replaces
    // the live state, 0 to kMostSaveSlots - 1 becomes that slot; a second one of an
    // id is left out with a log line. A state of any other ID is told and becomes
    // the live state when the file has none, else the first free slot. False for
    // null.
    bool LoadFromXml(const TiXmlElement* element);

    // Name, live state and slots (what is saved).
    bool operator==(const Player& other) const;
    bool operator!=(const Player& other) const { return !(*this == other); }

private:
    void TakeMisplacedState(PlayerProgress record, const std::string& shownId, bool& liveRead);
    const LocationProgress* FindLocation(int location) const;
    LocationProgress* FindLocation(int location);
    const SublevelProgress* FindSublevel(int location, int day) const;
    SublevelProgress* FindSublevel(int location, int day);
    // The location's record and the day's in it, created when missing; null for a
    // location below 0 or a day below 1.
    SublevelProgress* TakeSublevel(int location, int day);
    // The day record with the highest id of the current location.
    const SublevelProgress* LastSublevel() const;
    SublevelProgress* LastSublevel();
    // The record for the segment operations (see AddDecorationSegment).
    SublevelProgress* SegmentSublevel(int location, int day);
    int ResolveLocation(int location) const { return location < 0 ? progress.curLocationID : location; }
    int ResolveDay(int day) const { return day < 0 ? progress.curSubLevelID : day; }

    std::wstring name;
    PlayerProgress progress;
    std::map<std::wstring, std::map<std::wstring, std::wstring>> settings;
    std::map<int, PlayerProgress> slots;
    PreservedChildren unclaimed;
};

} // namespace Kit
