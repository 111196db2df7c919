#include "Game/Progress/PlayerProgress.h"

#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Kit {

namespace {

// The ids the game itself gives locations and days.
constexpr int kHighestLocationId = 99;
constexpr int kHighestDayId = 999;

// A current location or day: -1 (none) when outside the ids the game has.
int SavedCurrentId(const std::string& what, int value, int lowest, int highest) {
    if (value == -1 || (value >= lowest && value <= highest))
        return value;
    LogSaveValue(what, ShownSaveValue(value), "-1");
    return -1;
}

bool IsSavedRecordId(const std::string& what, int value, int lowest, int highest) {
    if (value >= lowest && value <= highest)
        return true;
    WriteDebugOutput("Save file: " + what + " " + ShownSaveValue(value) +
                     " is out of range; its record is left out\n");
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

void ReadSublevel(const TiXmlElement& element, SublevelProgress& day,
                  const SaveChildList<SublevelProgress>::List& children) {
    ReadSavedAmount(&element, "MoneyEarned", "a day's money", day.moneyEarned);
    ReadSavedAmount(&element, "PointsEarned", "a day's points", day.pointsEarned);
    day.superStar = GetXmlBoolAttr(&element, "SuperStar", false);
    for (const auto& child : children)
        child.read(element, day);
    KeepUnclaimed<SublevelProgress>(element, children, nullptr, day.unclaimed);
}

} // namespace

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
    GetXmlIntAttr(element, "ID", readId);
    id = readId;
    auto children = SettingsChildren().Current();
    for (const auto& child : *children)
        child.read(*element, *this);
    LoadLocations(*element);
    unclaimed.Clear();
    KeepUnclaimed<PlayerProgress>(*element, *children, "Location", unclaimed);
    // One damaged attribute must not cost the player the days: a missing one takes
    // what the days recorded say, told, and the rest of the record is kept.
    const bool hasPoints = ReadSavedAmount(element, "points", "the points", points);
    if (!hasPoints) {
        points = SavedAmount("the days' points total", DaysPoints());
        LogSaveMissing("the points total", ShownSaveValue(points) + " (the days' points)");
    }
    int readLocation = -1;
    if (GetXmlIntAttr(element, "curLocationID", readLocation)) {
        curLocationID = SavedCurrentId("the current location", readLocation, 0, kHighestLocationId);
    } else {
        curLocationID = locations.empty() ? -1 : locations.rbegin()->first;
        LogSaveMissing("the current location",
                       ShownSaveValue(curLocationID) + " (the last location with a record)");
    }
    int readSublevel = -1;
    if (GetXmlIntAttr(element, "curSubLevelID", readSublevel)) {
        curSubLevelID = SavedCurrentId("the current day", readSublevel, 0, kHighestDayId);
    } else {
        const auto place = locations.find(curLocationID);
        curSubLevelID = place == locations.end() || place->second.sublevels.empty()
                            ? -1
                            : place->second.sublevels.rbegin()->first;
        LogSaveMissing("the current day", ShownSaveValue(curSubLevelID) + " (the last day recorded there)");
    }
    return true;
}

float PlayerProgress::DaysPoints() const {
    float sum = 0;
    for (const auto& [locationId, location] : locations)
        for (const auto& [dayId, day] : location.sublevels)
            sum += day.pointsEarned;
    return sum;
}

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
    const SaveChildList<SublevelProgress>::List noChildren;
    for (const TiXmlElement* entry = element.FirstChildElement("Location"); entry;
         entry = entry->NextSiblingElement("Location")) {
        int locationId = -1;
        GetXmlIntAttr(entry, "ID", locationId);
        if (!IsSavedRecordId("the location", locationId, 0, kHighestLocationId))
            continue;
        // A second record of an id would overwrite the first's money and lists.
        if (locations.count(locationId)) {
            LogSaveLeftOut("the location", ShownSaveValue(locationId), "comes a second time");
            continue;
        }
        LocationProgress& location = locations[locationId];
        ReadSavedAmount(entry, "Money", "a location's money", location.money);
        location.brokenEquipmentStarted = GetXmlBoolAttr(entry, "BrokenEquipmentStarted", false);
        for (const TiXmlElement* dayEntry = entry->FirstChildElement("Sublevel"); dayEntry;
             dayEntry = dayEntry->NextSiblingElement("Sublevel")) {
            int dayId = -1;
            GetXmlIntAttr(dayEntry, "ID", dayId);
            if (!IsSavedRecordId("the day", dayId, 1, kHighestDayId))
                continue;
            if (location.sublevels.count(dayId))
                LogSaveLeftOut("the day", ShownSaveValue(dayId), "comes a second time in its location");
            else
                ReadSublevel(*dayEntry, location.sublevels[dayId], *children);
        }
        KeepUnclaimed<SublevelProgress>(*entry, noChildren, "Sublevel", location.unclaimed);
    }
}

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

bool PlayerProgress::operator==(const PlayerProgress& other) const {
    auto fields = [](const PlayerProgress& p) {
        return std::tie(p.id, p.points, p.openedTrophies, p.newTrophies, p.curLocationID, p.curSubLevelID,
                        p.townUpgrades, p.townMoney, p.locations, p.movies, p.tutorialsSeen, p.unlockNotifies,
                        p.trophyNotifies, p.unclaimed);
    };
    return fields(*this) == fields(other);
}

} // namespace Kit
