/*
 * Calls the control reader functions directly on small XML documents and compares their return
 * values and outputs, without a container. Outputs are preset to recognisable values, so a test
 * can tell a value that was written from one left alone. The last tests cover drawing an image in
 * three slices, through an image that records blits instead of painting, and a fader that colours
 * a rectangle. ProblemLog is there to catch the reports bad input causes; their text is not
 * checked here.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/FadeGUIRect.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace ControlTest;

namespace {

TEST(ControlReaders, ImageElementsGiveTheImageAndItsSourceRectangle) {
    TestImages images;
    ProblemLog problems;
    images.Add("IMAGE_A", 60, 20);
    const struct {
        const char* xml;
        bool found;
        Rect rect;
    } rows[] = {
        {"<Normal>IMAGE_A</Normal>", true, {0, 0, 60, 20}},
        {"<Normal rect='20 0 20 20'>IMAGE_A</Normal>", true, {20, 0, 20, 20}},
        {"<Normal rect='20 0'>IMAGE_A</Normal>", true, {0, 0, 0, 0}},
        {"<Normal rect='1 2 3 4'>IMAGE_MISSING</Normal>", false, {0, 0, 0, 0}},
        {"<Normal/>", false, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        XmlDoc doc(row.xml);
        // Image and rectangle start with values no row expects, so every row proves that both were
        // overwritten. An incomplete rect attribute gives an empty rectangle but still finds the
        // image; a missing image clears both outputs.
        MemoryImage before;
        Image* image = &before;
        Rect rect(9, 9, 9, 9);
        EXPECT_EQ(ReadImageElement(doc.Root(), image, rect), row.found) << row.xml;
        EXPECT_EQ(image != nullptr, row.found) << row.xml;
        EXPECT_EQ(rect, row.rect) << row.xml;
    }
    Image* kept = nullptr;
    Rect rect(1, 1, 1, 1);
    // Without an element nothing is written, unlike an element that names no image, which zeroes
    // the rectangle.
    EXPECT_FALSE(ReadImageElement(nullptr, kept, rect));
    EXPECT_EQ(rect, Rect(1, 1, 1, 1));
}

TEST(ControlReaders, RenderModeWordsInAnyCase) {
    ProblemLog problems;
    const struct {
        const char* xml;
        bool read;
        int mode;
    } rows[] = {
        {"<M>box</M>", true, RenderBox},
        {"<M>Box</M>", true, RenderBox},
        {"<M>STRETCH</M>", true, RenderStretch},
        {"<M>normal</M>", true, RenderNormal},
        {"<M>tiled</M>", true, 7},
        {"<M></M>", false, 7},
    };
    for (const auto& row : rows) {
        XmlDoc doc(row.xml);
        // 7 marks an untouched mode. For "tiled" the result is true although the mode stays 7, so
        // true means that the element held text, not that the mode was set.
        int mode = 7;
        EXPECT_EQ(ReadRenderMode(doc.Root(), mode), row.read) << row.xml;
        EXPECT_EQ(mode, row.mode) << row.xml;
    }
    int mode = 7;
    EXPECT_FALSE(ReadRenderMode(nullptr, mode));
}

TEST(ControlReaders, ButtonColoursFillThePressedDisabledAndSelectedEntries) {
    ProblemLog problems;
    // Differs from each colour the rows set, so it shows which entries were left alone.
    const Color unset(1, 2, 3, 4);
    const Color text(0x11, 0x22, 0x33, 0xFF);
    const Color hilite(0x44, 0x55, 0x66, 0x80);
    const Color black(0, 0, 0, 255);
    const struct {
        const char* xml;
        std::vector<Color> expected; // entries 0 to 8
    } rows[] = {
        {"<Colors><Text>0xFF112233</Text></Colors>",
         {text, unset, text, text, text, unset, unset, unset, unset}},
        {"<Colors><TextHilite>0x80445566</TextHilite></Colors>",
         {unset, hilite, hilite, black, black, unset, unset, unset, unset}},
        {"<Colors><Text>0xFF112233</Text><TextHilite>0x80445566</TextHilite><TextSelected>0x80445566</"
         "TextSelected>"
         "<Bkg>0xFF0000</Bkg></Colors>",
         {text, hilite, hilite, text, hilite, unset, unset, unset, Color(255, 0, 0, 0)}},
    };
    for (const auto& row : rows) {
        XmlDoc doc(row.xml);
        Widget widget;
        for (int i = 0; i < 9; ++i)
            widget.SetColor(i, unset);
        EXPECT_TRUE(ReadButtonColors(doc.Root(), &widget));
        EXPECT_EQ(widget.colors, row.expected) << row.xml;
    }
    // Other lists write only what is present, growing the table as needed.
    XmlDoc doc("<Colors><Select>0xFF000001</Select></Colors>");
    // A new widget starts without the entry that Select writes, index 4, so the table grows to
    // five colours.
    Widget widget;
    EXPECT_TRUE(ReadListColors(doc.Root(), &widget));
    ASSERT_EQ(widget.colors.size(), 5u);
    EXPECT_EQ(widget.colors[4], Color(0, 0, 1, 255));
    EXPECT_FALSE(ReadPanelColors(nullptr, &widget));
    EXPECT_FALSE(ReadLabelColors(doc.Root(), nullptr));
}

TEST(ControlReaders, SizeFromImage) {
    MemoryImage image;
    image.Create(30, 40);
    const struct {
        Image* image;
        Rect rect;
        int width, height;
    } rows[] = {
        {&image, {5, 5, 10, 20}, 10, 20},
        {&image, {0, 0, 0, 7}, 30, 40},
        {nullptr, {0, 0, 0, 0}, 3, 3},
        {nullptr, {0, 0, 8, 0}, 8, 0},
    };
    for (const auto& row : rows) {
        Widget widget;
        widget.width = widget.height = 3;
        SizeFromImage(widget, row.image, row.rect);
        EXPECT_EQ(widget.width, row.width);
        EXPECT_EQ(widget.height, row.height);
    }
}

TEST(ControlReaders, InteractiveAndPassiveDefaults) {
    ProblemLog problems;
    const struct {
        const char* xml;
        bool interactive;
        bool finger, mouse, visible, clip;
    } rows[] = {
        {"<C/>", true, true, true, true, true},
        {"<C/>", false, false, false, true, true},
        {"<C visible='false' clip='FALSE'><AllowMouse>FALSE</AllowMouse></C>", true, true, false, false,
         false},
        {"<C><AllowMouse>TRUE</AllowMouse><DoFinger>true</DoFinger></C>", false, true, true, true, true},
    };
    for (const auto& row : rows) {
        XmlDoc doc(row.xml);
        Widget widget;
        if (row.interactive)
            ReadInteractiveSettings(doc.Root(), widget);
        else
            ReadPassiveSettings(doc.Root(), widget);
        EXPECT_EQ(widget.doFinger, row.finger) << row.xml;
        EXPECT_EQ((widget.flagsRemove & WidgetFlagAllowMouse) == 0, row.mouse) << row.xml;
        EXPECT_EQ(widget.visible, row.visible) << row.xml;
        EXPECT_EQ(widget.clip, row.clip) << row.xml;
    }
}

// Writes down where each blit lands.
class BlitLog : public Image {
public:
    // Large enough to hold every strip drawn below, so the image's edge does not cut the blits.
    BlitLog() {
        width = 200;
        height = 100;
    }
    // No scaling is involved, so the source size is also the size drawn. A clipped blit shows up
    // as a smaller source rectangle.
    void Blt(Image*, int x, int y, const Rect& source, const Color&, int) override {
        blits.push_back({Rect(x, y, source.width, source.height), source.x});
    }
    struct Blit {
        Rect dest;
        // Tells which third of the strip was drawn: 0, 10 or 20 in the horizontal case.
        int sourceX;
        bool operator==(const Blit& o) const { return dest == o.dest && sourceX == o.sourceX; }
    };
    std::vector<Blit> blits;
};

TEST(ControlReaders, ThreeSliceKeepsTheEndsAndRepeatsTheMiddle) {
    MemoryImage strip;
    strip.Create(30, 12);
    BlitLog target;
    Graphics g(&target);
    // The 30 wide strip is cut into thirds of 10. The ends go to x 0 and 90, eight middles fill 10
    // to 80, and the height of 12 is centred in 20, giving y (20 - 12) / 2 = 4.
    DrawThreeSliceImage(&g, &strip, Point(100, 20), Rect(0, 0, 30, 12), true);
    std::vector<BlitLog::Blit> expected = {{{0, 4, 10, 12}, 0}};
    for (int x = 10; x <= 80; x += 10)
        expected.push_back({{x, 4, 10, 12}, 10});
    expected.push_back({{90, 4, 10, 12}, 20});
    EXPECT_EQ(target.blits, expected);

    // Vertically, a middle that does not fit whole is clipped short of the bottom.
    target.blits.clear();
    DrawThreeSliceImage(&g, &strip, Point(30, 30), Rect(0, 0, 30, 12), false);
    // The thirds are 4 high here. The bottom starts at 30 - 4 = 26, so middles start at 4, 8, 12,
    // 16, 20 and 24, and the last is cut to 2. One top, six middles and one bottom make eight.
    ASSERT_EQ(target.blits.size(), 8u);
    EXPECT_EQ(target.blits[0].dest, Rect(0, 0, 30, 4));
    EXPECT_EQ(target.blits[1].dest, Rect(0, 4, 30, 4));
    EXPECT_EQ(target.blits[6].dest, Rect(0, 24, 30, 2));
    EXPECT_EQ(target.blits[7].dest, Rect(0, 26, 30, 4));

    // Too narrow to cut into thirds, or no image: nothing.
    target.blits.clear();
    // 2 / 3 is 0 in whole numbers, which would leave slices of no width to repeat.
    DrawThreeSliceImage(&g, &strip, Point(100, 20), Rect(0, 0, 2, 12), true);
    DrawThreeSliceImage(&g, nullptr, Point(100, 20), Rect(0, 0, 30, 12), true);
    EXPECT_TRUE(target.blits.empty());
}

TEST(ControlReaders, RectangleFaderColoursTheFill) {
    Widget rect;
    // Each Update adds 100 to red: 100, 200, then 255, because the step stops at the target. A
    // further Update changes nothing.
    FadeGUIRect fader(&rect, ColorVector(0, 0, 0, 0), ColorVector(255, 0, 0, 0), 100);
    std::vector<int> reds;
    for (int i = 0; i < 4; ++i) {
        fader.Update();
        reds.push_back(rect.GetColor(0).red);
    }
    EXPECT_EQ(reds, (std::vector<int>{100, 200, 255, 255}));
    // With no widget to colour, one Update is enough for the fader to report that it is done.
    FadeGUIRect orphan(nullptr, ColorVector(), ColorVector(1, 1, 1, 1), 5);
    orphan.Update();
    EXPECT_TRUE(orphan.IsDone());
}

} // namespace
