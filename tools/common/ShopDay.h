#pragma once

#include "common/DemoHarness.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class GameApp;
class PlayingScreen;
} // namespace Kit

namespace Game {

// The game, without its logos and title, with a player of its own ("Baker", made
// when the save file has none) on a day of a location of the town, chosen as the
// town map chooses it; the shop itself is loaded by "load_screen(<its name>)". A
// later day that brings equipment of its own has it in the player's record of the
// day, as the way there from the town map would have it.
std::unique_ptr<Kit::GameApp> MakeShopDayGame(int level, int day);

// A player of a shop served with the cursor: the click to make at an update, if
// any, and what it clicks.
class ShopClicker {
public:
    virtual ~ShopClicker() = default;
    virtual bool Decide(int update, int& x, int& y, std::string& what) = 0;
};

// A shop's day played to its accounts, as part of a run's player: from a given
// update on, the clicks of a ShopClicker (one at a time, each on the update after
// its decision), a click on the break power-up's tray whenever a cup is on it and
// customers wait, and once the outro shows the accounts, a click on their Continue
// button, which stores the day and goes on.
class ShopDayPlayer {
public:
    ShopDayPlayer(ShopClicker& player, int fromUpdate) : player(player), fromUpdate(fromUpdate) {}

    void AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records);
    int OutroAt() const { return outroAt; }
    bool GoalReached() const { return goalReached; }
    int BreaksTaken() const { return breaksTaken; }
    // What the day asked of its player was met: on a day with a break, a cup
    // earned and a break taken with it; the order hint seen on a day of hints
    // (each missing one is printed).
    bool MetTheDaysParts() const;

    static constexpr int kContinueDelay = 300;

private:
    void NoteDaysParts(Kit::PlayingScreen& screen);

    ShopClicker& player;
    int fromUpdate;
    int outroAt = -1;
    bool goalReached = false;
    int breaksTaken = 0;
    bool breakDay = false;
    bool cupSeen = false;
    bool breakOn = false;
    bool hintDay = false;
    bool hintSeen = false;
};

// What the cursor shops' day tools share: the run's start (the console loads the
// shop's screen, the intro's Start opens the day), the state a recorded day's
// checksum covers, a line on where a run is, and the day the command line chose.
class ShopDayDemo {
public:
    ShopDayDemo(int level, std::wstring screen, std::string label)
        : level(level), screen(std::move(screen)), label(std::move(label)) {}

    // Updates until the main menu is up and the shop's screen switch, and the
    // intro's Start.
    static constexpr int kConsoleAt = 600;
    static constexpr int kIntroStartAt = 1300;

    std::vector<DemoHarness::ScriptStep> StartScript() const;
    // The widget tree, the update count, the shop's day (phase, cash, result,
    // commands waiting, scene objects) and the current player's progress here.
    uint64_t StateChecksum(Kit::AppBase& app) const;
    std::string Describe(Kit::AppBase& app) const;
    // The chosen day is earned by the current player, with money booked here.
    bool DayEarned() const;

    // "day<N>": the day of a recorded run; false for anything else.
    bool ParseDay(const std::string& run);
    // Nothing or "--day N" from argv[at] on.
    bool ParseDayOption(int argc, char** argv, int at);

    int level;
    std::wstring screen;
    std::string label;
    int day = 1;
};

} // namespace Game
