// Setting a day up: the location and day from the level manager, the shop's
// equipment files, the day's goals and length, the equipment the player left on
// the work spots, and the clock.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Day/PlayingDay.h"

#include <climits>
#include <string>

namespace Kit {
namespace {

// The longest day the timer counts, in seconds (ticks of 10 ms held in an int).
constexpr int kLongestDay = 21474836;

} // namespace

// Needs shopName from ReadLaunchArguments. The day is read again before its folder is worked out,
// since the selection may have been made after the first reading.
void PlayingDay::LoadEquipmentDescriptions() {
    StopCustomerManagers();
    equipmentFolder = EquipmentFolderOf(shopName);
    stage.LoadEquipmentDescriptions(equipmentFolder + L"Description.xml");
    if (services.levels)
        currentSublevel = services.levels->GetCurrentSublevel();
    dayEquipmentFolder = DayEquipmentFolderOf(shopName, currentSublevel.get());
    stage.ParseManifest(equipmentFolder + L"resources.xml");
    // An empty folder name means the day has no equipment of its own, and the shop's files serve
    // alone.
    if (!dayEquipmentFolder.empty())
        stage.ParseManifest(dayEquipmentFolder + L"resources.xml");
}

void PlayingDay::LoadScreenEquipment() {
    // The shop's templates load first and the day's are added with keep set, so they do not
    // replace the whole set. The work spots are filled last because they need both.
    stage.LoadEquipmentTemplates(equipmentFolder + L"Equipment.xml", false);
    if (!dayEquipmentFolder.empty())
        stage.LoadEquipmentTemplates(dayEquipmentFolder + L"Equipment.xml", true);
    stage.FillWorkSpotsWithEquipment();
}

void PlayingDay::LoadLevelSettings() {
    stage.LoadResourceGroup(L"Customers");
    if (services.players) {
        startLocationMoney = services.players->GetLocationMoney(-1);
        startPoints = services.players->GetPoints();
    }
    if (!currentSublevel) {
        // The period is in ticks of 10 ms, so dividing by 100 gives seconds: 6000 ticks are 60 s.
        stage.Report("Day settings: no day is selected; the day has no goal, no clock and lasts " +
                     std::to_string(levelTimer.GetPeriod() / 100) + " s");
    } else {
        const Sublevel& day = *currentSublevel;
        std::string where = "Day settings of " + AsciiForLog(day.GetFilePath()) + " (day " +
                            std::to_string(day.GetId()) + ")";
        // Without a positive goal the member keeps the value it had; the same holds for the super
        // goal below.
        if (day.GetGoal() > 0)
            goal = day.GetGoal();
        else
            stage.Report(where + ": no goal; any positive balance wins the day");
        if (day.GetSuperGoal() > 0)
            superGoal = day.GetSuperGoal();
        // The limit is tested before multiplying: 21474836 * 100 = 2147483600 still fits a 32-bit
        // int, while one second more would overflow.
        if (day.GetTime() > 0)
            levelTimer.SetPeriodTicks(day.GetTime() > kLongestDay ? kLongestDay * 100 : day.GetTime() * 100);
        else
            stage.Report(where + ": time " + std::to_string(day.GetTime()) +
                         " is not positive; the day lasts " + std::to_string(levelTimer.GetPeriod() / 100) +
                         " s");
        // Equipment is carried over from the player's progress from day 2 on; day 1 takes nothing
        // from it.
        if (day.GetId() > 1 && services.players) {
            screenEquipment = services.players->GetScreenEquipment(day.GetId());
            brokenEquipment = services.players->GetBrokenEquipment(day.GetId());
        }
        // Only the display depends on the clock pictures; levelTimer, set above, still closes the
        // day without them.
        if (!stage.CreateClock())
            stage.Report(where + ": the screen has no clock pictures; the day ends by its timer");
    }
    // Opens the day's record with a zero result, which SaveLevelResult overwrites and
    // GiveUpIfNotWon removes if the day is not earned. A replay skips this, or starting it would
    // erase the result already stored.
    if (!replayMode && currentLevel && currentSublevel && services.players)
        services.players->SetSublevelResult(CurrentLevelId(), CurrentSublevelId(), 0, 0, false);
}

} // namespace Kit
