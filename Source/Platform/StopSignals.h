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
    // Whether a stop was requested (taken or not): nobody is left to answer a
    // question then.
    static bool StopRequested();
};

// Held while a desktop message box waits for its answer in a process of its own,
// which the calling thread forks (as SDL does) and waits for. The box's loop runs
// no shutdown: a stop signal meanwhile ends the box's process, so that the box
// returns unanswered and the noted stop runs the program's normal shutdown. The
// box's process also ends with the program, and one forked after the stop ends at
// once. A box shown within the process (none forked) waits for its answer with
// the stop noted; a second signal ends the process. Nests.
class StopClosesBoxScope {
public:
    StopClosesBoxScope();
    ~StopClosesBoxScope();
    StopClosesBoxScope(const StopClosesBoxScope&) = delete;
    StopClosesBoxScope& operator=(const StopClosesBoxScope&) = delete;
};

// For tests: what the calling thread's box scope names as its box's process from
// now on, as when the id of a box's process already taken has gone to another
// program's process. Nothing outside a box's scope.
void NameBoxProcessForTest(int process);

} // namespace Platform
