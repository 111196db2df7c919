/*
 * Pins down the exact pixel values that MemoryImage produces when it fills, draws lines and
 * copies, stretches or turns other images. The usual pattern is a small destination of one colour,
 * one drawing call and a comparison of single pixels with hand-worked values. Many of these are
 * one step below the ideal, because a weight of at most 255 is divided by 256: 255 * 255 / 256 is
 * cut to 254. Such losses are part of the expected result, so a change in rounding fails here even
 * if the picture looks the same. Some tests use the change count to tell a skipped draw from an
 * invisible one.
 */
#include "Framework/Graphics/MemoryImage.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Kit;
using namespace Kit::Test;

namespace {

// One source pixel blended onto one destination pixel. Pixels are written as alpha, red, green,
// blue from the highest byte down.
struct BlitCase {
    const char* name;
    uint32_t dest;
    uint32_t source;
    Color color;
    int mode;
    uint32_t expected;
};

} // namespace

// Half red on opaque blue gives 255 * 128 / 256 = 127 for both channels. A colour other than white
// costs a second rounding: 255 becomes 254 when coloured and 253 when blended, the 0xFD of the red
// case. Additive sums stop at 255, as 100 + 200 does.
TEST(MemoryImageDraw, BlitWorkedValues) {
    const BlitCase cases[] = {
        {"opaque white over transparent black keeps 1/256", 0x00000000, 0xFFFFFFFF, ColorWhite, 0,
         0xFFFEFEFE},
        {"opaque white onto opaque through the runs is exact", 0xFF000000, 0xFFFFFFFF, ColorWhite, 0,
         0xFFFFFFFF},
        {"half red onto opaque blue through the runs", 0xFF0000FF, 0x80FF0000, ColorWhite, 0, 0xFF7F007F},
        {"transparent source pixel is skipped", 0x00000000, 0x00FFFFFF, ColorWhite, 0, 0x00000000},
        {"half red over transparent", 0x00000000, 0x80FF0000, ColorWhite, 0, 0x80FE0000},
        {"grey colour", 0xFF000000, 0xFFFFFFFF, Color(128, 128, 128), 0, 0xFF7E7F7E},
        {"other colour", 0xFF000000, 0xFFFFFFFF, Color(255, 0, 0), 0, 0xFFFD0000},
        {"colour alpha 0 draws nothing", 0xFF000000, 0xFFFFFFFF, Color(255, 0, 0, 0), 0, 0xFF000000},
        {"additive saturates and keeps the destination alpha", 0x80646464, 0xFFC8C8C8, ColorWhite, 1,
         0x80FFFFFF},
        {"additive adds the colour of a transparent pixel", 0xFF000000, 0x00102030, ColorWhite, 1,
         0xFF102030},
        {"additive with partial alpha", 0xFF000000, 0x80FF0000, ColorWhite, 1, 0xFF7F0000},
        {"additive coloured", 0xFF000000, 0xFF646464, Color(255, 128, 0), 1, 0xFF633200},
        {"additive coloured with partial alpha", 0xFF000000, 0x80FFFFFF, Color(255, 255, 255, 128), 1,
         0xFF3F3F3F},
        {"draw mode 2 draws nothing", 0xFF000000, 0xFFFFFFFF, ColorWhite, 2, 0xFF000000},
    };
    for (const BlitCase& c : cases) {
        // The same values are expected from a palette source, so both ways of storing pixels have
        // to round alike.
        for (bool palette : {false, true}) {
            auto dest = Solid(1, 1, c.dest);
            auto source = Solid(1, 1, c.source);
            if (palette) {
                ASSERT_TRUE(source->Palletize());
            }
            dest->Blt(source.get(), 0, 0, Rect(0, 0, 1, 1), c.color, c.mode);
            EXPECT_EQ(At(*dest, 0, 0), c.expected) << c.name << (palette ? " (palette source)" : "");
        }
    }
}

// The change count rises by one for a blit that draws and stays put for one that cannot, so the
// two calls must run in this order.
TEST(MemoryImageDraw, BlitInModeTwoLeavesTheChangeCount) {
    auto dest = Solid(2, 2, 0xFF000000);
    auto source = Solid(2, 2, 0xFFFFFFFF);
    int count = dest->GetChangeCount();
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, 2);
    EXPECT_EQ(dest->GetChangeCount(), count);
    dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, 0);
    EXPECT_EQ(dest->GetChangeCount(), count + 1);
    EXPECT_TRUE(source->drawn);
}

// The source rectangle starts at the second of two transparent pixels, so the blit has to enter
// that run in its middle. Destination column x shows source column x + 1, and column 5 lies past
// the five copied pixels.
TEST(MemoryImageDraw, RunLengthBlitCopiesSkipsAndBlends) {
    auto dest = Solid(6, 1, 0xFF000000);
    auto source = FromPixels(6, 1, {0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x80FF0000, 0x80FF0000, 0xFF00FF00});
    dest->Blt(source.get(), 0, 0, Rect(1, 0, 5, 1), ColorWhite, 0); // starts inside a run
    const uint32_t expected[6] = {0xFF000000, 0xFFFFFFFF, 0xFF7F0000, 0xFF7F0000, 0xFF00FF00, 0xFF000000};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(At(*dest, x, 0), expected[x]) << x;
}

// The weight w is the colour's alpha relative to the new alpha. On an opaque pixel the new alpha
// is 255 and w stays 128, so red becomes 127. On a transparent one the new alpha is 128, w is 128
// * 255 / 128 = 255 and red becomes 254.
TEST(MemoryImageDraw, FillWorkedValues) {
    struct Case {
        uint32_t dest;
        Color color;
        int mode;
        uint32_t expected;
    } cases[] = {
        {0xFF000000, Color(255, 0, 0, 128), 0, 0xFF7F0000}, // w = 128
        {0x00000000, Color(255, 0, 0, 128), 0, 0x80FE0000}, // w = 255
        {0x12345678, Color(10, 20, 30), 0, 0xFF0A141E},     // opaque: stored as it is
        {0xFF0000FF, Color(255, 0, 0, 128), 1, 0xFF7F007F}, // the mode is ignored
    };
    for (const Case& c : cases) {
        auto image = Solid(3, 2, c.dest);
        image->FillRect(Rect(1, 0, 2, 2), c.color, c.mode);
        EXPECT_EQ(At(*image, 1, 0), c.expected);
        EXPECT_EQ(At(*image, 2, 1), c.expected);
        // The rectangle starts at column 1, so column 0 shows whether the fill keeps to its left
        // edge.
        EXPECT_EQ(At(*image, 0, 0), c.dest);
    }
}

TEST(MemoryImageDraw, ClearRectMakesTransparentBlack) {
    auto image = Solid(3, 3, 0xFF123456);
    // The rectangle reaches past the 3 x 3 image and is cut to its last row and column.
    image->ClearRect(Rect(1, 1, 5, 5));
    EXPECT_EQ(At(*image, 0, 0), 0xFF123456u);
    EXPECT_EQ(At(*image, 1, 1), 0u);
    EXPECT_EQ(At(*image, 2, 2), 0u);
}

// Sloping lines are blended pixel by pixel, so opaque white ends at 254. Horizontal and vertical
// ones go through the fill, which stores opaque colours exactly. The vertical case cuts x = 2.7 to
// column 2 and covers rows 0 to 3.
TEST(MemoryImageDraw, LineWorkedValues) {
    struct Case {
        const char* name;
        uint32_t dest;
        double x1, y1, x2, y2;
        Color color;
        int mode;
        int px, py;
        uint32_t expected;
    } cases[] = {
        {"opaque white line is stored as 254", 0xFF000000, 0, 0, 3, 3, ColorWhite, 0, 1, 1, 0xFFFEFEFE},
        {"half red line", 0xFF0000FF, 0, 0, 3, 3, Color(255, 0, 0, 128), 0, 2, 2, 0xFF7F007F},
        {"line alpha is always 255", 0x00000000, 0, 0, 3, 3, Color(255, 0, 0, 128), 0, 2, 2, 0xFF7F0000},
        {"additive line", 0xFF101010, 0, 0, 3, 3, Color(255, 0, 0, 128), 1, 1, 1, 0xFF901010},
        {"horizontal additive line is a normal fill", 0xFF0000FF, 0, 1, 3, 1, Color(255, 0, 0), 1, 2, 1,
         0xFFFF0000},
        {"vertical line covers both ends", 0xFF000000, 2.7, 3.2, 2.7, 0.5, Color(1, 2, 3), 0, 2, 3,
         0xFF010203},
        {"mode 2 line draws nothing", 0xFF000000, 0, 0, 3, 3, ColorWhite, 2, 1, 1, 0xFF000000},
    };
    for (const Case& c : cases) {
        auto image = Solid(4, 4, c.dest);
        image->DrawLine(c.x1, c.y1, c.x2, c.y2, c.color, c.mode);
        EXPECT_EQ(At(*image, c.px, c.py), c.expected) << c.name;
    }
}

// With a slope of one half the walk has ties, and the direction decides them. Starting at the
// smaller x gives pairs at columns 0 and 1, then 2 and 3; starting at 4, 2 would pair 4 with 3
// instead.
TEST(MemoryImageDraw, BresenhamWalk) {
    auto image = Solid(6, 4, 0xFF000000);
    image->DrawLine(4, 2, 0, 0, Color(255, 0, 0), 0); // drawn from the smaller x
    std::string rows;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            rows += At(*image, x, y) == 0xFF000000 ? '.' : '#';
        rows += '\n';
    }
    EXPECT_EQ(rows, "##....\n"
                    "..##..\n"
                    "....#.\n"
                    "......\n");
}

// At x = 1 the line passes at y = 0.5 and shares its coverage between rows 0 and 1, which gives
// 0x7E and 0x7F. At x = 2 it lies exactly on row 1, so row 2 gets zero coverage there.
TEST(MemoryImageDraw, AntiAliasedLineCoverage) {
    auto image = Solid(6, 4, 0xFF000000);
    image->DrawLineAA(0, 0, 4, 2, ColorWhite, 0);
    const uint32_t expected[4][6] = {
        {0xFFFEFEFE, 0xFF7E7E7E, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
        {0xFF000000, 0xFF7F7F7F, 0xFFFEFEFE, 0xFF7E7E7E, 0xFF000000, 0xFF000000},
        {0xFF000000, 0xFF000000, 0xFF000000, 0xFF7F7F7F, 0xFF7E7E7E, 0xFF000000},
        {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(*image, x, y), expected[y][x]) << x << "," << y;

    // Zero coverage on a transparent pixel leaves it alone (no division by a new alpha of 0).
    auto clear = Solid(6, 4, 0x00000000);
    clear->DrawLineAA(0, 0, 4, 2, ColorWhite, 0);
    EXPECT_EQ(At(*clear, 2, 2), 0u);
    EXPECT_EQ(At(*clear, 0, 0), 0xFFFEFEFEu);

    // Only mode 0.
    auto additive = Solid(6, 4, 0xFF000000);
    additive->DrawLineAA(0, 0, 4, 2, ColorWhite, 1);
    EXPECT_EQ(At(*additive, 0, 0), 0xFF000000u);
}

// The span covers columns 1 to 3 of row 0, and the coverage table has 4 bytes per row. The 9 in
// column 0 lies before the span and must not be used; of the columns inside it only the one with
// 255 changes.
TEST(MemoryImageDraw, CoverageSpanChangesOnlyCoveredPixels) {
    auto image = Solid(5, 2, 0xFF000000);
    const uint8_t coverage[2][4] = {{9, 0, 255, 0}, {0, 0, 0, 0}};
    Span span{0, 1, 3};
    image->FillScanLinesWithCoverage(&span, 1, Color(255, 0, 0), 0, &coverage[0][0], 0, 0, 4, 0);
    EXPECT_EQ(At(*image, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(*image, 1, 0), 0xFF000000u);
    EXPECT_EQ(At(*image, 2, 0), 0xFFFE0000u);
    EXPECT_EQ(At(*image, 3, 0), 0xFF000000u);
}

TEST(MemoryImageDraw, NearestStretch) {
    auto source = FromPixels(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto image = Solid(4, 1, 0xFF000000);
    image->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                      Color(255, 255, 255, 254), 0, true);
    EXPECT_EQ(At(*image, 0, 0), 0xFF000000u); // a colour other than white draws nothing
    image->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), ColorWhite, 0,
                      true);
    // Columns sample one step in; the last sample would lie past the source and
    // takes its last column instead.
    const uint32_t expected[4] = {0xFFFE0000, 0xFF00FE00, 0xFF00FE00, 0xFF00FE00};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(*image, x, 0), expected[x]) << x;
}

TEST(MemoryImageDraw, FilteredStretch) {
    // One to one: the weights 257 x 256 give the channel back.
    auto grey = Solid(2, 2, 0xFF646464);
    auto image = Solid(2, 2, 0xFF000000);
    image->StretchBlt(grey.get(), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), ColorWhite, 0, false);
    EXPECT_EQ(At(*image, 1, 1), 0xFF636363u);

    // Enlarging interpolates; the last column pairs with itself.
    auto ramp = FromPixels(2, 1, {0xFF000000, 0xFFFFFFFF});
    auto wide = Solid(3, 1, 0xFF000000);
    // The step is (2 - 1) / (3 - 1) = 0.5, so the three columns sample at 0, 0.5 and 1: black, the
    // middle grey and white.
    wide->StretchBlt(ramp.get(), Rect(0, 0, 3, 1), Rect(0, 0, 2, 1), Rect(0, 0, 3, 1), ColorWhite, 0, false);
    EXPECT_EQ(At(*wide, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(*wide, 1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(At(*wide, 2, 0), 0xFFFEFEFEu);

    // An empty or negative destination draws nothing.
    int count = wide->GetChangeCount();
    // A width of -3 or 0 must return before the change count is touched.
    wide->StretchBlt(ramp.get(), Rect(0, 0, -3, 1), Rect(0, 0, 2, 1), Rect(0, 0, 3, 1), ColorWhite, 0, false);
    wide->StretchBlt(ramp.get(), Rect(0, 0, 0, 1), Rect(0, 0, 2, 1), Rect(0, 0, 3, 1), ColorWhite, 0, false);
    EXPECT_EQ(wide->GetChangeCount(), count);
}

// Pixel 11 lies 0.5 into the source and mixes black and white evenly. It is the only one with a
// source pixel on both sides: column 10 starts before the image, and column 12 and row 21 have no
// further neighbour.
TEST(MemoryImageDraw, FractionalBlitSamplesBilinearly) {
    auto source = FromPixels(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    auto image = Solid(32, 32, 0x00000000);
    image->BltF(source.get(), 10.5f, 20, Rect(0, 0, 2, 2), Rect(0, 0, 32, 32), ColorWhite, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(At(*image, x, y), x == 11 && y == 20 ? 0xFF7E7E7Eu : 0u) << x << "," << y;
}

TEST(MemoryImageDraw, RotatedBlitOutsideTheClipDrawsNothing) {
    auto source = Solid(4, 4, 0xFFFFFFFF);
    auto image = Solid(16, 16, 0xFF000000);
    int count = image->GetChangeCount();
    image->BltRotated(source.get(), 20, 20, Rect(0, 0, 4, 4), Rect(0, 0, 16, 16), ColorWhite, 0, 0.5, 2, 2);
    EXPECT_EQ(image->GetChangeCount(), count);
    // The source is marked as drawn even though every pixel was clipped away; only the
    // destination's change count tells the difference.
    EXPECT_TRUE(source->drawn);
    image->BltRotated(source.get(), 4, 4, Rect(0, 0, 4, 4), Rect(0, 0, 16, 16), ColorWhite, 0, 0.5, 2, 2);
    EXPECT_EQ(image->GetChangeCount(), count + 1);
    // Pixel 6, 6 is the turning point, 4 + 2 in each direction, so it stays inside at any angle.
    // White loses one step in sampling and one in blending, which gives 0xFD.
    EXPECT_EQ(At(*image, 6, 6), 0xFFFDFDFDu); // inside the turned square
    EXPECT_EQ(At(*image, 0, 0), 0xFF000000u);
}

TEST(MemoryImageDraw, MirroredDrawsDoNothingOnMemoryImages) {
    auto source = Solid(2, 2, 0xFFFFFFFF);
    auto image = Solid(4, 4, 0xFF000000);
    auto before = Snapshot(*image);
    image->BltMirror(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, 0);
    image->StretchBltMirror(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), ColorWhite, 0,
                            true);
    // The snapshot comparison covers the guard word too, not only the visible pixels.
    EXPECT_EQ(Snapshot(*image), before);
    EXPECT_FALSE(image->PolyFill(nullptr, 0, Rect(), ColorWhite, 0, 0, 0, false));
}

TEST(MemoryImageDraw, MatrixBlitDrawsOnlyInsideTheClip) {
    auto source = Solid(4, 4, 0xFFFFFFFF);
    auto image = Solid(16, 16, 0xFF000000);
    Matrix3 turn = Matrix3::Rotation(0.3f);
    image->BltMatrix(source.get(), 8, 8, turn, Rect(6, 6, 4, 4), ColorWhite, 0, Rect(0, 0, 4, 4), false);
    int changed = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 6 && x < 10 && y >= 6 && y < 10;
            if (At(*image, x, y) != 0xFF000000u) {
                ++changed;
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    }
    // Without this the test would also pass if nothing were drawn at all.
    EXPECT_GT(changed, 0);
}

// White gives 64 * 254 / 256 = 63, or 0x3F. The additive case adds the destination's 16 to that
// and gets 79, or 0x4F. Colouring in red first takes 63 down to 62, so red ends at 78 while green
// and blue keep 0x10.
TEST(MemoryImageDraw, BilinearBlitMembers) {
    // A 4 x 4 grey source at a whole-pixel position: pixel (1, 0) takes the shares
    // 254 (top-left) and 0 of the others, T = 254.
    struct Case {
        const char* name;
        Color color;
        int mode;
        uint32_t expected;
    } cases[] = {
        {"normal white", ColorWhite, 0, 0xFF3F3F3F},
        {"normal coloured", Color(255, 255, 255, 128), 0, 0xFF262626},
        {"additive white", ColorWhite, 1, 0xFF4F4F4F},
        {"additive coloured", Color(255, 0, 0), 1, 0xFF4E1010},
        {"mode 2", ColorWhite, 2, 0xFF101010},
    };
    for (const Case& c : cases) {
        for (bool palette : {false, true}) {
            auto source = Solid(4, 4, 0xFF404040);
            if (palette) {
                ASSERT_TRUE(source->Palletize());
            }
            auto image = Solid(8, 8, 0xFF101010);
            image->BltF(source.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), c.color, c.mode);
            EXPECT_EQ(At(*image, 1, 0), c.expected) << c.name;
            EXPECT_EQ(At(*image, 0, 0), 0xFF101010u) << c.name; // the first column needs u > 0
        }
    }
}
