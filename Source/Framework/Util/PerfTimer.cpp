/*
 * Measures elapsed time as the difference of two monotonic clock readings, converted to
 * milliseconds whenever it is asked for or stopped.
 */
#include "Framework/Util/PerfTimer.h"

#include <chrono>

namespace Kit {

namespace {
using CounterClock = std::chrono::steady_clock;

int64_t CounterNow() {
    return CounterClock::now().time_since_epoch().count();
}

constexpr double kCountsPerSecond =
    static_cast<double>(CounterClock::period::den) / static_cast<double>(CounterClock::period::num);
} // namespace

// Starting a running timer moves its start point; the time before is not added.
void PerfTimer::Start() {
    running = true;
    startCount = CounterNow();
}

void PerfTimer::Stop() {
    if (!running)
        return;
    CalcDuration();
    running = false;
}

double PerfTimer::GetDuration() {
    if (running)
        CalcDuration();
    return duration;
}

void PerfTimer::CalcDuration() {
    int64_t elapsed = CounterNow() - startCount;
    duration = static_cast<double>(elapsed * 1000) / kCountsPerSecond;
}

} // namespace Kit
