#include "Platform/StopSignals.h"

#include <atomic>
#include <csignal>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int Watched[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<bool> stopRequested{false};
std::atomic<bool> stopTaken{false};
std::atomic<int> stopEndsProcess{0};
struct sigaction previous[sizeof(Watched) / sizeof(Watched[0])];

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

extern "C" void OnStopSignal(int number) {
    // Only async-signal-safe work here: a flag, or leaving at once.
    if (stopRequested.exchange(true) || stopEndsProcess.load() > 0)
        _exit(128 + number);
}

} // namespace

StopSignalWatch::StopSignalWatch() {
    stopRequested = false;
    stopTaken = false;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof(Watched) / sizeof(Watched[0]); ++i)
        sigaction(Watched[i], &action, &previous[i]);
}

StopSignalWatch::~StopSignalWatch() {
    for (size_t i = 0; i < sizeof(Watched) / sizeof(Watched[0]); ++i)
        sigaction(Watched[i], &previous[i], nullptr);
}

bool StopSignalWatch::TakeStopRequest() {
    return stopRequested && !stopTaken.exchange(true);
}

namespace {

// SDL shows a desktop message box from a process it forks, which would outlive
// the program (holding its window and its single-instance lock) when a stop
// signal ends it: a process forked while the box waits ends with its parent.
std::atomic<pid_t> forkingParent{0};

void NoteForkingParent() {
    forkingParent = getpid();
}

void EndWithParentWhileInABox() {
    if (stopEndsProcess.load() <= 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before the line above ran, and then no signal
    // would ever come.
    if (getppid() != forkingParent.load())
        _exit(128 + SIGTERM);
}

} // namespace

StopEndsProcessScope::StopEndsProcessScope() {
    static const bool registered = pthread_atfork(NoteForkingParent, nullptr, EndWithParentWhileInABox) == 0;
    (void)registered;
    ++stopEndsProcess;
}

StopEndsProcessScope::~StopEndsProcessScope() {
    --stopEndsProcess;
}

} // namespace Platform
