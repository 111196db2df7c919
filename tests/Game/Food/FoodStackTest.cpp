/*
 * Exercises foods linked into stacks: prices and heights, positions and bounds, matching, copying
 * and lifetime. Most tests build their foods with MakeFood or FoodFromXml and link them bottom
 * first with Stack, which returns the bottom. Stack-wide values are then read from different
 * levels, because a price or height counts from the food asked upwards, while position, stack
 * point and ready image come from the base. The copy tests change or release one stack and look at
 * the other to show that they share nothing that changes.
 */
#include "FoodTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace FoodTest;

// A null food is listed as "-", so a lookup that finds nothing can be compared like any other
// result.
std::vector<std::wstring> StackIds(const FoodList& foods) {
    std::vector<std::wstring> ids;
    for (const FoodRef& food : foods)
        ids.push_back(food ? food->GetId() : L"-");
    return ids;
}

TEST(FoodStack, LinksHeightsAndPrices) {
    // A price covers the food and all above it: 1 + 2.5 + 1 = 4.5 from the bun, 2.5 + 1 = 3.5 from
    // the patty. These values are exact in binary, so comparing floats with EXPECT_EQ works.
    FoodRef bun = Stack({MakeFood(L"Bun", 1), MakeFood(L"Patty", 2.5f), MakeFood(L"Lid", 1)});
    const FoodRef patty = bun->GetAddon();
    const FoodRef lid = patty->GetAddon();
    EXPECT_EQ(bun->GetPrice(), 4.5f);
    EXPECT_EQ(patty->GetPrice(), 3.5f);
    EXPECT_EQ(bun->GetStackHeight(), 3);
    EXPECT_EQ(lid->GetStackHeight(), 1);
    EXPECT_EQ(StackIds(bun->GetAddonList()), (std::vector<std::wstring>{L"Patty", L"Lid"}));
    EXPECT_EQ(bun->GetTopAddon(), lid);
    // GetTopAddon looks only above the food and is null at the top, whereas GetStackTop and
    // GetBase can return the food they were given.
    EXPECT_EQ(lid->GetTopAddon(), nullptr);
    EXPECT_EQ(GetStackTop(patty), lid);
    EXPECT_EQ(GetStackBottom(lid), bun);
    EXPECT_EQ(lid->GetBase(), bun);
    EXPECT_EQ(bun->GetBase(), bun);
    // Add-ons are counted from 1, the food directly above. Zero, negative numbers and numbers past
    // the top give null.
    struct At {
        int n;
        const wchar_t* id;
    } at[] = {{0, L"-"}, {1, L"Patty"}, {2, L"Lid"}, {3, L"-"}, {-1, L"-"}};
    for (const At& a : at) {
        EXPECT_EQ(StackIds({bun->GetAddonAt(a.n)}), std::vector<std::wstring>{a.id}) << a.n;
    }
    // Here 0 is the food itself, so index 2 is the lid in both ways of counting.
    EXPECT_EQ(GetStackItem(bun, 0), bun);
    EXPECT_EQ(GetStackItem(bun, 2), lid);
    // Past the other's stack: what this stack has beyond where the other ends, when
    // the other has no add-on; empty as soon as it has one.
    EXPECT_EQ(bun->GetAddonPast(*MakeFood(L"X")), patty);
    EXPECT_EQ(bun->GetAddonPast(*Stack({MakeFood(L"X"), MakeFood(L"Y")})), nullptr);
}

TEST(FoodStack, PositionsFollowTheBaseWithEachOffset) {
    FoodImages images;
    // RAW is 20 x 10 and gives the dough and the sauce their size; the olive has no picture and so
    // measures 0 x 0.
    FoodRef dough = FoodFromXml(R"(<Dough><Images><RawImage id="RAW"/></Images></Dough>)");
    FoodRef sauce = FoodFromXml(R"(<Sauce><Images><RawImage id="RAW"/></Images></Sauce>)");
    FoodRef olive = MakeFood(L"Olive"); // no picture
    sauce->SetOffsetY(-4);
    olive->SetOffsetX(6.7f);
    Stack({dough, sauce, olive});
    // Offsets count from the base, not from the food below: the sauce lands at 50 - 4 = 46, but
    // the olive stays at Y 50. Its X of 100 + 6.7 loses the fraction in the whole-number Point and
    // becomes 106.
    dough->SetPosition(100, 50, true);
    EXPECT_EQ(dough->GetPosition(), Point(100, 50));
    EXPECT_EQ(sauce->GetPosition(), Point(100, 46));
    EXPECT_EQ(olive->GetPosition(), Point(106, 50));
    // The float position keeps its fraction, 20.5 + 6.7 = 27.2; only the points and rectangles
    // below cut it to 27, and the base's to 20.
    dough->SetXF(20.5f);
    EXPECT_EQ(olive->GetXF(), 20.5f + 6.7f);
    // A food of a stack moved by its offset goes to the base plus the offset.
    sauce->SetOffsetY(-10);
    EXPECT_EQ(sauce->GetPosition(), Point(20, 40));
    EXPECT_EQ(sauce->GetOffset(), Point(0, -10));

    EXPECT_EQ(olive->GetOwnBounds(), Rect(27, 50, 0, 0));
    EXPECT_EQ(olive->GetImageBounds(), Rect(27, 50, 0, 0));
    EXPECT_EQ(dough->GetOwnBounds(), Rect(20, 50, 20, 10));
    // The sauce covers Y 40 to 50 and the dough 50 to 60, so together they are 20 high.
    EXPECT_EQ(dough->GetBoundsWithAddon(), Rect(20, 40, 20, 20));
    EXPECT_EQ(dough->GetStackBounds(), Rect(20, 40, 20, 20));
    // The olive moves to Y 50 + 30 = 80. Even without a picture its point stretches the stack
    // bounds, now 40 to 80.
    olive->SetOffsetY(30);
    EXPECT_EQ(dough->GetStackBounds(), Rect(20, 40, 20, 40));
    EXPECT_EQ(MakeFood(L"Holder")->GetBoundsWithAddon(), Rect(0, 0, 0, 0));

    // The stack point and the ready image are the base's.
    olive->SetStackPoint(7, 8);
    EXPECT_EQ(dough->GetStackPoint(), Point(7, 8));
    olive->SetReadyImage(L"IMAGE_DONE");
    EXPECT_EQ(dough->GetReadyImage(), L"IMAGE_DONE");
    EXPECT_EQ(sauce->GetReadyImage(), L"IMAGE_DONE");
}

// Each refused case differs from a plain olive of price 1 in a single property, so a failure
// points at the comparison at fault. MatchesObject has to agree with Matches for foods.
TEST(FoodMatching, Table) {
    struct Case {
        const char* what;
        const wchar_t* id;
        float price;
        int kind;
        int variant;
        bool cooked;
        bool matches;
    } cases[] = {
        {"same", L"Olive", 1, Food::PlainFood, 0, false, true},
        {"id case counts", L"olive", 1, Food::PlainFood, 0, false, false},
        {"price", L"Olive", 1.5f, Food::PlainFood, 0, false, false},
        {"kind", L"Olive", 1, Food::Drink, 0, false, false},
        {"variant", L"Olive", 1, Food::PlainFood, 2, false, false},
        {"cooked state does not count without a pizza-shop type", L"Olive", 1, Food::PlainFood, 0, true,
         true},
    };
    for (const Case& c : cases) {
        FoodRef mine = MakeFood(L"Olive", 1);
        FoodRef other = MakeFood(c.id, c.price, c.kind);
        other->SetVariant(c.variant);
        if (c.cooked)
            other->SetCooked();
        EXPECT_EQ(mine->Matches(*other), c.matches) << c.what;
        EXPECT_EQ(mine->MatchesObject(*other), c.matches) << c.what;
    }
    // An image object that is not a food never matches one.
    EXPECT_FALSE(MakeFood(L"Olive")->MatchesObject(ImageObject()));

    // With a pizza-shop type on the base the cooked state counts, except for drinks.
    FoodImages images;
    FoodRef pizza = FoodFromXml("<Base><PizzaShopType>Round</PizzaShopType></Base>");
    FoodRef cheese = MakeFood(L"Cheese", 1);
    // The type is set on the pizza alone; the cheese gets it through its base, which is why the
    // link has to exist before matching.
    Stack({pizza, cheese});
    FoodRef cookedCheese = MakeFood(L"Cheese", 1);
    cookedCheese->SetCooked();
    EXPECT_FALSE(cheese->Matches(*cookedCheese));
    EXPECT_TRUE(cookedCheese->Matches(*cheese)); // the other way round, without a type
    FoodRef cola = MakeFood(L"Cola", 1, Food::Drink);
    Stack({FoodFromXml("<Base><PizzaShopType>Round</PizzaShopType></Base>"), cola});
    FoodRef cookedCola = MakeFood(L"Cola", 1, Food::Drink);
    cookedCola->SetCooked();
    EXPECT_TRUE(cola->Matches(*cookedCola));
}

TEST(FoodMatching, WholeStacksAndPartialStacks) {
    auto stack = [](std::vector<const wchar_t*> ids) {
        std::vector<FoodRef> foods;
        for (const wchar_t* id : ids)
            foods.push_back(MakeFood(id, 1));
        return Stack(foods);
    };
    // MatchesOrder wants equal stacks level by level. MatchesWithAddons compares only the levels
    // both stacks have, so either one may be taller, but a patty against a cheese in the middle
    // still fails. Total prices cannot decide it: with every food at 1, stacks worth 3 and 2 are
    // accepted.
    struct Case {
        std::vector<const wchar_t*> mine, other;
        bool order, withAddons;
    } cases[] = {
        {{L"Bun", L"Patty", L"Lid"}, {L"Bun", L"Patty", L"Lid"}, true, true},
        {{L"Bun", L"Patty", L"Lid"}, {L"Bun", L"Patty"}, false, true},
        {{L"Bun", L"Patty"}, {L"Bun", L"Patty", L"Lid"}, false, true},
        {{L"Bun", L"Patty", L"Lid"}, {L"Bun", L"Cheese", L"Lid"}, false, false},
        {{L"Bun"}, {L"Roll"}, false, false},
    };
    for (const Case& c : cases) {
        FoodRef mine = stack(c.mine);
        FoodRef other = stack(c.other);
        EXPECT_EQ(mine->MatchesOrder(*other), c.order) << c.mine.size() << "/" << c.other.size();
        EXPECT_EQ(mine->MatchesWithAddons(*other), c.withAddons) << c.mine.size() << "/" << c.other.size();
    }
    FoodRef a = stack({L"Bun", L"Patty", L"Lid"});
    FoodRef b = stack({L"Bun", L"Patty", L"Lid"});
    // Two foods lie below each lid, and they are the same. Below the other stack's patty there is
    // only the bun, so that comparison fails.
    EXPECT_TRUE(a->GetTopAddon()->BelowChainMatches(*b->GetTopAddon()));
    EXPECT_FALSE(a->GetTopAddon()->BelowChainMatches(*b->GetAddon()));
}

TEST(FoodVariant, ANegativeVariantLocksIt) {
    FoodRef food = MakeFood(L"Olive");
    food->SetVariant(3);
    EXPECT_EQ(food->GetVariant(), 3);
    // Once the variant is negative, later calls are ignored: after 3, -1 and 5 it is still -1.
    food->SetVariant(-1);
    food->SetVariant(5);
    EXPECT_EQ(food->GetVariant(), -1);
    // A negative price reads back as 0.
    food->SetPrice(-2);
    EXPECT_EQ(food->GetPrice(), 0.0f);
}

TEST(FoodCopies, DeepCopiesAreIndependentOfTheOriginal) {
    FoodImages images;
    // Copying null gives a null food, so callers can pass on an empty reference.
    EXPECT_EQ(CloneFood(nullptr), NullFood());
    EXPECT_EQ(CopySingleFood(nullptr), NullFood());

    FoodRef dough = FoodFromXml(R"(<Dough price="3"><Images><RawImage id="RAW"/></Images>
        <Smoke><Animation timeToAlpha="1" imageID="STEAM"/></Smoke></Dough>)");
    FoodRef sauce = MakeFood(L"Sauce", 1);
    FoodRef olive = MakeFood(L"Olive", 0.5f);
    sauce->SetOffsetY(-4);
    Stack({dough, sauce, olive});

    // The middle food's copy brings the whole stack with it.
    FoodRef copy = CloneFood(sauce);
    EXPECT_EQ(copy->GetId(), L"Sauce");
    FoodRef bottom = GetStackBottom(copy);
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->GetId(), L"Dough");
    EXPECT_NE(bottom, dough);
    EXPECT_EQ(bottom->GetStackHeight(), 3);
    // The whole stack's price came along: 3 + 1 + 0.5 = 4.5.
    EXPECT_EQ(bottom->GetPrice(), 4.5f);
    EXPECT_EQ(copy->GetBase(), bottom);
    EXPECT_EQ(copy->GetTopAddon()->GetBase(), bottom);
    EXPECT_TRUE(dough->MatchesOrder(*bottom));
    EXPECT_EQ(copy->GetOffsetY(), -4.0f);

    // Changing the copy leaves the original alone.
    copy->SetPrice(9);
    copy->SetCooked();
    copy->SetOffsetY(-20);
    bottom->GetSmokes()[0]->Start();
    bottom->SetImageOffset(Food::RawImage, 5, 6);
    AttachFood(copy->GetTopAddon(), MakeFood(L"Basil"));
    // The sauce's own 1 plus the olive's 0.5, untouched by the 9 set on the copy.
    EXPECT_EQ(sauce->GetPrice(), 1.5f);
    EXPECT_FALSE(sauce->IsCooked());
    EXPECT_EQ(sauce->GetOffsetY(), -4.0f);
    EXPECT_EQ(dough->GetStackHeight(), 3);
    EXPECT_FALSE(dough->GetSmokes()[0]->GetAnimationTimer().IsRunning());
    EXPECT_EQ(dough->GetAnimations()[0]->offsetX, 0);
    EXPECT_EQ(bottom->GetAnimations()[0]->offsetX, 5);
    // Each food owns its own smokes.
    EXPECT_EQ(bottom->GetSmokes()[0]->GetOwner(), bottom.get());
    EXPECT_NE(bottom->GetSmokes()[0], dough->GetSmokes()[0]);

    // A single copy has no stack; a display name and the product's flags stay behind.
    dough->SetDisplayName(L"Pizza");
    dough->SetTrayFlag(true);
    // The price is the dough's own 3, without the 1.5 of the foods stacked on it.
    FoodRef single = CopySingleFood(dough);
    EXPECT_FALSE(single->HasAddon());
    EXPECT_EQ(single->GetDisplayName(), L"");
    EXPECT_FALSE(single->GetTrayFlag());
    EXPECT_EQ(single->GetPrice(), 3.0f);
}

TEST(FoodCopies, AStackIsFreedWithItsBottom) {
    std::weak_ptr<Food> watched[3];
    {
        // After this statement only this variable holds the stack from outside, because the list
        // passed to Stack is gone. The weak pointers watch without keeping anything alive.
        FoodRef bottom = Stack({MakeFood(L"Bun"), MakeFood(L"Patty"), MakeFood(L"Lid")});
        watched[0] = bottom;
        watched[1] = bottom->GetAddon();
        watched[2] = bottom->GetTopAddon();
        FoodRef copy = CloneFood(bottom->GetAddon());
        std::weak_ptr<Food> copyBottom = GetStackBottom(copy);
        // The caller holds only the middle food of the clone, and letting go of it has to free the
        // clone's bottom too. Links that owned each other in a circle would keep it alive.
        copy.reset();
        EXPECT_TRUE(copyBottom.expired());
    }
    for (const auto& food : watched)
        EXPECT_TRUE(food.expired());
}

TEST(FoodCopies, DefinitionValuesAndAnimations) {
    FoodImages images;
    FoodRef source = FoodFromXml(R"(<Ham price="2" itDrink="TRUE"><Images><RawImage id="RAW"/>
        <IconImage id="ICON"/></Images></Ham>)");
    // These values are set by calls rather than read from the definition, and have to be copied as
    // well.
    source->SetVariant(4);
    source->SetReadyImage(L"IMAGE_HAM");
    source->SetImageState(Food::IconImage);
    source->UserTexts()[1] = L"order";
    FoodRef target = FoodFromXml(R"(<Egg price="1"><Images><RawImage id="COOKED"/>
        <IconImage id="ICON_COOKED"/></Images></Egg>)");
    // Values and image state are taken over but the pictures are not: the target now shows its
    // icon state with its own ICON_COOKED.
    target->CopyDefinitionFrom(*source);
    EXPECT_EQ(target->GetId(), L"Ham");
    EXPECT_EQ(target->GetPrice(), 2.0f);
    EXPECT_EQ(target->GetKind(), Food::Drink);
    EXPECT_EQ(target->GetVariant(), 4);
    EXPECT_EQ(target->GetReadyImage(), L"IMAGE_HAM");
    EXPECT_EQ(target->UserTexts()[1], L"order");
    EXPECT_EQ(target->GetImageState(), Food::IconImage);
    EXPECT_EQ(target->GetImage(), images.images["ICON_COOKED"].get()); // its own pictures

    // This replaces the pictures, so the same icon state now shows the source's ICON.
    target->CopyAnimationsFrom(*source);
    EXPECT_EQ(target->GetImage(), images.images["ICON"].get());
    target->ResetImageOffsets();
    // Clearing the target must not reach the source, which keeps its 10 animations.
    target->ClearStackAnimations();
    EXPECT_EQ(target->GetAnimationCount(), 0);
    EXPECT_EQ(source->GetAnimationCount(), 10);
}

} // namespace
} // namespace Kit
