#pragma once

#include "Game/Levels/Sublevel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

// The folder of a location's equipment files: its templates (Equipment.xml), their
// descriptions and pictures ("Data/Resources/Equipment/<location>/").
std::wstring EquipmentFolderOf(const std::wstring& location);
// The folder of a day's own pieces within it; empty for a day without one.
std::wstring DayEquipmentFolderOf(const std::wstring& location, const Sublevel* day);
// The folder whose pictures the shop screens load for a day: the day's
// EquipmentFolderShop, or its own folder when it names none; empty for neither.
std::wstring ShopDayEquipmentFolderOf(const std::wstring& location, const Sublevel* day);

// One location of the town (a shop) with its days, read from the day files of its
// folder and kept in day-id order, and the day that is currently selected.
class Level {
public:
    // Results of SelectFirstSublevel and SelectNextSublevel.
    enum SelectResult { NoDays = 0, LastDay = 1, NoCurrentDay = 2, CurrentDayGone = 3, Selected = 8 };

    Level(int id, std::wstring name) : id(id), name(std::move(name)) {}

    int GetId() const { return id; }
    // The location's name, also the name of its playing screen.
    const std::wstring& GetName() const { return name; }
    // The location's shop screen; empty for a location without a shop.
    const std::wstring& GetShop() const { return shop; }
    void SetShop(const std::wstring& screen) { shop = screen; }
    const std::wstring& GetFolder() const { return folder; }
    void SetFolder(const std::wstring& path) { folder = path; }

    // Each answers false, and leaves the current day, when no day fits; a day whose
    // file did not load (see GetUnplayableDays) is kept as GetUnplayableSelection,
    // so that what would play it can tell the player instead.
    bool SelectSublevel(int dayId);
    // The first day in id order whose name equals the text (letter case counts).
    bool SelectSublevelByName(const std::wstring& dayName);
    // NoDays, or Selected with the lowest id current.
    int SelectFirstSublevel();
    // NoCurrentDay, NoDays, CurrentDayGone, LastDay (nothing changes) or Selected
    // with the next day in id order current.
    int SelectNextSublevel();
    void ResetCurrentSublevel() { current.reset(); }
    // No day is current and all days are dropped.
    void Clear();

    bool HasCurrentSublevel() const { return current != nullptr; }
    // Null when no day is current.
    const SublevelRef& GetCurrentSublevel() const { return current; }
    // The shared null day when the id is unknown.
    const SublevelRef& GetSublevel(int dayId) const;
    // Stored under its own id, replacing a day stored there.
    void AddSublevel(const SublevelRef& day);
    // The days, the unplayable ones counted in: a day lost keeps the others' numbers.
    int GetSublevelCount() const;
    const std::map<int, SublevelRef>& GetSublevels() const { return sublevels; }
    // The days that cannot be played, by id: a file that did not load (the id its
    // name's number gives, "Day01.xml" day 1, unless a file that loaded has it), or
    // an id below the highest day that no file has (an empty path).
    const std::map<int, std::wstring>& GetUnplayableDays() const { return unplayable; }
    // The unplayable day SelectSublevel was last asked for; 0 after a day was selected.
    int GetUnplayableSelection() const { return unplayableSelection; }

    // Drops the days (the current one stays selected) and reads every "*.xml" file
    // of the folder, through the archive and the disk, in the order of their
    // lower-cased names, so that of two files with one id the same one wins on
    // every machine: the later one. Files that are refused are left out and, like
    // the ids no file has, noted as unplayable with a log line; a location without
    // folder has no days. True.
    bool LoadSublevels();
    // Reads every day's file again, in id order.
    void ReloadSublevels();

    // The current day's customers, interior folder and movies; the shared empty
    // ones when no day is current.
    const CustomerPrototypeList& GetCurrentCustomers() const;
    const std::wstring& GetCurrentInteriorFolder() const;
    const MovieRecord& GetCurrentMovieIntro() const;
    const MovieRecord& GetCurrentMovieOutro() const;
    const MovieRecord& GetCurrentMovieShop() const;

    // The id of the first day, in id order, with broken equipment; 0 when none.
    int FindSublevelWithBrokenEquipment() const;

private:
    int id;
    std::wstring name;
    std::wstring shop;
    std::map<int, SublevelRef> sublevels;
    std::map<int, std::wstring> unplayable;
    int unplayableSelection = 0;
    SublevelRef current;
    std::wstring folder;
};

using LevelRef = std::shared_ptr<Level>;

// The names of the "*.xml" files of a folder as the archive layer lists them
// (archive entries and disk files), "." and ".." left out, each once, ordered by
// their lower-cased form.
std::vector<std::string> ListDayFiles(const std::wstring& folder);

} // namespace Kit
