// The flower machine's door: the runs of an empty and of a full machine, the old
// arrangement taken out in time or too late, the withered one charged, the
// leaves' and the arrangement's pictures, doors and animations of no time, copies,
// and a door whose parts are missing.

#include "WorkCycleSupport.h"

#include "Game/Equipment/FlowermateDoor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit::EquipmentTest {
namespace {

// Times are spliced in as text, so a test can pass "0", and empty leaves drop the left door. Both
// flower animations use the BLOOM sheet but different cels, 5 to 8 for growing and 3 to 1 for
// fading, so a cel number tells which one is showing.
std::string DoorXml(const std::string& doorTime = "1", const std::string& growTime = "3",
                    const std::string& fadeTime = "2",
                    const std::string& leaves = "<LeftDoor imageID=\"LEAF\" "
                                                "sequence=\"0,1,2,3\"/>") {
    return R"(<FlowermateDoor doorTime=")" + doorTime + R"(" x="2" y="3">
        <FlowerCarcase x="4" y="5">
          <GrowAnimation imageID="BLOOM" sequence="5,6,7,8" animationTime=")" +
           growTime + R"("/>
          <FadeAnimation imageID="BLOOM" sequence="3,2,1" animationTime=")" +
           fadeTime + R"("/>
        </FlowerCarcase>
        <BackWall imageID="PIC"/><DoorStuff imageID="TOP" x="0" y="20"/>
        <SpecialAnimation imageID="ANIM" sequence="0,1,2,1" animationTime="0.4"/>
        )" +
           leaves + R"(<RightDoor imageID="LEAF" sequence="0,1,2,3" x="20"/></FlowermateDoor>)";
}

class FlowermateDoorTest : public BakeryFixture {
protected:
    FlowermateDoorTest() {
        images.images["LEAF"] = MakeSolidSheet(1, 4, 20, 30);
        images.images["BLOOM"] = MakeSolidSheet(1, 9, 30, 30);
        // The work time of 20 explains the times checked below. Without an old arrangement the
        // door opens at 20 - 3 (growing) - 1 (door) = 16; with one left inside, fading starts at
        // 20 - 3 - 2 = 15.
        host.descriptions[L"flowermate"] = Description(L"flowermate", L"flowermate", 100, 20.0f, 40.0f);
    }
    // The returned door belongs to machine, so the reference holds as long as machine keeps it.
    // The tick count is not reset here, so call this once in a test.
    FlowermateDoor& Machine(const std::string& door = DoorXml()) {
        machine = Place(R"(<Flowermate productType="flower"><Food foodType="Cookie"/>
            <Images><Image id="PIC"/></Images>
            <ProductTrays><ProductTray id="0" width="40" height="30"><LeftClickCommand>getput</LeftClickCommand>
              </ProductTray></ProductTrays>)" +
                            door + "</Flowermate>",
                        100, 200);
        return dynamic_cast<FlowermateDoor&>(*machine->GetDoor());
    }
    // Ticks to the first update at which a call due at t has happened.
    void TickTo(float t) {
        // t is counted from the fixture's first tick, not from the last call: TickTo(1) and then
        // TickTo(16) ends at 16. A time already reached adds no ticks.
        while (StepsToReach(t) + 1 > ticks) {
            machine->Update();
            ++ticks;
        }
    }
    void PutOldArrangement() {
        auto old = std::make_shared<PricedProduct>(6.0f);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(TrayOf(machine).PutProduct(old));
    }
    // Counts the opening sound in the log, which stands for the number of times a door began to
    // open.
    size_t Opened() const {
        return static_cast<size_t>(
            std::count(sounds.log.begin(), sounds.log.end(), "play:SOUND_FLOWERMATEOPEN"));
    }

    EquipmentRef machine;
    int ticks = 0;
};

TEST_F(FlowermateDoorTest, AnEmptyMachineClosesWorksOpensAndGrowsNewFlowers) {
    FlowermateDoor& door = Machine();
    ASSERT_TRUE(door.IsFlowermateDoor());
    door.StartWork();
    TickTo(1.0f);
    EXPECT_TRUE(door.IsClosed());
    EXPECT_TRUE(door.IsWorkingAnimationOn());
    TickTo(15.9f);
    EXPECT_TRUE(door.IsWorkingAnimationOn()); // it repeats while the door is shut
    EXPECT_EQ(Opened(), 0u);
    TickTo(16.0f);
    EXPECT_EQ(Opened(), 1u);
    EXPECT_FALSE(door.IsWorkingAnimationOn());
    // Opening began at 16 and takes 1 second; the extra 0.05 keeps the check clear of the exact
    // moment.
    TickTo(17.05f);
    EXPECT_FALSE(door.IsClosed());
    ASSERT_TRUE(door.GetFlowers());
    EXPECT_TRUE(door.GetFlowers()->IsGrowing());
    EXPECT_EQ(door.GetFlowers()->CurrentGrowCel(), 5);
    TickTo(19.9f);
    // 2.9 of the 3 seconds of growing have passed, so the last cel of 5, 6, 7, 8 is showing.
    EXPECT_EQ(door.GetFlowers()->CurrentGrowCel(), 8);
    TickTo(20.05f);
    EXPECT_FALSE(door.GetFlowers()->IsGrowing());
    // -1 means that no cel is shown.
    EXPECT_EQ(door.GetFlowers()->CurrentGrowCel(), -1);
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

TEST_F(FlowermateDoorTest, AnOldArrangementLeftInsideWithersAndIsCharged) {
    FlowermateDoor& door = Machine();
    PutOldArrangement();
    door.StartWork();
    // Just before 15 the old arrangement is still whole; from 15 on it fades for 2 seconds, and at
    // 17 the tray is emptied and the new flowers start.
    TickTo(14.9f);
    EXPECT_FALSE(door.GetFlowers()->IsFading());
    TickTo(15.0f);
    EXPECT_TRUE(door.GetFlowers()->IsFading());
    EXPECT_FALSE(door.CloseAndReschedule()); // too late to take it out
    TickTo(17.0f);
    EXPECT_FALSE(machine->TrayHasProduct(0));
    heroine.Drain();
    ASSERT_EQ(heroine.losses.size(), 1u);
    // The loss is the product's price of 6 as a negative amount.
    EXPECT_NE(heroine.losses[0].find(L"-6.000000,loose_money"), std::wstring::npos);
    EXPECT_TRUE(door.GetFlowers()->IsGrowing());
    EXPECT_FALSE(door.GetDoorTimer().IsRunning());
    EXPECT_EQ(Opened(), 0u); // the door never moved
}

TEST_F(FlowermateDoorTest, AnOldArrangementTakenOutInTimeClosesTheDoorAndCostsNothing) {
    FlowermateDoor& door = Machine();
    PutOldArrangement();
    door.StartWork();
    TickTo(10.0f);
    // Asked while the arrangement is still in the tray and before fading starts at 15; from then
    // on the answer would be false.
    ASSERT_TRUE(door.CloseAndReschedule());
    machine->TakeProduct(0);
    TickTo(11.05f);
    EXPECT_TRUE(door.IsClosed());
    // Closing at 10 does not shift the rest: the door still opens at 16, as in a run that began
    // empty.
    TickTo(16.0f);
    EXPECT_EQ(Opened(), 1u);
    TickTo(20.05f);
    EXPECT_FALSE(door.GetFlowers()->IsFading());
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

TEST_F(FlowermateDoorTest, TheLeavesStepThroughTheirSequenceAsTheDoorCloses) {
    FlowermateDoor& door = Machine();
    EXPECT_EQ(door.CurrentLeafEntry(), -1); // hidden at rest
    door.Close();
    std::vector<int> seen;
    for (int i = 0; i < 110; ++i) {
        machine->Update();
        seen.push_back(door.CurrentLeafEntry());
    }
    // Four entries make three steps, so an entry lasts about a third of the one-second closing,
    // here 33 updates. The 71st update, seen[70], therefore falls in the third entry.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 33);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 33);
    EXPECT_EQ(seen[70], 2);
    EXPECT_TRUE(door.IsClosed());
    EXPECT_EQ(seen.back(), -1); // shut with no tray working: hidden again
}

TEST_F(FlowermateDoorTest, ADoorOrAnimationOfNoTimeShowsNoPictureOutsideItsSequence) {
    FlowermateDoor& door = Machine(DoorXml("0", "0", "0"));
    PutOldArrangement();
    door.StartWork();
    // Neither animation is due this early, so both cels must be -1 although an arrangement is
    // inside.
    TickTo(0.5f);
    EXPECT_EQ(door.GetFlowers()->CurrentGrowCel(), -1);
    EXPECT_EQ(door.GetFlowers()->CurrentFadeCel(), -1);
    door.Close();
    // With a door time of 0 a single tick is enough to shut it.
    machine->Update();
    EXPECT_TRUE(door.IsClosed());
    // Whatever its time, a door of no time is shut or open, not in between.
    EXPECT_TRUE(door.CurrentLeafEntry() == -1 || door.CurrentLeafEntry() == 3);
}

TEST_F(FlowermateDoorTest, ACopysPendingEventsActOnTheCopy) {
    FlowermateDoor& door = Machine();
    door.StartWork();
    TickTo(0.5f);
    const std::shared_ptr<EqDoor> copy = door.Clone();
    copy->AttachTo(machine.get());
    // Ticks the copy alone, so the source stays at 0.5 while the copy gets to about 16.5, after
    // the opening starts at 16.
    for (int i = 0; i < StepsToReach(16.0f) + 1; ++i)
        copy->Update();
    // Both doors would play into the same log, so one sound shows that a door opened, and the
    // direction check below shows that it was not the source.
    EXPECT_EQ(Opened(), 1u);
    EXPECT_FALSE(door.GetDoorTimer().GetDirection() == ActionTimer::Down); // the source did not open
}

TEST_F(FlowermateDoorTest, AMissingPartLeavesTheMachineWithoutDoor) {
    // The empty last argument leaves out LeftDoor. The equipment is still created, but its door is
    // null, so callers must check GetDoor before using it.
    const EquipmentRef without = Place(R"(<Flowermate productType="flower"><Food foodType="Cookie"/>
        <Images><Image id="PIC"/></Images>)" +
                                           DoorXml("1", "3", "2", "") + "</Flowermate>",
                                       0, 0);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->GetDoor());
}

} // namespace
} // namespace Kit::EquipmentTest
