#include "Game/Screens/PowerUps/RushMeter.h"

#include "Game/Screens/PowerUps/PowerUpCommands.h"
#include "PowerUpTestSupport.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace SceneTest;
using namespace PowerUpTest;
using Commands = std::vector<std::wstring>;
using Sounds = std::vector<std::string>;

const std::string kRushFile = PowerUpFile(
    R"(points_to_start="3" points_to_work="4" points_plus="1" points_minus="1" actions_amount="3")",
    R"xml(<Action id="ACTION_MONEY_TAKEN"/>
          <Action id="ACTION_OVENS_STARTED"/>
          <Command cmd="rush_began(1)"/>
          <Sound start="SOUND_RUSH" end="SOUND_RUSH_OVER" step1="SOUND_STEP1" step2="SOUND_STEP2"/>)xml");

// A bakery's rush meter fed through the screen's commands.
class RushMeterTest : public ::testing::Test {
protected:
    RushMeterTest()
        : posted({L"activate_tutorial", L"rush_began"}), commands(PowerUpCommands::RushCommand::StartsMeter) {
        meter = std::make_shared<RushMeter>();
        EXPECT_TRUE(LoadFromText(*meter, kRushFile));
        meter->SetEquipment(&equipment);
        commands.SetMeter(meter);
        commands.Register();
        logo = logos.made.at(0);
    }

    // Runs a command text as the screen would receive it.
    void Run(const std::wstring& text) { CommandListener::Instance().ExecuteCommand(text); }
    void Served(int times) {
        for (int i = 0; i < times; ++i)
            Run(L"served_plus(ACTION_MONEY_TAKEN)");
    }

    LogoMaker logos;
    PostedCommands posted;
    RecordingSounds sounds;
    RecordingEquipment equipment;
    PowerUpCommands commands;
    std::shared_ptr<RushMeter> meter;
    ShowingLogo* logo = nullptr;
};

TEST_F(RushMeterTest, ThreeMoneyActionsFillOneStep) {
    Served(2);
    EXPECT_EQ(meter->GetCharge(), 0);
    EXPECT_EQ(meter->GetCurrentChainLength(), 2);
    Served(1);
    EXPECT_EQ(meter->GetCharge(), 1);
    EXPECT_TRUE(meter->AreChainsEmpty());
    EXPECT_FLOAT_EQ(meter->GetFill(), 1.0f / 3.0f);
    meter->Update();
    // The first step posts the tutorial hint and plays its sound; the second only its sound.
    EXPECT_EQ(posted.Take(), Commands{L"activate_tutorial(TutorialFirstTimeShugarRush)"});
    EXPECT_EQ(sounds.log, Sounds{"play:SOUND_STEP1"});
    Served(3);
    meter->Update();
    EXPECT_EQ(posted.Take(), Commands{});
    EXPECT_EQ(sounds.log, (Sounds{"play:SOUND_STEP1", "play:SOUND_STEP2"}));
    // Arguments that name no action, or none, change nothing.
    Run(L"served_plus()");
    Run(L"served_plus");
    Run(L"served_plus(ACTION_FROST_STARTED)");
    EXPECT_EQ(meter->GetCharge(), 2);
}

// start_rush skips the rest of the charge: the bar turns red and pulses, the
// equipment switches to its rush state when the pulse is over, the bar drains
// once a second, and the end plays its sound and switches the equipment back in
// the same update.
TEST_F(RushMeterTest, StartRushRunsARushToItsEnd) {
    Served(3);
    meter->Update();
    sounds.log.clear();
    posted.Take();

    Run(L"start_rush");
    EXPECT_EQ(posted.Take(), Commands{L"activate_tutorial(TutorialFirstTimeShugarRush)"});
    EXPECT_TRUE(meter->IsWorking());
    EXPECT_EQ(meter->GetCharge(), 0);
    EXPECT_EQ(meter->GetWork(), 4);
    EXPECT_EQ(meter->GetBarColor(), Color(255, 0, 0, 255));
    EXPECT_TRUE(meter->IsPulseActive());
    EXPECT_EQ(logo->starts, std::vector<Point>{Point(0, -150)});
    EXPECT_TRUE(meter->IsLogoEffectActive());

    int pulseTicks = 0;
    while (meter->IsPulseActive()) {
        meter->Update();
        ++pulseTicks;
        ASSERT_TRUE(equipment.log.empty() || !meter->IsPulseActive());
    }
    EXPECT_EQ(pulseTicks, 96); // 1.3x twice over 500 ms, in 120 ms quarters
    EXPECT_EQ(equipment.log, std::vector<std::string>{"on"});
    EXPECT_EQ(sounds.log, Sounds{"play:SOUND_RUSH"});
    EXPECT_EQ(posted.Take(), Commands{L"rush_began(1)"});
    sounds.log.clear();

    for (int second = 1; second <= 3; ++second) {
        Ticks(*meter, 100);
        EXPECT_EQ(meter->GetWork(), 4 - second);
        EXPECT_FLOAT_EQ(meter->GetFill(), (4 - second) / 4.0f);
    }
    Ticks(*meter, 99);
    EXPECT_TRUE(equipment.active);
    EXPECT_TRUE(sounds.log.empty());
    meter->Update();
    EXPECT_FALSE(meter->IsWorking());
    EXPECT_EQ(equipment.log, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(sounds.log, Sounds{"play:SOUND_RUSH_OVER"});
    EXPECT_EQ(meter->GetStep(), 0);
    // The meter fades out, to alpha 0 on the 25th tick.
    EXPECT_EQ(TicksUntil(*meter, 100, [&] { return meter->GetAlpha() == 0; }), 25);
}

TEST_F(RushMeterTest, AFullMeterStartsTheRushAndChargesDuringItAddWork) {
    Served(9);
    EXPECT_TRUE(meter->IsWorking());
    while (meter->IsPulseActive())
        meter->Update();
    meter->Update();
    ASSERT_TRUE(equipment.active);
    Ticks(*meter, 200);
    EXPECT_EQ(meter->GetWork(), 2);
    Served(3);
    EXPECT_EQ(meter->GetWork(), 3);
    Served(6);
    EXPECT_EQ(meter->GetWork(), 4); // never above points_to_work
}

TEST_F(RushMeterTest, RushStateLeftOnByOthersEndsWhileNotWorking) {
    equipment.SetAllEquipmentActive(true);
    meter->Update();
    EXPECT_FALSE(equipment.active);
}

TEST_F(RushMeterTest, AChargeRightAfterTheRushCountsForTheNextOne) {
    Run(L"start_rush");
    while (meter->IsWorking())
        meter->Update();
    // The rush ended in this update; a step arrives before the next one.
    Served(3);
    EXPECT_EQ(meter->GetCharge(), 1);
    meter->Update();
    EXPECT_EQ(meter->GetCharge(), 1);
    // The fade-out the end started turns back: the meter shows its new charge.
    EXPECT_FALSE(meter->IsFadingOut());
    Ticks(*meter, 25);
    EXPECT_EQ(meter->GetAlpha(), 255);
}

TEST(PowerUpCommands, WithoutAMeterCommandsDoNothing) {
    // What a screen has after its power-up file failed to load.
    PowerUpCommands commands(PowerUpCommands::RushCommand::StartsMeter);
    commands.Register();
    PostedCommands posted({L"activate_tutorial"});
    CommandListener::Instance().ExecuteCommand(L"served_plus(ACTION_MONEY_TAKEN);start_rush;cutomer_hearts");
    EXPECT_TRUE(posted.Take().empty());

    // Where start_rush is ignored, a meter is not started by it.
    auto meter = std::make_shared<ProgressMeter>();
    PowerUpCommands combo(PowerUpCommands::RushCommand::Ignored);
    combo.SetMeter(meter);
    EXPECT_TRUE(combo.Handle(ParsedCommand(L"start_rush", L"")));
    EXPECT_FALSE(meter->IsWorking());
    EXPECT_FALSE(combo.Handle(ParsedCommand(L"served", L"")));
}

} // namespace
} // namespace Kit
