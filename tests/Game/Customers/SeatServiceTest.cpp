// What the cursor shops' equipment learns of the customers at its seats: the
// flags of the special customers that take their food straight from a tray, and
// the blender's drink thrown away once its customer has paid.
#include "CustomerManagerSupport.h"

#include "Game/Customers/CustomerFoodService.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Food/FoodManager.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Kit::CustomerTest {
namespace {

// Drives the food service by seat index and checks what it reports about, or does for, the
// customer sitting there. The fixture registers its own service as the global food host, adds a
// lemonade definition and starts a day with one customer. Each test waits until that customer is
// seated, then changes it directly and looks at the result through the service or through a
// blender tied to seat 0.
class SeatService : public ::testing::Test {
protected:
    // The builder table is copied in the initialiser list, before InstallEquipmentParts runs, so
    // the destructor can put the earlier table back.
    SeatService() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        auto lemonade = std::make_shared<Food>(L"Lemonade");
        lemonade->SetKind(Food::Drink);
        FoodManager::Instance().AddDefinition(lemonade);
        service.manager = [this] { return world.manager.get(); };
        SetFoodServiceHost(&service);
        world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    }
    ~SeatService() override {
        // The host is cleared here because service is destroyed right after this body and the
        // global pointer would dangle.
        SetFoodServiceHost(nullptr);
        TheEquipmentBuilders() = savedBuilders;
    }

    EquipmentBuilders savedBuilders;
    ManagerWorld world{false, 1};
    CustomerFoodService service;
};

TEST_F(SeatService, TheTraysSeeTheDudeAndJackFlagsOfTheSeatsCustomer) {
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const CustomerRef customer = world.manager->GetCustomerAt(0);
    ASSERT_TRUE(customer);
    EXPECT_FALSE(service.IsDudeCustomer(0) || service.IsJackCustomer(0));
    customer->SetAcceptsAnyFood(true); // what a Dude sets on entering
    EXPECT_TRUE(service.IsDudeCustomer(0));
    EXPECT_FALSE(service.IsJackCustomer(0));
    customer->SetDeliriumOrder(true); // what a Jack sets on entering
    EXPECT_TRUE(service.IsJackCustomer(0));
    // The day brings one customer, so seat 1 is empty and must answer false for both.
    EXPECT_FALSE(service.IsDudeCustomer(1) || service.IsJackCustomer(1)) << "a free seat";
}

TEST_F(SeatService, ACustomerLeavingItsMoneyEmptiesTheBlenderOfADrinkNobodyWants) {
    TiXmlDocument document;
    ParseXmlDocument(R"(<Blender itCompulsory="true" itCooker="true" itBlener="true">
        <Food foodType="Lemonade"/><CustomerIndexes indexes="0"/><FoodTrays><FoodTray id="0" itDrink="true"/>
        <FoodTray id="1" itDrink="true"/></FoodTrays></Blender>)",
                     document);
    const EquipmentRef made = CreateEquipmentFromXml(document.RootElement(), false);
    ASSERT_TRUE(made);
    const EquipmentRef blender = made->Clone();
    EquipmentManager::Instance().AddEquipment(blender);
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const CustomerRef customer = world.manager->GetCustomerAt(0);
    ASSERT_TRUE(customer);
    customer->AddOrder(CustomerOrder{std::make_shared<Food>(L"Cola")}); // not the lemonade
    bool taken = false;
    // The tray gets a clone, leaving the shared definition alone. Without this assertion a tray
    // that never took the drink would pass the final check.
    ASSERT_TRUE(blender->GetFoodTray(0)->TryAcceptFood(
        CloneFood(FoodManager::Instance().GetFoodDefinition(L"Lemonade")), taken));
    customer->LeaveMoney(5, 1);
    EXPECT_FALSE(blender->FoodTrayHasFood(0));
}

} // namespace
} // namespace Kit::CustomerTest
