#pragma once

#include "common/DemoHarness.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {
class Character;
class TPSCustomer;
} // namespace Kit

namespace Game {

// A player who runs a bakery day from what the screen shows: the money on the
// counter first, then the customers who have just come in, a cake to whoever
// ordered it, the mixer's cake taken as soon as it is ready, and a new cake mixed
// for the next order (a vanilla one while nobody has come in yet, as the first
// day's tutorial asks). In a shop with a froster and a decorating station it also
// ices the cakes that are ordered frosted, decorates those whose order shows a
// decoration (placing the dialog's roses one by one) and rings the automatic
// server's bell for a customer who waits. With a television it puts on the channel
// a waiting customer likes whenever the set shows static, and a cake nobody wants
// that finds no room on a display stand or a cooling rack (a food collector) goes
// into the bin; a cake kept on either goes to the customer who orders it, and a
// lesson with a cooling rack has the cake of the lesson put on it. With a telephone it
// answers a ringing call and brings the caller's order to the phone; the cookie
// oven's cookie, the drink machine's lemonade and the flower machine's bouquet are
// taken when someone waits for one, and the drink and the flower machine are
// started when someone waits and none is there. Each decision is a click at the
// middle of what it clicks, made only while the heroine stands with nothing left
// to do; but some join her tasks at once: a newcomer's menu, so that a crowd (the
// rush) does not wait one walk after the other; the money a customer leaves, so
// that a neighbour who grabs money finds none; and the mixer's next cake, right
// behind the take of the last while she is still at the mixer. A customer counts
// as waiting for the menu or the order by what it waits for, not by the state it
// shows (a neighbour's behaviour may upset it meanwhile), and a pair ordering in
// one bubble (twiners) waits for both orders, handed over through the first.
class BakeryPlayer {
public:
    // The click to make at this update, if any, and what it clicks.
    bool Decide(int update, int& x, int& y, std::string& what);

private:
    bool Choose(Kit::Character& heroine, const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers,
                bool tutorial, int& x, int& y, std::string& what);
    // The finished cake on the mixer's tray; false when there is none.
    bool TakeMixerCake(int& x, int& y, std::string& what);

    // The decorating day's steps (a shop with a froster and a decorating station):
    // the decorating dialog's roses, the automatic server's bell, cakes iced on the
    // froster and decorated at the station. False when none applies now.
    bool ChooseDecorating(Kit::Character& heroine,
                          const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, int& x, int& y,
                          std::string& what);

    // The telephone and the machines that make cookies, drinks and flowers: a
    // ringing phone, an order brought to it, a product taken or a machine started.
    // False when none applies now.
    bool ChooseTreats(Kit::Character& heroine,
                      const std::vector<std::shared_ptr<Kit::TPSCustomer>>& customers, int& x, int& y,
                      std::string& what);

    int nextDecision = 0;
    // The customers whose menu was asked for while she was busy.
    std::set<int> menuAsked;
    // The customers whose money was asked for.
    std::set<int> moneyAsked;
    // The next cake was started (or there was none to start) for the one she carries.
    bool startedNext = false;
    // The mixer's cake is about to be taken: the next cake's button follows.
    bool pressAfterTake = false;
    // The automatic server's bell is carried: the next click is on its customer.
    bool bellLifted = false;
};

// A bakery day played to its accounts, as part of a run's player: from a given
// update on, the clicks of a BakeryPlayer (one at a time, each on the update
// after its decision), and once the outro shows the accounts, a click on their
// Continue button, which stores the day and goes on.
class BakeryDayPlayer {
public:
    explicit BakeryDayPlayer(int fromUpdate) : fromUpdate(fromUpdate) {}

    // Adds this update's records to those still waiting.
    void AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records);
    // The update at which the accounts were shown, -1 before.
    int OutroAt() const { return outroAt; }
    // Customers were served, the cash was above 0 and the goal reached when the
    // accounts were shown.
    bool GoalReached() const { return goalReached; }

    // After the accounts show, the wait before their Continue is clicked.
    static constexpr int kContinueDelay = 300;

private:
    BakeryPlayer player;
    int fromUpdate;
    int outroAt = -1;
    bool goalReached = false;
};

} // namespace Game
