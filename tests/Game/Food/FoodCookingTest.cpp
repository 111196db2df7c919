/*
 * Takes foods through cooking one update at a time and checks at which tick something changes,
 * then does the same for smoke, and finally draws the icon of a food prototype. Foods are parsed
 * from inline XML and cloned; StartCooking shows the preparing picture, and repeated Update calls
 * lead to the cooked picture, the done animation and the end of the smoke. An update counts for 10
 * ms, so tick numbers are hundredths of a second, give or take float rounding. The picture ids
 * must be registered before a food is parsed.
 */
#include "FoodTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Food/FoodAnimation.h"
#include "Game/Food/FoodPrototype.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace FoodTest;
using SceneTest::RecordingImage;

// The smoke fades over 1 s and loops three cels in 0.6 s, so a cel lasts 0.2 s. The offsets (3,
// -8) and (5, -7) are added to the food's position in the checks below.
const char* const kCookie = R"(
    <Cookie price="2">
      <Images><RawImage id="RAW"/><CookedImage id="COOKED"/><PreparingImage id="BAKING"/></Images>
      <Smoke><Animation timeToAlpha="1" timeToAnimation="0.6" imageID="STEAM"/><Position x="3" y="-8"/></Smoke>
      <DoneAnimationPos x="5" y="-7"/>
    </Cookie>)";

// A copy of a definition as the game uses it (its smokes owned and looping).
FoodRef CookieCopy(const char* text = kCookie) {
    return CloneFood(FoodFromXml(text));
}

// Updates until the food is cooked; the update that cooked it, or -1.
int CookToEnd(Food& food, int limit = 2000) {
    // Ticks count from 1, so the result is the number of updates made, the finishing one included.
    // The default limit spans 20 s, four times the longest case here.
    for (int tick = 1; tick <= limit; ++tick) {
        food.Update();
        if (food.IsCooked())
            return tick;
    }
    return -1;
}

// Elapsed time is one running float sum of 0.01 steps. A hundred of them come to slightly less
// than 1, so 1 s needs update 101, and 0.05 s needs 6 for the same reason, while 5 s is reached at
// 500.
TEST(FoodCooking, FinishesOnTheTickTheSingleSumReaches) {
    FoodImages images;
    struct Case {
        float seconds;
        bool started;
        int doneTick; // -1: never
    } cases[] = {
        {5.0f, true, 500},  {1.0f, true, 101},   {0.05f, true, 6}, {0.0f, false, -1},
        {-2.0f, false, -1}, {0.0004f, true, -1}, // below a millisecond: the strip cannot be fitted, it never
                                                 // cooks
    };
    for (const Case& c : cases) {
        FoodRef food = CookieCopy();
        EXPECT_EQ(food->StartCooking(c.seconds), c.started) << c.seconds;
        if (c.started) {
            EXPECT_EQ(food->GetAnimationIndex(), Food::PreparingImage);
        }
        // Asked before the first update. For 0.0004 s StartCooking returns true and shows the
        // preparing picture, yet the food is not cooking, so a true return does not promise that
        // it finishes.
        EXPECT_EQ(food->IsCooking(), c.doneTick != -1) << c.seconds;
        EXPECT_EQ(CookToEnd(*food), c.doneTick) << c.seconds;
        if (c.doneTick != -1) {
            EXPECT_EQ(food->GetAnimationIndex(), Food::CookedImage);
            // Exact equality holds because the elapsed time ends at the cook time and not at the
            // raw sum, which after 101 steps would be about 1.01.
            EXPECT_EQ(food->GetCookElapsed(), c.seconds);
            EXPECT_FALSE(food->IsCooking());
        }
    }
}

TEST(FoodCooking, NoSecondStartWhileCookingOrCooked) {
    FoodImages images;
    FoodRef food = CookieCopy();
    ASSERT_TRUE(food->StartCooking(1.0f));
    EXPECT_FALSE(food->StartCooking(2.0f));
    EXPECT_EQ(food->GetCookTime(), 1.0f);
    food->Update();
    EXPECT_TRUE(food->GetAnimationIndex() == Food::PreparingImage && food->IsAnimationPlaying());
    CookToEnd(*food);
    EXPECT_FALSE(food->StartCooking(1.0f));
    FoodRef cooked = CookieCopy();
    cooked->SetCooked();
    EXPECT_FALSE(cooked->StartCooking(1.0f));
}

TEST(FoodCooking, DoneAnimationPlaysOnceForFoodsNotDrinks) {
    FoodImages images;
    RecordingQueue screen;
    ImageObject sparkle;
    // Three cels last 150 ms together, which is 15 updates.
    sparkle.AddAnimationFrames(images.images["SPARKLE"], {0, 1, 2}, 20); // 50 ms each

    FoodRef drink = CookieCopy(R"(<Tea itDrink="TRUE"><Images><RawImage id="CUP"/>
                                  <PreparingImage id="BAKING"/></Images></Tea>)");
    // The drink gets an animation too, so the empty queue comes from its kind and not from having
    // nothing to play.
    drink->SetDoneAnimation(&sparkle);
    drink->StartCooking(0.1f);
    CookToEnd(*drink);
    EXPECT_TRUE(screen.added.empty());

    FoodRef food = CookieCopy();
    food->SetDoneAnimation(&sparkle);
    food->SetPosition(100, 200, true);
    food->StartCooking(0.1f);
    CookToEnd(*food);
    ASSERT_EQ(screen.added.size(), 1u);
    EXPECT_EQ(screen.added[0].layer, 255);
    // The queued object wraps the playing copy. When the copy ends, the wrapper removes itself
    // from the queue and lets go of the inner image.
    auto* shown = dynamic_cast<FoodAnimation*>(screen.added[0].object.get());
    ASSERT_TRUE(shown && shown->GetInner());
    EXPECT_EQ(shown->GetInner()->GetPosition(), Point(105, 193));
    EXPECT_TRUE(shown->GetInner()->IsAnimationPlaying());
    EXPECT_FALSE(sparkle.IsAnimationPlaying()); // the food's own copy was played, not the given one

    // It plays its three cels and is removed on the first tick after the last.
    int ticks = 0;
    while (screen.removed.empty() && ticks < 100) {
        ++ticks;
        shown->Update();
    }
    EXPECT_EQ(ticks, 15);
    EXPECT_EQ(screen.removed, std::vector<const ImageObject*>{shown});
    EXPECT_FALSE(shown->GetInner());
}

TEST(FoodSmoke, FadesInLoopsAndFadesOutBeforeTheFoodIsDone) {
    FoodImages images;
    FoodRef food = CookieCopy();
    ASSERT_EQ(food->GetSmokes().size(), 1u);
    FoodSmoke& smoke = *food->GetSmokes()[0];
    EXPECT_EQ(smoke.GetOwner(), food.get());
    EXPECT_EQ(smoke.GetAnimationTimer().GetCelCount(), 3);
    ASSERT_TRUE(food->StartCooking(3.0f));
    // Fading out starts one fade length before the end: 3 s - 1 s = 2 s. Alpha is 255 times the
    // share of the fade, cut to a whole number: tick 50 gives 127.5, so 127; tick 61 gives 155.55,
    // so 155; the first step down gives 252.45, so 252. The frame is the time inside the loop
    // divided by 0.2 s: 1.1 s is 0.5 s into the second loop, which is frame 2.
    struct Step {
        int tick; // after this many updates
        int alpha;
        int frame;
        bool fadingOut;
        bool running;
    } steps[] = {
        {0, 0, 0, false, true},     {50, 127, 2, false, true}, // rising; 0.5 s into a 0.6 s loop
        {61, 155, 0, false, true},                             // the frames started over
        {110, 255, 2, false, true},                            // fully in
        {200, 255, 0, false, true},                            // 1.999.. s: not yet
        {201, 252, 0, true, true},                             // 2 s: fading out from where the alpha stood
        {250, 127, 0, true, true},  {301, 0, 0, false, false}, // done: stopped
    };
    int tick = 0;
    for (const Step& s : steps) {
        // The steps share one food, so the loop makes just the updates still missing. New steps
        // must keep the ticks rising.
        while (tick < s.tick) {
            food->Update();
            ++tick;
        }
        EXPECT_EQ(smoke.CurrentAlpha(), s.alpha) << "tick " << s.tick;
        EXPECT_EQ(smoke.CurrentFrame(), s.frame) << "tick " << s.tick;
        EXPECT_EQ(smoke.IsFadingOut(), s.fadingOut) << "tick " << s.tick;
        EXPECT_EQ(smoke.GetAnimationTimer().IsRunning(), s.running) << "tick " << s.tick;
    }
    EXPECT_TRUE(food->IsCooked());
}

TEST(FoodSmoke, DrawsItsFrameAtTheOwnerInWhiteAtItsAlpha) {
    FoodImages images;
    // After 30 updates 0.3 s have passed: 0.3 * 255 = 76.5 gives alpha 76, and 0.3 / 0.2 gives
    // frame 1, which lies 8 pixels down the strip.
    struct Case {
        const char* animation;
        int ticks;
        int alpha;
        int row;
    } cases[] = {
        {R"(timeToAlpha="1" timeToAnimation="0.6")", 30, 76, 1},
        {R"(timeToAlpha="0" timeToAnimation="0")", 30, 255, 0},   // no times: full alpha, first frame
        {R"(timeToAlpha="-1" timeToAnimation="-5")", 30, 255, 0}, // negative times are ignored
    };
    for (const Case& c : cases) {
        FoodRef food =
            CookieCopy((std::string(R"(<Cookie><Images><RawImage id="RAW"/><PreparingImage id="BAKING"/>
            </Images><Smoke><Animation imageID="STEAM" )") +
                        c.animation + R"(/><Position x="3" y="-8"/></Smoke></Cookie>)")
                           .c_str());
        food->SetPosition(50, 60, true);
        // With 10 s of cooking the fade-out would begin at 9 s, far beyond the 30 updates made
        // here.
        food->StartCooking(10.0f);
        for (int i = 0; i < c.ticks; ++i)
            food->Update();
        RecordingImage surface(200, 200);
        Graphics g(&surface);
        food->DrawSmoke(&g);
        ASSERT_EQ(surface.calls.size(), 1u) << c.animation;
        EXPECT_EQ(surface.calls[0].dest.x, 53);
        EXPECT_EQ(surface.calls[0].dest.y, 52);
        EXPECT_EQ(surface.calls[0].source, Rect(0, c.row * 8, 8, 8)) << c.animation;
        EXPECT_EQ(surface.calls[0].color, Color(255, 255, 255, c.alpha)) << c.animation;
        // Colouring is what applies the alpha, and it must be off again afterwards or later
        // drawing would be tinted too.
        EXPECT_FALSE(g.GetColorizeImages());
    }
    // The smokes of a definition have no owner and draw nothing.
    FoodRef definition = FoodFromXml(kCookie);
    // Started, so the missing owner is what keeps it from drawing, not a stopped timer.
    definition->GetSmokes()[0]->Start();
    RecordingImage surface(200, 200);
    Graphics g(&surface);
    definition->DrawSmoke(&g);
    EXPECT_TRUE(surface.calls.empty());
}

TEST(FoodPrototype, ReadsItsIconAndDrawsItByItsBottomCentre) {
    SceneTest::MapSceneImages images;
    // The icon is 40 by 30, so drawing at (100, 200) begins 20 to the left and 30 above, at (80,
    // 170).
    images.images["IMAGE_ICON"] = SceneTest::MakeSolidSheet(1, 1, 40, 30);
    TiXmlDocument document;
    ASSERT_TRUE(ParseText(R"(<Pepperoni imageID="IMAGE_ICON"/>)", document));
    FoodPrototype prototype;
    ASSERT_TRUE(prototype.LoadXml(document.RootElement()));
    EXPECT_EQ(prototype.GetName(), L"Pepperoni");
    RecordingImage surface(300, 300);
    Graphics g(&surface);
    prototype.Draw(&g, 100, 200); // not looked up yet
    EXPECT_TRUE(surface.calls.empty());
    prototype.LoadImage();
    // Copied after LoadImage: the copy takes the found picture along and needs no lookup of its
    // own.
    FoodPrototype copy(prototype);
    copy.Draw(&g, 100, 200);
    ASSERT_EQ(surface.calls.size(), 1u);
    EXPECT_EQ(surface.calls[0].dest.x, 80);
    EXPECT_EQ(surface.calls[0].dest.y, 170);

    ASSERT_TRUE(ParseText(R"(<Olive/>)", document));
    EXPECT_FALSE(prototype.LoadXml(document.RootElement()));
}

} // namespace
} // namespace Kit
