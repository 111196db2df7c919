/*
 * Checks software drawing pixel by pixel on 16-bit and 32-bit surfaces. A test usually takes a
 * display of one pixel format from its fixture, makes an opaque target on it and a source picture
 * in memory, draws, and reads the target's native pixels with Raw. The expected value is a
 * constant, a formula worked out beside the check, or a second target drawn another way. Later
 * tests cover what is kept between draws, such as native data, visible ranges and stretched
 * pictures; code that writes through GetBits must call BitsChanged before drawing again.
 */
#include "DisplayTestSupport.h"
#include "Framework/Display/KeptDrawings.h"
#include "Framework/Display/StretchedPictures.h"
#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/VisibleSpans.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

using namespace Kit;
using namespace Kit::Test;
using Platform::PixelFormat;

namespace {

// The fixtures differ only in pixel format. The display is a member, so it outlives the images a
// test body creates with a pointer to it.
struct Surface565 : ::testing::Test {
    NullDisplay d{PixelFormat::Rgb565()};
};
struct Surface555 : ::testing::Test {
    NullDisplay d{PixelFormat::Rgb555()};
};
struct Surface32 : ::testing::Test {
    NullDisplay d{PixelFormat::Xrgb8888()};
};

// Compares native pixels, so the background must be given in native form: a 32-bit target filled
// with 0xFF102030 is compared with 0x102030, without the alpha byte.
int CountChanged(DDImage& image, uint32_t background) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += Raw(image, x, y) != background;
    return n;
}

} // namespace

TEST_F(Surface565, WhiteFillAndLineValues) {
    auto target = OpaqueTarget(d.display.get(), 8, 8);
    target->FillRect(Rect(0, 0, 2, 2), Color(255, 255, 255, 255), DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 1, 1), 0xFFFFu);
    target->DrawLine(0, 3, 5, 5, Color(255, 255, 255), DrawMode::Normal);
    // 0xF7DE is red 30, green 62 and blue 30, one step below full in each channel, whereas the
    // fill above reaches 0xFFFF. The two paths round differently and must not be checked against
    // one value.
    EXPECT_EQ(Raw(*target, 0, 3), 0xF7DEu);
    EXPECT_EQ(Raw(*target, 5, 5), 0xF7DEu);
}

TEST_F(Surface32, WhiteFillAndLineWrite254) {
    auto target = OpaqueTarget(d.display.get(), 8, 8);
    target->FillRect(Rect(0, 0, 2, 2), Color(255, 255, 255, 255), DrawMode::Normal);
    // At alpha 255 the fill rule gives ((255 * 255 + 127) >> 8) + 1 = 255, then (255 * 255) >> 8 =
    // 254, hence 0xFE. The top byte is masked off because the format leaves it unused.
    EXPECT_EQ(Raw(*target, 1, 1) & 0xFFFFFF, 0xFEFEFEu);
    target->DrawLine(0, 3, 5, 5, Color(255, 255, 255), DrawMode::Normal);
    // At x = 3 the line has risen 3 * 2 / 5 = 1.2 from row 3, which puts its pixel in row 4.
    EXPECT_EQ(Raw(*target, 3, 4) & 0xFFFFFF, 0xFEFEFEu);
}

TEST_F(Surface32, TranslucentFillsAndLinesFollowTheirRounding) {
    auto target = OpaqueTarget(d.display.get(), 4, 4, 0xFF804020);
    target->FillRect(Rect(0, 0, 1, 1), Color(200, 100, 50, 128), DrawMode::Normal);
    // P = ((M * (((a * v + 127) >> 8) + 1)) >> 8) & M, plus ((D & M) * (256 - a)) >> 8.
    auto fill = [](uint32_t v, uint32_t d) {
        // For v = 200 over 0x80: (128 * 200 + 127) >> 8 = 100, then (255 * 101) >> 8 = 100, and
        // half the destination adds 64, giving 164. Each term is shifted before the sum, so adding
        // first and shifting once could come out one higher.
        return ((255 * (((128 * v + 127) >> 8) + 1)) >> 8) + ((d * 128) >> 8);
    };
    EXPECT_EQ(Raw(*target, 0, 0) & 0xFFFFFF,
              (fill(200, 0x80) << 16) | (fill(100, 0x40) << 8) | fill(50, 0x20));
}

TEST_F(Surface565, TranslucentFillKeepsTheDestinationBias) {
    auto target = OpaqueTarget(d.display.get(), 4, 4);
    // White with alpha 0 over black must leave exactly 0; the rounding of the colour term may not
    // add a lowest step to any channel.
    target->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 0), DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 0, 0), 0u);
    target->FillRect(Rect(0, 0, 4, 4), Color(255, 255, 255, 255), DrawMode::Additive);
    // The first additive fill has already brought the target near full white, so this one
    // overflows the channels. They must stop at their maximum, without carrying into the
    // neighbouring channel.
    target->FillRect(Rect(0, 0, 4, 4), Color(255, 255, 255, 255), DrawMode::Additive);
    EXPECT_EQ(Raw(*target, 2, 2), 0xFFFFu);
}

TEST_F(Surface555, PlainLinesWriteOnePixelPerMajorStep) {
    struct Case {
        double x1, y1, x2, y2;
        // Both end pixels are counted after the coordinates are cut to whole pixels, so the number
        // is the longer span plus one. From y = 0.5 to 3.2 the rows are 0 to 3, four pixels.
        int pixels;
    } cases[] = {{0, 0, 3, 3, 4}, {0, 0, 5, 2, 6}, {0, 0.5, 1, 3.2, 4}, {5, 0, 0, 2, 6}};
    for (const Case& c : cases) {
        auto target = OpaqueTarget(d.display.get(), 8, 8);
        target->DrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), DrawMode::Normal);
        EXPECT_EQ(CountChanged(*target, 0), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        // 30 of 31 in each 5-bit channel.
        EXPECT_EQ(Raw(*target, static_cast<int>(c.x1), static_cast<int>(c.y1)), 0x7BDEu);
    }
    // The count alone would accept four pixels in wrong places, so the diagonal's positions are
    // checked too.
    auto diagonal = OpaqueTarget(d.display.get(), 8, 8);
    diagonal->DrawLine(0, 0, 3, 3, Color(255, 255, 255), DrawMode::Normal);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(Raw(*diagonal, i, i), 0u);
}

TEST_F(Surface32, AxisLinesBecomeFills) {
    auto target = OpaqueTarget(d.display.get(), 8, 8);
    // The ends are given right to left and with fractions: 5.7 and 2.2 become columns 5 and 2,
    // both included, so four pixels are written.
    target->DrawLine(5.7, 3.0, 2.2, 3.0, Color(255, 255, 255), DrawMode::Normal);
    EXPECT_EQ(CountChanged(*target, 0), 4);
    for (int x = 2; x <= 5; ++x)
        EXPECT_EQ(Raw(*target, x, 3) & 0xFFFFFF, 0xFEFEFEu);
}

TEST_F(Surface32, OtherDrawModesDrawNothingButDropDerivedData) {
    auto target = OpaqueTarget(d.display.get(), 8, 8, 0xFF102030);
    auto source = Picture(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // Builds the native data first, so that its absence after the three draws is a real result. A
    // mode that draws nothing still has to invalidate it.
    target->GetNativeAlphaData(d.display.get());
    target->FillRect(Rect(0, 0, 8, 8), Color(255, 0, 0), 2);
    target->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, 2);
    target->BltMirror(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, 2);
    EXPECT_EQ(CountChanged(*target, 0x102030), 0);
    EXPECT_FALSE(target->HasNativeData());
    // On an opaque target the anti-aliased line has no additive form and draws nothing. A
    // transparent image treats the same mode differently, as a later test shows.
    target->DrawLineAA(0, 0, 5, 3, Color(255, 255, 255), DrawMode::Additive);
    EXPECT_EQ(CountChanged(*target, 0x102030), 0);
}

TEST_F(Surface32, AntiAliasedLinesStayInsideAndCoverTheirEnds) {
    auto target = OpaqueTarget(d.display.get(), 8, 8);
    // Both ends in one pixel: exactly that pixel.
    target->DrawLineAA(2.2, 2.2, 2.7, 2.9, Color(255, 255, 255), DrawMode::Normal);
    EXPECT_EQ(CountChanged(*target, 0), 1);
    // Coverage 255 - (trunc(0.2 * 0.2 * 65536) >> 8) = 245 of the packed 254.
    EXPECT_EQ(Raw(*target, 2, 2), 0xF3F3F3u);
    // x-major: d + 1 columns, with neighbours below.
    auto line = OpaqueTarget(d.display.get(), 8, 8);
    line->DrawLineAA(0, 0, 6, 3, Color(255, 255, 255), DrawMode::Normal);
    for (int x = 0; x <= 6; ++x) {
        // A column counts as touched whichever row holds the pixel, because the coverage is shared
        // between vertical neighbours.
        bool touched = false;
        for (int y = 0; y < 8; ++y)
            touched |= Raw(*line, x, y) != 0u;
        EXPECT_TRUE(touched) << x;
    }
    // Full coverage: (254 * 255) >> 8.
    EXPECT_EQ(Raw(*line, 0, 0), 0xFDFDFDu);
    EXPECT_NE(Raw(*line, 6, 3), 0u);
    // The end column is drawn but nothing spills into the one after it.
    EXPECT_EQ(Raw(*line, 7, 3), 0u);
}

TEST_F(Surface565, AntiAliasedLineBlendsInSpreadForm) {
    auto target = OpaqueTarget(d.display.get(), 4, 4);
    target->DrawLineAA(0, 0, 3, 1, Color(255, 255, 255), DrawMode::Normal);
    // First pixel: weight 255 -> (255 * 256) >> 8 = 255 -> 5-bit 31: the packed
    // colour K = ((M * 255) >> 8) & M, scaled by 31/32.
    uint32_t k =
        ((0xF800u * 255 >> 8) & 0xF800) | ((0x07E0u * 255 >> 8) & 0x07E0) | ((0x1Fu * 255 >> 8) & 0x1F);
    // The spread form moves green to bits 21 to 26 and leaves red and blue below, with gaps
    // between them. One multiplication by a weight up to 32 can then serve all three channels
    // without one running into another.
    uint32_t spread = (k | k << 16) & 0x07E0F81F;
    // The packed colour is 30, 62, 30. Times 31 and shifted by 5 that gives 29, 60, 29, or 0xEF9D
    // once folded back. The mask removes the fractions that fall into the gaps; the black
    // destination adds nothing.
    uint32_t expected = ((spread * 31) >> 5) & 0x07E0F81F;
    EXPECT_EQ(Raw(*target, 0, 0), (expected | expected >> 16) & 0xFFFF);
}

TEST_F(Surface32, BlitsSkipClearRunsAndCopyOpaqueRuns) {
    auto target = OpaqueTarget(d.display.get(), 6, 3, 0xFF112233);
    // Row 0 clear, row 1 opaque, row 2 half alpha: the source has alpha levels, so
    // the run-length way is taken.
    auto source = Picture(3, 3,
                          {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0xFF405060, 0xFF405060, 0xFF405060, 0x80FFFFFF,
                           0x80FFFFFF, 0x80FFFFFF});
    // Drawn at x = 1, so source columns 0 to 2 land on target columns 1 to 3, and each check below
    // picks one source row.
    target->Blt(source.get(), 1, 0, Rect(0, 0, 3, 3), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 1, 0), 0x112233u);
    EXPECT_EQ(Raw(*target, 2, 1) & 0xFFFFFF, 0x405060u);
    // N + D * (256 - A) >> 8 per byte group; N = 255 * 129 >> 8 = 128.
    uint32_t n = 128;
    uint32_t expected =
        ((n + ((0x11 * 128) >> 8)) << 16) | ((n + ((0x22 * 128) >> 8)) << 8) | (n + ((0x33 * 128) >> 8));
    // In numbers, red is 128 + ((17 * 128) >> 8) = 136, green 128 + 17 = 145 and blue 128 + 25 =
    // 153.
    EXPECT_EQ(Raw(*target, 3, 2) & 0xFFFFFF, expected);
    // The blit sets a mark on its source as well as writing to the target.
    EXPECT_TRUE(source->drawn);
}

TEST_F(Surface565, HintedBlitBlendsEveryPixelByItsAlpha) {
    auto target = OpaqueTarget(d.display.get(), 4, 1);
    auto source = Picture(2, 1, {0x00FFFFFF, 0xFFFFFFFF});
    // The picture has only clear and opaque pixels; the hint, set before the blit, has them all
    // blended by weight. The opaque one therefore ends below full white.
    source->SetPaletteBlitHint(true);
    target->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 0, 0), 0u);
    // 31/32 of the way from black to white in each channel.
    EXPECT_EQ(Raw(*target, 1, 0), static_cast<uint32_t>((30 << 11) | (61 << 5) | 30));
}

TEST_F(Surface32, MirroredBlitWritesRightToLeft) {
    auto target = OpaqueTarget(d.display.get(), 16, 1);
    auto source = Picture(3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
    // The x given is the left edge of the destination even when mirrored: the three columns cover
    // 10 to 12, and source column 0 lands on 12. The blue values 1 to 3 serve as labels for the
    // order.
    target->BltMirror(source.get(), 10, 0, Rect(0, 0, 3, 1), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 12, 0) & 0xFF, 1u);
    EXPECT_EQ(Raw(*target, 11, 0) & 0xFF, 2u);
    EXPECT_EQ(Raw(*target, 10, 0) & 0xFF, 3u);
    EXPECT_EQ(Raw(*target, 9, 0), 0u);
}

TEST_F(Surface32, FastStretchSamplesNearestColumns) {
    auto target = OpaqueTarget(d.display.get(), 8, 1);
    auto source = Picture(2, 1, {0x80000011, 0x80000022});
    target->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 8, 1), ColorWhite,
                       DrawMode::Additive, true);
    // Alpha 0x80 premultiplies by 129 / 256: 17 becomes 8 and 34 becomes 17. On a black target the
    // additive mode with white leaves those values as they are, so each source column shows up
    // twice.
    const uint32_t e1 = (0x11 * 129) >> 8, e2 = (0x22 * 129) >> 8;
    EXPECT_EQ(Raw(*target, 0, 0) & 0xFF, e1);
    EXPECT_EQ(Raw(*target, 1, 0) & 0xFF, e1);
    EXPECT_EQ(Raw(*target, 2, 0) & 0xFF, e2);
    EXPECT_EQ(Raw(*target, 3, 0) & 0xFF, e2);
    EXPECT_EQ(Raw(*target, 4, 0), 0u);
}

TEST_F(Surface32, RotatedBlitAtAngleZeroLeavesOutTheEdgesAndWeighs254) {
    auto target = OpaqueTarget(d.display.get(), 12, 12);
    auto source = Picture(10, 10, std::vector<uint32_t>(100, 0xFFFFFFFF));
    target->BltRotated(source.get(), 0, 0, Rect(0, 0, 10, 10), Rect(0, 0, 12, 12), ColorWhite,
                       DrawMode::Normal, 0, 0, 0);
    // Even without rotation the first column and the last row stay empty, because the rotated path
    // leaves out these edges of the shape.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Raw(*target, 0, i), 0u);
        EXPECT_EQ(Raw(*target, i, 9), 0u);
    }
    uint32_t inner = Raw(*target, 4, 4) & 0xFF;
    // The bounds are loose on purpose: they rule out a plain copy of 255 and a faint blend,
    // without fixing the exact rounding. The comparison below checks that the inside is even from
    // corner to corner.
    EXPECT_GT(inner, 240u);
    EXPECT_LT(inner, 255u);
    EXPECT_EQ(Raw(*target, 1, 1), Raw(*target, 8, 8));
}

TEST_F(Surface32, LockForbiddenTargetIsLeftAlone) {
    auto target = OpaqueTarget(d.display.get(), 8, 8);
    // The flag forbids processor access to the surface, so the fill, line, blit and rotated blit
    // must all give up without drawing.
    target->lockForbidden = true;
    auto source = Picture(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0x80FFFFFF, 0x80FFFFFF});
    target->FillRect(Rect(0, 0, 8, 8), Color(255, 0, 0), DrawMode::Normal);
    target->DrawLine(0, 0, 7, 5, Color(255, 0, 0), DrawMode::Normal);
    target->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), ColorWhite, DrawMode::Normal);
    target->BltRotated(source.get(), 1, 1, Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal,
                       1, 0, 0);
    // Cleared before counting, since reading a forbidden image can itself yield zeros, as GetBits
    // does in a later test, and that would hide a pixel drawn by mistake.
    target->lockForbidden = false;
    EXPECT_EQ(CountChanged(*target, 0), 0);
}

TEST_F(Surface565, ColourKeyAvoidsColoursOfOpaquePixels) {
    // The transparent pixel converts to 0, which the opaque pixels use too, as
    // they use every colour up to 0x0028.
    std::vector<uint32_t> pixels{0x00000000};
    // Each word is built to convert to the 565 value v exactly: the bits above the fifth go to
    // green, shifted by 2, and the low five to blue, shifted by 3. For v = 0x28 that is green 1
    // and blue 8, which packs back to 0x28.
    for (uint32_t v = 0; v <= 0x28; ++v)
        pixels.push_back(0xFF000000u | (((v >> 5) << 2) << 8) | ((v & 31) << 3));
    DDImage image(d.display.get());
    image.SetBits(pixels.data(), static_cast<int>(pixels.size()), 1);
    ASSERT_TRUE(image.GenerateSurface());
    uint32_t key = 0;
    ASSERT_TRUE(image.GetSurface()->GetColorKey(key));
    // With 0 to 0x28 all taken by opaque pixels, the key is 0xFFE0, full red and green without
    // blue, and not the next free value 0x29.
    EXPECT_EQ(key, 0xFFE0u);
    EXPECT_EQ(Raw(image, 0, 0), 0xFFE0u);
    // Pixel 0 is the transparent one, so the colour v sits in column v + 1. The opaque pixel keeps
    // its own colour.
    EXPECT_EQ(Raw(image, 0x28 + 1, 0), 0x28u);
}

TEST_F(Surface32, ColourKeyOfThirtyTwoBitsTakesTheLowestFreeValue) {
    DDImage image(d.display.get());
    std::vector<uint32_t> pixels{0x00000000, 0xFF000000, 0xFF123456};
    image.SetBits(pixels.data(), 3, 1);
    ASSERT_TRUE(image.GenerateSurface());
    uint32_t key = 0;
    ASSERT_TRUE(image.GetSurface()->GetColorKey(key));
    // Opaque black occupies 0, so 1 is the lowest value that no opaque pixel uses. Taking 0 would
    // have made the black pixel transparent.
    EXPECT_EQ(key, 0x000001u);
    // A copy with the key leaves the destination under transparent pixels.
    auto target = OpaqueTarget(d.display.get(), 3, 1, 0xFF777777);
    // Drops the words in memory, so the blit can only use the surface, where the key is the one
    // remaining sign of transparency.
    image.PurgeBits();
    target->Blt(&image, 0, 0, Rect(0, 0, 3, 1), ColorWhite, DrawMode::Normal);
    EXPECT_EQ(Raw(*target, 0, 0) & 0xFFFFFF, 0x777777u);
    EXPECT_EQ(Raw(*target, 2, 0) & 0xFFFFFF, 0x123456u);
    // Kept only in the surface, the picture reads back with its hole.
    EXPECT_FALSE(image.HasBits());
    // This call makes the words again from the surface: a pixel equal to the key gets alpha 0 and
    // the others 0xFF. The key's own colour must not come back as a visible pixel.
    EXPECT_EQ(image.GetBits()[0] >> 24, 0u);
    EXPECT_EQ(image.GetBits()[2], 0xFF123456u);
    auto tinted = OpaqueTarget(d.display.get(), 3, 1, 0xFF777777);
    // A tinted draw goes through colour arithmetic and is not a plain keyed copy, yet it has to
    // leave the hole open as well.
    tinted->Blt(&image, 0, 0, Rect(0, 0, 3, 1), Color(255, 0, 0), DrawMode::Normal);
    EXPECT_EQ(Raw(*tinted, 0, 0), 0x777777u);
}

TEST_F(Surface565, ReadBackWidensTheTopBitsOnly) {
    Platform::SurfacePtr surface;
    ASSERT_EQ(d.display->CreateSurface({2, 1, false}, surface), 0u);
    surface->Fill(nullptr, 0xFFFF);
    DDImage image(d.display.get());
    // The image takes its width and height from the surface it is given; nothing else in the test
    // sets them.
    image.SetSurface(surface);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    // White comes back as F8, FC, F8: the five or six stored bits move to the top and the low bits
    // are left at zero.
    EXPECT_EQ(image.GetBits()[0], 0xFFF8FCF8u);
    // The buffer holds one word more than its 2 x 1 pixels, and the read-back must leave the guard
    // value there intact.
    EXPECT_EQ(image.GetBits()[2], GuardWord);
}

TEST_F(Surface32, LocksNestByCount) {
    auto image = OpaqueTarget(d.display.get(), 2, 2);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    // Two locks need two unlocks. The first unlock only lowers the count, so code in an outer lock
    // can go on using the surface after an inner call has returned.
    image->UnlockSurface();
    EXPECT_TRUE(image->GetSurface()->IsLocked());
    image->UnlockSurface();
    EXPECT_FALSE(image->GetSurface()->IsLocked());
}

TEST_F(Surface32, ImagesWithAlphaLevelsNeverGetASurface) {
    DDImage image(d.display.get());
    std::vector<uint32_t> pixels{0x80FFFFFF, 0xFFFFFFFF};
    image.SetBits(pixels.data(), 2, 1);
    EXPECT_FALSE(image.GenerateSurface());
    // Asked twice, since a refused first attempt must not leave a state in which the second one
    // succeeds.
    EXPECT_FALSE(image.GenerateSurface());
    // After this fill both pixels are opaque, but the drawing stays in memory and does not create
    // a surface by itself. The word read below has full alpha and the fill's black.
    image.FillRect(Rect(0, 0, 1, 1), Color(0, 0, 0), DrawMode::Normal);
    EXPECT_FALSE(image.HasSurface());
    EXPECT_EQ(image.GetBits()[0], 0xFF000000u);
}

TEST(GrayscaleImage, KeepsAlphaAndWeighsInSinglePrecision) {
    EXPECT_EQ(CreateGrayscaleImage(nullptr), nullptr);
    MemoryImage source;
    std::vector<uint32_t> pixels{0xFFFFFFFF, 0x00FFFFFF, 0x80FF0000};
    source.SetBits(pixels.data(), 3, 1);
    // The caller owns the returned image, so it goes straight into a unique_ptr. A null source
    // gives null.
    std::unique_ptr<DDImage> grey(CreateGrayscaleImage(&source));
    ASSERT_NE(grey, nullptr);
    const uint32_t* out = grey->GetBits();
    // White turns into 254 and not 255: the weighted sum in single precision ends just below 255
    // and is then cut down. Exact weights or rounding to nearest would change this value.
    EXPECT_EQ(out[0], 0xFFFEFEFEu);
    EXPECT_EQ(out[1] >> 24, 0u);
    EXPECT_EQ(out[2], 0x804C4C4Cu); // 0.3 * 255 = 76.5
}

TEST_F(Surface565, GreyAndColouredBlitsFollowTheirFormulas) {
    // One pixel of alpha 128 forces the run-length way; N = premultiplied 565.
    auto source = Picture(2, 1, {0x80F08040, 0xFFF08040});
    const uint32_t* native = source->GetNativeAlphaData(d.display.get());
    // The native word carries the packed colour in its low 16 bits; the mask keeps the rest out of
    // the formulas.
    const uint32_t n0 = native[0] & 0xFFFF, n1 = native[1] & 0xFFFF;
    auto spread = [](uint32_t p) { return (p | p << 16) & 0x07E0F81Fu; };
    auto pack = [](uint32_t x) { return (x | x >> 16) & 0xFFFF; };

    auto grey = OpaqueTarget(d.display.get(), 2, 1, 0xFF808080);
    const uint32_t dest = Raw(*grey, 0, 0);
    grey->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color(128, 128, 128, 255), DrawMode::Normal);
    const uint32_t k = 128 * 255 / 255;
    const uint32_t a0 = 128 * 255 / 255;
    // The weights are reduced to 32nds: k = 128 gives 16, and the destination gets (256 - 128) >>
    // 3 = 16, so both sides enter by half.
    EXPECT_EQ(Raw(*grey, 0, 0),
              pack(((spread(n0) * (k >> 3) + spread(dest) * ((256 - a0) >> 3)) >> 5) & 0x07E0F81F));
    // For the opaque pixel the effective alpha is 128 as well as the factor in the source term,
    // but the destination term is absent here, as the expected value shows; only half of the
    // source remains.
    EXPECT_EQ(Raw(*grey, 1, 0), pack(((spread(n1) * (k >> 3)) >> 5) & 0x07E0F81F));

    auto tinted = OpaqueTarget(d.display.get(), 2, 1, 0xFF808080);
    tinted->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color(255, 0, 128, 200), DrawMode::Normal);
    // The tint is scaled by its alpha of 200 first: red 200, green 0, blue 25600 / 255 = 100. The
    // destination keeps 256 - 200 = 56 parts of 256, so green comes from the destination alone.
    const uint32_t f[3] = {255 * 200 / 255, 0, 128 * 200 / 255};
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    const uint32_t keep = 256 - 255 * 200 / 255;
    uint32_t expected = 0;
    for (int i = 0; i < 3; ++i)
        expected |= (((dest & masks[i]) * keep + (n1 & masks[i]) * f[i]) >> 8) & masks[i];
    EXPECT_EQ(Raw(*tinted, 1, 0), expected);

    auto added = OpaqueTarget(d.display.get(), 2, 1, 0xFF808080);
    added->Blt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color(255, 0, 128, 200), DrawMode::Additive);
    const int shifts[3] = {11, 5, 0};
    const uint32_t tops[3] = {31, 63, 31};
    expected = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t dv = (dest & masks[i]) >> shifts[i], e = (n1 & masks[i]) >> shifts[i];
        // Each channel is brought down to its own range before adding, so the cap is 31 or 63. A
        // destination of 16 and a source of 30 under factor 200 give 16 + 23 = 39, which is cut to
        // 31.
        expected |= std::min(dv + (f[i] * e) / 256, tops[i]) << shifts[i];
    }
    EXPECT_EQ(Raw(*added, 1, 0), expected);
}

TEST_F(Surface32, PalettisedSourcesDrawLikeTheirPixels) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 6 * 5; ++i)
        pixels.push_back(((i % 3 == 0) ? 0x00u : (i % 3 == 1) ? 0x90u : 0xFFu) << 24 | (i * 0x0A0B0C));
    auto plain = Picture(6, 5, pixels);
    auto indexed = Picture(6, 5, pixels);
    // Thirty pixels hold at most thirty different words, so they fit a palette. The conversion may
    // change how the picture is stored but not what it draws.
    ASSERT_TRUE(indexed->Palletize());
    for (int mode : {DrawMode::Normal, DrawMode::Additive}) {
        for (const Color& c : {ColorWhite, Color(40, 200, 90, 180)}) {
            auto a = OpaqueTarget(d.display.get(), 12, 12, 0xFF335577);
            auto b = OpaqueTarget(d.display.get(), 12, 12, 0xFF335577);
            // Both targets receive the same four draws in the same order. The draws may overlap,
            // so the order matters as much as the arguments; only the source differs.
            for (auto* pair : {&a, &b}) {
                MemoryImage* src = pair == &a ? plain.get() : indexed.get();
                (*pair)->Blt(src, 1, 1, Rect(0, 0, 6, 5), c, mode);
                (*pair)->BltMirror(src, 5, 6, Rect(0, 0, 6, 5), c, mode);
                (*pair)->StretchBlt(src, Rect(0, 0, 12, 3), Rect(0, 0, 6, 5), Rect(0, 0, 12, 12), c, mode,
                                    true);
                (*pair)->BltRotated(src, 3.5f, 2.5f, Rect(0, 0, 6, 5), Rect(0, 0, 12, 12), c, mode, 0.7, 3,
                                    2);
            }
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(Raw(*a, x, y), Raw(*b, x, y)) << x << "," << y << " mode " << mode;
        }
    }
}

TEST_F(Surface32, MemorySideDrawingOnTheScreenGoesBackIntoItsSurface) {
    DDImage* screen = d.display->GetScreenImage();
    screen->FillRect(Rect(0, 0, 64, 48), Color(255, 255, 255), DrawMode::Normal);
    // Clearing works on the image's words in memory, and the result has to be written back into
    // the surface. The checks below want the same surface object, the cleared pixel at 3,3 and the
    // earlier fill outside the rectangle.
    screen->ClearRect(Rect(2, 2, 3, 3));
    EXPECT_EQ(screen->GetSurface(), d.display->GetDrawSurface());
    EXPECT_EQ(Raw(*screen, 3, 3), 0u);
    EXPECT_EQ(Raw(*screen, 6, 6), 0xFEFEFEu);
    // Read-back of a screen image is never stale.
    screen->FillRect(Rect(0, 0, 64, 48), Color(0, 0, 255), DrawMode::Normal);
    // The words read for the clearing are out of date after the second fill, so GetBits has to
    // read the surface again; row 3, column 3 is inside the part cleared before.
    EXPECT_EQ(screen->GetBits()[3 * 64 + 3] & 0xFFFFFF, 0x0000FEu);
    // A screen image the processor may not read gives zeros, never a null pointer.
    DDImage forbidden(d.display.get());
    Platform::SurfacePtr surface;
    ASSERT_EQ(d.display->CreateSurface({4, 4, true}, surface), 0u);
    surface->Fill(nullptr, 0x123456);
    forbidden.SetSurface(surface);
    forbidden.lockForbidden = true;
    ASSERT_NE(forbidden.GetBits(), nullptr);
    EXPECT_EQ(forbidden.GetBits()[0], 0u);
}

TEST_F(Surface32, AntiAliasedLinesOnTransparentImagesArePlainLinesInMemory) {
    DDImage image(d.display.get());
    std::vector<uint32_t> pixels(8 * 8, 0x00000000);
    image.SetBits(pixels.data(), 8, 8);
    image.DrawLineAA(0, 0, 6, 3, Color(255, 255, 255), DrawMode::Additive);
    EXPECT_FALSE(image.HasSurface());
    int touched = 0;
    for (int i = 0; i < 64; ++i)
        touched += image.GetBits()[i] != 0;
    // One pixel for each column from 0 to 6. An anti-aliased line would have touched vertical
    // neighbours too and given a higher count.
    EXPECT_EQ(touched, 7);
}

TEST_F(Surface565, ImagesWithoutADisplayArgumentLandOnTheApplicationsDisplay) {
    struct AppHost : ImageHost {
        NativeDisplay* GetDisplay() override { return display; }
        DDInterface* display = nullptr;
    } host;
    host.display = d.display.get();
    SetDefaultImageHost(&host);
    DDImage image;
    MemoryImage source;
    std::vector<uint32_t> white(4, 0xFFFFFFFF);
    source.SetBits(white.data(), 2, 2);
    std::unique_ptr<DDImage> grey(CreateGrayscaleImage(&source));
    // The default host is a local object, so its pointer is withdrawn before the test ends. Doing
    // it before the checks also shows that both images took their display when they were created.
    SetDefaultImageHost(nullptr);
    EXPECT_EQ(image.GetDisplayObject(), d.display.get());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->GetDisplayObject(), d.display.get());
    ASSERT_TRUE(grey->GenerateSurface());
    EXPECT_EQ(grey->GetSurface()->Format(), PixelFormat::Rgb565());
    // Without a default host an image has no display, which confirms that the reset took effect.
    EXPECT_EQ(DDImage().GetDisplayObject(), nullptr);
}

TEST(DDImage, APictureDrawnOnDisplaysOfTwoFormatsTakesEachOnesNativeForm) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 8 * 6; ++i)
        pixels.push_back(static_cast<uint32_t>(i % 4 == 0 ? 0 : 40 + i * 4) << 24 | (i * 0x050911));
    NullDisplay sixteen(PixelFormat::Rgb565());
    NullDisplay thirtyTwo(PixelFormat::Xrgb8888());
    auto shared = Picture(8, 6, pixels);
    // Going back to the first format matters: the shared picture then has native data for 32 bits
    // and must not use it on a 16-bit target. Depth alone is changed between the rounds, not the
    // picture.
    for (NullDisplay* d : {&sixteen, &thirtyTwo, &sixteen}) {
        // A picture without any earlier draw serves as the reference in each round, since it can't
        // carry data from another format.
        auto fresh = Picture(8, 6, pixels);
        for (int mode : {DrawMode::Normal, DrawMode::Additive}) {
            auto a = OpaqueTarget(d->display.get(), 8, 6, 0xFF204060);
            auto b = OpaqueTarget(d->display.get(), 8, 6, 0xFF204060);
            a->Blt(shared.get(), 0, 0, Rect(0, 0, 8, 6), ColorWhite, mode);
            b->Blt(fresh.get(), 0, 0, Rect(0, 0, 8, 6), ColorWhite, mode);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(Raw(*a, x, y), Raw(*b, x, y))
                        << x << "," << y << " mode " << mode << ", depth " << d->display->bitDepth;
        }
    }
}

TEST_F(Surface32, SmoothStretchesDrawTheirPictureOncePerSizeWithUnchangedPixels) {
    // A soft sprite, as particles are: every alpha level from 0 to 255.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.push_back(static_cast<uint32_t>((i * 255) / 255 % 256) << 24 | (0x3070B0 + i * 0x010203));
    auto sprite = Picture(16, 16, pixels);
    // What a smooth stretch draws: the picture stretched onto a transparent image of
    // the destination's size, blitted with the colour and the draw mode.
    auto reference = [&](DDImage& target, const Rect& dest, const Color& c, int mode) {
        MemoryImage stretched;
        stretched.Create(dest.width, dest.height);
        // Stretched with white and in normal mode, so that the colour and the draw mode act once,
        // in the blit that follows.
        stretched.StretchBlt(sprite.get(), Rect(0, 0, dest.width, dest.height), Rect(2, 1, 13, 14),
                             Rect(0, 0, dest.width, dest.height), ColorWhite, DrawMode::Normal, false);
        target.Blt(&stretched, dest.x, dest.y, Rect(0, 0, dest.width, dest.height), c, mode);
    };
    // The first and third destinations have the same size at different places, so one stretched
    // picture can serve both. The last one crosses the left and bottom edges of the 48 x 48
    // target.
    const Rect dests[] = {Rect(3, 2, 9, 7), Rect(20, 5, 25, 30), Rect(3, 20, 9, 7), Rect(-4, 40, 12, 12)};
    for (int mode : {DrawMode::Normal, DrawMode::Additive}) {
        for (const Color& c : {ColorWhite, Color(255, 120, 40, 170)}) {
            auto drawn = OpaqueTarget(d.display.get(), 48, 48, 0xFF203040);
            auto expected = OpaqueTarget(d.display.get(), 48, 48, 0xFF203040);
            // The targets are not cleared between passes, so the second pass draws over the first
            // on both sides alike.
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1) {
                    // A changed sprite is stretched again.
                    sprite->GetBits()[5 * 16 + 7] = 0xFFFFFFFF;
                    // The word was written through the pointer, so the picture has to be told;
                    // stretched pictures kept from the first pass would otherwise look current.
                    sprite->BitsChanged();
                }
                for (const Rect& dest : dests) {
                    drawn->StretchBlt(sprite.get(), dest, Rect(2, 1, 13, 14), Rect(0, 0, 48, 48), c, mode,
                                      false);
                    if (dest.x < 0) {
                        // Clipped: stretched as a temporary picture of the visible part.
                        MemoryImage part;
                        // Of the 12 columns starting at -4 only 8 are visible, so the part is 8
                        // wide. It keeps all 12 rows, and the blit at row 40 cuts off the four
                        // that fall below the target.
                        part.Create(8, 12);
                        part.StretchBlt(sprite.get(), Rect(-4, 0, 12, 12), Rect(2, 1, 13, 14),
                                        Rect(0, 0, 8, 12), ColorWhite, DrawMode::Normal, false);
                        expected->Blt(&part, 0, 40, Rect(0, 0, 8, 12), c, mode);
                    } else {
                        reference(*expected, dest, c, mode);
                    }
                }
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x)
                        ASSERT_EQ(Raw(*drawn, x, y), Raw(*expected, x, y))
                            << x << "," << y << " mode " << mode << " pass " << pass;
            }
        }
    }
}

TEST_F(Surface32, TintedFastStretchesFollowThePixelRuleAndSampleAgainAfterAChange) {
    // Every alpha class (0, low, partial, 255) under colours of several alphas; a
    // stretch to twice the width samples source column x / 2.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 8 * 4; ++i) {
        const uint32_t alphas[] = {0x00, 0x01, 0x40, 0x9C, 0xFF};
        pixels.push_back(alphas[i % 5] << 24 | (0x102030u + static_cast<uint32_t>(i) * 0x070B05u));
    }
    auto source = Picture(8, 4, pixels);
    const uint32_t background = 0xFF8A5C33;
    // The stretch's pixel rule: e = A * cA / 255, nothing below 1, else per channel
    // (d * (256 - e) + n * f) >> 8 with n premultiplied and f = c * cA / 255.
    auto expected = [](uint32_t d, uint32_t s, const Color& c) {
        const uint32_t a = s >> 24;
        // Under a colour alpha of 3, a source alpha of 0x40 gives 192 / 255 = 0 and leaves the
        // pixel alone, while 0x9C gives 468 / 255 = 1 and is drawn. Under 180, 0x40 gives 45, so
        // the destination keeps 211 parts of 256.
        const uint32_t e = a * static_cast<uint32_t>(c.alpha) / 255;
        if (e < 1)
            return d;
        const int shifts[] = {16, 8, 0};
        const int tint[] = {c.red, c.green, c.blue};
        uint32_t out = d & 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            const uint32_t n = (((s >> shifts[i]) & 0xFF) * (a + 1)) >> 8;
            const uint32_t f = static_cast<uint32_t>(tint[i] * c.alpha / 255);
            out |= ((((d >> shifts[i]) & 0xFF) * (256 - e) + n * f) >> 8 & 0xFF) << shifts[i];
        }
        return out;
    };
    struct Case {
        Color color;
        bool mirrored;
        Rect clip;
    } cases[] = {
        {Color(255, 255, 255, 200), false, Rect(0, 0, 20, 6)},
        {Color(40, 200, 90, 180), false, Rect(0, 0, 20, 6)},
        {Color(40, 200, 90, 180), true, Rect(0, 0, 20, 6)},
        {Color(255, 120, 40, 3), false, Rect(3, 1, 9, 2)},
        {Color(10, 20, 30, 255), false, Rect(0, 0, 20, 6)},
        {Color(10, 20, 30, 254), true, Rect(5, 0, 20, 6)},
    };
    // The first two passes draw the same picture, so the second can run on samples kept from the
    // first; the result has to be the same. The third follows a change of colours.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2) {
            // A changed picture is sampled again.
            for (uint32_t& p : pixels)
                p ^= 0x00FFFFFFu;
            // The inverted words are copied into the picture while the vector stays the source of
            // the expected values, so both have to change together. The XOR leaves the alpha byte
            // alone, which keeps the alpha classes.
            std::copy(pixels.begin(), pixels.end(), source->GetBits());
            source->BitsChanged();
        }
        for (const Case& c : cases) {
            auto target = OpaqueTarget(d.display.get(), 20, 6, background);
            const Rect dest(2, 1, 16, 4);
            if (c.mirrored)
                target->StretchBltMirror(source.get(), dest, Rect(0, 0, 8, 4), c.clip, c.color,
                                         DrawMode::Normal, true);
            else
                target->StretchBlt(source.get(), dest, Rect(0, 0, 8, 4), c.clip, c.color, DrawMode::Normal,
                                   true);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 20; ++x) {
                    uint32_t want = background;
                    const Rect inside = IntersectRects(dest, c.clip);
                    if (x >= inside.x && x < inside.x + inside.width && y >= inside.y &&
                        y < inside.y + inside.height) {
                        // The column is measured from the destination's left edge and not from the
                        // clip's. With the clip at x = 5 the first visible pixel is column (5 - 2)
                        // / 2 = 1, or 7 - 1 = 6 when mirrored.
                        const int column = (x - dest.x) / 2;
                        const uint32_t s = pixels[static_cast<size_t>((y - dest.y) * 8 +
                                                                      (c.mirrored ? 7 - column : column))];
                        want = expected(background, s, c.color);
                    }
                    ASSERT_EQ(Raw(*target, x, y) & 0xFFFFFFu, want & 0xFFFFFFu)
                        << x << "," << y << " colour alpha " << c.color.alpha << " pass " << pass;
                }
        }
    }
}

// The particles' draw: additive fast stretches, tinted or white, added a row at a
// time by the row kernels, must give the additive rule pixel by pixel.
TEST_F(Surface32, AdditiveFastStretchesFollowTheAdditiveRule) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 8 * 4; ++i) {
        const uint32_t alphas[] = {0x00, 0x01, 0x40, 0x9C, 0xFF};
        pixels.push_back(alphas[i % 5] << 24 | (0x102030u + static_cast<uint32_t>(i) * 0x070B05u));
    }
    auto source = Picture(8, 4, pixels);
    const uint32_t background = 0xFF8A5C33;
    // Per channel min(d + ((n * f) >> 8), 255), n premultiplied and f = c * cA / 255;
    // white adds n itself.
    auto expected = [](uint32_t d, uint32_t s, const Color& c) {
        const uint32_t a = s >> 24;
        const int shifts[] = {16, 8, 0};
        const int tint[] = {c.red, c.green, c.blue};
        uint32_t out = d & 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            // With alpha 0 this is (c * 1) >> 8 = 0, so a clear pixel adds nothing and needs no
            // branch of its own.
            const uint32_t n = (((s >> shifts[i]) & 0xFF) * (a + 1)) >> 8;
            // For the colour 255, 120, 40 with alpha 3 the factors are 3, 1 and 0, so blue gains
            // nothing at all.
            const uint32_t f = static_cast<uint32_t>(tint[i] * c.alpha / 255);
            // White is an exception and not only a shortcut: the general way would give (200 *
            // 255) >> 8 = 199 for n = 200, one less than adding n itself.
            const uint32_t added = c == ColorWhite ? n : (n * f) >> 8;
            out |= std::min<uint32_t>(((d >> shifts[i]) & 0xFF) + added, 255) << shifts[i];
        }
        return out;
    };
    struct Case {
        Color color;
        bool mirrored;
        Rect clip;
    } cases[] = {
        {ColorWhite, false, Rect(0, 0, 20, 6)},
        {ColorWhite, true, Rect(4, 0, 20, 6)},
        {Color(255, 255, 255, 200), false, Rect(0, 0, 20, 6)},
        {Color(40, 200, 90, 180), false, Rect(0, 0, 20, 6)},
        {Color(40, 200, 90, 180), true, Rect(0, 0, 20, 6)},
        {Color(255, 120, 40, 3), false, Rect(3, 1, 9, 2)},
    };
    for (const Case& c : cases) {
        auto target = OpaqueTarget(d.display.get(), 20, 6, background);
        const Rect dest(2, 1, 16, 4);
        if (c.mirrored)
            target->StretchBltMirror(source.get(), dest, Rect(0, 0, 8, 4), c.clip, c.color,
                                     DrawMode::Additive, true);
        else
            target->StretchBlt(source.get(), dest, Rect(0, 0, 8, 4), c.clip, c.color, DrawMode::Additive,
                               true);
        const Rect inside = IntersectRects(dest, c.clip);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 20; ++x) {
                uint32_t want = background;
                if (x >= inside.x && x < inside.x + inside.width && y >= inside.y &&
                    y < inside.y + inside.height) {
                    const int column = (x - dest.x) / 2;
                    want = expected(
                        background,
                        pixels[static_cast<size_t>((y - dest.y) * 8 + (c.mirrored ? 7 - column : column))],
                        c.color);
                }
                ASSERT_EQ(Raw(*target, x, y) & 0xFFFFFFu, want & 0xFFFFFFu)
                    << x << "," << y << " colour " << c.color.red << "," << c.color.alpha
                    << (c.mirrored ? " mirrored" : "");
            }
    }
}

TEST_F(Surface32, FastStretchesDrawnInPartsGiveTheWholeStretch) {
    // A frame is drawn again inside its changed rectangles, each a clip of the same
    // stretches: every part must be that part of the whole stretch, whether the
    // whole's samples are kept (drawn in parts first, so that the parts make them)
    // or taken for each part (a stretch over the kept samples' limit), white or
    // tinted, mirrored, partly off the destination.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 8 * 6; ++i) {
        const uint32_t alphas[] = {0x00, 0x30, 0xFF, 0x9C, 0x00, 0xFF, 0x01};
        pixels.push_back(alphas[i % 7] << 24 | (0x204060u + static_cast<uint32_t>(i) * 0x0B0705u));
    }
    struct Case {
        int width, height; // of the destination
        Rect dest;
        bool mirrored;
        Color color;
    } cases[] = {
        {40, 30, Rect(3, 2, 29, 17), false, ColorWhite},
        {40, 30, Rect(-5, 4, 37, 31), true, Color(255, 255, 255, 85)},
        {40, 30, Rect(6, -3, 31, 22), false, Color(40, 200, 90, 180)},
        {420, 320, Rect(-2, -1, 425, 324), false, Color(255, 255, 255, 127)},
        {420, 320, Rect(-2, -1, 425, 324), true, ColorWhite},
    };
    const uint32_t background = 0xFF6A4C23;
    for (const Case& c : cases) {
        // A new picture for each case, so no samples made for an earlier case can be taken for
        // this one.
        auto source = Picture(8, 6, pixels);
        auto stretch = [&](DDImage& target, const Rect& clip) {
            if (c.mirrored)
                target.StretchBltMirror(source.get(), c.dest, Rect(0, 0, 8, 6), clip, c.color,
                                        DrawMode::Normal, true);
            else
                target.StretchBlt(source.get(), c.dest, Rect(0, 0, 8, 6), clip, c.color, DrawMode::Normal,
                                  true);
        };
        auto inParts = OpaqueTarget(d.display.get(), c.width, c.height, background);
        // The steps divide the target unevenly, so the borders of the parts fall inside enlarged
        // source pixels. For 40 x 30 they are 11 and 8, giving four columns and four rows of
        // parts. The parts don't overlap, as a translucent pixel drawn twice would differ from the
        // whole.
        const int stepX = c.width / 5 + 3;
        const int stepY = c.height / 4 + 1;
        for (int y = 0; y < c.height; y += stepY)
            for (int x = 0; x < c.width; x += stepX)
                stretch(*inParts, Rect(x, y, stepX, stepY));
        auto whole = OpaqueTarget(d.display.get(), c.width, c.height, background);
        stretch(*whole, Rect(0, 0, c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(Raw(*inParts, x, y), Raw(*whole, x, y))
                    << x << "," << y << " destination " << c.width << " x " << c.height << ", mirrored "
                    << c.mirrored << ", colour alpha " << c.color.alpha;
    }
}

TEST_F(Surface32, DrawingOnTheSurfaceCountsAsAChangeOfThePicture) {
    // Whatever keeps something made from a picture (a glow, its opaque bounds, the
    // draw recorder's fingerprint) knows it by the change count.
    auto source = Picture(2, 2, {0xFFFFFFFF, 0x80FFFFFF, 0x00000000, 0xFF00FF00});
    auto fingerprint = [](DDImage& picture) {
        // The same call with the same arguments is recorded each time, so two signatures of one
        // picture can only differ because the picture has changed.
        DrawingCallRecorder recorder(16, 16);
        recorder.Blt(&picture, 0, 0, Rect(0, 0, 8, 8), ColorWhite, DrawMode::Normal);
        return recorder.Signature();
    };
    const std::function<void(DDImage&)> draws[] = {
        [](DDImage& t) { t.FillRect(Rect(1, 1, 3, 3), Color(255, 0, 0), DrawMode::Normal); },
        [](DDImage& t) { t.DrawLine(0, 0, 7, 5, Color(0, 255, 0), DrawMode::Normal); },
        [&](DDImage& t) { t.Blt(source.get(), 2, 2, Rect(0, 0, 2, 2), ColorWhite, DrawMode::Normal); },
        [&](DDImage& t) {
            t.StretchBlt(source.get(), Rect(0, 0, 6, 6), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), ColorWhite,
                         DrawMode::Normal, true);
        },
    };
    for (size_t i = 0; i < std::size(draws); ++i) {
        auto target = OpaqueTarget(d.display.get(), 8, 8, 0xFF102030);
        const int before = target->GetChangeCount();
        // Both readings must be taken before the draw. The count is then only required to grow,
        // not by a fixed amount, since one drawing may raise it more than once.
        const uint64_t seen = fingerprint(*target);
        draws[i](*target);
        EXPECT_GT(target->GetChangeCount(), before) << "drawing " << i;
        EXPECT_NE(fingerprint(*target), seen) << "drawing " << i;
    }
}

TEST_F(Surface32, BlitsPassOverOnlyTheColumnsThatShowAndDrawWhatTheyDrewBefore) {
    // Rows of a rail: two posts with a long clear gap between them, a short clear gap
    // inside a post, a clear row, every alpha class. A picture drawn again is
    // composed only where its rows show (its ranges are kept from its second blit
    // on, a stretch's with its samples); a picture never drawn before is composed
    // whole, row by row.
    constexpr int w = 48, h = 6;
    std::vector<uint32_t> alphaPixels(w * h, 0);
    std::vector<uint32_t> keyedPixels(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The posts are columns 0 to 6 and 37 to 44, with 30 clear columns between them. The
            // short gap is columns 2 to 4 of row 1.
            const bool post = x < 7 || (x >= 37 && x < 45);
            const bool gap = y == 1 && x >= 2 && x < 5;
            if (y == 4 || !post || gap)
                continue;
            const uint32_t alphas[] = {0x01, 0x7F, 0xFF, 0xC0};
            const uint32_t i = static_cast<uint32_t>(y * w + x);
            alphaPixels[i] = alphas[i % 4] << 24 | (0x203040u + i * 0x030507u);
            keyedPixels[i] = 0xFF000000u | (0x406080u + i * 0x010203u);
        }
    enum Kind { WithAlpha, Indexed, Keyed };
    auto make = [&](Kind kind) {
        // The keyed picture has only alpha 0 and 255, so it reports no alpha levels; the check
        // below makes sure each kind really takes the path it is meant for.
        auto picture = Picture(w, h, kind == Keyed ? keyedPixels : alphaPixels);
        if (kind == Indexed) {
            EXPECT_TRUE(picture->Palletize());
        }
        EXPECT_EQ(picture->HasAlpha(), kind != Keyed);
        return picture;
    };
    // The cases start the source inside a post, move it partly off the left edge, and take only
    // the columns from 38 on, so that the visible ranges are cut at either end.
    struct Case {
        Rect source;
        int x, y;
    } cases[] = {{Rect(0, 0, w, h), 3, 2},
                 {Rect(4, 1, 38, 5), 0, 0},
                 {Rect(0, 0, w, h), -10, 5},
                 {Rect(38, 0, 10, h), 20, 1}};
    for (Kind kind : {WithAlpha, Indexed, Keyed}) {
        auto kept = make(kind);
        for (const Color& c : {ColorWhite, Color(40, 200, 90, 180)})
            for (const Case& k : cases) {
                auto expected = OpaqueTarget(d.display.get(), 64, 16, 0xFF8A5C33);
                // The reference makes a new picture for each blit, so no ranges kept from an
                // earlier draw can affect it.
                expected->Blt(make(kind).get(), k.x, k.y, k.source, c, DrawMode::Normal);
                expected->Blt(make(kind).get(), 2, 8, Rect(0, 0, w, h), c, DrawMode::Normal);
                for (int draw = 0; draw < 3; ++draw) {
                    auto target = OpaqueTarget(d.display.get(), 64, 16, 0xFF8A5C33);
                    target->Blt(kept.get(), k.x, k.y, k.source, c, DrawMode::Normal);
                    // The stretch has the source's own size, 48 x 6, so it must match the plain
                    // blit at the same place in the reference.
                    target->StretchBlt(kept.get(), Rect(2, 8, w, h), Rect(0, 0, w, h), Rect(0, 0, 64, 16), c,
                                       DrawMode::Normal, true);
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 64; ++x)
                            ASSERT_EQ(Raw(*target, x, y), Raw(*expected, x, y))
                                << x << "," << y << " kind " << kind << " draw " << draw << " from "
                                << k.source.x << " at " << k.x;
                }
            }
    }
}

// A screen switch forgets what was kept for the pictures drawn so far: a picture
// drawn after it is scanned and stretched anew, and draws what it drew.
TEST_F(Surface32, KeptDrawingsForgottenAreMadeAgainAndDrawTheSame) {
    std::vector<uint32_t> pixels(24 * 8, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        if (i % 24 < 6 || i % 24 > 17)
            pixels[i] = static_cast<uint32_t>(0x40 + i % 0xB0) << 24 | (0x305070u + static_cast<uint32_t>(i));
    auto picture = Picture(24, 8, pixels);
    const uint32_t* native = picture->GetBits();
    // Each call uses a new target and returns all 1600 pixels, so runs with and without kept data
    // can be compared whole.
    auto draw = [&] {
        auto target = OpaqueTarget(d.display.get(), 40, 40, 0xFF8A5C33);
        target->Blt(picture.get(), 1, 1, Rect(0, 0, 24, 8), ColorWhite, DrawMode::Normal);
        target->StretchBlt(picture.get(), Rect(2, 12, 36, 12), Rect(0, 0, 24, 8), Rect(0, 0, 40, 40),
                           Color(200, 90, 40, 180), DrawMode::Normal, false);
        target->StretchBlt(picture.get(), Rect(4, 26, 30, 10), Rect(0, 0, 24, 8), Rect(0, 0, 40, 40),
                           ColorWhite, DrawMode::Normal, false);
        std::vector<uint32_t> drawn;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                drawn.push_back(Raw(*target, x, y));
        return drawn;
    };
    const std::vector<uint32_t> first = draw();
    EXPECT_EQ(draw(), first);
    ForgetKeptDrawings();
    // Seen once since: its ranges are kept from the next blit on.
    EXPECT_EQ(FindVisibleSpans(*picture, native, nullptr), nullptr);
    EXPECT_NE(FindVisibleSpans(*picture, native, nullptr), nullptr);
    EXPECT_EQ(draw(), first);
    const MemoryImage* kept = FindStretchedPicture(*picture, Rect(0, 0, 24, 8), 12, 4);
    ASSERT_NE(kept, nullptr);
    // The same pointer shows that the stretched picture is kept and not made a second time. It
    // stays the property of the keeper, so the test doesn't free it, nor use it after the next
    // forgetting.
    EXPECT_EQ(FindStretchedPicture(*picture, Rect(0, 0, 24, 8), 12, 4), kept);
    ForgetKeptDrawings();
    EXPECT_EQ(FindVisibleSpans(*picture, native, nullptr), nullptr);
    EXPECT_EQ(draw(), first);
}

TEST(VisibleSpans, JoinShortClearGapsAndClipToTheBlit) {
    // One row: visible at 2-3, 6 (gap of 2: joined), 30-31 (gap of 23: apart); a clear row.
    std::vector<uint32_t> words(2 * 40, 0);
    for (int x : {2, 3, 6, 30, 31})
        words[static_cast<size_t>(x)] = 0x01000000u;
    VisibleSpans spans;
    // The function is asked for the word at each x and y; an alpha of 1 is already enough for a
    // pixel to count as visible.
    spans.Build(40, 2, [&](int x, int y) { return words[static_cast<size_t>(y * 40 + x)]; });
    auto parts = [&](int row, int from, int count) {
        std::vector<std::pair<int, int>> found;
        // Ranges come back half open and counted from the start of the requested part, not from
        // the start of the row.
        spans.ForParts(row, from, count, [&](int b, int e) { found.emplace_back(b, e); });
        return found;
    };
    using Parts = std::vector<std::pair<int, int>>;
    EXPECT_EQ(parts(0, 0, 40), (Parts{{2, 7}, {30, 32}}));
    // The request covers columns 3 to 30. The range 2 to 7 is cut to 3 to 7, or 0 to 4 counted
    // from 3; the range 30 to 32 is cut to 30 to 31, or 27 to 28.
    EXPECT_EQ(parts(0, 3, 28), (Parts{{0, 4}, {27, 28}}));
    // Columns 8 to 27 lie wholly in the long gap, so the function is not called at all.
    EXPECT_EQ(parts(0, 8, 20), Parts{});
    EXPECT_EQ(parts(1, 0, 40), Parts{});
}
