// A clothes stack: its layout along the viewer axis or its shift points, its
// capacity and types, the clicks that lift a clothe or put one back, and the
// exchanges with the shop's cursor.

#include "EquipmentTestSupport.h"
#include "FashionShopSupport.h"
#include "SpecialEquipmentSupport.h"

#include "Game/Equipment/ClothesStack.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace Kit::EquipmentTest {
namespace {

class ClothesStackTest : public ::testing::Test {
protected:
    ClothesStackTest() { images.images["CL"] = MakeSolidSheet(1, 1, 20, 20); }

    ClothesStackRef Stack(const std::string& inner, const std::string& attributes = "limit=\"3\"") {
        TiXmlDocument document;
        auto stack = std::make_shared<ClothesStack>();
        stack->LoadExtraFromXml(ParseElement("<ClotheStack " + attributes +
                                                 "><ClotheTypes><dress/><hat/></ClotheTypes>" + inner +
                                                 "</ClotheStack>",
                                             document));
        stack->SetPosition(100, 200, true);
        return stack;
    }
    ClothesStackRef Rail(const std::string& attributes = "limit=\"3\"") {
        return Stack(
            R"(<StackViewer delta="30" size="20" rad="40"><O x="0" y="0"/><V x="2" y="0"/></StackViewer>)",
            attributes);
    }
    static ClotheRef Piece(const std::wstring& name, const std::wstring& type = L"dress") {
        auto clothe = std::make_shared<Clothe>();
        TiXmlDocument document;
        const std::string tag(name.begin(), name.end()), kind(type.begin(), type.end());
        clothe->LoadExtraFromXml(ParseElement("<" + tag + " type=\"" + kind +
                                                  "\"><Present imageID=\"CL\"/><Drag imageID=\"CL\"/>"
                                                  "<Icon imageID=\"CL\"/></" +
                                                  tag + ">",
                                              document));
        clothe->LoadImages();
        return clothe;
    }
    static std::vector<Point> Places(const ClothesStack& stack) {
        std::vector<Point> places;
        for (const ClotheRef& c : stack.GetClothes())
            places.push_back(c->GetPosition());
        return places;
    }
    ClothesStackRef Filled(int count = 3) {
        ClothesStackRef stack = Rail();
        for (int i = 0; i < count; ++i)
            stack->PutClothe(Piece(L"C" + std::to_wstring(i)));
        return stack;
    }

    EquipmentImages images;
    FakeHost host;
    FakeFashionShop shop;
    SceneTest::RecordingSounds sounds;
    CommandLog commands{{L"served_plus", L"tutorial_notify", L"click_stack"}};
};

TEST_F(ClothesStackTest, ClothesAreLaidOutAlongTheAxisOrTheShiftPoints) {
    struct Case {
        const char* name;
        std::string inner;
        std::string attributes;
        std::vector<Point> places;
    };
    const std::string axis = R"(<StackViewer delta="30"><O x="5" y="0"/><V x="1" y="0"/></StackViewer>)";
    const Case cases[] = {
        {"axis", axis, "limit=\"3\"", {{105, 200}, {135, 200}, {165, 200}}},
        {"mirrored axis", axis, "limit=\"3\" mirror=\"true\"", {{105, 200}, {75, 200}, {45, 200}}},
        {"centred", axis + "<CenterOrientation/>", "limit=\"3\"", {{95, 190}, {125, 190}, {155, 190}}},
        {"shift points",
         R"(<ShiftPoints><Point x="0" y="-10"/><Point x="4"/></ShiftPoints>)",
         "limit=\"3\"",
         {{100, 190}, {104, 200}, {0, 0}}}, // no third point: the third clothe stays put
        {"diagonal",
         R"(<StackViewer delta="10"><V x="3" y="4"/></StackViewer>)",
         "limit=\"3\"",
         {{100, 200}, {106, 208}, {112, 216}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClothesStackRef stack = Stack(c.inner, c.attributes);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(stack->PutClothe(Piece(L"C" + std::to_wstring(i))));
        EXPECT_EQ(Places(*stack), c.places);
        EXPECT_EQ(stack->GetClothes()[2]->GetIndex(), 2);
    }
}

TEST_F(ClothesStackTest, BoundsCoverTheClothesAndOneSpacingBeforeTheAxis) {
    ClothesStackRef stack = Filled(2);
    EXPECT_EQ(stack->GetBounds(), Rect(70, 200, 80, 20)); // 100..150 wide, 30 more to the left
    EXPECT_EQ(Filled(0)->GetBounds(), Rect());
    // The band: along the axis (length limit x spacing) with its margin.
    EXPECT_TRUE(stack->GetHitQuad().Contains(100 + 80, 200 + 5));
    EXPECT_FALSE(stack->GetHitQuad().Contains(100 + 120, 200));
    EXPECT_FALSE(Stack("")->GetHitQuad().IsValid()); // no viewer, no band
}

TEST_F(ClothesStackTest, ALimitAndItsTypesDecideWhatItTakes) {
    ClothesStackRef stack = Filled(3);
    EXPECT_TRUE(stack->IsFull());
    EXPECT_EQ(stack->GetFreeSpace(), 0);
    EXPECT_FALSE(stack->PutClothe(Piece(L"More")));
    ClothesStackRef open = Filled(1);
    EXPECT_FALSE(open->PutClothe(Piece(L"Boot", L"shoe")));
    EXPECT_FALSE(open->PutClothe(nullptr));
    EXPECT_TRUE(open->PutClothe(Piece(L"Cap", L"hat")));
    // A list: as many as fit, taken from its front.
    ClotheList list{Piece(L"A"), Piece(L"B"), Piece(L"C")};
    const ClotheRef last = list.back();
    open->PutClothes(list);
    EXPECT_EQ(open->GetCount(), 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back(), last);
}

TEST_F(ClothesStackTest, InsertingReplacingMatchingAndTakingTheTop) {
    ClothesStackRef stack = Filled(2);
    const ClotheRef inserted = Piece(L"New");
    stack->InsertClothe(inserted, -4);
    EXPECT_EQ(stack->GetClothes().front(), inserted);
    EXPECT_EQ(inserted->GetIndex(), 0);
    EXPECT_EQ(inserted->GetStack(), stack.get());
    ClotheList wanted{Piece(L"C1"), Piece(L"C1"), Piece(L"Missing")};
    const ClotheList matched = stack->MatchClothes(wanted);
    ASSERT_EQ(matched.size(), 2u); // one clothe may answer two wishes
    EXPECT_EQ(matched[0], matched[1]);
    ASSERT_EQ(wanted.size(), 1u);
    EXPECT_EQ(wanted[0]->GetClotheName(), L"Missing");
    stack->GetClothes()[1]->SetReserved();
    EXPECT_EQ(stack->GetFreeClothes().size(), 2u);
    const ClotheRef top = stack->TakeTopClothe();
    EXPECT_EQ(top->GetClotheName(), L"C1");
    EXPECT_EQ(top->GetStack(), stack.get()); // it knows where it goes back
    EXPECT_EQ(stack->GetCount(), 2);
}

TEST_F(ClothesStackTest, AClickLiftsTheClotheUnderTheMouseAndTheOnesAboveMoveDown) {
    ClothesStackRef stack = Filled(3);
    const ClotheRef second = stack->GetClothes()[1];
    ASSERT_TRUE(stack->MouseDown(135, 205, 0, 1));
    ASSERT_EQ(shop.cursor.size(), 1u);
    EXPECT_EQ(shop.cursor[0], second);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(Places(*stack), (std::vector<Point>{{100, 200}, {130, 200}}));
    EXPECT_EQ(host.cursors.back(), 12);
    EXPECT_EQ(commands.Take(), (std::vector<std::wstring>{L"tutorial_notify(stack_take_clothe)",
                                                          L"served_plus(ACTION_CLOTH_TAKEN)"}));
    // With one clothe carried, a click on a clothe lifts another...
    ASSERT_TRUE(stack->MouseDown(105, 205, 0, 1));
    EXPECT_EQ(shop.cursor.size(), 2u);
    // ... and a click in the band that misses the clothes puts one carried back.
    shop.cursor.pop_back();
    ASSERT_TRUE(stack->MouseDown(150, 205, 0, 1));
    EXPECT_TRUE(shop.cursor.empty());
    EXPECT_EQ(stack->GetCount(), 2);
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"stop:SOUND_PUTBACK", "play:SOUND_PUTBACK"}));
}

TEST_F(ClothesStackTest, ClicksThatCannotBeServed) {
    struct Case {
        const char* name;
        int carried;
        bool started;
        bool allow;
        bool interaction;
        bool taken;
        int count;
        int onCursor;
    };
    const Case cases[] = {
        {"before play a carried clothe goes back first", 1, false, true, false, true, 4, 0},
        {"three carried: nothing", 3, true, true, false, false, 3, 3},
        {"two carried before play: nothing", 2, false, true, false, false, 3, 2},
        {"the tutorial refuses: taken, nothing moves", 0, true, false, false, true, 3, 0},
        {"a customer busy: not taken", 0, true, true, true, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClothesStackRef stack = Rail("limit=\"4\"");
        for (int i = 0; i < 3; ++i)
            stack->PutClothe(Piece(L"C" + std::to_wstring(i)));
        shop.cursor.clear();
        for (int i = 0; i < c.carried; ++i)
            shop.cursor.push_back(Piece(L"Held"));
        shop.started = c.started;
        host.allowEvents = c.allow;
        shop.interaction = c.interaction;
        EXPECT_EQ(stack->MouseDown(135, 205, 0, 1), c.taken);
        EXPECT_EQ(stack->GetCount(), c.count);
        EXPECT_EQ(static_cast<int>(shop.cursor.size()), c.onCursor);
    }
}

TEST_F(ClothesStackTest, TheClickCommandTakesTheTopOrPutsOnAnEmptyStack) {
    ClothesStackRef stack = Filled(2);
    ASSERT_TRUE(stack->ClickStack(0));
    ASSERT_EQ(shop.cursor.size(), 1u);
    EXPECT_EQ(shop.cursor[0]->GetClotheName(), L"C1");
    commands.Take();
    ClothesStackRef empty = Filled(0);
    ASSERT_TRUE(empty->ClickStack(0));
    EXPECT_EQ(empty->GetCount(), 1);
    EXPECT_TRUE(shop.cursor.empty());
    EXPECT_EQ(commands.Take(), std::vector<std::wstring>{L"tutorial_notify(stack_put_clothe)"});
    EXPECT_FALSE(Filled(0)->ClickStack(1)); // right click on an empty stack
    shop.active = false;
    EXPECT_FALSE(stack->ClickStack(0));
}

TEST_F(ClothesStackTest, ACursorExchangeSwapsTheTopForTheCarriedClothes) {
    ClothesStackRef stack = Filled(2);
    const ClotheRef top = stack->GetClothes().back();
    const ClotheRef held = Piece(L"Held");
    shop.cursor = {held};
    ASSERT_TRUE(stack->ReceiveCursorClothes(true));
    EXPECT_EQ(stack->GetClothes().back(), held);
    EXPECT_EQ(shop.cursor, ClotheList{top});
    EXPECT_EQ(top->GetStack(), stack.get());
    EXPECT_TRUE(shop.suppressed);
    // Without the swap only an empty stack takes the first carried clothe.
    EXPECT_FALSE(stack->ReceiveCursorClothes(false));
    ClothesStackRef empty = Filled(0);
    const ClotheRef other = Piece(L"Other");
    shop.cursor = {top, other};
    ASSERT_TRUE(empty->ReceiveCursorClothes(false));
    EXPECT_EQ(empty->GetClothes(), ClotheList{top});
    EXPECT_EQ(shop.cursor, ClotheList{other});
}

TEST_F(ClothesStackTest, HoverLightsTheTopmostClotheAndLeavingClosesTheGap) {
    ClothesStackRef stack = Filled(3);
    EXPECT_TRUE(stack->HoverClothe(165, 205));
    EXPECT_TRUE(stack->GetClothes()[2]->GetDrawMode() & SceneDraw::Glow);
    EXPECT_FALSE(stack->GetClothes()[1]->GetDrawMode() & SceneDraw::Glow);
    // In the band off the clothes a full rail takes no click from empty hands:
    // nothing lights up there.
    EXPECT_FALSE(stack->HitTestIfHoverable(150, 205));
    EXPECT_FALSE(stack->GetClothes()[2]->GetDrawMode() & SceneDraw::Glow);
    ASSERT_TRUE(stack->UpdateGap(15, 0)); // half way between the first two places
    stack->Relayout();
    EXPECT_FALSE(stack->IsLaidOutNormally());
    // The first stays, the second moves half the gap, the third the whole gap.
    EXPECT_EQ(Places(*stack), (std::vector<Point>{{100, 200}, {150, 200}, {200, 200}}));
    EXPECT_FALSE(stack->HitTestIfHoverable(600, 600));
    EXPECT_TRUE(stack->IsLaidOutNormally());
    EXPECT_EQ(Places(*stack), (std::vector<Point>{{100, 200}, {130, 200}, {160, 200}}));
}

// The boutique's dress rail (the sample data, at its spot in layout.xml) hangs its
// dresses one every 66 pixels along its bar; the bar is the rail's too: with a
// dress carried it lights up, and a click on it that misses the dresses hangs the
// dress back at the end.
TEST_F(ClothesStackTest, TheSampleDressRailHangsItsDressesAlongItsBar) {
    TiXmlDocument file(std::string(KIT_SOURCE_DIR) + "/Data/Resources/Screens/FashionShop/ClotheStacks.xml");
    ASSERT_TRUE(file.LoadFile());
    const TiXmlElement* element =
        file.RootElement()->FirstChildElement("ClotheStacks")->FirstChildElement("ClotheStack");
    ASSERT_STREQ(element->Attribute("name"), "DressRail");
    auto rail = std::make_shared<ClothesStack>();
    rail->LoadExtraFromXml(element);
    rail->SetPosition(20, 456, true);
    ASSERT_TRUE(rail->GetViewer().present);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(rail->PutClothe(Piece(L"D" + std::to_wstring(i))));
    EXPECT_EQ(Places(*rail), (std::vector<Point>{{34, 468}, {100, 468}, {166, 468}, {232, 468}, {298, 468}}));
    EXPECT_FALSE(rail->HitTestIfHoverable(60, 462)); // empty hands: nothing to hang back
    shop.cursor = {Piece(L"Held")};
    EXPECT_TRUE(rail->HitTestIfHoverable(60, 462));   // the bar between the first two hangers
    EXPECT_TRUE(rail->HitTestIfHoverable(420, 470));  // the bar over the free place
    EXPECT_FALSE(rail->HitTestIfHoverable(420, 560)); // under the bar
    ASSERT_TRUE(rail->MouseDown(420, 470, 0, 1));
    EXPECT_TRUE(shop.cursor.empty());
    ASSERT_EQ(rail->GetCount(), 6);
    EXPECT_EQ(rail->GetClothes().back()->GetPosition(), Point(364, 468));
}

} // namespace
} // namespace Kit::EquipmentTest
