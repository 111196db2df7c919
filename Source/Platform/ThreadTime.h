#pragma once

namespace Platform {

// What the calling thread has had so far: processor time in milliseconds, and
// the times it gave the processor up, to wait (for a lock, say) or because the
// system gave it to another thread.
struct ThreadTimes {
    double processorMs = 0;
    long waits = 0;
    long preemptions = 0;
};
ThreadTimes CurrentThreadTimes();

} // namespace Platform
