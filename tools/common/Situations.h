#pragma once
// The situations the random player's fixed cases were made for (RandomPlayer.h's
// Situation): a case whose moves no longer bring its run there fails, instead of
// passing on a run that has drifted away from what it tests.
#include "common/RandomPlayer.h"

namespace Game {

// The screen (a location's shop) come to before the day, the player standing on
// that day.
Situation ScreenBeforeDay(const wchar_t* screen, int day);
// The player's oven (or one of its upgrades: "oven", "oven2", not the cookie
// oven) on the spot sold in the bakery's shop before the day: gone from the
// spot, and the cash up, in one update.
Situation OvenSoldInTheShopBefore(int day, int spot);
// The dialog up as a day's accounts come (FailedDialog those of a lost day,
// SuccessDialog or SuccessDialog1 those of a won one), or over them: shown in
// the update before they came (the accounts may put it off), or with them.
Situation DialogUpAsTheAccountsCome(const wchar_t* dialog, const wchar_t* accounts);
// A day played again from the map while the collection, bought for a later day,
// is among that later day's collections.
Situation CollectionHeldAsADayIsPlayedAgain(const wchar_t* collection, int day);
// The main menu in its first second, in a game started again from its save (the
// run's game has ended once at least): where a close given as the game starts
// again meets the menu.
Situation MainMenuComingInAfterARestart();

} // namespace Game
