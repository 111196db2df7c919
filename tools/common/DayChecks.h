#pragma once

#include "common/DemoHarness.h"

#include <memory>

namespace Game {

// What must be true of every playing day a run passes through, checked after
// every update (a replay, a campaign, a recorded player's run):
// - the clock: its steps left agree with the day's timer, within a step;
// - the cash: the head-up display shows the day's running accounts (money and
//   tips less expenses and what closing charged, never below 0), a late refresh
//   of one update aside;
// - patience after closing: no waiting customer's patience stands still while it
//   is updated, but for a customer that never loses a heart (Jack, an admirer of
//   the day's data), one whose pizza is in the oven and one on a break;
// - the drinks: a drink finished in the blender's jug is poured out onto its
//   coaster in the update it is done in;
// - the end: a closed day comes to its accounts within the longest patience of
//   its customers (five hearts at the slowest heart rate) and a minute more,
//   unless one of them never loses a heart (the day then waits for serving him).
// - held for nobody: a dish on a seat's equipment (its trays, its oven) is there
//   for the customers who sat at its seats when it came; once they have all gone
//   it no longer lies there (no pizza in the oven, no drink on the coaster of a
//   customer who left, nothing set out for the seat's next customer);
// - left over: the heroine's shop charges at closing each product left on its
//   trays (the fridge aside) and in her hands once, none missed, and none stays;
// - finished items: every cooked food, bakery product and clothe of the day is
//   on equipment, in hand, served or binned, never in two places; at closing
//   what was finished is served, binned or left over (FinishedItems);
// - payments: a served customer whose money is taken pays the price of its
//   order and the tip of its hearts in one entry of the day's accounts (Payments);
// - effects: a money text rises only on the screen and is gone once its life is
//   over; an effect sent along a path on the screen is gone a second after its
//   path's time and its particles' longest life;
// - the pieces: every piece of the day's equipment (the player's, carried from
//   day to day, and the day's own) that the day can place stands in the shop,
//   unless a piece standing at the same place took it (the day's bin where the
//   display stand stands);
// - a replay's goal: on a replayed day the head-up display says the goal is
//   reached exactly when the accounts would win the day (above its earlier
//   result), a refresh one update late aside.
// A fault names the check, the day's update and the values.
std::unique_ptr<DemoHarness::RunCheck> MakeDayChecks();

} // namespace Game
