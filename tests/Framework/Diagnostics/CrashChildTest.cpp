// Runs the program that crashes on purpose as a child process and reads the report
// it leaves.
#include "Framework/App/AppBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#ifdef KIT_CRASH_PROGRAM

namespace {

namespace fs = std::filesystem;

// What one run of the child leaves behind. The status is the raw value of std::system and not an
// exit code, so it is fit for a comparison with 0 but not for more.
struct ChildRun {
    int status = 0;
    std::string report;
    std::string errors;
};

// Binary mode keeps the "\r\n" of the reports and the zero bytes of the demos. A file that cannot
// be opened gives an empty string, so the checks on its text fail instead.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class CrashChildTest : public ::testing::Test {
protected:
    CrashChildTest() {
        // The process id and the test's name keep test programs that run at the same time out of
        // each other's folders.
        folder =
            fs::temp_directory_path() / ("kit_crash_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, as process ids are
        // used again.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~CrashChildTest() override { fs::remove_all(folder); }

    // Runs the child headless in the test's folder; the report is the only
    // "crash-*.txt" file it leaves.
    ChildRun Run(const std::vector<std::string>& arguments) {
        // One test may run the child several times; without this the reports of earlier runs would
        // be counted and read again.
        fs::remove_all(folder / "reports");
        // The shell runs this line, with paths and arguments in single quotes, so none of them may
        // contain a single quote itself. The program's path is a string literal from the build,
        // joined to its neighbours at compile time.
        std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=dummy '" KIT_CRASH_PROGRAM "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " --report-folder '" + (folder / "reports").string() + "' 2> '" +
                   (folder / "stderr").string() + "'";
        ChildRun run;
        // Waits for the child to end, so its report and its error output are complete when they
        // are read.
        run.status = std::system(command.c_str());
        run.errors = ReadText(folder / "stderr");
        int reports = 0;
        // The iterator throws when the folder does not exist, so a child that never got as far as
        // making it fails the test here.
        for (const auto& entry : fs::directory_iterator(folder / "reports")) {
            std::string name = entry.path().filename().string();
            // Demo files land in the same folder, so both the start of the name and the extension
            // are checked.
            if (name.rfind("crash-", 0) == 0 && entry.path().extension() == ".txt") {
                run.report = ReadText(entry.path());
                ++reports;
            }
        }
        EXPECT_EQ(reports, 1);
        return run;
    }

    fs::path folder;
};

// The codes are those of Windows exceptions, which the report uses for Linux signals too. For an
// abort the faulting module is the C library, where the signal is raised, while the program's own
// function appears further out in the stack. Two modes do not ask for main: a second thread's
// stack does not pass through it, and a runaway recursion puts a great many frames in between.
TEST_F(CrashChildTest, EachFaultLeavesAReportAndEndsTheProcess) {
    const struct {
        const char* mode;
        const char* exception;
        const char* module;
        const char* function;
        bool reachesMain;
    } cases[] = {
        {"null-write", "Exception: Access Violation (code 0xc0000005) at address ", "kit_crash",
         "CrashByNullWrite()+", true},
        {"divide-by-zero", "Exception: Integer Divide by Zero (code 0xc0000094) at address ", "kit_crash",
         "CrashByDivideByZero(int)+", true},
        {"abort", "Exception: Abort (code 0x40000015) at address ", "libc.so.6", "CrashByAbort()+", true},
        {"thread-fault", "Exception: Access Violation (code 0xc0000005) at address ", "kit_crash",
         "CrashByNullWrite()+", false},
        {"stack-overflow", "Exception: Stack Overflow (code 0xc00000fd) at address ", "kit_crash",
         "CrashByStackOverflow(int)+", false},
    };
    for (const auto& c : cases) {
        ChildRun run = Run({c.mode});
        EXPECT_NE(run.status, 0) << c.mode;
        // The report has to begin with this line. The expected text stops before the address,
        // which differs from run to run.
        EXPECT_EQ(run.report.compare(0, std::strlen(c.exception), c.exception), 0) << c.mode << "\n"
                                                                                   << run.report;
        EXPECT_NE(run.report.find(std::string("\r\nModule: ") + c.module + "\r\n"), std::string::npos)
            << run.report;
        // The logical address is a section of four hex digits and an offset of eight.
        EXPECT_TRUE(
            std::regex_search(run.report, std::regex("\r\nLogical Address: [0-9A-F]{4}:[0-9A-F]{8}\r\n")))
            << run.report;
        // The stack from the fault outwards, with readable names, down to main.
        size_t fault = run.report.find(c.function);
        EXPECT_NE(fault, std::string::npos) << run.report;
        // The search begins at the faulting function, so main has to come after it. npos is the
        // largest value of its type, so the smaller of the two results is the spelling that was
        // found, if there was one.
        if (c.reachesMain) {
            // An optimized build may move main's path to a crash into "main.cold".
            const size_t inMain =
                std::min(run.report.find(" main+", fault), run.report.find(" main.cold+", fault));
            EXPECT_NE(inMain, std::string::npos) << run.report;
        }
        EXPECT_TRUE(std::regex_search(run.report, std::regex("\r\nRIP:[0-9A-F]{16} RSP:[0-9A-F]{16}  RBP:")))
            << run.report;
        EXPECT_NE(run.report.find("\r\nSystem: Linux "), std::string::npos) << run.report;
        EXPECT_NE(run.errors.find("Crash report written to "), std::string::npos) << run.errors;
        // Headless, the crash window's text goes to stderr with its only button's answer.
        EXPECT_NE(run.errors.find("Fatal Error!: An unexpected error has occured!"), std::string::npos)
            << run.errors;
    }
}

TEST_F(CrashChildTest, TheThreadOfTheFaultIsNamed) {
    std::smatch thread;
    // Kept in a named string because the match holds iterators into it, not copies of the text.
    std::string main = Run({"null-write"}).report;
    ASSERT_TRUE(std::regex_search(main, thread, std::regex(" in thread ([0-9A-F]+)\r\n")));
    // Copied out now, since the next search overwrites the match.
    std::string mainThread = thread[1];
    std::string second = Run({"thread-fault"}).report;
    ASSERT_TRUE(std::regex_search(second, thread, std::regex(" in thread ([0-9A-F]+)\r\n")));
    EXPECT_NE(thread[1], mainThread);
}

// The child records a demo that contains a clipboard text. The demo kept for the user still has
// it, while the copy meant for the report has zero bytes of the same length, so the rest of the
// recording still lines up.
TEST_F(CrashChildTest, WithAnApplicationTheReportHasItsLinesAndTheDemoGoesWithoutTheClipboard) {
    ChildRun run = Run({"null-write", "--app"});
    EXPECT_NE(run.report.find("\r\n\r\nProduct: CrashTest\r\nVersion: 1.0\r\n"), std::string::npos)
        << run.report;

    auto replayClipboard = [](const fs::path& file) {
        std::string bytes = ReadText(file);
        Kit::AppBase player;
        player.UseSystem(std::make_unique<Platform::NullSystem>());
        // The same version as the one the child's report shows, so that the demo and the player
        // agree.
        player.productVersion = "1.0";
        std::string error;
        EXPECT_TRUE(player.ParseDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
            << file << ": " << error;
        // From here on GetClipboard takes its answer from the demo and not from the system.
        player.demoPlayback = true;
        return player.GetClipboard();
    };
    EXPECT_EQ(replayClipboard(folder / "reports" / "run.dmo"), "clipboard secret 1234");
    // The text has 21 characters, 9 + 1 + 6 + 1 + 4, and each has become a zero byte.
    EXPECT_EQ(replayClipboard(folder / "reports" / "run-report.dmo"), std::string(21, '\0'));
}

} // namespace

#endif
