/*
 * Checks how a container of scene images loads, times, moves, draws and sounds its children, with
 * one Update standing for a tick of 10 ms. The fixture holds named images and a sound recorder.
 * Each test describes some children, loads them, advances the container and then reads the
 * children, the sound log or the calls on a recording surface. Loading has to come first, because
 * the children exist only afterwards. The sound log is shared by all steps of a test, so what it
 * holds depends on when it was last cleared.
 */
#include "Game/Scene/ImageObjectContainer.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace SceneTest;

struct ContainerTest : testing::Test {
    // The images and the sounds are declared before the container, so they are built before it and
    // destroyed after it.
    MapSceneImages images;
    RecordingSounds sounds;
    ImageObjectContainer container;

    ContainerTest() {
        images.images["STRIP10"] = MakeSolidSheet(1, 10, 4, 4);
        images.images["STILL"] = MakeSolidSheet(1, 1, 4, 4);
    }

    // One child from a description with the given settings.
    SceneObjectDesc Desc(const std::wstring& id, const std::wstring& image, int pause,
                         bool pauseDraw = true) {
        SceneObjectDesc d;
        d.id = id;
        d.imageId = image;
        // In seconds: 3 rests that long between runs, 0 loops without a rest, and -1 leaves the
        // child standing until StartAll.
        d.pause = pause;
        d.pauseDraw = pauseDraw;
        d.fps = 10;
        d.soundStart = L"START";
        d.soundEnd = L"END";
        return d;
    }

    // The sounds of each tick that had any, as "tick:sound".
    std::vector<std::string> RunTicks(int ticks) {
        // Ticks count from 1 again in each call. The log is cleared before each Update, so
        // afterwards it holds the sounds of the last tick alone.
        std::vector<std::string> events;
        for (int t = 1; t <= ticks; ++t) {
            sounds.log.clear();
            container.Update();
            for (const std::string& s : sounds.log)
                events.push_back(std::to_string(t) + ":" + s);
        }
        return events;
    }

    int DrawCount() {
        RecordingImage surface(1024, 768);
        Graphics g(&surface);
        container.Draw(&g);
        return static_cast<int>(surface.calls.size());
    }
};

TEST_F(ContainerTest, ChildRestsPlaysOnceAndRestsAgain) {
    ASSERT_TRUE(container.LoadChildren({Desc(L"clock", L"STRIP10", 3)}));
    const ImageObjectRef& child = container.GetChildren().front();
    EXPECT_TRUE(child->SceneAnimation().inCycle);
    // Rest at the first tick, a run after 3 s (10 frames at 10 fps = 1 s), rest again.
    EXPECT_EQ(RunTicks(795), (std::vector<std::string>{"1:stop:START", "1:play:END", "301:play:START",
                                                       "401:stop:START", "401:play:END", "701:play:START"}));
    EXPECT_TRUE(child->IsAnimationPlaying());
    EXPECT_EQ(child->GetCel(), 9); // the last frame of the run, until tick 800
    // This takes the total to tick 805. The second run began at 701 and lasted through 800, so the
    // child is now in its third rest.
    RunTicks(10);
    EXPECT_FALSE(child->SceneAnimation().inCycle); // resting
    EXPECT_EQ(child->GetCel(), 0);
    EXPECT_EQ(DrawCount(), 1); // drawn while paused
}

TEST_F(ContainerTest, EndlessChildLoopsAndWalksItsPathAgain) {
    SceneObjectDesc d = Desc(L"cat", L"STRIP10", 0);
    d.points = {Point(0, 0), Point(30, 0)};
    d.moveStep = 10;
    d.moveTime = 10;
    ASSERT_TRUE(container.LoadChildren({d}));
    const ImageObjectRef& child = container.GetChildren().front();
    EXPECT_FALSE(child->SceneAnimation().inCycle); // starts at the first tick
    std::vector<int> xs;
    for (int t = 0; t < 9; ++t) {
        container.Update();
        xs.push_back(child->GetX());
        EXPECT_TRUE(child->IsAnimationPlaying());
    }
    // A walk takes four ticks: three steps of 10 to reach x = 30 and one more tick there. Nine
    // ticks hold the first steps of three walks, at ticks 1, 5 and 9, long before the 100-tick
    // strip could end.
    EXPECT_EQ(xs, (std::vector<int>{10, 20, 30, 30, 10, 20, 30, 30, 10}));
    EXPECT_TRUE(child->IsLooping());
    EXPECT_EQ(sounds.log, (std::vector<std::string>(3, "play:START"))); // one with every restart, no rest
}

TEST_F(ContainerTest, OneRunChildWaitsUntilStartAll) {
    ASSERT_TRUE(container.LoadChildren({Desc(L"door", L"STRIP10", -1)}));
    const ImageObjectRef& child = container.GetChildren().front();
    // Unlike a child with a timed rest, this one plays no end sound when it goes to stand.
    EXPECT_EQ(RunTicks(1), (std::vector<std::string>{"1:stop:START"}));
    EXPECT_FALSE(child->SceneAnimation().inCycle);
    EXPECT_FALSE(container.IsAnyChildInCycle());
    EXPECT_EQ(DrawCount(), 1); // standing
    EXPECT_TRUE(RunTicks(200).empty());

    sounds.log.clear();
    container.StartAll();
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:START"}));
    EXPECT_TRUE(container.IsAnyChildInCycle());
    // One run takes 100 ticks, so a child still playing after 250 has started over.
    RunTicks(250);
    EXPECT_TRUE(child->IsAnimationPlaying()); // StartAll loops it

    container.PauseAnimation();
    EXPECT_FALSE(child->IsAnimationPlaying());
    EXPECT_FALSE(container.IsAnyChildInCycle());
}

TEST_F(ContainerTest, SameIdGathersAnimationsAndPoints) {
    SceneObjectDesc first = Desc(L"bird", L"STRIP10", 0);
    first.points = {Point(1, 2)};
    SceneObjectDesc second = Desc(L"bird", L"STILL", 0);
    second.points = {Point(3, 4), Point(5, 6)};
    SceneObjectDesc lost = Desc(L"ghost", L"NO_SUCH_IMAGE", 0);
    SceneDescProblems problems;
    ASSERT_TRUE(container.LoadChildren({first, lost, second}, &problems));
    ASSERT_EQ(container.GetAnimationCount(), 1);
    const ImageObjectRef& child = container.GetChildren().front();
    EXPECT_EQ(child->GetSceneId(), L"bird");
    // The qualified call counts the images in this one child, while the container's own count
    // above is of children. The bird gathers both images although the ghost stood between its two
    // descriptions.
    EXPECT_EQ(child->ImageObject::GetAnimationCount(), 2);
    EXPECT_EQ(child->GetAnimationIndex(), 0);
    EXPECT_EQ(child->GetImage(), images.images["STRIP10"].get());
    EXPECT_EQ(child->GetMovePoints().size(), 3u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Image \"ghost\": no image \"NO_SUCH_IMAGE\"; skipped");

    ImageObjectContainer empty;
    // A missing image is only reported while another child loads; with no child left, loading
    // fails.
    EXPECT_FALSE(empty.LoadChildren({lost}));
}

TEST_F(ContainerTest, AlphaPositionAndHitTestCoverTheChildren) {
    SceneObjectDesc d = Desc(L"sign", L"STILL", -1);
    d.posX = 10;
    d.posY = 20;
    ASSERT_TRUE(container.LoadChildren({d}));
    container.SetPosition(100, 50, true);
    container.Update();
    RecordingImage surface(1024, 768);
    Graphics g(&surface);
    container.Draw(&g);
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0].dest, Rect(110, 70, 4, 4)); // shifted by the container
    EXPECT_EQ(g.translateX, 0.0f);                         // and shifted back

    // The child covers x 10 to 13 and y 20 to 23 in its own coordinates. The point (111, 71) lies
    // inside the drawn rectangle, yet it misses.
    EXPECT_TRUE(container.HitTest(11, 21)); // children are hit at the unshifted point
    EXPECT_FALSE(container.HitTest(111, 71));

    container.SetAlpha(0);
    EXPECT_EQ(container.GetChildren().front()->GetAlpha(), 0);
    EXPECT_EQ(DrawCount(), 0); // also children drawn while paused
    container.SetAlpha(200);
    container.Update();
    EXPECT_EQ(container.GetChildren().front()->GetAlpha(), 200);

    container.ClearAnimations();
    EXPECT_EQ(container.GetAnimationCount(), 0);
}

TEST_F(ContainerTest, LoadsChildrenFromAFile) {
    images.images["IMAGE_SIGN"] = MakeSolidSheet(1, 1, 4, 4);
    images.images["IMAGE_BIRD"] = MakeSolidSheet(1, 1, 4, 4);
    SceneDescProblems problems;
    EXPECT_TRUE(container.LoadFromFile(KIT_TEST_DATA_DIR "/scene/objects.xml", &problems));
    // Every Images section is read; fish has no image here.
    ASSERT_EQ(container.GetAnimationCount(), 2);
    EXPECT_EQ(container.GetChildren()[1]->GetSceneId(), L"bird");
    EXPECT_EQ(problems.size(), 2u); // the nameless image and the fish
}

} // namespace
} // namespace Kit
