// The trophies a finished day earns and the town object it unlocks, handed to the
// player's progress as notices for the next map screen.
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Screens/Day/PlayingDay.h"

#include <cwctype>

namespace Kit {
namespace {

// Works on its own copy of the text, so the caller's string keeps its case; the trophy keys below
// are built from upper-case screen names.
std::wstring Capitals(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

} // namespace

// Works in two stages: the player's progress is boiled down to four flags, then each flag is
// turned into a trophy key and looked up. Nothing is marked as awarded here, AwardTrophies does
// that; the one side effect is storyCompleted, cleared on entry even when the day was not won.
std::set<int> PlayingDay::CollectEarnedTrophies() {
    storyCompleted = false;
    std::set<int> earned;
    if (!IsGoalReached() || !services.players || !services.levels)
        return earned;
    PlayerManager& players = *services.players;
    LevelManager& levels = *services.levels;
    int level = CurrentLevelId();
    int day = CurrentSublevelId();
    bool locationFinished = false, locationSuperstar = false, allSuperstar = false, storyDone = false;
    bool todaySuperstar = dayResult.Reaches(superGoal);
    std::map<std::wstring, int> locations = levels.GetLevelIdsByName();
    int locationCount = static_cast<int>(locations.size());

    auto isFinished = [&](const std::wstring& name, int id) {
        // The last day counts only once it is earned. With 10 days, last day 10 earned gives 10
        // and the location is finished; day 10 not yet earned gives 9 and it is not.
        int last = players.GetLastSublevelId(id);
        bool dayEarned = players.IsSublevelEarned(id, last);
        return last - (dayEarned ? 0 : 1) == levels.GetSublevelCountByLevelName(name);
    };
    auto isAllSuperstar = [&](const std::wstring& name, int id) {
        return static_cast<int>(players.GetSuperStarSublevels(id).size()) ==
               levels.GetSublevelCountByLevelName(name);
    };
    int ownSuperstarDays = static_cast<int>(players.GetSuperStarSublevels(level).size());

    // A first play can finish a location only on its last day, so an earlier day leaves with no
    // trophies.
    if (!replayMode) {
        if (day != levels.GetSublevelCount(level))
            return earned;
        // Starts at 1 for the current location, which the loop skips: it is finished by today's
        // win, whatever the progress says so far.
        int finished = 1, superstarLocations = 0;
        for (const auto& [name, id] : locations) {
            if (id == level)
                continue;
            if (isFinished(name, id))
                ++finished;
            if (isAllSuperstar(name, id))
                ++superstarLocations;
        }
        storyDone = finished == locationCount;
        // Today is expected to be absent from the superstar list still. On day 10 the list must
        // hold the 9 other days, and today's result makes the tenth.
        if (todaySuperstar && ownSuperstarDays == day - 1) {
            locationSuperstar = true;
            allSuperstar = superstarLocations == locationCount - 1;
        }
        locationFinished = true;
    } else {
        // A replay may be of any day, so the current location gets no credit in advance and is
        // judged by its record like the others.
        int finished = 0, superstarLocations = 0, days = 0;
        for (const auto& [name, id] : locations) {
            if (isFinished(name, id)) {
                ++finished;
                if (id == level)
                    locationFinished = true;
            }
            if (isAllSuperstar(name, id))
                ++superstarLocations;
            if (id == level)
                days = levels.GetSublevelCountByLevelName(name);
        }
        storyDone = finished == locationCount;
        // If the current location is not among the names, days stays 0 and the comparison with -1
        // cannot hold.
        if (todaySuperstar && ownSuperstarDays == days - 1) {
            locationSuperstar = true;
            allSuperstar = superstarLocations == locationCount - 1;
        }
    }

    auto consider = [&](const std::wstring& key) {
        if (!services.trophies)
            return;
        // An unknown key (id not above 0) and a trophy the player already has are both dropped, so
        // the set holds new trophies only.
        int id = services.trophies->FindTrophyIdByAwardedFor(key);
        if (id > 0 && !players.HasTrophy(id))
            earned.insert(id);
    };
    std::wstring screen = Capitals(stage.GetScreenName());
    if (locationFinished)
        consider(screen + L"_FINISHED");
    if (locationSuperstar)
        consider(screen + L"_FINISHED_SUPERSTAR");
    if (allSuperstar)
        consider(L"ALL_FINISHED_SUPERSTAR");
    if (storyDone) {
        consider(L"STORY_MODE_COMPLEETED");
        // Set even when both story trophies are already owned: the high score hangs on the
        // finished story, not on a new trophy.
        storyCompleted = true;
        consider(L"COLLECTORS_EDITION_FINISHED");
    }
    return earned;
}

// Returns true only when there are new trophies to show; an unlocked town object alone gives
// false. The steps are ordered: trophies are collected before storyCompleted is read, and the save
// hook runs last.
bool PlayingDay::AwardTrophies() {
    // Set before any other work, so KeepIfWon will not award the same day again.
    resultKept = true;
    bool awarded = false;
    if (currentSublevel && services.players) {
        if (!replayMode) {
            const std::wstring& unlock = currentSublevel->GetUnlockTownObject();
            const auto& town = services.players->GetTownUpgrades();
            if (!unlock.empty() && town.count(unlock))
                services.players->AddUnlockNotify(unlock);
        }
        std::set<int> earned = CollectEarnedTrophies();
        if (!earned.empty()) {
            services.players->SetTrophyNotifies(earned);
            awarded = true;
        }
    }
    if (!replayMode && storyCompleted)
        SubmitHighScore();
    if (saveToPlayer)
        saveToPlayer();
    return awarded;
}

bool PlayingDay::IsOver() const {
    const Phase phase = GetPhase();
    return phase == Phase::PreparingOutro || phase == Phase::Outro;
}

// AwardTrophies checks neither the phase nor resultKept itself, so both are tested here before it
// is called.
void PlayingDay::KeepIfWon() {
    if (!resultKept && IsOver() && IsGoalReached())
        AwardTrophies();
}

} // namespace Kit
