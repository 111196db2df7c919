// A careless player on every location's days and shops (common/RandomPlayer.h):
//
//   kit_randomplayer [GoogleTest options]
//                      the fixed seeds of each location, and the cases faults
//                      were shrunk to
//   kit_randomplayer --long bakery|pizza|boutique|all --seeds N [--from S] [--moves M]
//                    [--no-shrink]
//                      N runs of up to M moves (default 200) from the seeds S, S+1,
//                      ... (default 1) for each location named, each failing one
//                      shrunk (unless --no-shrink) and printed; the figures after
//                      each. Exit code 1 when a run failed.
//
// Run from the repository root (where Data/ is).
#include "common/CampaignPlayer.h"
#include "common/RandomPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Game;
using namespace Platform;

const CampaignLocation& kBakery = kCampaignLocations[0];
const CampaignLocation& kPizzaShop = kCampaignLocations[1];
const CampaignLocation& kBoutique = kCampaignLocations[2];

// Where the bakery shop before day 2 shows the oven it offers beside the first
// (spot 25).
constexpr int kSecondOvenX = 720, kSecondOvenY = 700;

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

// The book shop's trades: a career with cash, whose shop before day 2 and
// before day 3 (after day 2 won) the errand and the campaign's player trade in;
// the game quit on day 3 and started again, the shop before it visited again.
TEST(RandomPlayer, TradesAndTheSave_pizza) {
    EXPECT_EQ(PlayMoves(kPizzaShop, Career{2, 600}, {Play(1500), Play(9000), Quit(), Play(1500)}), "");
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

// The collection shop's trades: a career with cash, whose errand buys the summer
// collection before day 2, carried into the shop before day 3; the game quit on
// day 3 and started again, the shop before it visited again.
TEST(RandomPlayer, TradesAndTheSave_boutique) {
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 600}, {Play(1500), Play(9000), Quit(), Play(1500)}), "");
}

// A path effect (a bonus's sparkles) shown as the day's menu paused day 2: its
// time stands with the paused day.
TEST(RandomPlayer, PathEffectOfAPausedDay_boutique) {
    EXPECT_EQ(PlayMoves(kBoutique, Career{2, 0}, {Play(3000), Press(VK_ESCAPE), Wait(600)}), "");
}

// The figures so far, after a seed of a location.
void PrintFigures(const char* location, long seed, const Game::RandomFigures& figures, int failed) {
    std::fprintf(
        stderr,
        "after %s seed %ld: %ld runs (shrinking's included), %ld moves, %ld updates, %ld days to their "
        "accounts, %ld shop visits, %ld restarts from the save, %ld window closes, %ld losses of the "
        "focus; trades (purchases, repairs, sales): the bakery's shop %ld %ld %ld, the pizza shop's %ld %ld "
        "%ld, the boutique's %ld %ld %ld; %ld stretches of the campaign's player clicking one point 20 times "
        "or more in a row (%ld updates); %d seeds failed\n",
        location, seed, figures.runs, figures.moves, figures.updates, figures.days, figures.shopVisits,
        figures.restarts, figures.windowCloses, figures.focusLosses, figures.trades.purchases[0],
        figures.trades.repairs[0], figures.trades.sales[0], figures.trades.purchases[1],
        figures.trades.repairs[1], figures.trades.sales[1], figures.trades.purchases[2],
        figures.trades.repairs[2], figures.trades.sales[2], figures.repeatedStretches,
        figures.repeatedUpdates, failed);
}

int LongRun(int argc, char** argv) {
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
        else
            return 2;
    }
    if (seeds < 1 || moves < 1)
        return 2;
    Game::RandomFigures figures;
    int failed = 0;
    for (long seed = from; seed < from + seeds; ++seed)
        for (const Game::CampaignLocation& location : kCampaignLocations) {
            if (which != "all" && which != location.option)
                continue;
            std::string failure;
            if (!Game::CheckRandomRuns(location, static_cast<uint64_t>(seed), 1, moves, &figures, &failure,
                                       shrink)) {
                ++failed;
                std::fprintf(stderr, "FAILED %s seed %ld:\n%s\n", location.option, seed, failure.c_str());
            }
            PrintFigures(location.option, seed, figures, failed);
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
                         "[--moves M]\n");
        return code;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
