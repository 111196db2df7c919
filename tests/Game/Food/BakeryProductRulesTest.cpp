// The ordering rules of cakes: which components go on, which layers they fill,
// what the cake then costs.

#include "BakeryTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace Kit {
namespace {

using CakeTest::CakeFixture;
using CakeTest::ConfigXml;
using CakeTest::PriceOf;

// One cake built step by step: "a:p+" must go on, "c:p-" must be refused.
struct RuleCase {
    // Becomes the test's name through the suite's name generator, so it must be unique even after
    // its blanks and punctuation have turned into underscores.
    const char* name;
    // Layers in drawing order as "type:key". The key selects which picture of the component the
    // layer shows. With _CREATE_FROM_PREVIOUS_NAME_ the key is the name of the component before
    // it: after a:q, adding b:p shows "b.p.q".
    const char* layers;
    // Levels as "type=level", which decide when a type may go on. Empty means the configuration
    // sets no levels.
    const char* orders;
    // True fills the layers once each in their order; false lays a type's components out again on
    // every add.
    bool fixed;
    // Entries "type#count=layers" with layers numbered from 0. For "b#1=2", b is refused on the
    // empty cake, goes into layer 2 once the cake holds one component, and is refused again when
    // it holds two.
    const char* counts;
    // Steps run from left to right on one cake, so each verdict depends on what the steps before
    // it left there. A refused step must leave the cake as it was.
    const char* steps;
    const char* shown;  // what each layer shows afterwards
    const char* listed; // the components afterwards
    // Whole sum of the listed components. The prices of a type are 1, 2 and 4 times its power of
    // ten, so different sets of distinct components have different sums: 431 can only be a:p, b:p,
    // b:q and c:r.
    int price;
};

// In the free cases a type takes as many components as it has layers for each key. "a:x a:y" takes
// one, which fills both layers. "a:x a:y a:x a:y" takes two: a:r first fills all four, then a:p
// takes the first x and y and pushes a:r to the second pair, and a:q is refused. Levels still bar
// a type that is too far ahead, but unlike under fixed order a lower level stays open, so a:p can
// follow c:p.
const RuleCase kRuleCases[] = {
    // Fixed order: one component a layer, strictly in layer order.
    {"fixed abbc in order", "a:x b:x b:x c:x", "a=0 b=1 c=2", true, "", "a:p+ b:p+ b:q+ c:r+",
     "a.p.x b.p.x b.q.x c.r.x", "a:p b:p b:q c:r", 1 + 10 + 20 + 400},
    {"fixed abbc skips the second b", "a:x b:x b:x c:x", "a=0 b=1 c=2", true, "", "a:p+ b:p+ c:p+",
     "a.p.x b.p.x - c.p.x", "a:p b:p c:p", 1 + 10 + 100},
    {"fixed c waits for the b level", "a:x b:x b:x c:x", "a=0 b=1 c=2", true, "", "a:p+ c:p- b:q+ c:p+",
     "a.p.x b.q.x - c.p.x", "a:p b:q c:p", 1 + 20 + 100},
    {"fixed a lower level is closed", "a:x b:x b:x c:x", "a=0 b=1 c=2", true, "", "b:p+ a:p-", "- b.p.x - -",
     "b:p", 10},
    {"fixed full type", "a:x b:x b:x c:x", "a=0 b=1 c=2", true, "", "a:p+ a:q-", "a.p.x - - -", "a:p", 1},
    {"fixed adc: d may not be skipped", "a:x d:x c:x", "a=0 d=1 c=1", true, "", "a:p+ c:p- d:p+ c:q+",
     "a.p.x d.p.x c.q.x", "a:p d:p c:q", 1 + 1000 + 200},
    {"fixed unknown component type", "a:x b:x", "a=0 b=1", true, "", "e:p- a:p+", "a.p.x -", "a:p", 1},
    {"fixed previous name as key", "a:x b:_CREATE_FROM_PREVIOUS_NAME_", "a=0 b=1", true, "", "a:q+ b:p+",
     "a.q.x b.p.q", "a:q b:p", 2 + 10},

    // Free order: a type's components are laid out again, sorted, over its layers.
    {"free one component fills every key", "a:x a:y b:z", "", false, "", "a:q+ a:p- b:r+",
     "a.q.x a.q.y b.r.z", "a:q b:r", 2 + 40},
    {"free names sorted over the layers", "b:z b:z b:z", "", false, "", "b:q+ b:p+", "b.p.z b.q.z -",
     "b:p b:q", 10 + 20},
    {"free three of a kind and no more", "b:z b:z b:z", "", false, "", "b:r+ b:q+ b:p+ b:p-",
     "b.p.z b.q.z b.r.z", "b:p b:q b:r", 10 + 20 + 40},
    {"free two keys, two components", "a:x a:y a:x a:y", "", false, "", "a:r+ a:p+ a:q-",
     "a.p.x a.p.y a.r.x a.r.y", "a:p a:r", 1 + 4},
    {"free components listed by type", "b:x a:x c:x", "", false, "", "c:p+ b:q+ a:r+", "b.q.x a.r.x c.p.x",
     "a:r b:q c:p", 100 + 20 + 4},
    {"free order levels", "a:x b:x c:x", "a=0 b=1 c=2", false, "", "c:p- b:p+ c:p+ a:p+", "a.p.x b.p.x c.p.x",
     "a:p b:p c:p", 1 + 10 + 100},
    {"free negative order ignored", "a:x b:x", "a=0 b=-1", false, "", "b:p+ a:p+", "a.p.x b.p.x", "a:p b:p",
     11},

    // AddCountOrder: a listed type goes on only at a listed count of components,
    // into the layers listed for its number of pictures.
    {"count order places the layers", "a:x b:x b:x", "", false, "b#1=2", "b:p- a:p+ b:p+ b:q-",
     "a.p.x - b.p.x", "a:p b:p", 1 + 10},
    {"count order outside the type's layers", "a:x b:x b:x", "", false, "b#1=0", "a:p+ b:p+", "a.p.x b.p.x -",
     "a:p b:p", 11},
    {"count order reorders", "b:x b:x b:x", "", false, "b#0=1 b#1=1 b#2=2,0", "b:q+ b:p+", "b.q.x - b.p.x",
     "b:p b:q", 30},
    {"count order with fixed order", "a:x b:x c:x", "a=0 b=0 c=0", true, "c#2=2", "a:p+ c:p- b:p+ c:p+",
     "a.p.x b.p.x c.p.x", "a:p b:p c:p", 111},
};

// The cake fixture fills the component table before each case, and each case loads its own
// configuration, so the cases don't depend on each other or on their order.
class BakeryRulesTest : public CakeFixture, public ::testing::WithParamInterface<RuleCase> {};

// Every step is checked twice, by the question and by the act, and the final state three ways:
// layers, component list and price. A wrong layout with the right components therefore still
// fails.
TEST_P(BakeryRulesTest, BuildsTheCakeStepByStep) {
    const RuleCase& c = GetParam();
    // Must come before the cake is constructed, because ConstructDefault builds on the loaded
    // configurations.
    UseConfigs(ConfigXml("Cake", c.layers, c.orders, c.fixed, c.counts));
    BakeryProductRef cake = BakeryProduct::ConstructDefault();
    std::istringstream steps(c.steps);
    std::string step;
    while (steps >> step) {
        // The last character is the verdict and the rest is the component: "b:q+" becomes the pair
        // b, q with true expected.
        const bool expected = step.back() == '+';
        const ComponentPair pair = Pair(step.substr(0, step.size() - 1));
        // Asked before the add, since a successful add changes the answer. The question takes only
        // the type, so in this table a step is refused for its type and not for its name.
        EXPECT_EQ(cake->CanAddComponentType(pair.type), expected) << c.name << ": can " << step;
        EXPECT_EQ(cake->AddComponent(pair), expected) << c.name << ": " << step;
    }
    EXPECT_EQ(Shown(*cake), c.shown) << c.name;
    EXPECT_EQ(Listed(*cake), c.listed) << c.name;
    // Exact comparison is fine here: the sums are small whole numbers, which a float holds without
    // rounding.
    EXPECT_EQ(cake->GetPrice(), static_cast<float>(c.price)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BakeryRulesTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "fixed abbc in order" becomes "fixed_abbc_in_order".
                             std::string name;
                             // The cast to unsigned char matters because isalnum is undefined for
                             // negative values, which a plain char may hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using BakeryProductTest = CakeFixture;

// The orders are written as c, a, b on purpose: the levels must come from the numbers and not from
// their place in the file.
TEST_F(BakeryProductTest, LevelsStartAtTheLowestOrderAndRise) {
    UseConfigs(ConfigXml("Cake", "a:x b:x c:x", "c=2 a=0 b=1", false));
    BakeryProductRef cake = BakeryProduct::ConstructDefault();
    // An empty cake already stands at the lowest level, 0. A type may go on up to the next level,
    // so b (1) is allowed and c (2) has to wait.
    EXPECT_EQ(cake->GetLevel(), 0);
    EXPECT_EQ(cake->NextLevel(), 1);
    EXPECT_TRUE(cake->CanAddComponentType(L"B"));
    EXPECT_FALSE(cake->CanAddComponentType(L"c"));
    // Capital letters on purpose: both type and name are matched without regard to case.
    ASSERT_TRUE(cake->AddComponent({L"B", L"Q"}));
    EXPECT_EQ(cake->GetLevel(), 1);
    EXPECT_EQ(cake->NextLevel(), 2);
    EXPECT_TRUE(cake->CanAddComponentType(L"c"));
    ASSERT_TRUE(cake->AddComponent({L"c", L"p"}));
    EXPECT_EQ(cake->GetLevel(), 2);
    // At the highest level there is nothing above, so the next level stays the same as the current
    // one.
    EXPECT_EQ(cake->NextLevel(), 2);
    // Adding a lower level never lowers it.
    ASSERT_TRUE(cake->AddComponent({L"a", L"p"}));
    EXPECT_EQ(cake->GetLevel(), 2);

    UseConfigs(ConfigXml("Plain", "a:x", "", false));
    // A configuration without any orders has no levels, which is reported as -1 and not as 0.
    EXPECT_EQ(BakeryProduct::ConstructDefault()->GetLevel(), -1);
}

// The pick may differ from run to run, so the test accepts any of the three names and derives the
// expected layer and price from the one recorded.
TEST_F(BakeryProductTest, AnEmptyNamePicksAComponentOfTheTypeAndRecordsIt) {
    UseConfigs(ConfigXml("Cake", "a:x b:x", "", false));
    // Several rounds, each on a fresh cake, give different picks a chance to show up.
    for (int round = 0; round < 8; ++round) {
        BakeryProductRef cake = BakeryProduct::ConstructDefault();
        ASSERT_TRUE(cake->AddComponent({L"b", L""}));
        const std::wstring chosen = cake->FindComponentName(L"B");
        ASSERT_TRUE(chosen == L"p" || chosen == L"q" || chosen == L"r") << NarrowString(chosen);
        // The a layer stays empty, and the b layer shows the picture of the very name that was
        // recorded.
        EXPECT_EQ(Shown(*cake), "- b." + NarrowString(chosen) + ".x");
        // The price follows the recorded name as well: 10 for p, 20 for q, 40 for r.
        EXPECT_EQ(cake->GetPrice(), static_cast<float>(PriceOf(1, chosen == L"p"   ? 0
                                                                  : chosen == L"q" ? 1
                                                                                   : 2)));
    }
    BakeryProductRef cake = BakeryProduct::ConstructDefault();
    EXPECT_FALSE(cake->AddComponent({L"d", L""}));  // no layer of type d
    EXPECT_FALSE(cake->AddComponent({L"a", L"s"})); // no such component
    // Neither refused add left anything behind on the cake.
    EXPECT_TRUE(cake->IsEmpty());
}

TEST_F(BakeryProductTest, AnUnknownConfigurationGivesAnEmptyCakeWithoutPicture) {
    UseConfigs(ConfigXml("Cake", "a:x", "", false));
    // The loaded id is "Cake". Configuration ids are matched with their case, so "cake" finds
    // nothing, although types and names ignore case.
    BakeryProductRef cake = BakeryProduct::ConstructFromComponent({L"a", L"p"}, L"cake");
    EXPECT_TRUE(cake->IsEmpty());
    EXPECT_FALSE(cake->GetRenderTarget());
    // Without a configuration there are no layers, so even a component that exists in the table is
    // refused.
    EXPECT_FALSE(cake->AddComponent({L"a", L"p"}));
    EXPECT_TRUE(cake->GetLayers().empty());
}

TEST_F(BakeryProductTest, ConstructorsFromListsAndTemplates) {
    // Round comes first, which makes it the configuration used when a template names none.
    UseConfigs(ConfigXml("Round", "a:x b:x b:x c:x", "a=0 b=1 c=2", true) +
               ConfigXml("Square", "c:x a:x", "", false));
    ASSERT_TRUE(CakeTest::LoadText(
        "<BakeryTemplates default=\"Two\"><Two id=\"Two\" definition=\"Square\"><a name=\"Q\"/><C "
        "name=\"r\"/>"
        "</Two><Odd id=\"Odd\"><c name=\"p\"/><a name=\"p\"/></Odd></BakeryTemplates>",
        [](const TiXmlElement* root) { return BakeryProductTemplateLoader::Instance().Load(root); }));

    // Each layer takes the first remaining component of its type; d has no layer.
    BakeryProductRef listed = BakeryProduct::ConstructFromComponents(
        {Pair("c:r"), Pair("b:q"), Pair("d:p"), Pair("a:p"), Pair("b:p")}, L"Round");
    // The list begins with c, which the fixed order would refuse if the components were added one
    // after another. It works because the layers do the choosing. The two b components keep their
    // order from the list, q before p, and are not sorted.
    EXPECT_EQ(Listed(*listed), "a:p b:q b:p c:r");

    BakeryProductRef two = BakeryProduct::ConstructFromTemplate(L"Two");
    EXPECT_EQ(two->GetConfiguration().id, L"Square");
    // The layers follow Square, c before a, and not the template, which has a first. The capital C
    // and Q in the template still find their components.
    EXPECT_EQ(Shown(*two), "c.r.x a.q.x");
    // In the template's order on the first configuration (Round): c is refused
    // before b's level, a goes on. The cake keeps what could go on.
    BakeryProductRef odd = BakeryProduct::ConstructFromTemplate(L"Odd");
    EXPECT_EQ(odd->GetConfiguration().id, L"Round");
    EXPECT_EQ(Listed(*odd), "a:p");
    // Template ids are matched with their case. An unknown one gives an empty cake on the first
    // configuration and does not fall back to the default template "Two".
    BakeryProductRef none = BakeryProduct::ConstructFromTemplate(L"two");
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_EQ(none->GetConfiguration().id, L"Round");
}

// Equality goes by the components and how often each occurs, not by the layers they landed in: q
// and r swap layers in the first case and the cakes still count as the same.
TEST_F(BakeryProductTest, SameComponentsInAnyOrderMakeTheSameCake) {
    UseConfigs(ConfigXml("Cake", "a:x b:x b:x c:x", "a=0 b=1 c=1", true));
    // Uses EXPECT and not ASSERT because the lambda returns a value, and ASSERT works only in
    // functions returning void.
    auto build = [](std::initializer_list<const char*> steps) {
        BakeryProductRef cake = BakeryProduct::ConstructDefault();
        for (const char* step : steps)
            EXPECT_TRUE(cake->AddComponent(Pair(step))) << step;
        return cake;
    };
    const BakeryProductRef first = build({"a:p", "b:q", "b:r"});
    struct {
        BakeryProductRef other;
        bool same;
    } cases[] = {
        {build({"a:p", "b:r", "b:q"}), true},
        {build({"a:p", "b:q", "b:r", "c:p"}), false},
        {build({"a:p", "b:q", "b:q"}), false},
        {build({"a:p", "b:q"}), false},
    };
    // Compared from both sides, so a test for mere containment would be caught: a:p b:q is part of
    // the first cake, yet the two are different. The case with b:q twice has the right count but
    // lacks b:r.
    for (const auto& c : cases) {
        EXPECT_EQ(first->IsSameAs(*c.other), c.same) << Listed(*c.other);
        EXPECT_EQ(c.other->IsSameAs(*first), c.same) << Listed(*c.other);
        EXPECT_EQ(first->IsDifferentFrom(*c.other), !c.same);
    }
    EXPECT_TRUE(first->IsSameAs(*first));
    // A product that is not a cake never equals one, whichever of the two is asked.
    Product plain;
    EXPECT_FALSE(first->IsSameAs(plain));
    EXPECT_FALSE(plain.IsSameAs(*first));
}

// The source uses a configuration of its own, so only its components are carried over. Where they
// go is decided by the target's layers and levels.
TEST_F(BakeryProductTest, AnotherCakesComponentsGoOnAllOrNone) {
    UseConfigs(ConfigXml("Cake", "a:x b:x b:x c:x", "a=0 b=1 c=2", true) +
               ConfigXml("ZBox", "b:x c:x", "", false));
    BakeryProductRef target = BakeryProduct::ConstructDefault();
    ASSERT_TRUE(target->AddComponent(Pair("a:p")));
    BakeryProductRef source = BakeryProduct::ConstructFromComponents({Pair("b:q"), Pair("c:r")}, L"ZBox");
    ASSERT_EQ(Listed(*source), "b:q c:r");
    EXPECT_TRUE(target->AddComponentsOf(source.get()));
    EXPECT_EQ(Listed(*target), "a:p b:q c:r");
    EXPECT_EQ(target->GetPrice(), 1.0f + 20 + 400);

    // c cannot go on again: nothing of the source goes on.
    BakeryProductRef again = BakeryProduct::ConstructFromComponents({Pair("b:p"), Pair("c:p")}, L"ZBox");
    EXPECT_FALSE(target->AddComponentsOf(again.get()));
    // A half-done transfer would show here, or as a changed list when the next add is tried; the
    // target must be exactly as before.
    EXPECT_EQ(Listed(*target), "a:p b:q c:r");
    EXPECT_FALSE(target->AddComponentsOf(nullptr));
}

// The copy must be independent of the original, which is why the test goes on changing the copy
// and then looks at both.
TEST_F(BakeryProductTest, ACopyHasTheComponentsPriceAndPictureButNotTheTrayFlag) {
    UseConfigs(ConfigXml("Cake", "a:x b:z b:z", "", false));
    BakeryProductRef cake = BakeryProduct::ConstructFromComponent(Pair("a:q"), L"");
    ASSERT_TRUE(cake->AddComponent(Pair("b:r")));
    cake->SetTrayFlag(true);
    cake->SetName(L"Heart");
    BakeryProduct copy(*cake);
    EXPECT_TRUE(copy.IsSameAs(*cake));
    EXPECT_EQ(copy.GetPrice(), cake->GetPrice());
    EXPECT_EQ(copy.GetLevel(), cake->GetLevel());
    EXPECT_EQ(Shown(copy), Shown(*cake));
    EXPECT_EQ(copy.GetName(), L"Heart");
    EXPECT_FALSE(copy.GetTrayFlag());
    ASSERT_TRUE(copy.GetRenderTarget());
    // A picture of its own is needed because adding to one cake redraws its picture, and that must
    // not show on the other.
    EXPECT_NE(copy.GetRenderTarget(), cake->GetRenderTarget());
    // The copy goes on by itself.
    ASSERT_TRUE(copy.AddComponent(Pair("b:p")));
    EXPECT_EQ(Listed(*cake), "a:q b:r");
    // The free rule lists b:p before b:r although r went on first.
    EXPECT_EQ(Listed(copy), "a:q b:p b:r");
}

// Checks single pixels at places where a wrong offset, scale or turning centre would give another
// result.
TEST_F(BakeryProductTest, ThePictureIsComposedFromTheLayers) {
    UseConfigs(
        R"(<Cake id="Relative" width="20" height="8" relative_pos="true" relative_start="2, 1"><ImagesOrder>
          <Object type="a" image="x" xdec="1"/><Object type="b" image="x" xdec="4"/>
          <Object type="c" image="x" xdec="4" ydec="2"/></ImagesOrder></Cake>
        <Cake id="Scaled" width="20" height="10"><ImagesOrder><Object type="a" image="x" xdec="2" ydec="1" scale="2"/>
          <Object type="b" image="y" xdec="12" ydec="2" rotate="90"/></ImagesOrder></Cake>)");
    // The pixels lie row by row, so (x, y) is at y * width + x. The cake must have a picture,
    // since the pointer is not checked.
    auto pixelOf = [](const BakeryProduct& cake, int x, int y) {
        const SharedImageRef& picture = cake.GetRenderTarget();
        return picture->GetBits()[y * picture->GetWidth() + x];
    };
    // Each channel within 2: drawing onto the cleared picture rounds.
    auto Near = [](uint32_t got, uint32_t wanted) {
        // Alpha, red, green and blue are taken out one by one, because a small difference in a
        // high channel is a huge one in the whole number.
        for (int shift : {24, 16, 8, 0}) {
            // Signed, so that the differences below can go negative instead of wrapping round.
            const int a = static_cast<int>((got >> shift) & 0xffu);
            const int b = static_cast<int>((wanted >> shift) & 0xffu);
            if (a - b > 2 || b - a > 2)
                return false;
        }
        return true;
    };
    // The colours are 0xff101010 and 0xff301010. Their red differs by 32, far beyond the
    // tolerance, so the pictures can't be mistaken for each other.
    const uint32_t ap = CakeTest::ColorOf(0, 0, 0);
    const uint32_t cp = CakeTest::ColorOf(2, 0, 0);

    // Relative: each picture centred on a running point; the empty b layer does
    // not move it, so c sits at (2 + 1 + 4, 1 + 2).
    BakeryProductRef relative =
        BakeryProduct::ConstructFromComponents({Pair("a:p"), Pair("c:p")}, L"Relative");
    ASSERT_TRUE(relative->GetRenderTarget());
    EXPECT_EQ(relative->GetDepthOffset(), 4);
    // The 4 x 4 picture of a is centred on (2 + 1, 1) and so covers this pixel.
    EXPECT_TRUE(Near(pixelOf(*relative, 2, 1), ap));
    // Centred on (7, 3), c covers x from 5 to 8. Had the empty b layer moved the point by its 4, c
    // would cover x from 9 to 12, leaving this pixel clear and filling the one checked at x = 10.
    EXPECT_TRUE(Near(pixelOf(*relative, 6, 3), cp));
    EXPECT_EQ(pixelOf(*relative, 10, 3), 0u);
    // Its opaque bounds are those of the layers, not the whole picture.
    const OpaqueBounds whole{0, 0, 20, 8};
    EXPECT_FALSE(relative->GetOpaqueBounds() == whole);

    // Placed: the offset is the scaled picture's top-left corner.
    BakeryProductRef scaled = BakeryProduct::ConstructFromComponents({Pair("a:p"), Pair("b:q")}, L"Scaled");
    // At scale 2 the picture is 8 x 8 and covers x from 2 to 9 and y from 1 to 8. The pixel at (8,
    // 7) is reached only because of the scale: unscaled, the picture would end at (5, 4).
    EXPECT_TRUE(Near(pixelOf(*scaled, 3, 2), ap));
    EXPECT_TRUE(Near(pixelOf(*scaled, 8, 7), ap));
    // Clear pixels on both sides: x = 1 lies left of a, and x = 11 lies in the gap between a,
    // which ends at 9, and b, which starts at 12.
    EXPECT_EQ(pixelOf(*scaled, 1, 5), 0u);
    EXPECT_EQ(pixelOf(*scaled, 11, 5), 0u);
    // Turned about its centre, (12 + 2, 2 + 2).
    EXPECT_TRUE(Near(pixelOf(*scaled, 14, 4), CakeTest::ColorOf(1, 1, 1)));
    // Redrawn from scratch: a free-rule add clears what was there.
    EXPECT_EQ(pixelOf(*scaled, 17, 8), 0u);
}

} // namespace
} // namespace Kit
