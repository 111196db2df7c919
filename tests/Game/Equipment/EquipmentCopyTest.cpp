/*
 * Clones an oven that has every kind of part and checks which parts the copy owns and which it
 * shares. Trays, buttons, status bars, door and animations must be new objects, and those that
 * know their owner must point to the copy, while the shop pictures stay shared. Later tests change
 * or run the copy and look at the template for side effects. The last two take the copying steps
 * one at a time and copy from equipment that lacks parts.
 */
#include "EquipmentTestSupport.h"

#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Food/FoodManager.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace EquipmentTest;

// The template of a bakery oven with every part.
class Copies : public ::testing::Test {
protected:
    // The Cookie definition and the oven's description are registered before the XML is read,
    // since the new oven refers to both; the price of 300 checked later comes from that
    // description. If the oven can't be made, the fatal assertion keeps the test body from running
    // on a null pointer.
    void SetUp() override {
        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        host.descriptions[L"oven"] = Description(L"oven", L"oven", 300, 4.0f, 9.0f);
        oven = CreateEquipmentFromXml(ParseElement(R"(<Oven productType="cake"><Food foodType="Cookie"/>
            <Images><Image id="PIC"/><ImageShop id="SHOP"/></Images><TopImages><Image id="TOP"/></TopImages>
            <EqButtons><EqButton id="1" foodDefinition="Sponge"><Images><ButtonImage id="BTN"/>
              <HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
            <WorkingAnimation id="ANIM"/>
            <ProductTrays><ProductTray id="0"/><ProductTray id="1"/></ProductTrays>
            <FoodTrays><FoodTray id="2"/></FoodTrays>
            <Statusbars><Statusbar imageID="BAR4"/></Statusbars><Door/>
            <SpecificAnimations><Sponge id="ANIM"/></SpecificAnimations></Oven>)",
                                                   document),
                                      true);
        ASSERT_NE(oven, nullptr);
        oven->SetIndex(4);
        oven->SetPosition(200, 100, true);
    }
    // Members are destroyed in reverse order, so the oven goes first and the session, images, host
    // and builders it was made with are still there at that moment.
    SessionTest::OwnSession session;
    EquipmentImages images;
    FakeHost host;
    FakeBuilders builders;
    TiXmlDocument document;
    EquipmentRef oven;
};

TEST_F(Copies, ALiveCopyOwnsEveryPartItself) {
    // The shop picture is loaded before the clone is made, so that there is a loaded picture for
    // the two to share.
    const ImageObjectRef shop = oven->LoadShopImage(false);
    ASSERT_NE(shop, nullptr);
    const EquipmentRef copy = oven->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), L"Oven");
    EXPECT_EQ(copy->GetGroup(), L"oven");
    EXPECT_EQ(copy->GetPrice(), 300);
    EXPECT_EQ(copy->GetIndex(), 0); // the manager numbers it
    EXPECT_EQ(copy->GetPosition(), Point(200, 100));
    // Trays: new objects of the copy's own.
    ASSERT_EQ(copy->GetProductTrays().size(), 2u);
    // Both sides are checked, because a clone that took over the template's trays would also turn
    // their owner pointers to itself.
    for (int index : {0, 1}) {
        EXPECT_NE(copy->GetTray(index), oven->GetTray(index));
        EXPECT_EQ(copy->GetTray(index)->GetOwner(), copy.get());
        EXPECT_EQ(oven->GetTray(index)->GetOwner(), oven.get());
    }
    ASSERT_EQ(copy->GetFoodTrays().size(), 1u);
    // Food trays are looked up by their id, not by position: 2 finds the only one there is.
    EXPECT_NE(copy->GetFoodTray(2), oven->GetFoodTray(2));
    EXPECT_EQ(copy->GetFoodTray(2)->GetOwner(), copy.get());
    // Parts attached to the copy, pictures that move with it.
    EXPECT_EQ(copy->GetStatusbars().front()->GetOwner(), copy.get());
    EXPECT_EQ(copy->GetButtons().front()->GetOwner(), copy.get());
    EXPECT_NE(copy->GetButtons().front(), oven->GetButtons().front());
    ASSERT_NE(copy->GetDoor(), nullptr);
    EXPECT_NE(copy->GetDoor(), oven->GetDoor());
    // The cast relies on the fixture's builders making the door as a FakeDoor; with any other door
    // type it would be invalid.
    EXPECT_EQ(static_cast<FakeDoor&>(*copy->GetDoor()).owner, copy.get());
    EXPECT_NE(copy->GetWorkingAnimation(), oven->GetWorkingAnimation());
    EXPECT_NE(copy->GetTopImages().front(), oven->GetTopImages().front());
    EXPECT_NE(copy->GetRecipeAnimations().at(L"Sponge"), oven->GetRecipeAnimations().at(L"Sponge"));
    // The shop pictures stay shared.
    EXPECT_EQ(copy->LoadShopImage(false), shop);
    EXPECT_EQ(copy->GetShopImages().size(), 1u);
}

TEST_F(Copies, ChangingACopysTraysNeverChangesTheTemplates) {
    const EquipmentRef copy = oven->Clone();
    // Both trays are fetched before anything changes, so the template's log can be checked after
    // the copy has been at work.
    auto copyTray = std::static_pointer_cast<FakeProductTray>(copy->GetTray(0));
    auto templateTray = std::static_pointer_cast<FakeProductTray>(oven->GetTray(0));
    EXPECT_TRUE(copy->AcceptProduct(std::make_shared<Product>(), 0));
    // Starting a recipe sets the copy's tray working. If the trays were shared, the template would
    // report the product and the work as well.
    EXPECT_TRUE(copy->SelectRecipe(L"Sponge"));
    EXPECT_TRUE(copyTray->working);
    EXPECT_FALSE(oven->TrayHasProduct(0));
    EXPECT_FALSE(oven->IsAnyTrayWorking());
    EXPECT_TRUE(templateTray->log.empty());
    copy->ClearFoodTrays();
    EXPECT_EQ(oven->GetFoodTrayCount(), 1);
    // A copy of a copy, made while it works, works on its own trays too.
    const EquipmentRef second = copy->Clone();
    // The second clone was made while the tray held a product, so it has one of its own to take,
    // and the first copy must still have its product afterwards.
    second->GetTray(0)->TakeProduct();
    EXPECT_TRUE(copy->TrayHasProduct(0));
}

TEST_F(Copies, ACopysStatusBarsRunAndStopOnTheirOwn) {
    const EquipmentRef copy = oven->Clone();
    copy->ResetForLevel();
    oven->ResetForLevel();
    oven->StartStatusbars(L"");
    // The work time is read when a bar starts, so it has to be set before StartStatusbars. 60
    // ticks are 0.6 s, enough to run past 0.5 s.
    copy->SetWorkTime(0.5f);
    copy->StartStatusbars(L"");
    for (int tick = 0; tick < 60; ++tick)
        copy->UpdateStatusbars();
    EXPECT_FALSE(copy->GetStatusbars().front()->IsRunning());
    // The oven's bar was started but never updated, so it can only have stopped if the copy's
    // timer reached over to it.
    EXPECT_TRUE(oven->GetStatusbars().front()->IsRunning());
}

TEST_F(Copies, TheProductSideStepSharesTraysUntilTheEquipmentCopiesThem) {
    // The product side alone shares the trays; the equipment's copy replaces them.
    struct Exposed : Equipment {
        using TPSEquipment::CopyFrom;
    };
    Exposed shared;
    // After this step alone the tray pointers are the same in both objects, while the status bars
    // are already separate. Code that stops here would change the template's trays along with its
    // own.
    shared.CopyFrom(*oven);
    EXPECT_EQ(shared.GetTray(0), oven->GetTray(0));
    EXPECT_NE(shared.GetStatusbars().front(), oven->GetStatusbars().front());
    shared.CopyFromEquipment(*oven);
    EXPECT_NE(shared.GetTray(0), oven->GetTray(0));
    EXPECT_EQ(shared.GetTray(0)->GetOwner(), &shared);
    // Copying onto itself changes nothing.
    const ProductTrayRef before = shared.GetTray(0);
    // The very same tray object must remain; a self-copy that rebuilt its trays would leave a
    // different pointer here.
    shared.CopyFromEquipment(shared);
    EXPECT_EQ(shared.GetTray(0), before);
}

TEST_F(Copies, WithoutADoorTheCopyHasNone) {
    Equipment plain(L"Mixer");
    plain.SetProductMode(true);
    const EquipmentRef copy = plain.Clone();
    EXPECT_EQ(copy->GetDoor(), nullptr);
    // The target starts with the oven's door and working animation, so the checks below show that
    // copying removes parts the source lacks and doesn't just skip them.
    Equipment target(*oven);
    ASSERT_NE(target.GetDoor(), nullptr);
    target.CopyFromEquipment(plain);
    EXPECT_EQ(target.GetDoor(), nullptr);
    EXPECT_EQ(target.GetWorkingAnimation(), nullptr);
}

} // namespace
} // namespace Kit
