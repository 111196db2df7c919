#pragma once

namespace Kit {

// A periodic divider of the 10 ms update tick: Tick() answers true once every
// `period` calls. A period of 0 (never produced by SetPeriodMs) never fires.
class TimerCounter {
public:
    TimerCounter() = default;
    TimerCounter(const TimerCounter&) = default;
    TimerCounter& operator=(const TimerCounter&) = default;
    virtual ~TimerCounter();

    // Milliseconds to whole ticks: below 10 ms counts as 10, the rest is rounded
    // down to a multiple of 10 (95 ms -> 9 ticks). Restarts the count.
    void SetPeriodMs(unsigned ms);
    // Sets the period in ticks directly and restarts the count.
    void SetPeriodTicks(int ticks);

    // Counts one tick; true (and the count back to 0) when the period is reached.
    bool Tick();
    void Reset() { count = 0; }

    int GetPeriod() const { return period; }
    int GetCount() const { return count; }

private:
    int count = 0;
    int period = 1;
};

} // namespace Kit
