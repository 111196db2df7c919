#include "Game/Levels/Level.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>

namespace Kit {

bool Level::SelectSublevel(int dayId) {
    auto found = sublevels.find(dayId);
    if (found == sublevels.end())
        return false;
    current = found->second;
    return true;
}

bool Level::SelectSublevelByName(const std::wstring& dayName) {
    for (const auto& [dayId, day] : sublevels)
        if (day->GetName() == dayName) {
            current = day;
            return true;
        }
    return false;
}

int Level::SelectFirstSublevel() {
    if (sublevels.empty())
        return NoDays;
    current = sublevels.begin()->second;
    return Selected;
}

int Level::SelectNextSublevel() {
    if (!current)
        return NoCurrentDay;
    if (sublevels.empty())
        return NoDays;
    auto found = sublevels.find(current->GetId());
    if (found == sublevels.end())
        return CurrentDayGone;
    if (++found == sublevels.end())
        return LastDay;
    current = found->second;
    return Selected;
}

void Level::Clear() {
    current.reset();
    sublevels.clear();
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
    for (bool more = search != nullptr; more; more = files.FindNextFile(search, &found))
        if (found.fileName != "." && found.fileName != "..")
            names.push_back(found.fileName);
    if (search)
        files.FindClose(search);

    // An entry of the archive and the disk file of the same name are one file.
    auto lowerThenBytes = [](const std::string& a, const std::string& b) {
        std::string lowerA = LowerCaseCopy(a), lowerB = LowerCaseCopy(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    };
    auto sameName = [](const std::string& a, const std::string& b) {
        return LowerCaseCopy(a) == LowerCaseCopy(b);
    };
    std::sort(names.begin(), names.end(), lowerThenBytes);
    names.erase(std::unique(names.begin(), names.end(), sameName), names.end());
    return names;
}

bool Level::LoadSublevels() {
    sublevels.clear();
    if (folder.empty())
        return true; // not the working folder's files
    for (const std::string& fileName : ListDayFiles(folder)) {
        auto day = std::make_shared<Sublevel>();
        if (day->LoadFromFile(folder + L"\\" + WidenString(fileName)))
            AddSublevel(day);
    }
    return true;
}

void Level::ReloadSublevels() {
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
