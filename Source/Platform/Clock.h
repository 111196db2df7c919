#pragma once
#include <atomic>
#include <cstdint>

namespace Platform {

// Milliseconds with 32-bit wrap-around, as the main loop counts them, and a way to
// wait. The loop takes a Clock so that tests and demo playback can drive time
// themselves instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Wall time from the steady clock.
class SteadyClock : public Clock {
public:
    uint32_t Milliseconds() override;
    void Sleep(uint32_t milliseconds) override;
};

// Time that moves only when told to; Sleep advances it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now(start) {}
    uint32_t Milliseconds() override { return now.load(); }
    void Sleep(uint32_t milliseconds) override { now += milliseconds; }
    void Advance(uint32_t milliseconds) { now += milliseconds; }

private:
    std::atomic<uint32_t> now;
};

} // namespace Platform
