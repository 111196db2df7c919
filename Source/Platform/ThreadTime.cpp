/*
 * Reads the calling thread's processor clock and its context switch counts from the system.
 */
#include "Platform/ThreadTime.h"

#include <sys/resource.h>

#include <ctime>

namespace Platform {

ThreadTimes CurrentThreadTimes() {
    ThreadTimes times;
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    times.processorMs = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    rusage usage{};
    // On failure both counts keep their initial zeros.
    if (getrusage(RUSAGE_THREAD, &usage) == 0) {
        times.waits = usage.ru_nvcsw;
        times.preemptions = usage.ru_nivcsw;
    }
    return times;
}

} // namespace Platform
