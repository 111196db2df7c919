#pragma once

#include "Game/Progress/FridgeProducts.h"
#include "Game/Progress/PreservedChildren.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// Work-spot index (or the heroine's shoe keys 1002-1005) to equipment id.
using EquipmentMap = std::map<int, std::wstring>;

// One day of a location as the player left it: the last result and what was bought
// and set up for it.
struct SublevelProgress {
    // The cash given to the day's record when a shop began it; never saved.
    float startMoney = 0;
    float pointsEarned = 0;
    // A day counts as earned when its money is above 0.
    float moneyEarned = 0;
    // What the shops took in and spent on this day.
    float moneyGet = 0;
    float moneySpend = 0;
    bool superStar = false;
    // Kept sorted and without duplicates by the player's operations.
    std::vector<std::wstring> boughtRecipes;
    std::vector<std::wstring> collections;
    EquipmentMap screenEquipment;   // owned
    EquipmentMap possibleEquipment; // offered in the shop
    EquipmentMap brokenEquipment;
    std::vector<std::wstring> decorationSegments;
    // Product components in order of buying; duplicates allowed.
    std::deque<std::wstring> boughtComponents;
    std::deque<FridgeProducts> fridgeProducts;
    PreservedChildren unclaimed;

    // Everything that is saved (the start money is not).
    bool operator==(const SublevelProgress& other) const;
    bool operator!=(const SublevelProgress& other) const { return !(*this == other); }
};

struct LocationProgress {
    float money = 0; // the location's cash
    bool brokenEquipmentStarted = false;
    std::map<int, SublevelProgress> sublevels; // by day id, 1 and up
    PreservedChildren unclaimed;

    bool operator==(const LocationProgress& other) const;
    bool operator!=(const LocationProgress& other) const { return !(*this == other); }
};

// The save slots a player may have: 0 up to one less than this.
constexpr int kMostSaveSlots = 1000;
// The id a state read from a save has when its `ID` is no number.
constexpr int kUnreadableStateId = -2147483647 - 1;

// One game state of a player: the live one, or a copy in a save slot. A plain
// record, copied by value.
struct PlayerProgress {
    // -1 for the live state, else the number of the slot that holds the copy.
    int id = -1;
    // One total over all locations.
    float points = 0;
    std::vector<int> openedTrophies; // looked at in the trophy room
    std::vector<int> newTrophies;    // awarded, not looked at yet
    int curLocationID = -1;
    int curSubLevelID = -1;
    // Upgrade level of each town-map object by name.
    std::map<std::wstring, int> townUpgrades;
    // A second name-to-number table of the town map; never saved.
    std::map<std::wstring, int> townValues;
    float townMoney = 0;
    std::map<int, LocationProgress> locations; // by location id, 0 and up
    // Movies seen, by movie group.
    std::map<std::wstring, std::vector<std::wstring>> movies;
    std::set<std::wstring> tutorialsSeen;
    // Town-map objects and trophies whose notice is still to be shown.
    std::set<std::wstring> unlockNotifies;
    std::set<int> trophyNotifies;
    PreservedChildren unclaimed;

    // Fills a `Settings` element: the attributes, the registered children (see
    // SaveChildren.h) in their order, one `Location` per location with one
    // `Sublevel` per day, then the unclaimed children read earlier. `SaveToXmlAs`
    // writes another id in place of the record's own.
    bool SaveToXml(TiXmlElement* element) const { return SaveToXmlAs(element, id); }
    bool SaveToXmlAs(TiXmlElement* element, int savedId) const;
    // Reads a `Settings` element into this record; false only for null. A missing
    // `points` is the sum of the days' points, a missing `curLocationID` the
    // highest location with a record, a missing `curSubLevelID` that location's
    // highest day (-1 without records), each with a log line; a current location or
    // day that the game has not is told and taken as missing. An `ID` that is no
    // number reads as kUnreadableStateId (missing: -1, the game in play).
    bool LoadFromXml(const TiXmlElement* element);
    // The points of every day recorded, summed.
    float DaysPoints() const;

    void SaveLocations(TiXmlElement& element) const;
    // Empties the locations, then reads every `Location` with its `Sublevel`
    // children. A location the game has not (see IsSavedLocationId) and a day
    // outside 1 to 999 are kept aside unread, with a log line, and written back as
    // they were. A repeated id keeps its first record: the second is left out, with
    // a log line.
    void LoadLocations(const TiXmlElement& element);

    bool operator==(const PlayerProgress& other) const;
    bool operator!=(const PlayerProgress& other) const { return !(*this == other); }
};

} // namespace Kit
