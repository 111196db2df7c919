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
// - owned: the bakery's shop before a day shows as the player's (owned or
//   broken) no more pieces of a kind than the day before had (that day's own
//   pieces aside) or the day's own automatic purchases bring, and what was
//   bought in the shop since;
// - offered: it offers no piece on a spot where the day after it puts that piece
//   itself (its automatic purchases);
// - the room: on every visit before the same day it shows the room it was left
//   in (each spot's piece and state);
// - dialogs: a shown dialog's title (its "title", "header" and "..._name" labels)
//   is not blank, and none of its labels shows a text id that was not found;
// - never stuck: no screen (or none at all) stays on its way in for long, and a
//   running day's clock never stands still for long while no modal dialog or lesson is up.
// A fault names the check and the values.
std::unique_ptr<DemoHarness::RunCheck> MakeTownChecks(const CampaignLocation& location);

} // namespace Game
