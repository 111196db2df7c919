#pragma once

#include "common/ShopDay.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game {

// The game on a day of the pizza shop (MakeShopDayGame); the shop itself is loaded
// by "load_screen(PizzaShop)".
std::unique_ptr<Kit::GameApp> MakePizzaDayGame(int day);

// A player who runs a pizza day from what the screen shows, one click at a time:
// the money on the counter first, then the customers who have just come in; with
// nothing on the cursor, a cookie from the cookie oven for a waiting customer who
// has had none, else the next layer of the pizza some waiting customer's oven is
// building (from its bowl), the raw food Jack wants, or the drink the customer
// ordered (a cola from the cooler, a lemon for the blender while it is free); with
// a food on the cursor, the oven whose pizza needs it next (or Jack's oven for his
// raw food, or the coaster of a customer who ordered that cola), a lemon into the
// blender, a cookie to a waiting customer's oven, and the bin when nobody needs it.
// A customer on its last heart (upset) waits all the same; a lemonade that the
// blender finished while a customer was busy stays in its jug and is taken from
// there. On a day with a break power-up, until its first cup comes, one customer
// who ordered a drink from the cooler gets it only in the last moment of its last
// heart (and no cookie meanwhile): served so late, it puts a cup on the tray,
// which the day's player then spends on a break.
//
// A player who abandons (abandons = true) gives the menu and collects money like
// the other, but of every ordered pizza lays only the dough in its customer's
// oven and hands over nothing: each customer leaves angry with its dough there.
//
// A player who clicks baking ovens (clicksOvens = true) plays as the first, and
// besides clicks each oven that bakes a pizza, empty-handed, once on its mouth,
// once on its coaster's picture above the coaster and once on its door's frame.
class PizzaPlayer : public ShopClicker {
public:
    explicit PizzaPlayer(bool abandons = false, bool clicksOvens = false)
        : abandons(abandons), clicksOvens(clicksOvens) {}
    bool Decide(int update, int& x, int& y, std::string& what) override;

private:
    bool Choose(int& x, int& y, std::string& what);
    // The abandoning player's next click after the money and the menus.
    bool ChooseDough(int& x, int& y, std::string& what);
    // The clicking player's next click on a baking oven; false when none is due.
    bool ChooseBakingOven(int& x, int& y, std::string& what);

    bool abandons = false;
    bool clicksOvens = false;
    // The clicks given to each pizza baking (by the pizza).
    std::map<const void*, int> ovenClicks;

    int nextDecision = 0;
    // The customers (by id) who have had a cookie.
    std::set<int> treated;
    // The customer whose drink waits for the last moment; -1 for none.
    int lateCustomer = -1;
    bool breakEarned = false;
};

// A pizza day played to its accounts by a PizzaPlayer (ShopDayPlayer); the player
// is built before the day that uses it.
struct PizzaPlayerHolder {
    PizzaPlayerHolder(bool abandons, bool clicksOvens) : pizzaPlayer(abandons, clicksOvens) {}
    PizzaPlayer pizzaPlayer;
};
class PizzaDayPlayer : private PizzaPlayerHolder, public ShopDayPlayer {
public:
    explicit PizzaDayPlayer(int fromUpdate, bool abandons = false, bool clicksOvens = false)
        : PizzaPlayerHolder(abandons, clicksOvens), ShopDayPlayer(pizzaPlayer, fromUpdate) {}
};

} // namespace Game
