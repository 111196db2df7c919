#pragma once

#include "Game/Food/Product.h"

#include <string>

namespace Kit {

// The command that charges a product lost inside equipment (burnt in an oven,
// thrown away by a tray) to the day's money:
// "mirel_command( -<price>,loose_money,<x>,<y> )" with the price in "%f" form
// and the product's centre, where the loss shows.
std::wstring MakeLossCommand(const Product& product);
// The same text for a price shown at a point (a bin's or a phone's centre).
std::wstring MakeLossCommand(float price, int x, int y);
// Posts it; the heroine's manager applies the loss on the registry's next update.
void PostProductLoss(const Product& product);

} // namespace Kit
