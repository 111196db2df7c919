/*
 * Checks a day's bookings by comparing the money on the counter from one update to the next. Each
 * call of AfterUpdate takes a fresh picture of the counter; a customer in the previous picture but
 * not in the new one has had its money removed, and what it was due is looked for among the
 * entries booked since the last call. The state kept between calls is that picture, the number of
 * bookings seen, whether the accounts were closed and how many payments have gone. It must
 * therefore run after every update, with Reset before a new day.
 */
#include "common/Payments.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/Dude.h"
#include "Game/Customers/MoneyGrabber.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Screens/Day/PlayingDay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace Game {
namespace {

using Booking = Kit::PlayingDay::Booking;
using Due = Payments::Due;

std::string Amount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Allows half a cent plus a share of b for float rounding: at b = 1000 the tolerance is 0.005 +
// 0.01 = 0.015.
bool Same(float a, float b) {
    return std::fabs(a - b) <= 0.005f + 1e-5f * std::fabs(b);
}

// Hearts at a tip per heart, told.
void HeartsTip(int hearts, float perHeart, Due& due) {
    due.leastTip = due.mostTip = static_cast<float>(hearts) * perHeart;
    due.rule += std::to_string(hearts) + " hearts at " + Amount(perHeart) + " a heart";
}

// The tip a customer leaves: its hearts at its tip per heart; a tipping dude, once
// it takes any food, a whole amount from its least tip up to its most (exclusive;
// the least alone when they are less than one apart).
void TipOf(const Kit::Customer& customer, Due& due) {
    const std::shared_ptr<Kit::Dude> dude = customer.FindUniqueData<Kit::Dude>();
    if (dude && customer.AcceptsAnyFood()) {
        // With tips from 2 to 5, steps is 3 and the most is 2 + 2 = 4, so 2, 3 or 4 fit. The max
        // keeps a gap below one from pulling the most under the least.
        const float steps = std::trunc(std::fabs(dude->GetMaxTips() - dude->GetMinTips()));
        due.leastTip = dude->GetMinTips();
        due.mostTip = dude->GetMinTips() + std::max(0.0f, steps - 1);
        due.rule += "a dude's tip of " + Amount(due.leastTip) + " to " + Amount(due.mostTip);
        return;
    }
    HeartsTip(customer.GetProperties().hearts, customer.GetProperties().tip, due);
}

bool TipFits(float tip, const Due& due) {
    if (due.leastTip == due.mostTip)
        return Same(tip, due.leastTip);
    // A range takes only whole steps from the least tip: with 2 to 4 due, 3 fits, but 3.5 lies 0.5
    // from the nearest step and does not.
    const float above = tip - due.leastTip;
    return above >= -0.005f && tip <= due.mostTip + 0.005f && Same(above, std::round(above));
}

// The payment's entry taken out of the update's; false when none matches. Nothing
// at all may be booked for nothing due.
bool TakePayment(std::vector<Booking>& booked, const Due& due) {
    const auto entry = std::find_if(booked.begin(), booked.end(), [&](const Booking& b) {
        return Same(b.money, due.price) && TipFits(b.tips, due);
    });
    if (entry == booked.end())
        return due.price == 0 && due.mostTip == 0;
    // A matched entry is used up, so two customers due the same amount need two entries.
    booked.erase(entry);
    return true;
}

// The money a grabber is reaching for.
std::set<const Kit::Customer*> Grabbed(const Kit::CustomerManager& manager) {
    // The pointers serve only as identities to compare within the same update.
    std::set<const Kit::Customer*> grabbed;
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer)
            if (const auto grabber = customer->FindUniqueData<Kit::MoneyGrabber>())
                if (const Kit::CustomerRef target = grabber->GetTarget())
                    grabbed.insert(target.get());
    return grabbed;
}

// The customers whose money lies on the counter, by id, and every customer's id.
std::map<int, Due> MoneyOnTheCounter(float dailyPrice, std::set<int>& present) {
    std::map<int, Due> waiting;
    const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
    if (!manager)
        return waiting;
    const std::set<const Kit::Customer*> grabbed = Grabbed(*manager);
    for (const Kit::CustomerRef& customer : manager->GetCustomers()) {
        if (!customer || customer->HasParent())
            continue;
        // Noted before the money is looked at, so that a fault can tell a customer who paid and
        // stayed from one who left.
        present.insert(customer->GetId());
        if (!customer->GetMoney())
            continue;
        Due& due = waiting[customer->GetId()];
        due.who = "customer " + std::to_string(customer->GetId()) + " (" +
                  Kit::NarrowString(customer->GetTemplateName()) + ")";
        due.grabbed = grabbed.count(customer.get()) > 0;
        // A price of 0 stands for no daily special. With one, both tips stay at their default 0,
        // so an entry with a tip does not match.
        if (dailyPrice > 0) {
            due.price = dailyPrice;
            due.rule = "the daily special's price " + Amount(dailyPrice) + " and no tip";
            continue;
        }
        due.price = customer->GetOrderPrice();
        due.rule = "the price of its order " + Amount(due.price) + " and ";
        TipOf(*customer, due);
    }
    return waiting;
}

std::string Listed(const std::vector<Booking>& bookings) {
    if (bookings.empty())
        return "nothing";
    std::string text;
    for (const Booking& booking : bookings)
        text += (text.empty() ? "" : ", ") + Amount(booking.money) + " and tips " + Amount(booking.tips);
    return text;
}

} // namespace

void Payments::Reset() {
    onTheCounter.clear();
    bookingsSeen = 0;
    closedBefore = false;
    moneyGone = 0;
}

std::string Payments::AfterUpdate(const Kit::PlayingDay& day) {
    const Kit::LevelManager& levels = Kit::LevelManager::Instance();
    std::set<int> present;
    std::map<int, Due> counter =
        MoneyOnTheCounter(levels.HasDailySpecial() ? levels.GetDailyOrderPrice() : 0.0f, present);
    const std::vector<Booking>& all = day.Bookings();
    // Only the entries added since the last call: with 5 seen and 7 now, the last two. The min
    // keeps the start inside the list should it have become shorter.
    std::vector<Booking> booked(all.begin() + static_cast<std::ptrdiff_t>(std::min(bookingsSeen, all.size())),
                                all.end());
    std::string fault;
    const auto pay = [&](const Due& due, const std::string& how) {
        // TakePayment comes last because it removes an entry: it must not run for stolen money,
        // after the accounts closed or once a fault is found. Only the first fault of an update is
        // told.
        if (closedBefore || due.grabbed || !fault.empty() || TakePayment(booked, due))
            return;
        fault = due.who + how + ": due " + due.rule + "; the update booked " + Listed(booked);
    };
    // The dues come from the previous picture, as the customer's money can no longer be read once
    // it is gone. Stolen money skips the booking check but still adds to moneyGone.
    for (const auto& [id, due] : onTheCounter)
        if (!counter.count(id)) {
            pay(due, present.count(id) ? "'s money was taken" : "'s money was taken and the customer went");
            moneyGone += closedBefore ? 0 : 1;
        }
    // The state moves on even after a fault, so the next update is judged by itself.
    onTheCounter = std::move(counter);
    bookingsSeen = all.size();
    // Stored after the checks, so the update that closes the accounts is still checked in full.
    closedBefore = day.dayAccountsClosed;
    const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
    const int served = manager ? manager->GetServedCount() : 0;
    // The count may run ahead but not behind: with three payments gone, 4 served passes and 2 is a
    // fault. A booking fault found above takes precedence.
    if (fault.empty() && served < moneyGone)
        fault = "the customers served count " + std::to_string(served) + ", but the money of " +
                std::to_string(moneyGone) +
                " served customers has left the counter (the accounts: " + std::to_string(all.size()) +
                " entries, money " + Amount(day.moneyEarned) + ")";
    return fault;
}

} // namespace Game
