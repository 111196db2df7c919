/*
 * Checks the geometry that Graphics works out before an image draws: translation, scale, clipping,
 * source rectangles, cels, nine-piece boxes and transforms. Most tests point a Graphics at a
 * recorder instead of a pixel image, so they check the call that reaches the destination, with its
 * coordinates, colour and mode, rather than the pixels. A draw that Graphics rejects shows up as
 * an empty list. Where one test draws twice and looks at entry 0 again, the list has to be cleared
 * in between.
 */
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::Test;

namespace {

// An image that records the drawing calls it receives.
class RecordingImage : public Image {
public:
    // Graphics takes its starting clip from these two sizes: on a 10 x 10 recorder, lines are cut
    // to the range 0 to 9 in both directions.
    RecordingImage(int w, int h) {
        width = w;
        height = h;
    }
    // Members that a call has no value for keep their defaults, an empty Rect or zero line ends,
    // so they say nothing about that call.
    struct Call {
        std::string what;
        Rect dest;
        Rect source;
        Color color;
        int mode = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    std::vector<Call> calls;

    void FillRect(const Rect& r, const Color& c, int mode) override {
        calls.push_back({"FillRect", r, {}, c, mode});
    }
    void DrawRect(const Rect& r, const Color& c, int mode) override {
        calls.push_back({"DrawRect", r, {}, c, mode});
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& c, int mode) override {
        calls.push_back({"DrawLine", {}, {}, c, mode, x1, y1, x2, y2});
    }
    // Only a corner arrives here, so the destination is recorded with the size of the source
    // rectangle. Clipping done by Graphics therefore shows in both rectangles.
    void Blt(Image*, int x, int y, const Rect& s, const Color& c, int mode) override {
        calls.push_back({"Blt", Rect(x, y, s.width, s.height), s, c, mode});
    }
    void BltMirror(Image*, int x, int y, const Rect& s, const Color& c, int mode) override {
        calls.push_back({"BltMirror", Rect(x, y, s.width, s.height), s, c, mode});
    }
    // The clip and the last flag are dropped: the recorded destination is the one passed in, not
    // cut to the clip.
    void StretchBlt(Image*, const Rect& d, const Rect& s, const Rect&, const Color& c, int mode,
                    bool) override {
        calls.push_back({"StretchBlt", d, s, c, mode});
    }
};

} // namespace

// The sum of translation and coordinate is cut toward zero: 0.5 + 10 gives 10, 2.75 + 3 gives 5
// and -1.5 + 0 gives -1.
TEST(Graphics, TranslationTruncatesTowardZero) {
    struct Case {
        float translate;
        int x;
        int expectedX;
    } cases[] = {{0.5f, 10, 10}, {-0.5f, 0, 0}, {-1.5f, 0, -1}, {2.75f, 3, 5}};
    for (const Case& c : cases) {
        RecordingImage image(100, 100);
        Graphics g(&image);
        g.SetColor(Color(1, 2, 3));
        g.TranslateF(c.translate, 0);
        g.FillRect(c.x, 4, 3, 3);
        ASSERT_EQ(image.calls.size(), 1u);
        // The clip starts at 0 and cuts the rectangle before the image sees it, so the -1 of the
        // third case arrives as 0.
        EXPECT_EQ(image.calls[0].dest.x, std::max(c.expectedX, 0)) << c.translate << " " << c.x;
    }
}

TEST(Graphics, FillRectIsClippedAndSkippedWhenTransparent) {
    RecordingImage image(50, 50);
    Graphics g(&image);
    g.SetColor(Color(255, 0, 0, 0));
    g.SetDrawMode(DrawMode::Additive);
    g.FillRect(0, 0, 10, 10);
    EXPECT_TRUE(image.calls.empty()); // alpha 0 draws nothing, whatever the mode
    g.SetColor(Color(255, 0, 0, 100));
    // The clip is also limited to the 50 x 50 image. The fill covers 0 to 9 and the clip starts at
    // 5, which leaves 5 pixels in each direction.
    g.ClipRect(5, 5, 100, 100);
    g.FillRect(0, 0, 10, 10);
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].dest, Rect(5, 5, 5, 5));
    EXPECT_EQ(image.calls[0].mode, DrawMode::Additive);
    EXPECT_EQ(image.calls[0].color, Color(255, 0, 0, 100));
}

// Width 10 and height 5 name the distance between opposite edges, so the outline covers columns 0
// to 10 and rows 0 to 5. The scan goes one column and one row further to show that nothing is
// drawn beyond.
TEST(Graphics, DrawRectCoversWidthPlusOne) {
    auto image = Solid(20, 10, 0xFF000000);
    Graphics g(image.get());
    g.SetColor(ColorWhite);
    g.DrawRect(0, 0, 10, 5);
    std::string rows;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 12; ++x)
            rows += At(*image, x, y) == 0xFF000000 ? '.' : '#';
        rows += '\n';
    }
    EXPECT_EQ(rows, "###########.\n"
                    "#.........#.\n"
                    "#.........#.\n"
                    "#.........#.\n"
                    "#.........#.\n"
                    "###########.\n"
                    "............\n");

    // Cut by the clip: four fills, each clipped on its own.
    RecordingImage recorder(20, 10);
    Graphics clipped(&recorder);
    clipped.SetColor(ColorWhite);
    clipped.ClipRect(0, 0, 8, 10);
    clipped.DrawRect(0, 0, 10, 5);
    // An edge that is cut away completely still reaches the image as a fill with an empty
    // rectangle, so the count stays 4. The order is top, bottom, left, right; the side edges take
    // rows 1 to 4 only, so no corner is filled twice.
    ASSERT_EQ(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls[0].dest, Rect(0, 0, 8, 1));
    EXPECT_EQ(recorder.calls[1].dest, Rect(0, 5, 8, 1));
    EXPECT_EQ(recorder.calls[2].dest, Rect(0, 1, 1, 4));
    EXPECT_EQ(recorder.calls[3].dest, Rect()); // the right edge lies outside the clip
}

// Line ends are inclusive, so on a 10 x 10 image the largest coordinate left after clipping is 9.
// ClipLine and DrawLine must agree: a line that ClipLine turns down makes no call at all.
TEST(Graphics, LineClipping) {
    struct Case {
        double x1, y1, x2, y2;
        bool drawn;
        double ex1, ey1, ex2, ey2;
    } cases[] = {
        {-10, 5, 20, 5, true, 0, 5, 9, 5},
        {5, 9.5, 5, 20, false, 0, 0, 0, 0}, // ceil(9.5) is past the last row
        {5, 20, 5, 9.5, false, 0, 0, 0, 0},
        {-5, -5, -1, -1, false, 0, 0, 0, 0},
        {12, 0, 30, 9, false, 0, 0, 0, 0},
        {5, -10, 5, 30, true, 5, 0, 5, 9},
        {9, 9, 0, 0, true, 0, 0, 9, 9}, // comes back top to bottom
        {-10, -10, 20, 20, true, 0, 0, 9, 9},
    };
    for (const Case& c : cases) {
        RecordingImage image(10, 10);
        Graphics g(&image);
        // ClipLine works on copies, so that DrawLine below starts again from the unclipped ends of
        // the case.
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(g.ClipLine(x1, y1, x2, y2), c.drawn) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        g.DrawLine(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(image.calls.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            const auto& call = image.calls[0];
            EXPECT_DOUBLE_EQ(call.x1, c.ex1);
            EXPECT_DOUBLE_EQ(call.y1, c.ey1);
            EXPECT_DOUBLE_EQ(call.x2, c.ex2);
            EXPECT_DOUBLE_EQ(call.y2, c.ey2);
        }
    }
}

TEST(Graphics, DrawImageSourceChecksAndCutting) {
    MemoryImage source;
    source.Create(10, 8);
    RecordingImage image(100, 100);
    Graphics g(&image);
    // A source rectangle that leaves the image is refused as a whole, not cut: 1 + 10 is 11, past
    // the width of 10.
    g.DrawImageSrc(&source, 0, 0, Rect(1, 0, 10, 8)); // one pixel past the right edge
    g.DrawImageSrc(&source, 0, 0, Rect(0, 1, 10, 8));
    EXPECT_TRUE(image.calls.empty());

    g.ClipRect(5, 6, 100, 100);
    g.DrawImageSrc(&source, 2, 3, Rect(0, 0, 10, 8)); // touching the edges is allowed
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].what, "Blt");
    // The image would cover columns 2 to 11 and rows 3 to 10. The clip removes three of each, so
    // the source starts at 3, 3 and 7 x 5 pixels remain.
    EXPECT_EQ(image.calls[0].dest, Rect(5, 6, 7, 5));
    EXPECT_EQ(image.calls[0].source, Rect(3, 3, 7, 5));
    // Without colorizing, images are drawn in white whatever the current colour; the second half
    // turns it on and expects the set colour.
    EXPECT_EQ(image.calls[0].color, ColorWhite);

    image.calls.clear();
    g.SetColor(Color(10, 20, 30));
    g.SetColorizeImages(true);
    g.DrawImageMirror(&source, 2, 3, Rect(0, 0, 10, 8), true);
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].what, "BltMirror");
    EXPECT_EQ(image.calls[0].source, Rect(0, 3, 7, 5)); // flipped: the visible columns are the left ones
    EXPECT_EQ(image.calls[0].color, Color(10, 20, 30));
}

TEST(Graphics, ScaledDrawImageStretches) {
    MemoryImage source;
    source.Create(6, 4);
    RecordingImage image(100, 100);
    Graphics g(&image);
    g.scaleX = 2;
    g.scaleY = 2;
    // Position and size are both scaled: 10 becomes 20, and 6 x 4 becomes 12 x 8.
    g.DrawImage(&source, 10, 10);
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].what, "StretchBlt");
    EXPECT_EQ(image.calls[0].dest, Rect(20, 20, 12, 8));
}

// A pop brings back colour, clip and translation together. Popping an empty stack is allowed and
// leaves the current state as it is.
TEST(Graphics, PushAndPopRestoreTheState) {
    MemoryImage target;
    target.Create(30, 30);
    Graphics g(&target);
    g.SetColor(Color(1, 1, 1));
    g.PushState();
    g.SetColor(Color(255, 0, 0));
    g.ClipRect(2, 2, 5, 5);
    g.Translate(3, 4);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));
    EXPECT_EQ(g.clipRect, Rect(0, 0, 30, 30));
    EXPECT_EQ(g.translateX, 0);
    g.SetColor(Color(9, 9, 9));
    g.PopState(); // empty stack: nothing
    EXPECT_EQ(g.GetColor(), Color(9, 9, 9));
    EXPECT_EQ(g.GetStateDepth(), 0u);

    g.PushState();
    std::unique_ptr<Graphics> clone(g.Clone());
    // The clone takes over the current colour but not the saved states, although the original
    // holds one at this moment.
    EXPECT_EQ(clone->GetStateDepth(), 0u);
    EXPECT_EQ(clone->GetColor(), Color(9, 9, 9));

    // A null destination is replaced by the shared blank image, whose empty clip lets drawing
    // calls run without a null check in the caller.
    Graphics blank(nullptr);
    EXPECT_EQ(blank.destination, &TheBlankImage);
    EXPECT_EQ(blank.clipRect, Rect(0, 0, 0, 0));
    blank.FillRect(0, 0, 10, 10); // draws nowhere
}

TEST(Graphics, CelsOutsideTheGridDrawNothing) {
    MemoryImage source;
    source.Create(40, 20);
    source.celColumns = 4;
    source.celRows = 2;
    RecordingImage image(100, 100);
    Graphics g(&image);
    // Four columns by two rows make cels 0 to 7, each 10 x 10, so 8 is the first index past the
    // end.
    g.DrawImageCel(&source, 0, 0, 8); // columns x rows
    g.DrawImageCel(&source, 0, 0, -1);
    g.DrawImageCel(&source, 0, 0, 4, 0);
    g.DrawImageCelInRect(&source, Rect(0, 0, 5, 5), 0, 2);
    EXPECT_TRUE(image.calls.empty());
    g.DrawImageCel(&source, 0, 0, 6);
    ASSERT_EQ(image.calls.size(), 1u);
    // Cel 6 lies in column 6 % 4 = 2 and row 6 / 4 = 1, hence the source corner 20, 10.
    EXPECT_EQ(image.calls[0].source, Rect(20, 10, 10, 10));
}

// The source splits into 1 x 1 corners and a middle of 5 - 2 = 3; in the box the middle grows to
// 20 - 2 = 18. The table also fixes the order: centre first, then edges, then corners. Corners
// keep their size and go through Blt.
TEST(Graphics, NinePieceBox) {
    MemoryImage source;
    source.Create(5, 5);
    RecordingImage image(100, 100);
    Graphics g(&image);
    g.DrawImageBoxWhole(Rect(10, 10, 20, 20), &source);
    struct Piece {
        const char* what;
        Rect dest, source;
    } expected[] = {
        // Not a display surface: the stretched middle row is one pixel further right.
        {"StretchBlt", Rect(12, 11, 18, 18), Rect(1, 1, 3, 3)},
        {"StretchBlt", Rect(11, 11, 1, 18), Rect(0, 1, 1, 3)},
        {"StretchBlt", Rect(30, 11, 1, 18), Rect(4, 1, 1, 3)},
        {"StretchBlt", Rect(11, 10, 18, 1), Rect(1, 0, 3, 1)},
        {"StretchBlt", Rect(11, 29, 18, 1), Rect(1, 4, 3, 1)},
        {"Blt", Rect(10, 10, 1, 1), Rect(0, 0, 1, 1)},
        {"Blt", Rect(29, 10, 1, 1), Rect(4, 0, 1, 1)},
        {"Blt", Rect(10, 29, 1, 1), Rect(0, 4, 1, 1)},
        {"Blt", Rect(29, 29, 1, 1), Rect(4, 4, 1, 1)},
    };
    ASSERT_EQ(image.calls.size(), std::size(expected));
    for (size_t i = 0; i < image.calls.size(); ++i) {
        EXPECT_EQ(image.calls[i].what, expected[i].what) << i;
        EXPECT_EQ(image.calls[i].dest, expected[i].dest) << i;
        EXPECT_EQ(image.calls[i].source, expected[i].source) << i;
    }
}

// The position given is where the middle of the image goes, so half of its size is taken off. A
// transform without rotation or scale needs only a plain call.
TEST(Graphics, TransformWithoutRotationOrScaleCentresTheImage) {
    MemoryImage source;
    source.Create(10, 6);
    RecordingImage image(100, 100);
    Graphics g(&image);
    Transform t;
    t.Translate(4, 2);
    g.DrawImageTransform(&source, t, 20, 20);
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].dest, Rect(19, 19, 10, 6)); // 20 + 4 - 5 + 0.5 truncated

    image.calls.clear();
    Transform mirror;
    mirror.Scale(-1, 1);
    g.DrawImageTransform(&source, mirror, 20, 20);
    ASSERT_EQ(image.calls.size(), 1u);
    EXPECT_EQ(image.calls[0].what, "BltMirror");
    // The mirrored image is centred in the same way: 20 - 5 + 0.5 is cut to 15, and 20 - 3 + 0.5
    // to 17.
    EXPECT_EQ(image.calls[0].dest, Rect(15, 17, 10, 6));
}
