// The bin: the heroine's trip to it, the price of a product thrown away in the
// bakery only, the tutorial's gate, the held item of the shops served by hand, and
// its throw-away animation.

#include "SpecialEquipmentSupport.h"
#include "WorkCycleSupport.h"

#include "Game/Equipment/Trash.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

// Places a bin in either serving mode on top of the bakery fixture. The heroine records tasks,
// notifications and losses, while the command log here catches only served_plus, so a test can
// tell which of the two ways of throwing away was used.
class TrashTest : public BakeryFixture {
protected:
    TrashTest() { images.images["THROW"] = MakeSolidSheet(1, 4, 40, 30); }
    // Place numbers its copies in order, so the first bin of a test has index 1, by which the
    // heroine finds it. The mode is set on the placed copy rather than in the XML, so both modes
    // run on the same data.
    EquipmentRef Bin(bool productMode = true) {
        const EquipmentRef bin = Place(R"(<Trash><Trash/><Images><Image id="PIC"/><ImageHL id="HL"/>
            <ImageRedHL id="RED"/><Animation id="THROW" sequence="0,1,2,3"/></Images></Trash>)",
                                       200, 100);
        dynamic_cast<Equipment&>(*bin).SetProductMode(productMode);
        return bin;
    }
    CommandLog commands{{L"served_plus"}};
};

TEST_F(TrashTest, TheFactoryMakesABinThatSendsTheHeroineWithWhatSheCarries) {
    const EquipmentRef bin = Bin();
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->GetKindNumber(), static_cast<int>(EquipmentKind::Trash));
    EXPECT_TRUE(dynamic_cast<Trash*>(bin->Clone().get()));
    // Her hands must be full: on getput with empty hands she would try to take something from the
    // bin instead of putting it in.
    heroine.carried = std::make_shared<PricedProduct>(12.0f);
    EXPECT_FALSE(bin->MouseDown(5, 5, 0, 1)); // off the bin
    ASSERT_TRUE(bin->MouseDown(210, 110, 0, 1));
    ASSERT_EQ(heroine.tasks.size(), 1u);
    // Index 1, then Trash where a tray's task has its number; the heroine reads that as tray 0.
    // The point lies 20 right of and 15 below the bin's position, and 3 is the layer Place gave
    // the work spot.
    EXPECT_EQ(heroine.tasks[0], L"equipment,getput,1,Trash,220,115,3");
    EXPECT_EQ(host.cursors.back(), 12);
    // She put it in: gone.
    EXPECT_FALSE(heroine.carried);
}

TEST_F(TrashTest, AProductThrownAwayCostsItsPriceInTheBakeryOnly) {
    for (const bool bakery : {true, false}) {
        SCOPED_TRACE(bakery);
        host.bakeryScreen = bakery;
        // One fixture serves both passes, so the first pass's loss must go or the second would
        // find it.
        heroine.losses.clear();
        heroine.notifications.clear();
        const EquipmentRef bin = Bin();
        ASSERT_TRUE(bin->AcceptProduct(std::make_shared<PricedProduct>(12.0f), 0));
        heroine.Drain();
        if (bakery) {
            ASSERT_EQ(heroine.losses.size(), 1u);
            EXPECT_NE(heroine.losses[0].find(L"-12.000000,loose_money,220,115"), std::wstring::npos);
        } else
            EXPECT_TRUE(heroine.losses.empty());
        EXPECT_EQ(heroine.notifications, std::vector<std::wstring>{L"equipment_trash_accepts_product"});
        EXPECT_EQ(bin->GetAnimationIndex(), Equipment::Working);
        EXPECT_TRUE(bin->IsAnimationPlaying());
        EXPECT_EQ(sounds.log.back(), "stop:SOUND_TRASH");
    }
}

TEST_F(TrashTest, WhatTheBinRefusesChangesNothing) {
    host.bakeryScreen = true;
    const EquipmentRef bin = Bin();
    EXPECT_FALSE(bin->AcceptProduct(nullptr, 0));
    host.allowEvents = false;
    EXPECT_FALSE(bin->AcceptProduct(std::make_shared<PricedProduct>(12.0f), 0));
    const EquipmentRef byHand = Bin(false);
    EXPECT_FALSE(byHand->AcceptProduct(std::make_shared<PricedProduct>(12.0f), 0));
    host.allowEvents = true;
    // Commands posted by a refused call would still be queued; without this the two empty lists
    // would prove nothing.
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
    EXPECT_TRUE(heroine.notifications.empty());
    EXPECT_EQ(bin->GetAnimationIndex(), Equipment::Picture);
}

TEST_F(TrashTest, InAShopServedByHandAClickThrowsAwayTheHeldItem) {
    const EquipmentRef bin = Bin(false);
    // Empty hands: the bin neither lights up nor takes the click.
    EXPECT_FALSE(bin->HitTestIfHoverable(210, 110));
    EXPECT_FALSE(bin->MouseDown(210, 110, 0, 1));
    EXPECT_TRUE(host.cursors.empty());
    host.holdingItem = true;
    // With the gate closed the item must stay in hand, so this is tried before the click that
    // succeeds and empties it.
    host.allowEvents = false;
    EXPECT_FALSE(bin->MouseDown(210, 110, 0, 1));
    EXPECT_TRUE(host.holdingItem);
    host.allowEvents = true;
    ASSERT_TRUE(bin->MouseDown(210, 110, 0, 1));
    EXPECT_FALSE(host.holdingItem);
    EXPECT_TRUE(heroine.tasks.empty());
    EXPECT_EQ(sounds.log.back(), "play:SOUND_TRASH");
    EXPECT_EQ(commands.Take(), std::vector<std::wstring>{L"served_plus(ACTION_USE_TRASH)"});
}

TEST_F(TrashTest, TheThrowAwayAnimationEndsOnTheBinsPictureAndTheHandShowsOverIt) {
    const EquipmentRef bin = Bin();
    EXPECT_TRUE(bin->HitTestIfHoverable(210, 110));
    EXPECT_EQ(host.cursors.back(), 1);
    EXPECT_FALSE(bin->HitTestIfHoverable(5, 5));
    dynamic_cast<Trash&>(*bin).PlayThrowAway();
    int ticks = 0;
    // The cap turns an animation that never ends into a failed check below instead of a test that
    // hangs.
    while (bin->GetAnimationIndex() == Equipment::Working && ticks < 1000) {
        bin->Update();
        ++ticks;
    }
    EXPECT_EQ(bin->GetAnimationIndex(), Equipment::Picture);
    // They last 4/12 s, about 33 updates of 10 ms, so 20 is a loose lower bound.
    EXPECT_GT(ticks, 20); // four frames at 12 a second
}

TEST_F(TrashTest, EachItemTakenCountsAThrowAlsoOnABinWithoutItsAnimation) {
    // The pizza shop's bin: a picture and no throw-away animation.
    const EquipmentRef bin = Place(R"(<Trash><Trash/><Images><Image id="PIC"/><ImageHL id="HL"/>
        <ImageRedHL id="RED"/></Images></Trash>)",
                                   200, 100);
    auto& trash = dynamic_cast<Trash&>(*bin);
    dynamic_cast<Equipment&>(*bin).SetProductMode(false);
    host.holdingItem = true;
    host.allowEvents = false;
    EXPECT_FALSE(bin->MouseDown(210, 110, 0, 1));
    EXPECT_EQ(trash.GetThrows(), 0);
    host.allowEvents = true;
    ASSERT_TRUE(bin->MouseDown(210, 110, 0, 1));
    bin->Update();
    EXPECT_EQ(bin->GetAnimationIndex(), Equipment::Picture);
    EXPECT_EQ(trash.GetThrows(), 1);
    // Same bin, other mode: the count goes on from 1 to 2, so both ways of throwing away share it,
    // while the copy below starts at 0.
    dynamic_cast<Equipment&>(*bin).SetProductMode(true);
    ASSERT_TRUE(bin->AcceptProduct(std::make_shared<PricedProduct>(12.0f), 0));
    EXPECT_EQ(trash.GetThrows(), 2);
    EXPECT_EQ(dynamic_cast<Trash&>(*bin->Clone()).GetThrows(), 0);
}

} // namespace
} // namespace Kit::EquipmentTest
