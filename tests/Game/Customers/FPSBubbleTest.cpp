/*
 * Checks what a bubble draws for an order and how it judges the food offered. A test sets up
 * pictures, gives a waiting customer its order and only then a bubble, which is refreshed from
 * that order. Drawing goes to a recording surface, where the widths of the pictures tell what was
 * drawn and in which order. Food is refused until the customer is done with the menu, so tests of
 * the later states first tick the host and customer up to that point.
 */
#include "Game/Customers/FPSBubble.h"
#include "BubbleTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Food/FoodManager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// Two food places and three pluses over the common bubble file.
const char* CursorBubbleXml() {
    // The positions count from the bubble's own place. The waitTime of 0.5 seconds is outlasted by
    // the 60 updates of 0.01 the tests run to end the order display.
    return "<Bubble><Images><NormalImage imageID=\"B\"/><PlusImage imageID=\"PLUS\" "
           "bigPlusImageID=\"BIGPLUS\"/>"
           "</Images><FoodPositions><FoodPosition x=\"5\" y=\"6\" width=\"20\" height=\"20\"/>"
           "<FoodPosition x=\"30\" y=\"6\" width=\"20\" height=\"20\"/>"
           "<FoodPosition x=\"55\" y=\"6\" width=\"20\" height=\"20\"/></FoodPositions>"
           "<Pluses><BigPlusShift x=\"1\" y=\"2\"/><Plus><Position x=\"25\" y=\"10\"/></Plus>"
           "<Plus><Position x=\"50\" y=\"10\"/></Plus><Plus><Position x=\"75\" y=\"10\"/></Plus></Pluses>"
           "<OrderPrototypes waitTime=\"0.5\"><SinglePrototype><Position x=\"30\" "
           "y=\"20\"/></SinglePrototype>"
           "<DoublePrototype><FirstPosition x=\"20\" y=\"30\"/><SecondPosition x=\"60\" y=\"30\"/>"
           "<PlusPosition x=\"36\" y=\"12\"/></DoublePrototype>"
           "</OrderPrototypes></Bubble>";
}

// Each picture added here has a width of its own, which is how the tests tell draw calls apart:
// plus 4, big plus 8, tick 10, cross 12, ready pizza 16, icon 22, cup 26. A new picture reusing
// one of these widths would be taken for the other.
struct CursorWorld : World {
    CursorWorld() {
        AddBubblePictures(pictures);
        pictures.images["PLUS"] = SceneTest::MakeSolidSheet(1, 1, 4, 4);
        pictures.images["BIGPLUS"] = SceneTest::MakeSolidSheet(1, 1, 8, 8);
        pictures.images["IMAGE_BUBBLES_CHECK"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
        pictures.images["IMAGE_BUBBLES_WRONG"] = SceneTest::MakeSolidSheet(1, 1, 12, 12);
        pictures.images["READY"] = SceneTest::MakeSolidSheet(1, 1, 16, 14);
        pictures.images["ICON"] = SceneTest::MakeSolidSheet(1, 1, 22, 22);
        pictures.images["CUP"] = SceneTest::MakeSolidSheet(1, 1, 26, 26);
    }
};

// The food manager's icon list of the fixtures (Dough: ICON, Cola: CUP; Olive
// has none), for the test's time.
struct IconPrototypes {
    // The initialiser saves the old directory before the body moves to the fixtures. The working
    // directory and the food manager both outlast the test, so the destructor deals with both, or
    // later tests would meet what this one set.
    IconPrototypes() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(KIT_TEST_DATA_DIR "/food");
        FoodManager::Instance().LoadFoodIconPrototypes(L"");
    }
    ~IconPrototypes() {
        FoodManager::Instance().LoadFoodIconPrototypes(L"Missing.xml");
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
};

// The kind is set by hand because no definition is read. Named(L"Cola") is therefore a plain food,
// while Cola() below is a drink.
FoodRef Named(const std::wstring& id) {
    auto food = std::make_shared<Food>(id);
    food->SetKind(Food::PlainFood);
    return food;
}

// A pizza: a dough of a pizza-shop type with the toppings on it.
FoodRef Pizza(std::initializer_list<const wchar_t*> toppings) {
    TiXmlDocument document;
    document.Parse("<Dough><PizzaShopType readyImage=\"READY\">Round</PizzaShopType></Dough>");
    auto dough = std::make_shared<Food>();
    dough->LoadDefinition(document.RootElement());
    FoodRef top = dough;
    // Each topping goes on the one before it, not on the dough: {Cheese, Olive} puts cheese on the
    // dough and olive on the cheese. The dough is returned, so callers hold the pile by its
    // bottom.
    for (const wchar_t* id : toppings) {
        FoodRef next = Named(id);
        AttachFood(top, next);
        top = next;
    }
    return dough;
}

// The customer must have its order already, since the bubble is refreshed from it here. BubbleType
// has to clone to its own type, or the cast gives null. The position (100, 50) is the origin for
// the places the tests expect.
template <typename BubbleType> std::shared_ptr<BubbleType> GiveCursorBubble(Customer& customer) {
    TiXmlDocument document;
    ParseXmlDocument(CursorBubbleXml(), document);
    BubbleType bubbleTemplate;
    bubbleTemplate.LoadTemplate(document.RootElement());
    auto bubble = std::dynamic_pointer_cast<BubbleType>(bubbleTemplate.CloneBubble());
    customer.SetBubble(bubble);
    bubble->RefreshOrder();
    bubble->SetPosition(100, 50, true);
    return bubble;
}

// A drink whose bubble pictogram is the 26-pixel "CUP".
FoodRef Cola() {
    TiXmlDocument document;
    document.Parse("<Cola itDrink=\"TRUE\" cooked=\"TRUE\"><Images><RawImage id=\"READY\"/>"
                   "<BubblePictogram id=\"CUP\"/></Images></Cola>");
    auto cola = std::make_shared<Food>();
    cola->LoadDefinition(document.RootElement());
    return cola;
}

// The widths of the pictures drawn.
std::vector<int> WidthsDrawn(Bubble& bubble) {
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    bubble.DrawOrder(&g);
    std::vector<int> widths;
    for (const SceneTest::DrawCall& call : surface.calls)
        widths.push_back(call.source.width);
    return widths;
}

// The widths of the marks drawn: 10 a tick, 12 a cross, 4 a plus, 8 a big plus.
std::vector<int> MarksDrawn(Bubble& bubble) {
    std::vector<int> widths;
    for (const int width : WidthsDrawn(bubble))
        if (width == 10 || width == 12 || width == 4 || width == 8)
            widths.push_back(width);
    return widths;
}

} // namespace

TEST(FPSBubble, ADishIsShownComponentByComponentWithPluses) {
    CursorWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    // A pizza counting itself with one topping, and a plain food.
    customer->AddOrder(CustomerOrder{Pizza({L"Cheese"}), Named(L"Cola")});
    auto bubble = GiveCursorBubble<FPSBubble>(*customer);
    ASSERT_EQ(2u, bubble->GetComponents().size());
    EXPECT_EQ(2u, bubble->GetComponents()[0].size());
    EXPECT_EQ(1u, bubble->GetComponents()[1].size());
    // The dishes have two parts and one. One small plus falls inside the pizza and one big plus
    // between the dishes, which leaves the third place unused.
    const std::deque<BubblePlus>& pluses = bubble->GetPluses();
    ASSERT_EQ(3u, pluses.size());
    EXPECT_TRUE(pluses[0].IsActive()) << "between the dough and the cheese";
    EXPECT_TRUE(pluses[1].IsActive()) << "the big plus between the dishes";
    EXPECT_FALSE(pluses[2].IsActive());
    EXPECT_EQ((std::vector<int>{4, 8}), MarksDrawn(*bubble));
}

TEST(FPSBubble, ServedComponentsGetTicksAndAWrongOneACross) {
    CursorWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(CustomerOrder{Pizza({L"Cheese", L"Olive"})});
    auto bubble = GiveCursorBubble<FPSBubble>(*customer);
    // Food is judged only in the WaitingForOrder state, so the menu is given and read first. The
    // limit of 300 ticks ends the loop even if that state is not reached.
    ASSERT_TRUE(customer->GiveMenu());
    for (int i = 0; i < 300 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick(*customer);

    struct Case {
        std::initializer_list<const wchar_t*> toppings;
        bool refused;
        bool complete;
        std::vector<int> row;
    };
    // In a row, 0 is a part not judged, 1 a tick and 2 a cross. The order is dough, cheese, olive:
    // ham straight on the dough gives a tick for the dough and a cross in the cheese's place, and
    // the olive's place stays 0.
    const Case cases[] = {
        {{}, false, false, {1, 0, 0}},
        {{L"Cheese"}, false, false, {1, 1, 0}},
        {{L"Cheese", L"Olive"}, false, true, {1, 1, 1}},
        {{L"Ham"}, true, false, {1, 2, 0}},
        {{L"Cheese", L"Ham"}, true, false, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        // Starts as true so that the false of an unfinished pizza has to come from CheckFood. One
        // bubble serves all the cases, so a check must also replace the marks of the one before:
        // {1, 1, 1} is followed by {1, 2, 0}.
        bool complete = true;
        EXPECT_EQ(c.refused, bubble->CheckFood(Pizza(c.toppings), complete));
        EXPECT_EQ(c.complete, complete);
        EXPECT_EQ(c.row, bubble->GetStatuses()[0]);
    }
    // The last check left a tick, a tick and a cross.
    const std::vector<int> marks = MarksDrawn(*bubble);
    EXPECT_EQ(2, std::count(marks.begin(), marks.end(), 10));
    EXPECT_EQ(1, std::count(marks.begin(), marks.end(), 12));
    bubble->ClearStatuses();
    EXPECT_EQ((std::vector<int>{0, 0, 0}), bubble->GetStatuses()[0]);

    // A drink is never the food dish, and no food at all is refused.
    bool complete = false;
    auto drink = Named(L"Cola");
    drink->SetKind(Food::Drink);
    EXPECT_TRUE(bubble->CheckFood(drink, complete));
    EXPECT_TRUE(bubble->CheckFood(nullptr, complete));
}

TEST(FPSBubble, ReadingTheMenuRefusesEverything) {
    CursorWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(CustomerOrder{Pizza({})});
    auto bubble = GiveCursorBubble<FPSBubble>(*customer);
    // The pizza offered below is just what was ordered, so the refusal can only come from the
    // customer's state.
    bool complete = false;
    EXPECT_TRUE(bubble->CheckFood(Pizza({}), complete)) << "waiting for the menu";
}

TEST(PizzaBubble, ShowsTheReadyPizzaFirstAndStaysWhileItBakes) {
    CursorWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(CustomerOrder{Pizza({L"Cheese"})});
    auto bubble = GiveCursorBubble<PizzaBubble>(*customer);
    ASSERT_TRUE(customer->GiveMenu());
    for (int i = 0; i < 300 && customer->GetState() != CustomerState::WaitingForOrder; ++i)
        world.Tick(*customer);
    bubble->StartOrderDisplay();
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    bubble->DrawOrder(&g);
    ASSERT_FALSE(surface.calls.empty());
    EXPECT_EQ(16, surface.calls.back().source.width) << "the ready pizza";
    for (int i = 0; i < 60; ++i)
        bubble->Update();
    EXPECT_FALSE(bubble->IsShowingDishes());

    // Baking, the bubble stays with the order's parts, not the ready pizza alone.
    bubble->SetInOven(true);
    EXPECT_TRUE(customer->IsPatienceHeldByBubble());
    SceneTest::RecordingImage baking(1024, 768);
    Graphics h(&baking);
    bubble->Draw(&h);
    ASSERT_FALSE(baking.calls.empty());
    EXPECT_NE(16, baking.calls.back().source.width) << "the parts, not the ready pizza";
    bubble->SetInOven(false);
    EXPECT_FALSE(customer->IsPatienceHeldByBubble());
}

TEST(FPSBubble, AnOrderOfOneOrTwoDishesWithIconsShowsTheIconsFirst) {
    CursorWorld world;
    IconPrototypes icons;
    struct Case {
        const char* name;
        std::vector<FoodRef> order;
        std::vector<int> widths; // while the order timer runs
    } cases[] = {
        {"one dish: its icon", {Named(L"Dough")}, {22}},
        {"two: both icons with the big plus between", {Named(L"Dough"), Cola()}, {22, 26, 8}},
        {"three: the components at once", {Named(L"Dough"), Cola(), Named(L"Dough")}, {}},
        {"a dish without an icon ends the list", {Named(L"Olive"), Named(L"Dough")}, {}},
    };
    for (const Case& c : cases) {
        CustomerRef customer = world.Waiting(5, 100);
        customer->AddOrder(CustomerOrder(c.order.begin(), c.order.end()));
        auto bubble = GiveCursorBubble<FPSBubble>(*customer);
        // Taken before the display starts, this is the order drawn by its components. It is the
        // expected result for the cases with empty widths, where no icons are shown, and for every
        // case once the timer has run out.
        const std::vector<int> components = WidthsDrawn(*bubble);
        bubble->StartOrderDisplay();
        EXPECT_EQ(c.widths.empty() ? components : c.widths, WidthsDrawn(*bubble)) << c.name;
        for (int i = 0; i < 60; ++i)
            bubble->Update();
        EXPECT_EQ(components, WidthsDrawn(*bubble)) << c.name << ": the components after the timer";
    }
    // One icon stands on its bottom middle at the single position.
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(CustomerOrder{Named(L"Dough")});
    auto bubble = GiveCursorBubble<FPSBubble>(*customer);
    bubble->StartOrderDisplay();
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    bubble->DrawOrder(&g);
    ASSERT_EQ(1u, surface.calls.size());
    // The icon is 22 x 22 and the single position is (30, 20) in a bubble at (100, 50). Going left
    // by half the width and up by the full height gives (119, 48).
    EXPECT_EQ(Point(100 + 30 - 11, 50 + 20 - 22), Point(surface.calls[0].dest.x, surface.calls[0].dest.y));
}

TEST(FPSBubble, ACarriedDrinkTheOrderWantsStandsInForItsDrink) {
    CursorWorld world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(CustomerOrder{Pizza({L"Cheese"}), Cola()});
    auto bubble = GiveCursorBubble<FPSBubble>(*customer);
    const std::vector<int> plain = WidthsDrawn(*bubble);
    EXPECT_EQ(0, std::count(plain.begin(), plain.end(), 26));

    // A layer of the pizza is no drink: the bubble draws as before.
    FoodRef cheese = Named(L"Cheese");
    bubble->CheckDragTarget(cheese.get());
    EXPECT_FALSE(bubble->IsDragMatch());
    EXPECT_EQ(plain, WidthsDrawn(*bubble));

    // A second drink, not the object in the order, so the match cannot rest on the two being the
    // same. The variable keeps it alive while the bubble is tested, as CheckDragTarget is given a
    // bare pointer.
    FoodRef carried = Cola();
    bubble->CheckDragTarget(carried.get());
    ASSERT_TRUE(bubble->IsDragMatch());
    const std::vector<int> dragging = WidthsDrawn(*bubble);
    EXPECT_EQ(1, std::count(dragging.begin(), dragging.end(), 26)) << "the pictogram in the drink's place";
    // An equal count shows that the pictogram replaces the drink's usual picture and is not drawn
    // on top of it.
    EXPECT_EQ(plain.size(), dragging.size());
    bubble->ClearDragTarget();
    EXPECT_EQ(plain, WidthsDrawn(*bubble));
}
