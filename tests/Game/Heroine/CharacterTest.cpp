/*
 * Builds figures from XML that the tests write themselves and from fake resources, then follows
 * them through loading, walking and carrying. Loading runs in steps, the configuration before the
 * animations and the shoes after both, and each step can refuse its input. Walking needs the paths
 * of BuildPaths and advances by one Update per tick, with the arrivals counted by the support
 * fixture. Carrying, the walk and the idle variants share one animation index, so a change to one
 * of them shows in the others' checks.
 */
#include "CharacterTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace HeroineTest;

// --- Her files -------------------------------------------------------------------------------

TEST(CharacterFiles, ConfigurationReadsOffsetsShoesPlateTypesAndItsLimits) {
    struct Case {
        const char* what;
        std::string config;
        bool loads;
    };
    std::string order23 = AnimationOrderXml();
    // Index 23 is the last of the 24 animations and 24 the first past the end. One bad entry or an
    // absent section refuses the whole file.
    const Case cases[] = {
        {"the whole file", ConfigXml(), true},
        {"index 23 of the animation order",
         ConfigXml("", "", "<AnimationOrder><A index=\"23\" id=\"X\"/></AnimationOrder>"), true},
        {"index 24", ConfigXml("", "", "<AnimationOrder><A index=\"24\" id=\"X\"/></AnimationOrder>"), false},
        {"an empty id", ConfigXml("", "", "<AnimationOrder><A index=\"3\" id=\"\"/></AnimationOrder>"),
         false},
        {"a carry offset of index 12",
         "<Character>" + order23 +
             "<ConfigTreat><T index=\"12\"/></ConfigTreat><ConfigShoes/><ConfigPlate/><Config/></Character>",
         false},
        {"no plate section", "<Character>" + order23 + "<ConfigTreat/><ConfigShoes/><Config/></Character>",
         false},
        {"not XML", "<Character>", false},
    };
    for (const Case& c : cases) {
        DataFolder data;
        data.Write("Data/Resources/Character/Test/config.xml", c.config);
        Character figure;
        EXPECT_EQ(figure.LoadConfig(L"Test"), c.loads) << c.what;
    }

    DataFolder data;
    // The plate: the words of "allowed", and drink offsets only with both values.
    std::string config = ConfigXml("", "<SpeedUp value=\"0\"/><LayoutOffset y=\"-15\"/>");
    // This text must match what ConfigXml writes character for character: when find does not see
    // it, replace throws and the test ends there.
    const std::string plate =
        "<ConfigPlate allowed=\"Cake\"><P index=\"8\" ox=\"0\" oy=\"10\" order=\"1\"/></ConfigPlate>";
    config.replace(config.find(plate), plate.size(),
                   "<ConfigPlate allowed=\"Cake; pie,Cookie\"><P index=\"1\" ox=\"4\" drink_ox=\"7\"/>"
                   "<P index=\"2\" drink_ox=\"5\" drink_oy=\"6\" order=\"1\" treat_ox=\"9\"/></ConfigPlate>");
    data.Write("Data/Resources/Character/Test/config.xml", config);
    Character figure;
    ASSERT_TRUE(figure.LoadConfig(L"Test"));
    // Semicolon, blank and comma all part the words, which are stored in lower case.
    EXPECT_EQ(figure.GetPlateTypes(), (std::vector<std::wstring>{L"cake", L"pie", L"cookie"}));
    EXPECT_EQ(figure.GetDrinkOffsets()[1].x, 0); // drink_ox alone sets nothing
    EXPECT_EQ(figure.GetDrinkOffsets()[2].x, 5);
    EXPECT_EQ(figure.GetDrinkOffsets()[2].y, 6);
    EXPECT_TRUE(figure.GetDrinkOffsets()[2].front);
    // treat_ox came without its treat_oy, so it is dropped like the lone drink_ox above.
    EXPECT_EQ(figure.GetTreatOffsets()[2].x, 0);
    EXPECT_EQ(figure.GetPlateOffsets()[1].x, 4);
    // The file says 0; the factor has a floor of 0.1.
    EXPECT_FLOAT_EQ(figure.GetSpeedFactor(), 0.1f);
    EXPECT_EQ(figure.GetDepthOffset(), -15);
    EXPECT_EQ(figure.GetIdleWaitBase(), 2);
    EXPECT_EQ(figure.GetIdleWaitRandom(), 3);
    EXPECT_FLOAT_EQ(figure.GetCarryScale(), 0.5f);
    EXPECT_TRUE(figure.GetCarryOffsets()[0].front);
    EXPECT_EQ(figure.GetShoesOffsets()[8].y, 2);
    // Only the shoes entries with a speed above 0 and a path.
    ASSERT_EQ(figure.GetShoesFolders().size(), 1u);
    EXPECT_EQ(figure.GetShoesFolders().at(1), L"Data/Resources/Character/Test/Shoes1");
}

TEST(CharacterFiles, AnimationsKeepOneSlotPerIndexAndNeedTwentyOfThem) {
    {
        // 19 of the 24 records: refused.
        DataFolder data;
        FakeResources resources;
        data.Write("Data/Resources/Character/Test/config.xml", ConfigXml());
        std::vector<int> some;
        for (int i = 0; i < 19; ++i)
            some.push_back(i);
        data.Write("Data/Resources/Character/Test/animation.xml", AnimationXml(some));
        Character figure;
        ASSERT_TRUE(figure.LoadConfig(L"Test"));
        EXPECT_FALSE(figure.LoadAnimations(L"Test"));
    }
    {
        // A record missing (9) and a picture missing (10): each keeps its index,
        // so the animations after them are still their own.
        DataFolder data;
        FakeResources resources;
        data.Write("Data/Resources/Character/Test/config.xml", ConfigXml());
        std::vector<int> all = AllAnimations();
        // Removes the record of animation 9, while picture 10 is left out of the resources below.
        // If the gaps were closed up, index 11 would hold the picture of animation 13.
        all.erase(all.begin() + 9);
        data.Write("Data/Resources/Character/Test/animation.xml", AnimationXml(all));
        for (int i : all)
            if (i != 10)
                resources.images["IMG" + std::to_string(i)] = SceneTest::MakeSolidSheet(4, 1, 10, 20);
        resources.images["IMAGE_ID_PRODUCT_CONTAINER"] = SceneTest::MakeSolidSheet(1, 1, 30, 8);
        Character figure;
        ASSERT_TRUE(figure.LoadConfig(L"Test"));
        ASSERT_TRUE(figure.LoadAnimations(L"Test"));
        ASSERT_EQ(figure.GetAnimationCount(), Character::kAnimationCount);
        EXPECT_EQ(figure.GetAnimationImage(9), nullptr);
        EXPECT_EQ(figure.GetAnimationImage(10), nullptr);
        EXPECT_EQ(figure.GetAnimationImage(11), resources.images["IMG11"].get());
        EXPECT_EQ(figure.GetAnimationImage(23), resources.images["IMG23"].get());
        EXPECT_EQ(figure.GetAnimationOffsets()[11], Point(-5, -20));
        ASSERT_TRUE(figure.GetPlate());
        // The log fixes the order: the manifest is read first, then the group is loaded.
        EXPECT_EQ(resources.log,
                  (std::vector<std::string>{"manifest Data/Resources/Character/Test/resources.xml",
                                            "load Character"}));
        // Her pictures go with their group, the tray's too.
        figure.Unload();
        EXPECT_EQ(resources.log.back(), "unload Character");
        EXPECT_EQ(figure.GetAnimationCount(), 0);
        EXPECT_FALSE(figure.GetPlate());
    }
    {
        DataFolder data;
        FakeResources resources;
        // All 24 records are present here, so only the failing picture group can stop the load.
        resources.failingGroups.insert("Character");
        data.Write("Data/Resources/Character/Test/config.xml", ConfigXml());
        data.Write("Data/Resources/Character/Test/animation.xml", AnimationXml(AllAnimations()));
        Character figure;
        ASSERT_TRUE(figure.LoadConfig(L"Test"));
        EXPECT_FALSE(figure.LoadAnimations(L"Test"));
    }
}

TEST(CharacterFiles, ShoesOfTheLevelFolderOnly) {
    LoadedFigure loaded;
    ASSERT_TRUE(loaded.loaded);
    loaded.data.Write("Data/Resources/Character/Test/Shoes1/animation.xml",
                      "<Shoes><Images><Image id=\"ID_SHOES_IDLE_1\" image=\"SHOE\"/>"
                      "<Image id=\"ID_SHOES_SOUTH\" image=\"SHOE\"/></Images></Shoes>");
    loaded.resources.images["SHOE"] = SceneTest::MakeSolidSheet(2, 1, 8, 4);
    Character& figure = *loaded.figure;
    figure.SetShoesLevel(2); // no folder for level 2
    EXPECT_FALSE(figure.LoadShoes());
    EXPECT_FALSE(figure.GetShoes());
    figure.SetShoesLevel(1);
    ASSERT_TRUE(figure.LoadShoes());
    ASSERT_TRUE(figure.GetShoes());
    // The file names two pictures, yet the shoes have as many slots as the figure; slot 6 gets one
    // and slot 5 stays null.
    EXPECT_EQ(figure.GetShoes()->GetAnimationCount(), Character::kAnimationCount);
    EXPECT_EQ(figure.GetShoes()->GetAnimationIndex(), 9);
    EXPECT_NE(figure.GetShoes()->GetAnimationImage(6), nullptr);
    EXPECT_EQ(figure.GetShoes()->GetAnimationImage(5), nullptr);
    figure.Unload();
    EXPECT_EQ(loaded.resources.log.back(), "unload Shoes");
}

// --- Walking -----------------------------------------------------------------------------------

// A square of four nodes, 200 pixels a side, and a fifth node that nothing links
// (she would walk to it straight, but no shortest path counts it near):
//   3 (100,100) - 2 (300,100)
//   |             |
//   0 (100,300) - 1 (300,300)        4 (900,700)
class WalkingTest : public ::testing::Test {
protected:
    WalkingTest() {
        // Each link is entered in both directions, and the row of node 4 stays zero, which is what
        // makes it unreachable.
        IntMatrix links(5, std::vector<int>(5, 0));
        for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}}) {
            links[a][b] = 1;
            links[b][a] = 1;
        }
        figure.BuildPaths(
            {Point(100, 300), Point(300, 300), Point(300, 100), Point(100, 100), Point(900, 700)}, links);
    }

    // Ticks until she arrives (at most `limit`); -1 when she does not.
    int WalkTicks(int limit = 2000) {
        // Compares with the count before the walk, so it works for several walks in one test. The
        // limit keeps a figure that does not arrive from hanging the test.
        const int before = loaded.arrivals;
        for (int tick = 1; tick <= limit; ++tick) {
            figure.Update();
            if (loaded.arrivals != before)
                return tick;
        }
        return -1;
    }

    LoadedFigure loaded;
    // Bound to the figure inside loaded, so loaded must stay declared before it.
    Character& figure = *loaded.figure;
};

TEST_F(WalkingTest, SheStandsOnTheDefaultSpotAndWalksTheShortestPath) {
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(figure.GetCurrentNode(), 0);
    // Node 0 at (100, 300) with the offset (-5, -20) gives (95, 280).
    EXPECT_EQ(figure.GetPosition(), Point(95, 280)); // the node plus the animation's offset
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kStandAnimation);

    EXPECT_FALSE(figure.WalkToNode(0)) << "to the node she stands on";
    EXPECT_FALSE(figure.WalkToNode(5)) << "past the graph";
    figure.SetBusy(true);
    EXPECT_FALSE(figure.WalkToNode(1)) << "busy";
    figure.SetBusy(false);

    ASSERT_TRUE(figure.WalkToNode(2));
    EXPECT_EQ(figure.GetAnimationIndex(), 0) << "the first step goes east";
    EXPECT_EQ(figure.GetCurrentNode(), -1);
    EXPECT_FALSE(figure.WalkToNode(3)) << "while moving";
    // 400 pixels at 4 a step, one step every 2 ticks.
    const int ticks = WalkTicks();
    // 400 / 4 = 100 steps of 2 ticks make about 200 ticks; the margins leave room for the start
    // and the turn at the corner.
    EXPECT_GE(ticks, 195);
    EXPECT_LE(ticks, 210);
    EXPECT_EQ(figure.GetCurrentNode(), 2);
    EXPECT_EQ(figure.GetPosition(), Point(295, 80));
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kStandAnimation);
    EXPECT_EQ(figure.GetTargetNode(), 2);
}

TEST_F(WalkingTest, WalkingDirectionsAndTheCarryingAnimations) {
    ASSERT_TRUE(figure.CarryItem(std::make_shared<ImageObject>()));
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kCarryStandAnimation);
    ASSERT_TRUE(figure.WalkToNode(3)); // north
    // Carrying uses the same direction numbers shifted by a constant, so north is 2 and north with
    // an item is 2 plus the shift.
    EXPECT_EQ(figure.GetAnimationIndex(), 2 + Character::kCarryingShift);
    ASSERT_GT(WalkTicks(), 0);
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kStandAnimation + Character::kCarryingShift);
    figure.DropCarriedItem();
    ASSERT_TRUE(figure.WalkToPoint(Point(310, 95))); // the node nearest to the point: 2, east
    EXPECT_EQ(figure.GetAnimationIndex(), 0);
    ASSERT_GT(WalkTicks(), 0);
    // Nodes 1 and 4 are both 300 and 200 pixels off on the two axes, about 361 in a straight line,
    // which is past the limit.
    EXPECT_FALSE(figure.WalkToPoint(Point(600, 500))) << "no node within 250 pixels";
}

TEST_F(WalkingTest, ShortestCandidateWinsAndTheFirstOnTies) {
    // Length is measured along the links: 200 to a neighbour and 400 to the opposite corner. A
    // candidate replaces the one found so far only when it is strictly shorter, which is why the
    // order of the list settles ties.
    struct Case {
        int start;
        std::vector<int> candidates;
        int picked;
    };
    const Case cases[] = {
        {0, {1, 3}, 1},    // both 200 away: the first listed
        {0, {3, 1}, 3},    //
        {0, {2, 1}, 1},    // a later one strictly shorter wins
        {0, {4, 2}, 2},    // one no path reaches loses
        {0, {2, 0}, 0},    // where she stands
        {0, {}, 0},        // none: the start
        {1, {3, 2, 0}, 2}, // 400, 200, 200
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure.PickNearestNode(c.start, c.candidates), c.picked) << c.start;
}

TEST_F(WalkingTest, SpeedAndFrameRateByShoesTruncated) {
    // The expected numbers fit speed = 1 + 3v and frame rate = 9 + 3v with the fraction cut off,
    // where v is the level up to 5, halved for broken shoes. Broken level 5 gives v = 2.5, hence
    // 8.5 and 16.5, which become 8 and 16. A file factor of 0.05 is below the floor of 0.1, so 1.3
    // and 9.3 become 1 and 9.
    struct Case {
        int level;
        bool broken;
        float factor; // 1 or the file's 0.05
        int speed;
        int fps;
    };
    const Case cases[] = {
        {1, false, 1, 4, 12},    {2, false, 1, 7, 15},
        {5, false, 1, 16, 24},   {7, false, 1, 16, 24}, // stored, walked as 5
        {5, true, 1, 8, 16},                            // v = 2.5: 8.5 and 16.5 truncated
        {1, true, 1, 2, 10},                            // v = 0.5: 2.5 and 10.5
        {1, false, 0.05f, 1, 9},
    };
    for (const Case& c : cases) {
        // A fresh figure per case, as the factor is read from the configuration while loading.
        LoadedFigure other(ConfigXml("", c.factor < 1 ? "<SpeedUp value=\"0.05\"/>" : ""));
        ASSERT_TRUE(other.loaded);
        Character& f = *other.figure;
        f.SetShoesLevel(c.level);
        f.SetShoesBroken(c.broken);
        EXPECT_EQ(f.WalkSpeed(), c.speed) << c.level << " " << c.broken << " " << c.factor;
        EXPECT_EQ(f.WalkFrameRate(), c.fps) << c.level << " " << c.broken << " " << c.factor;
    }
    figure.SetShoesLevel(3);
    // Levels out of range leave the stored one alone, while 7 is stored and cut to 5 only at the
    // start of a walk.
    figure.SetShoesLevel(16); // ignored
    figure.SetShoesLevel(0);  // ignored
    EXPECT_EQ(figure.GetShoesLevel(), 3);
    figure.SetShoesLevel(7);
    ASSERT_TRUE(figure.WalkToNode(1));
    EXPECT_EQ(figure.GetShoesLevel(), 5) << "clamped when the walk starts";
    EXPECT_EQ(figure.GetFrameTimeMs(), 1000 / 24);
}

TEST_F(WalkingTest, IdleVariantsWaitForTheEndOfAWalk) {
    ASSERT_TRUE(figure.WalkToNode(1));
    // The idle timer is 10 s after loading: no variant while she walks, nor in the
    // tick her walk ends.
    bool variantWhileWalking = false;
    // Ends on the tick of arrival itself, so the animation checked below is the one that tick left
    // behind.
    for (int tick = 0; tick < 2000 && loaded.arrivals == 0; ++tick) {
        figure.Update();
        if (figure.GetAnimationIndex() >= 9 && figure.GetAnimationIndex() <= 10)
            variantWhileWalking = true;
    }
    ASSERT_EQ(loaded.arrivals, 1);
    EXPECT_FALSE(variantWhileWalking);
    EXPECT_EQ(figure.GetAnimationIndex(), Character::kStandAnimation);
    // Then the wait of the file: 0 mod (3 + 1) + 2 = 2 s, and a variant
    // (0 mod 3 + 8 = the stand) plays once.
    int ticks = 0;
    // The walk of 200 pixels took about 100 ticks, or 1 s at 10 ms a tick. Had the 10 s timer run
    // on, about 900 ticks would remain; seeing about 200 shows that the end of the walk starts a
    // new wait of 2 s.
    while (!figure.IsAnimationPlaying() && ticks < 1000) {
        figure.Update();
        ++ticks;
    }
    EXPECT_GE(ticks, 199);
    EXPECT_LE(ticks, 202);
    EXPECT_TRUE(figure.IsIdleVariantRunning());
}

// --- Hands --------------------------------------------------------------------------------------

TEST(CharacterHands, CarryingAndThePlate) {
    LoadedFigure loaded;
    Character& figure = *loaded.figure;
    auto cakeProduct = ProductOfType(L"Cake");
    auto drinkProduct = ProductOfType(L"Drink");

    EXPECT_TRUE(figure.CarryItem(cakeProduct));
    EXPECT_EQ(figure.GetCarriedType(), L"cake");
    EXPECT_EQ(figure.GetCarriedKind(), L"order");
    EXPECT_TRUE(figure.IsPlateShown()); // "allowed" lists cake
    EXPECT_FALSE(figure.CarryItem(drinkProduct)) << "her hands are full";
    EXPECT_FALSE(figure.CanTakeItem());
    EXPECT_EQ(figure.TakeCarriedItem(), cakeProduct);
    EXPECT_TRUE(figure.CanTakeItem());
    EXPECT_TRUE(figure.CarryItem(drinkProduct));
    EXPECT_FALSE(figure.IsPlateShown());
    EXPECT_TRUE(figure.CarryItem(nullptr)) << "an empty item empties her hands";
    EXPECT_FALSE(figure.IsCarrying());
    // The drink had hidden the plate; emptying her hands brings it back.
    EXPECT_TRUE(figure.IsPlateShown());
    figure.SetBusy(true);
    // Her hands are empty here, so being busy is what refuses the cake.
    EXPECT_FALSE(figure.CarryItem(cakeProduct));
    EXPECT_FALSE(figure.CanTakeItem());
}

TEST(CharacterHands, WithoutPlateTypesEveryItemShowsThePlate) {
    std::string config = ConfigXml();
    config.replace(config.find("allowed=\"Cake\""), 14, "allowed=\"\"");
    LoadedFigure loaded(config);
    ASSERT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.figure->CarryItem(ProductOfType(L"Drink")));
    EXPECT_TRUE(loaded.figure->IsPlateShown());
}

TEST(CharacterHands, AnItemLargerThanTheCarryLimitIsScaled) {
    // The cake is 10 x 10; the figure's "scale" is 0.5.
    struct Case {
        // The cake fits a limit of 40 by 40 and keeps scale 1. At 8 by 40 the width is too large
        // and at 40 by 8 the height; either one is enough for 0.5. With no limit given it is
        // scaled too.
        const char* limit; // the "scale_max" attribute, or none
        float scale;
    };
    for (const Case& c : {Case{" scale_max=\"40, 40\"", 1.0f}, Case{" scale_max=\"8, 40\"", 0.5f},
                          Case{" scale_max=\"40, 8\"", 0.5f}, Case{"", 0.5f}}) {
        SCOPED_TRACE(c.limit);
        std::string config = ConfigXml();
        const std::string given = " scale_max=\"40, 40\"";
        config.replace(config.find(given), given.size(), c.limit);
        LoadedFigure loaded(config);
        ASSERT_TRUE(loaded.loaded);
        // The scale is written into the product itself, so each case needs a new cake.
        auto cake = ProductOfType(L"Cake");
        ASSERT_EQ(cake->GetWidth(), 10);
        ASSERT_TRUE(loaded.figure->CarryItem(cake));
        EXPECT_FLOAT_EQ(cake->GetScale(), c.scale);
    }
}

} // namespace
} // namespace Kit
