/*
 * Tests a break power-up that collects points, spends one per accepted click and then runs a timed
 * break. The fixture builds it by hand from in-memory sheets, while the later tests load it from
 * XML text. Recording doubles take the host calls, sounds, posted commands and logo starts, so a
 * test drives the power-up with AddPoint, MouseDown and Update and then compares the logs. A click
 * starts the break, but the host hears of it only in the next Update, so the order of clicks and
 * updates matters throughout.
 */
#include "Game/Screens/PowerUps/BreakTime.h"

#include "Framework/Graphics/MemoryImage.h"
#include "PowerUpTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace SceneTest;
using namespace PowerUpTest;
using Strings = std::vector<std::string>;

// Both calls write to one log, so a test can check their order relative to each other as well as
// their arguments.
class RecordingBreakHost : public BreakTimeHost {
public:
    void SetBreakForAll(bool on) override { log.push_back(on ? "break on" : "break off"); }
    void SetCursor(int number) override { log.push_back("cursor " + std::to_string(number)); }
    Strings log;
};

// A 40 x 40 power-up with three points at most: a background and a symbol per point.
class BreakTimeTest : public ::testing::Test {
protected:
    BreakTimeTest() : commands({L"activate_tutorial"}) {
        breakTime = std::make_unique<BreakTime>();
        breakTime->AddAnimationWithOffset(MakeSolidSheet(1, 1, 40, 40), 0, 0, 1.0f, false);
        // Symbols are 10 wide and 12 apart, at x 2, 14 and 26, all on y 25 to 34.
        for (int i = 0; i < 3; ++i)
            breakTime->AddAnimationWithOffset(MakeSheet(1, 1, 10, 10, [](int, int) { return 0xffff0000u; }),
                                              2 + 12 * i, 25, 1.0f, false);
        breakTime->SetMaximum(3);
        breakTime->SetDuration(5);
        breakTime->SetHost(&host);
        breakTime->SetClickable(true);
        breakTime->SetPosition(100, 100, true);
        breakTime->SetCurrentAlpha(0);
        // Constructing the BreakTime has already made its logo through the LogoMaker; at(0) throws
        // if it has not.
        logo = logos.made.at(0);
    }

    // The point lies 10 pixels inside the 40 x 40 area placed at (100, 100).
    bool Click() { return breakTime->MouseDown(110, 110, 1, 1); }
    uint32_t Pixel(int x, int y) const {
        MemoryImage* image = breakTime->GetImage();
        return image->GetBits()[y * image->GetWidth() + x];
    }

    // These doubles are declared ahead of breakTime, so they exist before it is built and outlive
    // it; it holds a pointer to host.
    LogoMaker logos{30};
    PostedCommands commands;
    RecordingSounds sounds;
    RecordingBreakHost host;
    std::unique_ptr<BreakTime> breakTime;
    ShowingLogo* logo = nullptr;
};

TEST_F(BreakTimeTest, HeartsAddPointsUpToTheMaximum) {
    // One call more than the maximum: the fourth adds no point and plays no sound.
    for (int i = 0; i < 4; ++i)
        breakTime->AddPoint();
    EXPECT_EQ(breakTime->GetPoints(), 3);
    // The hint is posted once, not once per point.
    EXPECT_EQ(commands.Take(), std::vector<std::wstring>{L"activate_tutorial(TutorialFirstTimeBreakTime)"});
    EXPECT_EQ(sounds.log, Strings(3, "play:SOUND_BREAK_TIME_ADD"));
    EXPECT_TRUE(breakTime->IsFadingIn());
    // Full: the background and all three symbols.
    EXPECT_EQ(breakTime->GetValue(), 4);
    // (30, 30) falls in the third symbol, which starts at (26, 25); (5, 5) is bare background.
    EXPECT_TRUE(PixelNear(Pixel(30, 30), 0xffff0000u));
    EXPECT_TRUE(PixelNear(Pixel(5, 5), 0xffffffffu));
}

TEST_F(BreakTimeTest, ClicksAreRefusedWithoutPointsOrDuringABreak) {
    EXPECT_FALSE(Click());
    breakTime->AddPoint();
    breakTime->AddPoint();
    EXPECT_TRUE(Click());
    EXPECT_EQ(host.log, Strings{"cursor 12"});
    EXPECT_FALSE(Click()); // a break is running
    EXPECT_EQ(host.log, Strings{"cursor 12"});
    // The accepted click spent one of the two points. The one left shows that the second refusal
    // came from the break, not from a lack of points.
    EXPECT_EQ(breakTime->GetPoints(), 1);
}

// The break begins at the next update and counts down only once the logo has
// faded: a 5 s break ends on the 500th update counted from the one in which the
// logo faded.
TEST_F(BreakTimeTest, ABreakRunsItsSecondsAfterTheLogo) {
    breakTime->AddPoint();
    breakTime->AddPoint();
    ASSERT_TRUE(Click());
    // Drops the sounds of the added points, so the log below starts with the break.
    sounds.log.clear();
    EXPECT_EQ(breakTime->GetRemaining(), 5);
    EXPECT_EQ(logo->starts, std::vector<Point>{Point(0, 150)});
    breakTime->Update();
    EXPECT_EQ(host.log, (Strings{"cursor 12", "break on"}));
    EXPECT_EQ(sounds.log, Strings{"play:SOUND_BREAK_TIME"});
    const int logoTicks = TicksUntil(*breakTime, 100, [&] { return !breakTime->IsLogoEffectActive(); });
    // With the update above, the logo lasts 30 updates, the number given to LogoMaker.
    EXPECT_EQ(logoTicks, 29);
    EXPECT_EQ(breakTime->GetRemaining(), 5);
    // The update in which the logo faded counts as the first, so this reaches the 499th. With 0.01
    // s left, the remaining time still reads 1.
    Ticks(*breakTime, 498);
    EXPECT_EQ(breakTime->GetRemaining(), 1);
    EXPECT_TRUE(breakTime->IsActive());
    breakTime->Update();
    EXPECT_EQ(breakTime->GetRemaining(), 0);
    EXPECT_FALSE(breakTime->IsActive());
    breakTime->Update();
    EXPECT_EQ(host.log, (Strings{"cursor 12", "break on", "break off"}));
    EXPECT_EQ(sounds.log.back(), "stop:SOUND_BREAK_TIME");
    EXPECT_FALSE(breakTime->IsFadingOut()); // a point is left
    // The last point: after its break the power-up fades out.
    ASSERT_TRUE(Click());
    // The logo fades on update 30 and the break ends on update 529; the last one lets the fade-out
    // begin.
    Ticks(*breakTime, 30 + 500);
    EXPECT_TRUE(breakTime->IsFadingOut());
}

TEST_F(BreakTimeTest, ABreakOfNoSecondsEndsAtOnceWithoutTheEndReport) {
    breakTime->SetDuration(0);
    breakTime->AddPoint();
    ASSERT_TRUE(Click());
    breakTime->Update();
    EXPECT_FALSE(breakTime->IsActive());
    EXPECT_TRUE(breakTime->IsFadingOut());
    Ticks(*breakTime, 100);
    // One update both starts and ends the break; even 100 more bring no "break off".
    EXPECT_EQ(host.log, (Strings{"cursor 12", "break on"}));
}

std::string BreakTimeFile(const std::string& children) {
    return "<PowerUp><BreakTime x=\"580\" y=\"8\">" + children + "</BreakTime></PowerUp>";
}

// The parse result is not checked here, so a broken text still reaches LoadConfigDocument, which
// has to refuse it.
bool LoadBreakTime(BreakTime& breakTime, const std::string& text) {
    TiXmlDocument document;
    ParseXmlText(document, text);
    return breakTime.LoadConfigDocument(document, L"test.xml");
}

// The day's maximum gives the tray its saucers' cups, the file its look and place:
// hidden until the first cup, then a click on the tray takes a break.
TEST(BreakTimeFile, TheTrayHoldsTheDaysCupsAndTakesAClick) {
    MapSceneImages images;
    images.images["IMG_TRAY"] = MakeSolidSheet(1, 1, 200, 56);
    images.images["IMG_CUP"] = MakeSheet(1, 1, 30, 30, [](int, int) { return 0xffff0000u; });
    images.images["IMG_LOGO"] = MakeSolidSheet(1, 1, 64, 32);
    LogoMaker logos;
    RecordingSounds sounds;
    PostedCommands commands({L"activate_tutorial"});
    RecordingBreakHost host;
    BreakTime breakTime;
    // Set before loading, because the file describes a single POINT image and the maximum decides
    // how many copies are made.
    breakTime.SetMaximum(3);
    breakTime.SetDuration(6);
    breakTime.SetHost(&host);
    ASSERT_TRUE(LoadBreakTime(breakTime, BreakTimeFile(R"(<Image id="BACK" image="IMG_TRAY" x="0" y="0"/>
        <Image id="POINT" image="IMG_CUP" x="64" y="15" step="34"/>
        <Image id="LOGO" image="IMG_LOGO" x="-32" y="-16"/>)")));
    // The tray and three cups; the last cup sits two steps of 34 after the first, at 132.
    EXPECT_EQ(breakTime.GetAnimationCount(), 4);
    EXPECT_EQ(breakTime.GetAnimations()[3]->offsetX, 64 + 2 * 34);
    EXPECT_EQ(breakTime.GetX(), 580);
    EXPECT_EQ(breakTime.GetWidth(), 200);
    EXPECT_EQ(breakTime.GetAlpha(), 0);
    ASSERT_EQ(logos.made.at(0)->images.size(), 1u);
    EXPECT_EQ(logos.made.at(0)->images[0].x, -32);

    // The middle of the 200 x 56 tray placed at (580, 8).
    EXPECT_FALSE(breakTime.MouseDown(680, 36, 1, 1)); // no cup yet
    breakTime.AddPoint();
    EXPECT_TRUE(breakTime.IsFadingIn());
    EXPECT_TRUE(breakTime.MouseDown(680, 36, 1, 1));
    EXPECT_EQ(breakTime.GetRemaining(), 6);
    EXPECT_EQ(host.log, Strings{"cursor 12"});
}

TEST(BreakTimeFile, WithoutItsTrayThePowerUpIsLeftOut) {
    MapSceneImages images;
    images.images["IMG_CUP"] = MakeSolidSheet(1, 1, 30, 30);
    BreakTime breakTime;
    breakTime.SetMaximum(3);
    // The cup image is available, so the missing tray alone makes the load fail.
    EXPECT_FALSE(LoadBreakTime(breakTime, BreakTimeFile(R"(<Image id="BACK" image="NOT_LOADED"/>
        <Image id="POINT" image="IMG_CUP"/>)")));
    EXPECT_FALSE(LoadBreakTime(breakTime, "<PowerUp><ProgressMeter/></PowerUp>"));
    EXPECT_FALSE(LoadBreakTime(breakTime, "<PowerUp><BreakTime"));
}

TEST(BreakTime, AsTheGameBuildsItCollectsNothing) {
    RecordingSounds sounds;
    BreakTime breakTime;
    // No maximum has been set, so the point is refused silently.
    breakTime.AddPoint();
    EXPECT_EQ(breakTime.GetPoints(), 0);
    EXPECT_TRUE(sounds.log.empty());
}

} // namespace
} // namespace Kit
