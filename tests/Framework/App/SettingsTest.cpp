#include "AppFixture.h"
#include "Platform/SingleInstance.h"

using namespace Platform;

namespace {

TEST_F(AppTest, SettingsRoundTripBetweenRuns) {
    TestApp& first = NewApp();
    first.ReadFromRegistry();
    first.musicVolume = 0.857;
    first.sfxVolume = 0.5;
    first.windowed = true;
    first.preferredX = 120;
    first.preferredY = -7;
    first.customCursors = true;
    first.waitForVSync = true;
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
        int stored; // -1: absent
        bool windowed;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& c : cases) {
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
    settings.values = atCrash;
    afterCrash.ReadFromRegistry();
    EXPECT_FALSE(afterCrash.lastRunEndedCleanly);
    afterCrash.WriteToRegistry(); // a normal end
    TestApp& next = NewApp();
    next.ReadFromRegistry();
    EXPECT_TRUE(next.lastRunEndedCleanly);
}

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

TEST_F(AppTest, ValueNamesWithABackslashLiveInASubkey) {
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
    bool flag = true;
    EXPECT_FALSE(a.RegistryReadBoolean("Name", flag)); // a string is not a boolean
    EXPECT_TRUE(flag);
    std::string text;
    EXPECT_TRUE(a.RegistryReadString("Name", text));
    EXPECT_EQ(text, "text");
    settings.failWrites = true;
    EXPECT_FALSE(a.RegistryWriteBoolean("Flag", true));
}

TEST_F(AppTest, TheTextTableMayReplaceTheKey) {
    TestApp& a = NewApp("Original");
    a.SetText("RegistryKey", L"Replaced");
    a.ReadFromRegistry();
    EXPECT_EQ(a.registryKey, "Replaced");
    EXPECT_EQ(settings.values.count("SOFTWARE\\Replaced|InProgress"), 1u);
}

TEST_F(AppTest, CommandLineArgumentsChangeNothing) {
    TestApp& a = NewApp();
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
    clock.Advance(3723000);
    std::string text = a.GetCrashInfoText();
    EXPECT_EQ(text.rfind("Product: Shop\r\nVersion: \r\nTime Loaded: 01:02:03\r\nFullscreen: No\r\n", 0), 0u)
        << text;
}

} // namespace

namespace {

// A second start while the game runs: the player is told, and the running copy's
// settings are left alone.
TEST_F(AppTest, ASecondInstanceSaysSoAndWritesNothing) {
    TestApp& second = NewApp();
    Platform::InstanceLock running;
    ASSERT_EQ(running.Acquire(Platform::InstanceLockFile(second.productName)),
              Platform::InstanceLock::Result::Acquired);
    EXPECT_EQ(ExitCodeOf([&] { second.Init(); }), 0);
    ASSERT_EQ(system->messageBoxes.size(), 1u);
    EXPECT_NE(system->messageBoxes[0].text.find("already running"), std::string::npos)
        << system->messageBoxes[0].text;
    EXPECT_EQ(settings.writes, 0);
    EXPECT_TRUE(settings.values.empty());
}

} // namespace
