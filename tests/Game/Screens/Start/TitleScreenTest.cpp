// The title screen's loading stars and its fade into the next screen, driven
// tick by tick with the stars as the screen's own scene objects.
#include "Game/Screens/Start/TitleScreen.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/ScreenTestSupport.h"
#include "Game/Screens/Start/CountingFonts.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

class TitleScreenTest : public ::testing::Test {
protected:
    TitleScreenTest() { title.sceneObjects.SetLayerCount(3); }

    // Lit and unlit stars numbered 1 to count; the unlit ones on the screen.
    void AddStars(int count) {
        for (int n = 1; n <= count; ++n) {
            for (bool lit : {true, false}) {
                auto star = std::make_shared<ImageObject>();
                star->SetName(L"ID_STAR_" + std::to_wstring(n) + (lit ? L"_ON" : L"_OFF"));
                title.sceneImages[star->GetName()] = star;
                if (!lit)
                    title.sceneObjects.Add(star, 1);
            }
        }
    }
    ImageObjectRef Star(int n, bool lit) {
        return title.sceneImages[L"ID_STAR_" + std::to_wstring(n) + (lit ? L"_ON" : L"_OFF")];
    }
    int LitOnScreen(int count) {
        int lit = 0;
        for (int n = 1; n <= count; ++n)
            lit += title.sceneObjects.Contains(Star(n, true)) ? 1 : 0;
        return lit;
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            title.Update();
    }

    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    double progress = 0.0;
    TitleScreen title{[this] { return progress; }};
};

TEST_F(TitleScreenTest, StarsFollowTheProgressOnePerTick) {
    AddStars(7);
    title.Begin();
    EXPECT_EQ(title.StarCount(), 7);

    progress = 0.5; // 3.5 of 7: three stars
    Tick();
    EXPECT_EQ(title.StarsLit(), 1);
    Tick(5);
    EXPECT_EQ(title.StarsLit(), 3);
    EXPECT_EQ(LitOnScreen(7), 3);
    EXPECT_FALSE(title.sceneObjects.Contains(Star(3, false)));
    EXPECT_TRUE(title.sceneObjects.Contains(Star(4, false)));
    EXPECT_TRUE(Star(1, true)->IsPulseActive());

    progress = 1.7; // clamped to 1: the rest catch up one per tick
    Tick(2);
    EXPECT_EQ(title.StarsLit(), 5);
    Tick(10);
    EXPECT_EQ(LitOnScreen(7), 7);
}

TEST_F(TitleScreenTest, StarsAreCountedUpToTheFirstGapAndAtMostFifty) {
    title.Begin(); // no stars at all
    EXPECT_EQ(title.StarCount(), 10);
    progress = 1.0;
    Tick(20);
    EXPECT_EQ(title.StarsLit(), 10); // counted, but nothing to show
    EXPECT_EQ(title.sceneObjects.Size(), 0u);

    TitleScreen many;
    for (int n = 1; n <= 52; ++n) {
        auto star = std::make_shared<ImageObject>();
        star->SetName(L"ID_STAR_" + std::to_wstring(n) + L"_ON");
        many.sceneImages[star->GetName()] = star;
    }
    many.Begin();
    EXPECT_EQ(many.StarCount(), 50);

    TitleScreen gap;
    for (int n : {1, 2, 4}) {
        auto star = std::make_shared<ImageObject>();
        star->SetName(L"ID_STAR_" + std::to_wstring(n) + L"_ON");
        gap.sceneImages[star->GetName()] = star;
    }
    gap.Begin();
    EXPECT_EQ(gap.StarCount(), 2);
}

TEST_F(TitleScreenTest, TheFadeTakesEightyFiveTicksAndTheLitStarsLeaveOnTheWay) {
    // Asked before the screen has started, nothing fades.
    TitleScreen early;
    early.StartFadeOut();
    for (int i = 0; i < 100; ++i)
        early.Update();
    EXPECT_FALSE(early.IsFadedOut());
    EXPECT_EQ(early.FadeAlpha(), 254);

    AddStars(3);
    title.Begin();
    progress = 1.0;
    Tick(3);
    ASSERT_EQ(LitOnScreen(3), 3);
    const ImageObjectRef unlit = Star(1, false); // taken at the start: it fades
    title.StartFadeOut();
    int ticks = 0;
    bool litGoneAt98 = false;
    while (!title.IsFadedOut() && ticks < 200) {
        Tick();
        ++ticks;
        if (title.FadeAlpha() == 98)
            litGoneAt98 = LitOnScreen(3) == 0;
        if (title.FadeAlpha() > 99) {
            EXPECT_EQ(LitOnScreen(3), 3);
        }
    }
    EXPECT_EQ(ticks, 85);
    EXPECT_TRUE(litGoneAt98);
    EXPECT_EQ(unlit->GetAlpha(), 0);
    EXPECT_FALSE(title.IsStarted());
}

// The version text's font is found at the start: drawing holds the display's
// lock, which the loading thread may wait for while it holds the resources'.
TEST_F(TitleScreenTest, TheVersionFontIsLookedUpAtTheStartAndNotWhileDrawing) {
    StartTest::CountingFonts fonts;
    title.versionText = L"1.0.0";
    title.Begin();
    EXPECT_EQ(fonts.lookUps, 1);
    MemoryImage picture;
    picture.Create(64, 48);
    Graphics g(&picture);
    Tick();
    title.Draw(&g);
    EXPECT_EQ(fonts.lookUps, 1);
}

} // namespace
