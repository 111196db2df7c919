/*
 * Turns a player's game state into a `Settings` XML element and back, and compares such states.
 * Both directions take their child handlers from the same registries, so a child that a handler
 * reads is not also kept aside and written twice. Loading depends on its order: the kept-aside
 * list is emptied, then the locations are read, and only then are missing points, location and day
 * worked out from those records.
 */
#include "Game/Progress/PlayerProgress.h"

#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

namespace Kit {

namespace {

// The ids the game itself gives days.
constexpr int kHighestDayId = 999;

// Reads a current location or day into `out`: -1 (none), or one the game has.
// False when it is missing or none the game has: `out` then takes `fallback`, told
// with the text read.
bool ReadSavedCurrentId(const TiXmlElement& element, const char* name, const std::string& what,
                        const std::function<bool(int)>& known, const std::function<int()>& fallback,
                        const std::string& fallbackWhy, int& out) {
    int value = -1;
    const SavedInt read = ReadSavedInt(&element, name, value);
    // -1 is let through before `known` is asked, since it stands for no current place or day and
    // IsSavedDayId, for one, refuses it.
    if (read == SavedInt::Number && (value == -1 || known(value))) {
        out = value;
        return true;
    }
    out = fallback();
    const std::string used = ShownSaveValue(out) + " (" + fallbackWhy + ")";
    if (read == SavedInt::Missing)
        LogSaveMissing(what, used);
    else
        LogSaveValue(what, SavedText(&element, name), used);
    return false;
}

bool IsSavedDayId(int id) {
    return id >= 1 && id <= kHighestDayId;
}

// A record's id: a number the game gives such records; any other is told, and the
// record kept aside as it is.
bool IsSavedRecordId(const TiXmlElement& element, const std::string& what,
                     const std::function<bool(int)>& known, int& id) {
    // The read has to come first: `known` judges the number it has just put into `id`.
    if (ReadSavedInt(&element, "ID", id) == SavedInt::Number && known(id))
        return true;
    WriteDebugOutput("Save file: " + what + " " + SavedText(&element, "ID") +
                     " is none the game has; its record is kept aside as it is\n");
    return false;
}

template <class Record> bool Claims(const typename SaveChildList<Record>::List& children, const char* tag) {
    for (const auto& child : children)
        if (child.tag == tag)
            return true;
    return false;
}

// Keeps the children no reader claims: elements of other tags, and the unknown
// nodes the XML reader makes of tags that are not names.
template <class Record>
void KeepUnclaimed(const TiXmlElement& element, const typename SaveChildList<Record>::List& children,
                   const char* structuralTag, PreservedChildren& out) {
    for (const TiXmlNode* node = element.FirstChild(); node; node = node->NextSibling()) {
        if (const TiXmlElement* child = node->ToElement()) {
            // The structural tag names children the caller walks through itself, such as
            // `Location`; keeping them here too would write them twice. The null test goes first
            // because strcmp must not be given a null.
            if ((structuralTag && std::strcmp(child->Value(), structuralTag) == 0) ||
                Claims<Record>(children, child->Value()))
                continue;
            out.Keep(*child);
        } else if (node->ToUnknown()) {
            out.Keep(*node);
        }
    }
}

void WriteSublevel(TiXmlElement& location, int id, const SublevelProgress& day,
                   const SaveChildList<SublevelProgress>::List& children) {
    // InsertEndChild stores a clone and returns it, so the attributes must go on the returned
    // element; the temporary is thrown away.
    TiXmlElement* element = location.InsertEndChild(TiXmlElement("Sublevel"))->ToElement();
    SetIntAttribute(*element, "ID", id);
    SetFloatAttribute(*element, "MoneyEarned", day.moneyEarned);
    SetFloatAttribute(*element, "PointsEarned", day.pointsEarned);
    if (day.superStar)
        element->SetAttribute("SuperStar", "true");
    for (const auto& child : children)
        child.write(*element, day);
    day.unclaimed.AppendTo(*element);
}

// Expects a new, default record, as LoadLocations hands it: kept children are added to
// `day.unclaimed` without emptying it, so a reused record would hold its old ones as well.
void ReadSublevel(const TiXmlElement& element, SublevelProgress& day,
                  const SaveChildList<SublevelProgress>::List& children) {
    ReadSavedAmount(&element, "MoneyEarned", "a day's money", day.moneyEarned);
    ReadSavedAmount(&element, "PointsEarned", "a day's points", day.pointsEarned);
    day.superStar = ReadSavedFlag(element, "SuperStar", "a day's super star");
    for (const auto& child : children)
        child.read(element, day);
    KeepUnclaimed<SublevelProgress>(element, children, nullptr, day.unclaimed);
}

} // namespace

// Expects an empty element, since children are appended and none removed. The record itself does
// not change: `savedId` goes only into the XML, which lets a slot's copy be written under its slot
// number.
bool PlayerProgress::SaveToXmlAs(TiXmlElement* element, int savedId) const {
    if (!element)
        return false;
    SetIntAttribute(*element, "ID", savedId);
    // Points keep their fractions: the reader takes a float.
    SetFloatAttribute(*element, "points", points);
    SetIntAttribute(*element, "curLocationID", curLocationID);
    SetIntAttribute(*element, "curSubLevelID", curSubLevelID);
    auto children = SettingsChildren().Current();
    for (const auto& child : *children)
        child.write(*element, *this);
    SaveLocations(*element);
    unclaimed.AppendTo(*element);
    return true;
}

bool PlayerProgress::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    int readId = -1;
    // ID "3" gives 3, "abc" gives kUnreadableStateId. The separate value keeps an unreadable
    // record from passing for the live state, whose id is -1.
    id = ReadSavedInt(element, "ID", readId) == SavedInt::NotANumber ? kUnreadableStateId : readId;
    auto children = SettingsChildren().Current();
    for (const auto& child : *children)
        child.read(*element, *this);
    // Must come before LoadLocations, which adds refused locations to this same list; emptying it
    // later would lose them at the next save.
    unclaimed.Clear();
    KeepUnclaimed<PlayerProgress>(*element, *children, "Location", unclaimed);
    LoadLocations(*element);
    // One damaged attribute must not cost the player the days: a missing one takes
    // what the days recorded say, told, and the rest of the record is kept.
    const bool hasPoints = ReadSavedAmount(element, "points", "the points", points);
    if (!hasPoints) {
        // Needs the days already loaded. Two days of 120.5 and 80 points, for example, make
        // DaysPoints return 200.5.
        points = SavedAmount("the days' points total", DaysPoints());
        LogSaveMissing("the points total", ShownSaveValue(points) + " (the days' points)");
    }
    // The map is sorted by id, so its last record is the highest id, not the last one read:
    // locations 0, 2 and 5 give 5.
    ReadSavedCurrentId(
        *element, "curLocationID", "the current location", IsSavedLocationId,
        [this] { return locations.empty() ? -1 : locations.rbegin()->first; },
        "the last location with a record", curLocationID);
    // Has to follow the location, because the fallback looks under `curLocationID`, which may
    // itself just have been replaced. A saved day from 1 to 999 is accepted even if the location
    // holds no record of it.
    ReadSavedCurrentId(
        *element, "curSubLevelID", "the current day", IsSavedDayId,
        [this] {
            const auto place = locations.find(curLocationID);
            return place == locations.end() || place->second.sublevels.empty()
                       ? -1
                       : place->second.sublevels.rbegin()->first;
        },
        "the last day recorded there", curSubLevelID);
    return true;
}

float PlayerProgress::DaysPoints() const {
    float sum = 0;
    for (const auto& [locationId, location] : locations)
        for (const auto& [dayId, day] : location.sublevels)
            sum += day.pointsEarned;
    return sum;
}

// Walks sorted maps, so the output follows ascending ids however the records came in; the digest
// in ProgressLine needs equal records to print alike.
void PlayerProgress::SaveLocations(TiXmlElement& element) const {
    auto children = SublevelChildren().Current();
    for (const auto& [locationId, location] : locations) {
        TiXmlElement* entry = element.InsertEndChild(TiXmlElement("Location"))->ToElement();
        SetIntAttribute(*entry, "ID", locationId);
        SetFloatAttribute(*entry, "Money", location.money);
        entry->SetAttribute("BrokenEquipmentStarted", location.brokenEquipmentStarted ? "true" : "false");
        for (const auto& [dayId, day] : location.sublevels)
            WriteSublevel(*entry, dayId, day, *children);
        location.unclaimed.AppendTo(*entry);
    }
}

void PlayerProgress::LoadLocations(const TiXmlElement& element) {
    locations.clear();
    auto children = SublevelChildren().Current();
    // Locations have no registered child handlers; with this empty list, every child element but
    // `Sublevel` is kept aside.
    const SaveChildList<SublevelProgress>::List noChildren;
    for (const TiXmlElement* entry = element.FirstChildElement("Location"); entry;
         entry = entry->NextSiblingElement("Location")) {
        int locationId = -1;
        if (!IsSavedRecordId(*entry, "the location", IsSavedLocationId, locationId)) {
            unclaimed.Keep(*entry);
            continue;
        }
        // A second record of an id would overwrite the first's money and lists.
        if (locations.count(locationId)) {
            // Unlike a refused id, a repeat is not kept aside, so the next save no longer holds
            // it.
            LogSaveLeftOut("the location", ShownSaveValue(locationId), "comes a second time");
            continue;
        }
        LocationProgress& location = locations[locationId];
        ReadSavedAmount(entry, "Money", "a location's money", location.money);
        location.brokenEquipmentStarted =
            ReadSavedFlag(*entry, "BrokenEquipmentStarted", "a location's broken equipment flag");
        KeepUnclaimed<SublevelProgress>(*entry, noChildren, "Sublevel", location.unclaimed);
        for (const TiXmlElement* dayEntry = entry->FirstChildElement("Sublevel"); dayEntry;
             dayEntry = dayEntry->NextSiblingElement("Sublevel")) {
            int dayId = -1;
            if (!IsSavedRecordId(*dayEntry, "the day", IsSavedDayId, dayId)) {
                location.unclaimed.Keep(*dayEntry);
                continue;
            }
            // Tested before operator[], which would itself create the day. Ids are counted per
            // location, so day 4 may occur once in each.
            if (location.sublevels.count(dayId))
                LogSaveLeftOut("the day", ShownSaveValue(dayId), "comes a second time in its location");
            else
                ReadSublevel(*dayEntry, location.sublevels[dayId], *children);
        }
    }
}

// std::tie binds references, so no list is copied, and the comparison stops at the first
// difference, reaching `unclaimed`, which may have to print its nodes, last. A newly saved field
// has to be added here too. Floats compare exactly.
bool SublevelProgress::operator==(const SublevelProgress& other) const {
    auto fields = [](const SublevelProgress& d) {
        return std::tie(d.pointsEarned, d.moneyEarned, d.moneyGet, d.moneySpend, d.superStar, d.boughtRecipes,
                        d.collections, d.screenEquipment, d.possibleEquipment, d.brokenEquipment,
                        d.decorationSegments, d.boughtComponents, d.fridgeProducts, d.unclaimed);
    };
    return fields(*this) == fields(other);
}

bool LocationProgress::operator==(const LocationProgress& other) const {
    return std::tie(money, brokenEquipmentStarted, sublevels, unclaimed) ==
           std::tie(other.money, other.brokenEquipmentStarted, other.sublevels, other.unclaimed);
}

// `townValues` is left out because it is never saved. `id` is included, so a slot's copy differs
// from the live state even when the rest is equal.
bool PlayerProgress::operator==(const PlayerProgress& other) const {
    auto fields = [](const PlayerProgress& p) {
        return std::tie(p.id, p.points, p.openedTrophies, p.newTrophies, p.curLocationID, p.curSubLevelID,
                        p.townUpgrades, p.townMoney, p.locations, p.movies, p.tutorialsSeen, p.unlockNotifies,
                        p.trophyNotifies, p.unclaimed);
    };
    return fields(*this) == fields(other);
}

} // namespace Kit
