/*
 * Checks that the components and recipes bought on a day survive being written to XML and read
 * back. An id becomes the tag of an empty child, so the tests cover ids that cannot be tags,
 * comments between children, repeated elements and null parents. The first two tests call the save
 * and load functions directly on a bare element. The last goes through PlayerProgress, so it
 * registers the food elements first and resets the SublevelChildren registry at the end.
 */
#include "Game/Food/FoodSaveElements.h"

#include "FoodTestSupport.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Progress/SaveChildren.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace FoodTest;

// With no indent and no line breaks the element comes out as one line, so expected XML can be
// compared as a plain string.
std::string Printed(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

// Repeated ids stay repeated and in order. Text is written as UTF-8, so U+00E2 becomes the bytes
// C3 A2.
TEST(FoodSaveElements, WritesOneChildPerId) {
    struct Case {
        std::vector<std::wstring> ids;
        bool written;
        const char* xml;
    } cases[] = {
        {{}, false, "<Sublevel />"},
        {{L"Olive", L"Olive", L"P\u00e2te"},
         true,
         "<Sublevel><BuyedComponents><Olive /><Olive /><P\xc3\xa2te /></BuyedComponents></Sublevel>"},
        // An id that cannot be a tag is left out; with none left nothing is written.
        {{L"two words", L"Basil", L"<x>"},
         true,
         "<Sublevel><BuyedComponents><Basil /></BuyedComponents></Sublevel>"},
        {{L"two words", L"1st"}, false, "<Sublevel />"},
    };
    for (const Case& c : cases) {
        TiXmlElement day("Sublevel");
        EXPECT_EQ(SaveBoughtComponents(&day, std::deque<std::wstring>(c.ids.begin(), c.ids.end())),
                  c.written);
        EXPECT_EQ(Printed(day), c.xml);
        // For recipes only the result is compared here; the round trip below checks their text.
        TiXmlElement recipes("Sublevel");
        EXPECT_EQ(SaveBoughtRecipes(&recipes, c.ids), c.written);
    }
    EXPECT_FALSE(SaveBoughtComponents(nullptr, {L"Olive"}));
    EXPECT_FALSE(SaveBoughtRecipes(nullptr, {L"Olive"}));
}

TEST(FoodSaveElements, ReadsTheListsBack) {
    TiXmlDocument document;
    ASSERT_TRUE(ParseText(R"(<Sublevel>
        <BuyedComponents><Olive/><!-- note --><Basil/></BuyedComponents>
        <BoughtRecipes><Funghi/><!-- note --><Marinara/></BoughtRecipes>
        <BuyedComponents><Ham/></BuyedComponents>
        <BoughtRecipes><Calzone/></BoughtRecipes>
      </Sublevel>)",
                          document));
    // The stale entry would survive if loading appended to the list instead of replacing it.
    std::deque<std::wstring> components{L"stale"};
    EXPECT_TRUE(LoadBoughtComponents(document.RootElement(), components));
    EXPECT_EQ(components, (std::deque<std::wstring>{L"Olive", L"Basil"})); // the first element only
    std::vector<std::wstring> recipes{L"stale"};
    EXPECT_TRUE(LoadBoughtRecipes(document.RootElement(), recipes));
    EXPECT_EQ(recipes, (std::vector<std::wstring>{L"Funghi", L"Marinara", L"Calzone"})); // every element

    TiXmlElement empty("Sublevel");
    // With no element to read, components report false and recipes true, yet both lists lose what
    // the loads above put in them.
    EXPECT_FALSE(LoadBoughtComponents(&empty, components));
    EXPECT_TRUE(components.empty());
    EXPECT_TRUE(LoadBoughtRecipes(&empty, recipes));
    EXPECT_TRUE(recipes.empty());
    EXPECT_FALSE(LoadBoughtComponents(nullptr, components));
    EXPECT_FALSE(LoadBoughtRecipes(nullptr, recipes));
}

TEST(FoodSaveElements, RoundTripThroughAPlayersSaveElement) {
    RegisterFoodSaveElements();
    PlayerProgress saved;
    saved.points = 120;
    saved.curLocationID = 1;
    saved.curSubLevelID = 2;
    SublevelProgress& day = saved.locations[1].sublevels[2];
    day.moneyEarned = 80;
    day.boughtComponents = {L"Olive", L"Basil", L"Olive"};
    day.boughtRecipes = {L"Funghi", L"Marinara"};
    saved.locations[1].sublevels[3].moneyEarned = 5; // a day with empty lists

    TiXmlElement settings("Settings");
    ASSERT_TRUE(saved.SaveToXml(&settings));
    const std::string xml = Printed(settings);
    EXPECT_NE(xml.find("<BuyedComponents><Olive /><Basil /><Olive /></BuyedComponents>"), std::string::npos);
    EXPECT_NE(xml.find("<BoughtRecipes><Funghi /><Marinara /></BoughtRecipes>"), std::string::npos);

    PlayerProgress loaded;
    ASSERT_TRUE(loaded.LoadFromXml(&settings));
    EXPECT_EQ(loaded, saved);
    // The registry outlives this test, so the food elements must not stay registered for the next
    // one.
    SublevelChildren().Reset();
}

} // namespace
} // namespace Kit
