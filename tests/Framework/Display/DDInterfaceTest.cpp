/*
 * Exercises the display layer without a real screen: a display is started on a test host whose
 * null device and null window record what they are given. A typical test sets up the host, starts
 * the display, draws into the screen image, calls Redraw and then compares the primary surface,
 * the window's last presented rectangles and the returned status. Cursor tests add a picture that
 * is laid over the presented copy, with positions coming from direct calls or from a cursor thread
 * fed by a fake clock. Host and device settings are made before Init, which acts on them. The
 * table of recorded display modes outlives a single test, so tests that fill it empty it before
 * and after.
 */
#include "DisplayTestSupport.h"

#include "Framework/Display/CursorThread.h"
#include "Framework/Display/Cursors.h"
#include "Framework/Display/SurfacePixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

using namespace Kit;
using namespace Kit::Test;

TEST(DisplayResultName, NamesCodesZeroToSixAndUnknownOtherwise) {
    const char* names[] = {"RESULT_OK",
                           "RESULT_FAIL",
                           "RESULT_DD_CREATE_FAIL",
                           "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL",
                           "RESULT_DISPCHANGE_FAIL",
                           "RESULT_INVALID_COLORDEPTH"};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(GetDisplayResultName(i), names[i]);
    // 7 and -1 are the first values beyond either end of the named range, so an unchecked table
    // lookup would show up here.
    EXPECT_EQ(GetDisplayResultName(7), "RESULT_UNKNOWN");
    EXPECT_EQ(GetDisplayResultName(-1), "RESULT_UNKNOWN");
}

TEST(DisplayModes, RecordsTheDeepestModeAndScansWidthAndHeightApart) {
    GetDisplayModeMap().clear();
    DisplayModeEnumCallback({1280, 600, 16, 60});
    // The depths arrive as 16, 32, 24, so keeping the last one seen would leave 24 and keeping the
    // first would leave 16. Only keeping the largest gives the 32 expected below.
    DisplayModeEnumCallback({1280, 600, 32, 60});
    DisplayModeEnumCallback({1280, 600, 24, 60});
    DisplayModeEnumCallback({800, 800, 32, 60});
    DisplayModeEnumCallback({640, 480, 15, 60});
    EXPECT_EQ(FindDisplayMode(1280, 600), 32);
    // The one mode of this size has 15 bits. It counts as not found, which is reported as 0.
    EXPECT_EQ(FindDisplayMode(640, 480), 0);
    // No recorded mode is both this wide and this high. The width is met by 1280x600 and the
    // height by 800x800, so the answer is yes; 1300 then fails because it exceeds the widest mode.
    EXPECT_TRUE(HasDisplayModeAtLeast(1024, 768));
    EXPECT_FALSE(HasDisplayModeAtLeast(1300, 768));
    GetDisplayModeMap().clear();
}

TEST(DDInterface, RunsWithoutAWindowAndBuildsTheFiveSixFiveTables) {
    BasicDisplayHost host;
    host.nullDevice.format = Platform::PixelFormat::Rgb565();
    DDInterface display(&host);
    ASSERT_EQ(display.Init(nullptr, true), RESULT_OK);
    EXPECT_EQ(display.bitDepth, 16);
    EXPECT_EQ(display.redBits, 5);
    EXPECT_EQ(display.greenShift, 5);
    EXPECT_EQ(display.GetDrawSurface()->Width(), 1024);
    EXPECT_EQ(display.GetScreenImage()->GetWidth(), 1024);
    EXPECT_EQ(host.screenRect, Rect(0, 0, 1024, 768));
    // 2 * 32 - 1 entries for red, capped at 31.
    EXPECT_EQ(display.SaturationTable(0)[40], 31);
    // Index 62 is the last of red's 63 entries. Green has 6 bits, hence 2 * 64 - 1 = 127 entries
    // with a cap of 63, so index 100 below is valid for green but would be out of range for red.
    EXPECT_EQ(display.SaturationTable(0)[62], 31);
    EXPECT_EQ(display.SaturationTable(1)[100], 63);
    EXPECT_EQ(display.ChannelTable(0)[255], 0xF800);
    // Levels are scaled by 31 / 255 and rounded down: 128 gives 15, and 15 << 11 is 0x7800. Just
    // dropping the low three bits would give 16, which is 0x8000.
    EXPECT_EQ(display.ChannelTable(0)[128], 0x7800);
    // Init leaves the display inactive, and an inactive display refuses to redraw, so the flag has
    // to be set by hand.
    display.displayActive = true;
    EXPECT_TRUE(display.Redraw());
}

TEST(DDInterface, RefusesOtherThreadsUnknownDepthsAndMissingDevices) {
    BasicDisplayHost host;
    DDInterface display(&host);
    ASSERT_EQ(display.Init(nullptr, true), RESULT_OK);
    Platform::Surface* before = display.GetDrawSurface();
    int result = -1;
    // Init is accepted only from the thread the display belongs to. The call must be refused
    // before anything is rebuilt, which is why the draw surface is compared with the earlier
    // pointer. Joining at once makes the result readable here.
    std::thread([&] { result = display.Init(nullptr, true); }).join();
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_EQ(display.GetDrawSurface(), before);
    EXPECT_FALSE(display.displayActive);

    // The masks describe an ordinary 24-bit layout; it is the depth that is refused. This refusal
    // has its own result code and leaves the error text empty, unlike the device failure below.
    host.nullDevice.format = Platform::PixelFormat{24, 0xFF0000, 0xFF00, 0xFF};
    EXPECT_EQ(display.Init(nullptr, true), RESULT_INVALID_COLORDEPTH);
    EXPECT_EQ(display.GetErrorText(), "");

    host.deviceFails = true;
    EXPECT_EQ(display.Init(nullptr, true), RESULT_DD_CREATE_FAIL);
    EXPECT_NE(display.GetErrorText().find("DirectDrawCreate: "), std::string::npos);
    std::string kept = display.GetErrorText();
    // A zero code is not a failure: CheckResult returns false and leaves the earlier message in
    // place, so a later success does not wipe out the reason for a failure.
    EXPECT_FALSE(display.CheckResult(0, "Other"));
    EXPECT_EQ(display.GetErrorText(), kept);
}

TEST(DDInterface, ClampsTheRefreshRateAndFlagsBrokenSync) {
    // The rate is held between 60 and 100 Hz, and an unknown rate counts as 60. The period is 1000
    // / rate rounded down, so 75 Hz gives 13 ms. In these cases sync is flagged as broken exactly
    // when the reported rate could not be used as it was.
    struct Case {
        bool known;
        int hz;
        int rate;
        int ms;
        bool broken;
    } cases[] = {{false, 0, 60, 16, true},
                 {true, 59, 60, 16, true},
                 {true, 120, 100, 10, true},
                 {true, 75, 75, 13, false}};
    for (const Case& c : cases) {
        BasicDisplayHost host;
        host.nullDevice.refreshRateKnown = c.known;
        host.nullDevice.refreshRate = c.hz;
        DDInterface display(&host);
        ASSERT_EQ(display.Init(nullptr, true), RESULT_OK);
        EXPECT_EQ(display.refreshRate, c.rate) << c.hz;
        EXPECT_EQ(display.millisecondsPerRefresh, c.ms) << c.hz;
        EXPECT_EQ(host.vsyncBroken, c.broken) << c.hz;
    }
}

TEST(DDInterface, PresentsTheDrawnFrameInTheWindowWindowedAndFullScreen) {
    for (bool windowed : {true, false}) {
        NullDisplay d(Platform::PixelFormat::Xrgb8888(), windowed);
        ASSERT_EQ(d.result, RESULT_OK);
        DDImage* screen = d.display->GetScreenImage();
        // The stored value is slightly darker than the requested one: 255 * 10 >> 8 is 9, 20
        // becomes 19 (0x13) and 30 becomes 29 (0x1D).
        screen->FillRect(Rect(0, 0, 64, 48), Color(10, 20, 30), DrawMode::Normal);
        ASSERT_TRUE(d.display->Redraw());
        EXPECT_EQ(d.window.presentCount, 1);
        // 32-bit fills store (M * v) >> 8 per channel.
        EXPECT_EQ(d.window.lastPixel & 0xFFFFFF, 0x09131Du);
        d.display->displayActive = false;
        // An inactive display reports failure and must not reach the window, so the count stays at
        // 1.
        EXPECT_FALSE(d.display->Redraw());
        EXPECT_EQ(d.window.presentCount, 1);
    }
}

TEST(DDInterface, OnlyThePartsNotedAsChangedAreCopiedAndPresented) {
    // Turns the presented rectangles into text so that their number, order and edges are compared
    // at once. Right and bottom are exclusive: x 5, y 10, width 20, height 2 reads "5,10-25,12 ".
    const auto shownRects = [](const Platform::NullWindow& window) {
        std::string rects;
        for (const Platform::SurfaceRect& r : window.lastChanged)
            rects += std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                     "," + std::to_string(r.bottom) + " ";
        return rects;
    };
    NullDisplay d;
    ASSERT_EQ(d.result, RESULT_OK);
    DDImage* screen = d.display->GetScreenImage();
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_TRUE(d.window.lastWhole); // the first frame: all of it

    screen->FillRect(Rect(5, 10, 20, 2), Color(10, 20, 30), DrawMode::Normal);
    // Drawing alone does not tell the display what to copy; the caller has to note the rectangle
    // before the next Redraw.
    d.display->NoteChangedRects({Rect(5, 10, 20, 2)});
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_FALSE(d.window.lastWhole);
    EXPECT_EQ(shownRects(d.window), "5,10-25,12 ");
    EXPECT_NE(SurfacePixel(*d.display->GetPrimarySurface(), 5, 10), 0u);
    // A still frame presents nothing; a part not noted is not copied.
    screen->FillRect(Rect(0, 30, 8, 1), Color(1, 2, 3), DrawMode::Normal);
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_FALSE(d.window.lastWhole);
    EXPECT_EQ(shownRects(d.window), "");
    EXPECT_EQ(SurfacePixel(*d.display->GetPrimarySurface(), 0, 30), 0u);

    // After a frame the window could not show, all of it again.
    d.window.presentFails = true;
    // A failed presentation leaves it unknown what the window holds, so the change list can no
    // longer be relied on. The next good frame therefore goes whole, and it also brings over the
    // strip at row 30 that was drawn but never noted.
    EXPECT_FALSE(d.display->Redraw());
    d.window.presentFails = false;
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_TRUE(d.window.lastWhole);
    EXPECT_NE(SurfacePixel(*d.display->GetPrimarySurface(), 0, 30), 0u);
}

// Full screen each frame is flipped in: the back buffer holds the frame before
// last, so it is brought up to date where either frame changed, and the window
// is sent only where the frame differs from the one it shows. Whatever the
// frames change and wherever the cursor goes, the surface shown and what the
// window holds must be the frame drawn with the cursor over it.
TEST(DDInterface, FlippingFullScreenCopiesAndPresentsOnlyTheChangesAndShowsTheWholeFrame) {
    constexpr int kWidth = 64, kHeight = 48, kCursorSize = 4;
    constexpr uint32_t kRed = 0xFF0000;
    NullDisplay d(Platform::PixelFormat::Xrgb8888(), false, kWidth, kHeight);
    ASSERT_EQ(d.result, RESULT_OK);
    MemoryImage cursor;
    std::vector<uint32_t> red(kCursorSize * kCursorSize, 0xFF000000 | kRed);
    cursor.SetBits(red.data(), kCursorSize, kCursorSize);
    d.display->SetCursorImage(&cursor);

    // Stands for the contents of a real window: it changes only where a presentation says so. A
    // changed area left out of the list keeps its old pixels here and is caught by the comparison
    // below.
    std::vector<uint32_t> windowHolds(kWidth * kHeight, 0);
    // Runs during each presentation, including those that a cursor move starts outside Redraw. The
    // primary surface is fetched anew each time, so the copy does not depend on which buffer is in
    // front.
    d.window.onPresent = [&] {
        Platform::Surface& shown = *d.display->GetPrimarySurface();
        std::vector<Platform::SurfaceRect> sent = d.window.lastChanged;
        if (d.window.lastWhole)
            sent.assign(1, {0, 0, kWidth, kHeight});
        for (const Platform::SurfaceRect& r : sent)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    windowHolds[y * kWidth + x] = SurfacePixel(shown, x, y) & 0xFFFFFF;
    };

    // The fixed seed makes runs of one build repeat. The order in which constructor arguments are
    // evaluated is unspecified, so another compiler may build different rectangles from the same
    // numbers.
    std::mt19937 rng(7);
    // Yields 0 to n - 1; n must be above zero because it is the divisor.
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int cursorX = 20, cursorY = 10;
    d.display->SetCursorPos(cursorX, cursorY);
    int partialFrames = 0;
    for (int frame = 0; frame < 80; ++frame) {
        if (frame % 25 == 24) {
            // A new screen: all of it changed.
            d.display->GetScreenImage()->FillRect(Rect(0, 0, kWidth, kHeight), Color(0, below(256), 100),
                                                  DrawMode::Normal);
            d.display->NoteWholeFrameChanged();
        } else if (below(3) != 0) {
            // The origin may be the last pixel while the size goes up to 12, so x 63 with width 12
            // reaches 75. Rectangles crossing the frame's edge are thus part of the test.
            const Rect changed(below(kWidth), below(kHeight), 1 + below(12), 1 + below(12));
            // Blue is at least 10, stored as 9, so a filled pixel can be mistaken neither for the
            // pure red cursor nor for untouched black.
            d.display->GetScreenImage()->FillRect(changed, Color(below(200), below(256), 10 + below(246)),
                                                  DrawMode::Normal);
            d.display->NoteChangedRects({changed});
        }
        if (below(2) != 0) {
            // The range is -4 to 63. At -4 the 4-pixel cursor lies wholly outside, and at 63 a
            // single column remains, so both clipping extremes can occur.
            cursorX = below(kWidth + 4) - 4;
            cursorY = below(kHeight + 4) - 4;
            d.display->SetCursorPos(cursorX, cursorY);
        }
        ASSERT_TRUE(d.display->Redraw());
        partialFrames += d.window.lastWhole ? 0 : 1;

        Platform::Surface& drawn = *d.display->GetDrawSurface();
        Platform::Surface& shown = *d.display->GetPrimarySurface();
        // Mismatches are counted and asserted once per frame, so a failure names the frame instead
        // of stopping at the first pixel.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool underCursor =
                    x >= cursorX && x < cursorX + kCursorSize && y >= cursorY && y < cursorY + kCursorSize;
                // The draw surface never receives the cursor, so it supplies the background. The
                // mask applies only to that second branch, since & binds tighter than the
                // conditional.
                const uint32_t expected = underCursor ? kRed : SurfacePixel(drawn, x, y) & 0xFFFFFF;
                wrong += (SurfacePixel(shown, x, y) & 0xFFFFFF) != expected;
                wrong += windowHolds[y * kWidth + x] != expected;
            }
        ASSERT_EQ(wrong, 0) << "frame " << frame;
    }
    // Only the first frame and those after a new screen go whole.
    EXPECT_GE(partialFrames, 74);
}

TEST(DDInterface, SixteenBitFramesArePresentedAsThirtyTwoBitPixels) {
    NullDisplay d(Platform::PixelFormat::Rgb565());
    ASSERT_EQ(d.result, RESULT_OK);
    d.display->GetScreenImage()->FillRect(Rect(0, 0, 64, 48), Color(255, 255, 255), DrawMode::Normal);
    ASSERT_TRUE(d.display->Redraw());
    // White is 31, 63, 31 in this format. Red and blue become 31 << 3 = 0xF8 and green 63 << 2 =
    // 0xFC; the freed low bits stay zero and the top byte is filled with 0xFF.
    EXPECT_EQ(d.window.lastPixel, 0xFFF8FCF8u);
}

TEST(SurfacePixels, EverySixteenBitValueWidensToTheTopBitsOfEachByte) {
    struct Case {
        Platform::PixelFormat format;
        int redShift, greenShift, greenBits;
    };
    for (const Case& c :
         {Case{Platform::PixelFormat::Rgb565(), 11, 5, 6}, Case{Platform::PixelFormat::Rgb555(), 10, 5, 5}}) {
        std::vector<uint16_t> in(65536 + 3);
        // The multiplier is odd, so 65536 consecutive indices yield each 16-bit value exactly
        // once, in scattered order. The three extra elements keep that coverage although the first
        // pixel is skipped.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<uint16_t>(i * 40503u);
        std::vector<uint32_t> out(in.size());
        // From the second pixel on: an unaligned start and a ragged end.
        SurfacePixels::WidenRow(in.data() + 1, out.data() + 1, static_cast<int>(in.size()) - 1, c.format);
        for (size_t i = 1; i < in.size(); ++i) {
            uint32_t p = in[i];
            uint32_t r = ((p >> c.redShift) & 31) << 3;
            // Green is the channel whose width differs: six bits move up by 2, five bits by 3. For
            // 0x07E0 in the 5-6-5 layout this gives 63 << 2 = 0xFC.
            uint32_t g = ((p >> c.greenShift) & ((1u << c.greenBits) - 1)) << (8 - c.greenBits);
            uint32_t b = (p & 31) << 3;
            ASSERT_EQ(out[i], 0xFF000000u | r << 16 | g << 8 | b) << std::hex << p;
        }
    }
}

TEST(DDInterface, SmallDesktopPresentsInEightHundredBySixHundredWithoutCursor) {
    NullDisplay d;
    // The display was already started once by its constructor, so the changed host setting takes
    // effect only through the second Init below.
    d.host.designSizeAvailable = false;
    ASSERT_EQ(d.display->Init(&d.window, true), RESULT_OK);
    d.display->displayActive = true;
    EXPECT_EQ(d.display->fullScreenMode, Rect(0, 0, 800, 600));
    EXPECT_EQ(d.display->GetPrimarySurface()->Width(), 800);
    MemoryImage cursor;
    std::vector<uint32_t> red(16, 0xFFFF0000);
    cursor.SetBits(red.data(), 4, 4);
    d.display->SetCursorImage(&cursor);
    d.display->SetCursorPos(5, 5);
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_FALSE(d.display->cursorDrawn);
    // A 4x4 cursor at 5,5 would cover 5 to 8 in both directions, so this pixel would be red had it
    // been drawn.
    EXPECT_EQ(SurfacePixel(*d.display->GetPrimarySurface(), 7, 7) & 0xFFFFFF, 0u);
}

TEST(DDInterface, FailedPresentationIsReported) {
    NullDisplay d;
    d.window.presentFails = true;
    EXPECT_FALSE(d.display->Redraw());
    // The message carries the name of the presentation path that failed, here the windowed one.
    EXPECT_NE(d.display->GetErrorText().find("Redraw Windowed: "), std::string::npos);
}

namespace {

// Gives each test a fresh display with a blue frame and an opaque red 10x10 picture. The frame is
// drawn but not yet presented, so the primary surface stays black until a test redraws.
struct CursorFixture : ::testing::Test {
    CursorFixture() {
        std::vector<uint32_t> red(10 * 10, 0xFFFF0000);
        cursor.SetBits(red.data(), 10, 10);
        d.display->GetScreenImage()->FillRect(Rect(0, 0, 64, 48), Color(0, 0, 255), DrawMode::Normal);
    }
    uint32_t Shown(int x, int y) { return SurfacePixel(*d.display->GetPrimarySurface(), x, y) & 0xFFFFFF; }
    NullDisplay d;
    MemoryImage cursor;
    // The fill scales 255 to 255 * 255 >> 8 = 254, hence 0xFE. The cursor's red is copied unscaled
    // and stays 0xFF.
    const uint32_t blue = 0x0000FE;
    const uint32_t red = 0xFF0000;
};

} // namespace

TEST_F(CursorFixture, SetCursorImageReportsChanges) {
    EXPECT_TRUE(d.display->SetCursorImage(&cursor));
    // Setting the picture already in use is no change, so it returns false; replacing it with null
    // is a change again.
    EXPECT_FALSE(d.display->SetCursorImage(&cursor));
    EXPECT_TRUE(d.display->SetCursorImage(nullptr));
}

TEST_F(CursorFixture, SoftwareCursorIsPresentedAndTheDrawSurfaceStaysClean) {
    d.display->SetCursorImage(&cursor);
    d.display->SetCursorPos(20, 10);
    ASSERT_TRUE(d.display->Redraw());
    EXPECT_TRUE(d.display->cursorDrawn);
    EXPECT_EQ(Shown(20, 10), red);
    // The picture covers columns 20 to 29 and rows 10 to 19. This is its last pixel, and column 30
    // is the first one outside.
    EXPECT_EQ(Shown(29, 19), red);
    EXPECT_EQ(Shown(30, 10), blue);
    EXPECT_EQ(SurfacePixel(*d.display->GetDrawSurface(), 20, 10) & 0xFFFFFF, blue);
}

TEST_F(CursorFixture, MovingByOnePixelNeverShowsTheBackgroundAndRestoresExactly) {
    d.display->SetCursorImage(&cursor);
    d.display->SetCursorPos(20, 10);
    d.display->Redraw();
    int presented = d.window.presentCount;
    d.display->SetCursorPos(21, 11);
    // A move outside a redraw is presented at once, and in a single step. Two presentations, one
    // to erase and one to draw, would let the bare background flicker through.
    EXPECT_EQ(d.window.presentCount, presented + 1);
    // Only where the cursor was and where it is, cut to the frame.
    ASSERT_EQ(d.window.lastChanged.size(), 2u);
    EXPECT_EQ(d.window.lastChanged[0].left, 20);
    EXPECT_EQ(d.window.lastChanged[0].top, 10);
    EXPECT_EQ(d.window.lastChanged[1].left, 21);
    EXPECT_EQ(d.window.lastChanged[1].top, 11);
    // The picture itself ends at row 21, yet the rectangle runs to 48: the area handled for the
    // cursor is larger than the picture and is cut at the frame's lower edge.
    EXPECT_EQ(d.window.lastChanged[1].bottom, 48);
    for (int y = 11; y < 21; ++y)
        for (int x = 21; x < 31; ++x)
            ASSERT_EQ(Shown(x, y), red) << x << "," << y;
    EXPECT_EQ(Shown(20, 10), blue);
    EXPECT_EQ(Shown(21, 10), blue);
    // Partly outside the presentation: cut, and restored to the exact background.
    d.display->SetCursorPos(60, 45);
    EXPECT_EQ(Shown(63, 47), red);
    // Puts the saved background back. If the move by one pixel had saved the overlap with the old
    // cursor still on it, red pixels would remain and the full scan below would find them.
    d.display->RestoreCursorArea(d.display->GetPrimarySurface(), true);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Shown(x, y), blue) << x << "," << y;
}

TEST_F(CursorFixture, PositionsDuringARedrawAreOnlyRecorded) {
    d.display->SetCursorImage(&cursor);
    d.display->inRedraw = true;
    d.display->SetCursorPos(30, 30);
    d.display->inRedraw = false;
    EXPECT_EQ(d.display->cursorX, 30);
    EXPECT_FALSE(d.display->cursorDrawn);
    // Black rather than blue, because no frame has been presented yet: the move neither drew the
    // cursor nor touched the surface.
    EXPECT_EQ(Shown(30, 30), 0u);
}

TEST_F(CursorFixture, TheWindowSystemShowsThePictureWhenItCan) {
    d.display->GetDevice();
    // The cast is unchecked, so it holds only while the display runs on the null device.
    auto& mouse = static_cast<Platform::NullMouseCursor&>(d.display->GetDevice()->Cursor());
    // Must be set before the picture is handed over, as that is when the choice between system and
    // software cursor is made.
    mouse.acceptPictures = true;
    d.display->SetCursorImage(&cursor);
    EXPECT_TRUE(d.display->IsCursorShownBySystem());
    EXPECT_EQ(mouse.pictureWidth, 10);
    EXPECT_EQ(mouse.picture[0], 0xFFFF0000u);
    d.display->SetCursorPos(20, 10);
    d.display->Redraw();
    EXPECT_FALSE(d.display->cursorDrawn);
    EXPECT_EQ(Shown(20, 10), blue);
}

TEST_F(CursorFixture, CursorNumbersShowShapesOrPictures) {
    auto& mouse = static_cast<Platform::NullMouseCursor&>(d.display->GetDevice()->Cursor());
    CursorSet set;
    // 13 is beyond the accepted cursor numbers, while 12 is still accepted further down. An
    // unknown number asked for its shape falls back to the arrow.
    EXPECT_FALSE(set.SetCursorImage(13, &cursor));
    EXPECT_EQ(CursorSet::ShapeOf(99), Platform::SystemCursor::Arrow);
    EXPECT_EQ(CursorSet::ShapeOf(10), Platform::SystemCursor::Wait);
    set.SetCursorImage(1, &cursor);
    set.SetCursor(1);
    set.Enforce(d.display.get(), {});
    // A picture is registered for number 1, but custom cursors are still off, so the system shape
    // is shown and the display gets no picture.
    EXPECT_EQ(mouse.current, Platform::SystemCursor::PointingHand);
    EXPECT_EQ(d.display->cursorImage, nullptr);

    set.EnableCustomCursors(true);
    EXPECT_TRUE(set.Enforce(d.display.get(), {}));
    EXPECT_EQ(d.display->cursorImage, &cursor);
    // The system pointer is hidden while the display draws the picture; otherwise two cursors
    // would be visible.
    EXPECT_EQ(mouse.current, Platform::SystemCursor::Hidden);

    set.EnableCustomCursors(false);
    set.SetCursorImage(12, &cursor);
    set.SetCursor(12);
    // Number 12 shows its picture even with custom cursors off. The display already holds that
    // same picture from number 1, so nothing changes and the result is false.
    EXPECT_FALSE(set.Enforce(d.display.get(), {}));
    EXPECT_EQ(d.display->cursorImage, &cursor);

    CursorState outside;
    outside.mouseIn = false;
    // With the mouse outside, the picture is dropped and the plain arrow returns, whatever number
    // is selected.
    EXPECT_TRUE(set.Enforce(d.display.get(), outside));
    EXPECT_EQ(d.display->cursorImage, nullptr);
    EXPECT_EQ(mouse.current, Platform::SystemCursor::Arrow);
}

TEST(PlatformCursor, BuiltInHandsHaveTheirHotSpots) {
    EXPECT_EQ(Platform::PointingHandCursor().hotX, 11);
    EXPECT_EQ(Platform::PointingHandCursor().hotY, 4);
    EXPECT_EQ(Platform::OpenHandCursor().hotX, 15);
    EXPECT_EQ(Platform::OpenHandCursor().hotY, 10);
    // The finger tip is drawn (AND bit clear) near the hot spot.
    const auto& hand = Platform::PointingHandCursor();
    // Rows take 4 bytes, one bit per pixel. Row 4, byte 1, bit 3 from the left is column 8 + 3 =
    // 11, which is exactly the hot spot.
    EXPECT_EQ(hand.andMask[4 * 4 + 1] & (0x80 >> 3), 0);
}

TEST(DDInterface, FullScreenModeFollowsTheRecordedModes) {
    struct Case {
        std::vector<Platform::DisplayMode> modes;
        int displayWidth;
        bool aspectCorrected;
    } cases[] = {
        {{{1024, 768, 32, 60}, {1680, 1050, 32, 60}}, 1024, false}, // the design size is offered
        {{{1280, 1024, 32, 60}, {1680, 1050, 32, 60}}, 1680, true}, // only the desktop's size
    };
    for (const Case& c : cases) {
        // Without this the 1024x768 mode from the first case would still be recorded, and the
        // second case would find the design size.
        GetDisplayModeMap().clear();
        BasicDisplayHost host;
        host.nullDevice.modes = c.modes;
        host.nullDevice.desktopWidth = 1680;
        host.nullDevice.desktopHeight = 1050;
        DDInterface display(&host);
        ASSERT_EQ(display.Init(nullptr, false), RESULT_OK);
        EXPECT_EQ(display.displayWidth, c.displayWidth);
        EXPECT_EQ(display.aspectCorrected, c.aspectCorrected);
        // Whichever mode is chosen, the picture keeps its 1024x768 design size; only the display
        // size and the aspect flag differ between the cases.
        EXPECT_EQ(display.presentation, Rect(0, 0, 1024, 768));
        EXPECT_EQ(display.fullScreenMode, Rect(0, 0, 1024, 768));
        EXPECT_EQ(display.GetBackBuffer()->Width(), 1024);
    }
    GetDisplayModeMap().clear();
}

namespace {

// Answers the cursor thread from plain fields, so time advances only when a test changes it.
struct FakeCursorHost : CursorThreadHost {
    bool IsCursorThreadPaused() override { return paused; }
    bool GetCursorThreadMouse(int& mx, int& my) override {
        mx = x;
        my = y;
        return true;
    }
    int GetDrawCount() override { return draws; }
    uint32_t GetCursorThreadTime() override { return now; }
    uint32_t GetNextDrawTime() override { return next; }
    bool paused = false;
    int x = 0, y = 0, draws = 0;
    uint32_t now = 1000, next = 1000;
};

} // namespace

TEST_F(CursorFixture, CursorThreadMovesTheCursorOnlyWhenFramesAreLate) {
    d.display->SetCursorImage(&cursor);
    FakeCursorHost host;
    CursorThread thread;
    host.x = 20;
    host.y = 10;
    host.now = 1010; // a frame 10 ms ago: the next frame draws the cursor
    thread.Step(*d.display, host);
    EXPECT_EQ(d.display->cursorX, 20);
    EXPECT_FALSE(d.display->cursorDrawn);
    host.now = 1022; // 60 Hz: more than 16 + 5 ms without a frame
    // The mouse has not moved since the last step, yet the cursor is drawn now: the earlier step
    // only recorded the position, and 1022 - 1000 = 22 exceeds the limit of 21.
    thread.Step(*d.display, host);
    EXPECT_TRUE(d.display->cursorDrawn);
    EXPECT_EQ(Shown(20, 10), red);
    // While loading, the earliest next frame lies ahead: the unsigned difference
    // is huge, so every move is drawn at once.
    host.next = 5000;
    host.x = 30;
    // 1022 - 5000 wraps to 4294963318 in 32 bits, far above the limit. A signed difference would
    // be negative and hold the cursor back.
    thread.Step(*d.display, host);
    EXPECT_EQ(d.display->drawnCursorX, 30);
    host.paused = true;
    host.x = 40;
    // While paused the thread ignores the new position, so the cursor stays drawn at 30.
    thread.Step(*d.display, host);
    EXPECT_EQ(d.display->drawnCursorX, 30);
}

TEST_F(CursorFixture, CursorThreadRunsAndStops) {
    FakeCursorHost host;
    host.x = 5;
    host.next = 0;
    host.now = 100000;
    CursorThread thread;
    // The thread works through these two pointers, so both objects must outlive it. The host's
    // fields are not synchronised; they are set before the start and left alone while it runs.
    thread.Start(d.display.get(), &host);
    EXPECT_TRUE(thread.IsRunning());
    // Waits for the thread to pick up the position instead of assuming a fixed delay, and ends
    // early once it has.
    for (int i = 0; i < 2000 && d.display->cursorX != 5; ++i) // ten seconds at the most
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(d.display->cursorX, 5);
}
