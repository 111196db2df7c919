/*
 * Checks a meter that actions charge and time drains, from its XML file to the pixels of its bar.
 * OnAction gathers runs of one action into charge steps, which add points as AddCharge does; a
 * full charge opens a working phase, and Update drains that until the meter is charging again.
 * Time passes only through Update, 100 calls to a second. MeterWith builds its meters through the
 * file reader, so trouble in reading also shows up in the tests of counting and drawing.
 */
#include "Game/Screens/PowerUps/ProgressMeter.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Particles/PsiBuilder.h"
#include "PowerUpTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace Kit {
namespace {

using namespace SceneTest;
using namespace PowerUpTest;

// Money counts, ovens count, frosting only breaks runs, decorating is ignored.
const std::string kActions = R"(<Action id="ACTION_MONEY_TAKEN"/>
    <Action id="ACTION_OVENS_STARTED" active="TRUE" resets="false"/>
    <Action id="ACTION_FROST_STARTED" active="false" resets="true"/>
    <Action id="ACTION_DECOR_STARTED" active="false" resets="false"/>)";

// A failed load is reported but the meter is returned all the same, so the calling test goes on.
// Children passed in replace kActions; tests whose children hold no actions charge the meter with
// AddCharge instead.
std::unique_ptr<ProgressMeter> MeterWith(const std::string& attributes,
                                         const std::string& children = kActions) {
    auto meter = std::make_unique<ProgressMeter>();
    EXPECT_TRUE(LoadFromText(*meter, PowerUpFile(attributes, children)));
    return meter;
}

// Coordinates count from the corner of the meter's own picture, and the value reads 0xAARRGGBB.
// Nothing checks the range: the picture has to exist and x and y have to lie inside it.
uint32_t PixelAt(const ImageObject& object, int x, int y) {
    MemoryImage* image = object.GetImage();
    return image->GetBits()[y * image->GetWidth() + x];
}

TEST(ProgressMeterFile, ReadsEverySetting) {
    MapSceneImages images;
    images.images["IMG_BACK"] = MakeSolidSheet(1, 1, 300, 40);
    images.images["IMG_FILL"] = MakeSolidSheet(1, 1, 200, 10);
    images.images["IMG_LOGO"] = MakeSolidSheet(1, 1, 64, 32);
    Particles::ParticleInfo info = Particles::Test::QuietInfo();
    auto particleTemplate = Particles::Test::MakeEmitter(info);
    TemplateGame game;
    game.templates[12] = particleTemplate.get();
    // Has to be in place before the file is read, since the logo is made then. Its list holds
    // plain pointers, so the logos are looked at while the meter is still alive.
    LogoMaker logos;

    ProgressMeter meter;
    const std::string file = PowerUpFile(
        R"(x="40" y="0x10" points_to_start="8" points_to_work="15" points_plus="2" points_minus="3"
           actions_amount="4" time_limit="2.5")",
        R"xml(<Image id="BAR_METER" image="IMG_FILL" x="50" y="15"/>
           <Image id="BAR_BACK" image="NOT_LOADED" x="1" y="1"/>
           <Image id="BAR_BACK" image="IMG_BACK" x="0" y="0"/>
           <Image id="LOGO" image="IMG_LOGO" x="-32" y="-16"/>
           <Progress step_index="0" denomination="10"/>
           <Progress step_index="2" denomination="30"/>
           <Progress step_index="2" denomination="35"/>
           <Progress denomination="99"/>
           <Action id="ACTION_MONEY_TAKEN"/>
           <Action id="ACTION_MONEY_TAKEN" active="false"/>
           <Action id="MY_OWN_ACTION" resets="false"/>
           <Command cmd="screen_particles(1,1,1,1,0.1,0.1,9)"/>
           <Sound start="SOUND_RUSH_START" end="SOUND_RUSH_END" step1="S1" step2="S2" step4="S4"/>
           <Particles logo="12"/>)xml");
    ASSERT_TRUE(LoadFromText(meter, file));
    EXPECT_EQ(meter.GetXF(), 40.0f);
    EXPECT_EQ(meter.GetYF(), 16.0f);
    const MeterPoints& p = meter.GetPoints();
    EXPECT_EQ(p.toStart, 8);
    EXPECT_EQ(p.toWork, 15);
    EXPECT_EQ(p.plus, 2);
    EXPECT_EQ(p.minus, 3);
    EXPECT_EQ(p.actionsAmount, 4);
    EXPECT_FLOAT_EQ(meter.GetTimeLimit(), 2.5f);
    // Step 2 is given twice and the later 35 wins; the Progress element without a step_index adds
    // no entry.
    EXPECT_EQ(meter.GetDenominations(), (std::map<int, int>{{0, 10}, {2, 35}}));
    // The file's actions replace the six defaults; a repeated id keeps its first.
    EXPECT_EQ(meter.GetActionCount(), 2);
    EXPECT_EQ(meter.FindAction(L"ACTION_MONEY_TAKEN"), 0);
    EXPECT_EQ(meter.FindAction(L"MY_OWN_ACTION"), 1);
    EXPECT_EQ(meter.FindAction(L"ACTION_OVENS_STARTED"), -1);
    EXPECT_EQ(meter.GetCommand(), L"screen_particles(1,1,1,1,0.1,0.1,9)");
    EXPECT_EQ(meter.GetStartSound(), L"SOUND_RUSH_START");
    EXPECT_EQ(meter.GetEndSound(), L"SOUND_RUSH_END");
    // The list ends at the first gap: there is no step3, so S4 is not taken.
    EXPECT_EQ(meter.GetStepSounds(), (std::vector<std::wstring>{L"S1", L"S2"}));
    // The last BAR_BACK wins, the background comes first, the filling second.
    ASSERT_EQ(meter.GetAnimationCount(), 2);
    EXPECT_EQ(meter.GetAnimationImage(0), images.images["IMG_BACK"].get());
    EXPECT_EQ(meter.GetAnimationImage(1), images.images["IMG_FILL"].get());
    ASSERT_EQ(logos.made.size(), 1u);
    ASSERT_EQ(logos.made[0]->images.size(), 1u);
    EXPECT_EQ(logos.made[0]->images[0].x, -32);
    EXPECT_NE(logos.made[0]->particles, nullptr);
    // Invisible until its first charge.
    EXPECT_EQ(meter.GetAlpha(), 0);
    EXPECT_EQ(meter.GetState(), ProgressMeter::Charging);
    // The unknown picture NOT_LOADED goes unreported because a later BAR_BACK takes its place. The
    // repeated action and the repeated step raise no message either.
    EXPECT_TRUE(meter.GetLoadMessages().empty());
}

TEST(ProgressMeterFile, DefaultsAndReportedProblems) {
    MapSceneImages images;
    LogoMaker logos;
    ProgressMeter meter;
    ASSERT_TRUE(LoadFromText(meter, PowerUpFile(R"(points_minus="0")", R"(
        <Image id="BAR_BACK" image="MISSING"/>
        <Image id="STAR" image="MISSING"/>
        <Action active="true"/>
        <Particles logo="31"/>
        <Sounds start="typo"/>)"),
                             L"bad.xml"));
    const MeterPoints& p = meter.GetPoints();
    EXPECT_EQ(p.toStart, 10);
    EXPECT_EQ(p.toWork, 20);
    EXPECT_EQ(p.plus, 1);
    EXPECT_EQ(p.minus, 1); // 0 would never end a working phase
    EXPECT_EQ(p.actionsAmount, 3);
    // The six defaults are gone even though the file's only action is dropped.
    EXPECT_EQ(meter.GetActionCount(), 0);
    EXPECT_EQ(meter.GetAnimationCount(), 0);
    const std::vector<std::wstring> expected = {
        L"bad.xml(1): <ProgressMeter>: points_minus=\"0\" would never drain the working phase; 1 is used",
        L"bad.xml(6): <Sounds>: not a part of a power-up; ignored",
        L"bad.xml(3): <Image>: image id \"STAR\" is none of LOGO, BAR_BACK and BAR_METER; ignored",
        L"bad.xml(2): <Image>: image \"MISSING\" is not a known resource; left out",
        L"bad.xml(4): <Action>: an action without id; ignored",
        L"bad.xml(5): <Particles>: there is no particle template 31; the logo shows without particles",
    };
    EXPECT_EQ(meter.GetLoadMessages(), expected);
}

// A file that is not a power-up leaves the meter as it was and says why.
TEST(ProgressMeterFile, RefusesFilesWithoutAMeter) {
    // Without a root there is no line to point to, so the message names only the file; a missing
    // meter is reported at the line of its PowerUp element.
    struct Case {
        const char* text;
        const wchar_t* message;
    } cases[] = {
        {"<Power><ProgressMeter/></Power>", L"f.xml: no <PowerUp> element; the power-up is left out"},
        {"<PowerUp><Meter/></PowerUp>",
         L"f.xml(1): <PowerUp>: no <ProgressMeter> element; the power-up is left out"},
        {"", L"f.xml: no <PowerUp> element; the power-up is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProgressMeter meter;
        // Set before the load so that the checks below can tell whether a refused file moved the
        // meter.
        meter.SetPosition(5, 6, false);
        EXPECT_FALSE(LoadFromText(meter, c.text, L"f.xml"));
        ASSERT_EQ(meter.GetLoadMessages().size(), 1u);
        EXPECT_EQ(meter.GetLoadMessages()[0], c.message);
        EXPECT_EQ(meter.GetActionCount(), 6);
        EXPECT_EQ(meter.GetXF(), 5.0f);
        EXPECT_EQ(meter.GetState(), ProgressMeter::Unset);
    }
}

TEST(ProgressMeterFile, ReportsUnreadableAndMalformedFiles) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "powerup_files_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path broken = folder / "broken.xml";
    std::ofstream(broken) << "<PowerUp>\n<ProgressMeter points_plus=\"2\">\n</PowerUp>\n";
    ProgressMeter meter;
    EXPECT_FALSE(meter.LoadConfig(broken.wstring()));
    ASSERT_EQ(meter.GetLoadMessages().size(), 1u);
    EXPECT_NE(meter.GetLoadMessages()[0].find(broken.wstring() + L"(3): not well-formed XML ("),
              std::wstring::npos)
        << NarrowString(meter.GetLoadMessages()[0]);
    const std::wstring missing = (folder / "missing.xml").wstring();
    EXPECT_FALSE(meter.LoadConfig(missing));
    // Still one message: the second load has replaced the complaint about the broken file.
    ASSERT_EQ(meter.GetLoadMessages().size(), 1u);
    EXPECT_EQ(meter.GetLoadMessages()[0], missing + L": cannot be read; the power-up is left out");
    EXPECT_EQ(meter.GetActionCount(), 6);
    std::filesystem::remove_all(folder);
}

// Runs of one action make charge steps; another counted action breaks the run.
TEST(ProgressMeterCounting, ChainsMakeChargeSteps) {
    struct Case {
        std::vector<const wchar_t*> actions;
        int steps;
    } cases[] = {
        {{L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN"}, 1},
        {{L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"ACTION_OVENS_STARTED", L"ACTION_MONEY_TAKEN"}, 0},
        {{L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"ACTION_FROST_STARTED", L"ACTION_MONEY_TAKEN"}, 0},
        {{L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"ACTION_DECOR_STARTED", L"ACTION_MONEY_TAKEN"}, 1},
        {{L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"NOT_IN_THE_FILE", L"ACTION_MONEY_TAKEN"}, 1},
        {{L"ACTION_OVENS_STARTED", L"ACTION_OVENS_STARTED", L"ACTION_OVENS_STARTED", L"ACTION_MONEY_TAKEN",
          L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN", L"ACTION_MONEY_TAKEN"},
         2},
        {{L"ACTION_FROST_STARTED", L"ACTION_FROST_STARTED", L"ACTION_FROST_STARTED"}, 0},
    };
    // With no attributes given, three actions make a run and a step is worth one point, so step
    // and charge agree. A counted action breaks another's run even with resets false, as the ovens
    // do in the second case; frosting does so through resets alone. In the sixth case three ovens
    // make step 1, three money actions step 2, and the fourth money action is only the start of a
    // new run.
    for (const Case& c : cases) {
        auto meter = MeterWith("");
        std::wstring trace;
        for (const wchar_t* action : c.actions) {
            meter->OnAction(action);
            trace += std::wstring(action) + L" ";
        }
        SCOPED_TRACE(NarrowString(trace));
        EXPECT_EQ(meter->GetStep(), c.steps);
        EXPECT_EQ(meter->GetCharge(), c.steps);
        EXPECT_EQ(meter->TakeStepChanged(), c.steps > 0);
    }
}

TEST(ProgressMeterCounting, DefaultActionsCountNothingUntilSwitchedOn) {
    ProgressMeter meter;
    for (int i = 0; i < 3; ++i)
        meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(meter.GetStep(), 0);
    // Index 1 has to be the money action among the defaults, or the second round would count
    // nothing too.
    meter.SetActionActive(1, true);
    meter.SetActionActive(99, true); // out of range: ignored
    for (int i = 0; i < 3; ++i)
        meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(meter.GetStep(), 1);
}

TEST(ProgressMeterCharge, FillsFadesInAndStartsWorkingWhenFull) {
    auto meter = MeterWith(R"(points_to_start="10" points_to_work="5" points_plus="1")");
    meter->AddCharge();
    EXPECT_FLOAT_EQ(meter->GetFill(), 0.1f);
    EXPECT_EQ(meter->GetBarColor(), Color(0, 0, 255, 255));
    EXPECT_TRUE(meter->IsPulseActive());
    // The fade-in from alpha 0: 51 every 5 ticks, opaque on the 25th tick.
    EXPECT_EQ(TicksUntil(*meter, 100, [&] { return meter->GetAlpha() == 255; }), 25);
    for (int i = 2; i <= 9; ++i)
        meter->AddCharge();
    EXPECT_EQ(meter->GetCharge(), 9);
    EXPECT_FALSE(meter->IsWorking());
    // The tenth point reaches points_to_start: the charge falls back to 0 and the work starts full
    // at points_to_work, whatever was collected.
    meter->AddCharge();
    EXPECT_TRUE(meter->IsWorking());
    EXPECT_EQ(meter->GetCharge(), 0);
    EXPECT_EQ(meter->GetWork(), 5);
    EXPECT_EQ(meter->GetBarColor(), Color(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(meter->GetFill(), 1.0f);
    // While working, a charge step adds work up to points_to_work.
    meter->AddCharge();
    EXPECT_EQ(meter->GetWork(), 5);
}

// The working phase begins when its start pulse ends and drains one point a
// second; the end leaves the meter charging with the ended flag set.
TEST(ProgressMeterCharge, WorkingPhaseDrainsOnceASecondAfterItsPulse) {
    auto meter = MeterWith(R"(points_to_start="10" points_to_work="20" points_minus="1")");
    meter->Start();
    EXPECT_TRUE(meter->IsWorking());
    // IsWorking is already true, but the drain waits for the pulse, so the end of the pulse is the
    // zero point for the tick counts below.
    const int pulse = TicksUntil(*meter, 1000, [&] { return !meter->IsPulseActive(); });
    ASSERT_GT(pulse, 0);
    EXPECT_TRUE(meter->IsStarted());
    EXPECT_TRUE(meter->TakeStarted());
    EXPECT_FALSE(meter->TakeStarted());
    // Each turn takes 200 updates, drains two points and refills one. In the first turn the work
    // goes 20, 19, 20, 19 and in the last 2, 1, 2, 1, which leaves one point for the checks after
    // the loop.
    for (int second = 1; second <= 19; ++second) {
        Ticks(*meter, 99);
        ASSERT_EQ(meter->GetWork(), 21 - second);
        meter->Update();
        ASSERT_EQ(meter->GetWork(), 20 - second);
        ASSERT_FLOAT_EQ(meter->GetFill(), (20 - second) / 20.0f);
        meter->AddCharge(); // a charge step while working refills one point
        ASSERT_EQ(meter->GetWork(), 21 - second);
        Ticks(*meter, 100);
        ASSERT_EQ(meter->GetWork(), 20 - second);
    }
    Ticks(*meter, 99);
    EXPECT_TRUE(meter->IsWorking());
    meter->Update();
    EXPECT_FALSE(meter->IsWorking());
    EXPECT_EQ(meter->GetState(), ProgressMeter::Charging);
    EXPECT_EQ(meter->GetBarColor(), Color(0, 0, 255, 255));
    // Taking the flag starts the fade-out here because the meter holds no charge.
    EXPECT_TRUE(meter->TakeEnded());
    // The fade-out that the ended flag starts ends on its 25th tick.
    EXPECT_EQ(TicksUntil(*meter, 100, [&] { return meter->GetAlpha() == 0; }), 25);
}

// A meter whose ended flag nobody has taken yet still counts charge steps: they
// go to the charging phase that has already begun.
TEST(ProgressMeterCharge, ChargesAfterTheEndCountForTheNextPhase) {
    auto meter = MeterWith(R"(points_to_start="10" points_to_work="1" points_minus="1")");
    meter->Start();
    // Enough updates for the start pulse and for the single drain that uses up the one point of
    // work.
    Ticks(*meter, 1000);
    ASSERT_FALSE(meter->IsWorking());
    for (int i = 0; i < 3; ++i)
        meter->OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(meter->GetCharge(), 1);
    EXPECT_FLOAT_EQ(meter->GetFill(), 0.1f);
    // Taking the flag keeps a meter that holds charge on screen.
    EXPECT_TRUE(meter->TakeEnded());
    EXPECT_FALSE(meter->IsFadingOut());
}

// Points near the ends of the int range (from a file) add up without overflowing.
TEST(ProgressMeterCharge, PointsAtTheEndsOfTheIntRange) {
    auto meter =
        MeterWith(R"(points_to_start="2147483647" points_to_work="2147483647" points_plus="2147483647"
                              points_minus="2147483647")");
    // The first step reaches the start at once and opens the working phase. The next two meet work
    // that is already full, where a plain int sum would have to hold 4294967294; the work stays at
    // points_to_work.
    meter->AddCharge();
    meter->AddCharge();
    EXPECT_EQ(meter->GetCharge(), 0);
    EXPECT_TRUE(meter->IsWorking());
    meter->AddCharge();
    EXPECT_EQ(meter->GetWork(), 2147483647);
    auto negative = MeterWith(R"(points_to_work="-2147483647" points_plus="-2147483647")");
    negative->Start();
    // Twice -2147483647 lies below the int range, so the work stops at INT_MIN. The drain that
    // follows must not wrap round to a large positive number, or the phase would go on.
    negative->AddCharge();
    EXPECT_EQ(negative->GetWork(), INT_MIN);
    Ticks(*negative, 300); // the first drain ends the phase
    EXPECT_FALSE(negative->IsWorking());
}

TEST(ProgressMeterCharge, DenominationOfAStep) {
    auto meter = MeterWith("", R"(<Progress step_index="0" denomination="50"/>
                                  <Progress step_index="2" denomination="100"/>)");
    // Step 5 has no entry of its own and gets that of step 0; with no entries at all, as further
    // down, the result is 0.
    EXPECT_EQ(meter->GetDenomination(5), 50);
    EXPECT_EQ(meter->GetDenomination(2), 100);
    EXPECT_EQ(meter->GetDenomination(0), 50);
    for (int i = 0; i < 2; ++i)
        meter->AddCharge();
    EXPECT_EQ(meter->GetDenomination(-1), 100); // charge 2 / plus 1
    auto none = MeterWith("");
    EXPECT_EQ(none->GetDenomination(0), 0);
    // The current step is the charge divided by points_plus, which a 0 makes impossible, so step 0
    // is used.
    auto noPlus = MeterWith(R"(points_plus="0")", R"(<Progress step_index="0" denomination="7"/>)");
    EXPECT_EQ(noPlus->GetDenomination(-1), 7); // no step from a bar that cannot fill
}

TEST(ProgressBarImage, DefaultBarIsAWhiteBoxWithAColouredFilling) {
    auto meter = MeterWith(R"(points_to_start="4")");
    meter->AddCharge(); // a quarter, blue
    ASSERT_NE(meter->GetImage(), nullptr);
    EXPECT_EQ(meter->GetImage()->GetWidth(), 280);
    EXPECT_EQ(meter->GetImage()->GetHeight(), 30);
    EXPECT_EQ(PixelAt(*meter, 0, 0), 0xffffffffu);
    // The filling starts at column 12, covers rows 11 to 19 and is 253 columns wide when full. A
    // quarter is 63.25, cut to 63, so column 74 is the last blue one and 75 is white.
    EXPECT_EQ(PixelAt(*meter, 12, 11), 0xff0000ffu);
    EXPECT_EQ(PixelAt(*meter, 12 + 62, 19), 0xff0000ffu); // 253 / 4 = 63 columns
    EXPECT_EQ(PixelAt(*meter, 12 + 63, 11), 0xffffffffu);
    EXPECT_EQ(PixelAt(*meter, 12, 20), 0xffffffffu);
    meter->Start();
    EXPECT_EQ(PixelAt(*meter, 12 + 252, 15), 0xffff0000u);
}

TEST(ProgressBarImage, PicturesMakeTheBackgroundAndTheFilling) {
    MapSceneImages images;
    images.images["BACK"] = MakeSheet(1, 1, 100, 20, [](int, int) { return 0xff203040u; });
    images.images["FILL"] = MakeSheet(1, 1, 80, 10, [](int, int) { return 0xffffffffu; });
    auto meter = MeterWith(R"(points_to_start="2")", R"(<Image id="BAR_BACK" image="BACK"/>
                                                        <Image id="BAR_METER" image="FILL" x="10" y="5"/>)");
    // One point of two shows half of FILL's 80 columns, 10 to 49, on rows 5 to 14. Column 50
    // therefore still has the background.
    meter->AddCharge();
    ASSERT_EQ(meter->GetImage()->GetWidth(), 100);
    EXPECT_TRUE(PixelNear(PixelAt(*meter, 0, 0), 0xff203040u));
    // PixelNear allows 2 levels per channel, too few to confuse the darker 0xe6 with the plain
    // 0xff, which are 25 apart.
    EXPECT_TRUE(PixelNear(PixelAt(*meter, 10, 5), 0xffe6e6e6u)); // charging: the picture a shade darker
    EXPECT_TRUE(PixelNear(PixelAt(*meter, 49, 14), 0xffe6e6e6u));
    EXPECT_TRUE(PixelNear(PixelAt(*meter, 50, 5), 0xff203040u));
    meter->Start();
    EXPECT_TRUE(PixelNear(PixelAt(*meter, 89, 14), 0xffffffffu)); // working: the picture as it is

    // A filling without background becomes the background.
    auto alone = MeterWith("", R"(<Image id="BAR_METER" image="FILL" x="10" y="5"/>)");
    alone->AddCharge();
    // 80 is the width of FILL itself, not widened by its x of 10; the default box would be 280.
    EXPECT_EQ(alone->GetImage()->GetWidth(), 80);
}

} // namespace
} // namespace Kit
