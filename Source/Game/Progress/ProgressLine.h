#pragma once
#include <string>

namespace Kit {

class Player;

// A player's progress as one line of text: the player's name, points, trophies
// and town; each location's cash, the days won and what its last day's record
// holds bought (collections, recipes, components, equipment); the saved slots;
// then a digest of the whole record as the save file keeps it, slots included,
// which covers whatever else it holds. A demo run notes it at every screen
// switch, and its replay must come to the same.
std::string ProgressLine(const Player& player);

} // namespace Kit
