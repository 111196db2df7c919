#pragma once

#include <functional>

namespace Kit {

class CSceneManager;

// The screens between days: "TownScreen", "ProgressScreen", "TrophyRoom" and
// "MouseTracker" join the screen manager's factories; trophies get their hover
// hints from their `TextHint` children; the gesture screen switches the cursor's
// mouse trail through `trailSwitch` (none: the trail stays).
void RegisterTownScreens(CSceneManager& manager, std::function<void(bool on)> trailSwitch = {});

} // namespace Kit
