#pragma once

#include "common/DemoHarness.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kit {
class AppBase;
class CustomerManager;
} // namespace Kit

namespace Kit::Bench {

// A day of a shop served with the cursor, headless on the null platform at the
// game's 1024 x 768, kept busy for its busy-frame benchmark: the shop's own part
// fills it (Refresh), moves the mouse over it (MoveMouse) and counts what it
// shows (Count); the rest (loading the shop, starting its day, timing a frame,
// the two drawing paths, the day's customers) is the same for every shop.
class BusyShopDay {
public:
    // Four customers at the counter.
    static constexpr int kCustomers = 4;

    BusyShopDay(std::unique_ptr<Kit::AppBase> game, const std::string& scratch);
    virtual ~BusyShopDay() = default;

    // Loads the shop from the console's command "load_screen(<screen>)", starts
    // the day and fills the shop. False with the reason in `error`.
    bool Start(const std::wstring& screen, std::string& error);

    // One frame: a mouse move, an update, then a draw; the seconds of each.
    void Frame(double& update, double& draw);

    // 0: the path a user of this machine gets (3-D asked for, the display's test
    // decides); 1: the software path (3-D off: the program's own kernels).
    void UsePath(int path);

    int Customers() const;
    Kit::AppBase& App() { return app; }

    // Keeps the shop busy.
    virtual void Refresh() = 0;
    // What the shop shows this frame, added up by name over the timed frames.
    virtual void Count(std::map<std::string, int64_t>& counts) const = 0;

protected:
    // Fills the started day (Refresh); false, with the reason, when it lacks what
    // the benchmark needs.
    virtual bool Ready(std::string& error) = 0;
    // The frame's mouse move, `sweep` going round 0 to 859.
    virtual void MoveMouse(int sweep) = 0;

    // Up to kCustomers customers of the day's list, in turn.
    void FillCustomers(Kit::CustomerManager& customers);

private:
    template <typename Done> bool StepUntil(Done done);
    void Steps(int updates);

    DemoHarness::HeadlessRun run;
    Kit::AppBase& app;
    size_t customerCount = 0;
    int sweep = 0;
};

// The scratch folder of a benchmark's game, "<temp>/kit_bench_<name>_XXXXXX".
std::string ScratchFolder(const char* name);

// The busy-frame benchmark of a shop made by `make` (once for the process: the
// game's managers are the process's) on the path of the state's argument: the
// update's and the draw's time, whether it drew and on what, and the mean of
// each of the shop's counts per timed frame.
void TimeBusyFrames(benchmark::State& state, std::unique_ptr<BusyShopDay> (*make)(),
                    const std::wstring& screen);

} // namespace Kit::Bench
