#pragma once

#include "common/ShopDay.h"

#include <memory>
#include <string>

namespace Game {

// The game on a day of the boutique (MakeShopDayGame); the shop itself is loaded by
// "load_screen(FashionShop)".
std::unique_ptr<Kit::GameApp> MakeFashionDayGame(int day);

// A player who runs a boutique day from what the screen shows, one click at a
// time: the points of an open ribbon dialog first, one after the other (the
// dialog is modal: nothing under it takes a click), then the money on the
// counter, then the blinking gift box of a customer waiting for the wrapping,
// then the customers who have just come in;
// then the customer who came first among those waiting: each clothe of its order
// still on a stand is lifted onto the cursor (three at most), and once its order
// is on the cursor (or the cursor is full) the customer is clicked. Clothes on the
// cursor that nobody wants go into the basket.
class FashionPlayer : public ShopClicker {
public:
    bool Decide(int update, int& x, int& y, std::string& what) override;

private:
    bool Choose(int& x, int& y, std::string& what);

    int nextDecision = 0;
};

// A boutique day played to its accounts by a FashionPlayer (ShopDayPlayer); the
// player is built before the day that uses it.
struct FashionPlayerHolder {
    FashionPlayer fashionPlayer;
};
class FashionDayPlayer : private FashionPlayerHolder, public ShopDayPlayer {
public:
    explicit FashionDayPlayer(int fromUpdate) : ShopDayPlayer(fashionPlayer, fromUpdate) {}
};

} // namespace Game
