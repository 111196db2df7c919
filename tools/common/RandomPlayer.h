#pragma once
#include "common/CampaignPlayer.h"
#include "common/DemoHarness.h"
#include "common/TownChecks.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <cstdint>
#include <functional>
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
// after every update by the day's checks and the town's (TownChecks.h), and
// against standing idle: the campaign's player going on for long with no move
// taking effect (no screen coming, no dialog coming or going, the cash and the
// day standing still) fails the run. A run that fails is shrunk
// by RapidCheck to the few moves that show the fault, printed as the list of
// moves a fixed case plays again.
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
    // Whether the campaign's player goes on while it lasts (Play): the run is then
    // to move the game on.
    virtual bool GoesOn() const { return false; }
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
// A click on the button of that name (lower case) of a dialog that takes the
// mouse; nothing when none is shown. Fixed cases only: the long runs tap things.
MoveRef Button(const std::string& name);
// A press held on a thing for that many updates; a double click on a thing.
MoveRef Hold(int thing, int updates);
MoveRef DoubleTap(int thing);
// Characters typed on the keyboard ('\b' Backspace, '\r' Return).
MoveRef Type(const std::string& text);
// The window's close button; the same with the question it asks answered Yes
// (the game ends, and starts again from its save); the window losing the focus
// for that many updates.
MoveRef CloseWindow();
MoveRef Quit();
MoveRef Blur(int updates);

// Moves generated as a careless person plays: about `count` of them.
rc::Gen<Moves> GenMoves(int count);

// What a run went through.
struct RandomFigures {
    long runs = 0;
    long moves = 0;
    long updates = 0;
    long days = 0;
    long shopVisits = 0;
    // Stretches where the campaign's player clicked one point 20 times or more in
    // a row, and the updates they took.
    long repeatedStretches = 0;
    long repeatedUpdates = 0;
    // The game quit and started again from its save; the window's close button;
    // the window's focus lost.
    long restarts = 0;
    long windowCloses = 0;
    long focusLosses = 0;
    // Clicks on a dialog's button that the dialog answered (AnswerCheck).
    long dialogAnswers = 0;
    // The longest stretch of Play moves' updates with no move taking effect (the
    // largest of the runs added).
    long longestIdle = 0;
    ShopTrades trades;
    void Add(const RandomFigures& other);
};

// Where a run's player begins: on a day of the location, the days before it won
// (a day past the location's last counts on from its first again), with that
// much more cash.
struct Career {
    int firstDay = 1;
    int money = 0;
};

// Careers as the long runs meet them: a new player most often.
rc::Gen<Career> GenCareer();
// As RapidCheck shows a career, and a fixed case writes it.
void showValue(const Career& career, std::ostream& os);

// Plays the moves on a fresh game of the location, from the career's first day
// on (by default a new player's first), under the day's, the town's and the
// answers' checks, and a while after the last. A game the moves end (its Quit,
// the window closed) is started again from its save. The first fault (empty
// when none).
std::string PlayMoves(const CampaignLocation& location, const Moves& moves, RandomFigures* figures = nullptr);
std::string PlayMoves(const CampaignLocation& location, const Career& career, const Moves& moves,
                      RandomFigures* figures = nullptr);

// What a fixed case was made for: after every update of its run, whether the
// run is in that situation now (the test may keep what it saw of the updates
// before, such as the cash).
struct Situation {
    std::string name;
    std::function<bool(Kit::AppBase&)> reached;
};
// Plays the moves as PlayMoves does, the situation looked for after every
// update: the first fault, else a fault when the run never came to it; empty
// when the run held and came to it.
std::string PlayMovesTo(const Situation& situation, const CampaignLocation& location, const Career& career,
                        const Moves& moves);

// Checks the property "every run of moves holds" for the location with
// RapidCheck: `runs` runs from the seed, each of up to `moves` moves; a failing
// one is shrunk (unless `shrink` is false) and printed. True when every run held.
// With `until`, a run that comes to the situation ends there and fails, so that
// its moves are printed (shrunk to the fewest that still come to it): the way to
// a fixed case's moves.
bool CheckRandomRuns(const CampaignLocation& location, uint64_t seed, int runs, int moves,
                     RandomFigures* figures = nullptr, std::string* failure = nullptr, bool shrink = true,
                     const Situation* until = nullptr);

} // namespace Game
