#pragma once

#include "Game/Screens/Screen.h"
#include "Game/Screens/Town/NoticeQueue.h"

#include <map>
#include <optional>
#include <string>

namespace Kit {

class LevelManager;
class PlayerManager;

// The town map: every location of the game (every level of the level manager) is a
// town object, locked (0), unlocked but not yet revealed (1) or revealed (2), shown
// by the scene image "ID_<NAME>_<level>" (the revealed picture takes the place of
// the waiting one at the reveal). On arrival it runs the notices that wait
// for the town (unlocks, trophies) one every 100 ticks, then reveals the first
// location unlocked since the last visit: its animations, particles over it, a
// sound and an arrow beside it. A click on a location (screen data:
// "show_play_dialog(<name>)") opens the play dialog, which leads to the location's
// progress map.
//
// The screen works on a copy of the player's town map taken at the folder load,
// while unlocks change the player's map directly (unlock_map_object); every time
// the copy goes back to the player it is first brought up to the player's map, so
// that an unlock made since the load is never undone.
class TownScreen : public Screen {
public:
    TownScreen();
    TownScreen(PlayerManager& players, LevelManager& levels);
    ~TownScreen() override;

    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // Writes the town map to the player (the screen's save-to-player step).
    void SaveToPlayer() override { StoreTownUpgrades(); }

    void StoreTownUpgrades();
    void CheckUnlockedShop();
    void ShowPlayDialog(const std::wstring& name);
    void ClearSelection();
    void ConfirmPlayCompleted();
    void PlaySelectedLocation();
    // The points shown; the labels follow on the next update.
    void SetPoints(float value);

    // The animations file of a revealed location:
    // "Data/Resources/Screens/<screen>/animations_<name lower-cased>_unlocked.xml".
    std::string UnlockedAnimationsPath(const std::wstring& location) const;

    const std::map<std::wstring, int>& TownMap() const { return townMap; }
    const ImageObjectRef& TownArrow() const { return townArrow; }
    const NoticeQueue& Notices() const { return notices; }
    const std::wstring& SelectedLocation() const { return selectedLocation; }
    int PlayedDays() const { return playedDays; }
    int DayCount() const { return dayCount; }
    float LocationMoney() const { return locationMoney; }
    float Points() const { return points; }

private:
    // The copy brought up to the player's map: every location at the higher of
    // its two levels.
    void MergePlayersMap();
    // The location's picture of that level in the scene, its other pictures out.
    void ShowLevel(const std::wstring& location, int level);
    void SetLabel(const std::wstring& dialog, const std::wstring& label, const std::wstring& text);
    void UpdatePointsLabels();

    PlayerManager& players;
    LevelManager& levels;
    ImageObjectRef townArrow;
    std::map<std::wstring, int> townMap;
    std::wstring selectedLocation;
    int playedDays = -1;
    int dayCount = -1;
    float locationMoney = -1.0f;
    float points = 0.0f;
    bool pointsDirty = false;
    std::optional<std::wstring> pointsFormat; // taken from "game_points" on first use
    NoticeQueue notices;
};

} // namespace Kit
