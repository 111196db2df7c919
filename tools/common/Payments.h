#pragma once

#include <map>
#include <string>

namespace Kit {
class PlayingDay;
} // namespace Kit

namespace Game {

// What a served customer pays, checked after every update of a day. When a
// customer's money leaves the counter, taken by a click (the cursor shops) or
// by the heroine (the bakery), the day's accounts book one entry for it in that
// update (PlayingDay::Bookings):
// - the price of its order, as it was served (the items it took, its partner's
//   in a pair, the wrapping of its gift), and as tip its hearts times its tip per
//   heart (a partner's hearts add nothing; a tipping dude tips a whole amount
//   from its least tip up to, not including, its most);
// - on a day of a daily special, the day's order price and no tip;
// - nothing once the accounts are closed (a relaxed day at its goal), nor for
//   a customer due nothing at all.
// Money a grabber took from the counter is stolen, not paid: no entry is asked
// for it. A fault names the customer, what was due and what the update booked.
// The customers served: only a served customer leaves money, and it is counted
// served as its money leaves the counter (taken, or stolen). The day's count of
// customers served (what the head-up display and the accounts show) is never
// below the customers whose money left the counter before the accounts closed,
// a relaxed day's schedule starting over as it may.
class Payments {
public:
    // Checks the update; an empty text when it holds.
    std::string AfterUpdate(const Kit::PlayingDay& day);
    // A new day: nothing seen yet.
    void Reset();

    // What a customer with its money on the counter is due, as the update before
    // the payment saw it.
    struct Due {
        std::string who;
        float price = 0;
        // The tips it may pay: from the least to the most, in whole steps when
        // they differ (a dude's draw).
        float leastTip = 0;
        float mostTip = 0;
        std::string rule;
        // A grabber's reach is on this money: it goes unpaid.
        bool grabbed = false;
    };

private:
    std::map<int, Due> onTheCounter;
    size_t bookingsSeen = 0;
    bool closedBefore = false;
    // The customers whose money left the counter before the accounts closed.
    int moneyGone = 0;
};

} // namespace Game
