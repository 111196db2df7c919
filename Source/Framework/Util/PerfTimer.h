#pragma once
#include <cstdint>

namespace Kit {

// A high-resolution stopwatch in milliseconds.
class PerfTimer {
public:
    void Start();
    // Fixes the duration and stops; does nothing when not running.
    void Stop();
    // The duration so far while running (the timer keeps running), else the last
    // duration; 0.0 for a timer that never ran.
    double GetDuration();
    bool IsRunning() const { return running; }

private:
    void CalcDuration();

    int64_t startCount = 0;
    double duration = 0.0;
    bool running = false;
};

} // namespace Kit
