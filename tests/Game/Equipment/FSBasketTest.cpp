// The fashion shop's basket: lit only while clothes are carried in the fashion
// shop, a click puts them back with its sound.

#include "FashionShopSupport.h"
#include "WorkCycleSupport.h"

#include "Game/Equipment/FSBasket.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

class FSBasketTest : public BakeryFixture {
protected:
    EquipmentRef Basket(const char* extra = "") {
        return Place(std::string(R"(<Basket><FSBasket/>)") + extra +
                         R"(<Images><Image id="PIC"/><ImageHL id="HL"/></Images></Basket>)",
                     200, 100);
    }
    FakeFashionShop shop;
};

TEST_F(FSBasketTest, CarriedClothesLightItAndAClickPutsThemBack) {
    const EquipmentRef basket = Basket();
    ASSERT_TRUE(basket);
    EXPECT_TRUE(dynamic_cast<FSBasket*>(basket->Clone().get()));
    EXPECT_FALSE(basket->HitTestIfHoverable(210, 110)); // empty hands
    shop.cursor = {std::make_shared<Clothe>()};
    EXPECT_TRUE(basket->HitTestIfHoverable(210, 110));
    EXPECT_EQ(basket->GetAnimationIndex(), Equipment::Highlight);
    EXPECT_FALSE(basket->HitTestIfHoverable(400, 400));
    EXPECT_EQ(basket->GetAnimationIndex(), Equipment::Picture);
    EXPECT_FALSE(basket->MouseDown(400, 400, 0, 1));
    ASSERT_TRUE(basket->MouseDown(210, 110, 0, 1));
    EXPECT_EQ(shop.putBacks, 1);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_BASKET"});
    // Empty hands: not lit, so not taken either, and silent.
    EXPECT_FALSE(basket->MouseDown(210, 110, 0, 1));
    EXPECT_EQ(shop.putBacks, 1);
    EXPECT_EQ(sounds.log.size(), 1u);
}

TEST_F(FSBasketTest, ATutorialKeepsTheClothesOnTheCursor) {
    const EquipmentRef basket = Basket();
    shop.cursor = {std::make_shared<Clothe>()};
    shop.tutorial = true;
    ASSERT_TRUE(basket->MouseDown(210, 110, 0, 1));
    EXPECT_EQ(shop.putBacks, 0);
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_BASKET"});
}

TEST_F(FSBasketTest, IgnoringTheMouseOrAnotherScreenLeavesItDark) {
    for (const bool ignoring : {true, false}) {
        SCOPED_TRACE(ignoring);
        const EquipmentRef basket = Basket(ignoring ? "<IgnoreMouse/>" : "");
        shop.active = ignoring; // ignoring in the shop, or not ignoring elsewhere
        shop.cursor = {std::make_shared<Clothe>()};
        EXPECT_FALSE(basket->HitTestIfHoverable(210, 110));
        EXPECT_FALSE(basket->MouseDown(210, 110, 0, 1));
        EXPECT_EQ(shop.putBacks, 0);
    }
}

} // namespace
} // namespace Kit::EquipmentTest
