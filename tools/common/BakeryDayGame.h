#pragma once

#include <memory>

namespace Kit {
class GameApp;
}

namespace Game {

// The game, without its logos and title, with a player of its own ("Baker", made
// when the save file has none) on a day of the bakery, chosen as the town map
// chooses it; the bakery itself is loaded by "load_screen(Bakery)". A day after the
// first that brings equipment of its own (`AutoBuyEquipment`) finds it in the
// player's record of the day.
std::unique_ptr<Kit::GameApp> MakeBakeryDayGame(int day);

} // namespace Game
