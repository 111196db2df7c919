// What a played day leaves in the player's progress: the launch arguments of a
// replay, the day's result, a record undone before a day is played again, the
// completed game and its high score, and the day's automatic equipment.
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Day/PlayingDay.h"

#include <cmath>
#include <limits>

namespace Kit {

// Must run before the equipment is loaded, because the equipment folders are derived from
// shopName, which is set here.
void PlayingDay::ReadLaunchArguments(const std::vector<std::wstring>& arguments) {
    StopCustomerManagers();
    if (arguments.size() >= 2 && arguments[1] == L"ReplayMode")
        replayMode = true;
    if (!services.levels)
        return;
    // A replay keeps the day already selected in the level manager; moving to the player's own
    // position would play another one.
    if (!replayMode)
        services.levels->SelectPlayersPosition();
    currentLevel = services.levels->GetCurrentLevel();
    currentSublevel = services.levels->GetCurrentSublevel();
    // This selects day 1 but leaves currentSublevel null; LoadEquipmentDescriptions reads the
    // selection again and picks it up.
    if (!currentSublevel)
        services.levels->SelectSublevelInCurrentLevel(1);
    if (currentLevel)
        shopName = currentLevel->GetName();
    if (replayMode) {
        previousResult.Clear();
        float money = 0, points = 0;
        if (currentLevel && currentSublevel && services.players &&
            services.players->GetSublevelResult(CurrentLevelId(), CurrentSublevelId(), money, points)) {
            // The stored points become the balance, the figure IsBetterThan compares when a replay
            // is set against the earlier result.
            previousResult.money = points;
            previousResult.balance = points;
            previousResult.total = money;
            previousResult.valid = true;
        }
    }
}

void PlayingDay::SaveLevelResult() {
    if (!services.players)
        return;
    // A balance of 0 earns no super star, whatever the super goal is.
    bool superStar = dayResult.Reaches(superGoal);
    // A replayed day need not be the player's current one, so its result is stored by explicit
    // ids.
    if (replayMode)
        services.players->SetSublevelResult(CurrentLevelId(), CurrentSublevelId(), dayResult.total,
                                            dayResult.total, superStar);
    else
        services.players->SetCurrentSublevelResult(dayResult.total, dayResult.total, superStar);
}

bool PlayingDay::DropSublevelRecord(int levelId, int sublevelId) {
    if (!services.players)
        return false;
    // Undoes the day's shop trade before its record goes: with 500 in hand, 120 spent and 20 got,
    // the money returns to 600. Day 1 has no trade to undo.
    if (sublevelId > 1) {
        float spent = 0, got = 0;
        services.players->GetShopExpenses(spent, got, sublevelId);
        float money = services.players->GetLocationMoney(-1);
        services.players->SetLocationMoney(money + spent - got);
    }
    return services.players->RemoveSublevelRecord(levelId, sublevelId);
}

// LoadLevelSettings writes a zero result when a day starts; this removes it again if the day was
// not earned. A replay is left alone, so its earlier record survives.
bool PlayingDay::GiveUpIfNotWon() {
    if (replayMode || !currentLevel || !currentSublevel || !services.players)
        return false;
    const int level = CurrentLevelId(), day = CurrentSublevelId();
    if (services.players->IsSublevelEarned(level, day))
        return false;
    return DropSublevelRecord(level, day);
}

bool PlayingDay::IsGameCompleted() const {
    if (!services.levels || !services.players)
        return false;
    for (const auto& [name, id] : services.levels->GetLevelIdsByName()) {
        int last = services.players->GetLastSublevelId(id);
        bool earned = services.players->IsSublevelEarned(id, last);
        // The last day counts only if earned. With 5 days in a level and day 5 reached but not
        // earned, 5 - 1 = 4 is too few; once earned, 5 is enough.
        if (last - (earned ? 0 : 1) < services.levels->GetSublevelCountByLevelName(name))
            return false;
    }
    return true;
}

void PlayingDay::SubmitHighScore() {
    if (highScoreSubmitted || !services.players || !services.scores)
        return;
    std::wstring name = services.players->GetCurrentPlayerName();
    // Leaves highScoreSubmitted unset, so a later call can still submit once there is a name.
    if (name.empty())
        return;
    // The name goes to the table as it is: it never passes through a command text,
    // so "," ";" "(" ")" in it change nothing.
    double points = std::trunc(static_cast<double>(services.players->GetPoints()));
    int score = 0;
    // Converting a double outside the range of int is undefined, so large values are capped before
    // the cast, and zero or negative points stay 0.
    if (points >= static_cast<double>(std::numeric_limits<int>::max()))
        score = std::numeric_limits<int>::max();
    else if (points > 0)
        score = static_cast<int>(points);
    services.scores->AddLocalCareerScore(name, score);
    highScoreSubmitted = true;
}

// Call this after LoadLevelSettings, which from day 2 on assigns screenEquipment as a whole and
// would wipe these entries.
void PlayingDay::AddAutoBuyEquipment() {
    if (!services.levels || !currentLevel || !currentSublevel)
        return;
    for (const auto& [index, name] :
         services.levels->GetAutoBuyEquipment(CurrentLevelId(), CurrentSublevelId()))
        screenEquipment.emplace(index, name);
}

} // namespace Kit
