// The application object on its display: Init brings the display up on the null
// platform, frames are drawn onto the display's screen image and reach the
// window, custom cursors are drawn by the display, and failures are fatal with
// the display's own words.
#include "AppFixture.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/Widget.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using Kit::Color;

// Fills its whole rectangle with one colour.
class ColorFillWidget : public Kit::Widget {
public:
    explicit ColorFillWidget(const Color& color) : color(color) {}
    void Draw(Kit::Graphics* g) override {
        g->SetColor(color);
        g->FillRect(0, 0, width, height);
    }
    Color color;
};

// Opaque fills on the display's surface may come out one step darker per channel
// than the colour asked for.
MATCHER_P(NearColor, rgb, "") {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = static_cast<int>(arg >> shift & 0xFF);
        int b = static_cast<int>(rgb >> shift & 0xFF);
        if (a < b - 1 || a > b)
            return false;
    }
    return true;
}

uint32_t PrimaryPixel(Kit::DDInterface& display, int x, int y) {
    Platform::Surface* surface = display.GetPrimarySurface();
    uint32_t value = 0;
    std::memcpy(&value, surface->Pixels() + y * surface->Pitch() + x * 4, 4);
    return value & 0xFFFFFF;
}

class AppDisplayTest : public AppTest {
protected:
    // Steps until the window has been given another frame (or a step limit).
    void StepUntilPresented() {
        int before = window->presentCount;
        for (int i = 0; i < 200 && window->presentCount == before; ++i)
            Step();
        ASSERT_GT(window->presentCount, before);
    }
};

TEST_F(AppDisplayTest, InitBringsUpTheDisplayAndFramesReachTheWindowThroughIt) {
    TestApp& a = StartedApp();
    ASSERT_NE(a.display, nullptr);
    EXPECT_TRUE(a.display->displayActive);
    EXPECT_EQ(a.display->window, window);
    EXPECT_EQ(a.widgetManager->image, a.GetScreenImage());
    ASSERT_NE(a.GetScreenImage(), nullptr);
    EXPECT_TRUE(a.GetScreenImage()->HasSurface());
    EXPECT_EQ(a.presentationRect, Kit::Rect(0, 0, 320, 240));
    EXPECT_EQ(a.refreshRate, 60); // the display's rate, not the loop's default
    // New images land on the application's display.
    EXPECT_EQ(Kit::GetDefaultImageHost()->GetDisplay(), a.display.get());

    ColorFillWidget backdrop(Color(10, 200, 30));
    backdrop.Resize(0, 0, 320, 240);
    ColorFillWidget box(Color(250, 40, 90));
    box.Resize(100, 50, 40, 30);
    a.widgetManager->AddWidget(&backdrop);
    a.widgetManager->AddWidget(&box);
    StepUntilPresented();

    EXPECT_THAT(window->lastPixel & 0xFFFFFF, NearColor(0x0AC81Eu));
    EXPECT_THAT(PrimaryPixel(*a.display, 5, 5), NearColor(0x0AC81Eu));
    EXPECT_THAT(PrimaryPixel(*a.display, 110, 60), NearColor(0xFA285Au));
    EXPECT_THAT(PrimaryPixel(*a.display, 139, 79), NearColor(0xFA285Au));
    EXPECT_THAT(PrimaryPixel(*a.display, 140, 80), NearColor(0x0AC81Eu));
    // The frame was drawn with the screen image unlocked again afterwards.
    EXPECT_EQ(a.GetScreenImage()->GetLockCount(), 0);
    a.widgetManager->RemoveAllWidgets(false, false);
}

TEST_F(AppDisplayTest, ACustomCursorPictureIsDrawnByTheDisplayAndFollowsTheMouse) {
    TestApp& a = StartedApp();
    ColorFillWidget backdrop(Color(0, 0, 80));
    backdrop.Resize(0, 0, 320, 240);
    a.widgetManager->AddWidget(&backdrop);

    Kit::MemoryImage picture;
    std::vector<uint32_t> pixels(8 * 8, 0xFFFFFF00);
    picture.SetBits(pixels.data(), 8, 8);
    a.SetCursorImage(0, &picture);
    a.SetCursorImage(13, &picture); // out of range: ignored
    EXPECT_EQ(a.GetCursorImage(13), nullptr);
    a.EnableCustomCursors(true);

    MouseMove(50, 60);
    StepUntilPresented();
    ASSERT_TRUE(a.mouseIn);
    auto& cursor = dynamic_cast<Platform::NullMouseCursor&>(a.display->GetDevice()->Cursor());
    EXPECT_EQ(cursor.current, Platform::SystemCursor::Hidden);
    EXPECT_EQ(a.display->cursorImage, &picture);
    EXPECT_THAT(PrimaryPixel(*a.display, 52, 63), NearColor(0xFFFF00u));

    // Nothing else changes, yet the moved cursor is presented at once.
    MouseMove(200, 100);
    StepUntilPresented();
    EXPECT_THAT(PrimaryPixel(*a.display, 203, 104), NearColor(0xFFFF00u));
    EXPECT_THAT(PrimaryPixel(*a.display, 52, 63), NearColor(0x000050u));

    // Custom cursors off: the system shape again and no picture.
    a.EnableCustomCursors(false);
    EXPECT_EQ(a.display->cursorImage, nullptr);
    EXPECT_EQ(cursor.current, Platform::SystemCursor::Arrow);
    // Number 12 shows its picture whatever the switch says.
    a.SetCursorImage(12, &picture);
    a.SetCursor(12);
    EXPECT_EQ(a.display->cursorImage, &picture);
    a.SetCursor(0);
    a.widgetManager->RemoveAllWidgets(false, false);
}

TEST_F(AppDisplayTest, SwitchingToFullScreenRebuildsTheDisplayAndPresentsByFlipping) {
    TestApp& a = StartedApp();
    ColorFillWidget backdrop(Color(200, 100, 0));
    backdrop.Resize(0, 0, 320, 240);
    a.widgetManager->AddWidget(&backdrop);
    Kit::DDImage* before = a.GetScreenImage();

    a.SwitchScreenModeWindowed(false);
    EXPECT_FALSE(a.windowedInEffect);
    EXPECT_TRUE(window->settings.fullScreen);
    EXPECT_FALSE(a.display->windowed);
    EXPECT_NE(a.display->GetBackBuffer(), nullptr);
    EXPECT_EQ(a.widgetManager->image, a.GetScreenImage());
    EXPECT_NE(a.GetScreenImage(), before);
    StepUntilPresented();
    EXPECT_THAT(window->lastPixel & 0xFFFFFF, NearColor(0xC86400u));
    // The next frame is drawn into the other buffer.
    backdrop.color = Color(0, 90, 220);
    backdrop.MarkDirty();
    StepUntilPresented();
    EXPECT_THAT(window->lastPixel & 0xFFFFFF, NearColor(0x005ADCu));
    EXPECT_THAT(PrimaryPixel(*a.display, 160, 120), NearColor(0x005ADCu));
    a.widgetManager->RemoveAllWidgets(false, false);
}

TEST_F(AppDisplayTest, TheCursorThreadRunsFromStartUntilShutdown) {
    TestApp& a = StartedApp();
    a.StartCursorThread();
    EXPECT_TRUE(a.IsCursorThreadRunning());
    a.Shutdown();
    EXPECT_FALSE(a.IsCursorThreadRunning());
}

// A lost display is recovered by the next present; the custom-cursor switch then
// takes the value chosen for after a loss.
TEST_F(AppDisplayTest, ALostDisplayIsInitialisedAgainAndItsImagesRestored) {
    TestApp& a = StartedApp();
    a.customCursors = true;
    a.customCursorsAfterLoss = false;
    window->presentFails = true;
    a.Redraw(nullptr);
    EXPECT_TRUE(a.displayLost);
    window->presentFails = false;
    a.Redraw(nullptr); // the recovery attempt
    a.Redraw(nullptr);
    EXPECT_FALSE(a.displayLost);
    EXPECT_FALSE(a.customCursors);
    EXPECT_EQ(a.widgetManager->image, a.GetScreenImage());
}

// A desktop that shrank below the design size while the display was lost: the
// recovery goes to full screen, or, when full screen already failed, tells the
// player and shuts down.
TEST_F(AppDisplayTest, ALostDisplayOnADesktopTooSmallForTheWindowGoesFullScreen) {
    TestApp& a = StartedApp();
    system->workArea = {0, 0, a.width + 100, a.height - 1};
    window->presentFails = true;
    a.Redraw(nullptr);
    EXPECT_TRUE(a.forceFullScreen);
    EXPECT_FALSE(a.windowed);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(a.shutdown);
    EXPECT_TRUE(a.popups.empty());
}

TEST_F(AppDisplayTest, ALostDisplayOnADesktopTooSmallAfterFullScreenFailedShutsDown) {
    TestApp& a = StartedApp();
    a.forceWindowed = true;
    system->workArea = {0, 0, a.width - 1, a.height + 100};
    window->presentFails = true;
    a.Redraw(nullptr);
    EXPECT_TRUE(a.windowed);
    EXPECT_TRUE(a.shutdown);
    EXPECT_EQ(a.popups, std::vector<std::wstring>{L"Please set your desktop color depth to 16 bit."});
}

// System fonts ask the application for the screen's resolution and draw nothing
// while the display is being set up.
TEST_F(AppDisplayTest, SystemFontsFollowTheApplication) {
    TestApp& a = StartedApp();
    system->screenDpi = 120;
    EXPECT_EQ(Kit::GetSysFontHost(), &a);
    EXPECT_EQ(Kit::GetSysFontHost()->GetDeviceDpi(), 120);
    a.PauseCursorThread();
    EXPECT_TRUE(Kit::GetSysFontHost()->IsTextDrawingPaused());
    a.ResumeCursorThread();
    EXPECT_FALSE(Kit::GetSysFontHost()->IsTextDrawingPaused());
}

class NoDisplayApp : public TestApp {
public:
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override { return nullptr; }
};

TEST_F(AppDisplayTest, ADisplayThatCannotBeOpenedIsFatalWithItsResultAndError) {
    NoDisplayApp a;
    UseNullSystem(a);
    a.windowed = true;
    EXPECT_EQ(ExitCodeOf([&a] { a.Init(); }), Kit::ExitCodeFatal);
    ASSERT_EQ(system->messageBoxes.size(), 1u);
    EXPECT_EQ(
        system->messageBoxes[0].text,
        "Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL DirectDrawCreate: DDERR_NODIRECTDRAWHW");
}

} // namespace
