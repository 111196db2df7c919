// A careless player on every location's days and shops (common/RandomPlayer.h):
//
//   kit_randomplayer [GoogleTest options]
//                      the fixed seeds of each location, and the cases faults
//                      were shrunk to
//   kit_randomplayer --long bakery|pizza|boutique|all --seeds N [--from S] [--moves M]
//                    [--no-shrink]
//                    [--until oven-sold|sdd-up-as-lost|summer-replayed|menu-after-restart]
//                      N runs of up to M moves (default 200) from the seeds S, S+1,
//                      ... (default 1) for each location named, each failing one
//                      shrunk (unless --no-shrink) and printed; the figures after
//                      each. Exit code 1 when a run failed. With --until a run
//                      also ends, failing, as it comes to that fixed case's
//                      situation, and is printed as the moves that came there.
//
// Run from the repository root (where Data/ is).
#include "common/CampaignPlayer.h"
#include "common/RandomPlayer.h"
#include "common/Situations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace Game;
using namespace Platform;

const CampaignLocation& kBakery = kCampaignLocations[0];
const CampaignLocation& kPizzaShop = kCampaignLocations[1];
const CampaignLocation& kBoutique = kCampaignLocations[2];

// A long run's moves, written as a few lists of moves.
template <size_t N> Moves Joined(const Moves (&parts)[N]) {
    Moves moves;
    for (const Moves& part : parts)
        moves.insert(moves.end(), part.begin(), part.end());
    return moves;
}

// Where the bakery shop before day 2 shows the oven it offers beside the first
// (spot 25).
constexpr int kSecondOvenX = 720, kSecondOvenY = 700;
// Where it shows the player's first oven (spot 2).
constexpr int kFirstOvenX = 400, kFirstOvenY = 395;

// The bakery shop's trades and the save: a career with cash, whose shop's
// errand buys the oven's upgrade, then the oven on spot 25 bought and sold
// again, the game quit in the shop and started again from its save, which
// reads back the upgrade, and the visit before the same day that shows the
// room as it was left.
TEST(RandomPlayer, TradesAndTheSaveReadBack_bakery) {
    const Moves moves = {Play(400),
                         TapAt(kSecondOvenX, kSecondOvenY),
                         Button("buy_upgrade"),
                         TapAt(kSecondOvenX, kSecondOvenY),
                         Button("sell"),
                         Quit(),
                         Play(1500)};
    EXPECT_EQ(PlayMoves(kBakery, Career{2, 2000}, moves), "");
}

// The game closed mid-day through its question: a cake on the mixer's shelf
// (after 1,500 updates) and one in the heroine's hands (1,700) go with the
// game, not lost from the day; the game then starts again from its save.
TEST(RandomPlayer, GameClosedMidDay_bakery) {
    for (const int updates : {1500, 1700})
        EXPECT_EQ(PlayMoves(kBakery, Career{2, 0}, {Play(updates), Quit(), Play(300)}), "") << updates;
}

// Day 3's menu opened as its accounts changed (an expense): the paused screen
// refreshes the cash shown at its first update after the menu, and the day's
// checks wait for it.
TEST(RandomPlayer, CashChangedAsTheDayPaused_bakery) {
    EXPECT_EQ(PlayMoves(kBakery, Career{3, 0}, {Play(3914), Press(VK_ESCAPE), Wait(300)}), "");
}

// The relaxed mode switched on in the day's options, and the day come to again
// from the main menu: a relaxed eighth day has no clock, and its accounts close
// as its goal is reached with a cookie on the cookie oven's shelf, which stays
// and is not charged.
TEST(RandomPlayer, RelaxedDay_bakery) {
    const Moves moves = {Play(900),         Press(VK_ESCAPE), Wait(60),
                         Button("options"), Wait(30),         Button("relaxed_mode"),
                         Button("ok"),      Wait(150),        Button("mainmenu"),
                         Play(8000)};
    EXPECT_EQ(PlayMoves(kBakery, Career{8, 0}, moves), "");
}

// A relaxed daily special: the second day switched to relaxed mode as the eighth
// above; the campaign's player serves a few customers, lets others go unserved
// for a while and serves again up to the goal, while the schedule of five
// customers starts over three times. The day's count of customers served (the
// head-up display's "Served" and the accounts') went back to 0 at each start,
// below the customers who had paid.
TEST(RandomPlayer, RelaxedDailySpecial_bakery) {
    const Moves moves = {Play(900),         Press(VK_ESCAPE), Wait(60),
                         Button("options"), Wait(30),         Button("relaxed_mode"),
                         Button("ok"),      Wait(150),        Button("mainmenu"),
                         Play(4000),        Wait(9000),       Play(9000)};
    EXPECT_EQ(PlayMoves(kBakery, Career{2, 0}, moves), "");
}

// The dialogs a player leaves (the day's menu, the exit question, the options)
// answer, their openings end and their veils lift; the window loses the focus
// mid-day; the main menu's list of players makes a second one, named with
// letters, a Backspace and a Return, and the way back picks the run's player
// again.
TEST(RandomPlayer, DialogsAndASecondPlayer_pizza) {
    const Moves moves = {
        Play(2500), Press(VK_ESCAPE),    Play(400), CloseWindow(),     Play(600), Blur(200),
        Play(300),  Press(VK_ESCAPE),    Wait(100), Button("options"), Wait(100), Button("cancel"),
        Wait(100),  Button("mainmenu"),  Wait(300), TapAt(512, 330),   Wait(100), TapAt(404, 600),
        Wait(100),  Type("ann\b\bzo\r"), Wait(60),  Button("ok"),      Wait(200), Play(3000)};
    EXPECT_EQ(PlayMoves(kPizzaShop, moves), "");
}

// Where the component shop shows its equipment section's button, and on its
// equipment page the cooler's upgrade.
constexpr int kEquipmentSectionX = 512, kEquipmentSectionY = 658;
constexpr int kCoolerUpgradeX = 299, kCoolerUpgradeY = 401;

// The book shop's trades: a career with cash, which buys the cooler's upgrade in
// the shop before day 2, wins day 2 with it, and whose shop before day 3 the
// errand and the campaign's player trade in; the game quit on day 3 and started
// again from its save, which reads back day 2's purchase (that visit before day 3
// goes with the day left unwon), the shop before it visited again.
TEST(RandomPlayer, TradesAndTheSave_pizza) {
    const Moves moves = {TapAt(MapPlayX, MapPlayY),
                         Wait(250),
                         TapAt(kEquipmentSectionX, kEquipmentSectionY),
                         Wait(60),
                         TapAt(kCoolerUpgradeX, kCoolerUpgradeY),
                         Wait(30),
                         TapAt(BookBuyX, BookBuyY),
                         Wait(60),
                         Button("buy_upgrade"),
                         Play(10000),
                         Quit(),
                         Play(1500)};
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{2, 600}, moves), "");
}

// A cola lifted off its customer's coaster by a stray hand, and thrown into the
// bin (the pizza shop's has no throw-away animation: the ledger reads its count
// of throws), or dropped onto the cooler, which takes its own drink back.
TEST(RandomPlayer, ColaLiftedOffItsCoaster_pizza) {
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{2, 0}, {Play(2056), TapAt(950, 520), TapAt(974, 689), Play(300)}),
              "");
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{2, 0}, {Play(2056), TapAt(950, 520), TapAt(886, 682), Play(300)}),
              "");
}

// A cola its customers refuse, dropped onto the blender's coaster that holds a
// finished lemonade: the cola goes back to the cursor and the lemonade stays
// (BlenderWorkTest holds the fault itself).
TEST(RandomPlayer, ColaRefusedOnALemonadesCoaster_pizza) {
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{3, 0}, {Play(6951), TapAt(886, 682), TapAt(809, 696), Play(400)}),
              "");
}

// Day 2's menu opened as a money text's life ended: the paused screen hands the
// text back at its first update after the menu, and the day's checks wait for
// it.
TEST(RandomPlayer, MoneyTextEndedAsTheDayPaused_pizza) {
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{2, 0}, {Play(2056), Press(VK_ESCAPE), Wait(300)}), "");
}

// The day's menu opened with Escape and one of its buttons double-clicked as it
// grows (the long run's seed 40001, day 4): the menu went and its veil stayed
// over the day with no dialog above it (update 5581: "the fader's veil (1 fades
// in) has covered Bakery for 1001 updates with no dialog over it").
TEST(RandomPlayer, MenuTappedAsItOpens_bakery) {
    EXPECT_EQ(PlayMoves(kBakery, Career{4, 200}, {Play(4059), Press(VK_ESCAPE), DoubleTap(8), Play(1400)}),
              "");
}

// The seventh day's lesson with each of its tips closed soon after it shows (the
// long run's seed 50005): a tip's close button passes its step as if it were
// done, so that closing "take the cake from the mixer" left the lesson waiting for
// the cake on the cooling rack while the cake was still on the mixer, and the
// gate refused its taking (update 11514: "the campaign's player has clicked at
// 218,407 90 times of its last 100 clicks").
TEST(RandomPlayer, LessonTipsClosed_bakery) {
    const Moves moves = {Play(800), Button("close_this"), Wait(10), Button("close_this"), Play(5000)};
    EXPECT_EQ(PlayMoves(kBakery, Career{7, 0}, moves), "");
}

// The seventh day's VIP holds the customers who come in after her until she is
// served (the long run's seed 50053, its moves up to the stuck clicks): a held
// customer still shows that she waits, and the campaign's player held out her
// cake to her for ever (update 8225: "the campaign's player has clicked at
// 640,455 90 times of its last 100 clicks").
TEST(RandomPlayer, VipHoldsTheOthers_bakery) {
    const Moves parts[] = {
        {Blur(539), Tap(34, -91, -66), DoubleTap(9), Type("aoaaaz\b\ba7 \b"), Tap(23, 7, 96), CloseWindow(),
         Play(3396), Tap(56, -52, -33), TapAt(440, 734), Play(1009), Play(2296), Play(4859)},
        {Press(VK_SPACE), Wait(71), Tap(16, 2, 86), Wait(345), Tap(56, -84, -31), Play(832), Wait(306),
         Tap(22, 4, -17), Press(VK_ESCAPE), Tap(60, 18, 40), Tap(53, -60, 62), Tap(32, -95, 83)},
        {Play(3373), Play(2278), Drag(26, 35), Tap(55, 36, 51), Tap(50, -54, 7), Wait(139), Tap(40, -74, 57),
         Wait(123), Tap(36, -4, 39), TapAt(251, 767), Tap(58, -34, -23), Wait(380)},
        {Wait(336), Drag(30, 22), TapAt(206, 551), Wait(309), TapAt(262, 690), TapAt(777, 244), Play(920),
         Play(1558), TapAt(416, 286), Play(2593), Hold(15, 259), Hold(51, 47)},
        {Play(4214), Play(4995), Tap(46, -41, -50), Tap(5, 74, 87), Tap(9, -42, -14), Play(4486), Wait(128),
         Tap(52, -41, 69), Play(1614), Press(VK_ESCAPE), Press(VK_RETURN), Play(895)},
        {Tap(62, -61, -48), Play(1441), Drag(61, 12), Tap(46, -32, 33), Drag(41, 30), Tap(33, -53, -1),
         Tap(51, -29, -50), Play(4814), Tap(41, 0, 38), Play(611), Tap(7, 78, -15), Tap(0, -93, -8)},
        {Tap(6, 98, -85), Drag(4, 51), RightTap(3), Wait(211), Tap(60, -80, -86), Wait(225), Play(4617),
         Tap(15, -74, -43), Drag(43, 31), Tap(10, 83, -44), Play(491), RightTap(59)},
        {Tap(30, -77, -5), DoubleTap(53), Wait(288), Tap(53, 40, 49), Drag(21, 26), Play(620), Play(2099),
         Tap(47, -94, -52), Play(1555), Drag(44, 40), RightTap(38), Tap(7, 76, 24)},
        {Type("   oa\bz\b\b o\b"), Tap(43, -37, 29), Tap(16, 25, 94), Tap(38, -5, 48), Tap(10, -63, 89),
         Tap(50, -29, 1), Tap(28, 18, 12), Play(4779), Press(VK_ESCAPE), Play(1164), Quit(), Drag(28, 34)},
        {Play(2714), Drag(31, 23), Hold(21, 148), RightTap(5), Drag(56, 40), Tap(4, -28, 40), Tap(6, 33, 13),
         Play(495), Tap(42, -64, 100), Hold(53, 188), Play(2307), Press(VK_ESCAPE)},
        {TapAt(581, 488), Press(VK_ESCAPE), Drag(38, 19), Wait(317), Wait(328), Tap(22, -92, 72),
         Drag(50, 23), TapAt(1016, 344), Press(VK_BACK), Drag(43, 33), Tap(49, 46, 56), TapAt(165, 181)},
        {Tap(37, 41, -89), Wait(62), Play(3292)}};
    EXPECT_EQ(PlayMoves(kBakery, Career{1, 0}, Joined(parts)), "");
}

// A cake with no icing put on the decorating station by a stray tap (the long
// run's seed 40002, day 4): the station decorates only an iced cake, and the
// campaign's player pressed its button for ever (update 9410: "the campaign's player has
// clicked at 320,637 90 times of its last 100 clicks").
TEST(RandomPlayer, UnicedCakeOnTheDecoratingStation_bakery) {
    const Moves parts[] = {
        {Play(3162), Type("\ra\bo\r\bz7ooao"), TapAt(653, 174), Wait(141), Tap(38, -28, 46), Wait(281),
         Play(637), Play(3395), Wait(96), Tap(53, 27, 52), Tap(32, 25, 41), Play(1879)},
        {RightTap(44), Play(460), Press(VK_DELETE), RightTap(18), Tap(50, -53, -97), Play(1145), RightTap(34),
         Tap(12, 64, -23), Drag(0, 58), Tap(56, -54, -9), Play(1630), Wait(309)},
        {Quit(), Play(2445), Tap(44, 11, -11), Drag(21, 17), Play(2841), Tap(16, 15, -13), Wait(386),
         TapAt(650, 681), Play(987), Play(5000)}};
    EXPECT_EQ(PlayMoves(kBakery, Career{3, 0}, Joined(parts)), "");
}

// The decorating station's dialog left with its Later (the long run's seed 55037,
// day 4): the button's command looked for the station by the group
// "MirelStation", which the bakery's station (group "Decorator") is not, and did
// nothing (update 8032: "the dialog SDD's button Later was clicked 501 updates
// ago and nothing answered").
TEST(RandomPlayer, DecorationPutOffForLater_bakery) {
    const Moves parts[] = {
        {Play(3072), Wait(374), Play(2453), CloseWindow(), Wait(312), Play(4145), Drag(20, 56), Drag(42, 57),
         Wait(342), Play(3896), Play(4437), Play(2862)},
        {Press(VK_SPACE), RightTap(1), RightTap(45), Press(VK_ESCAPE), Press(VK_ESCAPE), Tap(58, -31, 1),
         Drag(29, 27), Play(4477), Wait(143), Quit(), Play(4326), Tap(49, -44, 38)},
        {Tap(35, 48, -7), Wait(215), Quit(), TapAt(130, 332), Play(972), Play(3702), Play(2847),
         Tap(63, 24, 68), Tap(57, 85, -92), Tap(61, 75, 41), Wait(397), Play(1000)}};
    EXPECT_EQ(PlayMoves(kBakery, Career{1, 200}, Joined(parts)), "");
}

// The owned oven dragged onto the oven on sale in the shop before day 8 (the long
// run's seed 57034): the two changed places, and the offer stood on a spot that
// day 8 fills itself (update 142: "the shop before day 8 (spot 2) offers oven,
// which day 8 puts there itself").
TEST(RandomPlayer, OfferSwappedOntoADaysSpot_bakery) {
    EXPECT_EQ(PlayMoves(kBakery, Career{8, 0}, {Tap(27, -80, 17), Drag(26, 28), Wait(100)}), "");
}

// The first day's lesson begun by a stray drag on its intro's Start, its first two
// tips then closed (the long run's seed 56031): the campaign's player did not take
// up a day its lesson held back, and then, with the lesson's cake never mixed,
// held the menu out to a customer the lesson would not let her serve (update
// 7590: "the campaign's player has clicked at 640,455 90 times of its last 94
// clicks").
TEST(RandomPlayer, LessonBegunByAStrayDrag_bakery) {
    const Moves moves = {TapAt(912, 98),   Tap(27, 77, -97),  TapAt(180, 372), TapAt(759, 418), Drag(28, 18),
                         Tap(0, 93, 29),   Press(VK_BACK),    Wait(144),       Drag(11, 47),    Play(2527),
                         Tap(38, -77, 43), Tap(31, -69, -75), Wait(343),       Wait(152),       Play(7000)};
    EXPECT_EQ(PlayMoves(kBakery, Career{1, 0}, moves), "");
}

// A new game over the one in progress, from the main menu after a restart (the
// long run's seed 50027; its Play and New game at their places): the location's record goes with the old
// game, and the cash check read the new game's cash against the old game's ledger (update 726: "the cash 0.00
// moved by -200.00 without a day's accounts or a shop's trade").
TEST(RandomPlayer, NewGameOverTheOneInProgress_bakery) {
    const Moves moves = {Play(1500),      Quit(),   Wait(120),     TapAt(512, 276), Wait(60),
                         TapAt(512, 330), Wait(60), Button("yes"), Play(1500)};
    EXPECT_EQ(PlayMoves(kBakery, Career{3, 200}, moves), "");
}

// The phoned order of day 8's first caller (a cookie) delivered in the update the
// next caller rings (the long run's seed 69101: the campaign's player held back
// while the first caller waited): the next call's order takes the delivered
// one's place on the line, and the ledger took the cookie for lost (update 4959:
// "Cookie: cookie, finished and in the heroine's hands, is nowhere").
TEST(RandomPlayer, PhoneOrderDeliveredAsTheNextCallRings_bakery) {
    EXPECT_EQ(PlayMoves(kBakery, Career{8, 0}, {Play(2626), Wait(1991), Play(600)}), "");
}

// The exit question interrupted: the day's menu opened, its Quit clicked and
// Escape pressed 6 updates later, as the question grows. The menu comes back
// and must answer, the question's opening must end. The question stayed
// half-grown inside the paused menu (update 3196: "the opening or closing of
// the dialog ExitDialogShure has lasted 501 updates") and none of the menu's
// buttons answered.
TEST(RandomPlayer, ExitQuestionInterrupted_pizza) {
    const Moves moves = {Play(2500), Press(VK_ESCAPE), Wait(60),  Button("quit"),
                         Wait(6),    Press(VK_ESCAPE), Play(3000)};
    EXPECT_EQ(PlayMoves(kPizzaShop, moves), "");
}

// A day played again by the careless hand between the campaign's moves (the long
// run's seed 51048): the second day's accounts up, a Quit answered No, the
// accounts' Continue, the map's replay of the day and its intro's Start. The
// campaign's player, back on a screen of the same name, took the new day for the
// old one and clicked its accounts' Continue for ever (update 26017: "the
// campaign's player has clicked at 512,548 90 times of its last 100 clicks").
TEST(RandomPlayer, DayPlayedAgainBetweenTheCampaignsMoves_pizza) {
    const Moves moves = {CloseWindow(),     Tap(17, 81, -72), Wait(231),
                         Play(3620),        Play(1694),       Tap(19, -39, 81),
                         Tap(45, -98, -53), Play(4724),       Tap(16, 60, -87),
                         Play(3570),        Quit(),           Drag(21, 32),
                         RightTap(13),      Wait(5),          Tap(19, 89, -4),
                         RightTap(62),      Tap(33, -69, 67), Wait(293),
                         Wait(78),          Wait(332),        TapAt(556, 11),
                         Tap(22, 22, 70),   Hold(5, 195),     Type("\r7\ba 7a77zz "),
                         Tap(8, 20, -49),   Press(VK_LEFT),   Type("\raa azoazooa"),
                         Play(12500)};
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{7, 600}, moves), "");
}

// A day in play whose intro came up again between the campaign's moves (the long
// run's seed 56018, its moves up to the stuck clicks): the campaign's player went
// on with the old day under the intro (update 17990: "the campaign's
// player has clicked at 974,689 90 times of its last 100 clicks").
TEST(RandomPlayer, IntroUpAgainBetweenTheCampaignsMoves_pizza) {
    const Moves parts[] = {
        {DoubleTap(14), Press(VK_PRIOR), Play(2403), Play(660), Tap(44, 51, 50), Tap(2, -99, 28),
         Press(VK_RETURN), Wait(370), Play(687), Play(2851), TapAt(44, 726), Play(3261)},
        {Wait(230), Type("\b\baza\r\b \b\b a"), Play(4445), Tap(41, 9, 77), Drag(21, 45), Drag(39, 24),
         Play(4026), Wait(117), Tap(39, -67, -14), Play(2130), TapAt(357, 749), Tap(61, 3, -54)},
        {Tap(46, -68, -100), TapAt(575, 55), Tap(41, -84, -61), Drag(48, 35), Drag(36, 41),
         Type("aa\bzao\rao\b\ba"), Tap(26, -86, 58), Play(1839), Press(VK_ESCAPE), Play(2905),
         Type("z\r oo\bzza \r\b"), RightTap(31)},
        {TapAt(84, 39), Play(2341), Play(245), Wait(201), Tap(62, 41, 25), Tap(31, 9, 93), Play(4379),
         Wait(336), TapAt(925, 464), Wait(330), Tap(30, -57, -30), RightTap(56)},
        {Drag(63, 15), Play(457), Wait(119), DoubleTap(61), Tap(26, -83, -28), Hold(14, 183), Wait(4),
         RightTap(26), Play(626), Tap(19, -89, 89), Play(620), Press(VK_TAB)},
        {Tap(36, 66, 21), Press(VK_ESCAPE), Tap(22, -49, -95), Play(509), Tap(42, 30, -40), Tap(31, -65, 93),
         Press(VK_F1 + 10), Tap(34, -67, -55), Play(4632), Play(1593), Drag(30, 16), Play(2449)},
        {Play(4068), Play(2673), TapAt(419, 14), Tap(59, -49, -58), Drag(15, 15), Play(4248),
         Tap(19, 33, -32), Tap(61, 59, 73), Drag(11, 25), Drag(19, 53), Tap(0, 91, -83), DoubleTap(46)},
        {Wait(45), TapAt(262, 277), Tap(20, -39, -36), Wait(385), Play(2143), Play(4280), Play(3172),
         Tap(56, 99, 40), Tap(61, -85, 52), Wait(206), Press(VK_ESCAPE), Press(VK_BACK)},
        {TapAt(985, 733), Play(3375), Wait(327), Play(2676), Press(VK_ESCAPE), Tap(24, -5, -63), Hold(7, 97),
         Play(775), Tap(4, 79, -81), Play(2453), TapAt(63, 113), Hold(45, 180)},
        {Play(3126), Wait(107), Tap(16, 29, 45), Tap(8, 30, 8), Wait(305), Tap(47, -47, 74), TapAt(543, 233),
         Play(1870), Tap(34, -56, -46), Press(VK_SPACE), Tap(36, 85, 55), CloseWindow()},
        {Play(3227), Press(VK_HOME), Wait(158), Play(507), Play(2022), Tap(60, 8, -61), Play(325), Quit(),
         TapAt(502, 265), Play(2106), Tap(0, -69, -42), Tap(43, 91, 81)},
        {Press(VK_ESCAPE), Tap(19, -28, 44), Tap(39, 47, 22), Play(2905), Blur(400), Play(1795),
         Type("7zzza7oaa\ba "), Play(4500), Wait(71), Tap(4, -22, -67), Drag(16, 24), Play(3468)},
        {Tap(48, -12, -31), Drag(4, 6), Wait(368), Tap(21, 22, 57), RightTap(49), Tap(57, 0, 33),
         Tap(8, -90, 9), Press(VK_RETURN), Tap(58, -67, 78), Play(2500)}};
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{7, 2000}, Joined(parts)), "");
}

// The collection shop's trades: a career with cash, whose errand buys the summer
// collection before day 2, carried into the shop before day 3; the game quit on
// day 3 and started again, the shop before it visited again.
TEST(RandomPlayer, TradesAndTheSave_boutique) {
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 600}, {Play(1500), Play(9000), Quit(), Play(1500)}), "");
}

// Two gifts to wrap on day 2 (the long run's seed 61067, on day 2 played
// again): the campaign's player held back after handing the first customer her
// clothes, and three clothes lifted by a careless hand meanwhile; it then ties
// the first gift's ribbon, hands the clothes round, and opens the second gift's
// ribbon dialog, under which the first customer's money comes onto the counter.
// The dialog is modal: the campaign's player went for the money before the
// ribbon, for ever (update 3485: "the campaign's player has clicked at 380,368 90
// times of its last 100 clicks").
TEST(RandomPlayer, MoneyUnderARibbonDialog_boutique) {
    const Moves moves = {Play(1141),     Wait(1700),      TapAt(514, 505),
                         TapAt(68, 686), TapAt(598, 644), Play(3000)};
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 0}, moves), "");
}

// A path effect (a bonus's sparkles) shown as the day's menu paused day 2: its
// time stands with the paused day.
TEST(RandomPlayer, PathEffectOfAPausedDay_boutique) {
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 0}, {Play(3000), Press(VK_ESCAPE), Wait(600)}), "");
}

// The middle of the boutique's day 1 icon on its map.
constexpr int kBoutiqueDay1X = 394, kBoutiqueDay1Y = 294;

// A collection bought and then lost over a day played again (the long run's seed
// 72070, below): Summer bought before day 2, day 2 won, day 1 played again from
// the map (the question's Yes), the game quit and started again from its save.
// The first day gave its free collection to the last record, day 2's, in place
// of day 1's, and the shop before day 3 had lost Summer (update 393 after the
// restart: "the CollectionShopScreen before day 3 shows ... spring as the
// player's; the shop before day 2 was left with ... spring, summer: summer gone").
TEST(RandomPlayer, SummerKeptOverADayPlayedAgain_boutique) {
    const Moves moves = {
        Play(7150), TapAt(kBoutiqueDay1X, kBoutiqueDay1Y), Wait(30), Button("yes"), Wait(600), Quit(),
        Play(2500)};
    EXPECT_EQ(PlayMovesTo(CollectionHeldAsADayIsPlayedAgain(L"summer", 1), kBoutique, Career{2, 600}, moves),
              "");
}

// The seed itself, its moves up to the fault (`--long boutique --from 72070
// --seeds 1 --moves 400`, move 71: update 2009 after the restart, day 1 played
// again and lost): minutes under the sanitizers, run by hand.
TEST(RandomPlayer, DISABLED_SummerKeptOverADayPlayedAgainSeed72070_boutique) {
    const Moves parts[] = {
        {Tap(57, -70, 41), Play(1510), Play(4602), Play(3222), Wait(268), Tap(51, 38, -94), Play(2814),
         Play(1854), Drag(31, 8), Drag(2, 53), Tap(3, 85, -84), Drag(42, 61)},
        {Tap(28, -24, -75), Play(4949), Play(3940), Wait(278), Tap(51, 94, -16), Tap(7, -70, 41),
         RightTap(63), Wait(315), Play(3832), Wait(14), Press(VK_DOWN), Press(VK_TAB)},
        {Play(1463), Play(1901), Press(VK_RETURN), Tap(61, -3, -43), Wait(212), Press(VK_RETURN),
         Tap(8, 81, -19), Play(1335), Wait(4), Wait(317), Play(3722), Play(3325)},
        {Play(3847), Play(1612), Tap(4, -6, -75), Wait(292), Tap(38, -47, -18), TapAt(746, 296), Play(1141),
         Blur(551), TapAt(767, 438), Play(709), Play(2844), Play(475)},
        {Tap(34, 88, -58), TapAt(560, 280), TapAt(104, 237), Hold(37, 76), Tap(4, -46, -96), Quit(),
         Tap(43, -24, -3), CloseWindow(), Tap(59, -70, 35), RightTap(62), RightTap(55), Tap(53, 56, -93)},
        {Tap(29, -97, 18), Play(485), Wait(236), Tap(26, 20, 95), Drag(18, 10), Play(577), Tap(30, 27, 75),
         Press(VK_ESCAPE), Play(313), Tap(11, -61, -8), Play(1619)}};
    EXPECT_EQ(PlayMovesTo(CollectionHeldAsADayIsPlayedAgain(L"summer", 1), kBoutique, Career{7, 200},
                          Joined(parts)),
              "");
}

// The main menu's options interrupted by the menu under them (the long run's seed
// 61024, move 354): after a restart Options, and Players 12 updates later as the
// options' picture grows. The players' list came and the options never opened
// (update 595: "the opening or closing of the dialog MenuOption has lasted 501
// updates"), nor ever again in the session.
TEST(RandomPlayer, OptionsInterruptedByTheMenuUnderIt_boutique) {
    const Moves moves = {Quit(), Wait(90), TapAt(512, 438), Wait(12), TapAt(512, 330), Wait(600)};
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 0}, moves), "");
}

// The game quit, and closed again at once (the long run's seeds 93026 and 94015
// of every location): the second close came as the game started again from its
// save, before there was anything to ask over. It stood unasked, and the main
// menu, taking the game for closing, dropped every switch of its menus: all
// three menus' buttons stayed up, and the campaign's player clicked their Back
// and Play for ever (update 5299: "the random player has gone on for 5000
// updates of its Play moves ..."). A close with nothing to ask over is dropped.
TEST(RandomPlayer, ClosedAsTheGameStartsAgain_pizza) {
    EXPECT_EQ(
        PlayMovesTo(MainMenuComingInAfterARestart(), kPizzaShop, Career{2, 0}, {Quit(), Quit(), Play(6000)}),
        "");
}

// The decorating dialog up as the fourth day is lost (the long run's seed 73015,
// `--moves 600`, on day 8, shortened to a career on the decorating day): the
// campaign's player opens the dialog for a customer's roses and the hand leaves
// the game alone; the dialog stayed up over the lost day's accounts, took the
// clicks meant for them, and the campaign's player clicked their Restart for
// ever (update 10705: "the dialog SDD is up with the day's accounts"; the seed,
// update 349421).
TEST(RandomPlayer, DecoratingDialogLeftUpAsTheDayIsLost_bakery) {
    EXPECT_EQ(PlayMovesTo(DialogUpAsTheAccountsCome(L"SDD", L"FailedDialog"), kBakery, Career{4, 0},
                          {Play(4000), Wait(7000)}),
              "");
}

// The day's menu opened with Escape as the second day's accounts come (the long
// run's seed 93021, on day 8): the campaign's player, whose first day was
// another, ended with the day won out of its order before its Continue landed
// on the menu, and the new one the run made had no day of its own and left the
// accounts up (update 11860: "the random player has gone on for 5000 updates of
// its Play moves ..."). A won day's accounts with no day of its own are now
// answered with their Continue.
TEST(RandomPlayer, WonAccountsUnderTheDaysMenu_bakery) {
    EXPECT_EQ(PlayMovesTo(DialogUpAsTheAccountsCome(L"MenuDialog", L"SuccessDialog1"), kBakery, Career{2, 0},
                          {Play(6410), Press(VK_ESCAPE), Wait(14), Play(5500)}),
              "");
}

// An oven sold in the shop before day 6 (found by the long run's seeds 71054 and
// 72062, which no longer come to it): the sale put the oven on offer again on
// spot 2, where day 6 sets up its own oven, without asking the rule the drag's
// swap asks (the seeds' update 34934, and 35555: "the shop before day 6 (spot 2)
// offers oven, which day 6 puts there itself"). Here the shop's errand opens the
// oven's upgrade, which is bought, the oven offered on spot 25 is bought, and
// the oven on spot 2 sold. The spot stays empty now.
TEST(RandomPlayer, OvenSoldWhereTheDaySetsUpItsOwn_bakery) {
    const Moves moves = {Play(250), Button("buy_upgrade"), Wait(60), TapAt(kSecondOvenX, kSecondOvenY),
                         Wait(60),  Button("buy_upgrade"), Wait(60), TapAt(kFirstOvenX, kFirstOvenY),
                         Wait(60),  Button("sell"),        Play(600)};
    EXPECT_EQ(PlayMovesTo(OvenSoldInTheShopBefore(6, 2), kBakery, Career{6, 2000}, moves), "");
}

// The accounts of the relaxed fifth day answered by a careless hand before the
// campaign's player saw them (the long run's seed 71054, its first 42 moves): a
// Wait, then a Drag that clicked the accounts' Continue (update 16714). The
// campaign's player kept the day, whose screen had gone, and its Play did nothing
// on the map (the seed: for 21,572 updates, until a stray tap went on; the shop
// before day 6 came at update 46904); here the idle check stops it at update
// 21725. It leaves a day whose screen has gone, and the shop comes at update
// 16851.
TEST(RandomPlayer, AccountsAnsweredByAStrayHand_bakery) {
    const Moves seed71054[] = {
        {Tap(19, -66, 71), Play(223), Press(Platform::VK_F1 + 11), Tap(22, -65, 11), Play(2547), Wait(122),
         Tap(1, 24, 89), Tap(17, -63, -41), Play(2387), Drag(15, 12), Tap(14, 40, 43), Wait(212)},
        {Tap(30, 76, 4), Hold(26, 238), Type("azz\b a za\baa"), TapAt(605, 353), Drag(28, 45),
         TapAt(416, 365), Press(Platform::VK_INSERT), Drag(4, 53), Tap(5, 2, 23), Tap(11, 58, -42),
         Press(Platform::VK_DELETE), Tap(25, -11, -80)},
        {Tap(43, 19, 30), Wait(329), Play(2038), Tap(16, 35, 88), Drag(8, 3), Tap(13, 59, 100),
         Press(Platform::VK_ESCAPE), RightTap(48), Play(4685), Press(Platform::VK_END), Wait(304),
         RightTap(30)},
        {Play(3044), Wait(231), Drag(47, 11), Tap(57, -57, -20), Play(4464), Play(4802)}};
    EXPECT_EQ(
        PlayMovesTo(ScreenBeforeDay(L"BakeryShopScreen", 6), kBakery, Career{4, 2000}, Joined(seed71054)),
        "");
}

// The figures so far, after a seed of a location; the seed's longest stretch of
// Play with nothing taking effect, and the longest of the seeds that held.
void PrintFigures(const char* location, long seed, const Game::RandomFigures& figures, long seedIdle,
                  long heldIdle, int failed) {
    std::fprintf(
        stderr,
        "after %s seed %ld: %ld runs (shrinking's included), %ld moves, %ld updates, %ld days to their "
        "accounts, %ld shop visits, %ld restarts from the save, %ld window closes, %ld losses of the "
        "focus, %ld clicks on a dialog's button answered; trades (purchases, repairs, sales): the "
        "bakery's shop %ld %ld %ld, the pizza shop's %ld %ld %ld, the boutique's %ld %ld %ld; %ld "
        "stretches of the campaign's player clicking one point 20 times or more in a row (%ld updates); "
        "the longest stretch of Play with no move taking effect %ld updates (of the seeds that held %ld); "
        "%d seeds failed\n",
        location, seed, figures.runs, figures.moves, figures.updates, figures.days, figures.shopVisits,
        figures.restarts, figures.windowCloses, figures.focusLosses, figures.dialogAnswers,
        figures.trades.purchases[0], figures.trades.repairs[0], figures.trades.sales[0],
        figures.trades.purchases[1], figures.trades.repairs[1], figures.trades.sales[1],
        figures.trades.purchases[2], figures.trades.repairs[2], figures.trades.sales[2],
        figures.repeatedStretches, figures.repeatedUpdates, seedIdle, heldIdle, failed);
}

// The fixed cases' situations by the name --until takes; nullopt for another.
std::optional<Situation> SituationNamed(const std::string& name) {
    if (name == "oven-sold")
        return OvenSoldInTheShopBefore(6, 2);
    if (name == "sdd-up-as-lost")
        return DialogUpAsTheAccountsCome(L"SDD", L"FailedDialog");
    if (name == "summer-replayed")
        return CollectionHeldAsADayIsPlayedAgain(L"summer", 1);
    if (name == "menu-after-restart")
        return MainMenuComingInAfterARestart();
    return std::nullopt;
}

int LongRun(int argc, char** argv) {
    std::optional<Situation> until;
    std::string which;
    long seeds = 0;
    long from = 1;
    int moves = 200;
    bool shrink = true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--no-shrink")
            shrink = false;
        else if (option == "--long" && *value)
            which = argv[++i];
        else if (option == "--seeds" && *value)
            seeds = std::atol(argv[++i]);
        else if (option == "--from" && *value)
            from = std::atol(argv[++i]);
        else if (option == "--moves" && *value)
            moves = std::atoi(argv[++i]);
        else if (option == "--until" && (until = SituationNamed(value)))
            ++i;
        else
            return 2;
    }
    if (seeds < 1 || moves < 1)
        return 2;
    Game::RandomFigures figures;
    long heldIdle = 0;
    int failed = 0;
    for (long seed = from; seed < from + seeds; ++seed)
        for (const Game::CampaignLocation& location : kCampaignLocations) {
            if (which != "all" && which != location.option)
                continue;
            std::string failure;
            Game::RandomFigures seedFigures;
            if (Game::CheckRandomRuns(location, static_cast<uint64_t>(seed), 1, moves, &seedFigures, &failure,
                                      shrink, until ? &*until : nullptr)) {
                heldIdle = std::max(heldIdle, seedFigures.longestIdle);
            } else {
                ++failed;
                std::fprintf(stderr, "FAILED %s seed %ld:\n%s\n", location.option, seed, failure.c_str());
            }
            figures.Add(seedFigures);
            PrintFigures(location.option, seed, figures, seedFigures.longestIdle, heldIdle, failed);
        }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--long") {
        const int code = LongRun(argc, argv);
        if (code == 2)
            std::fprintf(stderr,
                         "usage: kit_randomplayer --long bakery|pizza|boutique|all --seeds N [--from S] "
                         "[--moves M] [--no-shrink] [--until "
                         "oven-sold|sdd-up-as-lost|summer-replayed|menu-after-restart]\n");
        return code;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
