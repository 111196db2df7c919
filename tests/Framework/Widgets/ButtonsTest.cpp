/*
 * Drives push buttons, a checkbox, a slider and a scroll bar through a test widget manager and
 * compares the calls written to a listener log, the widgets' public fields, or the pixels of an
 * in-memory canvas. Input goes through the manager's mouse calls and time passes when a test asks
 * for frame updates, so the order of logged events is exact. The drawing checks call Draw on a
 * canvas directly. The slider and scroll bar fixtures extend the common one and register their
 * widget in the constructor, so their tests start with it in place.
 */
#include "StockWidgetSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/ButtonWidget.h"
#include "Framework/Widgets/Checkbox.h"
#include "Framework/Widgets/DialogButton.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "TestWidgetManager.h"

#include <gtest/gtest.h>

using Kit::Color;
using Kit::WidgetManager;
using Log = std::vector<std::string>;

namespace {

class StockWidgetTest : public ::testing::Test {
protected:
    // One frame update counts as 10 ms for the widgets: the paging test below reaches its 250 ms
    // mark after 25 ticks.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            manager.UpdateFrame();
    }

    TestWidgetManager manager{400, 300, true};
    ListenerLog log;
};

TEST_F(StockWidgetTest, ButtonReleaseCountsOnlyOverTheButton) {
    // Button at (10, 10, 50, 20); the mouse path is a list of moves between the
    // press at (20, 20) and the release at the last point.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> path;
        Log expected;
    } cases[] = {
        {"release over it", {{25, 20}}, {"enter 7", "press 7", "held 7", "held 7", "release 7"}},
        {"moved off", {{200, 200}}, {"enter 7", "press 7", "held 7", "leave 7"}},
        {"off and back",
         {{200, 200}, {30, 25}},
         {"enter 7", "press 7", "held 7", "leave 7", "enter 7", "held 7", "release 7"}},
    };
    // In the "off and back" case the tick at (200, 200) logs nothing, while the return to (30, 25)
    // logs a new enter and its tick a held event. The release then still counts, because the
    // button stayed pressed during the excursion.
    for (const auto& c : cases) {
        Kit::ButtonWidget button(7, &log);
        button.Resize(10, 10, 50, 20);
        manager.AddWidget(&button);
        // Cleared after AddWidget, so that the comparison starts at the first mouse move.
        log.calls.clear();
        manager.MouseMove(20, 20);
        manager.MouseDown(20, 20, 1);
        Ticks(1);
        for (auto [px, py] : c.path) {
            manager.MouseMove(px, py);
            Ticks(1); // no held event while the mouse is off the button
        }
        manager.MouseUp(c.path.back().first, c.path.back().second, 1);
        EXPECT_EQ(log.calls, c.expected) << c.name;
        // Parks the mouse outside the button before it is removed. The next case expects its log
        // to open with an enter event, and any leave logged here is wiped by the clear above.
        manager.MouseMove(390, 290);
        manager.RemoveWidget(&button);
    }
}

TEST_F(StockWidgetTest, ButtonWithoutAppFocusConfirmsNoRelease) {
    Kit::ButtonWidget button(3, &log);
    button.Resize(0, 0, 40, 40);
    manager.AddWidget(&button);
    manager.MouseMove(5, 5);
    manager.MouseDown(5, 5, 1);
    // Focus is lost between press and release, so the release over the button goes unreported.
    manager.appHasFocus = false;
    manager.MouseUp(5, 5, 1);
    EXPECT_EQ(log.calls, (Log{"enter 3", "press 3"}));
}

TEST_F(StockWidgetTest, OverPictureFadesOutFromFullAfterLeaving) {
    Kit::MemoryImage picture;
    picture.Create(4, 4);
    Kit::ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 20, 20);
    button.buttonImage = &picture;
    button.overRect = Kit::Rect(0, 0, 2, 2);
    // Quarter steps are exact in binary floating point, which lets the sequence below be compared
    // with plain equality.
    button.overAlphaSpeed = 0.25;
    manager.AddWidget(&button);
    manager.MouseMove(5, 5);
    manager.MouseMove(100, 100);
    // Leaving puts the alpha at full before any tick has run. Five ticks then give 0.75, 0.5, 0.25
    // and 0, and the fifth shows that it stops at 0 instead of going negative.
    EXPECT_DOUBLE_EQ(button.overAlpha, 1.0);
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        Ticks(1);
        seen.push_back(button.overAlpha);
    }
    EXPECT_EQ(seen, (std::vector<double>{0.75, 0.5, 0.25, 0.0, 0.0}));
}

TEST_F(StockWidgetTest, CheckboxTogglesOnAnyClickAndDrawsACross) {
    Kit::Checkbox box(nullptr, nullptr, 4, &log);
    box.Resize(0, 0, 10, 10);
    manager.AddWidget(&box);
    manager.MouseMove(5, 5);
    // Button -1 is the right button; it toggles the box just as a left click would.
    manager.MouseDown(5, 5, -1);
    manager.MouseUp(5, 5, -1);
    // The second argument decides whether the listener is told. This silent change adds no entry,
    // so the two logged calls come from the click and from the reported SetChecked that follows.
    box.SetChecked(false, false);
    box.SetChecked(true, true);
    EXPECT_EQ(log.calls, (Log{"checked 4 1", "checked 4 1"}));

    Kit::MemoryImage canvas;
    canvas.Create(10, 10);
    Kit::Graphics g(&canvas);
    box.Draw(&g);
    // Pixels are stored row by row, so (x, y) is at y * 10 + x. The point (5, 2) checked last lies
    // inside the outline and off both diagonals of the cross.
    uint32_t* bits = canvas.GetBits();
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0xFFFFFFu); // outline
    const uint32_t centre = bits[5 * 10 + 5]; // on the cross: yellow
    // Red and green may fall a little short of 255, since the cross need not cover its pixels
    // completely; blue must be exactly 0.
    EXPECT_GE((centre >> 16) & 0xFF, 0xF0u);
    EXPECT_GE((centre >> 8) & 0xFF, 0xF0u);
    EXPECT_EQ(centre & 0xFF, 0u);
    EXPECT_EQ(bits[2 * 10 + 5] & 0xFFFFFF, 0x505050u); // background
}

// Drops the top byte, so callers compare colour without alpha.
uint32_t PixelAt(Kit::MemoryImage& image, int x, int y) {
    return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFF;
}

TEST_F(StockWidgetTest, BevelLookFollowsPressAndInversion) {
    const struct {
        bool inverted, held;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {false, false, 0xFFFFFF, 0xD4D4D4},
        {false, true, 0xD4D4D4, 0xFFFFFF},
        {true, false, 0xD4D4D4, 0xFFFFFF},
        {true, true, 0xFFFFFF, 0xD4D4D4},
    };
    // Holding and inversion cancel out: either one alone swaps the light and dark corners, and
    // both together give the raised look again.
    for (const auto& c : cases) {
        Kit::ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 20, 10);
        button.inverted = c.inverted;
        // The held look needs the button both down and under the mouse, so the two flags are set
        // together.
        button.isDown = button.isOver = c.held;
        Kit::MemoryImage canvas;
        canvas.Create(20, 10);
        Kit::Graphics g(&canvas);
        button.Draw(&g);
        EXPECT_EQ(PixelAt(canvas, 0, 0), c.topLeft) << c.inverted << c.held;
        EXPECT_EQ(PixelAt(canvas, 19, 9), c.bottomRight) << c.inverted << c.held;
    }
}

TEST_F(StockWidgetTest, AllLooksFromRectanglesOfOnePicture) {
    Kit::MemoryImage picture; // three 4 x 4 looks side by side: red, green, blue
    picture.Create(12, 4);
    Kit::Graphics painter(&picture);
    const Color bands[] = {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        painter.SetColor(bands[i]);
        painter.FillRect(i * 4, 0, 4, 4);
    }
    const struct {
        bool over, down;
        uint32_t expected;
    } cases[] = {{false, false, 0xFF0000}, {true, false, 0x00FF00}, {true, true, 0x0000FF}};
    // The expected colour tells which rectangle was picked: the down look wins when the button is
    // both over and down.
    for (const auto& c : cases) {
        Kit::ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 4, 4);
        button.buttonImage = &picture;
        button.normalRect = Kit::Rect(0, 0, 4, 4);
        button.overRect = Kit::Rect(4, 0, 4, 4);
        button.downRect = Kit::Rect(8, 0, 4, 4);
        button.isOver = c.over;
        button.isDown = c.down;
        Kit::MemoryImage canvas;
        canvas.Create(4, 4);
        Kit::Graphics g(&canvas);
        button.Draw(&g);
        // Compares the upper four bits of each channel, so slight rounding in the drawing passes:
        // 0xFC0000 would still count as red.
        EXPECT_EQ(PixelAt(canvas, 2, 2) & 0xF0F0F0, c.expected & 0xF0F0F0) << c.over << c.down;
    }
}

// ---- Slider -------------------------------------------------------------------

class SliderTest : public StockWidgetTest {
protected:
    // A 10-pixel thumb in a 110-pixel slider leaves 100 pixels of travel, so value 0.5 puts the
    // thumb at x 50.
    SliderTest() : slider(nullptr, &thumb, 9, &log) {
        thumb.Create(10, 10);
        slider.Resize(0, 0, 110, 10);
        manager.AddWidget(&slider);
    }
    // Declared before the slider, so the picture outlives the widget that points to it.
    Kit::MemoryImage thumb;
    Kit::Slider slider;
};

TEST_F(SliderTest, SetValueClampsAndTellsNobody) {
    const struct {
        double set;
        double expected;
    } cases[] = {{-0.5, 0.0}, {0.25, 0.25}, {1.0, 1.0}, {7.0, 1.0}};
    for (const auto& c : cases) {
        slider.SetValue(c.set);
        EXPECT_DOUBLE_EQ(slider.value, c.expected) << c.set;
    }
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(SliderTest, DraggingBelowTheRangeReportsTheClampedValue) {
    slider.SetValue(0.5); // thumb at x 50
    manager.MouseMove(55, 5);
    manager.MouseDown(55, 5, 1);
    // The thumb was grabbed 5 pixels from its left edge, so this asks for x -85, which is held at
    // value 0.
    manager.MouseMove(-80, 5);
    manager.MouseUp(-80, 5, 1);
    EXPECT_EQ(log.sliderValues, (std::vector<double>{0.0, 0.0})); // the drag, then the release
    EXPECT_DOUBLE_EQ(slider.value, 0.0);
}

TEST_F(SliderTest, TrackClickReportsOnceOnRelease) {
    manager.MouseMove(99, 5);
    manager.MouseDown(99, 5, 1);
    EXPECT_TRUE(log.sliderValues.empty());
    manager.MouseUp(99, 5, 1);
    ASSERT_EQ(log.sliderValues.size(), 1u);
    // 99 / 110 = 0.9: the pointer's share of the whole width, not of the 100 pixels of thumb
    // travel.
    EXPECT_DOUBLE_EQ(log.sliderValues[0], 0.9);
}

// ---- Scroll bar ----------------------------------------------------------------

class ScrollbarTest : public StockWidgetTest {
protected:
    ScrollbarTest() : bar(5, &log) {
        bar.ResizeScrollbar(0, 0, 16, 216); // track 184 between two 16-pixel arrows
        manager.AddWidget(&bar);
    }
    Kit::ScrollbarWidget bar;
};

TEST_F(ScrollbarTest, ContentThatFitsDisablesTheBar) {
    const struct {
        double maxValue, pageSize;
        bool disabled;
        int thumbSize, thumbPos;
    } cases[] = {
        {10, 20, true, 0, 16},
        {20, 20, true, 184, 16},
        {40, 20, false, 92, 16},
        {1000, 1, false, 8, 16},
    };
    // The thumb takes pageSize / maxValue of the track: 184 * 20 / 40 = 92. For 1 / 1000 that
    // would be under a pixel, so the minimum of 8 applies. Content shorter than a page leaves no
    // thumb at all. Position 16 is just below the up arrow.
    for (const auto& c : cases) {
        bar.SetPageSize(c.pageSize);
        bar.SetMaxValue(c.maxValue);
        EXPECT_EQ(bar.disabled, c.disabled) << c.maxValue << "/" << c.pageSize;
        EXPECT_EQ(bar.upButton->disabled, c.disabled);
        EXPECT_EQ(bar.GetThumbSize(), c.thumbSize) << c.maxValue << "/" << c.pageSize;
        EXPECT_EQ(bar.GetThumbPosition(), c.thumbPos);
    }
}

TEST_F(ScrollbarTest, ValueChangesAreReported) {
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    bar.SetValue(50);
    log.calls.clear();
    // Values run from 0 to maxValue - pageSize, here 90.
    bar.SetValue(-5); // clamping reports, then SetValue reports
    EXPECT_EQ(log.calls, (Log{"scroll 5 0", "scroll 5 0"}));
    log.calls.clear();
    bar.SetValue(80);
    log.calls.clear();
    // The limit becomes 60 - 10 = 50, so the value 80 is pulled back and reported once, as no
    // SetValue call adds its own report.
    bar.SetMaxValue(60); // clamped once to 50
    EXPECT_EQ(log.calls, (Log{"scroll 5 50"}));
    EXPECT_TRUE(bar.AtBottom());
}

TEST_F(ScrollbarTest, HeldArrowStepsOnceThenRepeatsEveryTick) {
    bar.SetMaxValue(1000);
    bar.SetPageSize(10);
    manager.MouseMove(8, 210); // the down arrow
    manager.MouseDown(8, 210, 1);
    std::vector<int> values;
    // Index i holds the value after i + 1 ticks, so the first repeat, on tick 25, appears at index
    // 24.
    for (int i = 0; i < 27; ++i) {
        Ticks(1);
        values.push_back(static_cast<int>(bar.value));
    }
    manager.MouseUp(8, 210, 1);
    // One step at the press, 24 quiet ticks, then one step per tick.
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[23], 1);
    EXPECT_EQ(values[24], 2);
    EXPECT_EQ(values[25], 3);
    EXPECT_EQ(values[26], 4);
}

TEST_F(ScrollbarTest, HeldTrackPagesUntilTheThumbReachesThePointer) {
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    manager.MouseMove(8, 190);
    manager.MouseDown(8, 190, 1);
    EXPECT_EQ(bar.value, 10); // one page at the press
    // Mode 2 stands for paging down while the track is held; it returns to 0 once the paging
    // stops.
    EXPECT_EQ(bar.updateMode, 2);
    Ticks(24);
    EXPECT_EQ(bar.value, 10);
    Ticks(1);
    EXPECT_EQ(bar.value, 20); // 250 ms after the press
    Ticks(5);
    EXPECT_EQ(bar.value, 30); // then every 50 ms
    // Far more time than needed: 2000 ms would allow 40 pages, while the value can rise no higher
    // than 90. The stop must therefore come from the thumb reaching the pointer.
    Ticks(200);
    EXPECT_EQ(bar.updateMode, 0);
    EXPECT_EQ(bar.ThumbCompare(8, 190), 0); // stopped with the thumb under the pointer
    manager.MouseUp(8, 190, 1);
}

} // namespace
