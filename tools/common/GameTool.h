#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kit {
class AppBase;
class GameApp;
class Widget;
} // namespace Kit

namespace Game {

// The name of the game's active screen; "none" while there is none.
std::wstring ActiveScreenName(Kit::AppBase& app);

// A widget of the tool's in the game's widget tree for the whole game: made by
// `make` when the start-up reaches the options (the screen manager is there by
// then), and taken out before the game's widgets go at shutdown.
// The main thread's memory work in the game's screen switches so far, in a line:
// the switches, the work as a switch starts (median, 90th centile, longest, and
// the longest one's pieces), once the load is joined and the retired screens.
std::string DescribeSwitchCosts(Kit::AppBase& app);

void AddToolWidget(Kit::GameApp& app, std::function<std::unique_ptr<Kit::Widget>(Kit::GameApp&)> make);

} // namespace Game
