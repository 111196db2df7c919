// A pizza served from start to end: the customer at the seat of a pizza table
// with its oven orders a pizza, the player puts its layers on the table from the
// cursor, the bubble ticks each, the finished pizza bakes in the oven and the
// customer takes it.
#include "CustomerManagerSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerFoodService.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/FPSCustomer.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Food/FoodManager.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <tinyxml.h>

namespace Kit::CustomerTest {
namespace {

FoodRef Defined(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto food = std::make_shared<Food>();
    food->LoadDefinition(document.RootElement());
    return food;
}

class PizzaServing : public ::testing::Test {
protected:
    PizzaServing() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        FoodManager::Instance().AddDefinition(Defined("<Dough><PizzaShopType>Round</PizzaShopType></Dough>"));
        FoodManager::Instance().AddDefinition(Defined("<Sauce/>"));
        FoodManager::Instance().AddDefinition(Defined("<Cheese/>"));
        service.manager = [this] { return world.manager.get(); };
        SetFoodServiceHost(&service);
        service.getHeldFood = [this] { return held; };
        service.setHeldFood = [this](const FoodRef& food) { held = food; };
        service.dropHeldFood = [this] { held.reset(); };
        world.pictures.images["PIZZA_BUBBLE"] = SceneTest::MakeSolidSheet(1, 1, 60, 40);
        TiXmlDocument document;
        ParseXmlDocument(
            "<Bubble><Images><NormalImage imageID=\"PIZZA_BUBBLE\"/></Images><FoodPositions><FoodPosition "
            "width=\"20\" height=\"20\"/>"
            "<FoodPosition x=\"25\" width=\"20\" height=\"20\"/>"
            "<FoodPosition x=\"50\" width=\"20\" height=\"20\"/></FoodPositions></Bubble>",
            document);
        auto bubble = std::make_shared<PizzaBubble>();
        bubble->LoadTemplate(document.RootElement());
        CustomerLibrary::Instance().SetBubbleTemplate(bubble, 0);
    }
    ~PizzaServing() override {
        SetFoodServiceHost(nullptr);
        TheEquipmentBuilders() = savedBuilders;
    }

    EquipmentRef PizzaTable() {
        TiXmlDocument document;
        ParseXmlDocument(R"(<PizzaTable><Food foodType="Dough"/><CustomerIndexes indexes="0"/>
            <FoodTrays><FoodTray width="60" height="40"><AllowedFood><Dough/></AllowedFood></FoodTray></FoodTrays>
            <POvenDoor cookingTime="2"><Animation animationTime="0.5"/><FoodTypes><Round/></FoodTypes></POvenDoor>
            </PizzaTable>)",
                         document);
        EquipmentRef table = CreateEquipmentFromXml(document.RootElement(), false)->Clone();
        table->SetPosition(100, 400, true);
        return table;
    }
    // The player clicks the table's tray with the food on the cursor.
    void PutOnTable(const EquipmentRef& table, const wchar_t* id) {
        held = CloneFood(FoodManager::Instance().GetFoodDefinition(id));
        table->MouseDown(110, 410, 0, 0);
    }

    // The sample pizza shop's foods and topping points, its box and its first oven
    // at its work spot, with pictures of their own sizes (the dough 128 px, the
    // sauce and the cheese 112, the basil 28, the drinks 40 x 72).
    EquipmentRef SampleOven() {
        const struct {
            const char* id;
            int width;
            int height;
        } pictures[] = {{"IMAGE_FOOD_DOUGH_RAW", 128, 128},  {"IMAGE_FOOD_DOUGH_BAKING", 128, 128},
                        {"IMAGE_FOOD_DOUGH", 128, 128},      {"IMAGE_FOOD_SAUCE", 112, 112},
                        {"IMAGE_FOOD_CHEESE_RAW", 112, 112}, {"IMAGE_FOOD_CHEESE", 112, 112},
                        {"IMAGE_FOOD_BASIL", 28, 28},        {"IMAGE_FOOD_COLA", 40, 72},
                        {"IMAGE_FOOD_LEMONADE", 40, 72},     {"IMAGE_EQUIPMENT_PIZZA_OVEN", 210, 160},
                        {"ID_IMAGE_BOX_BACK", 90, 60}};
        for (const auto& picture : pictures)
            world.pictures.images[picture.id] =
                SceneTest::MakeSolidSheet(1, 1, picture.width, picture.height);
        world.pictures.images["ID_IMAGE_BOX_ANIMATION"] = SceneTest::MakeSolidSheet(6, 1, 90, 60);
        TiXmlDocument foods;
        EXPECT_TRUE(foods.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Screens/PizzaShop/FoodDefinition.xml"));
        for (const TiXmlElement* e = foods.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            auto food = std::make_shared<Food>();
            food->LoadDefinition(e);
            FoodManager::Instance().AddDefinition(food);
        }
        TiXmlDocument toppings;
        EXPECT_TRUE(toppings.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Screens/PizzaShop/SSIPA_Map.xml"));
        EXPECT_TRUE(FoodManager::Instance().LoadToppingMap(toppings.RootElement()));
        TiXmlDocument box;
        EXPECT_TRUE(box.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Customers/Boxes/FPS_Box.xml"));
        auto boxTemplate = std::make_shared<Box>();
        EXPECT_TRUE(boxTemplate->LoadTemplateElement(box.RootElement()));
        CustomerLibrary::Instance().SetBoxTemplate(boxTemplate);
        TiXmlDocument equipment;
        EXPECT_TRUE(equipment.LoadFile(KIT_SOURCE_DIR "/Data/Resources/Equipment/PizzaShop/Equipment.xml"));
        const TiXmlElement* ovenElement = equipment.RootElement()->FirstChildElement("PizzaOven1");
        EXPECT_TRUE(ovenElement);
        const EquipmentRef oven = CreateEquipmentFromXml(ovenElement, false)->Clone();
        oven->SetPosition(290, 410, true); // its work spot's, as the layout places it
        return oven;
    }
    static Rect TrayRect(const Equipment& oven, int index) {
        const Rect& tray = oven.GetFoodTray(index)->GetRect();
        return Rect(oven.GetX() + tray.x, oven.GetY() + tray.y, tray.width, tray.height);
    }
    static Rect MouthRect(const Equipment& oven) { return TrayRect(oven, 0); }
    static FoodRef Sample(const wchar_t* id) {
        return CloneFood(FoodManager::Instance().GetFoodDefinition(id));
    }
    // The sample Margherita, raw, layer on layer.
    static FoodRef SamplePizza() {
        FoodRef pizza;
        for (const wchar_t* id : kPizzaLayers) {
            FoodRef layer = Sample(id);
            EXPECT_TRUE(layer) << NarrowString(id);
            if (pizza)
                AttachFood(GetStackTop(pizza), layer);
            else
                pizza = layer;
        }
        return pizza;
    }
    // The day's first customer at seat 0, waiting for the order with her bubble told.
    CustomerRef WaitingCustomer(const CustomerOrder& order) {
        world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
        EXPECT_GE(world.TicksUntilCount(1), 0);
        const CustomerRef customer = world.manager->GetCustomerAt(0);
        EXPECT_TRUE(customer);
        if (!customer)
            return customer;
        customer->AddOrder(order);
        EXPECT_TRUE(customer->GiveMenu());
        for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
            world.Tick();
        customer->GetBubble()->RefreshOrder();
        return customer;
    }
    // Every layer of the sample pizza put in the oven's mouth from the cursor.
    void BuildSamplePizza(Equipment& oven) {
        const Rect mouth = MouthRect(oven);
        for (const wchar_t* id : kPizzaLayers) {
            held = Sample(id);
            oven.MouseDown(mouth.x + 64, mouth.y + 64, 0, 0);
            EXPECT_FALSE(held) << NarrowString(id) << " went into the mouth";
        }
    }
    // An update of the shop: the customers and the oven.
    void TickShop(Equipment& oven) {
        world.Tick();
        oven.Update();
    }
    // The rectangles of what the object draws, and the number drawn of each width.
    static std::vector<Rect> Drawn(FoodTray& tray, std::map<int, int>& widths) {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        tray.Draw(&g);
        return Calls(surface, widths);
    }
    static std::vector<Rect> Drawn(ImageObject& object, std::map<int, int>& widths) {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        object.Draw(&g);
        return Calls(surface, widths);
    }
    static std::vector<Rect> Calls(const SceneTest::RecordingImage& surface, std::map<int, int>& widths) {
        std::vector<Rect> rects;
        for (const SceneTest::DrawCall& call : surface.calls) {
            rects.push_back(Rect(call.dest.x, call.dest.y, call.source.width, call.source.height));
            ++widths[call.source.width];
        }
        return rects;
    }

    // The first customer of a new day, given the menu, waiting for her order: a
    // pizza of dough, sauce and cheese; none when she does not come that far.
    CustomerRef CustomerWaitingForAPizza() {
        world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
        if (world.TicksUntilCount(1) < 0)
            return nullptr;
        const CustomerRef customer = world.manager->GetCustomerAt(0);
        if (!customer)
            return nullptr;
        FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
        AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
        AttachFood(pizza->GetAddon(), CloneFood(FoodManager::Instance().GetFoodDefinition(L"Cheese")));
        customer->AddOrder(CustomerOrder{pizza});
        if (!customer->GiveMenu())
            return nullptr;
        for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
            world.Tick();
        return customer->GetState() == CustomerState::WaitingForOrder ? customer : nullptr;
    }

    static constexpr const wchar_t* kPizzaLayers[] = {L"Dough", L"TomatoSauce", L"Cheese", L"Basil"};

    EquipmentBuilders savedBuilders;
    // The foods, the bubble and the equipment belong to the world's session.
    ManagerWorld world{false, 1};
    CustomerFoodService service;
    FoodRef held;
};

TEST_F(PizzaServing, ThePizzaIsBuiltOnTheTableBakedAndTaken) {
    const CustomerRef customer = CustomerWaitingForAPizza();
    ASSERT_TRUE(customer);
    auto bubble = std::dynamic_pointer_cast<PizzaBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    bubble->RefreshOrder();
    ASSERT_EQ(1u, bubble->GetComponents().size());
    ASSERT_EQ(3u, bubble->GetComponents()[0].size());

    const EquipmentRef table = PizzaTable();
    PutOnTable(table, L"Dough");
    EXPECT_FALSE(held) << "the dough went onto the table";
    ASSERT_TRUE(table->GetFoodTray(0)->GetTargetFood()) << "the seat's order is the table's target";
    EXPECT_EQ((std::vector<int>{1, 0, 0}), bubble->GetStatuses()[0]);
    PutOnTable(table, L"Sauce");
    EXPECT_EQ((std::vector<int>{1, 1, 0}), bubble->GetStatuses()[0]);
    PutOnTable(table, L"Cheese");
    EXPECT_EQ((std::vector<int>{1, 1, 1}), bubble->GetStatuses()[0]);

    // Complete: into the oven; the patience is held.
    auto& door = dynamic_cast<PizzaOvenDoor&>(*table->GetOvenDoor());
    EXPECT_TRUE(door.IsCooking());
    EXPECT_TRUE(bubble->IsInOven());
    EXPECT_TRUE(customer->IsPatienceHeldByBubble());
    EXPECT_FALSE(customer->IsServed());
    for (int i = 0; i < 250; ++i)
        table->Update();
    EXPECT_TRUE(customer->IsServed());
    EXPECT_FALSE(customer->IsPatienceHeldByBubble());
    EXPECT_FALSE(table->AnyFoodTrayHasFood());
    EXPECT_EQ(-1, table->GetOvenCustomerSeat());
}

// A baked pizza its customer refuses waits in the open oven: she takes it once
// she will, and when she goes (her patience runs meanwhile) it is thrown away,
// so that the oven is free for the seat's next customer.
TEST_F(PizzaServing, ARefusedBakedPizzaWaitsForItsCustomerAndGoesWithHer) {
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "she leaves" : "she takes it later");
        const CustomerRef customer = CustomerWaitingForAPizza();
        ASSERT_TRUE(customer);
        std::dynamic_pointer_cast<PizzaBubble>(customer->GetBubble())->RefreshOrder();
        const EquipmentRef table = PizzaTable();
        for (const wchar_t* layer : {L"Dough", L"Sauce", L"Cheese"})
            PutOnTable(table, layer);
        const FoodRef baking = table->GetOvenDoor()->GetFood();
        ASSERT_TRUE(baking);
        customer->GetDelegate().AddTakeFoodHook([](const FoodRef&) { return false; });
        for (int i = 0; i < 250; ++i)
            table->Update();
        ASSERT_EQ(baking, table->GetOvenDoor()->GetFood()) << "refused, it stays in the oven";
        EXPECT_FALSE(customer->IsPatienceHeldByBubble()) << "her patience runs while she refuses it";
        if (leaves) {
            customer->SetState(CustomerState::LeavingAngry, true);
        } else {
            customer->GetDelegate().ClearTakeFoodHooks();
        }
        table->Update();
        EXPECT_FALSE(table->GetOvenDoor()->GetFood());
        EXPECT_FALSE(table->AnyFoodTrayHasFood());
        EXPECT_EQ(-1, table->GetOvenCustomerSeat());
        EXPECT_EQ(!leaves, customer->IsServed());
    }
}

// A pizza with a drink: while the pizza bakes the bubble stays (its hearts, the
// drink still wanted); once the customer has taken it the oven's mouth is empty.
TEST_F(PizzaServing, APizzaWithADrinkLeavesTheMouthOnceTakenAndTheBubbleStaysWhileItBakes) {
    FoodManager::Instance().AddDefinition(Defined("<Cola itDrink=\"TRUE\" cooked=\"TRUE\"/>"));
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const CustomerRef customer = world.manager->GetCustomerAt(0);
    ASSERT_TRUE(customer);
    FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
    customer->AddOrder(CustomerOrder{pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Cola"))});
    ASSERT_TRUE(customer->GiveMenu());
    for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick();
    auto bubble = std::dynamic_pointer_cast<PizzaBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    bubble->RefreshOrder();
    const EquipmentRef table = PizzaTable();
    PutOnTable(table, L"Dough");
    PutOnTable(table, L"Sauce");
    auto& door = dynamic_cast<PizzaOvenDoor&>(*table->GetOvenDoor());
    ASSERT_TRUE(door.IsCooking());
    ASSERT_TRUE(bubble->IsInOven());
    SceneTest::RecordingImage baking(1024, 768);
    Graphics g(&baking);
    bubble->Draw(&g);
    EXPECT_FALSE(baking.calls.empty()) << "the bubble is drawn while the pizza bakes";

    for (int i = 0; i < 250; ++i)
        table->Update();
    EXPECT_FALSE(bubble->IsInOven());
    EXPECT_FALSE(customer->IsServed()) << "the drink is still wanted";
    EXPECT_FALSE(table->GetFoodTray(0)->HasFood()) << "the baked pizza left the oven's mouth";
}

TEST_F(PizzaServing, AWrongLayerIsRefusedAndTakenBack) {
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const CustomerRef customer = world.manager->GetCustomerAt(0);
    ASSERT_TRUE(customer);
    FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
    customer->AddOrder(CustomerOrder{pizza});
    ASSERT_TRUE(customer->GiveMenu());
    for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick();
    customer->GetBubble()->RefreshOrder();
    const EquipmentRef table = PizzaTable();
    PutOnTable(table, L"Dough");
    PutOnTable(table, L"Cheese");
    // Refused, the cheese is taken back off the dough; the click then picks the
    // table's dough up in its place.
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    EXPECT_EQ((std::vector<int>{1, 2}), bubble->GetStatuses()[0]);
    ASSERT_TRUE(held);
    EXPECT_EQ(L"Dough", held->GetId());
    EXPECT_EQ(1, held->GetStackHeight());
    EXPECT_FALSE(table->AnyFoodTrayHasFood());
    EXPECT_FALSE(customer->IsServed());
}

TEST_F(PizzaServing, AClickOnTheBubbleHandsTheCursorsFoodToTheSeatsTable) {
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const CustomerRef customer = world.manager->GetCustomerAt(0);
    ASSERT_TRUE(customer);
    FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
    customer->AddOrder(CustomerOrder{pizza});
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    const EquipmentRef table = PizzaTable();
    EquipmentManager::Instance().AddEquipment(table);
    held = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    EXPECT_FALSE(bubble->IsHeldFoodWanted()) << "the dough alone is not the dough with its sauce";
    held = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce"));
    bubble->RefreshOrder();
    EXPECT_TRUE(bubble->IsHeldFoodWanted()) << "the sauce is the pizza's top";

    // Before the menu is read a click is the customer's.
    held = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    EXPECT_TRUE(bubble->MouseDown(bubble->GetX() + 5, bubble->GetY() + 5, 0, 1));
    EXPECT_FALSE(table->AnyFoodTrayHasFood());
    for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick();
    ASSERT_EQ(CustomerState::WaitingForOrder, customer->GetState());
    EXPECT_TRUE(bubble->MouseDown(bubble->GetX() + 5, bubble->GetY() + 5, 0, 1));
    EXPECT_TRUE(table->AnyFoodTrayHasFood()) << "the dough went onto the seat's table";
    EXPECT_FALSE(held);
}

TEST_F(PizzaServing, TheCustomerKeepsItsSeatsTableAndItsOrderMarksFollowIt) {
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const auto customer = std::dynamic_pointer_cast<FPSCustomer>(world.manager->GetCustomerAt(0));
    ASSERT_TRUE(customer) << "the cursor shops' customers are FPSCustomer";
    customer->OfferSeatTrayFood(); // no shown item yet: nothing happens
    FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
    customer->AddOrder(CustomerOrder{pizza});
    ASSERT_TRUE(customer->GiveMenu());
    for (int i = 0; i < 500 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick();
    const EquipmentRef table = PizzaTable();
    EquipmentManager::Instance().AddEquipment(table);
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    bubble->RefreshOrder();
    EXPECT_EQ(table, customer->GetShownItem()) << "the table serves the seat alone";

    PutOnTable(table, L"Dough");
    EXPECT_EQ((std::vector<int>{1, 0}), bubble->GetStatuses()[0]);
    // The order changed under the customer: its marks go, and the dough lying on
    // its table is offered again and ticked.
    customer->RefreshBubble();
    EXPECT_EQ((std::vector<int>{0, 0}), bubble->GetStatuses()[0]);
    customer->OfferSeatTrayFood();
    EXPECT_EQ((std::vector<int>{1, 0}), bubble->GetStatuses()[0]);

    const CustomerRef copy = customer->Clone();
    EXPECT_EQ(table, std::dynamic_pointer_cast<FPSCustomer>(copy)->GetShownItem());
}

// The sample pizza oven: every layer of the pizza put in its mouth, and the pizza
// while it bakes, is drawn within the mouth (the dough's square), the sauce and
// the cheese once, the basil at its topping points.
TEST_F(PizzaServing, TheSampleOvensPizzaLiesInItsMouthLayerOnLayer) {
    const EquipmentRef oven = SampleOven();
    const Rect inMouth = MouthRect(*oven);
    const CustomerRef customer = WaitingCustomer(CustomerOrder{SamplePizza()});

    const std::map<int, int> expected[] = {{{128, 1}}, {{128, 1}, {112, 1}}, {{128, 1}, {112, 2}}};
    for (size_t i = 0; i < std::size(kPizzaLayers); ++i) {
        held = Sample(kPizzaLayers[i]);
        oven->MouseDown(inMouth.x + 64, inMouth.y + 64, 0, 0);
        ASSERT_FALSE(held) << "the " << NarrowString(kPizzaLayers[i]) << " went into the oven's mouth";
        std::map<int, int> sizes;
        for (const Rect& rect : Drawn(*oven->GetFoodTray(0), sizes))
            EXPECT_TRUE(inMouth.BoundingUnion(rect) == inMouth)
                << NarrowString(kPizzaLayers[i]) << ": " << rect.x << "," << rect.y << " " << rect.width
                << "x" << rect.height;
        if (i < std::size(expected))
            EXPECT_EQ(expected[i], sizes) << NarrowString(kPizzaLayers[i]);
        else
            EXPECT_EQ(5, sizes[28]) << "the basil at its five points";
    }
    EXPECT_TRUE(dynamic_cast<PizzaOvenDoor&>(*oven->GetOvenDoor()).IsCooking()) << "baking in the mouth";
}

// The update the customer takes her baked pizza (no drink ordered) shows it in
// her box, every layer on its dough, and the oven's mouth empty.
TEST_F(PizzaServing, TheBakedPizzaShowsWholeInTheBoxTheUpdateSheIsServed) {
    const EquipmentRef oven = SampleOven();
    const CustomerRef customer = WaitingCustomer(CustomerOrder{SamplePizza()});
    BuildSamplePizza(*oven);
    ASSERT_TRUE(dynamic_cast<PizzaOvenDoor&>(*oven->GetOvenDoor()).IsCooking());
    for (int i = 0; i < 400 && !customer->IsServed(); ++i)
        TickShop(*oven);
    ASSERT_TRUE(customer->IsServed());
    ASSERT_TRUE(customer->GetBox() && customer->GetBox()->IsActive()) << "the box shows what she took";

    std::map<int, int> sizes;
    EXPECT_TRUE(Drawn(*oven->GetFoodTray(0), sizes).empty()) << "the mouth is empty";
    const std::vector<Rect> box = Drawn(*customer->GetBox(), sizes);
    const auto dough = std::find_if(box.begin(), box.end(), [](const Rect& r) { return r.width == 128; });
    ASSERT_NE(box.end(), dough) << "the pizza's dough is in the box";
    EXPECT_EQ(1, sizes[128]) << "one dough";
    EXPECT_EQ(2, sizes[112]) << "the sauce and the cheese";
    EXPECT_EQ(5, sizes[28]) << "the basil";
    for (const Rect& rect : box)
        if (rect.width == 112 || rect.width == 28) {
            EXPECT_TRUE(dough->BoundingUnion(rect) == *dough)
                << "a layer of " << rect.width << " px at " << rect.x << "," << rect.y << " off its dough at "
                << dough->x << "," << dough->y;
        }
}

// The bubble lights up while the cursor carries a dish it wants, and the table
// serving its seat alone shows the bubble's picture with it; red while it flashes,
// back to normal from red when the customer leaves.
TEST_F(PizzaServing, ACarriedWantedDishLightsTheBubbleAndItsSeatsTable) {
    for (const char* id : {"T", "T_HL", "T_RED", "B_HL", "B_RED"})
        world.pictures.images[id] = SceneTest::MakeSolidSheet(1, 1, 60, 40);
    TiXmlDocument file;
    ParseXmlDocument("<Bubble><Images><NormalImage imageID=\"PIZZA_BUBBLE\"/><NormalHL imageID=\"B_HL\"/>"
                     "<NormalRed imageID=\"B_RED\"/></Images></Bubble>",
                     file);
    auto lit = std::make_shared<PizzaBubble>();
    lit->LoadTemplate(file.RootElement());
    CustomerLibrary::Instance().SetBubbleTemplate(lit, 0);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)", 1));
    ASSERT_GE(world.TicksUntilCount(1), 0);
    const auto customer = std::dynamic_pointer_cast<FPSCustomer>(world.manager->GetCustomerAt(0));
    ASSERT_TRUE(customer);
    // A dish on a plate: the plate carries the pizza.
    FoodRef plate = std::make_shared<Food>(L"Plate");
    FoodRef pizza = CloneFood(FoodManager::Instance().GetFoodDefinition(L"Dough"));
    AttachFood(plate, pizza);
    AttachFood(pizza, CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")));
    customer->AddOrder(CustomerOrder{plate});
    TiXmlDocument tableFile;
    ParseXmlDocument(
        R"(<PizzaTable><Food foodType="Dough"/><Images><Image id="T"/><ImageHL id="T_HL"/><ImageRedHL id="T_RED"/></Images>
        <CustomerIndexes indexes="0"/><FoodTrays><FoodTray width="60" height="40"/></FoodTrays></PizzaTable>)",
        tableFile);
    const EquipmentRef table = CreateEquipmentFromXml(tableFile.RootElement(), false)->Clone();
    EquipmentManager::Instance().AddEquipment(table);
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(customer->GetBubble());
    ASSERT_TRUE(bubble);
    bubble->RefreshOrder();
    ASSERT_EQ(table, customer->GetShownItem());

    struct Case {
        const char* name;
        FoodRef carried;
        int picture;
    } cases[] = {
        {"nothing carried", nullptr, 0},
        {"a layer alone", CloneFood(FoodManager::Instance().GetFoodDefinition(L"Sauce")), 0},
        {"the whole pizza", CloneFood(pizza), 1},
    };
    for (const Case& c : cases) {
        held = c.carried;
        bubble->SetAnimationState(0);
        world.manager->RefreshFoodHints();
        EXPECT_EQ(c.picture, bubble->GetAnimationIndex()) << c.name;
        EXPECT_EQ(c.picture, table->GetAnimationIndex()) << c.name;
        // The mouse far away: lit only while the dish is carried.
        EXPECT_FALSE(bubble->HitTestIfHoverable(1000, 1000)) << c.name;
        EXPECT_EQ(c.picture, table->GetAnimationIndex()) << c.name;
    }
    held.reset();
    bubble->SetAnimationState(2); // a flash
    EXPECT_EQ(2, table->GetAnimationIndex());
    customer->SetState(CustomerState::LeavingAngry, false);
    bubble->SetAnimationState(1);
    EXPECT_EQ(0, table->GetAnimationIndex()) << "a leaving customer's table stops flashing";
}

// Every click on an oven of the sample shop, in each of its states and with
// each thing in hand: no food is ever in two places (under the cursor, in the
// oven's mouth, on its coaster, in the customer's box), and a baking oven keeps
// its pizza until the bake ends, when the customer takes it.
struct OvenClick {
    const char* state; // "waiting" (an empty oven), "building" (its dough laid), "baking"
    const char* hand;  // a food id, "a pizza" (a whole raw one), or "nothing"
    const char* spot;  // "mouth", "coaster", "above the coaster" (its picture off its tray), "door"
};

void PrintTo(const OvenClick& click, std::ostream* out) {
    *out << click.state << " oven, " << click.hand << " in hand, on its " << click.spot;
}

class OvenClicks : public PizzaServing, public ::testing::WithParamInterface<OvenClick> {
protected:
    // The foods in play, each where it lies; the first one found in two places.
    std::string TwiceFound(const Equipment& oven, const Customer& customer) {
        std::map<const Food*, std::string> places;
        std::string twice;
        const auto add = [&](const FoodRef& stack, const std::string& where) {
            for (const Food* food = stack.get(); food; food = food->GetAddon().get()) {
                const auto [at, added] = places.emplace(food, where);
                if (!added && twice.empty())
                    twice = NarrowString(food->GetId()) + " is " + at->second + " and " + where;
            }
        };
        add(held, "under the cursor");
        add(oven.GetFoodTray(0)->GetFood(), "in the mouth");
        add(oven.GetFoodTray(1)->GetFood(), "on the coaster");
        const FoodRef baking = oven.GetOvenDoor()->GetFood();
        if (baking != oven.GetFoodTray(0)->GetFood())
            add(baking, "in the oven off its mouth");
        if (const std::shared_ptr<Box>& box = customer.GetBox()) {
            add(std::dynamic_pointer_cast<Food>(box->GetProduct()), "in the box");
            add(std::dynamic_pointer_cast<Food>(box->GetPreviousProduct()), "in the box");
        }
        return twice;
    }
    FoodRef InHand(const std::string& hand) {
        if (hand == "nothing")
            return nullptr;
        if (hand == "a pizza")
            return SamplePizza();
        FoodRef food = Sample(WidenCString(hand.c_str()).c_str());
        if (food && food->IsDrink())
            food->SetCooked(); // as the cooler and the blender give them
        return food;
    }
    static Point SpotOf(const Equipment& oven, const std::string& spot) {
        const Rect mouth = TrayRect(oven, 0);
        const Rect coaster = TrayRect(oven, 1);
        if (spot == "mouth")
            return Point(mouth.x + mouth.width / 2, mouth.y + mouth.height / 2);
        if (spot == "coaster")
            return Point(coaster.x + coaster.width / 2, coaster.y + coaster.height / 2);
        if (spot == "above the coaster")
            return Point(coaster.x + coaster.width / 2, coaster.y - 20);
        return Point(oven.GetX() + 8, oven.GetY() + 8); // the door's frame, off both trays
    }
};

TEST_P(OvenClicks, NoFoodIsInTwoPlacesAndABakingOvenKeepsItsPizza) {
    const OvenClick& c = GetParam();
    const EquipmentRef oven = SampleOven();
    // She ordered the pizza and a cola; the lemonade is nobody's.
    const CustomerRef customer = WaitingCustomer(CustomerOrder{SamplePizza(), Sample(L"Cola")});
    ASSERT_TRUE(customer);
    const std::string state = c.state;
    if (state == "building") {
        held = Sample(L"Dough");
        const Point mouth = SpotOf(*oven, "mouth");
        oven->MouseDown(mouth.x, mouth.y, 0, 0);
        ASSERT_TRUE(oven->FoodTrayHasFood(0));
    } else if (state == "baking") {
        BuildSamplePizza(*oven);
        ASSERT_TRUE(oven->GetOvenDoor()->GetFood());
    }
    const FoodRef baking = oven->GetOvenDoor()->GetFood();
    held = InHand(c.hand);
    const FoodRef inHand = held;
    const Point at = SpotOf(*oven, c.spot);
    oven->MouseDown(at.x, at.y, 0, 0);
    EXPECT_EQ("", TwiceFound(*oven, *customer)) << "after the click";
    if (baking) {
        EXPECT_EQ(baking, oven->GetOvenDoor()->GetFood()) << "the oven keeps its pizza";
        EXPECT_EQ(baking, oven->GetFoodTray(0)->GetFood()) << "in its mouth";
        if (!inHand || !inHand->IsDrink()) {
            EXPECT_EQ(inHand, held) << "the hand keeps what it held";
        }
    }
    for (int i = 0; i < 400 && oven->GetOvenDoor()->GetFood(); ++i) {
        TickShop(*oven);
        ASSERT_EQ("", TwiceFound(*oven, *customer)) << "update " << i;
    }
    if (baking) {
        const std::shared_ptr<Box>& box = customer->GetBox();
        EXPECT_TRUE(box->GetProduct() == baking || box->GetPreviousProduct() == baking)
            << "she took the baked pizza";
        EXPECT_NE(baking, held);
        EXPECT_FALSE(oven->FoodTrayHasFood(0)) << "the mouth is empty";
    }
}

std::vector<OvenClick> AllOvenClicks() {
    std::vector<OvenClick> clicks;
    for (const char* state : {"waiting", "building", "baking"})
        for (const char* hand :
             {"nothing", "Dough", "TomatoSauce", "Cheese", "Basil", "Cola", "Lemonade", "a pizza"})
            for (const char* spot : {"mouth", "coaster", "above the coaster", "door"})
                clicks.push_back(OvenClick{state, hand, spot});
    return clicks;
}

std::string OvenClickName(const ::testing::TestParamInfo<OvenClick>& info) {
    std::string name = std::string(info.param.state) + "_" + info.param.hand + "_" + info.param.spot;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryStateHandAndSpot, OvenClicks, ::testing::ValuesIn(AllOvenClicks()),
                         OvenClickName);

} // namespace
} // namespace Kit::CustomerTest
