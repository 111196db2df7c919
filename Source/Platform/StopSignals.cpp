#include "Platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <new>

#include <cerrno>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int Watched[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<bool> stopRequested{false};
std::atomic<bool> stopTaken{false};
struct sigaction previous[sizeof(Watched) / sizeof(Watched[0])];

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handler needs a lock-free process id");

// What the program and its boxes' processes share, in a page that a fork shares
// rather than copies: the process of each box that waits (0: none yet), one place
// for each thread showing one, and whether a stop came. The two sides meet in
// order: the program notes the stop before it reads the processes, a box's
// process notes itself before it reads the stop, so that one of them always
// sees the other.
constexpr int BoxPlaces = 8;
struct SharedWithBoxes {
    std::atomic<pid_t> process[BoxPlaces];
    std::atomic<bool> stopped;
};
std::atomic<SharedWithBoxes*> shared{nullptr};
std::atomic<bool> placeTaken[BoxPlaces];
std::atomic<pid_t> forkingParent{0};
// The calling thread's place while it shows a box (-1: none), and its depth.
thread_local int boxPlace = -1;
thread_local int boxDepth = 0;

SharedWithBoxes* SharedPage() {
    static SharedWithBoxes* page = [] {
        void* memory =
            mmap(nullptr, sizeof(SharedWithBoxes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : new (memory) SharedWithBoxes{};
    }();
    shared = page;
    return page;
}

// waitid's kind of id for a pidfd (P_PIDFD, which the C library's headers may lack).
constexpr int ByPidfd = 3;

// Whether the process (by its id, P_PID, or a pidfd, ByPidfd) is a child of ours
// that has not ended: 1 when it is, 0 when not, -1 when the kernel cannot tell
// by that kind of id. A waitid that leaves its state to be taken: the thread
// showing the box takes it itself.
int RunningChild(int kind, int process) {
    siginfo_t info{};
    if (syscall(SYS_waitid, kind, process, &info, WEXITED | WNOHANG | WNOWAIT, nullptr) == 0)
        return info.si_pid == 0 ? 1 : 0;
    return errno == EINVAL || errno == ENOSYS ? -1 : 0;
}

// Ends a box's process, but only while it is still a running child of ours: the
// page keeps its id from the wait that takes it until the box's scope ends, and
// by then the id may name another program's process. A pidfd holds on to the
// process it was opened on, so the check and the kill meet the same one.
void EndBoxProcess(pid_t box) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, box, 0));
    if (pidfd < 0) {
        // A kernel without pidfds (before 5.3): the same check by the id.
        if (errno == ENOSYS && RunningChild(P_PID, box) == 1)
            kill(box, SIGKILL);
        return;
    }
    // waitid takes pidfds from 5.4 on; before, the check goes by the id.
    const int running = RunningChild(ByPidfd, pidfd);
    if (running == 1 || (running < 0 && RunningChild(P_PID, box) == 1))
        syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    close(pidfd);
}

extern "C" void OnStopSignal(int number) {
    // Only async-signal-safe work here: flags, ending the boxes' processes, or
    // leaving at once.
    if (stopRequested.exchange(true))
        _exit(128 + number);
    SharedWithBoxes* page = shared.load();
    if (!page)
        return;
    const int savedErrno = errno;
    page->stopped = true;
    for (std::atomic<pid_t>& process : page->process)
        if (const pid_t box = process.load(); box > 0)
            EndBoxProcess(box);
    errno = savedErrno;
}

void NoteForkingParent() {
    forkingParent = getpid();
}

// In a process forked by a thread showing a box: the box's process. It takes
// the signals' default actions, ends with the program (also when the program
// ended before it could ask for that), notes itself, and ends at once when the
// stop came before it could.
void NoteBoxProcess() {
    SharedWithBoxes* page = shared.load();
    if (boxPlace < 0 || !page)
        return;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number : Watched)
        sigaction(number, &byDefault, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != forkingParent.load())
        _exit(128 + SIGTERM);
    page->process[boxPlace] = getpid();
    if (page->stopped)
        _exit(128 + SIGTERM);
}

} // namespace

StopSignalWatch::StopSignalWatch() {
    stopRequested = false;
    stopTaken = false;
    if (SharedWithBoxes* page = shared.load())
        page->stopped = false;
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

bool StopSignalWatch::StopRequested() {
    return stopRequested;
}

StopClosesBoxScope::StopClosesBoxScope() {
    static const bool registered = pthread_atfork(NoteForkingParent, nullptr, NoteBoxProcess) == 0;
    (void)registered;
    if (boxDepth++ > 0)
        return;
    SharedWithBoxes* page = SharedPage();
    if (!page)
        return;
    for (int place = 0; place < BoxPlaces; ++place) {
        if (!placeTaken[place].exchange(true)) {
            page->process[place] = 0;
            boxPlace = place;
            return;
        }
    }
}

void NameBoxProcessForTest(int process) {
    if (SharedWithBoxes* page = shared.load(); page && boxPlace >= 0)
        page->process[boxPlace] = process;
}

StopClosesBoxScope::~StopClosesBoxScope() {
    if (--boxDepth > 0 || boxPlace < 0)
        return;
    shared.load()->process[boxPlace] = 0;
    placeTaken[boxPlace] = false;
    boxPlace = -1;
}

} // namespace Platform
