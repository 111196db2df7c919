// The table of special cake decorations: reading the file, the decorations of the
// day and the random pick among those that offer a shape.

#include "Game/Food/SpecialDecorationTable.h"
#include "Game/Shell/RandomChannels.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>

namespace Kit {
namespace {

// Two elements are called Heart and differ in sublevels and product name, so a test can tell which
// one was kept.
const char* const kTable = R"(<SpecialDecorations>
  <Heart><Sublevels>2, 3</Sublevels><Product type="decoration" name="first"/><Shapes><Round/></Shapes></Heart>
  <!-- a comment is no decoration -->
  <Star><Sublevels>3</Sublevels><Shapes><ROUND/><Square/></Shapes></Star>
  <Bow><Sublevels>-1</Sublevels><Shapes><Square/></Shapes></Bow>
  <Heart><Sublevels>3</Sublevels><Product type="decoration" name="second"/><Shapes><Round/></Shapes></Heart>
</SpecialDecorations>)";

class SpecialDecorationTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The document ends with SetUp while the tests read the table later, so the table must not
        // point into it.
        TiXmlDocument document;
        ASSERT_TRUE(ParseXmlDocument(kTable, document));
        ASSERT_TRUE(table.LoadFrom(document.RootElement()));
    }
    std::vector<std::wstring> DayNames() const {
        std::vector<std::wstring> names;
        for (const SpecialCakeDecorationRef& decoration : table.GetLevelDecorations())
            names.push_back(decoration->GetName());
        return names;
    }
    SpecialDecorationTable table;
};

TEST_F(SpecialDecorationTableTest, TheLaterOfTwoNamesakesIsKept) {
    // Four decorations are in the text, and the two Hearts count as one.
    EXPECT_EQ(table.GetDecorations().size(), 3u);
    ASSERT_NE(table.Find(L"Heart"), nullptr);
    EXPECT_EQ(table.Find(L"Heart")->GetProductComponent().name, L"second");
    EXPECT_EQ(table.Find(L"heart"), nullptr); // names compare exactly
}

TEST_F(SpecialDecorationTableTest, TheDayTakesTheDecorationsThatListIt) {
    table.CollectForSublevel(2);
    EXPECT_TRUE(DayNames().empty());         // the Heart kept lists only day 3
    EXPECT_NE(table.Find(L"Star"), nullptr); // found by name on any day
    // Star and Bow offer a square, but neither lists day 2, and the pick looks only at the
    // collected ones.
    EXPECT_EQ(table.PickRandom(L"square"), nullptr);

    table.CollectForSublevel(3);
    EXPECT_EQ(DayNames(), (std::vector<std::wstring>{L"Heart", L"Star"}));
    // Collecting again replaces the list of the day before rather than adding to it.
    table.CollectForSublevel(-1); // no day running
    EXPECT_EQ(DayNames(), (std::vector<std::wstring>{L"Bow"}));
    EXPECT_EQ(table.PickRandom(L"Round"), nullptr); // no decoration of the day offers it
}

TEST_F(SpecialDecorationTableTest, ThePickReachesEveryDecorationThatOffersTheShape) {
    table.CollectForSublevel(3);
    std::set<std::wstring> round;
    std::set<std::wstring> any;
    // With two candidates and a roughly even pick, 200 draws miss one of them with a chance of
    // about 1 in 2 to the power of 199.
    for (int i = 0; i < 200; ++i) {
        round.insert(table.PickRandom(L"ROUND")->GetName());
        // An empty shape sets no condition.
        any.insert(table.PickRandom(L"")->GetName());
    }
    EXPECT_EQ(round, (std::set<std::wstring>{L"Heart", L"Star"}));
    EXPECT_EQ(any, round);
    EXPECT_EQ(table.PickRandom(L"Square")->GetName(), L"Star");
}

TEST(SpecialDecorationTable, AFileThatDoesNotReadLeavesTheTableEmpty) {
    SpecialDecorationTable table;
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument(kTable, document));
    ASSERT_TRUE(table.LoadFrom(document.RootElement()));
    // The table was filled first, so finding it empty shows that a failed load drops the old
    // entries.
    EXPECT_FALSE(table.Load(L"no/such/SpecialDecorations.xml"));
    EXPECT_TRUE(table.GetDecorations().empty());
    ASSERT_TRUE(ParseXmlDocument("<Decorations><Heart/></Decorations>", document));
    // The root tag decides: Decorations is refused even though a Heart is in it.
    EXPECT_FALSE(table.LoadFrom(document.RootElement()));
}

} // namespace
} // namespace Kit
