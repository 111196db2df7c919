#include "Game/Scene/TimerCounter.h"

namespace Kit {

TimerCounter::~TimerCounter() {
    count = 0;
    period = 1;
}

void TimerCounter::SetPeriodMs(unsigned ms) {
    if (ms < 10)
        ms = 10;
    period = static_cast<int>(ms / 10); // at most 429496729, fits an int
    count = 0;
}

void TimerCounter::SetPeriodTicks(int ticks) {
    period = ticks;
    count = 0;
}

bool TimerCounter::Tick() {
    // A period below 1 can never be reached; not counting keeps the count from
    // running up to an overflow.
    if (period < 1)
        return false;
    ++count;
    if (count == period) {
        count = 0;
        return true;
    }
    return false;
}

} // namespace Kit
