// The small effects of a day: the flying goal logo, the one-shot effect that hands
// itself back, the rising money text and the mouse trail.
#include "ScreenTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Screens/Effects.h"
#include "Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

using namespace Kit;
using namespace ScreenTest;

namespace {

// The running screen's queue, as the effects hand themselves to it.
class QueueLog : public ActiveScreenQueue {
public:
    // Registers itself as the active queue for as long as it lives and clears the registration on
    // destruction, so that no later test reaches a dead queue.
    QueueLog() { SetActiveScreenQueue(this); }
    ~QueueLog() override { SetActiveScreenQueue(nullptr); }
    void QueueAddObject(const ImageObjectRef&, int) override {}
    // Notes the pointer and deletes nothing, since the effects under test live on the stack. An
    // object handed over twice would show up twice.
    void QueueRemoveObject(const ImageObject* object) override { removed.push_back(object); }
    std::vector<const ImageObject*> removed;
};

// Game services that allow particles, without 3D mode, and give the same trail template for any
// number asked. The destructor unregisters the services before the template itself is destroyed.
class TrailGame : public GameServices {
public:
    TrailGame() { SetGameServices(this); }
    ~TrailGame() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int) const override { return &trail; }
    bool Is3DMode() const override { return false; }
    Particles::ParticleSystem trail{KIT_SOURCE_DIR "/Data/Particles/particle01.psi"};
};

// The queue is declared last and so destroyed first, while the environment and sounds still exist.
class EffectsTest : public ::testing::Test {
protected:
    TestEnvironment environment;
    TestSounds sounds;
    QueueLog queue;
};

TEST_F(EffectsTest, ALogoFliesInGrowingHoldsWithItsSoundAndFadesAway) {
    CustomEffect logo;
    logo.AddAnimation(SceneTest::MakeSolidSheet(1, 1, 40, 20), "", 12);
    logo.SetSound("SOUND_GOAL");
    const Point before = logo.GetPosition();
    logo.Update();
    EXPECT_EQ(logo.GetPosition(), before) << "idle while invisible";

    // The second round proves that a faded logo can be started again from scale 0 and plays its
    // sound anew.
    for (int round = 0; round < 2; ++round) {
        logo.Start(0, 0);
        EXPECT_TRUE(logo.IsVisible());
        EXPECT_EQ(logo.GetScale(), 0.0f);
        int ticks = 0;
        float lastScale = 0;
        // The limit of 2000 ticks turns a logo that never arrives into a failed assertion instead
        // of an endless loop.
        while (logo.GetPhase() == CustomEffect::Flying && ticks < 2000) {
            logo.Update();
            EXPECT_GE(logo.GetScale(), lastScale) << "grows on the way";
            lastScale = logo.GetScale();
            ++ticks;
        }
        ASSERT_EQ(logo.GetPhase(), CustomEffect::Holding);
        EXPECT_EQ(logo.GetScale(), 1.0f);
        EXPECT_EQ(logo.GetAlpha(), 255);
        EXPECT_EQ(logo.GetRotationDegrees(), 0);
        // The sound log is not emptied between rounds, so one play for each flight makes the count
        // 1, then 2.
        EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "play:SOUND_GOAL"), round + 1);
        // A tick is 0.01 s, so 1.5 s is 150 ticks: the logo still holds after 149 and begins to
        // fade on the next.
        for (int i = 0; i < 149; ++i)
            logo.Update();
        EXPECT_EQ(logo.GetPhase(), CustomEffect::Holding) << "holds 1.5 s";
        logo.Update();
        EXPECT_EQ(logo.GetPhase(), CustomEffect::Fading);
        for (int i = 0; i < 100 && logo.IsVisible(); ++i)
            logo.Update();
        EXPECT_FALSE(logo.IsVisible());
        // Once invisible the logo is back in its first phase, ready for the next Start.
        EXPECT_EQ(logo.GetPhase(), CustomEffect::Flying);
    }
}

TEST_F(EffectsTest, MoneyTextRisesSwaysAndFadesOverTwoSeconds) {
    FlyingMoneyX money;
    money.SetSwayAmplitude(20);
    money.SetPositionF(500, 400, false);
    // A lifetime of 0 must leave the default of 20 in place. Each tick adds 0.1 to the time, so 20
    // lasts 200 ticks.
    money.SetLifetime(0);
    EXPECT_EQ(money.GetLifetime(), 20.0f) << "a lifetime of 0 is ignored";
    money.Start();
    for (int i = 0; i < 100; ++i)
        money.Update();
    // Halfway through, at 100 of 200 ticks, half of the full alpha of 255 is left, about 127. The
    // tolerances here and below allow for float sums and for a tick more or less.
    EXPECT_NEAR(money.TextAlpha(), 127, 2);
    // 100 ticks at 0.6 pixels make 60, so the text has risen from 400 to 340.
    EXPECT_NEAR(money.TextPlace().y, 400 - 60, 1) << "0.6 pixels a tick";
    // The sway: sin(0.785 t) x 20 about the position, a period of about 80 ticks.
    EXPECT_NEAR(money.TextPlace().x, 500 + 20 * std::sin(0.785 * 10.0), 1.5);
    // The count starts at 100 for the ticks already run, and the limit of 400 stops the loop if
    // the text never finishes.
    int ticks = 100;
    while (!money.IsFinished() && ticks < 400) {
        money.Update();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 200, 2);
    // One more update after the end must not hand the text to the queue again.
    money.Update();
    EXPECT_EQ(queue.removed, std::vector<const ImageObject*>{&money}) << "handed over once";

    FlyingMoneyX never;
    never.Update();
    EXPECT_TRUE(never.IsFinished()) << "finished until started";
}

TEST_F(EffectsTest, AOneShotEffectHandsItselfBackWhenItsAnimationEnds) {
    int refreshes = 0;
    // The callback is shared by all simple effects and refers to a local counter, so it has to be
    // cleared before this test returns.
    SimpleEffect::SetCashRefresh([&refreshes] { ++refreshes; });
    ImageObject coins;
    coins.AddAnimation(SceneTest::MakeSolidSheet(1, 4, 10, 10), "0,1,2,3", 100);
    // The counter is global, so it is zeroed to keep effects of earlier tests out of the numbers
    // below.
    runningSimpleEffects = 0;
    SimpleEffect effect(coins);
    effect.Start();
    EXPECT_EQ(runningSimpleEffects, 1);
    for (int i = 0; i < 20; ++i)
        effect.Update();
    // The end of the animation does four things, each once: it stops the effect, lowers the
    // running count, queues the effect for removal and refreshes the cash.
    EXPECT_TRUE(effect.IsStopped());
    EXPECT_EQ(runningSimpleEffects, 0);
    EXPECT_EQ(queue.removed, std::vector<const ImageObject*>{&effect});
    EXPECT_EQ(refreshes, 1);

    ImageObject looping;
    looping.AddAnimation(SceneTest::MakeSolidSheet(1, 4, 10, 10), "0,1,2,3", 100);
    looping.SetLoopRange(true);
    SimpleEffect forever(looping);
    forever.SetLoopRange(true);
    forever.Play(false, 0);
    // 200 updates are ten times what the one-shot effect needed with the same frames, so a looping
    // effect that could end would have done so by now.
    for (int i = 0; i < 200; ++i)
        forever.Update();
    EXPECT_FALSE(forever.IsStopped());
    SimpleEffect::SetCashRefresh(nullptr);
}

TEST_F(EffectsTest, TheMouseTrailStopsWhenTheMouseRestsAndRestartsWhereItMoves) {
    TrailGame game;
    // Without the particle file the later checks on emitting would say nothing about the mouse, so
    // the test stops here.
    ASSERT_TRUE(game.trail.IsLoaded());
    TestWidgetManager widgets(1024, 768);
    MouseMoveEffect trail(&game.trail);
    // The trail reads the mouse from the widget manager it belongs to, so it is added before its
    // first update.
    widgets.AddWidget(&trail);
    widgets.lastMouseX = 100;
    widgets.lastMouseY = 100;
    trail.Update();
    EXPECT_TRUE(trail.IsEmitting());
    trail.Update();
    EXPECT_FALSE(trail.IsEmitting()) << "the mouse rests";
    widgets.lastMouseX = 400;
    trail.Update();
    EXPECT_TRUE(trail.IsEmitting());
    float x = 0;
    float y = 0;
    trail.GetParticles()->GetEmitterPosition(x, y);
    // The emitter sits 18 pixels right of and 20 below the mouse: 400 + 18 and 100 + 20.
    EXPECT_EQ(x, 418.0f);
    EXPECT_EQ(y, 120.0f);
    environment.cursor = MouseMoveEffect::kNoTrailCursor;
    // The mouse does move here, so it is the cursor kind alone that stops the trail.
    widgets.lastMouseX = 500;
    trail.Update();
    EXPECT_FALSE(trail.IsEmitting());
    trail.Stop();
    EXPECT_FALSE(trail.IsEnabled());
    // The trail is destroyed before the manager, being declared after it, so it is taken out first
    // and the manager keeps no dangling pointer.
    widgets.RemoveWidget(&trail);
}

// The trail is drawn over the screen: while its particles live the screen below is
// drawn again with it each tick, once more on the tick the last one dies, and then
// no more.
TEST_F(EffectsTest, TheMouseTrailMarksTheScreenBelowUntilItsLastParticleIsGone) {
    TrailGame game;
    TestWidgetManager widgets(1024, 768);
    Widget screen;
    screen.Resize(0, 0, 1024, 768);
    widgets.AddWidget(&screen);
    MouseMoveEffect trail(&game.trail);
    // Added after the screen, so that the trail lies over it.
    widgets.AddWidget(&trail);
    widgets.lastMouseY = 100;
    for (int x = 100; x < 200; x += 10) {
        widgets.lastMouseX = x;
        trail.Update();
    }
    // Both marks are cleared before the update, so what is set afterwards comes from that one
    // tick.
    const auto tick = [&] {
        screen.dirty = false;
        trail.dirty = false;
        trail.Update();
    };
    tick();
    ASSERT_GT(trail.GetParticles()->GetAliveCount(), 0);
    EXPECT_TRUE(screen.dirty) << "the mouse rests, the particles fly on";
    // The mouse stays at its last place, so no new particles come and the count can fall to 0; the
    // limit ends the loop if it does not.
    for (int ticks = 0; trail.GetParticles()->GetAliveCount() > 0 && ticks < 100000; ++ticks)
        tick();
    ASSERT_EQ(trail.GetParticles()->GetAliveCount(), 0);
    // The last tick still has to mark the screen, or the final particle would stay on the picture.
    EXPECT_TRUE(screen.dirty) << "the tick the last particle died";
    tick();
    EXPECT_FALSE(screen.dirty);
    EXPECT_FALSE(trail.dirty);
    widgets.RemoveWidget(&trail);
    widgets.RemoveWidget(&screen);
}

// No trail crosses a modal dialog (a question, the save slots, the menu): while one
// is shown the trail's particles go on moving unseen, and show again once it is
// gone.
TEST_F(EffectsTest, TheMouseTrailIsNotDrawnOverAModalDialog) {
    TrailGame game;
    TestWidgetManager widgets(1024, 768);
    // At the design size the trail draws no cursor picture, so the draw calls counted below are
    // the particles' own.
    environment.designSize = true;
    MouseMoveEffect trail(&game.trail);
    MemoryImage star;
    std::vector<uint32_t> pixels(8 * 8, 0xffffffffu);
    star.SetBits(pixels.data(), 8, 8, true);
    // An opaque 8 x 8 sprite gives the particles a picture to draw.
    trail.GetParticles()->SetSprite(&star);
    widgets.AddWidget(&trail);
    widgets.lastMouseY = 100;
    for (int x = 100; x < 300; x += 10) {
        widgets.lastMouseX = x;
        trail.Update();
    }
    // Counts the draw calls on a fresh surface. It does not update the trail, so the particles are
    // the same from one count to the next and a difference comes from the dialog alone.
    auto draws = [&] {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        trail.Draw(&g);
        return surface.calls.size();
    };
    EXPECT_GT(draws(), 0u);
    Widget dialog;
    // It is enough that the manager names a base modal widget; the dialog itself is never added.
    widgets.baseModalWidget = &dialog;
    EXPECT_EQ(draws(), 0u);
    widgets.baseModalWidget = nullptr;
    // The particles were hidden, not removed: they are drawn again with no update in between. A
    // veil, in the next test, removes them.
    EXPECT_GT(draws(), 0u);
    widgets.RemoveWidget(&trail);
}

// Under a dialog's dimming veil (the pause menu's fade) the trail's stars go at
// once, and none comes while the mouse moves under it; once the veil has lifted,
// the trail follows the mouse's next movement again.
TEST_F(EffectsTest, TheMouseTrailStopsAndHidesUnderADialogsVeil) {
    TrailGame game;
    TestWidgetManager widgets(1024, 768);
    environment.designSize = true;
    MouseMoveEffect trail(&game.trail);
    MemoryImage star;
    std::vector<uint32_t> pixels(8 * 8, 0xffffffffu);
    star.SetBits(pixels.data(), 8, 8, true);
    trail.GetParticles()->SetSprite(&star);
    widgets.AddWidget(&trail);
    widgets.lastMouseY = 100;
    const auto moveTo = [&](int x) {
        widgets.lastMouseX = x;
        trail.Update();
    };
    auto draws = [&] {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        trail.Draw(&g);
        return surface.calls.size();
    };
    for (int x = 100; x < 300; x += 10)
        moveTo(x);
    ASSERT_GT(draws(), 0u);
    // The effect is immediate: the checks that follow hold before the next update.
    trail.SetVeiled(true);
    EXPECT_FALSE(trail.IsEmitting());
    EXPECT_EQ(trail.GetParticles()->GetAliveCount(), 0) << "the stars go with the veil's first step";
    EXPECT_EQ(draws(), 0u);
    for (int x = 300; x < 500; x += 10) {
        moveTo(x);
        EXPECT_FALSE(trail.IsEmitting());
    }
    EXPECT_EQ(trail.GetParticles()->GetAliveCount(), 0);
    EXPECT_EQ(draws(), 0u);
    trail.SetVeiled(false);
    // The mouse was last moved to 490 under the veil. The trail kept following that position, so
    // this update sees no movement; had it kept the place from before the veil, it would emit
    // here.
    trail.Update();
    EXPECT_FALSE(trail.IsEmitting()) << "the mouse rests where it moved under the veil";
    for (int x = 500; x < 600; x += 10)
        moveTo(x);
    EXPECT_TRUE(trail.IsEmitting());
    EXPECT_GT(draws(), 0u);
    widgets.RemoveWidget(&trail);
}

// The display draws no cursor in the reduced window (no 1024 x 768 mode): the trail
// draws the display's cursor picture 30 pixels up and left of the mouse, and only
// there, only when there is a picture and only while it draws at all.
TEST_F(EffectsTest, TheMouseTrailDrawsTheCursorPictureOnlyInTheReducedWindow) {
    TrailGame game;
    TestWidgetManager widgets(1024, 768);
    MemoryImage cursorPicture;
    std::vector<uint32_t> pixels(33 * 35, 0xff00ff00u);
    cursorPicture.SetBits(pixels.data(), 33, 35, true);
    // The first case meets all the conditions, and each of the others breaks one: the design size,
    // a missing picture, a cursor without a trail.
    const struct {
        bool designSize;
        bool picture;
        int cursor;
        bool drawn;
    } cases[] = {
        {false, true, 0, true},
        {true, true, 0, false},
        {false, false, 0, false},
        {false, true, MouseMoveEffect::kNoTrailCursor, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.designSize << c.picture << c.cursor);
        environment.designSize = c.designSize;
        environment.cursorImage = c.picture ? &cursorPicture : nullptr;
        environment.cursor = c.cursor;
        // A new trail for each case, so that no particles or mouse position carry over from the
        // last.
        MouseMoveEffect trail(&game.trail);
        widgets.AddWidget(&trail);
        widgets.lastMouseX = 200;
        widgets.lastMouseY = 150;
        trail.Update();
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        trail.Draw(&g);
        // The picture is recognised by its place and size, as particles may be drawn in the same
        // pass: the mouse at (200, 150) less 30 each way gives (170, 120), and the picture is 33 x
        // 35.
        const bool cursorDrawn =
            std::any_of(surface.calls.begin(), surface.calls.end(),
                        [](const auto& call) { return call.dest == Rect(170, 120, 33, 35); });
        EXPECT_EQ(cursorDrawn, c.drawn);
        widgets.RemoveWidget(&trail);
    }
}

} // namespace
