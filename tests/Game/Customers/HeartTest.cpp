#include "Game/Customers/Heart.h"
#include "Game/Scene/SceneTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace Kit;

namespace {

void Ticks(Heart& heart, int n) {
    for (int i = 0; i < n; ++i)
        heart.Update();
}

} // namespace

TEST(Heart, AppearsAndDisappearsOverItsAnimationTimes) {
    Heart heart;
    EXPECT_EQ(heart.GetState(), Heart::Hidden);
    heart.Disappear(); // already hidden: nothing, not even the time
    EXPECT_EQ(heart.GetState(), Heart::Hidden);

    heart.Appear();
    EXPECT_EQ(heart.GetState(), Heart::Appearing);
    Ticks(heart, 99);
    EXPECT_EQ(heart.GetState(), Heart::Appearing);
    Ticks(heart, 2); // the float sum of 0.01 reaches 1.0 on the 101st tick
    EXPECT_EQ(heart.GetState(), Heart::Shown);
    EXPECT_EQ(heart.GetTime(), 0.0f);

    heart.Appear(); // shown: nothing
    EXPECT_EQ(heart.GetState(), Heart::Shown);

    // Lost and regained within the disappear time: the appear animation starts
    // from its first cel.
    heart.Disappear();
    Ticks(heart, 30);
    heart.Appear();
    EXPECT_EQ(heart.GetState(), Heart::Appearing);
    EXPECT_EQ(heart.GetTime(), 0.0f);

    heart.SetState(4); // out of range: ignored
    EXPECT_EQ(heart.GetState(), Heart::Appearing);
}

TEST(Heart, AnimationCel) {
    struct Case {
        int rows;
        float time;
        float length;
        int cel;
    };
    const Case cases[] = {
        {10, 0.0f, 1.0f, 0},  {10, 0.09f, 1.0f, 0},  {10, 0.1f, 1.0f, 1},
        {10, 0.95f, 1.0f, 9}, {10, 0.99f, 1.0f, 9},  {10, 2.0f, 1.0f, 9}, // past the end: the last cel
        {10, 0.5f, 0.0f, -1}, {10, 0.5f, -1.0f, -1},                      // no length: nothing drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(Heart::AnimationCel(c.rows, c.time, c.length), c.cel)
            << c.rows << " rows, " << c.time << " of " << c.length;
}

TEST(Heart, AZeroLengthAnimationEndsOnTheNextTick) {
    Heart heart;
    TiXmlDocument doc;
    ASSERT_TRUE(ParseXmlDocument("<Heart><AppearHeart animationTime=\"0\"/></Heart>", doc));
    heart.Load(doc.RootElement());
    heart.Appear();
    heart.Update();
    EXPECT_EQ(heart.GetState(), Heart::Shown);
}

TEST(Heart, LoadTakesIdsAndTheCopyLooksThePicturesUp) {
    SceneTest::MapSceneImages images;
    images.images["IMAGE_BUBBLES_HEART"] = SceneTest::MakeSolidSheet(1, 1, 4, 4);
    images.images["RED_HEART"] = SceneTest::MakeSolidSheet(1, 1, 6, 6);
    images.images["POP"] = SceneTest::MakeSolidSheet(1, 5, 6, 6);

    TiXmlDocument doc;
    ASSERT_TRUE(ParseXmlDocument("<Heart x=\"12\" y=\"-3\"><NormalHeart imageID=\"RED_HEART\"/>"
                                 "<AppearHeart imageID=\"POP\" x=\"1\" y=\"2\" animationTime=\"0.5\"/>"
                                 "<DisappearHeart/></Heart>",
                                 doc));
    Heart loaded;
    ASSERT_TRUE(loaded.Load(doc.RootElement()));
    EXPECT_FALSE(loaded.Load(nullptr));
    EXPECT_EQ(loaded.GetPosition().x, 12);
    EXPECT_EQ(loaded.GetPosition().y, -3);
    EXPECT_EQ(loaded.GetAppearTime(), 0.5f);
    EXPECT_EQ(loaded.GetDisappearTime(), 1.0f);   // the child without a time keeps it
    EXPECT_EQ(loaded.GetDisappearImageId(), L""); // the child without an id empties it
    // The loaded heart keeps the pictures of the default ids...
    EXPECT_EQ(loaded.GetNormalImage(), images.images["IMAGE_BUBBLES_HEART"].get());
    // ...and its copy shows the file's.
    const Heart copy(loaded);
    EXPECT_EQ(copy.GetNormalImage(), images.images["RED_HEART"].get());
    EXPECT_EQ(copy.GetAppearImage(), images.images["POP"].get());
}
