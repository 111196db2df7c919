// The steps after a crash that need the application: the demo records of
// transfers, the demo attached without clipboard texts, the crash windows and the
// upload, on the null platform with scripted answers and a loopback server.
#include "Framework/App/AppFixture.h"
#include "Framework/Diagnostics/CrashCatcher.h"
#include "Framework/Diagnostics/HTTPTransfer.h"
#include "LoopbackServer.h"
#include "Platform/BoxText.h"
#include "Platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using Kit::HTTPTransfer;

// The length header matches the two bytes of the body, so a client knows where the answer ends.
const std::string Ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Answers each box with the button of the given name, and remembers every box.
class ScriptedDialogs : public Kit::CrashDialogs {
public:
    struct Box {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
    };
    int Show(const std::string& title, const std::string& text,
             const std::vector<std::string>& buttons) override {
        shown.push_back({title, text, buttons});
        // Runs before an answer is picked, so a test can look at the state of things while the box
        // is up.
        if (onShow)
            onShow();
        // Answers are used up in order. When they run out the last button is taken, which lets a
        // test without a script get through its boxes.
        std::string answer = next < answers.size() ? answers[next++] : buttons.back();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] == answer)
                return static_cast<int>(i);
        }
        // A scripted name that the box does not offer fails the test, but a valid index is still
        // returned so that the caller can go on.
        ADD_FAILURE() << "no button " << answer << " in " << title;
        return static_cast<int>(buttons.size()) - 1;
    }
    std::vector<std::string> answers;
    std::vector<Box> shown;
    // Called while each box is up.
    std::function<void()> onShow;
    size_t next = 0;
};

// Reads the raw bytes, in the form that ParseDemoFile takes. A file that cannot be opened gives an
// empty vector.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class CrashWindowTest : public AppTest {
protected:
    // The catcher holds the address of the dialogs member. Assigning a new ScriptedDialogs to that
    // member later resets the script and keeps the pointer valid.
    CrashWindowTest() { catcher.dialogs = &dialogs; }
    // The upload uses one global transfer, which must not carry a running request over into the
    // next test.
    ~CrashWindowTest() override { Kit::TheHTTPTransfer.Abort(); }

    // The clipboard text a played-back copy of a demo file gives.
    std::string ReplayedClipboard(const std::vector<uint8_t>& file) {
        TestApp& player = NewApp();
        // Equal to the version set in RecordingApp, so that the demo fits its player.
        player.productVersion = "7.1";
        std::string error;
        EXPECT_TRUE(player.ParseDemoFile(file.data(), file.size(), error)) << error;
        player.demoPlayback = true;
        return player.GetClipboard();
    }

    // Gives an app that is recording a demo with one clipboard text in it. Its file name leads to
    // run.dmo, and to run-report.dmo for the copy that goes with a report.
    TestApp& RecordingApp() {
        TestApp& recorder = NewApp();
        recorder.productVersion = "7.1";
        recorder.demoRecording = true;
        recorder.demoFileName = (folder / "run.dmo").string();
        system->clipboard = "password: hunter2";
        // Called for its effect and not its result: while recording, the text read is put into the
        // demo.
        recorder.GetClipboard();
        return recorder;
    }

    Kit::CrashCatcher catcher;
    ScriptedDialogs dialogs;
};

// A transfer made while recording leaves its results in the demo, and playback gives them back
// without a connection. The live part comes first, as its bytes are what the player parses.
TEST_F(CrashWindowTest, TransferResultsPassThroughTheDemo) {
    LoopbackServer server;
    server.AddReply(Ok);
    TestApp& recorder = NewApp();
    recorder.demoRecording = true;
    HTTPTransfer live;
    live.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
    // Waits for the worker to finish, so that the final result is in the demo before its bytes are
    // taken.
    live.WaitFor();
    ASSERT_EQ(live.GetResult(), HTTPTransfer::Done);
    const int recordedId = live.transferId;
    std::vector<uint8_t> file = recorder.DemoFileBytes();

    TestApp& player = NewApp();
    std::string error;
    ASSERT_TRUE(player.ParseDemoFile(file.data(), file.size(), error)) << error;
    player.demoPlayback = true;
    HTTPTransfer replayed;
    replayed.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
    // During playback SendRequest starts no worker thread; the results come from the demo.
    EXPECT_FALSE(replayed.threadRunning);
    HTTPTransfer other;
    // An id that the recording does not contain.
    other.transferId = recordedId + 1000;
    other.UpdateStatus(); // another transfer's poll leaves the record where it is
    EXPECT_EQ(other.GetResult(), HTTPTransfer::NotStarted);
    // Both runs count their ids from the same start; here the recorded one is set.
    // The recording holds what the live polls saw: Pending while the answer was
    // under way (none when the worker was done before the first poll), then Done.
    replayed.transferId = recordedId;
    std::vector<int> results;
    // The limit of four polls keeps a demo without a final result from holding the test in an
    // endless loop.
    for (int poll = 0; poll < 4 && replayed.GetResult() != HTTPTransfer::Done; ++poll) {
        replayed.UpdateStatus();
        results.push_back(replayed.GetResult());
    }
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), HTTPTransfer::Done);
    // The last result is Done, so everything before it can only be a transfer still under way.
    // With a single result the loop has nothing to check.
    for (size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], HTTPTransfer::Pending) << "poll " << i;
    EXPECT_EQ(replayed.content, "ok");
    EXPECT_FALSE(replayed.transferActive);
    // The one connection is the live transfer's; playback made none.
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(CrashWindowTest, AttachedDemoLeavesTheClipboardOutAndTheUserFileAlone) {
    TestApp& recorder = RecordingApp();
    catcher.AttachDemo(&recorder);
    // Attaching ends the recording. The demo is written out at this point and the app is left
    // neither recording nor playing.
    EXPECT_FALSE(recorder.demoRecording);
    EXPECT_FALSE(recorder.demoPlayback);
    ASSERT_TRUE(catcher.attachFile);
    EXPECT_EQ(catcher.attachedFile, (folder / "run-report.dmo").string());

    EXPECT_EQ(ReplayedClipboard(ReadFile(folder / "run.dmo")), "password: hunter2");
    // The text's 17 characters have become 17 zero bytes.
    EXPECT_EQ(ReplayedClipboard(ReadFile(folder / "run-report.dmo")), std::string(17, '\0'));
}

TEST_F(CrashWindowTest, AFileTheApplicationNamesIsAttachedInstead) {
    struct ExtraApp : TestApp {
        std::string GetExtraCrashInfo() override { return "extra.log"; }
    };
    // Not made by NewApp, so it has to be given a system of its own.
    ExtraApp extra;
    extra.UseSystem(std::make_unique<Platform::NullSystem>());
    catcher.AttachDemo(&extra);
    EXPECT_TRUE(catcher.attachFile);
    EXPECT_EQ(catcher.attachedFile, "extra.log");
    // Without an application there is nothing to attach, and the file chosen just before must not
    // stay selected.
    catcher.AttachDemo(nullptr);
    EXPECT_FALSE(catcher.attachFile);
}

TEST_F(CrashWindowTest, WithoutAServerOnlyCloseNowIsOfferedAndNothingIsSent) {
    NewApp();
    catcher.ShowCrashWindow("Exception at 0010:00000020", "Exception: Access Violation\r\nModule: x\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Fatal Error!");
    EXPECT_EQ(dialogs.shown[0].buttons, std::vector<std::string>{"Close Now"});
    // The box uses plain line feeds, so the "\r\n" of the report is shown as "\n".
    EXPECT_NE(dialogs.shown[0].text.find(
                  "An unexpected error has occured!\n\nException: Access Violation\nModule: x"),
              std::string::npos);
    EXPECT_EQ(catcher.errorTitle, "Exception at 0010:00000020");
    // Submitting fails when no server is set.
    EXPECT_FALSE(catcher.SubmitReport());
}

// The report's box shows as many of its lines as the smallest screen has room
// for, each wrapped as the box shows it, then "..." (the file holds the rest) and
// where the file is, the long path on lines of its own.
TEST_F(CrashWindowTest, TheReportsBoxFitsTheSmallestScreen) {
    // The local name below hides the fixture's folder within this test.
    NewApp();
    const std::string folder = "/mnt/company-profiles/department-of-customer-relations/employees/"
                               "marguerite-de-la-fontaine-rousseau/synced-documents/Quillon Games/Shop Town/";
    catcher.reportFile = folder + "crash-reports/crash-1766000000-4194304.txt";
    std::string report = "Exception: Access Violation\r\n";
    // Sixty frames, each longer than a line of the box, are more than it can hold, so the text has
    // to be cut.
    for (int i = 0; i < 60; ++i)
        report += "  #" + std::to_string(i) +
                  " 0x00007f3a9c2b1e40 in Kit::WidgetManager::UpdateFrame(Kit::Widget*, double, bool) const "
                  "(/build/Source/Framework/Widgets/WidgetManager.cpp:1234)\r\n";
    catcher.ShowCrashWindow("t", report);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string& text = dialogs.shown[0].text;
    EXPECT_NE(text.find("An unexpected error has occured!\n\nException: Access Violation\n  #0 "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("...\n\nThe report was saved as " + catcher.reportFile), std::string::npos) << text;
    const std::string wrapped = Platform::WrapBoxText(text);
    // Goes through the wrapped text line by line. The last line has no line feed, so the size
    // stands in for npos; the start then moves past the size and ends the loop.
    for (size_t start = 0, end; start <= wrapped.size(); start = end + 1) {
        end = std::min(wrapped.find('\n', start), wrapped.size());
        EXPECT_LE(Platform::BoxTextWidth(wrapped.substr(start, end - start)), Platform::BoxLineWidth);
    }
    EXPECT_LE(Platform::BoxTextLines(text), Platform::BoxMostLines) << wrapped;
    // The text should nearly fill the box. Up to two lines may stay free, as a further report line
    // that wraps would not fit into them.
    EXPECT_GE(Platform::BoxTextLines(text), Platform::BoxMostLines - 2) << "room left unused:\n" << wrapped;
}

// The server is set but no app was made, which alone is enough to take away the button for
// sending.
TEST_F(CrashWindowTest, WithoutAnApplicationNothingCanBeSent) {
    LoopbackServer server;
    catcher.reportServer = server.Address();
    catcher.ShowCrashWindow("title", "report");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].buttons, std::vector<std::string>{"Close Now"});
}

TEST_F(CrashWindowTest, SendReportPostsTheFormWithTheDemo) {
    LoopbackServer server;
    server.AddReply(Ok);
    TestApp& recorder = RecordingApp();
    recorder.productName = "Shop";
    catcher.reportServer = server.Address();
    // Done before the window is shown, so that the file is already chosen when the form is built.
    catcher.AttachDemo(&recorder);
    dialogs.answers = {"Send Report", "Continue"};
    catcher.ShowCrashWindow("Exception at 0010:00000020", "the report");

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].buttons, (std::vector<std::string>{"Send Report", "Close Now"}));
    EXPECT_EQ(dialogs.shown[1].title, "Error Details");
    EXPECT_EQ(dialogs.shown[1].buttons, (std::vector<std::string>{"Continue", "Abort"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_EQ(request.rfind("POST /error_report.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("Host: " + server.Address() + "\r\n"), std::string::npos);
    // The user's text is empty, as these dialogs let nobody type one, but its field is still part
    // of the form.
    for (const char* part : {"name=\"prod\"\r\n\r\nShop\r\n", "name=\"version\"\r\n\r\n7.1\r\n",
                             "name=\"errortitle\"\r\n\r\nException at 0010:00000020\r\n",
                             "name=\"errortext\"\r\n\r\nthe report\r\n", "name=\"usertext\"\r\n\r\n\r\n",
                             "name=\"demofile\"; filename=\"zendle.dmo\"\r\n"})
        EXPECT_NE(request.find(part), std::string::npos) << part;
    // The uploaded demo has to be the copy without the clipboard text, byte for byte. Building the
    // string from both ends keeps its zero bytes.
    std::vector<uint8_t> demo = ReadFile(folder / "run-report.dmo");
    EXPECT_NE(request.find(std::string(demo.begin(), demo.end())), std::string::npos);
    EXPECT_EQ(Kit::TheHTTPTransfer.GetResult(), HTTPTransfer::Done);
}

TEST_F(CrashWindowTest, AFailedUploadOffersRetryWithANewTransfer) {
    LoopbackServer server;
    server.AddReply("HTTP/1.1 404 Not Found\r\n\r\n");
    server.AddReply("HTTP/1.1 404 Not Found\r\n\r\n");
    NewApp();
    catcher.reportServer = server.Address();
    // Gives four boxes: the offer, the details, the failure answered with Retry, and the second
    // failure answered with Cancel.
    dialogs.answers = {"Send Report", "Continue", "Retry", "Cancel"};
    catcher.ShowCrashWindow("t", "r");
    ASSERT_EQ(dialogs.shown.size(), 4u);
    // An answer of 404 is shown in the same way as a server that cannot be reached.
    EXPECT_EQ(dialogs.shown[2].title, "Connection Failed");
    EXPECT_EQ(dialogs.shown[2].text, "Failed to connect to server.");
    EXPECT_EQ(dialogs.shown[2].buttons, (std::vector<std::string>{"Retry", "Cancel"}));
    EXPECT_EQ(server.Requests().size(), 2u);

    // A refused connection counts the same; Abort in the details box sends nothing.
    catcher.reportServer = "127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    // A fresh script: the shown boxes, the answers and the position in them all start again.
    dialogs = ScriptedDialogs();
    dialogs.answers = {"Send Report", "Continue", "Cancel"};
    catcher.ShowCrashWindow("t", "r");
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].title, "Connection Failed");
    dialogs = ScriptedDialogs();
    dialogs.answers = {"Send Report", "Abort"};
    catcher.ShowCrashWindow("t", "r");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    // Still the two from the first round, as neither the refused connection nor Abort reached the
    // server.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(CrashWindowTest, CompletingTheReportAddsTheApplicationAndLeavesTheClipboard) {
    TestApp& crashed = NewApp();
    crashed.productName = "Shop";
    system->clipboard = "the user's own text";
    std::string report =
        catcher.CompleteReport("Exception: x\r\n0000 _ZN3Kit7AppBase4InitEv+1A\r\n", &crashed);
    // The mangled name from the raw stack line is now readable, and the offset +1A behind it is
    // kept.
    EXPECT_NE(report.find("0000 Kit::AppBase::Init()+1A\r\n"), std::string::npos) << report;
    // The application's lines follow the stack after a blank line.
    EXPECT_NE(report.find("\r\n\r\nProduct: Shop\r\n"), std::string::npos) << report;
    catcher.AttachDemo(&crashed);
    catcher.ShowCrashWindow("t", report);
    EXPECT_EQ(system->clipboard, "the user's own text");
}

// The crash window may stay up a long time: the game is over, and a new start
// must not be told that it is still running.
TEST_F(CrashWindowTest, WhileTheCrashWindowIsUpANewStartMayRun) {
    TestApp& crashed = NewApp();
    crashed.windowed = true;
    // Takes the instance lock, which the attempt below has to find held for the rest of the test
    // to mean anything.
    crashed.Init();
    const std::string lockFile = crashed.InstanceLockFile();
    Platform::InstanceLock newStart;
    ASSERT_EQ(newStart.Acquire(lockFile), Platform::InstanceLock::Result::HeldElsewhere);

    catcher.SetReportFolder((folder / "reports").string());
    std::vector<Platform::InstanceLock::Result> atWindow;
    // Tries to take the lock as a new start would, once for each box, at the moment the box is up.
    dialogs.onShow = [&] { atWindow.push_back(newStart.Acquire(lockFile)); };
    // Filled in by hand, so the catcher runs its whole course without a real signal. 11 is SIGSEGV
    // on Linux.
    Platform::CrashContext fault;
    fault.signal = 11;
    fault.signalName = "SIGSEGV";
    catcher.ReportCrash(fault);
    ASSERT_FALSE(atWindow.empty());
    // The first box counts: the crashed app's lock has to be given up before any window appears,
    // not after one is closed.
    EXPECT_EQ(atWindow.front(), Platform::InstanceLock::Result::Acquired);
}

} // namespace
