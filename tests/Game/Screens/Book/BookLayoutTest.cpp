// The book's layout file, and list pages built from block templates: laid out
// page by page, their items bent onto the left page, and pictures held only by
// the pages in view.
#include "Game/Screens/Book/BookLayout.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/Book/BookPages.h"
#include "Game/Screens/Book/ComponentCreators.h"
#include "Game/Screens/Book/ItemPrice.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

// The least owner an ItemPrice can be built with. Retiring does nothing because the test keeps the
// price on its own stack, declared after the shop and so destroyed before it.
class Shop : public ItemPriceOwner {
public:
    void RetireItemPrice(ItemPrice*) override {}
};

// The smallest book that loads. Both pages are flat, 200 by 300, so a point on the page picture
// maps to the screen by the start position alone, without bending or scaling. The second page is
// mirrored about x 100, which swaps its edges 0 and 200.
const char* const kBook = R"(<BookPages>
  <PageImageSize><LeftPage>0, 0, 200, 300</LeftPage><RightPage>0, 0, 200, 300</RightPage></PageImageSize>
  <LeftStartPos x="100" y="50"/><RightStartPos x="300" y="50"/>
  <MaxPageSize>0, 0, 200, 300</MaxPageSize>
  <Page meshWidth="200" meshHeight="300"><Spline><Point x="0" y="0"/><Point x="200" y="0"/></Spline>
    <Spline><Point x="0" y="300"/><Point x="200" y="300"/></Spline></Page>
  <Page meshWidth="200" meshHeight="300" mirror="100"><Spline><Point x="0" y="0"/><Point x="200" y="0"/></Spline>
    <Spline><Point x="0" y="300"/><Point x="200" y="300"/></Spline></Page>
  <ComponentCreator maxLenght="180"><RecipeText font="F"/></ComponentCreator>
  <ItemPrice><RecipeTemplate>T</RecipeTemplate><Colors/><TextAttributes/><Paper/></ItemPrice>
</BookPages>)";

// The document is gone on return, so whatever the tests check later must be held by the layout,
// the creator or the price.
bool LoadBook(BookLayout& layout, RecipeComponentCreator& creator, const std::string& xml,
              ItemPrice* price = nullptr) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return layout.LoadDocument(document, creator, nullptr, price);
}

} // namespace

TEST(BookLayoutTest, ReadsTheBookAndFailsWithoutItsPageSizeOrCreator) {
    Shop shop;
    ItemPrice price(shop);
    BookLayout layout;
    RecipeComponentCreator creator;
    ASSERT_TRUE(LoadBook(layout, creator, kBook, &price));
    EXPECT_EQ(layout.descriptionTextRect, layout.rightPageRect); // none given: the right page's
    EXPECT_EQ(layout.leftStartPos, Point(100, 50));
    ASSERT_NE(layout.LeftShape().GetMesh(), nullptr);
    EXPECT_EQ(layout.RightShape().GetMirror(), 100);
    EXPECT_EQ(creator.GetMaxLength(), 180);
    EXPECT_EQ(price.GetTemplateId(), L"T");

    std::string noSize = kBook;
    noSize.erase(noSize.find("<MaxPageSize>"),
                 std::string("<MaxPageSize>0, 0, 200, 300</MaxPageSize>").size());
    std::string noCreator = kBook;
    // The loader knows the key only as "maxLenght"; spelled otherwise the length counts as
    // missing, and the failing creator fails the whole book.
    noCreator.replace(noCreator.find("maxLenght"), 9, "maxLength");
    // Besides the two cut-down books, a wrong root element and an unfinished tag must also fail.
    for (const std::string& xml : {noSize, noCreator, std::string("<Book/>"), std::string("<BookPages")}) {
        BookLayout other;
        RecipeComponentCreator otherCreator;
        EXPECT_FALSE(LoadBook(other, otherCreator, xml)) << xml;
    }
}

TEST(BookPagesTest, PagesHoldPicturesOnlyInViewAndLockedLooksShareOne) {
    BookLayout layout;
    RecipeComponentCreator prototype;
    ASSERT_TRUE(LoadBook(layout, prototype, kBook));
    std::vector<BookPages::CreatorRef> blocks;
    for (int i = 0; i < 5; ++i) {
        // Each block is a copy of the loaded prototype, so its rectangle and state can be set
        // without touching the others.
        auto block = std::make_shared<RecipeComponentCreator>(prototype);
        block->SetRect(Rect(0, 0, 180, 100));
        block->SetState(i == 0 ? RecipeComponentCreator::Locked : RecipeComponentCreator::Purchasable);
        blocks.push_back(block);
    }
    BookPages pages(layout);
    // A third block would end at 300, past the limit of 250, so the five blocks split 2, 2, 1.
    // Positions start again at 0 on each page.
    pages.Build(blocks, 250); // two blocks of 100 a page
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.Page(0)->GetItemCount(), 2);
    EXPECT_EQ(pages.Page(2)->GetItemCount(), 1);
    EXPECT_EQ(pages.Blocks(1)[0]->GetRect().y, 0);
    EXPECT_EQ(pages.Blocks(1)[1]->GetRect().y, 100);
    const RecipeContainerRef locked = pages.Page(0)->GetItemAt(0);
    EXPECT_EQ(locked->GetState(), RecipeContainer::Locked);
    // The second item, 100 below the first, is hit 100 lower on the screen.
    EXPECT_TRUE(pages.Page(0)->GetItemAt(1)->HitTest(190, 200));
    // The left page starts at (100, 50) and the second item 100 further down, so it covers y 150
    // to 250 on the screen: 200 hits it, while 140 still belongs to the first item.
    EXPECT_FALSE(pages.Page(0)->GetItemAt(1)->HitTest(190, 140));
    // Building only lays the blocks out; pictures are not made until a page comes into view.
    EXPECT_EQ(pages.PictureBytes(), 0u);

    pages.KeepInView({0});
    EXPECT_TRUE(pages.Page(0)->HasPictures());
    EXPECT_FALSE(pages.Page(1)->HasPictures());
    // A locked block looks the same hovered or not, so both looks point to one picture instead of
    // two equal ones. The purchasable block below needs a separate picture for each.
    EXPECT_EQ(locked->GetLookImage(RecipeContainer::Hovered), locked->GetLookImage(RecipeContainer::Normal));
    const RecipeContainerRef open = pages.Page(0)->GetItemAt(1);
    EXPECT_NE(open->GetLookImage(RecipeContainer::Hovered), open->GetLookImage(RecipeContainer::Normal));
    EXPECT_EQ(open->GetLookImage(RecipeContainer::InactiveNormal), nullptr); // a look it cannot show
    // A block's picture is the block's size, not the page's.
    EXPECT_EQ(open->GetLookImage(RecipeContainer::Normal)->width, 180);
    EXPECT_EQ(open->GetLookImage(RecipeContainer::Normal)->height, 100);
    const size_t oneSpread = pages.PictureBytes();

    // The list replaces the earlier view rather than adding to it, so page 0 gives up its
    // pictures.
    pages.KeepInView({1, 2});
    EXPECT_FALSE(pages.Page(0)->HasPictures());
    EXPECT_TRUE(pages.Page(2)->HasPictures());
    pages.KeepInView({0});
    // Coming back to page 0 must cost exactly what it did the first time; a larger sum would mean
    // that pages 1 and 2 had kept their pictures.
    EXPECT_EQ(pages.PictureBytes(), oneSpread);
}
