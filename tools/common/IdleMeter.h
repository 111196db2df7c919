#pragma once
// What a program costs while nothing moves on its screen, for kit_idlecpu (the
// framework demo) and kit_gameidlecpu (the game's own screens): headless drivers
// and a scratch home, and an invisible widget whose update, run by the loop on the
// main thread, waits until the program is where it should be, lets it settle,
// takes the readings over the given seconds and ends the run.
#include "Framework/App/AppBase.h"
#include "Framework/Widgets/Widget.h"

#include <ctime>
#include <functional>
#include <string>

namespace IdleMeter {

double WallSeconds();
// Processor seconds of CLOCK_PROCESS_CPUTIME_ID or CLOCK_THREAD_CPUTIME_ID.
double CpuSeconds(clockid_t clock);

// SDL's dummy drivers (the audio's only, with a real window), and the settings,
// saves and instance lock in a scratch folder of the program's own, removed when
// it goes.
class ScratchHome {
public:
    explicit ScratchHome(const std::string& program, bool realWindow = false);
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    bool Made() const { return !folder.empty(); }
    // For a program that ends without its destructors.
    void Remove();

private:
    std::string folder;
};

struct Reading {
    double wall = 0;
    double cpu = 0;     // the whole process
    double mainCpu = 0; // the main thread
    int updates = 0;
    int draws = 0;
    int sleeps = 0;               // the main loop's waits, each followed by a wake
    double peakMegabytes = 0;     // the process's largest resident size so far
    double residentMegabytes = 0; // its resident size as the measurement ends
    // "still for 5.00 s: 2.10 % of one core (main thread 1.20 %); 500 updates (100.0 a second), 5 frames
    // drawn (1.0 a second), 100 waits of the loop (20.0 a second); peak memory 98.1 MB, resident 97.5 MB"
    std::string Describe() const;
};

class Probe : public Kit::Widget {
public:
    // `arrived` (called on every update with the wall clock) says whether the
    // program is on the screen to measure; it may ask for it meanwhile.
    Probe(Kit::AppBase& app, double settleSeconds, double seconds, std::function<bool(double now)> arrived);

    void Update() override;
    bool Measured() const { return reading.wall > 0; }

    Reading reading;

private:
    Kit::AppBase& app;
    const double settleSeconds;
    const double seconds;
    std::function<bool(double now)> arrived;
    double readyAt = -1;
    double startWall = -1;
    double startCpu = 0;
    double startMainCpu = 0;
    int startUpdates = 0;
    int startDraws = 0;
    int startSleeps = 0;
};

} // namespace IdleMeter
