// Page items: the winding-number hit test (inside, outside, on the edges, a bent
// page's outline), the looks, and the page's hover and click.
#include "Game/Screens/Book/RecipePage.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/Book/BookPage.h"
#include "libCore/DistortionMesh.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

// A closed square 0..10 drawn at (100, 50).
RecipeContainerRef Square(int left = 100, int top = 50) {
    auto item = std::make_shared<RecipeContainer>();
    item->SetOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    item->SetLeftPos(Point(left, top));
    return item;
}

SharedImageRef Picture(int width = 4, int height = 4) {
    auto picture = std::make_shared<MemoryImage>();
    picture->Create(width, height);
    return picture;
}

} // namespace

TEST(RecipeContainerTest, HitsInsideItsClosedOutlineAndWithinItsBounds) {
    const RecipeContainerRef item = Square();
    EXPECT_EQ(item->GetBounds(), Rect(0, 0, 10, 10));
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {
        {105, 55, true},  {100, 50, true},  {100, 55, true},
        {105, 50, true},                                      // inside, top-left corner and edges
        {110, 55, false}, {105, 60, false}, {110, 60, false}, // right and bottom edges
        {99, 55, false},  {105, 49, false}, {300, 300, false},
        {0, 0, false}, // outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(item->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // The outline closes only where its last point repeats its first: the same
    // square left open before its right edge has no edge there to count.
    auto open = std::make_shared<RecipeContainer>();
    open->SetOutline({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    EXPECT_FALSE(open->HitTest(5, 5));
    EXPECT_EQ(WindingNumber({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 5, 5), -1); // the other way round
    auto none = std::make_shared<RecipeContainer>();
    EXPECT_FALSE(none->HitTest(0, 0));
}

TEST(RecipeContainerTest, AnItemOnABentPageHitsWhereThePageCarriesIt) {
    TiXmlDocument document;
    document.Parse(R"(<Page meshWidth="200" meshHeight="100">
        <Spline><Point x="0" y="0"/><Point x="100" y="20"/><Point x="200" y="0"/></Spline>
        <Spline><Point x="0" y="100"/><Point x="100" y="120"/><Point x="200" y="100"/></Spline></Page>)");
    BookPage page;
    ASSERT_TRUE(page.LoadFromXml(document.RootElement()));
    page.BuildMesh();

    // The top band of the picture, on a page that sags by 20 in the middle.
    RecipeContainer item;
    item.SetOutline(page.AreaOutline(Rect(0, 0, 200, 40), 200, 100));
    EXPECT_TRUE(item.HitTest(100, 30));  // below the flat band's bottom (20), within the sagged one
    EXPECT_FALSE(item.HitTest(100, 10)); // above the sagged top
    EXPECT_TRUE(item.HitTest(5, 10));    // near the spine the page does not sag
    EXPECT_FALSE(item.HitTest(100, 60));
}

TEST(RecipeContainerTest, LooksFollowSelectionHoverAndTheInactiveState) {
    auto item = Square();
    auto mesh = std::make_shared<DistortionMesh>(2, 2);
    item->SetLeftMesh(mesh);
    SharedImageRef looks[6];
    for (int look = 0; look < 6; ++look) {
        looks[look] = Picture();
        item->SetLookImage(look, looks[look]);
    }
    struct Case {
        int state;
        bool selectable, selected, hovered;
        int look;
    } const cases[] = {
        {1, false, true, false, 1}, {1, false, false, true, 0}, {1, false, false, false, 2},
        {2, false, true, true, 4},  {2, false, false, true, 3}, {2, false, false, false, 5},
        {2, true, false, true, 0}, // a selectable item keeps the active looks
    };
    for (const Case& c : cases) {
        item->SetSelectable(c.selectable);
        item->SetSelected(c.selected);
        item->SetHovered(c.hovered);
        item->SetState(c.state);
        EXPECT_EQ(mesh->GetImage(), looks[c.look].get()) << c.state << c.selected << c.hovered;
    }
}

TEST(RecipePageTest, HoverShowsTheItemUnderTheMouseAndFallsBackToTheSelectedOne) {
    RecipePage page;
    std::vector<int> cursors;
    page.SetCursorSink([&cursors](int n) { cursors.push_back(n); });
    const auto first = Square(100, 50), second = Square(100, 80);
    page.SetItems({first, second});
    EXPECT_EQ(page.GetShownItem(), first.get());
    EXPECT_EQ(first->GetOwner(), &page);

    EXPECT_TRUE(page.MouseMove(105, 85));
    EXPECT_EQ(page.GetShownItem(), second.get());
    EXPECT_TRUE(second->IsHovered());
    EXPECT_EQ(cursors, std::vector<int>{1});
    // Off every item: the selected item is shown again, and that is reported once.
    EXPECT_TRUE(page.MouseMove(400, 400));
    EXPECT_EQ(page.GetShownItem(), first.get());
    EXPECT_FALSE(second->IsHovered());
    EXPECT_FALSE(page.MouseMove(401, 400));
}

TEST(RecipePageTest, AClickSelectsAnItemThatTakesClicksOnly) {
    RecipePage page;
    std::vector<int> cursors;
    page.SetCursorSink([&cursors](int n) { cursors.push_back(n); });
    const auto locked = Square(100, 50), open = Square(100, 80);
    locked->SetState(RecipeContainer::Locked);
    page.SetItems({open, locked});

    // A locked item that is not selectable changes only the cursor.
    EXPECT_FALSE(page.MouseDown(105, 55));
    EXPECT_EQ(cursors, std::vector<int>{1});
    EXPECT_EQ(page.GetSelectedItem(), open.get());
    EXPECT_FALSE(locked->IsSelected());

    locked->SetSelectable(true);
    EXPECT_TRUE(page.MouseDown(105, 55));
    EXPECT_EQ(page.GetSelectedItem(), locked.get());
    EXPECT_EQ(page.GetShownName(), locked->GetName());
    EXPECT_TRUE(locked->IsSelected());
    EXPECT_FALSE(open->IsSelected());
    EXPECT_EQ(cursors.back(), 12);
    EXPECT_FALSE(page.MouseDown(5, 5));
}

TEST(RecipePageTest, APageLeavingTheViewLetsItsPicturesGoAndKeepsItsShapes) {
    RecipePage page;
    const auto item = Square();
    const SharedImageRef shared = Picture(50, 20);
    item->SetLeftMesh(std::make_shared<DistortionMesh>(2, 2));
    item->SetLeftImage(shared);
    item->SetLookImage(RecipeContainer::Hovered, shared); // one picture for two looks
    item->SetRightImage(Picture(30, 10));
    page.SetItems({item});
    const SharedImageRef pagePicture = Picture(8, 8);
    page.SetImage(pagePicture.get());
    EXPECT_NE(page.GetImage(), pagePicture); // the page keeps its own copy
    const auto kept = page.GetImage();
    page.SetImage(kept.get());
    EXPECT_EQ(page.GetImage(), kept);

    EXPECT_EQ(page.PictureBytes(), (50u * 20 + 30 * 10 + 8 * 8) * 4);
    page.ReleasePictures();
    EXPECT_FALSE(page.HasPictures());
    EXPECT_EQ(page.PictureBytes(), 0u);
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(item->GetLeftMesh()->GetImage(), nullptr);
    EXPECT_TRUE(item->HitTest(105, 55));
}
