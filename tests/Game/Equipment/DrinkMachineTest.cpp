// The drink machine: create_drink through the command registry, one drink at a
// time, the drink's animation over the last part of the preparation, unknown
// drinks, the first registered machine taking every command, and a machine with a
// tray handing its drinks on to the heroine.

#include "WorkCycleSupport.h"

#include "Game/Equipment/DrinkMachine.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

class DrinkMachineTest : public BakeryFixture {
protected:
    DrinkMachineTest() { images.images["POUR"] = MakeSolidSheet(1, 4, 20, 30); }
    DrinkMachine& Machine(const std::string& preparing = "3", const std::string& animation = "1") {
        machines.push_back(
            Place(R"(<Drinks preparingTime=")" + preparing + R"(" imageID="PIC"><DrinkMachine/>
            <Food foodType="Cookie"/>
            <DrinkList timeToAnimation=")" +
                      animation +
                      R"("><Lemonade animation="POUR" x="5" y="6"/><Water x="1" y="2"/></DrinkList>
            <Statusbar imageID="BAR4" x="0" y="-10"/></Drinks>)",
                  100, 100));
        return dynamic_cast<DrinkMachine&>(*machines.back());
    }
    static void Command(const std::wstring& text) { CommandListener::Instance().ExecuteCommand(text); }
    void Tick(DrinkMachine& machine, int ticks) {
        for (int i = 0; i < ticks; ++i)
            machine.Update();
    }

    std::vector<EquipmentRef> machines;
};

TEST_F(DrinkMachineTest, ADrinkIsPreparedWithItsAnimationOverTheLastPartOneAtATime) {
    DrinkMachine& machine = Machine();
    EXPECT_EQ(machine.GetKindNumber(), static_cast<int>(EquipmentKind::DrinkMachine));
    Command(L"create_drink(Lemonade)");
    ASSERT_TRUE(machine.IsPreparing());
    EXPECT_FALSE(machine.IsAnimating());
    // Another drink meanwhile is ignored.
    Command(L"create_drink(Lemonade)");
    Tick(machine, StepsToReach(2.0f));
    EXPECT_FALSE(machine.IsAnimating());
    Tick(machine, 1);
    EXPECT_TRUE(machine.IsAnimating()); // the first update at or after 2 s
    Tick(machine, StepsToReach(3.0f) - StepsToReach(2.0f) - 1);
    EXPECT_FALSE(machine.IsPreparing());
    EXPECT_FALSE(machine.IsAnimating());
    // The product manager knows no such drink: none is made.
    EXPECT_FALSE(machine.GetDrink());
    EXPECT_EQ(machine.GetCurrentDrink(), L"Lemonade");
    // Now the next one is taken.
    Command(L"create_drink(Lemonade)");
    EXPECT_TRUE(machine.IsPreparing());
}

TEST_F(DrinkMachineTest, UnknownDrinksAndCommandsWithoutADrinkAreIgnored) {
    DrinkMachine& machine = Machine();
    for (const wchar_t* text : {L"create_drink(Water)", L"create_drink(Cocoa)", L"create_drink()"}) {
        Command(text);
        EXPECT_FALSE(machine.IsPreparing()) << text;
    }
}

TEST_F(DrinkMachineTest, ALongAnimationStartsWithThePreparation) {
    DrinkMachine& machine = Machine("1", "4");
    machine.CreateDrink(L"Lemonade");
    Tick(machine, 2);
    EXPECT_TRUE(machine.IsAnimating());
}

TEST_F(DrinkMachineTest, TheFirstRegisteredMachineTakesEveryCommandUntilItGoes) {
    DrinkMachine& first = Machine();
    DrinkMachine& second = Machine();
    Command(L"create_drink(Lemonade)");
    EXPECT_TRUE(first.IsPreparing());
    EXPECT_FALSE(second.IsPreparing());
    // A copy answers at its own times: its timers are bound to it.
    const EquipmentRef copy = first.Clone();
    auto& third = dynamic_cast<DrinkMachine&>(*copy);
    Tick(third, StepsToReach(3.0f) + 1);
    EXPECT_FALSE(third.IsPreparing());
    EXPECT_TRUE(first.IsPreparing());
    // Once the first lets go, the second takes the command at its next level.
    first.UnregisterCommands();
    second.ResetForLevel();
    Command(L"create_drink(Lemonade)");
    EXPECT_TRUE(second.IsPreparing());
}

TEST_F(DrinkMachineTest, TheHeroineAtTheButtonPoursAGlassThatWaitsOnTheTray) {
    machines.push_back(Place(R"(<Drinks productType="Lemonade" preparingTime="1" imageID="PIC"><DrinkMachine/>
        <Food foodType="Cookie"/><DrinkList timeToAnimation="0.5"><Lemonade animation="POUR"/></DrinkList>
        <Statusbar imageID="BAR4"/>
        <EqButtons><EqButton id="1" foodDefinition="Lemonade"><LeftClickCommand>create</LeftClickCommand>
          <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
        <ProductTrays><ProductTray id="0" width="40" height="46"><LeftClickCommand>get</LeftClickCommand>
          </ProductTray></ProductTrays></Drinks>)",
                             100, 100));
    auto& machine = dynamic_cast<DrinkMachine&>(*machines.back());
    EXPECT_EQ(machine.GetProductList(), std::vector<std::wstring>{L"Lemonade"});
    // Unknown drinks and recipes that would break the command text start nothing.
    for (const wchar_t* refused : {L"Cocoa", L"", L"Lemonade)", L"Lemonade,Water", L"a;b"})
        EXPECT_FALSE(machine.SelectRecipe(refused)) << refused;
    ASSERT_TRUE(machine.SelectRecipe(L"Lemonade"));
    EXPECT_TRUE(machine.IsPreparing());
    EXPECT_FALSE(machine.SelectRecipe(L"Lemonade")); // one at a time
    Tick(machine, StepsToReach(1.0f));
    EXPECT_FALSE(machine.IsPreparing());
    ASSERT_TRUE(machine.TrayHasProduct(0));
    const auto* glass = dynamic_cast<const PricedProduct*>(machine.GetTray(0)->GetProductRef().get());
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->components, std::vector<std::wstring>{L"Lemonade:Lemonade"});
    // The glass waits: no other is poured until it is taken.
    EXPECT_FALSE(machine.SelectRecipe(L"Lemonade"));
    ASSERT_TRUE(machine.GiveProduct(0));
    EXPECT_TRUE(machine.SelectRecipe(L"Lemonade"));
}

} // namespace
} // namespace Kit::EquipmentTest
