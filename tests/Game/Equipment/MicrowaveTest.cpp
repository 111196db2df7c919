// The cookie oven: a run from the level's start, its door opening before the end,
// the cookie on its tray, the next run when it is taken, rush mode, and the data's
// edge cases (a door longer than the run, a door without its time, no work time).

#include "WorkCycleSupport.h"

#include "Game/Equipment/Microwave.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit::EquipmentTest {
namespace {

class MicrowaveTest : public BakeryFixture {
protected:
    MicrowaveTest() {
        images.images["LAMP"] = MakeSolidSheet(1, 1, 8, 8);
        images.images["MWDOOR"] = MakeSolidSheet(1, 4, 30, 20);
        host.descriptions[L"microwave"] = Description(L"microwave", L"microwave", 100, 2.0f, 4.0f);
    }
    Microwave& Oven(const std::string& door = R"(<Door doorTimer="0.5" imageID="MWDOOR" x="4" y="5"/>)",
                    const std::string& workTime = "") {
        if (!workTime.empty())
            host.descriptions[L"microwave"] =
                Description(L"microwave", L"microwave", 100, std::stof(workTime), 0);
        oven = Place(R"(<Microwave productType="cookie" foodDefinition="Cookie"><Microwave/>
            <Images><Image id="PIC"/></Images>
            <Lamp imageID="LAMP" x="30" y="2"/><Statusbar imageID="BAR4" x="0" y="-10"/>)" +
                         door + R"(<ProductTrays><ProductTray id="0" width="40" height="30">
              <LeftClickCommand>get</LeftClickCommand></ProductTray></ProductTrays></Microwave>)",
                     100, 100);
        return dynamic_cast<Microwave&>(*oven);
    }
    void Tick(int ticks) { BakeryFixture::Tick(oven, ticks); }
    size_t Count(const std::string& entry) const {
        return static_cast<size_t>(std::count(sounds.log.begin(), sounds.log.end(), entry));
    }

    EquipmentRef oven;
};

TEST_F(MicrowaveTest, ARunOpensTheDoorBeforeItsEndAndPutsACookieOnTheTray) {
    Microwave& microwave = Oven();
    EXPECT_EQ(microwave.GetKindNumber(), static_cast<int>(EquipmentKind::Microwave));
    // The level's start began a run of the description's 2 s, the door closing.
    ASSERT_TRUE(microwave.IsBaking());
    EXPECT_FLOAT_EQ(microwave.GetBakeTimer().GetDuration(), 2.0f);
    EXPECT_EQ(microwave.GetDoorTimer().GetDirection(), ActionTimer::Up);
    Tick(5);
    EXPECT_EQ(Count("play:SOUND_COOKIEOVENRUN"), 1u); // on the fifth update
    Tick(StepsToReach(1.5f) - 5);
    EXPECT_EQ(Count("play:SOUND_COOKIEDOOROPEN"), 0u);
    Tick(1);
    EXPECT_EQ(Count("play:SOUND_COOKIEDOOROPEN"), 1u);
    EXPECT_EQ(microwave.GetDoorTimer().GetDirection(), ActionTimer::Down);
    EXPECT_FALSE(microwave.TrayHasProduct(0));
    Tick(StepsToReach(2.0f) - StepsToReach(1.5f));
    EXPECT_FALSE(microwave.IsBaking());
    EXPECT_TRUE(microwave.TrayHasProduct(0));
    EXPECT_EQ(microwave.GetTrayProductName(0), L"Cookie");
    EXPECT_EQ(sounds.log.back(), "play:SOUND_COOKIEREADY");
    // Without buttons, what it makes is its cookie (customers may order it).
    EXPECT_EQ(microwave.GetProductList(), std::vector<std::wstring>{L"Cookie"});
    // Clicks are refused while baking; an idle full microwave takes them but stays.
    Tick(100);
    EXPECT_FALSE(microwave.IsBaking());
    // Taking the cookie starts the next run, without the run sound.
    const size_t runSounds = Count("play:SOUND_COOKIEOVENRUN");
    ASSERT_TRUE(microwave.GiveProduct(0));
    EXPECT_TRUE(microwave.IsBaking());
    EXPECT_EQ(Count("play:SOUND_COOKIEOVENRUN"), runSounds);
    EXPECT_FALSE(microwave.MouseDown(110, 110, 0, 1));
}

TEST_F(MicrowaveTest, ACopyOpensItsOwnDoorOnce) {
    Oven();
    const EquipmentRef copy = oven->Clone();
    auto& second = dynamic_cast<Microwave&>(*copy);
    ASSERT_EQ(second.GetBakeTimer().GetTimedCalls().size(), 1u);
    second.ResetForLevel();
    EXPECT_FLOAT_EQ(second.GetBakeTimer().GetTimedCalls()[0].time, 1.5f);
    EXPECT_TRUE(second.IsBaking());
    BakeryFixture::Tick(copy, StepsToReach(1.5f) + 1);
    EXPECT_EQ(second.GetDoorTimer().GetDirection(), ActionTimer::Down);
    // The template's door was not touched.
    EXPECT_EQ(dynamic_cast<Microwave&>(*oven).GetDoorTimer().GetDirection(), ActionTimer::Up);
}

TEST_F(MicrowaveTest, InRushModeTheCookieIsThereAtOnceWithoutTheDoorsSound) {
    Microwave& microwave = Oven();
    Tick(StepsToReach(2.0f));
    ASSERT_TRUE(microwave.TrayHasProduct(0));
    microwave.SetActive(true);
    sounds.log.clear();
    ASSERT_TRUE(microwave.GiveProduct(0));
    EXPECT_FALSE(microwave.IsBaking());
    EXPECT_TRUE(microwave.TrayHasProduct(0));
    EXPECT_EQ(Count("play:SOUND_COOKIEREADY"), 1u);
    EXPECT_EQ(Count("play:SOUND_COOKIEDOOROPEN"), 0u);
}

TEST_F(MicrowaveTest, DataEdgeCases) {
    // A door longer than the run opens on the run's first update.
    Microwave& early = Oven(R"(<Door doorTimer="5" imageID="MWDOOR"/>)");
    Tick(1);
    EXPECT_EQ(early.GetDoorTimer().GetDirection(), ActionTimer::Down);
    // A door without doorTimer stays shut, and the microwave still bakes.
    Microwave& shut = Oven(R"(<Door imageID="MWDOOR"/>)");
    EXPECT_TRUE(shut.GetBakeTimer().GetTimedCalls().empty());
    Tick(StepsToReach(2.0f));
    EXPECT_TRUE(shut.TrayHasProduct(0));
    // A work time of 0 finishes each run on its first update.
    Microwave& instant = Oven(R"(<Door doorTimer="0.5" imageID="MWDOOR"/>)", "0");
    Tick(1);
    EXPECT_TRUE(instant.TrayHasProduct(0));
    // While a tutorial runs the cookie is not handed over.
    host.tutorialRunning = true;
    EXPECT_FALSE(instant.GiveProduct(0));
    EXPECT_TRUE(instant.TrayHasProduct(0));
}

} // namespace
} // namespace Kit::EquipmentTest
