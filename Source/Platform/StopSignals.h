#pragma once

namespace Platform {

// The operating system's requests to stop: SIGTERM (logout, shutdown, a process
// manager), SIGHUP (the terminal went away) and SIGINT (Ctrl+C). While a watch is
// alive the first of them is only noted, so that the program runs its normal
// shutdown; one more after it ends the process at once with exit code 128 plus
// the signal's number, so that a shutdown that hangs can still be stopped. The
// handlers that were there before come back when the watch goes. One watch at a
// time; the SDL system keeps one for as long as it lives.
class StopSignalWatch {
public:
    StopSignalWatch();
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    // True once, at the first call after a stop was requested.
    static bool TakeStopRequest();
};

// Held while the program waits in a loop that runs no shutdown (a desktop message
// box waiting for its answer): a stop signal then ends the process at once with
// exit code 128 plus the signal's number, as a second one would. Nests.
class StopEndsProcessScope {
public:
    StopEndsProcessScope();
    ~StopEndsProcessScope();
    StopEndsProcessScope(const StopEndsProcessScope&) = delete;
    StopEndsProcessScope& operator=(const StopEndsProcessScope&) = delete;
};

} // namespace Platform
