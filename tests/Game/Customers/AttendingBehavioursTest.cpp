// The behaviours about who is attended to first and who helps whom: the fortune
// teller, the menu helper, the VIP with its admirers and the politician, the
// pirate, the scenario holder, the heart giver, the cameraman, the fireman with its
// stuntman, and Jack.
#include "BehaviourHarness.h"
#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/EntryBehaviours.h"
#include "Game/Customers/MenuHelper.h"
#include "Game/Customers/Pirate.h"
#include "Game/Customers/RescueBehaviours.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Food/FoodTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

// --- Fortune teller ------------------------------------------------------------------

// While a fortune teller waits, a newcomer skips the menu step and the teller
// takes its special pose; the teller itself waits for its menu, and without a
// teller the menu step stays.
TEST(FortuneTeller, LetsTheOthersSkipTheMenu) {
    BehaviourShop shop;
    const CustomerRef before = shop.Arrive("", 0);
    EXPECT_FALSE(before->IsMenuGiven());
    const CustomerRef teller = shop.Arrive("<FortuneTeller/>", 1);
    EXPECT_FALSE(teller->IsMenuGiven());
    const CustomerRef after = shop.Arrive("", 2);
    EXPECT_TRUE(after->IsMenuGiven());
    EXPECT_EQ(after->GetState(), CustomerState::WaitingForOrder);
    EXPECT_EQ(teller->GetState(), CustomerState::Special);

    teller->SetState(CustomerState::LeavingServed, false);
    EXPECT_FALSE(shop.Manager().TriggerFortuneTeller());
}

// --- Menu helper ---------------------------------------------------------------------

// The helper hands menus to its left (after leftTimer), then its right, then takes
// its own; a customer level with it counts as on its right. Alone, it takes its
// menu at once.
TEST(MenuHelper, HandsMenusLeftThenRightThenTakesItsOwn) {
    {
        BehaviourShop shop;
        const CustomerRef helper = shop.Arrive("<MenuHelper leftTimer=\"0.5\" rightTimer=\"0.5\"/>", 1);
        EXPECT_TRUE(helper->IsMenuGiven());
    }
    BehaviourShop shop;
    const CustomerRef left = shop.Arrive("", 0);
    const CustomerRef right = shop.Arrive("", 2);
    const CustomerRef helper = shop.Arrive("<MenuHelper leftTimer=\"0.5\" rightTimer=\"0.5\"/>", 1);
    const auto behaviour = helper->FindUniqueData<MenuHelper>();
    EXPECT_EQ(helper->GetState(), CustomerState::Special);
    EXPECT_NEAR(shop.TicksUntil([&] { return left->IsMenuGiven(); }), 50, 2);
    EXPECT_FALSE(right->IsMenuGiven());
    EXPECT_GT(shop.TicksUntil([&] { return right->IsMenuGiven(); }), 0);
    EXPECT_GT(shop.TicksUntil([&] { return helper->IsMenuGiven(); }), 0);

    const CustomerRef level = shop.Arrive("", 3);
    level->SetPosition(helper->GetX(), level->GetY(), true);
    EXPECT_TRUE(behaviour->FindLeft().empty());
    EXPECT_EQ(behaviour->FindRight(), std::vector<CustomerRef>{level});
}

// --- VIP -----------------------------------------------------------------------------

// Kept waiting for its menu, the VIP locks the others (not a served one, nor
// itself), and a newcomer too; the menu releases them. Kept waiting for its food,
// it locks them again; leaving in anger it lets them go.
TEST(Vip, LocksTheOthersWhileKeptWaiting) {
    BehaviourShop shop;
    const CustomerRef waiting = shop.Arrive("", 0);
    const CustomerRef served = shop.Arrive("", 2);
    served->ClearOrders();
    const CustomerRef vip = shop.Arrive("<VIP timeBeforeMenu=\"1\" timeAfterMenu=\"2\"/>", 1);
    EXPECT_TRUE(shop.Played("SOUND_ID_BLUEBUBBLE"));
    shop.Tick(90);
    EXPECT_FALSE(waiting->IsLocked());
    shop.Tick(15);
    EXPECT_TRUE(waiting->IsLocked());
    EXPECT_FALSE(served->IsLocked());
    EXPECT_FALSE(vip->IsLocked());
    const CustomerRef newcomer = shop.Arrive("", 3);
    EXPECT_TRUE(newcomer->IsLocked());

    vip->GiveMenu();
    EXPECT_FALSE(waiting->IsLocked());
    EXPECT_FALSE(newcomer->IsLocked());
    EXPECT_NEAR(shop.TicksUntil([&] { return waiting->IsLocked(); }), 200, 3);
    vip->LeaveAngry();
    EXPECT_FALSE(waiting->IsLocked());
    EXPECT_FALSE(newcomer->IsLocked());
}

// Two VIPs lock with keys of their own and never lock each other; a customer
// locked by both opens only when both have released it. A VIP given its menu in
// time locks nobody.
TEST(Vip, EachKeyIsReleasedByItsOwnVip) {
    BehaviourShop shop;
    const CustomerRef customer = shop.Arrive("", 0);
    const CustomerRef first = shop.Arrive("<VIP timeBeforeMenu=\"1\"/>", 1);
    const CustomerRef second = shop.Arrive("<VIP timeBeforeMenu=\"1.5\"/>", 2);
    const CustomerRef early = shop.Arrive("<VIP timeBeforeMenu=\"0.5\" timeAfterMenu=\"100\"/>", 3);
    early->GiveMenu();
    shop.Tick(160);
    EXPECT_TRUE(customer->IsLocked());
    EXPECT_FALSE(first->IsLocked());
    EXPECT_FALSE(second->IsLocked());
    EXPECT_EQ(std::dynamic_pointer_cast<CustomerLocker>(customer->GetLocker())->GetKeys().size(), 2u);
    first->GiveMenu();
    EXPECT_TRUE(customer->IsLocked());
    second->GiveMenu();
    EXPECT_FALSE(customer->IsLocked());
}

// A customer locked by a VIP is released when the VIP's customer goes at the end
// of the day (its behaviours are dropped).
TEST(Vip, ItsLocksGoWithIt) {
    BehaviourShop shop;
    const CustomerRef customer = shop.Arrive("", 0);
    const CustomerRef vip = shop.Arrive("<VIP timeBeforeMenu=\"0.2\"/>", 1);
    shop.Tick(30);
    ASSERT_TRUE(customer->IsLocked());
    vip->ClearUniqueData();
    EXPECT_FALSE(customer->IsLocked());
}

// --- Admirers and the politician -----------------------------------------------------

// The politician wins the others over: their patience is held, but reactions still
// cost them hearts; an admirer from the day's data refuses such losses once it has
// entered.
TEST(Politician, HoldsTheOthersPatience) {
    BehaviourShop shop;
    const CustomerRef other = shop.Arrive("", 0);
    const CustomerRef lover = shop.Arrive("<MirelLover/>", 2);
    const CustomerRef politician = shop.Arrive("<Politician/>", 1);
    EXPECT_TRUE(other->IsPatienceHeld());
    EXPECT_TRUE(other->FindUniqueData<MirelLover>());
    EXPECT_EQ(lover->GetUniqueDataList().size(), 1u);
    EXPECT_EQ(politician->GetState(), CustomerState::Special);
    EXPECT_TRUE(shop.Played("SOUND_ID_POLITICIANHEART"));

    other->React(-1, L"Postman");
    lover->React(-1, L"Postman");
    EXPECT_EQ(other->GetHearts(), 4);
    EXPECT_EQ(lover->GetHearts(), 5);

    // Once the shop has closed, those it won over wait as anyone else (held on,
    // they would keep the day from ending); an admirer of the day's data does not.
    const float otherPatience = other->GetPatienceClock();
    const float loverPatience = lover->GetPatienceClock();
    shop.Manager().ShopClosed();
    EXPECT_FALSE(other->IsPatienceHeld());
    EXPECT_TRUE(lover->IsPatienceHeld());
    shop.Tick();
    EXPECT_GT(other->GetPatienceClock(), otherPatience);
    EXPECT_EQ(lover->GetPatienceClock(), loverPatience);
}

// --- Pirate --------------------------------------------------------------------------

// Down to its last heart the pirate counts down at its left neighbour, threatens
// it and scares it off angry; its hearts are full again. A heart gained during the
// countdown calls it off.
TEST(Pirate, ScaresItsNeighbourAtItsLastHeart) {
    BehaviourShop shop;
    const CustomerRef neighbour = shop.Arrive("", 0);
    const CustomerRef pirate = shop.Arrive("<Pirate patience=\"1\" killTime=\"0.5\"/>", 1);
    const auto behaviour = pirate->FindUniqueData<Pirate>();
    pirate->SetHearts(2);
    pirate->ChangeHearts(-1);
    EXPECT_EQ(behaviour->GetTarget(), neighbour);
    EXPECT_TRUE(behaviour->GetPatienceTimer().IsRunning());
    pirate->ChangeHearts(1);
    EXPECT_FALSE(behaviour->GetPatienceTimer().IsRunning());

    pirate->ChangeHearts(-1);
    EXPECT_NEAR(shop.TicksUntil([&] { return neighbour->GetState() == CustomerState::LeavingAngry; }), 150,
                3);
    EXPECT_TRUE(shop.Played("SOUND_ID_PIRATESCARE"));
    EXPECT_EQ(pirate->GetHearts(), 5);
}

// A neighbour that leaves on its own during the threat is not driven off, but the
// pirate is content all the same; a pirate with nobody beside it stays on its last
// heart.
TEST(Pirate, IsContentWhenItsTargetLeftOnItsOwn) {
    for (const bool neighbourThere : {true, false}) {
        BehaviourShop shop;
        const CustomerRef neighbour = neighbourThere ? shop.Arrive("", 0) : nullptr;
        const CustomerRef pirate = shop.Arrive("<Pirate patience=\"0\" killTime=\"1\"/>", 1);
        pirate->SetHearts(2);
        pirate->ChangeHearts(-1);
        shop.Tick(20);
        if (neighbour)
            shop.Manager().RemoveCustomer(neighbour.get());
        shop.Tick(150);
        EXPECT_EQ(shop.Played("SOUND_ID_PIRATESCARE"), neighbourThere);
        EXPECT_EQ(pirate->GetHearts(), neighbourThere ? 5 : 1);
    }
}

// --- Scenario holder and heart giver -------------------------------------------------

// Entering during a tutorial, the holder stops the arrivals and keeps its hearts;
// when it goes the arrivals resume, unless the day has closed. Without a tutorial
// it holds nothing back.
TEST(ScenarioHolder, HoldsTheArrivalsDuringATutorial) {
    for (const bool closed : {false, true}) {
        BehaviourShop shop;
        shop.world.shop.tutorialRunning = true;
        shop.Manager().StartArrivals();
        const CustomerRef holder = shop.Arrive("<ScenarioHolder/>", 0);
        EXPECT_FALSE(shop.Manager().AreArrivalsOn());
        holder->ChangeHearts(-2);
        EXPECT_EQ(holder->GetHearts(), 5);
        shop.world.shop.dayClosed = closed;
        shop.Manager().RemoveScenarioHolders();
        EXPECT_EQ(shop.Manager().AreArrivalsOn(), !closed);
    }
    BehaviourShop shop;
    shop.Manager().StartArrivals();
    const CustomerRef holder = shop.Arrive("<ScenarioHolder/>", 0);
    EXPECT_TRUE(shop.Manager().AreArrivalsOn());
    holder->ChangeHearts(-2);
    EXPECT_EQ(holder->GetHearts(), 3);
}

// The heart giver cheers and gives another customer its hearts (at most five);
// alone it does nothing, not even its pose.
TEST(HeartGiver, RestoresAnotherCustomersHearts) {
    BehaviourShop shop;
    const CustomerRef alone = shop.Arrive("<HeartGiver/>", 0);
    EXPECT_NE(alone->GetState(), CustomerState::Special);
    alone->SetHearts(1);
    const CustomerRef other = shop.Arrive("", 1);
    other->SetHearts(1);
    const CustomerRef giver = shop.Arrive("<HeartGiver hearts=\"9\"/>", 2);
    EXPECT_EQ(giver->GetState(), CustomerState::Special);
    // One of the two, drawn at random.
    EXPECT_EQ(other->GetHearts() + alone->GetHearts(), 6);
}

// --- Cameraman, fireman and stuntman -------------------------------------------------

// 0.3 s in, the cameraman turns to its left neighbour; when the film ends the
// neighbour has five more hearts. One whose neighbour left meanwhile gains nothing;
// one with no neighbour films nobody.
TEST(Cameraman, FilmsANeighbourWhoGainsHearts) {
    for (const bool leaves : {false, true}) {
        BehaviourShop shop(false, 4, 1.0f, 1.0f);
        const CustomerRef neighbour = shop.Arrive("", 0);
        neighbour->SetHearts(1);
        const CustomerRef cameraman = shop.Arrive("<Cameraman/>", 1);
        shop.Tick(35);
        EXPECT_EQ(cameraman->FindUniqueData<Cameraman>()->GetTarget(), neighbour);
        EXPECT_TRUE(shop.Played("SOUND_ID_FILMING"));
        if (leaves)
            neighbour->SetState(CustomerState::LeavingAngry, false);
        shop.Tick(30);
        EXPECT_EQ(neighbour->GetHearts(), leaves ? 1 : 5) << leaves;
    }
    BehaviourShop shop(false, 4, 1.0f, 1.0f);
    shop.Arrive("<Cameraman/>", 1);
    shop.Tick(60);
    EXPECT_FALSE(shop.Played("SOUND_ID_FILMING"));
}

// The fireman waits for nothing until a stuntman sits beside it; then its patience
// runs, it poses a pose's length before the end and rescues the stuntman: both
// gain five hearts. Once.
TEST(Fireman, RescuesTheStuntmanBesideIt) {
    BehaviourShop shop(false, 4, 0.4f, 0.4f);
    const CustomerRef fireman = shop.Arrive("<Fireman patience=\"1\"/>", 1);
    fireman->SetHearts(1);
    shop.Tick(200);
    EXPECT_FALSE(fireman->FindUniqueData<Fireman>()->GetRescueTimer().IsRunning());
    const CustomerRef stuntman = shop.Arrive("<Stuntman/>", 2);
    stuntman->SetHearts(1);
    EXPECT_EQ(fireman->FindUniqueData<Fireman>()->GetTarget(), stuntman);
    EXPECT_NEAR(shop.TicksUntil([&] { return shop.Played("SOUND_ID_FIREMAN"); }), 60, 3);
    EXPECT_NEAR(shop.TicksUntil([&] { return stuntman->GetHearts() == 5; }), 40, 3);
    EXPECT_EQ(fireman->GetHearts(), 5);
    EXPECT_TRUE(fireman->FindUniqueData<Fireman>()->HasActed());
}

// --- Jack ----------------------------------------------------------------------------

TEST(Jack, NeverLosesHeartsAndHasADeliriumOrder) {
    BehaviourShop shop;
    const CustomerRef jack = shop.Arrive("<Jack/>", 0);
    EXPECT_TRUE(jack->HasDeliriumOrder());
    jack->ChangeHearts(-2);
    EXPECT_EQ(jack->GetHearts(), 5);
    EXPECT_FALSE(jack->GetCurrentOrder().empty());
}

namespace {

// The pizza shop's food supplies of a day, live while the fixture lives: an
// eggplant crate and a tomato box handing their food out raw, a cheese bin handing
// it cooked and a dough bowl that cooks.
struct PizzaSupplies {
    PizzaSupplies() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        for (const char* food : {"Eggplant", "Tomato", "Cheese", "Dough"})
            FoodManager::Instance().AddDefinition(FoodTest::FoodFromXml(
                std::string("<") + food +
                "><Images><RawImage id=\"RAW\"/><IconImage id=\"ICON\"/></Images></" + food + ">"));
    }
    ~PizzaSupplies() {
        EquipmentManager::Instance().ClearEquipment();
        TheEquipmentBuilders() = savedBuilders;
    }
    void Add(const std::string& xml) {
        TiXmlDocument document;
        ParseXmlDocument(xml, document);
        EquipmentManager::Instance().AddEquipment(
            CreateEquipmentFromXml(document.RootElement(), false)->Clone());
    }
    void AddCookedAndCookers() {
        Add(R"(<CheeseBin><ClickGenerator/><Food foodType="Cheese" cooked="true"/></CheeseBin>)");
        Add(R"(<DoughBowl itCooker="true"><ClickGenerator/><Food foodType="Dough"/></DoughBowl>)");
    }
    EquipmentBuilders savedBuilders;
};

} // namespace

// In the pizza shop Jack orders one raw food of the day's supplies in place of the
// order he came with; an eggplant shows its raw look in his bubble too. Neither a
// supply handing out its food cooked nor one that cooks is drawn from.
TEST(Jack, OrdersOneRawFoodOfTheSuppliesInThePizzaShop) {
    BehaviourShop shop(false, 4, 0.4f, 0.4f, true);
    shop.world.pictures.images["RAW"] = SceneTest::MakeSolidSheet(1, 1, 20, 20);
    shop.world.pictures.images["ICON"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
    PizzaSupplies supplies;
    supplies.AddCookedAndCookers();
    supplies.Add(R"(<EggplantCrate><ClickGenerator/><Food foodType="Eggplant"/></EggplantCrate>)");
    const CustomerRef jack = shop.Arrive("<Jack/>", 0);
    ASSERT_EQ(jack->GetOrderCount(), 1);
    const CustomerOrder order = jack->GetCurrentOrder();
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0]->GetId(), L"Eggplant");
    EXPECT_EQ(order[0]->GetImageState(), Food::RawImage);
    EXPECT_EQ(order[0]->GetAnimations()[Food::IconImage], order[0]->GetAnimations()[Food::RawImage]);
    EXPECT_TRUE(jack->HasDeliriumOrder());

    // A tomato keeps its own bubble look; the draw is one of the two raw supplies.
    supplies.Add(R"(<TomatoBox><ClickGenerator/><Food foodType="Tomato"/></TomatoBox>)");
    std::vector<std::wstring> drawn;
    for (int i = 0; i < 12; ++i) {
        const FoodRef item = MakeJackOrder();
        ASSERT_TRUE(item);
        drawn.push_back(item->GetId());
        if (item->GetId() == L"Tomato") {
            EXPECT_NE(item->GetAnimations()[Food::IconImage], item->GetAnimations()[Food::RawImage]);
        }
    }
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"Tomato"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), L"Eggplant"), drawn.end());
}

// Jack keeps the order he came with in the other shops, and in the pizza shop when
// no supply hands out a raw food.
TEST(Jack, KeepsHisOrderWithoutARawFoodOrOutsideThePizzaShop) {
    for (const bool pizza : {false, true}) {
        BehaviourShop shop(false, 4, 0.4f, 0.4f, pizza);
        PizzaSupplies supplies;
        supplies.AddCookedAndCookers();
        if (!pizza)
            supplies.Add(R"(<EggplantCrate><ClickGenerator/><Food foodType="Eggplant"/></EggplantCrate>)");
        const CustomerRef jack = shop.Arrive("<Jack/>", 0);
        ASSERT_EQ(jack->GetCurrentOrder().size(), 1u) << pizza;
        EXPECT_EQ(jack->GetCurrentOrder()[0]->GetId(), L"Pie") << pizza;
    }
}

// --- The shop's closing -----------------------------------------------------------------

// A shop whose customers have all gone, their money on the counter, has only money
// left; taking it takes each as a click would, and the seats empty.
TEST(ShopClosing, MoneyLeftOnTheCounterIsTakenAsClicksWouldTakeIt) {
    BehaviourShop shop;
    const CustomerRef first = shop.Arrive("", 0);
    const CustomerRef second = shop.Arrive("", 1);
    EXPECT_FALSE(shop.Manager().IsOnlyMoneyLeft());
    shop.LeaveWithMoney(*first, 10);
    EXPECT_FALSE(shop.Manager().IsOnlyMoneyLeft()) << "the second one still waits";
    shop.LeaveWithMoney(*second, 12);
    ASSERT_TRUE(shop.Manager().IsOnlyMoneyLeft());
    shop.Manager().TakeMoneyLeft();
    EXPECT_FALSE(first->GetMoney());
    EXPECT_FALSE(second->GetMoney());
    EXPECT_EQ(shop.CountPlayed("SOUND_CASH"), 2);
    shop.Tick();
    EXPECT_EQ(shop.Manager().GetCustomerCount(), 0u);
    EXPECT_FALSE(shop.Manager().IsOnlyMoneyLeft()) << "nobody at all is not money left";
}
