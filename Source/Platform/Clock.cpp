/*
 * Serves the main loop from the steady clock, keeping the low 32 bits of its millisecond count, so
 * readings wrap about every 49.7 days.
 */
#include "Platform/Clock.h"

#include <chrono>
#include <thread>

namespace Platform {

uint32_t SteadyClock::Milliseconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SteadyClock::Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Platform
