// The page turn: how long it lasts in ticks, which flipbook frames it shows each
// way, the page it leaves the book at, its file and its meshes.
#include "Game/Screens/Book/PageAnimation.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "libCore/DistortionMesh.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

using namespace Kit;

namespace {

class Book : public PageTurnOwner {
public:
    void SetCurrentPageIndex(int index) override { pages.push_back(index); }
    void OnPageTurned() override { ++turned; }
    std::vector<int> pages;
    int turned = 0;
};

SharedImageRef Flipbook(int cels) {
    auto image = std::make_shared<MemoryImage>();
    image->Create(4 * cels, 4);
    image->celColumns = cels;
    return image;
}

// The frames shown after each update until the turn ends.
std::vector<int> Play(PageAnimation& turn) {
    std::vector<int> frames;
    while (turn.IsRunning() && frames.size() < 1000) {
        turn.Update();
        if (turn.IsRunning())
            frames.push_back(turn.GetCurrentFrame());
    }
    return frames;
}

bool LoadXml(PageAnimation& turn, const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    return turn.LoadDocument(document);
}

} // namespace

TEST(PageAnimationTest, ALeafTurnsIn51TicksThroughItsFramesEachWay) {
    Book book;
    PageAnimation turn(&book);
    turn.SetFlipbook(Flipbook(10));
    turn.SetFromPage(3);
    turn.SetToPage(4);

    turn.Start(PageAnimation::Forward);
    const std::vector<int> forward = Play(turn);
    ASSERT_EQ(forward.size(), 50u); // the 51st update finishes
    EXPECT_EQ(forward.front(), 0);
    EXPECT_EQ(forward.back(), 8); // frame 9 would need the very end
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    EXPECT_FALSE(turn.IsVisible());
    EXPECT_EQ(book.pages, std::vector<int>{3});

    turn.Start(PageAnimation::Backward);
    const std::vector<int> backward = Play(turn);
    ASSERT_EQ(backward.size(), 50u);
    EXPECT_EQ(backward.front(), 8);
    EXPECT_EQ(backward.back(), 0);
    EXPECT_EQ(book.pages, (std::vector<int>{3, 4}));
    EXPECT_EQ(book.turned, 2);
}

TEST(PageAnimationTest, NoTurnWithoutATimeOrADirection) {
    PageAnimation turn;
    turn.Start(PageAnimation::Idle);
    EXPECT_FALSE(turn.IsRunning());
    turn.SetDuration(0);
    turn.SetDuration(-2);
    EXPECT_FLOAT_EQ(turn.GetDuration(), 0.5f);

    for (const char* time : {"0", "-0.5"}) {
        PageAnimation fromFile;
        ASSERT_TRUE(
            LoadXml(fromFile, (std::string("<PageAnimation animationTime=\"") + time + "\"/>").c_str()));
        fromFile.Start(PageAnimation::Forward);
        EXPECT_FALSE(fromFile.IsRunning()) << time;
        fromFile.Update(); // and no division by its time
    }
}

TEST(PageAnimationTest, ReadsItsFileAndBuildsOneMeshPerFrame) {
    PageAnimation turn;
    EXPECT_FALSE(LoadXml(turn, "<Other/>"));
    EXPECT_FALSE(LoadXml(turn, "not xml"));
    ASSERT_TRUE(LoadXml(turn, R"(<PageAnimation animationTime="0.3" changeImageFrame="1">
        <AnimationPosition x="7"/><MeshPosition x="1" y="2"/>
        <AnimationTimeLine shift="5, -3">
          <Frame><PointArray><Point x="0" y="0"/><Point x="10" y="0"/></PointArray>
                 <PointArray><Point x="0" y="10"/><Point x="10" y="10"/></PointArray></Frame>
          <Frame/>
          <Frame><PointArray><Point x="1" y="1"/><Point x="2" y="2"/></PointArray>
                 <PointArray><Point x="1" y="9"/><Point x="2" y="9"/></PointArray></Frame>
        </AnimationTimeLine></PageAnimation>)"));
    EXPECT_FLOAT_EQ(turn.GetDuration(), 0.3f);
    EXPECT_EQ(turn.GetAnimationPos(), Point(7, 0));
    EXPECT_EQ(turn.GetMeshPos(), Point(1, 2));
    ASSERT_EQ(turn.GetTimeline().size(), 3u);
    EXPECT_EQ(turn.GetTimeline()[0][0][1], Point(15, -3));

    turn.BuildMeshes(Rect(0, 0, 200, 100));
    ASSERT_EQ(turn.GetMeshes().size(), 3u);
    ASSERT_NE(turn.GetMeshes()[0], nullptr);
    EXPECT_EQ(turn.GetMeshes()[1], nullptr); // a frame without points has no mesh
    EXPECT_EQ(turn.GetMeshes()[0]->GetVertex(1, 1).x, 15);
    EXPECT_EQ(turn.GetMeshes()[0]->GetVertex(1, 1).y, 7);

    // The page left shows on the frames before the change, the page revealed after it.
    auto left = std::make_shared<MemoryImage>(), revealed = std::make_shared<MemoryImage>();
    left->Create(200, 100);
    revealed->Create(200, 100);
    turn.SetFrontImage(left.get());
    turn.SetBackImage(revealed.get());
    EXPECT_EQ(turn.GetMeshes()[0]->GetImage(), left.get());
    EXPECT_EQ(turn.GetMeshes()[2]->GetImage(), revealed.get());

    // Without a time line the turn has no leaf to bend, only its flipbook.
    PageAnimation bare;
    ASSERT_TRUE(LoadXml(bare, "<PageAnimation/>"));
    bare.BuildMeshes(Rect(0, 0, 10, 10));
    EXPECT_TRUE(bare.GetMeshes().empty());
}

// Positions are drawn through float: one beyond what float holds exactly (as
// int's largest) would overflow when drawn, and is kept far off the screen.
TEST(PageAnimationTest, PositionsFarOffTheScreenAreKeptWhereTheyCanBeDrawn) {
    Book book;
    PageAnimation turn(&book);
    ASSERT_TRUE(LoadXml(turn, R"(<PageAnimation animationTime="0.3">
        <AnimationPosition x="-2147483648" y="2147483647"/><MeshPosition x="2147483647" y="-2147483648"/>
        <AnimationTimeLine>
          <Frame><PointArray><Point x="0" y="0"/><Point x="10" y="0"/></PointArray>
                 <PointArray><Point x="0" y="10"/><Point x="10" y="10"/></PointArray></Frame>
        </AnimationTimeLine></PageAnimation>)"));
    EXPECT_EQ(turn.GetAnimationPos(), Point(-(1 << 20), 1 << 20));
    EXPECT_EQ(turn.GetMeshPos(), Point(1 << 20, -(1 << 20)));

    turn.SetFlipbook(Flipbook(1));
    turn.BuildMeshes(Rect(0, 0, 20, 20));
    auto page = std::make_shared<MemoryImage>();
    page->Create(20, 20);
    turn.SetFrontImage(page.get());
    turn.SetBackImage(page.get());
    turn.Start(PageAnimation::Forward);
    turn.Update();
    MemoryImage screen;
    screen.Create(64, 64);
    Graphics g(&screen);
    turn.Draw(&g); // nothing lands on the screen, and nothing overflows
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(screen.GetBits()[i], 0u) << i;
}
