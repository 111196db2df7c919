// The cursor-served screen and the pizza shop: the next layer a tray needs, the
// held food going back to its tray, the orders a day file names and the day's
// seeded order channel.
#include "PlayTestSupport.h"

#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/ShopFoodTray.h"
#include "Game/Food/FoodManager.h"
#include "Game/Screens/Play/FPSGameScreen.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Shell/RandomChannels.h"

#include <tinyxml.h>

namespace Kit::PlayTest {
namespace {

FoodRef Named(const std::wstring& id, const std::wstring& group = L"") {
    auto food = std::make_shared<Food>(id);
    food->SetKind(Food::PlainFood);
    if (!group.empty()) {
        TiXmlDocument document;
        document.Parse(("<F><ExchangeGroup>" + Narrow(group) + "</ExchangeGroup></F>").c_str());
        food->LoadExchangeGroup(document.RootElement());
    }
    return food;
}

FoodRef Stack(std::initializer_list<FoodRef> foods) {
    FoodRef bottom;
    FoodRef top;
    for (const FoodRef& food : foods) {
        if (!bottom)
            bottom = food;
        else
            AttachFood(top, food);
        top = food;
    }
    return bottom;
}

TEST(PizzaShopLayers, TheNextLayerIsWhatTheTargetStillNeeds) {
    // A burger: a holder whose layers are its add-ons.
    auto burger = std::make_shared<Food>(L"Burger");
    AttachFood(burger, Stack({Named(L"LowerBun"), Named(L"Patty", L"meat"), Named(L"UpperBun")}));
    const FoodRef built = Stack({Named(L"LowerBun"), Named(L"Patty")});
    struct Case {
        FoodRef food;
        FoodRef current;
        bool next;
    };
    const Case cases[] = {
        {Named(L"LowerBun"), nullptr, true},
        {Named(L"Patty"), nullptr, false},
        {Named(L"Patty"), Named(L"LowerBun"), true},
        {Named(L"Steak", L"meat"), Named(L"LowerBun"), true}, // the same group
        {Named(L"LowerBun"), built, true},                    // stands for the upper bun
        {Named(L"Cheese"), built, false},
        {Named(L"UpperBun"), Stack({Named(L"LowerBun"), Named(L"Patty"), Named(L"UpperBun")}), false},
        {nullptr, nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].next, FPSGameScreen::IsNextLayer(cases[i].food, cases[i].current, burger)) << i;
    EXPECT_FALSE(FPSGameScreen::IsNextLayer(Named(L"LowerBun"), nullptr, nullptr));
}

TEST(PizzaShopOrders, ADayFileNamesFoodsRecipesAndStacks) {
    SessionTest::OwnSession session;
    FoodManager::Instance().AddDefinition(Named(L"Dough"));
    FoodManager::Instance().AddDefinition(Named(L"Cheese"));
    const FoodRef single = OrderedFood(L"Dough");
    ASSERT_TRUE(single);
    EXPECT_EQ(1, single->GetStackHeight());
    const FoodRef pizza = OrderedFood(L"Dough+TomatoSauce+Cheese");
    ASSERT_TRUE(pizza);
    EXPECT_EQ(L"Dough", pizza->GetId());
    EXPECT_EQ(3, pizza->GetStackHeight());
    EXPECT_EQ(L"TomatoSauce", pizza->GetAddonAt(1)->GetId());
    EXPECT_EQ(L"Unknown", OrderedFood(L"Unknown")->GetId());
}

class PizzaShopScreen : public BakeryFixture {};

TEST_F(PizzaShopScreen, ItServesFoodThroughItsCursorAndRegistersTrays) {
    const EquipmentBuilders saved = TheEquipmentBuilders();
    InstallEquipmentParts();
    {
        PizzaShop shop(DayServices{});
        EXPECT_EQ(&TheFoodServiceHost(), &shop.FoodService());
        EXPECT_EQ(FPSGameScreen::Current(), &shop);

        auto table = std::make_shared<Equipment>(L"Table");
        auto tray = std::make_shared<ShopFoodTray>(table.get());
        tray->SetRect(Rect(0, 0, 40, 30));
        table->AddFoodTray(tray);
        bool taken = false;
        ASSERT_TRUE(tray->TryAcceptFood(Named(L"Dough"), taken));
        ASSERT_TRUE(tray->GiveFood());
        ASSERT_TRUE(shop.IsHoldingFood());
        EXPECT_FALSE(tray->HasFood());
        // A raw food without add-ons is not marked as coming from the tray: a new
        // food on the cursor drops it.
        shop.SetHeldFood(Named(L"Cheese"));
        EXPECT_EQ(L"Cheese", shop.GetHeldFood()->GetId());

        // Registering needs a target.
        shop.RegisterTray(*tray, nullptr, nullptr);
        EXPECT_EQ(0u, shop.GetTrayCount());
        shop.RegisterTray(*tray, nullptr, Named(L"Dough"));
        EXPECT_EQ(1u, shop.GetTrayCount());
        EXPECT_TRUE(shop.CanHeldFoodGoOnATray() == false) << "cheese is not the dough";
        shop.SetHeldFood(Named(L"Dough"));
        EXPECT_TRUE(shop.CanHeldFoodGoOnATray());
        shop.UnregisterTray(*tray);
        EXPECT_EQ(0u, shop.GetTrayCount());
    }
    EXPECT_EQ(FPSGameScreen::Current(), nullptr);
    EXPECT_NE(&TheFoodServiceHost(), nullptr);
    TheEquipmentBuilders() = saved;
}

// A food lifted off a tray (a cooked one, or one with layers) goes back there
// when another takes its place on the cursor; while something else lies on its
// tray (the cookie oven's next cookie), the cursor keeps it and the other food
// stays where it is: no food is lost in the swap.
TEST_F(PizzaShopScreen, ASwappedFoodGoesBackToItsTrayOrTheSwapWaits) {
    const EquipmentBuilders saved = TheEquipmentBuilders();
    InstallEquipmentParts();
    {
        PizzaShop shop(DayServices{});
        // The cookie oven's tray and the cooler's.
        auto oven = std::make_shared<Equipment>(L"Oven");
        auto cooler = std::make_shared<Equipment>(L"Cooler");
        const auto tray = [](Equipment& owner, int x) {
            auto made = std::make_shared<ShopFoodTray>(&owner);
            made->SetRect(Rect(x, 0, 40, 30));
            owner.AddFoodTray(made);
            return made;
        };
        const std::shared_ptr<ShopFoodTray> first = tray(*oven, 0);
        const std::shared_ptr<ShopFoodTray> second = tray(*cooler, 50);
        const auto cooked = [](const wchar_t* id) {
            FoodRef food = Named(id);
            food->SetCooked();
            return food;
        };
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(taken ? "its tray holds another food" : "its tray is free");
            first->ClearFood();
            second->ClearFood();
            shop.ReleaseHeldFood();
            const FoodRef cookie = cooked(L"Cookie");
            const FoodRef cola = cooked(L"Cola");
            ASSERT_TRUE(first->PutFood(cookie));
            ASSERT_TRUE(second->PutFood(cola));
            ASSERT_TRUE(first->GiveFood());
            ASSERT_EQ(cookie, shop.GetHeldFood());
            const FoodRef next = cooked(L"Cookie");
            if (taken) {
                ASSERT_TRUE(first->PutFood(next));
            }
            second->GiveFood();
            if (taken) {
                EXPECT_EQ(cookie, shop.GetHeldFood()) << "the cursor keeps it";
                EXPECT_EQ(cola, second->GetFood());
                EXPECT_EQ(next, first->GetFood());
            } else {
                EXPECT_EQ(cola, shop.GetHeldFood());
                EXPECT_EQ(cookie, first->GetFood()) << "back on its tray";
            }
        }
    }
    TheEquipmentBuilders() = saved;
}

// The food on the cursor keeps the point where it was grabbed under the mouse,
// its smoke fades while it is carried, and it follows the mouse also while another
// widget (a dialog) takes the mouse's moves.
TEST_F(PizzaShopScreen, TheHeldFoodFollowsTheMouseWithItsGrabPointAndItsSmokeFades) {
    PizzaShop shop(DayServices{});
    TestWidgetManager widgets(1024, 768);
    shop.manager = &widgets;
    shop.hasFocus = true;
    shop.MoveHeldFood(300, 200);

    FoodRef food = Named(L"Dough");
    food->SetMouseYOffset(-8);
    food->SetDraggable(true);
    food->SetPosition(100, 100, true);
    food->BeginDrag(110, 130); // grabbed 10 right of and 30 below its corner
    TiXmlDocument document;
    document.Parse("<Smoke><Animation timeToAlpha=\"1\" timeToAnimation=\"0.5\"/></Smoke>");
    auto smoke = std::make_shared<FoodSmoke>();
    smoke->LoadXml(document.RootElement());
    smoke->SetOwner(food.get());
    food->AddSmoke(smoke);
    smoke->Start();
    shop.SetHeldFood(food);
    EXPECT_EQ(Point(290, 162), Point(food->GetX(), food->GetY()));
    EXPECT_TRUE(smoke->IsFadingOut()) << "carried, the smoke fades";

    widgets.lastMouseX = 500;
    widgets.lastMouseY = 400;
    shop.KeepHeldFoodUnderMouse();
    EXPECT_EQ(Point(290, 162), Point(food->GetX(), food->GetY())) << "the screen takes the moves itself";
    shop.hasFocus = false; // a dialog over it has the focus
    shop.KeepHeldFoodUnderMouse();
    EXPECT_EQ(Point(490, 362), Point(food->GetX(), food->GetY()));
    shop.manager = nullptr;
}

TEST(PizzaShopRandom, TheOrderChannelStartsAgainForEachPlayOfADay) {
    auto draw = [] {
        SeedRandomChannel(PizzaShop::kOrderChannel, 1664525u, 1013904223u, 65536u, 10003u);
        std::vector<uint32_t> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(RandomInRange(PizzaShop::kOrderChannel, 0, 100));
        return values;
    };
    EXPECT_EQ(draw(), draw());
}

} // namespace
} // namespace Kit::PlayTest
