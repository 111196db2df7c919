/*
 * Drives a LoadingAnimation tick by tick against a fake 160 x 120 host and checks what it draws,
 * plays and reports. The tests follow one path: Make reads a fixture, Start takes a still picture,
 * updates fade the pieces in, Finish asks for the end, and a later update creates the
 * out-transition that takes over the picture. The animation stays busy until that transition has
 * ended and been deleted. The fixture's host supplies the captures, cursor and random numbers, so
 * each test can set them before the step that uses them.
 */
#include "Game/Scene/Transitions/LoadingAnimation.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "libCore/TextureManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <typeinfo>

using namespace Kit;
using namespace Kit::TransitionTest;

namespace {

// The trailing slash is needed because Make appends the bare file name to this string.
const std::string Fixtures = KIT_TEST_DATA_DIR "/loading/";

// Images by id for the core library (the starry background).
class StarImages : public ImageFinder {
public:
    // Registers a raw pointer to this object in the global manager, so the object has to outlive
    // every lookup; the destructor takes the pointer out again.
    StarImages() { TextureManager::Instance().SetImageFinder(this); }
    ~StarImages() override { TextureManager::Instance().SetImageFinder(nullptr); }
    Image* FindImage(const std::string& id) override {
        // The caller gets a borrowed pointer: the picture stays owned by this object. Another id
        // gives null, as if the image did not exist.
        return id == "ID_IMAGE_BACK_STARS" ? stars.get() : nullptr;
    }
    std::unique_ptr<MemoryImage> stars = MakeSolid(16, 12, 0xFF101040);
};

class LoadingAnimationTest : public ::testing::Test {
protected:
    LoadingAnimationTest() {
        // The frames are computed for the same size as the host below, and the destructor releases
        // them, so each test begins with its own set.
        PrecomputeTransitions(160, 120);
        images.images["IMAGE_TEST_POT"] = SceneTest::MakeSolidSheet(2, 1, 30, 20);
        images.images["IMAGE_TEST_STEAM"] = SceneTest::MakeSolidSheet(1, 1, 10, 10);
        // Differs from both the host's default of 0 and the 11 expected during a capture, so a
        // test can tell that the old cursor was really put back.
        host.cursor = 1;
    }
    ~LoadingAnimationTest() override { ReleaseTransitionFrames(); }

    // A loaded animation, or one read from the given fixture.
    std::unique_ptr<LoadingAnimation> Make(const std::string& file = "Animation.xml") {
        auto animation = std::make_unique<LoadingAnimation>(host);
        // The result of Load is left to the tests, because some pass a file that is missing or has
        // no pieces and then look at IsLoaded.
        animation->Load(Fixtures + file);
        return animation;
    }

    static void Run(LoadingAnimation& a, int ticks) {
        for (int i = 0; i < ticks; ++i)
            a.Update();
    }

    // Updates until an out-transition exists; the number of updates, -1 if none came.
    static int UpdatesUntilTransition(LoadingAnimation& a, int limit = 1000) {
        // Counts from 1 and looks after each update, so a result of 2 means that the second Update
        // created the transition. The limit turns an animation that never hands over into -1
        // instead of an endless loop.
        for (int n = 1; n <= limit; ++n) {
            a.Update();
            if (a.GetOutTransition())
                return n;
        }
        return -1;
    }

    FakeHost host{160, 120};
    SceneTest::MapSceneImages images;
    SceneTest::RecordingSounds sounds;
};

} // namespace

TEST_F(LoadingAnimationTest, WithoutPiecesItShowsNothingAndIsAlwaysIdle) {
    for (const char* file : {"Missing.xml", "NoPieces.xml"}) {
        auto a = Make(file);
        EXPECT_FALSE(a->IsLoaded()) << file;
        // Without pieces Start must not even take the screen, which the capture count of 0 shows.
        // The Finish below then leaves nothing to wait for.
        a->Start(0, OutTransition::PageFlip, false);
        EXPECT_EQ(host.captures, 0) << file;
        auto target = MakeSolid(160, 120, 0xFF000000);
        Graphics g(target.get());
        a->Draw(&g);
        EXPECT_EQ(target->GetBits()[0], 0xFF000000u);
        a->Finish();
        EXPECT_TRUE(a->IsIdle()) << file << ": the screen manager would wait for nothing";
        for (int tick = 0; tick < 300; ++tick) {
            a->Update();
            ASSERT_EQ(a->GetOutTransition(), nullptr) << file;
            ASSERT_TRUE(a->IsIdle()) << file;
        }
        EXPECT_TRUE(sounds.log.empty());
    }
}

TEST_F(LoadingAnimationTest, TheLabelGoesUnderTheFirstPiece) {
    auto a = Make();
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_EQ(a->GetTextRect(), Rect(100, 80, 30, 20));
    // The text still ends in a space before the start; once the animation has run, the next test
    // finds it without one.
    EXPECT_EQ(a->GetLabelText(), L"ID_TEXT__LOADING ");
    EXPECT_TRUE(a->IsIdle());
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(a->GetRect(), Rect(0, 0, 160, 120));
}

TEST_F(LoadingAnimationTest, StartTakesTheScreenWithoutTheCursorThenWaitsAndFadesIn) {
    auto a = Make();
    a->Start();
    // One entry means one capture, and its value 11 is the cursor that was set while the picture
    // was taken.
    EXPECT_EQ(host.cursorsAtCapture, std::vector<int>{11});
    EXPECT_EQ(host.cursor, 1) << "the cursor comes back";
    EXPECT_TRUE(a->IsAnimating());
    // The fade-in begins after these updates, so the alpha must still be 0 at the end of the wait;
    // the 30 and 100 updates that follow see it rise and then reach 255.
    Run(*a, LoadingAnimation::WaitTicks);
    EXPECT_EQ(a->GetAnimation()->GetAlpha(), 0) << "nothing moves while it waits";
    Run(*a, 30);
    EXPECT_GT(a->GetAnimation()->GetAlpha(), 0);
    Run(*a, 100);
    EXPECT_EQ(a->GetAnimation()->GetAlpha(), 255);
    EXPECT_EQ(a->GetLabelText(), L"ID_TEXT__LOADING") << "the label cycle has begun";

    // The still picture stretched over the window, the animation over it.
    auto target = MakeSolid(160, 120, 0xFF000000);
    Graphics g(target.get());
    a->Draw(&g);
    EXPECT_EQ(PixelAt(*target, 5, 5), 0xFF336699u);
    // The point (110, 90) lies in the 30 x 20 label area at (100, 80), under the first piece,
    // while (5, 5) above lies outside it and shows the capture. The loop takes blue, green and red
    // in turn and leaves a little room for rounding in the blend.
    const uint32_t piece = PixelAt(*target, 110, 90);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_GE((piece >> shift) & 0xFF, 0xF0u) << "a white piece";
    // Draw has to put the colorize flag back, or whatever is drawn next with the same context
    // would be tinted as well.
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(LoadingAnimationTest, HidingTheAnimationShowsOnlyTheStillPicture) {
    auto a = Make();
    // The last argument hides the pieces. The same point that is white in the test above then
    // keeps the colour of the captured screen.
    a->Start(0, OutTransition::Random, true);
    Run(*a, 200);
    auto target = MakeSolid(160, 120, 0xFF000000);
    Graphics g(target.get());
    a->Draw(&g);
    EXPECT_EQ(PixelAt(*target, 110, 90), 0xFF336699u);
}

TEST_F(LoadingAnimationTest, EachKindHandsOverToItsTransition) {
    struct Case {
        int kind;
        const std::type_info& type;
    };
    // The kind 7 has no transition of its own and falls back to the screen fade. Holding
    // references to the type_info objects is fine, as they live until the program ends.
    const Case cases[] = {
        {OutTransition::Twist, typeid(TransitionTwist)},
        {OutTransition::Pixelate, typeid(TransitionPixelate)},
        {OutTransition::ScreenFade, typeid(TransitionScreenFade)},
        {OutTransition::PageSkew, typeid(TransitionPageSkew)},
        {OutTransition::PageFlip, typeid(TransitionPageFlip)},
        {7, typeid(TransitionScreenFade)},
    };
    for (const Case& c : cases) {
        auto a = Make();
        // Drops the sounds of the previous kind, so that the log compared below holds just the one
        // played at this handover.
        sounds.log.clear();
        a->Start(0, c.kind, false);
        Run(*a, 150); // faded in
        a->Finish();
        EXPECT_FALSE(a->IsIdle()) << c.kind;
        // Remembered before the handover, since the test compares addresses: the transition must
        // own this very picture and not an equal one.
        const MemoryImage* still = a->GetSnapshot();
        const int updates = UpdatesUntilTransition(*a);
        ASSERT_GT(updates, 0) << c.kind;
        EXPECT_EQ(a->GetAnimation()->GetAlpha(), 0) << "the animation faded out first";
        EXPECT_EQ(typeid(*a->GetOutTransition()), c.type) << c.kind;
        EXPECT_EQ(a->GetOutTransition()->GetSnapshot(), still)
            << c.kind << ": the still picture is handed over, not copied";
        EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_TRANSITION"}) << c.kind;
        EXPECT_FALSE(a->IsAnimating());

        // Busy until the transition has ended and been deleted.
        int ticks = 0;
        // The animation deletes its transition during an Update, so the pointer is read anew on
        // each pass. The tick limit keeps a transition that does not end from hanging the test.
        while (a->GetOutTransition() && ticks < 1000) {
            EXPECT_FALSE(a->IsIdle()) << c.kind << " tick " << ticks;
            a->Update();
            ++ticks;
        }
        EXPECT_EQ(a->GetOutTransition(), nullptr) << c.kind;
        EXPECT_TRUE(a->IsIdle()) << c.kind;
        EXPECT_EQ(a->GetSnapshot(), nullptr) << "the still picture goes with it";
    }
}

TEST_F(LoadingAnimationTest, TheOutTransitionDrawsInPlaceOfEverythingElse) {
    auto a = Make();
    a->Start(0, OutTransition::PageFlip, false);
    a->Finish();
    // Finish comes before the wait is over, so nothing has faded in and the transition exists
    // after two updates. Ten more lift the page far enough to uncover the corner.
    ASSERT_EQ(UpdatesUntilTransition(*a), 2);
    Run(*a, 10);
    auto target = MakeSolid(160, 120, 0xFF000000);
    Graphics g(target.get());
    a->Draw(&g);
    // Black is the target's own colour. If the still picture were drawn under the transition, this
    // pixel would be 0xFF336699.
    EXPECT_EQ(PixelAt(*target, 2, 2), 0xFF000000u) << "the page has lifted off the top-left corner";
}

// Over a screen that marks nothing of its own (a day paused under its intro),
// every step of the out-transition is drawn, and so is the screen it uncovers.
TEST_F(LoadingAnimationTest, TheOutTransitionIsRedrawnOverAStillScreen) {
    auto a = Make();
    Kit::Widget still;
    still.Resize(0, 0, 160, 120);
    TestWidgetManager widgets{160, 120};
    widgets.AddWidget(&still);
    // Puts the animation above the still widget, which is the one it uncovers as it fades.
    a->zOrder = 4;
    widgets.AddWidget(a.get());
    a->Start(0, OutTransition::ScreenFade, false);
    a->Finish();
    ASSERT_GT(UpdatesUntilTransition(*a), 0);
    int ticks = 0;
    while (a->GetOutTransition() && ticks < 1000) {
        // Both marks are cleared before each update, so a mark found afterwards was set by that
        // update, including the last one, which deletes the transition.
        still.dirty = a->dirty = false;
        a->Update();
        ++ticks;
        EXPECT_TRUE(a->dirty) << "tick " << ticks;
        EXPECT_TRUE(still.dirty) << "tick " << ticks;
    }
    EXPECT_EQ(a->GetOutTransition(), nullptr);
    EXPECT_GT(ticks, 2);
    widgets.RemoveWidget(a.get());
}

TEST_F(LoadingAnimationTest, FinishRightAfterStartHandsOverOnTheSecondUpdate) {
    auto a = Make();
    a->Start(0, OutTransition::Twist, false);
    a->Finish();
    EXPECT_EQ(UpdatesUntilTransition(*a), 2);
}

TEST_F(LoadingAnimationTest, RandomKindsComeFromTheHostsNumbers) {
    struct Case {
        uint32_t random;
        const std::type_info& type;
    };
    // The cases fit a number taken modulo 100 and cut into bands of 20. For example 119 becomes 19
    // and lands in the first band, 0 to 19, while 259 becomes 59 and lands in the third, 40 to 59.
    const Case cases[] = {
        {0, typeid(TransitionTwist)},       {119, typeid(TransitionTwist)},
        {20, typeid(TransitionPixelate)},   {39, typeid(TransitionPixelate)},
        {40, typeid(TransitionScreenFade)}, {259, typeid(TransitionScreenFade)},
        {60, typeid(TransitionPageSkew)},   {79, typeid(TransitionPageSkew)},
        {80, typeid(TransitionPageFlip)},   {99, typeid(TransitionPageFlip)},
    };
    for (const Case& c : cases) {
        auto a = Make();
        a->Start();
        a->Finish();
        // Set after Start and Finish, so the kind must be drawn during the updates. The assignment
        // also replaces numbers left over from the case before.
        host.randoms = {c.random};
        ASSERT_EQ(UpdatesUntilTransition(*a), 2);
        EXPECT_EQ(typeid(*a->GetOutTransition()), c.type) << c.random;
    }
}

TEST_F(LoadingAnimationTest, StarsWithoutTheirImageEndWithoutATransition) {
    auto a = Make();
    // No image finder is registered here, so the stars have no picture. With no still picture
    // there is nothing to hand over: Finish leads back to idle without a transition or a sound.
    a->StartWithStars();
    EXPECT_EQ(host.captures, 0);
    EXPECT_EQ(a->GetSnapshot(), nullptr);
    a->Finish();
    EXPECT_EQ(UpdatesUntilTransition(*a, 300), -1);
    EXPECT_TRUE(a->IsIdle());
    EXPECT_TRUE(sounds.log.empty());
}

TEST_F(LoadingAnimationTest, StarsAreACopyOfTheirImageAndKeepTheKind) {
    // Declared before the animation and therefore destroyed after it, so the finder is registered
    // as long as the animation exists.
    StarImages stars;
    auto a = Make();
    a->Start(0, OutTransition::PageSkew, false);
    // Reset ends the first run but keeps its kind. StartWithStars takes no kind, so the PageSkew
    // expected below can come only from that earlier Start.
    a->Reset();
    a->StartWithStars();
    ASSERT_NE(a->GetSnapshot(), nullptr);
    // The finder keeps its picture, so the animation needs a copy of its own to give away or
    // delete.
    EXPECT_NE(a->GetSnapshot(), stars.stars.get());
    EXPECT_EQ(PixelAt(*a->GetSnapshot(), 3, 3), 0xFF101040u);
    a->Finish();
    ASSERT_GT(UpdatesUntilTransition(*a), 0);
    EXPECT_EQ(typeid(*a->GetOutTransition()), typeid(TransitionPageSkew));
    MemoryImage* taken = a->GetOutTransition()->GetSnapshot();
    ASSERT_NE(taken, nullptr);
    // The 16 x 12 stars do not fit the 160 x 120 window, unlike a capture, which is handed over as
    // it is.
    EXPECT_EQ(taken->width, 160) << "a picture of another size is copied into a window-sized one";
    EXPECT_EQ(PixelAt(*taken, 3, 3), 0xFF101040u);
}

TEST_F(LoadingAnimationTest, LeavingTheWidgetTreePutsItBackAtRest) {
    auto a = Make();
    a->Start(0, OutTransition::ScreenFade, false);
    a->Finish();
    ASSERT_GT(UpdatesUntilTransition(*a), 0);
    EXPECT_FALSE(a->IsIdle());
    // Called directly, without a manager, in the middle of the out-transition. The transition and
    // the picture have to go at once, because no further update may come to end them.
    a->RemovedFromManager(nullptr);
    EXPECT_TRUE(a->IsIdle());
    EXPECT_EQ(a->GetOutTransition(), nullptr);
    EXPECT_EQ(a->GetSnapshot(), nullptr);
    EXPECT_FALSE(a->IsAnimating());
}

// The screen manager's loading worker finishes the animation and waits for it
// while the main thread keeps updating the widget.
TEST_F(LoadingAnimationTest, AnotherThreadFinishesAndWaitsWhileTheMainThreadUpdates) {
    auto a = Make();
    a->Start(0, OutTransition::ScreenFade, false);
    Run(*a, 120);
    // Written by the worker and read by the main thread, hence atomic.
    std::atomic<bool> sawBusy{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        a->Finish();
        // Finish must make the animation busy before it returns. Otherwise a caller that waits for
        // idle would go on before the transition had been shown.
        sawBusy = !a->IsIdle();
        while (!a->IsIdle())
            std::this_thread::yield();
        done = true;
    });
    int ticks = 0;
    // The updates have to run before the join: the worker waits for an idle state that only these
    // updates bring about, so joining first would block both threads.
    while (!done && ticks < 100000) {
        a->Update();
        ++ticks;
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->GetOutTransition(), nullptr);
}
