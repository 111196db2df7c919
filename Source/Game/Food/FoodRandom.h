#pragma once

#include <cstdint>
#include <functional>

namespace Kit {

// The random draws of the food templates come from channel 2 of the game's random
// channels (the pizza shop re-seeds that channel each day, so a day's orders
// repeat). The game shell installs the channel's draw here: a value from the lower
// of the two bounds up to one below the higher (the bound itself when they are
// equal). Until one is installed every draw gives the lower bound.
using RandomRangeDraw = std::function<uint32_t(uint32_t a, uint32_t b)>;

void SetFoodTemplateRandom(RandomRangeDraw draw);
uint32_t FoodTemplateRandomInRange(uint32_t a, uint32_t b);

} // namespace Kit
