#pragma once
#include "common/CampaignPlayer.h"
#include "common/DemoHarness.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class AppBase;
}

// A careless player: the game played headless from a location's progress map by
// moves RapidCheck generates from a seed (clicks and drags on the game's own
// objects and anywhere, keys, waits, and stretches where the campaign's player
// goes on: the map's Play, the shop, the day's intro and its serving, the
// accounts; the main menu and the town map lead back to the location), watched
// after every update by the day's checks and the town's (TownChecks.h). A run that
// fails is shrunk by RapidCheck to the few moves that show the fault, printed as
// the list of moves a fixed case plays again.
namespace Game {

// The moves need nothing of a model: each finds its place in the game as it plays.
struct RandomModel {};
class RandomRun;

class Move : public rc::state::Command<RandomModel, RandomRun> {
public:
    // The move's records from this update on; the updates it lasts.
    virtual int Start(Kit::AppBase& app, RandomRun& run,
                      std::vector<DemoHarness::ScriptStep>& records) const = 0;
    // Each later update it lasts (the campaign's player adds its records).
    virtual void Go(Kit::AppBase&, RandomRun&, std::vector<DemoHarness::ScriptStep>&) const {}
};
using MoveRef = std::shared_ptr<const Move>;
using Moves = std::vector<MoveRef>;

// The moves, as a fixed case writes them. A thing is one of the game's objects the
// mouse can take, counted on the screen as it is (its scene's objects, the trays of
// its pieces, its buttons; a dialog's buttons alone while one is up), the number
// taken modulo their count; dx and dy are in hundredths of its half width and
// height from its middle.
MoveRef Tap(int thing, int dx, int dy);
MoveRef RightTap(int thing);
MoveRef TapAt(int x, int y);
MoveRef Drag(int from, int to);
MoveRef Press(int key);
MoveRef Wait(int updates);
// The campaign's player goes on for that many updates.
MoveRef Play(int updates);

// Moves generated as a careless person plays: about `count` of them.
rc::Gen<Moves> GenMoves(int count);

// What a run went through.
struct RandomFigures {
    long runs = 0;
    long moves = 0;
    long updates = 0;
    long days = 0;
    long shopVisits = 0;
    void Add(const RandomFigures& other);
};

// Plays the moves on a fresh game of the location, from its first day on, under
// the day's and the town's checks, and a while after the last. The first fault
// (empty when none).
std::string PlayMoves(const CampaignLocation& location, const Moves& moves, RandomFigures* figures = nullptr);

// Checks the property "every run of moves holds" for the location with
// RapidCheck: `runs` runs from the seed, each of up to `moves` moves; a failing
// one is shrunk (unless `shrink` is false) and printed. True when every run held.
bool CheckRandomRuns(const CampaignLocation& location, uint64_t seed, int runs, int moves,
                     RandomFigures* figures = nullptr, std::string* failure = nullptr, bool shrink = true);

} // namespace Game
