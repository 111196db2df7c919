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

using Game::kCampaignLocations;

// Moves of a run in the fixed cases: a run takes a day or two of the location
// with its shop and the ways out and back.
constexpr int kMoves = 150;

// Each seed's run of kMoves in the sanitizer build takes under a minute; a seed
// found in a longer run is checked with its own run's moves.
void CheckSeeds(const Game::CampaignLocation& location, std::initializer_list<uint64_t> seeds,
                int moves = kMoves) {
    for (const uint64_t seed : seeds) {
        std::string failure;
        EXPECT_TRUE(Game::CheckRandomRuns(location, seed, 1, moves, nullptr, &failure))
            << "seed " << seed << ": " << failure;
    }
}

// A relaxed eighth day, whose accounts close as its goal is reached, with a
// cookie on the cookie oven's shelf: nothing is charged and the cookie stays
// (seed 8286 of a 400-move run; by hand: its run takes minutes).
TEST(RandomPlayer, DISABLED_RelaxedDayLeavesItsProducts_bakery) {
    CheckSeeds(kCampaignLocations[0], {8286}, 400);
}

// Six days with nine visits of the shop, left and come back to.
TEST(RandomPlayer, Seeds_bakery) {
    CheckSeeds(kCampaignLocations[0], {3});
}

// The game closed mid-day through the day's menu and the exit question: a cake
// on the mixer's shelf (2010, day 2) and one in the heroine's hands (2012, day 3)
// go with the game, not lost from the day.
TEST(RandomPlayer, GameClosedMidDay_bakery) {
    CheckSeeds(kCampaignLocations[0], {2010, 2012});
}

// Day 3's menu opened in the update its accounts changed (seed 8109 of a 400-move
// run, its first 40 moves): the paused screen refreshes the cash shown at its
// first update after the menu, and the day's checks wait for it.
TEST(RandomPlayer, CashChangedAsTheDayPaused_bakery) {
    using namespace Game;
    using Platform::VK_ESCAPE;
    const Moves moves = {
        Wait(201),        TapAt(483, 300),   Wait(383),         Play(3160),        Play(3329),
        Tap(27, 66, 77),  Tap(51, 9, -65),   Wait(355),         Tap(0, 4, 81),     Play(2876),
        Play(517),        Wait(230),         Tap(39, -25, -72), Tap(45, -54, -21), Play(1934),
        Tap(3, 73, -73),  Play(3054),        RightTap(57),      Tap(28, -48, -24), Tap(2, 36, -16),
        Tap(48, 53, -38), Tap(45, 99, -45),  Tap(34, 51, 51),   Tap(33, -90, -60), Play(3910),
        Press(VK_ESCAPE), Play(509),         Play(1725),        Play(987),         Tap(51, 67, 70),
        Tap(23, 99, 26),  Drag(56, 47),      Tap(45, -98, 70),  Play(589),         Play(1688),
        Drag(57, 19),     Tap(63, -56, -58), Play(1619),        Tap(13, 0, -19),   Play(3097)};
    EXPECT_EQ(PlayMoves(kCampaignLocations[0], moves), "");
}

// Its first day, the book shop's buy and the second day.
TEST(RandomPlayer, Seeds_pizza) {
    CheckSeeds(kCampaignLocations[1], {5});
}

// The first day, where a stray tap picks up a cola that the campaign's player
// then throws into the bin, whose pictures have no throw-away animation.
TEST(RandomPlayer, ColaBinned_pizza) {
    CheckSeeds(kCampaignLocations[1], {2006});
}

// A cola lifted off its tray and dropped onto the cooler, which takes its own
// drink back (seed 8108 of a 400-move run, its first 36 moves, day 2).
TEST(RandomPlayer, ColaPutBackIntoTheCooler_pizza) {
    using namespace Game;
    using Platform::VK_ESCAPE;
    using Platform::VK_RETURN;
    using Platform::VK_TAB;
    const Moves moves = {Tap(57, 58, 61),  Tap(51, -43, -54), Play(1167),       Play(1695),
                         Tap(13, 38, 78),  Tap(25, -17, 18),  Tap(11, 62, -20), Wait(276),
                         Play(3406),       Press(VK_TAB),     Wait(166),        Tap(36, 1, -2),
                         TapAt(49, 405),   Tap(2, -5, 18),    Press(VK_ESCAPE), Wait(389),
                         Tap(36, -53, 87), Play(4180),        Press(VK_RETURN), Wait(356),
                         Wait(214),        Play(1127),        Play(4033),       Play(3879),
                         Tap(31, 38, -31), Tap(0, -16, 7),    Tap(19, -88, -2), Wait(138),
                         TapAt(903, 92),   Tap(2, -53, -57),  Play(4390),       Wait(139),
                         Press(VK_TAB),    Play(4952),        Tap(55, -86, 62), Drag(13, 14)};
    EXPECT_EQ(PlayMoves(kCampaignLocations[1], moves), "");
}

// A cola its customers refuse, dropped onto the blender's coaster that holds a
// finished lemonade (seed 8567 of a 400-move run, its first 124 moves, day 3):
// the cola goes back to the cursor and the lemonade stays (by hand: about a
// minute in the sanitizer build; BlenderWorkTest holds the fault itself).
TEST(RandomPlayer, DISABLED_ColaRefusedOnALemonadesCoaster_pizza) {
    using namespace Game;
    using Platform::VK_ESCAPE;
    using Platform::VK_RETURN;
    using Platform::VK_SPACE;
    using Platform::VK_TAB;
    const Moves moves = {
        Tap(57, 78, 35),    Play(1624),        TapAt(264, 374),  Tap(3, 84, 71),     Wait(251),
        Press(VK_TAB),      Tap(44, 86, 16),   Tap(41, 64, -89), Play(3947),         Wait(40),
        Tap(48, -7, 29),    Wait(137),         Play(2792),       Tap(50, -100, -82), Play(548),
        Tap(21, 76, -49),   Tap(55, -65, 52),  Wait(146),        Drag(44, 61),       Tap(12, 64, -11),
        Tap(38, -1, 24),    Wait(272),         Play(1054),       Play(4755),         Tap(19, 11, -17),
        Wait(217),          Play(1549),        Tap(56, -98, 88), Tap(20, 37, -80),   Play(2704),
        Play(4942),         Tap(59, 27, 25),   Play(3768),       TapAt(622, 140),    Play(4771),
        Wait(58),           RightTap(8),       TapAt(59, 649),   Play(447),          RightTap(58),
        Tap(52, 69, -82),   TapAt(901, 85),    Drag(18, 53),     Play(1606),         Play(4050),
        TapAt(106, 651),    Tap(13, 92, -56),  Wait(189),        Play(629),          Play(1968),
        Play(3380),         Play(4726),        Tap(46, -14, 39), Drag(8, 21),        Drag(26, 59),
        Drag(46, 33),       Tap(54, -28, 68),  Play(3438),       RightTap(0),        Play(3621),
        Play(2247),         Press(VK_SPACE),   Play(441),        Play(2213),         Play(482),
        TapAt(648, 329),    Tap(31, 0, 53),    Tap(56, 2, 80),   Tap(34, 0, 79),     Press(VK_ESCAPE),
        TapAt(727, 430),    Press(VK_ESCAPE),  Play(3129),       Tap(29, 58, 31),    Tap(54, 97, -55),
        Play(442),          Tap(57, -88, -27), Play(221),        Tap(35, 36, -19),   Play(1982),
        Press(VK_SPACE),    Press(VK_SPACE),   Tap(16, 88, 84),  Wait(16),           Tap(21, -83, 35),
        Tap(15, -91, 16),   Wait(181),         Wait(91),         Wait(352),          Tap(44, 44, -37),
        Tap(47, -100, -50), Wait(176),         Tap(1, 60, 13),   Play(2655),         Press(VK_RETURN),
        Play(2256),         Tap(27, -95, -39), Play(4690),       Tap(60, 88, 34),    Drag(34, 46),
        Tap(56, -71, 1),    Wait(150),         TapAt(792, 452),  TapAt(182, 295),    Play(2591),
        Tap(10, 50, 80),    Tap(10, 49, 1),    Tap(57, -9, 42),  TapAt(115, 590),    Play(2987),
        Wait(257),          Wait(64),          Tap(6, 86, 45),   RightTap(49),       Tap(56, -64, 39),
        Tap(46, -69, 41),   Drag(29, 42),      Wait(162),        TapAt(844, 706),    Press(VK_RETURN),
        Drag(37, 19),       Wait(20),          Wait(237),        Tap(15, 39, 74)};
    EXPECT_EQ(PlayMoves(kCampaignLocations[1], moves), "");
}

// Day 2 asked to quit as a money text's life ended (seed 3013 of a 700-move
// run, its first 14 moves): the paused screen hands the text back at its first
// update after the question, and the day's checks wait for it.
TEST(RandomPlayer, MoneyTextEndedAsTheDayPaused_pizza) {
    using namespace Game;
    const Moves moves = {Play(1758), Drag(21, 43), TapAt(287, 597),  Tap(27, -62, 99), Play(4159),
                         Play(3770), Play(1615),   Tap(23, 48, -49), Play(4598),       Play(4316),
                         Wait(381),  RightTap(4),  Tap(40, -17, 66), Play(1660)};
    EXPECT_EQ(PlayMoves(kCampaignLocations[1], moves), "");
}

// A relaxed day, which has no clock, played on after every day was won (seed 4094
// of a 900-move run; by hand: its run takes minutes).
TEST(RandomPlayer, DISABLED_RelaxedDayWithoutAClock_pizza) {
    CheckSeeds(kCampaignLocations[1], {4094}, 900);
}

// Two days, each with its shop before it.
TEST(RandomPlayer, Seeds_boutique) {
    CheckSeeds(kCampaignLocations[2], {2});
}

// A path effect (a bonus's sparkles) shown as the day's menu paused the day on
// day 2: its time stands with the paused day (by hand: its run takes minutes).
TEST(RandomPlayer, DISABLED_PathEffectOfAPausedDay_boutique) {
    CheckSeeds(kCampaignLocations[2], {6106});
}

// The moves of a player who only goes on: the campaign's player through the
// location's days and shops, for that many updates in stretches of 4,000.
Game::Moves GoingOn(int updates) {
    Game::Moves moves;
    for (int played = 0; played < updates; played += 4000)
        moves.push_back(Game::Play(4000));
    return moves;
}

// Every bakery day and shop under the town's checks, the campaign's way (by hand:
// some minutes; the owned and offered checks' mutations are seen in it).
TEST(RandomPlayer, DISABLED_GoingOn_bakery) {
    EXPECT_EQ(Game::PlayMoves(kCampaignLocations[0], GoingOn(200000)), "");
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
