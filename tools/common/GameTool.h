#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class AppBase;
class GameApp;
class Screen;
class Widget;
} // namespace Kit

namespace Game {

// The name of the game's active screen; "none" while there is none.
std::wstring ActiveScreenName(Kit::AppBase& app);

// The game's active screen; nullptr while there is none.
Kit::Screen* ActiveScreen(Kit::AppBase& app);
// The active screen as a T; nullptr while there is none or it is another.
template <class T> T* ActiveScreenAs(Kit::AppBase& app) {
    return dynamic_cast<T*>(ActiveScreen(app));
}

// The main thread's memory work in the game's screen switches so far, in a line:
// the switches, the work as a switch starts (median, 90th centile, longest, and
// the longest one's pieces), once the load is joined and the retired screens.
std::string DescribeSwitchCosts(Kit::AppBase& app);

// A widget of the tool's in the game's widget tree for the whole game: made by
// `make` when the start-up reaches the options (the screen manager is there by
// then), and taken out before the game's widgets go at shutdown.
void AddToolWidget(Kit::GameApp& app, std::function<std::unique_ptr<Kit::Widget>(Kit::GameApp&)> make);

// The game as a tool drives it: without its logos and title and without the
// start-up's progress lines. `preparePlayer`, when given, makes the tool's player
// as the start-up reaches the players' progress (in every run afresh: a replay
// runs twice in one process).
std::unique_ptr<Kit::GameApp> MakeToolGame(std::function<void()> preparePlayer = nullptr);

// `request` runs once, on the first update that finds the main menu active: there
// a tool asks for the screen its run starts on, and the switch lands on the same
// update in every run.
void OnMainMenu(Kit::GameApp& app, std::function<void()> request);
// The screen of load_screen's arguments asked for once the main menu is up (as
// the console's load_screen would).
void LoadScreenOnMainMenu(Kit::GameApp& app, const std::vector<std::wstring>& arguments);

} // namespace Game
