/*
 * Keeps the days of one location in a map ordered by id, with the day now selected and the ids
 * that cannot be played. LoadSublevels fills both maps from the files ListDayFiles names, and the
 * Select methods move the current day through them. The current day has its own shared reference
 * and so outlives a reload of the map; SelectNextSublevel therefore finds its place by id and not
 * by object.
 */
#include "Game/Levels/Level.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>

namespace Kit {

std::wstring EquipmentFolderOf(const std::wstring& location) {
    return L"Data/Resources/Equipment/" + location + L"/";
}

std::wstring DayEquipmentFolderOf(const std::wstring& location, const Sublevel* day) {
    if (!day || day->GetEquipmentFolder().empty())
        return std::wstring();
    return EquipmentFolderOf(location) + day->GetEquipmentFolder() + L"/";
}

std::wstring ShopDayEquipmentFolderOf(const std::wstring& location, const Sublevel* day) {
    if (!day)
        return std::wstring();
    const std::wstring& name =
        day->GetEquipmentFolderShop().empty() ? day->GetEquipmentFolder() : day->GetEquipmentFolderShop();
    return name.empty() ? std::wstring() : EquipmentFolderOf(location) + name + L"/";
}

bool Level::SelectSublevel(int dayId) {
    auto found = sublevels.find(dayId);
    if (found == sublevels.end()) {
        // An id in neither map changes nothing, not even an unplayable selection noted earlier.
        if (unplayable.count(dayId))
            unplayableSelection = dayId;
        return false;
    }
    current = found->second;
    unplayableSelection = 0;
    return true;
}

int Level::GetSublevelCount() const {
    // With days 1, 2 and 5 loaded and 3 and 4 noted as missing, the count is 3 + 2 = 5.
    return static_cast<int>(sublevels.size() + unplayable.size());
}

bool Level::SelectSublevelByName(const std::wstring& dayName) {
    for (const auto& [dayId, day] : sublevels)
        if (day->GetName() == dayName) {
            current = day;
            unplayableSelection = 0;
            return true;
        }
    return false;
}

int Level::SelectFirstSublevel() {
    if (sublevels.empty())
        return NoDays;
    current = sublevels.begin()->second;
    unplayableSelection = 0;
    return Selected;
}

int Level::SelectNextSublevel() {
    if (!current)
        return NoCurrentDay;
    if (sublevels.empty())
        return NoDays;
    auto found = sublevels.find(current->GetId());
    // LoadSublevels can leave a current day whose id the new map no longer holds; there is then no
    // position to step on from.
    if (found == sublevels.end())
        return CurrentDayGone;
    // The step follows the map and not the numbers: from day 2 with day 3 unplayable it goes to
    // day 4.
    if (++found == sublevels.end())
        return LastDay;
    current = found->second;
    unplayableSelection = 0;
    return Selected;
}

void Level::Clear() {
    current.reset();
    sublevels.clear();
    unplayable.clear();
    unplayableSelection = 0;
}

const SublevelRef& Level::GetSublevel(int dayId) const {
    auto found = sublevels.find(dayId);
    return found == sublevels.end() ? NullSublevel() : found->second;
}

void Level::AddSublevel(const SublevelRef& day) {
    if (day)
        sublevels[day->GetId()] = day;
}

std::vector<std::string> ListDayFiles(const std::wstring& folder) {
    PakInterface& files = GetSharedPakInterface();
    std::vector<std::string> names;
    PakFindData found;
    PakFindHandle* search = files.FindFirstFile(NarrowString(folder) + "\\*.xml", &found);
    // A null handle means that nothing matched, so the loop is skipped and there is no search to
    // close.
    for (bool more = search != nullptr; more; more = files.FindNextFile(search, &found))
        if (found.fileName != "." && found.fileName != "..")
            names.push_back(found.fileName);
    if (search)
        files.FindClose(search);

    // An entry of the archive and the disk file of the same name are one file.
    auto lowerThenBytes = [](const std::string& a, const std::string& b) {
        // The byte order breaks ties between names that differ only in case, so the one kept does
        // not depend on the order of the search. Of "DAY01.xml" and "Day01.xml" the first is kept,
        // since "A" sorts before "a".
        std::string lowerA = LowerCaseCopy(a), lowerB = LowerCaseCopy(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    };
    auto sameName = [](const std::string& a, const std::string& b) {
        return LowerCaseCopy(a) == LowerCaseCopy(b);
    };
    // Sorting must come first, because std::unique removes only neighbours that are equal.
    std::sort(names.begin(), names.end(), lowerThenBytes);
    names.erase(std::unique(names.begin(), names.end(), sameName), names.end());
    return names;
}

namespace {

constexpr int kHighestDayId = 999;

// The number in a day file's name ("Day01.xml": 1); 0 without one.
int DayNumberOfFileName(const std::string& fileName) {
    const size_t digits = fileName.find_first_of("0123456789");
    if (digits == std::string::npos)
        return 0;
    const size_t end = fileName.find_first_not_of("0123456789", digits);
    // Six digits at most keep std::stoi within the range of an int: "Day12345678.xml" gives
    // 123456. When the digits run to the end of the name, end is npos and the limit of six still
    // applies.
    const std::string number = fileName.substr(digits, std::min<size_t>(end - digits, 6));
    return std::stoi(number);
}

} // namespace

bool Level::LoadSublevels() {
    sublevels.clear();
    unplayable.clear();
    unplayableSelection = 0;
    if (folder.empty())
        return true; // not the working folder's files
    const std::string where = "Days of " + NarrowString(name) + ": ";
    // Refused files wait here until every file has been read, since a later file may still supply
    // the same day id.
    std::map<int, std::wstring> refused;
    for (const std::string& fileName : ListDayFiles(folder)) {
        auto day = std::make_shared<Sublevel>();
        const std::wstring path = folder + L"\\" + WidenString(fileName);
        if (day->LoadFromFile(path)) {
            AddSublevel(day);
            continue;
        }
        const int number = DayNumberOfFileName(fileName);
        WriteDebugOutput(where + NarrowString(path) + " is damaged or holds no day; " +
                         (number > 0 ? "day " + std::to_string(number) + " cannot be played"
                                     : std::string("it is left out")) +
                         "\n");
        // A file without a number, or with one above 999, is logged but not noted as unplayable.
        if (number > 0 && number <= kHighestDayId)
            refused[number] = path;
    }
    for (const auto& [number, path] : refused)
        if (!sublevels.count(number))
            unplayable[number] = path;
    // Ids from 1 up to the highest day that no file has: a day file removed (the
    // game's days go up to 999).
    const int highest = std::min(sublevels.empty() ? 0 : sublevels.rbegin()->first, kHighestDayId);
    for (int dayId = 1; dayId < highest; ++dayId) {
        if (sublevels.count(dayId) || unplayable.count(dayId))
            continue;
        WriteDebugOutput(where + "no file holds day " + std::to_string(dayId) + "; it cannot be played\n");
        unplayable[dayId] = std::wstring();
    }
    return true;
}

void Level::ReloadSublevels() {
    // The day objects stay the same, so references held elsewhere, the current day among them, see
    // the reloaded data.
    for (const auto& [dayId, day] : sublevels)
        day->Reload();
}

const CustomerPrototypeList& Level::GetCurrentCustomers() const {
    return current ? current->GetCustomerPrototypes() : NoCustomers();
}

const std::wstring& Level::GetCurrentInteriorFolder() const {
    return current ? current->GetInteriorFolder() : NoText();
}

const MovieRecord& Level::GetCurrentMovieIntro() const {
    return current ? current->GetMovieIntro() : NoMovie();
}

const MovieRecord& Level::GetCurrentMovieOutro() const {
    return current ? current->GetMovieOutro() : NoMovie();
}

const MovieRecord& Level::GetCurrentMovieShop() const {
    return current ? current->GetMovieShop() : NoMovie();
}

int Level::FindSublevelWithBrokenEquipment() const {
    for (const auto& [dayId, day] : sublevels)
        if (!day->GetBrokenEquipmentList().empty())
            return dayId;
    return 0;
}

} // namespace Kit
