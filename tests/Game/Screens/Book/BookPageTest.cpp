// Page shapes read from their "Spline" rows: shift, mirror, order and the move to
// the origin; the meshes built from them, and where a page picture lands on a
// bent page.
#include "Game/Screens/Book/BookPage.h"

#include "Framework/Graphics/MemoryImage.h"
#include "libCore/DistortionMesh.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

BookPage PageOf(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    BookPage page;
    EXPECT_TRUE(page.LoadFromXml(document.RootElement())) << xml;
    return page;
}

// A flat page 200 x 100 in three columns and two rows, its middle column pushed
// down by 20 as a curled page would be.
const char* const kBentPage = R"(<Page meshWidth="200" meshHeight="100">
    <Spline><Point x="0" y="0"/><Point x="100" y="20"/><Point x="200" y="0"/></Spline>
    <Spline><Point x="0" y="100"/><Point x="100" y="120"/><Point x="200" y="100"/></Spline></Page>)";

} // namespace

TEST(BookPageTest, RowsAreShiftedMirroredSortedAndMovedToTheOrigin) {
    struct Case {
        const char* xml;
        PointGrid expected;
    } const cases[] = {
        // Written right to left: ordered left to right, then moved so (10, 5) is the origin.
        {R"(<Page><Spline><Point x="50" y="5"/><Point x="10" y="5"/><Point x="30" y="9"/></Spline></Page>)",
         {{{0, 0}, {20, 4}, {40, 0}}}},
        // The shift (5, -3) moves every point before the order and the move.
        {R"(<Page shift="5,-3"><Spline><Point x="0" y="0"/><Point x="10" y="0"/></Spline>
                               <Spline><Point x="0" y="10"/></Spline></Page>)",
         {{{0, 0}, {10, 0}}, {{0, 10}}}},
        // Mirrored about 100: x 30 becomes 170 (and 60 becomes 140, which now comes first).
        {R"(<Page mirror="100"><Spline><Point x="30" y="0"/><Point x="60" y="7"/></Spline></Page>)",
         {{{0, 0}, {30, -7}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageOf(c.xml).GetPoints(), c.expected) << c.xml;

    BookPage mirrored =
        PageOf(R"(<Page mirror="100" x="3" y="4"><Spline><Point x="30" y="0"/></Spline></Page>)");
    EXPECT_EQ(mirrored.GetMirror(), 100);
    EXPECT_EQ(mirrored.GetPosition(), Point(3, 4));
    BookPage none;
    EXPECT_FALSE(none.LoadFromXml(nullptr));
}

TEST(BookPageTest, AMeshNeedsBothSizesAndAPointInTheFirstRow) {
    for (const char* xml :
         {R"(<Page meshWidth="0" meshHeight="50"><Spline><Point x="0" y="0"/><Point x="9" y="0"/></Spline>
                                 <Spline><Point x="0" y="9"/><Point x="9" y="9"/></Spline></Page>)",
          R"(<Page meshWidth="50" meshHeight="50"/>)",
          R"(<Page meshWidth="50" meshHeight="50"><Spline/><Spline><Point x="0" y="9"/></Spline></Page>)"}) {
        BookPage page = PageOf(xml);
        page.BuildMesh();
        EXPECT_EQ(page.GetMesh(), nullptr) << xml;
    }

    BookPage page = PageOf(kBentPage);
    page.BuildMesh();
    ASSERT_NE(page.GetMesh(), nullptr);
    EXPECT_EQ(page.GetMesh()->GetColumns(), 3);
    EXPECT_EQ(page.GetMesh()->GetRows(), 2);
    EXPECT_EQ(page.GetMesh()->GetWidth(), 200);
    EXPECT_EQ(page.GetMesh()->GetHeight(), 120);
    EXPECT_EQ(page.GetMesh()->GetVertex(1, 1).y, 120);
    // Bent, a page's small text would lose strokes to the nearest texel.
    EXPECT_TRUE(page.GetMesh()->IsSmooth());

    // A copy has a mesh of its own: rebuilding the original leaves it as it was.
    BookPage copy(page);
    ASSERT_NE(copy.GetMesh(), nullptr);
    EXPECT_NE(copy.GetMesh(), page.GetMesh());
    const auto copied = copy.GetMesh();
    auto picture = std::make_shared<MemoryImage>();
    picture->Create(20, 10);
    page.SetMeshImage(picture);
    EXPECT_EQ(page.GetMesh()->GetImage(), picture.get());
    EXPECT_TRUE(page.GetMesh()->IsSmooth());
    EXPECT_EQ(copy.GetMesh(), copied);
    EXPECT_EQ(copy.GetMesh()->GetImage(), nullptr);
}

TEST(BookPageTest, APagePictureFollowsTheBentPage) {
    BookPage page = PageOf(kBentPage);
    page.BuildMesh();
    struct Case {
        float x, y, expectedX, expectedY;
    } const cases[] = {
        {0, 0, 0, 0}, {400, 200, 200, 100}, {200, 0, 100, 20}, {100, 100, 50, 60}, {300, 200, 150, 110},
    };
    for (const Case& c : cases) {
        const Vec2 at = page.MapPicturePoint(c.x, c.y, 400, 200);
        EXPECT_FLOAT_EQ(at.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(at.y, c.expectedY) << c.x << "," << c.y;
    }

    // An area's outline is closed and bent with the page: its top edge dips in the middle.
    const PointList outline = page.AreaOutline(Rect(0, 0, 400, 100), 400, 200, 2);
    ASSERT_EQ(outline.size(), 9u);
    EXPECT_EQ(outline.front(), outline.back());
    EXPECT_EQ(outline[1], Point(100, 20));

    auto picture = std::make_shared<MemoryImage>();
    picture->Create(100, 50);
    const auto mesh = page.AreaMesh(picture.get(), Rect(200, 0, 100, 50), 400, 200, 3, 3);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertex(0, 0).x, 100);
    EXPECT_EQ(mesh->GetVertex(0, 0).y, 20);
    EXPECT_EQ(page.AreaMesh(picture.get(), Rect(0, 0, 0, 10), 400, 200), nullptr);
}
