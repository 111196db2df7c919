// The heroine as the screens see her: loaded through her manager, placed on the
// screen's walk graph at its start spot, her shoes applied.

#include "Game/Screens/Heroine/HeroinePlace.h"
#include "Game/Heroine/CharacterTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace HeroineTest;

TEST(HeroinePlace, TheScreensSideOfTheFigure) {
    LoadedFigure files; // her folder "Test" and pictures
    CharacterManager manager;
    auto figure = std::make_shared<Character>();
    // The constructor hands the figure to the manager, but having a figure is not enough:
    // Heroine() stays null until a character has been loaded.
    HeroineCharacters characters(manager, figure);
    EXPECT_EQ(manager.GetFigure(), figure);
    EXPECT_EQ(characters.Heroine(), nullptr) << "not loaded yet";
    // An unknown name is answered with false, and a load that works can still follow.
    EXPECT_FALSE(characters.LoadCharacter(L"Nobody"));
    ASSERT_TRUE(characters.LoadCharacter(L"Test"));
    const std::shared_ptr<ScreenCharacter> place = characters.Heroine();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Object(), figure);
    // No icon was given to the constructor, so there is none even after the heroine has loaded.
    EXPECT_EQ(characters.IconCharacter(), nullptr);

    // As Screen::AddHeroineToScene does it.
    place->SetIdleAnimations(true);
    // The start spot is an index into the points of the walk graph. It is set first, and building
    // the graph then puts her on that node.
    place->SetStartSpot(1);
    place->BuildWalkGraph({Point(100, 300), Point(300, 300)}, {{0, 1}, {1, 0}});
    EXPECT_EQ(figure->GetCurrentNode(), 1);
    // The node is not her top left corner: (300, 300) less this figure's offset of (5, 20) gives
    // (295, 280).
    EXPECT_EQ(figure->GetPosition(), Point(295, 280));
    figure->SetShoesBroken(true);
    // Switching the particle off also ends the broken state of her shoes.
    place->ShowParticle(false);
    EXPECT_FALSE(figure->AreShoesBroken());
    place->SetShoesLevel(1);
    place->ClearShoes();
    // The level set before picks the folder, Shoes1 for level 1, so its file has to exist before
    // LoadShoes runs. ClearShoes does not reset that level.
    files.data.Write("Data/Resources/Character/Test/Shoes1/animation.xml", "<Shoes><Images/></Shoes>");
    place->LoadShoes();
    EXPECT_TRUE(figure->GetShoes());

    // The test still holds the figure, so unloading empties it of animations but does not destroy
    // it.
    characters.UnloadCharacters();
    EXPECT_EQ(characters.Heroine(), nullptr);
    EXPECT_EQ(figure->GetAnimationCount(), 0);
}

// In the cursor shops her portrait is the screen's character once loaded, the
// walking figure none.
TEST(HeroinePlace, ThePortraitIconWhileItIsTheActiveFigure) {
    DataFolder data;
    FakeResources resources;
    resources.images["FACE"] = SceneTest::MakeSolidSheet(1, 1, 40, 40);
    // The icon is loaded by folder name, so both files must be written before LoadIconCharacter is
    // called.
    data.Write("Data/Resources/Character/Icon/resources.xml", "<ResourceManifest/>");
    data.Write("Data/Resources/Character/Icon/config.xml",
               "<Character><Behaviour xdec=\"5\" ydec=\"6\"><Idle image=\"FACE\"/></Behaviour></Character>");
    CharacterManager manager;
    auto icon = std::make_shared<IconCharacter>();
    HeroineCharacters characters(manager, std::make_shared<Character>(), icon);
    EXPECT_EQ(characters.IconCharacter(), nullptr) << "not loaded yet";
    EXPECT_FALSE(characters.LoadIconCharacter(L"Nobody"));
    ASSERT_TRUE(characters.LoadIconCharacter(L"Icon"));
    const std::shared_ptr<ScreenCharacter> place = characters.IconCharacter();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Object(), icon);
    EXPECT_EQ(characters.Heroine(), nullptr);
    // The position comes straight from xdec and ydec in the config; no walk graph is involved.
    EXPECT_EQ(icon->GetPosition(), Point(5, 6));

    characters.UnloadCharacters();
    EXPECT_EQ(characters.IconCharacter(), nullptr);
    EXPECT_EQ(icon->GetStateCount(), 0u);
}

// The end of the day: the pose holds (or plays once) whatever her idle timer says,
// and only a product leaves her hands for the charge.
TEST(HeroinePlace, TheEndOfDayPoseAndWhatSheCarries) {
    LoadedFigure files;
    ASSERT_TRUE(files.loaded);
    Character& figure = *files.figure;
    CharacterPlace place(files.figure);
    place.BuildWalkGraph({Point(100, 300), Point(300, 300)}, {{0, 1}, {1, 0}});
    // The pose functions are called through the base, which is all that the end of the day needs
    // to know of the place.
    HeroinePose& pose = place;

    pose.StopAnimation();
    // Holding shows the first frame without playing. After the many ticks below, the same
    // animation must still stand at frame 0.
    pose.HoldAnimation(Character::kStandAnimation);
    for (int tick = 0; tick < 2000; ++tick)
        figure.Update();
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kStandAnimation);
    EXPECT_FALSE(figure.IsAnimationPlaying());
    EXPECT_EQ(figure.GetFrameIndex(), 0);

    pose.PlayAnimationOnce(11);
    EXPECT_EQ(figure.GetAnimationIndex(), 11);
    EXPECT_TRUE(figure.IsAnimationPlaying());
    // Once the animation has run out it stops but stays the current one, so the index is still 11.
    for (int tick = 0; tick < 2000; ++tick)
        figure.Update();
    EXPECT_EQ(figure.GetAnimationIndex(), 11) << "no idle variant after the pose";
    EXPECT_FALSE(figure.IsAnimationPlaying()) << "played once";
    pose.HoldAnimation(Character::kAnimationCount); // no such animation: nothing changes
    EXPECT_EQ(figure.GetAnimationIndex(), 11);

    const Rect bounds = pose.GetBounds();
    EXPECT_EQ(Point(bounds.x, bounds.y), figure.GetPosition());
    EXPECT_EQ(bounds.width, figure.GetWidth());

    auto cake = std::make_shared<Product>();
    // Taking the product empties her hands and passes it to the caller, so a second call returns
    // null.
    ASSERT_TRUE(figure.CarryItem(cake));
    EXPECT_EQ(pose.TakeCarriedItem(), cake);
    EXPECT_FALSE(figure.IsCarrying());
    EXPECT_EQ(pose.TakeCarriedItem(), nullptr);
    // Null does not always mean empty hands: an item that is no Product is refused and stays with
    // her.
    ASSERT_TRUE(figure.CarryItem(std::make_shared<ImageObject>()));
    EXPECT_EQ(pose.TakeCarriedItem(), nullptr);
    EXPECT_TRUE(figure.IsCarrying()) << "what is not a product stays in her hands";
}

} // namespace
} // namespace Kit
