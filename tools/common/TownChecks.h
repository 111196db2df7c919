#pragma once

#include "common/CampaignPlayer.h"
#include "common/DemoHarness.h"

#include <memory>

namespace Game {

// What must be true across the screens of a location (its map, the shop between
// days, the days and their accounts, the main menu and the town map), checked
// after every update of a run beside the day's checks (DayChecks.h):
// - one ledger: the location's cash moves only with the days' records, by a day's
//   accounts (its money earned) or a shop's priced buys and sells (what the visit
//   spent and took): the cash less what every day's record earned, plus what its
//   shops spent, less what they took, stays what it was;
// - the prices: in every shop a trade moves the cash by the price its dialog
//   showed (a purchase or an upgrade its buy price, the bakery's repair its
//   repair price, a sale its sell price), and a piece that came, went or was
//   mended was paid for; what was paid for came (a purchase or an upgrade a
//   piece or the heroine's shoes, a repair the mended piece, a component or a
//   collection), and what a sale paid for went;
// - owned: the bakery's shop before a day shows as the player's (owned or
//   broken) no more pieces of a kind than the day before had (that day's own
//   pieces aside) or the day's own automatic purchases bring, and what was
//   bought in the shop since;
// - offered: it offers no piece on a spot where the day after it puts that piece
//   itself (its automatic purchases), nor a piece that day brings of its own;
// - the room: on every visit before the same day it shows the room it was left
//   in (each spot's piece and state);
// - the book shops (the pizza shop's components, the boutique's collections, and
//   the equipment both sell): what the book shows as the player's is what the
//   player had and bought since; a trade moves the cash by the price shown; a
//   visit before a day shows what the last visit before that day, or else the
//   shop before the day before, was left with; nothing offered is the player's
//   already (a higher model of it owned, a component or collection of the day
//   before), comes with the coming day or is given by its kitchen (a bowl of
//   the component's food);
// - dialogs: a shown dialog's title (its "title", "header" and "..._name" labels)
//   is not blank (markup alone is), and none of its labels shows a text id that
//   was not found; no dialog that is not modal (one of the day's work left
//   up, the decorating dialog) is drawn over the day's accounts, taking the
//   clicks meant for them;
// - never stuck: no screen stays on its way in (none at all, or one the manager
//   has made active but not shown) for long, and a running day's clock never
//   stands still for long while no modal dialog or lesson is up.
// A fault names the check and the values.
//
// Across a game that ends and starts again from its save (a run's restart) the
// checks hold on: what the player had as the game ended is what the save reads
// back. A second player's ledger, or a save slot loaded, begins a ledger afresh.

// The trades a run's shops made, by location id (the figures of a long run).
struct ShopTrades {
    long purchases[3] = {};
    long sales[3] = {};
    long repairs[3] = {};
};

std::unique_ptr<DemoHarness::RunCheck> MakeTownChecks(const CampaignLocation& location,
                                                      ShopTrades* trades = nullptr);

} // namespace Game
