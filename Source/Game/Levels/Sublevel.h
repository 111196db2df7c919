#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// One scheduled customer of a day; the customers subsystem defines it and reads it
// from the day file's `Customer` element.
class CustomerPrototype;
using CustomerPrototypeRef = std::shared_ptr<CustomerPrototype>;
using CustomerPrototypeList = std::deque<CustomerPrototypeRef>;

// Reads one `Customer` element of a day file into a new prototype; null rejects
// the element, and with it the whole day. The customers subsystem installs its
// reader at start-up; until one is installed the `Customer` elements of a day are
// skipped and its list stays empty. Install before the levels load.
using CustomerPrototypeReader = std::function<CustomerPrototypeRef(const TiXmlElement& customer)>;
void SetCustomerPrototypeReader(CustomerPrototypeReader reader);

// A movie of a day: its group and its name within the group. A record that names a
// group but no movie has the movie "NULL".
struct MovieRecord {
    std::wstring group;
    std::wstring movie;
    bool operator==(const MovieRecord& other) const { return group == other.group && movie == other.movie; }
};

// One playing day of a location, read from its own day file (root element
// `Sublevel`): its length, money goals, customers, dialog texts, folders, movies,
// broken and automatically bought equipment, daily special, tutorial and break
// power-up.
class Sublevel {
public:
    static constexpr int kDefaultMaxCustomers = 4;

    // Reads the day file (plain XML, through the archive layer); the path is kept
    // for Reload even when the file is refused. False when the file does not load,
    // has no `Sublevel` element or that element is refused (see LoadFromXml).
    bool LoadFromFile(const std::wstring& path);
    bool Reload();
    // Reads a `Sublevel` element over the current values. False without `id` or
    // `name`, or when a `Customer` element is refused; the day is then to be left
    // out (what was read up to there stays).
    bool LoadFromXml(const TiXmlElement* element);
    // Reads the `DailySpecial` child; false when there is none (no daily special).
    bool LoadDailySpecial(const TiXmlElement* element);

    int GetId() const { return id; }
    const std::wstring& GetName() const { return name; }
    const CustomerPrototypeList& GetCustomerPrototypes() const { return customerPrototypes; }
    int GetTime() const { return time; }
    float GetGoal() const { return goal; }
    float GetSuperGoal() const { return superGoal; }
    const std::wstring& GetIntro() const { return intro; }
    const std::wstring& GetOutroSuccess() const { return outroSuccess; }
    const std::wstring& GetOutroFailed() const { return outroFailed; }
    const std::wstring& GetEquipmentFolder() const { return equipmentFolder; }
    const std::wstring& GetEquipmentFolderShop() const { return equipmentFolderShop; }
    const std::wstring& GetMainCharacter() const { return mainCharacter; }
    const std::wstring& GetUnlockTownObject() const { return unlockTownObject; }
    const MovieRecord& GetMovieIntro() const { return movieIntro; }
    const MovieRecord& GetMovieOutro() const { return movieOutro; }
    const MovieRecord& GetMovieShop() const { return movieShop; }
    const std::vector<std::wstring>& GetBrokenEquipmentList() const { return brokenEquipment; }
    const std::wstring& GetCustomComboConfig() const { return customComboConfig; }
    const std::wstring& GetTutorialConfig() const { return tutorialConfig; }
    bool HasDailySpecial() const { return hasDailySpecial; }
    float GetDailyGoal() const { return dailyGoal; }
    float GetDailySuperGoal() const { return dailySuperGoal; }
    float GetDailyOrderPrice() const { return dailyOrderPrice; }
    const std::wstring& GetInteriorFolder() const { return interiorFolder; }
    int GetMaxCustomerCount() const { return maxCustomerCount; }
    // The break power-up of the day (`BreakTime maximum=".." duration=".."`): the
    // most points it collects and a break's length in seconds; 0 and 0, no break
    // power-up, without the element.
    int GetBreakTimeMaximum() const { return breakTimeMaximum; }
    int GetBreakTimeDuration() const { return breakTimeDuration; }
    // The boutique points at what its first waiting customer wants (`OrderHints`).
    bool ShowsOrderHints() const { return orderHints; }
    // Work-spot index -> equipment name.
    const std::map<int, std::wstring>& GetAutoBuyEquipment() const { return autoBuyEquipment; }
    // The free name -> text pairs of `SublevelCustomize`.
    const std::map<std::wstring, std::wstring>& GetCustomization() const { return customization; }
    const std::wstring& GetFilePath() const { return filePath; }

private:
    int id = 0;
    std::wstring name;
    CustomerPrototypeList customerPrototypes;
    int time = 0;
    float goal = 0;
    float superGoal = 0;
    std::wstring intro;
    std::wstring outroSuccess;
    std::wstring outroFailed;
    std::wstring equipmentFolder;
    std::wstring equipmentFolderShop;
    std::wstring mainCharacter;
    std::wstring unlockTownObject;
    MovieRecord movieIntro;
    MovieRecord movieOutro;
    MovieRecord movieShop;
    std::vector<std::wstring> brokenEquipment;
    std::wstring customComboConfig;
    std::wstring tutorialConfig;
    bool hasDailySpecial = false;
    float dailyGoal = 0;
    float dailySuperGoal = 0;
    float dailyOrderPrice = 0;
    std::wstring interiorFolder;
    int maxCustomerCount = kDefaultMaxCustomers;
    int breakTimeMaximum = 0;
    int breakTimeDuration = 0;
    bool orderHints = false;
    std::map<int, std::wstring> autoBuyEquipment;
    std::map<std::wstring, std::wstring> customization;
    std::wstring filePath;
};

using SublevelRef = std::shared_ptr<Sublevel>;

// The shared empty objects the accessors of "the current day" answer when no day
// is selected.
const SublevelRef& NullSublevel();
const CustomerPrototypeList& NoCustomers();
const MovieRecord& NoMovie();
const std::wstring& NoText();

} // namespace Kit
