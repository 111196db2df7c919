/*
 * Exercises the small platform helpers: the reentrant lock, the stopwatch, the random generator,
 * the Windows version flags, the debug log and the memory leak table. Several of these keep
 * process-wide state, so some tests depend on what has run before them or start a process of their
 * own. The log and leak tests write real files under the test temp folder and read them back whole
 * to compare the bytes.
 */
#include "Framework/Util/CritSect.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/MemoryLeaks.h"
#include "Framework/Util/MersenneTwister.h"
#include "Framework/Util/PerfTimer.h"
#include "Framework/Util/WindowsVersion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Kit {
namespace {

// A file that cannot be opened reads as empty text, so callers assert that the write succeeded
// before they compare.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test processes running at the same time off each other's files; within one
// process the same name gives the same path.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + name + std::to_string(::getpid());
}

TEST(CriticalSectionTest, IsReentrantForItsHolder) {
    CriticalSectionObject section;
    CriticalSectionLock outer(section);
    {
        CriticalSectionLock inner(section);
        // Starts as true so that the check below passes only if the other thread has really tried
        // and been refused.
        std::atomic<bool> otherGotIt{true};
        std::thread other([&] {
            otherGotIt = section.TryEnter();
            if (otherGotIt)
                section.Leave();
        });
        other.join();
        EXPECT_FALSE(otherGotIt);
    }
    // The inner lock ended with its block, so this gives up the last hold and another thread can
    // enter.
    outer.Release();
    outer.Release(); // a second release does nothing
    std::thread other([&] {
        EXPECT_TRUE(section.TryEnter());
        section.Leave();
    });
    other.join();
}

// Four threads add 10000 each. The increment is not atomic, so the exact 40000 depends on the
// lock; the nested lock, made from a pointer, must not let go of the section when it ends before
// the outer one.
TEST(CriticalSectionTest, GuardsACounterAcrossThreads) {
    CriticalSectionObject section;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                CriticalSectionLock guard(section);
                CriticalSectionLock nested(&section);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(PerfTimerTest, DurationBeforeStartAndAfterStop) {
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Stop(); // not running: nothing happens
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Start();
    // The sleep lasts at least 2 ms, so a lower bound of 1.0 leaves room. There is no upper bound,
    // as a busy machine may sleep much longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(timer.GetDuration(), 1.0); // still running
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();
    double stopped = timer.GetDuration();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Exact equality is meant: once stopped, the timer must return the same stored value however
    // much time passes.
    EXPECT_EQ(timer.GetDuration(), stopped);
}

// Seed 0 gives the same output as 4357. Outputs have 31 bits: the standard generator's first value
// for 5489 is 3499211612, which without its top bit is 1351727964.
TEST(MersenneTwisterTest, FirstOutputsOfKnownSeeds) {
    struct Case {
        uint32_t seed;
        int first;
    };
    const Case cases[] = {{4357, 2146374468}, {0, 2146374468}, {5489, 1351727964}};
    for (const Case& c : cases) {
        MersenneTwister mt(c.seed);
        EXPECT_EQ(mt.Next(), c.first) << c.seed;
    }
}

// The state holds 624 words, so 2000 draws regenerate it several times. Seed 0 is left out because
// the standard generator does not replace it by 4357, and the mask drops the top bit that Next
// does not return.
TEST(MersenneTwisterTest, MatchesStandardMt19937AcrossRegenerations) {
    for (uint32_t seed : {1u, 4357u, 5489u, 0xDEADBEEFu}) {
        MersenneTwister mt;
        mt.SetSeed(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(mt.Next(), static_cast<int>(reference() & 0x7FFFFFFFu)) << "seed " << seed << " #" << i;
    }
}

TEST(MersenneTwisterTest, ProcessWideGeneratorStartsAtDefaultSeed) {
    MersenneTwister reference;
    // Holds only while nothing else in the process has seeded or drawn from the shared generator.
    EXPECT_EQ(NextRandom(), reference.Next());
    SeedRandom(0);
    EXPECT_EQ(NextRandom(), 2146374468);
    SeedRandom(5489);
    EXPECT_EQ(NextRandom(), 1351727964);
}

// Runs in the child process and reports through its exit code, 0 for success. All four flags must
// read false before the check. Afterwards NT5-or-later and Vista are true, 9x and 7 false, and
// checking twice must not change that.
void ExpectVersionFlagsFalseUntilCheckedThenFixed() {
    bool before = IsWindows9x() || IsWindowsVista() || IsWindows7() || IsWindowsNT5OrLater();
    CheckWindowsVersion();
    CheckWindowsVersion();
    bool fixed = !IsWindows9x() && IsWindowsNT5OrLater() && IsWindowsVista() && !IsWindows7();
    std::exit(!before && fixed ? 0 : 1);
}

// Runs in a fresh process, so no earlier test has run the check yet.
TEST(WindowsVersionTest, FlagsAreFalseUntilCheckedThenFixed) {
    // The threadsafe style starts the test program anew for the child, where a plain fork would
    // inherit flags already set in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExpectVersionFlagsFalseUntilCheckedThenFixed(), ::testing::ExitedWithCode(0), "");
}

TEST(DebugOutputTest, WritesFormattedTextToTheLogFile) {
    std::string path = TempPath("debug_output_");
    std::remove(path.c_str());
    ASSERT_TRUE(SetDebugLogFile(path));
    OutputDebugFormatW(L"%ls %d\n", L"caf\u00e9", 5);
    OutputDebugFormatW(L"%ls\n", L"\u20ac"); // cannot narrow: writes nothing
    OutputDebugFormat("%s!", "done");
    ASSERT_TRUE(SetDebugLogFile(""));
    // The e with an acute accent is written as the single byte E9. The line with the euro sign is
    // left out whole, its line break included.
    EXPECT_EQ(ReadWholeFile(path), "caf\xe9 5\ndone!");
    std::remove(path.c_str());
    EXPECT_FALSE(SetDebugLogFile("/nonexistent-dir/x/log.txt"));
}

TEST(MemoryLeakTableTest, ReportListsBlocksInAddressOrderWithTotal) {
    MemoryLeakTable table;
    EXPECT_FALSE(table.reportAtExit);
    // Elements of one array have a known address order. Only their addresses matter: the sizes
    // recorded below are made up and nothing is read through the pointers.
    static char blocks[3];
    // Recorded out of address order, so the report has to sort. The forgotten block must vanish
    // from both the list and the total: 2048 + 1 = 2049 bytes, shown as 2KB because the kilobytes
    // are rounded down.
    table.Record(&blocks[2], 1, "b.cpp", 7);
    table.Record(&blocks[0], 2048, "a.cpp", 12);
    table.Record(&blocks[1], 5, "gone.cpp", 1);
    table.Forget(&blocks[1]);
    std::string path = TempPath("leaks_");
    ASSERT_TRUE(table.WriteReport(path));
    std::string report = ReadWholeFile(path);
    std::remove(path.c_str());

    ASSERT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
    // The heading goes on with text that the test does not fix, so only its start is checked and
    // the exact comparison begins after the first blank line.
    auto body = report.find("\n\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(report.substr(body + 2), "a.cpp(12) : Leak 2048 bytes\n"
                                       "b.cpp(7) : Leak 1 byte\n"
                                       "-----------------------------------------------------------\n"
                                       "Total Unfreed: 2049 bytes (2KB)\n\n");

    // The report's name lies in the working folder, which may be anyone's: a link
    // planted there is replaced, and the file it names is left as it was.
    const std::string victim = TempPath("leaks_victim_");
    { std::ofstream(victim) << "the user's file"; }
    // Making the link fails if the name is taken, which is why the first report was removed above.
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_TRUE(table.WriteReport(path));
    EXPECT_EQ(ReadWholeFile(victim), "the user's file");
    EXPECT_EQ(ReadWholeFile(path).rfind("Memory Leak Report for ", 0), 0u);
    std::remove(path.c_str());
    std::remove(victim.c_str());
}

} // namespace
} // namespace Kit
