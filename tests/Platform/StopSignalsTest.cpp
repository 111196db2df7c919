// Stop signals on the SDL system: a child process pumps its window until the stop
// record arrives and then shuts down, quickly or (when asked) slowly; the test
// sends the signals and reads how the child ended.
#include "Platform/StopSignals.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Platform;

class StopSink : public MessageSink {
public:
    void OnWindowMessage(const WindowMessage& message) override {
        if (message.message == WM_ENDSESSION)
            stopped = true;
    }
    bool stopped = false;
};

// The child: the SDL system and its window; 'r' to the parent once the window
// pumps, 's' once the stop record came; then a shutdown of the given length.
[[noreturn]] void RunChild(int toParent, int shutdownSeconds) {
    std::unique_ptr<System> system = CreateSdlSystem();
    std::unique_ptr<Window> window = system->NewWindow();
    if (!window->Create(WindowSettings()))
        _exit(3);
    StopSink sink;
    if (write(toParent, "r", 1) != 1)
        _exit(4);
    for (int i = 0; i < 2000 && !sink.stopped; ++i) {
        window->PumpEvents(sink);
        usleep(10000);
    }
    if (!sink.stopped || write(toParent, "s", 1) != 1)
        _exit(5);
    sleep(static_cast<unsigned>(shutdownSeconds));
    _exit(0);
}

class StopSignalTest : public ::testing::Test {
protected:
    void Start(int shutdownSeconds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunChild(fds[1], shutdownSeconds);
        }
        close(fds[1]);
        fromChild = fds[0];
    }
    ~StopSignalTest() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (fromChild >= 0)
            close(fromChild);
    }

    // The child's next report; 0 when none comes within 20 seconds.
    char Report() {
        pollfd p{fromChild, POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, 20000) != 1 || read(fromChild, &c, 1) != 1)
            return 0;
        return c;
    }

    // How the child ended; -1 when it still runs after 20 seconds.
    int WaitStatus() {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

    pid_t child = -1;
    int fromChild = -1;
};

TEST_F(StopSignalTest, EachStopSignalBecomesOneStopRecordAndTheProgramEndsItsOwnWay) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Start(0);
        ASSERT_EQ(Report(), 'r') << signal;
        ASSERT_EQ(kill(child, signal), 0);
        EXPECT_EQ(Report(), 's') << signal;
        const int status = WaitStatus();
        ASSERT_TRUE(WIFEXITED(status)) << signal << ": " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
        close(fromChild);
        fromChild = -1;
    }
}

TEST_F(StopSignalTest, ASecondSignalDuringAHangingShutdownEndsTheProcessAtOnce) {
    Start(60);
    ASSERT_EQ(Report(), 'r');
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ASSERT_EQ(Report(), 's');
    ASSERT_EQ(kill(child, SIGINT), 0);
    const int status = WaitStatus(); // well before the shutdown's 60 seconds
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
}

// A desktop message box as SDL shows one: a process forked to show it, and the
// program waiting for it (again after a signal) in its own loop, which runs no
// shutdown. The child reports through the pipe: 'r' from the box's process once
// it runs; then, once the wait is over, 'k' when the box's process was ended by a signal ('a'
// when it ended by itself), and 's' when the stop request is there to be taken;
// then it ends with 0 as a normal shutdown would. `stopEarly`: the stop comes
// before the box's process is made.
[[noreturn]] void RunBoxChild(int toParent, bool stopEarly) {
    StopSignalWatch watch;
    {
        StopClosesBoxScope waiting;
        if (stopEarly)
            raise(SIGTERM);
        const pid_t box = fork();
        if (box == 0) {
            if (write(toParent, "r", 1) != 1)
                _exit(4);
            sleep(60);
            _exit(0);
        }
        int status = 0;
        pid_t waited = 0;
        do
            waited = waitpid(box, &status, 0);
        while (waited == -1 && errno == EINTR);
        if (waited != box ||
            write(toParent, WIFSIGNALED(status) || WEXITSTATUS(status) != 0 ? "k" : "a", 1) != 1)
            _exit(5);
    }
    if (StopSignalWatch::TakeStopRequest() && write(toParent, "s", 1) != 1)
        _exit(6);
    _exit(0);
}

// Each stop signal while a box waits ends the box's process: the box returns, and
// the stop is then taken as from any other screen, the program ending its own way
// (exit code 0), not at once with 128 plus the signal. A stop that came before the
// box's process was made ends that process as it starts.
TEST(StopSignals, AStopWhileAMessageBoxWaitsEndsTheBoxAndThenTheProgramItsOwnWay) {
    const struct {
        int signal;
        bool early;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "signal " << c.signal << (c.early ? " before the box" : ""));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunBoxChild(fds[1], c.early);
        }
        close(fds[1]);
        auto next = [&] {
            pollfd p{fds[0], POLLIN, 0};
            char got = 0;
            return poll(&p, 1, 20000) == 1 && read(fds[0], &got, 1) == 1 ? got : '\0';
        };
        if (!c.early) {
            ASSERT_EQ(next(), 'r');
            ASSERT_EQ(kill(child, c.signal), 0);
        }
        EXPECT_EQ(next(), 'k');
        EXPECT_EQ(next(), 's');
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        close(fds[0]);
    }
}

// A stop signal after the box's process was taken by the wait but before the
// box's scope ends (where SDL's wait returns): the page still names the box's id,
// which the system may by then have handed to another program. The child shows
// its box as SDL does, takes the box's process, names `other` as the box's
// process when asked to (a process of the test's, not the child's), and raises
// the signal there; it ends with 0 once the stop is taken.
[[noreturn]] void RunStaleBoxChild(pid_t other) {
    StopSignalWatch watch;
    {
        StopClosesBoxScope waiting;
        const pid_t box = fork();
        if (box == 0)
            _exit(0);
        if (waitpid(box, nullptr, 0) != box)
            _exit(4);
        if (other > 0)
            NameBoxProcessForTest(other);
        raise(SIGTERM);
    }
    _exit(StopSignalWatch::TakeStopRequest() ? 0 : 5);
}

// Such a signal ends no process: neither the id of the box's process taken (a
// kill there could meet whoever has the id now) nor another program's process
// the id has gone to. The stop is taken as from any other screen.
TEST(StopSignals, AStopAfterTheBoxsProcessWasTakenEndsNoProcessOfAnotherProgram) {
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "the id gone to another program" : "the id of the box's process taken");
        pid_t other = -1;
        if (reused) {
            other = fork();
            ASSERT_GE(other, 0);
            if (other == 0) {
                sleep(60);
                _exit(0);
            }
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            RunStaleBoxChild(other);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (other > 0) {
            // A SIGKILL from the child settled how it ends, whatever comes after.
            ASSERT_EQ(kill(other, SIGTERM), 0);
            ASSERT_EQ(waitpid(other, &status, 0), other);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGTERM) << "the other program's process was killed";
        }
    }
}

} // namespace
