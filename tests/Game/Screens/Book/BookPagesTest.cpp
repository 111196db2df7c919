// Laying blocks out on list pages: a block too tall for any page stands alone and
// is reported, and the build ends.
#include "Game/Screens/Book/BookPages.h"

#include "Game/Screens/Book/BookLayout.h"
#include "Game/Screens/Book/ComponentCreators.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

// A block with a fixed height and name, so the layout can be tested without loading a creator or a
// recipe. The name is what a report of too tall blocks shows.
class NamedBlock : public RecipeComponentCreator {
public:
    NamedBlock(std::wstring name, int height) : name(std::move(name)) { SetRect(Rect(0, 0, 200, height)); }
    std::wstring GetRecipeName() const override { return name; }

private:
    std::wstring name;
};

} // namespace

TEST(BookPagesTest, ABlockTallerThanAnEmptyPageStandsAloneAndIsReported) {
    BookLayout layout;
    layout.leftPageRect = Rect(0, 0, 380, 500);
    BookPages pages(layout);
    const std::vector<BookPages::CreatorRef> blocks{
        std::make_shared<NamedBlock>(L"margherita", 150), std::make_shared<NamedBlock>(L"giant", 420),
        std::make_shared<NamedBlock>(L"marinara", 150), std::make_shared<NamedBlock>(L"funghi", 150)};
    pages.Build(blocks, 400);
    // With a limit of 400, 150 + 420 does not fit, so the giant opens a second page. It overfills
    // that page by itself, so marinara moves on to a third, where funghi joins it at 300.
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.Blocks(0).size(), 1u);
    EXPECT_EQ(pages.Blocks(1).size(), 1u) << "the giant alone";
    EXPECT_EQ(pages.Blocks(2).size(), 2u);
    EXPECT_EQ(pages.TooTall(), (std::vector<std::wstring>{L"giant"}));

    pages.Build({std::make_shared<NamedBlock>(L"margherita", 150)}, 400);
    EXPECT_TRUE(pages.TooTall().empty()) << "every build reports afresh";
}
