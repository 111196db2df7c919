#pragma once

#include "common/DemoHarness.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {
class GameApp;
}

namespace Game {

// The game, without its logos and title, with a player of its own ("Baker", made
// when the save file has none) on a day of the pizza shop, chosen as the town map
// chooses it; the shop itself is loaded by "load_screen(PizzaShop)".
std::unique_ptr<Kit::GameApp> MakePizzaDayGame(int day);

// A player who runs a pizza day from what the screen shows, one click at a time:
// the money on the counter first, then the customers who have just come in; with
// nothing on the cursor, a cookie from the cookie oven for a waiting customer who
// has had none, else the next layer of the pizza some waiting customer's oven is
// building (from its bowl) or the drink the customer ordered (a cola from the
// cooler, a lemon for the blender while it is free); with a food on the cursor,
// the oven whose pizza needs it next (or the coaster of a customer who ordered
// that cola), a lemon into the blender, a cookie to a waiting customer's oven, and
// the bin when nobody needs it.
class PizzaPlayer {
public:
    // The click to make at this update, if any, and what it clicks.
    bool Decide(int update, int& x, int& y, std::string& what);

private:
    bool Choose(int& x, int& y, std::string& what);

    int nextDecision = 0;
    // The customers (by id) who have had a cookie.
    std::set<int> treated;
};

// A pizza day played to its accounts, as part of a run's player: from a given
// update on, the clicks of a PizzaPlayer (one at a time, each on the update after
// its decision), and once the outro shows the accounts, a click on their Continue
// button, which stores the day and goes on.
class PizzaDayPlayer {
public:
    explicit PizzaDayPlayer(int fromUpdate) : fromUpdate(fromUpdate) {}

    void AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records);
    int OutroAt() const { return outroAt; }
    bool GoalReached() const { return goalReached; }

    static constexpr int kContinueDelay = 300;

private:
    PizzaPlayer player;
    int fromUpdate;
    int outroAt = -1;
    bool goalReached = false;
};

} // namespace Game
