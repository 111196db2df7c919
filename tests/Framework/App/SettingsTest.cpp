/*
 * Checks what an app keeps in the settings store between runs, and how a start behaves when the
 * instance lock is held or cannot be taken. A run is imitated by NewApp over the same fake store:
 * ReadFromRegistry begins it and sets the InProgress mark, WriteToRegistry ends it and clears the
 * mark. The lock tests arrange the lock file first and then call Init through ExitCodeOf, which
 * catches an exit and gives its code. They then look at the message boxes, the log and the count
 * of writes.
 */
#include "AppFixture.h"
#include "Framework/Util/DebugOutput.h"
#include "Platform/SingleInstance.h"
#include "Platform/Support/Environment.h"

#include <fstream>
#include <functional>
#include <iterator>

using namespace Platform;

namespace {

TEST_F(AppTest, SettingsRoundTripBetweenRuns) {
    TestApp& first = NewApp();
    first.ReadFromRegistry();
    // Volumes come back in whole hundredths, cut and not rounded: 0.857 is read back as 0.85.
    first.musicVolume = 0.857;
    first.sfxVolume = 0.5;
    first.windowed = true;
    first.preferredX = 120;
    // A negative position is valid, as a window may lie partly off the screen, so the sign has to
    // survive the store.
    first.preferredY = -7;
    first.customCursors = true;
    first.waitForVSync = true;
    // Two mutes are in force, the user's own and an automatic one. The automatic one belongs to a
    // passing state such as a lost focus and must not silence the next run.
    first.Mute(false);
    first.Mute(true);
    first.WriteToRegistry();

    TestApp& second = NewApp();
    second.ReadFromRegistry();
    EXPECT_DOUBLE_EQ(second.musicVolume, 0.85);
    EXPECT_DOUBLE_EQ(second.sfxVolume, 0.5);
    EXPECT_TRUE(second.windowed);
    EXPECT_EQ(second.preferredX, 120);
    EXPECT_EQ(second.preferredY, -7);
    EXPECT_TRUE(second.customCursors);
    EXPECT_TRUE(second.waitForVSync);
    EXPECT_EQ(second.muteCount, 1); // only the user's own mute is kept
    EXPECT_TRUE(second.lastRunEndedCleanly);
}

TEST_F(AppTest, ScreenModeValuesChooseTheMode) {
    const struct {
        // 0 stands for windowed and 1 for full screen; without a stored value the app stays in
        // full screen.
        int stored; // -1: absent
        bool windowed;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& c : cases) {
        // The absent case needs a store without the value that the case before it wrote.
        settings.values.clear();
        TestApp& a = NewApp();
        if (c.stored >= 0)
            a.RegistryWriteInteger("ScreenMode", c.stored);
        a.ReadFromRegistry();
        EXPECT_EQ(a.windowed, c.windowed) << c.stored;
    }
}

TEST_F(AppTest, ACrashLeavesInProgressSetForTheNextRun) {
    NewApp().ReadFromRegistry();
    // The run crashes: what it would have written at its end never arrives.
    auto atCrash = settings.values;
    TestApp& afterCrash = NewApp();
    // Put back after NewApp, because replacing the first app may let it write its normal end,
    // which a crash would not do.
    settings.values = atCrash;
    afterCrash.ReadFromRegistry();
    EXPECT_FALSE(afterCrash.lastRunEndedCleanly);
    // A normal end clears the mark that the read above set, so the run after it sees a clean end
    // again.
    afterCrash.WriteToRegistry(); // a normal end
    TestApp& next = NewApp();
    next.ReadFromRegistry();
    EXPECT_TRUE(next.lastRunEndedCleanly);
}

// With an empty key there is no place for settings, so neither a whole run nor a direct call may
// touch the store. Direct reads and writes report false, and erasing has no effect.
TEST_F(AppTest, AnEmptyKeyReadsAndWritesNothing) {
    TestApp& a = NewApp("");
    a.windowed = true;
    a.Init();
    a.WriteToRegistry();
    a.Shutdown();
    EXPECT_EQ(settings.reads, 0);
    EXPECT_EQ(settings.writes, 0);
    EXPECT_FALSE(a.RegistryWriteBoolean("Anything", true));
    bool value = false;
    EXPECT_FALSE(a.RegistryReadBoolean("Anything", value));
    a.RegistryEraseValue(L"Anything");
    EXPECT_TRUE(settings.values.empty());
}

// The part before the last backslash of the name is added to the key, and the rest is the value's
// name. The fake store joins key and name with a bar, so the name Test3D\Result ends up under
// Test3D|Result.
TEST_F(AppTest, ValueNamesWithABackslashLiveInASubkey) {
    // The key already ends in a backslash; the path checked below has a single one at that place.
    TestApp& a = NewApp("Vendor\\Product\\");
    EXPECT_TRUE(a.RegistryWriteInteger("Test3D\\Result", 7));
    EXPECT_EQ(settings.values.count("SOFTWARE\\Vendor\\Product\\Test3D|Result"), 1u);
    int value = 0;
    EXPECT_TRUE(a.RegistryReadInteger("Test3D\\Result", value));
    EXPECT_EQ(value, 7);
    a.RegistryEraseValue(L"Test3D\\Result");
    EXPECT_FALSE(a.RegistryReadInteger("Test3D\\Result", value));
}

TEST_F(AppTest, WritesReportWhatReallyHappenedAndReadsCheckTheType) {
    TestApp& a = NewApp();
    EXPECT_TRUE(a.RegistryWriteString("Name", "text"));
    // Starts as true so that the check after the failed read can tell an untouched variable from
    // one set to false.
    bool flag = true;
    EXPECT_FALSE(a.RegistryReadBoolean("Name", flag)); // a string is not a boolean
    EXPECT_TRUE(flag);
    std::string text;
    EXPECT_TRUE(a.RegistryReadString("Name", text));
    EXPECT_EQ(text, "text");
    // Makes the store refuse writes, so that the result has to come from the store and not from
    // the mere attempt.
    settings.failWrites = true;
    EXPECT_FALSE(a.RegistryWriteBoolean("Flag", true));
}

TEST_F(AppTest, TheTextTableMayReplaceTheKey) {
    TestApp& a = NewApp("Original");
    // Has to be set before the first read: ReadFromRegistry takes the new key over and then writes
    // InProgress, which must already go under that key.
    a.SetText("RegistryKey", L"Replaced");
    a.ReadFromRegistry();
    EXPECT_EQ(a.registryKey, "Replaced");
    EXPECT_EQ(settings.values.count("SOFTWARE\\Replaced|InProgress"), 1u);
}

TEST_F(AppTest, CommandLineArgumentsChangeNothing) {
    TestApp& a = NewApp();
    // Covers a quoted program path with a space, a quoted value, a plain option and a quote that
    // is never closed. Parsing must reach the end of each.
    a.SetCommandLine("\"/opt/my game/kit\" name=\"a b\" -x=1 \"unterminated");
    a.ParseCommandLine();
    EXPECT_TRUE(a.commandLineParsed);
    a.SetCommandLine("\"no closing quote");
    a.ParseCommandLine();
    EXPECT_TRUE(a.commandLineParsed);
}

TEST_F(AppTest, CrashInfoTextNamesTheRun) {
    TestApp& a = NewApp();
    a.productName = "Shop";
    a.windowed = true;
    // 3723000 milliseconds are 3600 + 120 + 3 seconds, shown as 01:02:03.
    clock.Advance(3723000);
    std::string text = a.GetCrashInfoText();
    // A find from the back limited to position 0 tests whether the text starts with these lines.
    // An unset version leaves its line in place with nothing after the label.
    EXPECT_EQ(text.rfind("Product: Shop\r\nVersion: \r\nTime Loaded: 01:02:03\r\nFullscreen: No\r\n", 0), 0u)
        << text;
}

} // namespace

namespace {

// A second start while the game runs: the player is told, and the running copy's
// settings are left alone.
TEST_F(AppTest, ASecondInstanceSaysSoAndWritesNothing) {
    TestApp& second = NewApp();
    // Held by the test itself, in place of a running copy. It uses the path that the app gives, so
    // both compete for the same file.
    Platform::InstanceLock running;
    ASSERT_EQ(running.Acquire(second.InstanceLockFile()), Platform::InstanceLock::Result::Acquired);
    // The code is 0 because a second start is not a failure.
    EXPECT_EQ(ExitCodeOf([&] { second.Init(); }), 0);
    ASSERT_EQ(system->messageBoxes.size(), 1u);
    EXPECT_NE(system->messageBoxes[0].text.find("already running"), std::string::npos)
        << system->messageBoxes[0].text;
    // Not even the InProgress mark may be written, since it would change what the running copy
    // keeps there.
    EXPECT_EQ(settings.writes, 0);
    EXPECT_TRUE(settings.values.empty());
}

// The lock lies beside the saves, so that a second copy on the same saves leaves
// whatever runtime folder it sees: another session's, none, or a file.
TEST_F(AppTest, ASecondCopyOnTheSameSavesLeavesWhateverItsRuntimeFolder) {
    const std::string otherSession = (folder / "other-session").string();
    std::filesystem::create_directories(otherSession);
    const std::string aFile = (folder / "a-file").string();
    std::ofstream(aFile) << "x";
    // The cases hold bare pointers into the strings above, which therefore have to be named and
    // outlive the loop.
    const struct {
        const char* what;
        const char* runtime;
    } cases[] = {{"another session's", otherSession.c_str()}, {"none", nullptr}, {"a file", aFile.c_str()}};
    for (const auto& c : cases) {
        TestSupport::Environment environment("XDG_RUNTIME_DIR", folder.c_str());
        // Declared inside the loop, so that its lock ends with the case and the next case can take
        // the same file again.
        InstanceLock running;
        ASSERT_EQ(running.Acquire(NewApp().InstanceLockFile()), InstanceLock::Result::Acquired) << c.what;
        // Changed after the first copy has its lock and before the second app is made, so the two
        // see different runtime folders while their saves are the same.
        environment.Set("XDG_RUNTIME_DIR", c.runtime);
        TestApp& second = NewApp();
        EXPECT_EQ(ExitCodeOf([&] { second.Init(); }), 0) << c.what;
        EXPECT_EQ(system->messageBoxes.size(), 1u) << c.what;
        for (const auto& box : system->messageBoxes)
            EXPECT_NE(box.text.find("already running"), std::string::npos) << c.what;
        EXPECT_EQ(settings.writes, 0) << c.what;
    }
}

// A lock that cannot be taken (its folder cannot be made, a folder at its name) is
// told in the log and to the player, who plays on; the run holds no lock to save by.
TEST_F(AppTest, ALockThatCannotBeTakenIsToldAndLeavesNothingToSaveBy) {
    const std::filesystem::path log = folder / "log.txt";
    const struct {
        const char* what;
        // Runs after the app is made and before Init, and makes the lock file's path unusable.
        std::function<void(TestApp&)> block;
        const char* reason;
    } cases[] = {
        {"the data home a file",
         [&](TestApp&) {
             std::ofstream((folder / "data-file").string()) << "x";
             // Replaces the data home set for the case with a plain file, under which no folder
             // can be created.
             setenv("XDG_DATA_HOME", (folder / "data-file").c_str(), 1);
         },
         "data-file is a file"},
        {"a folder at the lock's name",
         [](TestApp& a) {
             // Taking the error code keeps create_directories from throwing out of the lambda.
             std::error_code error;
             std::filesystem::create_directories(a.InstanceLockFile(), error);
         },
         "it is a folder"},
    };
    for (const auto& c : cases) {
        TestSupport::Environment environment("XDG_DATA_HOME", (folder / "data").c_str());
        TestApp& a = NewApp();
        c.block(a);
        ASSERT_TRUE(Kit::SetDebugLogFile(log.string()));
        // Here -1 means that Init returned without exiting: the player goes on playing. A second
        // copy would have given 0.
        EXPECT_EQ(ExitCodeOf([&] { a.Init(); }), -1) << c.what;
        // Ends logging to the file before it is read and, at the end of the case, deleted.
        Kit::SetDebugLogFile("");
        std::ifstream in(log);
        const std::string lines{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(lines.find("Instance lock: " + a.InstanceLockFile() + " cannot be taken"),
                  std::string::npos)
            << c.what << ": " << lines;
        EXPECT_NE(lines.find(c.reason), std::string::npos) << c.what << ": " << lines;
        EXPECT_EQ(system->messageBoxes.size(), 1u) << c.what;
        for (const auto& box : system->messageBoxes) {
            EXPECT_NE(box.text.find("nothing will be saved"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        }
        // The app must know that it holds no lock, as saving depends on holding one.
        EXPECT_EQ(a.CheckInstanceLock(), Platform::InstanceLock::Standing::NotTaken) << c.what;
        // The next case looks for its own reason and must not find lines left by this one.
        std::filesystem::remove(log);
    }
}

// The boxes of a second copy and of a lock that cannot be taken call the program
// by its title, the name the player knows: its product name names its folders and
// may carry a number ("Shop Town 1" from the game's name and number).
TEST_F(AppTest, TheLockBoxesCallTheProgramByItsTitle) {
    const struct {
        const char* what;
        std::function<void(TestApp&, InstanceLock& running)> before;
        int exitCode;
    } cases[] = {
        {"a second copy",
         [](TestApp& a, InstanceLock& running) {
             // A failed ASSERT leaves this lambda alone, not the test; the exit code checked later
             // would then differ too.
             ASSERT_EQ(running.Acquire(a.InstanceLockFile()), InstanceLock::Result::Acquired);
         },
         0},
        {"a folder at the lock's name",
         [](TestApp& a, InstanceLock&) {
             std::error_code error;
             std::filesystem::create_directories(a.InstanceLockFile(), error);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A data folder for each case, so that the directory made at the lock's name in one cannot
        // block another.
        TestSupport::Environment environment("XDG_DATA_HOME", (folder / c.what).c_str());
        TestApp& a = NewApp();
        a.title = L"Shop Town";
        // Changed before the lock file's path is asked for: the product name is part of the
        // folders, and the test's lock must lie where Init will look.
        a.productName += " 1";
        InstanceLock running;
        c.before(a, running);
        EXPECT_EQ(ExitCodeOf([&] { a.Init(); }), c.exitCode);
        ASSERT_EQ(system->messageBoxes.size(), 1u);
        const Platform::MessageBoxRequest& box = system->messageBoxes[0];
        EXPECT_EQ(box.title, "Shop Town");
        EXPECT_EQ(box.text.rfind("Shop Town ", 0), 0u) << box.text;
        system->messageBoxes.clear();
    }
}

} // namespace
