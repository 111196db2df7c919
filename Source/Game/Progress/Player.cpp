/*
 * Keeps one player's progress and carries it to and from the save XML. Day data sits in a map of
 * locations, each holding a map of days, and the methods reach it through a few private lookups:
 * the Find ones answer null for a missing record, while TakeSublevel creates it. Setters and
 * getters work on the live state; save slots hold whole copies, so a later change to the live
 * state does not reach a slot until it is saved there again. Location cash and points are running
 * totals, moved by the difference to the day's stored result. Loading empties the slots, places
 * records by their ID, and finds room for those with an unusable ID last.
 */
#include "Game/Progress/Player.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/SaveValues.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace Kit {

namespace {

// The shared empty objects the getters answer when a record is missing.
const EquipmentMap kNoEquipment;
const std::vector<std::wstring> kNoNames;
const std::deque<std::wstring> kNoComponents;
const std::deque<FridgeProducts> kNoFridgeProducts;
const std::wstring kNoText;

// Sorting has to come first, because std::unique drops only equal neighbours. The comparison minds
// letter case, so "Egg" and "egg" both stay, the capital one in front.
void SortUnique(std::vector<std::wstring>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

// The list comes out sorted and without duplicates even when the name was there already, since
// SortUnique runs either way.
void AddSortedName(std::vector<std::wstring>& names, const std::wstring& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    SortUnique(names);
}

// Erasing one match is enough for lists kept free of duplicates, and it leaves the order of the
// rest as it was. An unknown name changes nothing.
void RemoveFirst(std::vector<std::wstring>& names, const std::wstring& name) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        names.erase(it);
}

} // namespace

// --- Record lookup -------------------------------------------------------------------

const LocationProgress* Player::FindLocation(int location) const {
    // Uses find and not operator[], which would create an empty location. The id is taken as it
    // stands: callers that accept -1 for the current location pass it through ResolveLocation
    // first.
    auto it = progress.locations.find(location);
    return it == progress.locations.end() ? nullptr : &it->second;
}

LocationProgress* Player::FindLocation(int location) {
    // Casting const away is allowed here because this overload runs on a non-const Player, so the
    // record found is not const either. The same holds for the FindSublevel and LastSublevel
    // pairs.
    return const_cast<LocationProgress*>(static_cast<const Player*>(this)->FindLocation(location));
}

const SublevelProgress* Player::FindSublevel(int location, int day) const {
    const LocationProgress* record = FindLocation(location);
    if (!record)
        return nullptr;
    auto it = record->sublevels.find(day);
    return it == record->sublevels.end() ? nullptr : &it->second;
}

SublevelProgress* Player::FindSublevel(int location, int day) {
    return const_cast<SublevelProgress*>(static_cast<const Player*>(this)->FindSublevel(location, day));
}

SublevelProgress* Player::TakeSublevel(int location, int day) {
    // The check must precede the lookups below, since operator[] would otherwise leave records
    // under ids that stand for no location or day. It also covers a current location or day that
    // is itself unset and negative.
    if (location < 0 || day < 1)
        return nullptr;
    return &progress.locations[location].sublevels[day];
}

const SublevelProgress* Player::LastSublevel() const {
    const LocationProgress* record = FindLocation(progress.curLocationID);
    if (!record || record->sublevels.empty())
        return nullptr;
    // The map is ordered by day id, so its last entry is the highest day. That need not be the
    // current day: with days 1 to 5 recorded and curSubLevelID at 6, this answers day 5.
    return &record->sublevels.rbegin()->second;
}

SublevelProgress* Player::LastSublevel() {
    return const_cast<SublevelProgress*>(static_cast<const Player*>(this)->LastSublevel());
}

// --- Location cash and flags ---------------------------------------------------------

float Player::GetLocationMoney(int location) const {
    const LocationProgress* record = FindLocation(ResolveLocation(location));
    return record ? record->money : 0.0f;
}

void Player::SetLocationMoney(float money) {
    // A location without a record takes no cash; the amount is dropped, not kept for later.
    if (LocationProgress* record = FindLocation(progress.curLocationID))
        record->money = money;
}

void Player::AddLocationMoney(float delta) {
    if (LocationProgress* record = FindLocation(progress.curLocationID))
        record->money += delta;
}

bool Player::IsBrokenEquipmentStarted(int location) const {
    const LocationProgress* record = FindLocation(ResolveLocation(location));
    return record && record->brokenEquipmentStarted;
}

void Player::SetBrokenEquipmentStarted(int location, bool started) {
    if (LocationProgress* record = FindLocation(ResolveLocation(location)))
        record->brokenEquipmentStarted = started;
}

// --- Day results -----------------------------------------------------------------------

void Player::SetSublevelResult(int location, int day, float money, float points, bool superStar) {
    // With both pairs equal, the totals move by exactly what the stored result changes. If the day
    // held 100 and now earns 150, the location's cash grows by 50.
    SetSublevelResultSplit(location, day, money, points, money, points, superStar);
}

void Player::SetCurrentSublevelResult(float money, float points, bool superStar) {
    SetSublevelResult(progress.curLocationID, progress.curSubLevelID, money, points, superStar);
}

void Player::SetSublevelResultSplit(int location, int day, float moneyForTotal, float pointsForTotal,
                                    float money, float points, bool superStar) {
    SublevelProgress* record = TakeSublevel(location, day);
    if (!record)
        return;
    // Both totals must be changed before the record is overwritten below, as they need the old
    // result. Example: the day holds 100, moneyForTotal is 120 and money is 150. The cash grows by
    // 20 and 150 is stored, so the next result is measured against 150, not 120. A lower result
    // takes cash away.
    progress.locations[location].money += moneyForTotal - record->moneyEarned;
    progress.points += pointsForTotal - record->pointsEarned;
    record->superStar = superStar;
    record->moneyEarned = money;
    record->pointsEarned = points;
}

void Player::BeginSublevelRecord(float cash) {
    SublevelProgress* record = TakeSublevel(progress.curLocationID, progress.curSubLevelID);
    if (!record)
        return;
    record->startMoney = cash;
    // Clearing the result without touching the totals means that the next result of this day is
    // measured against 0: a result of 150 then adds the full 150.
    record->pointsEarned = 0;
    record->moneyEarned = 0;
    record->superStar = false;
}

bool Player::GetSublevelResult(int location, int day, float& money, float& points) const {
    const SublevelProgress* record = FindSublevel(location, day);
    if (!record)
        return false;
    // The outputs are written only when the day has a record, so a caller must look at the return
    // value or set them beforehand.
    money = record->moneyEarned;
    points = record->pointsEarned;
    return true;
}

bool Player::IsSublevelEarned(int location, int day) const {
    return IsSublevelEarnedAlt(progress, location, day);
}

// Static, so that it can also judge a saved copy and not just the live state. A day counts as
// earned by its money alone: a record with 0 money is not earned, whatever its points.
bool Player::IsSublevelEarnedAlt(const PlayerProgress& record, int location, int day) {
    auto place = record.locations.find(location);
    if (place == record.locations.end())
        return false;
    auto it = place->second.sublevels.find(day);
    return it != place->second.sublevels.end() && it->second.moneyEarned > 0;
}

int Player::GetLastSublevelId(int location) const {
    const LocationProgress* record = FindLocation(location);
    // Unlike many of the getters, this one does not read -1 as the current location. The location
    // may exist with no days left, so the empty check has to guard rbegin.
    if (!record || record->sublevels.empty())
        return -1;
    return record->sublevels.rbegin()->first;
}

std::vector<int> Player::GetSuperStarSublevels(int location) const {
    std::vector<int> ids;
    if (const LocationProgress* record = FindLocation(ResolveLocation(location)))
        for (const auto& [id, day] : record->sublevels)
            if (day.superStar)
                ids.push_back(id);
    return ids;
}

bool Player::RemoveSublevelRecord(int location, int day) {
    // Only the day's record goes. The location's cash and the points keep what the day added, and
    // a location left without days still counts in HasAnyProgress.
    LocationProgress* record = FindLocation(location);
    return record && record->sublevels.erase(day) > 0;
}

bool Player::HasAnyProgress() const {
    // A location record counts even when it is empty, which is why plain lookups must not create
    // one.
    return !progress.locations.empty() || !progress.townUpgrades.empty();
}

// --- Equipment and shop expenses ---------------------------------------------------------

const EquipmentMap& Player::GetScreenEquipment(int day) const {
    // The reference points into the live record, or to the shared empty map when there is none.
    // Copy it if it has to outlast a removal of the day, a reset or a load.
    const SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day));
    return record ? record->screenEquipment : kNoEquipment;
}

const EquipmentMap& Player::GetPossibleEquipment(int day) const {
    const SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day));
    return record ? record->possibleEquipment : kNoEquipment;
}

const EquipmentMap& Player::GetBrokenEquipment(int day) const {
    const SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day));
    return record ? record->brokenEquipment : kNoEquipment;
}

void Player::SetScreenEquipment(const EquipmentMap& map, int day) {
    // The day must have been recorded before, by BeginSublevelRecord or a result for instance;
    // otherwise the map is dropped.
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day)))
        record->screenEquipment = map;
}

void Player::SetPossibleEquipment(const EquipmentMap& map, int day) {
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day)))
        record->possibleEquipment = map;
}

void Player::SetBrokenEquipment(const EquipmentMap& map, int day) {
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day)))
        record->brokenEquipment = map;
}

void Player::SetShopExpenses(float moneySpend, float moneyGet) {
    // Writes to the current day only, while GetShopExpenses can read a named one.
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, progress.curSubLevelID)) {
        record->moneySpend = moneySpend;
        record->moneyGet = moneyGet;
    }
}

void Player::GetShopExpenses(float& moneySpend, float& moneyGet, int day) const {
    if (const SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day))) {
        moneySpend = record->moneySpend;
        moneyGet = record->moneyGet;
    }
}

// --- Recipes and collections ---------------------------------------------------------------

void Player::AddBoughtRecipe(const std::wstring& recipe) {
    // The recipe goes to the highest recorded day of the current location, even if curSubLevelID
    // has moved on. With no day recorded it is lost.
    if (SublevelProgress* record = LastSublevel())
        AddSortedName(record->boughtRecipes, recipe);
}

void Player::AddBoughtRecipeAt(int location, int day, const std::wstring& recipe) {
    if (SublevelProgress* record = FindSublevel(location, day))
        AddSortedName(record->boughtRecipes, recipe);
}

void Player::RemoveBoughtRecipe(const std::wstring& recipe) {
    if (SublevelProgress* record = LastSublevel())
        RemoveFirst(record->boughtRecipes, recipe);
}

void Player::ClearBoughtRecipes() {
    if (SublevelProgress* record = LastSublevel())
        record->boughtRecipes.clear();
}

const std::vector<std::wstring>& Player::GetBoughtRecipes() const {
    const SublevelProgress* record = LastSublevel();
    return record ? record->boughtRecipes : kNoNames;
}

const std::vector<std::wstring>& Player::GetBoughtRecipesAt(int location, int day) const {
    const SublevelProgress* record = FindSublevel(location, day);
    return record ? record->boughtRecipes : kNoNames;
}

void Player::AddCollection(const std::wstring& collection) {
    if (SublevelProgress* record = LastSublevel())
        AddSortedName(record->collections, collection);
}

void Player::RemoveCollection(const std::wstring& collection) {
    if (SublevelProgress* record = LastSublevel())
        RemoveFirst(record->collections, collection);
}

void Player::ClearCollections() {
    if (SublevelProgress* record = LastSublevel())
        record->collections.clear();
}

void Player::SetCollectionsAt(int location, int day, std::vector<std::wstring> names) {
    if (SublevelProgress* record = FindSublevel(location, day)) {
        // Sorts the by-value parameter, so the caller's list is untouched and the result can be
        // moved into the record.
        SortUnique(names);
        record->collections = std::move(names);
    }
}

const std::vector<std::wstring>& Player::GetCollections() const {
    const SublevelProgress* record = LastSublevel();
    return record ? record->collections : kNoNames;
}

const std::vector<std::wstring>& Player::GetCollectionsAt(int location, int day) const {
    const SublevelProgress* record = FindSublevel(location, day);
    return record ? record->collections : kNoNames;
}

// --- Components, segments, fridge products -----------------------------------------------

const std::deque<std::wstring>& Player::GetBoughtComponents(int location, int day) const {
    const SublevelProgress* record = FindSublevel(ResolveLocation(location), ResolveDay(day));
    return record ? record->boughtComponents : kNoComponents;
}

void Player::AddBoughtComponent(const std::wstring& component, int location, int day) {
    if (component.empty())
        return;
    // Components keep the order of purchase and may repeat, unlike recipes and collections, which
    // are sorted and unique.
    if (SublevelProgress* record = FindSublevel(ResolveLocation(location), ResolveDay(day)))
        record->boughtComponents.push_back(component);
}

bool Player::IsComponentBought(const std::wstring& component, int location, int day) const {
    const SublevelProgress* record = FindSublevel(ResolveLocation(location), ResolveDay(day));
    if (!record)
        return false;
    // Both sides are lowered for the comparison; the stored spelling stays as it was bought.
    std::wstring wanted = LowerCaseCopyW(component);
    for (const std::wstring& bought : record->boughtComponents)
        if (LowerCaseCopyW(bought) == wanted)
            return true;
    return false;
}

void Player::SetBoughtComponents(const std::deque<std::wstring>& list, int location, int day) {
    // Resolved once here, so that the check, the creation and the write below all mean the same
    // location and day.
    location = ResolveLocation(location);
    day = ResolveDay(day);
    if (!FindLocation(location))
        SetSublevelResult(location, day, 0, 0, false);
    // TakeSublevel also creates a missing day in a location that exists, which the step above does
    // not cover. It answers null for a location below 0 or a day below 1, and then the list is
    // dropped.
    if (SublevelProgress* record = TakeSublevel(location, day))
        record->boughtComponents = list;
}

SublevelProgress* Player::SegmentSublevel(int location, int day) {
    location = ResolveLocation(location);
    day = ResolveDay(day);
    // A new location gets its day through an empty result, which adds nothing to the totals. If
    // the location exists but the day does not, the lookup below answers null and the callers do
    // nothing.
    if (!FindLocation(location))
        SetSublevelResult(location, day, 0, 0, false);
    return FindSublevel(location, day);
}

void Player::AddDecorationSegment(const std::wstring& segment, int location, int day) {
    if (SublevelProgress* record = SegmentSublevel(location, day))
        AddSortedName(record->decorationSegments, segment);
}

void Player::SetDecorationSegments(const std::vector<std::wstring>& list, int location, int day) {
    if (SublevelProgress* record = SegmentSublevel(location, day)) {
        record->decorationSegments = list;
        SortUnique(record->decorationSegments);
    }
}

// Reading creates nothing: an empty record would count as progress of the player.
const std::vector<std::wstring>& Player::GetDecorationSegments(int location, int day) const {
    const SublevelProgress* record = FindSublevel(ResolveLocation(location), ResolveDay(day));
    return record ? record->decorationSegments : kNoNames;
}

const std::deque<FridgeProducts>& Player::GetFridgeProducts(int day) const {
    const SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day));
    return record ? record->fridgeProducts : kNoFridgeProducts;
}

void Player::AddFridgeProduct(const FridgeProducts& product, int day) {
    // Day 0 means the current day here too, whereas ResolveDay replaces only negative days. Adding
    // with day 0 therefore writes to the current day, but GetFridgeProducts(0) looks for a day 0.
    if (day < 1)
        day = progress.curSubLevelID;
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, day))
        record->fridgeProducts.push_back(product);
}

void Player::ClearFridgeProducts(int day) {
    if (SublevelProgress* record = FindSublevel(progress.curLocationID, ResolveDay(day)))
        record->fridgeProducts.clear();
}

// --- Trophies, movies, town values ------------------------------------------------------------

bool Player::AwardTrophy(int id) {
    // Checks the opened and the new trophies together, so an id already in either list is not
    // added again.
    if (HasTrophy(id))
        return false;
    progress.newTrophies.push_back(id);
    return true;
}

bool Player::HasTrophy(int id) const {
    const auto& opened = progress.openedTrophies;
    const auto& fresh = progress.newTrophies;
    return std::find(opened.begin(), opened.end(), id) != opened.end() ||
           std::find(fresh.begin(), fresh.end(), id) != fresh.end();
}

void Player::UnlockMovie(const std::wstring& group, const std::wstring& movie) {
    // Creates the group on its first movie. Movies stay in the order they were unlocked.
    auto& names = progress.movies[group];
    if (std::find(names.begin(), names.end(), movie) == names.end())
        names.push_back(movie);
}

bool Player::IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) const {
    auto it = progress.movies.find(group);
    return it != progress.movies.end() &&
           std::find(it->second.begin(), it->second.end(), movie) != it->second.end();
}

int Player::GetTownValue(const std::wstring& valueName) const {
    // Only the name asked for is lowered, not the keys, so keys must be in lower case already;
    // SetTownValues stores them as given. A missing value reads as 0, the same as a stored 0.
    auto it = progress.townValues.find(LowerCaseCopyW(valueName));
    return it == progress.townValues.end() ? 0 : it->second;
}

float Player::SumTownValuesExcept(const std::wstring& valueName) const {
    std::wstring left = LowerCaseCopyW(valueName);
    float sum = 0;
    // With the values a = 3 and b = 5, leaving out "B" gives 3 and an empty name gives 8.
    for (const auto& [key, value] : progress.townValues)
        if (left.empty() || LowerCaseCopyW(key) != left)
            sum += static_cast<float>(value);
    return sum;
}

// --- Slots and settings -------------------------------------------------------------------------

void Player::SaveProgressToSlot(int slot) {
    // Replaces what the slot held. The number should lie from 0 to kMostSaveSlots - 1: LoadFromXml
    // treats others as misplaced, and -1 marks the live state.
    PlayerProgress& copy = slots[slot] = progress;
    copy.id = slot;
}

bool Player::LoadProgressFromSlot(int slot) {
    auto it = slots.find(slot);
    if (it == slots.end())
        return false;
    // The live state takes over the slot's id as well. That does no harm in the file, because
    // SaveToXml names the ID -1 itself.
    progress = it->second;
    return true;
}

void Player::SetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    settings[section][key] = value;
}

const std::wstring& Player::GetSetting(const std::wstring& section, const std::wstring& key) const {
    // Looks up without creating the section. A missing setting and one stored as empty text give
    // the same answer.
    auto place = settings.find(section);
    if (place == settings.end())
        return kNoText;
    auto it = place->second.find(key);
    return it == place->second.end() ? kNoText : it->second;
}

// --- The save file ------------------------------------------------------------------------------

bool Player::SaveToXml(TiXmlElement* element) const {
    if (!element)
        return false;
    // InsertEndChild puts a copy of the temporary element into the tree and returns that copy, so
    // the state has to be written through the returned pointer.
    bool ok = progress.SaveToXmlAs(element->InsertEndChild(TiXmlElement("Settings"))->ToElement(), -1);
    for (const auto& [slot, copy] : slots)
        ok = copy.SaveToXmlAs(element->InsertEndChild(TiXmlElement("Settings"))->ToElement(), slot) && ok;
    unclaimed.AppendTo(*element);
    return ok;
}

bool Player::LoadFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    // Slots and unclaimed children are emptied first, so nothing of an earlier load mixes with
    // this file. The live state is not reset: without a usable record it stays as it was.
    slots.clear();
    unclaimed.Clear();
    bool liveRead = false;
    // States whose id is neither the game in play nor a slot, with their ID's text.
    std::vector<std::pair<PlayerProgress, std::string>> misplaced;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlElement* child = node->ToElement();
        if (!child || std::strcmp(child->Value(), "Settings") != 0) {
            // Foreign elements and nodes unknown to TinyXML are kept for SaveToXml to write back.
            // Comments and loose text are dropped.
            if (child || node->ToUnknown())
                unclaimed.Keep(*node);
            continue;
        }
        PlayerProgress record;
        // A record that cannot be read ends the load at once; records set aside as misplaced are
        // then not placed.
        if (!record.LoadFromXml(child))
            return false;
        const bool live = record.id == -1;
        if (!live && (record.id < 0 || record.id >= kMostSaveSlots)) {
            // Set aside until the whole file is read. Placed at once, a stray record standing
            // before the one with ID -1 would become the live state, and the real one would be
            // left out as a second.
            misplaced.emplace_back(std::move(record), SavedText(child, "ID"));
            continue;
        }
        // A second record of an id would replace the first one read.
        if (live ? liveRead : slots.count(record.id) > 0) {
            LogSaveLeftOut(live ? "the game in play" : "the save slot",
                           live ? std::string("(ID -1)") : ShownSaveValue(record.id), "comes a second time");
            continue;
        }
        if (live) {
            progress = std::move(record);
            liveRead = true;
        } else {
            slots[record.id] = std::move(record);
        }
    }
    // By now the taken slots are known and liveRead is final for the regular records. The strays
    // are placed in file order.
    for (auto& [record, shownId] : misplaced)
        TakeMisplacedState(std::move(record), shownId, liveRead);
    return true;
}

// A state whose ID no state has (written by hand, or by another program) is still
// the player's: it is the game in play when the file has none, else it takes the
// first free slot.
void Player::TakeMisplacedState(PlayerProgress record, const std::string& shownId, bool& liveRead) {
    const std::string what = "the game state of ID";
    const std::string read = "\"" + shownId + "\"";
    if (!liveRead) {
        LogSaveValue(what, read, "the game in play");
        record.id = -1;
        progress = std::move(record);
        // Reported back to the caller's loop, so just one stray becomes the live state. With two
        // strays and no ID -1, the first is played and the second goes to a slot.
        liveRead = true;
        return;
    }
    // Counts up from 0, so gaps are filled first: with slots 0 and 2 taken, the record lands in
    // slot 1.
    for (int slot = 0; slot < kMostSaveSlots; ++slot)
        if (!slots.count(slot)) {
            LogSaveValue(what, read, "the save slot " + std::to_string(slot));
            // The id inside the record must match its key in the map, as it does for slots read
            // normally or saved by SaveProgressToSlot.
            record.id = slot;
            slots[slot] = std::move(record);
            return;
        }
    LogSaveLeftOut(what, read, "finds no free save slot");
}

bool Player::operator==(const Player& other) const {
    // The settings are not compared, as they are never saved. Unclaimed children count, since they
    // are written to the file too.
    return name == other.name && progress == other.progress && slots == other.slots &&
           unclaimed == other.unclaimed;
}

} // namespace Kit
