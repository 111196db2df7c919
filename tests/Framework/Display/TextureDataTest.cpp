/*
 * The tests follow a picture on its way to the renderer: sizes are chosen from the limits, the
 * picture is cut into pieces, its pixels become texels, and the result is read back from textures
 * held in memory. The last tests cover the polygon clipping for texture coordinates and the vertex
 * list beneath it. Each test builds its own renderer, error sink and records, so none depends on
 * another having run.
 */
#include "RecordingRenderer.h"

#include "Framework/Display/D3DVertices.h"
#include "Framework/Display/TextureData.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace Kit::Test;

namespace {

// Failures are kept as string copies in call order, so a test can check both that a failure was
// reported and that nothing else was.
struct NoErrors : TextureErrorSink {
    void TextureCallFailed(const char* call) override { calls.push_back(call); }
    std::vector<std::string> calls;
};

// The fifth value bounds how far width and height may differ: a bound of 1 in the cases below
// turns 256 x 64 into 256 x 256. At 65536 it never bites for pieces of up to 1024.
TextureLimits Large() {
    return TextureLimits{1, 1, 1024, 1024, 65536, TextureArgb8888 | TextureRgb565};
}

} // namespace

TEST(TextureSizes, TheTableTakesAPowerOfTwoWholeOrCutsWithLittleLeftOver) {
    // The table may pick a small piece to waste little: 600 gives 64, as nine pieces cover 576 and
    // leave 24, and 800 gives 256, as three cover 768 and leave 32. Just under a power of two it
    // rounds up instead, as 480 does to 512. Zero gives 1, so a size is never zero.
    const std::pair<int, int> cases[] = {{0, 1},    {1, 1},     {100, 128}, {300, 256}, {480, 512},
                                         {600, 64}, {640, 512}, {768, 512}, {800, 256}, {1000, 1024}};
    for (auto [dimension, size] : cases)
        EXPECT_EQ(TextureSizeTable(dimension), size) << dimension;
}

TEST(TextureSizes, PieceSizesFollowTheLimits) {
    // A width of 600 would be cut at 64 by the table, but with the edge flag or the hint against
    // subdividing it is rounded up to 1024. A width of 2000 is held to the limit of 1024, and a
    // height of 70 becomes 128.
    struct Case {
        int w, h;
        bool edge;
        int hints;
        TextureLimits limits;
        int expectedW, expectedH;
    } cases[] = {
        {1, 1, false, 0, Large(), 1, 1},
        {1, 1, false, 0, TextureLimits{8, 4, 64, 64, 8, 0}, 8, 4},
        {256, 64, false, 0, TextureLimits{1, 1, 1024, 1024, 1, 0}, 256, 256},
        {600, 40, true, 0, Large(), 1024, 64},
        {600, 40, false, TextureHintMinSubdivide, Large(), 1024, 64},
        {2000, 70, false, 0, Large(), 1024, 128},
    };
    for (const Case& c : cases) {
        // The sizes are passed in and changed in place, so the case's own values stay intact for
        // the messages.
        int w = c.w, h = c.h;
        GetBestTextureDimensions(w, h, c.edge, c.hints, c.limits);
        EXPECT_EQ(w, c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectedH) << c.w << "x" << c.h;
    }
}

TEST(TextureSizes, ImagesAreCutIntoAGridOfPieces) {
    // maxU and maxV measure the picture in units of the first piece, so a value above 1 reaches
    // into later pieces: 640 / 512 = 1.25 across two columns, 768 / 512 = 1.5 down two rows.
    struct Case {
        int w, h;
        int across, down;
        std::vector<std::pair<int, int>> pieces;
        float maxU, maxV;
    } cases[] = {
        {1024, 768, 1, 2, {{1024, 512}, {1024, 256}}, 1.0f, 1.5f},
        {640, 480, 2, 1, {{512, 512}, {128, 512}}, 1.25f, 480.0f / 512},
        {100, 100, 1, 1, {{128, 128}}, 100.0f / 128, 100.0f / 128},
        {512, 512, 1, 1, {{512, 512}}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TextureData record(nullptr);
        record.CreateTextureDimensions(c.w, c.h, Large());
        EXPECT_EQ(record.across, c.across) << c.w;
        EXPECT_EQ(record.down, c.down) << c.w;
        // This must stop the test, as the loop below indexes the pieces by the expected count.
        ASSERT_EQ(record.pieces.size(), c.pieces.size()) << c.w;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(record.pieces[i].width, c.pieces[i].first) << c.w << " piece " << i;
            EXPECT_EQ(record.pieces[i].height, c.pieces[i].second) << c.w << " piece " << i;
        }
        EXPECT_FLOAT_EQ(record.maxU, c.maxU) << c.w;
        EXPECT_FLOAT_EQ(record.maxV, c.maxV) << c.w;
    }
    // 800 x 600: 4 x 10 pieces of 256 x 64, the right column 32 wide, the bottom row 32 high.
    TextureData record(nullptr);
    // The bottom row holds only 600 - 9 * 64 = 24 rows of the picture, and its piece is rounded up
    // to 32.
    record.CreateTextureDimensions(800, 600, Large());
    EXPECT_EQ(record.across, 4);
    EXPECT_EQ(record.down, 10);
    EXPECT_EQ(record.PieceAt(0, 0).width, 256);
    EXPECT_EQ(record.PieceAt(0, 0).height, 64);
    EXPECT_EQ(record.PieceAt(3, 0).width, 32);
    EXPECT_EQ(record.PieceAt(0, 9).height, 32);
    EXPECT_EQ(record.PieceAt(3, 9).width, 32);
    EXPECT_EQ(record.PieceAt(3, 9).height, 32);
}

TEST(TextureTexels, ChannelsKeepTheirTopBitsBothWays) {
    // Each 4-bit channel moves to the top of its byte and the low bits stay zero: 8, 4, 2, 1
    // become 80, 40, 20, 10. They are not stretched to the full range, which is why 0xFFFF in 565
    // gives F8, FC, F8 and not white. That format has no alpha, so it reads back as FF.
    EXPECT_EQ(ArgbFromTexel(0x8421, TextureArgb4444), 0x80402010u);
    EXPECT_EQ(ArgbFromTexel(0xFFFF, TextureRgb565), 0xFFF8FCF8u);
    EXPECT_EQ(TexelFromArgb(0x80402010, TextureArgb4444), 0x8421u);
    EXPECT_EQ(TexelFromArgb(0x12F8FCF8, TextureRgb565), 0xFFFFu);
    EXPECT_EQ(TexelFromArgb(0x12345678, TextureArgb8888), 0x12345678u);
}

TEST(TextureUpload, APieceLargerThanItsAreaRepeatsTheLastColumnAndRow) {
    std::vector<uint32_t> pixels(100 * 100);
    // Each pixel holds its own index, so a texel from the wrong place cannot pass. The largest,
    // 9999, stays clear of the alpha byte.
    for (int i = 0; i < 100 * 100; ++i)
        pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i);
    TextureSource source;
    source.argb = pixels.data();
    source.width = source.height = 100;
    RecordingTexture texture(128, 128, Platform::TexelFormat::Argb8888);
    NoErrors errors;
    ASSERT_TRUE(CopyImageToTexture(source, texture, 0, 0, 128, 128, TextureArgb8888, errors));
    // Column 100 repeats column 99, so sampling at the picture's edge does not mix in empty
    // texels. Only one column is added: column 101 keeps the zero the texture started with. The
    // rows tried are 0, 33, 66 and 99.
    for (int y = 0; y < 100; y += 33) {
        EXPECT_EQ(texture.Texel(99, y), pixels[static_cast<size_t>(y) * 100 + 99]);
        EXPECT_EQ(texture.Texel(100, y), pixels[static_cast<size_t>(y) * 100 + 99]);
        EXPECT_EQ(texture.Texel(101, y), 0u);
    }
    for (int x = 0; x < 100; x += 33) {
        EXPECT_EQ(texture.Texel(x, 100), pixels[99 * 100 + static_cast<size_t>(x)]);
        EXPECT_EQ(texture.Texel(x, 101), 0u);
    }
    texture.failUploads = true;
    EXPECT_FALSE(CopyImageToTexture(source, texture, 0, 0, 128, 128, TextureArgb8888, errors));
    // The sink is the one used for the successful copy above, so this also proves that copy
    // reported nothing.
    EXPECT_EQ(errors.calls, std::vector<std::string>{"Lock Texture"});
}

TEST(TextureUpload, TheFormatFollowsTheImageAndItsHints) {
    // An opaque picture takes the 16-bit format when there is one, unless hinted to 32 bits. One
    // with alpha needs a format that has alpha, and a hint for a format the limits lack gives way
    // to one they offer.
    struct Case {
        uint32_t pixel;
        int hints;
        int formats;
        int expected;
    } cases[] = {
        {0xFF102030, 0, TextureArgb8888 | TextureRgb565, TextureRgb565},
        {0xFF102030, TextureHintArgb8888, TextureArgb8888 | TextureRgb565, TextureArgb8888},
        {0xFF102030, 0, TextureArgb8888, TextureArgb8888},
        {0x80102030, 0, TextureArgb8888 | TextureRgb565, TextureArgb8888},
        {0x80102030, TextureHintArgb4444, TextureArgb8888 | TextureArgb4444, TextureArgb4444},
        {0x80102030, TextureHintArgb4444, TextureArgb8888, TextureArgb8888},
        {0x80102030, 0, TextureArgb4444, TextureArgb4444},
    };
    RecordingRenderer renderer;
    NoErrors errors;
    for (const Case& c : cases) {
        MemoryImage image;
        const std::vector<uint32_t> pixels(4, c.pixel);
        image.SetBits(pixels.data(), 2, 2);
        image.textureHints = c.hints;
        TextureLimits limits = Large();
        limits.formats = c.formats;
        TextureData record(nullptr);
        ASSERT_TRUE(record.CreateTextures(image, renderer, limits, errors));
        EXPECT_EQ(record.format, c.expected) << std::hex << c.pixel << " hints " << c.hints;
        std::vector<uint32_t> back(4);
        ASSERT_TRUE(record.CopyToBits(image, back.data(), errors));
        // The last of the four pixels is checked, so the second row has to be placed correctly
        // too. The channels are multiples of 16, so neither 16-bit format loses any of their bits.
        EXPECT_EQ(back[3], ArgbFromTexel(TexelFromArgb(c.pixel, c.expected), c.expected));
        // A changed picture makes the record stale.
        image.BitsChanged();
        EXPECT_FALSE(record.CopyToBits(image, back.data(), errors));
    }
    // A texture that cannot be made leaves no format, so the next draw tries again.
    renderer.failTextures = true;
    MemoryImage image;
    image.Create(4, 4);
    TextureData record(nullptr);
    EXPECT_FALSE(record.CreateTextures(image, renderer, Large(), errors));
    EXPECT_EQ(record.format, TextureFormatNone);
}

TEST(PolygonClipping, CutsWhatLiesOutsideAndInterpolatesWhereItCuts) {
    VertexList square;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        square.Append(D3DVertex{x, y, 0xFF000000, x / 10, y / 10});
    // The right-hand corners are blue and the left-hand ones black, so a cut between them has to
    // blend the colour as well as the position.
    square[1].color = 0xFF0000FF;
    square[2].color = 0xFF0000FF;
    VertexList out;
    ClipPolygonMin(VertexComponent::X, 5, square, out);
    ASSERT_EQ(out.Size(), 4u);
    for (size_t i = 0; i < out.Size(); ++i)
        EXPECT_GE(out[i].x, 5);
    // The cut at x = 5 lies halfway: u 0.5, blue rounded from 127.5.
    EXPECT_FLOAT_EQ(out[0].u, 0.5f);
    EXPECT_EQ(out[0].color, 0xFF000080u);

    // The list still holds the four vertices of the first cut, so the clipper has to replace its
    // output, not add to it. The whole square lies beyond -1 and nothing is left.
    ClipPolygonMax(VertexComponent::X, -1, square, out);
    EXPECT_EQ(out.Size(), 0u);
    VertexList single;
    single.Append(D3DVertex{});
    // A single vertex is no polygon, so the result is expected to be empty even with a limit this
    // low.
    ClipPolygonMin(VertexComponent::X, -100, single, out);
    EXPECT_EQ(out.Size(), 0u);

    // The coordinates overshoot on three sides: u runs from -0.5 to 2 and v up to 1.5. The
    // clipping works in place, and the upper bounds allow for rounding in the interpolated values.
    VertexList triangle;
    triangle.Append(D3DVertex{-2, 0, 0, -0.5f, 0});
    triangle.Append(D3DVertex{8, 0, 0, 2, 0});
    triangle.Append(D3DVertex{3, 8, 0, 1, 1.5f});
    ClipToUnitTexCoords(triangle);
    for (size_t i = 0; i < triangle.Size(); ++i) {
        EXPECT_GE(triangle[i].u, 0);
        EXPECT_LT(triangle[i].u, 1 + 1e-5f);
        EXPECT_LT(triangle[i].v, 1 + 1e-5f);
    }
}

TEST(PolygonClipping, VertexListsGrowPastTheirInlineRoom) {
    VertexList list;
    // Each vertex carries its index in x, so one lost or moved out of order when the list goes to
    // the heap shows up in the probes at 0, 49 and so on up to 245.
    for (int i = 0; i < 250; ++i)
        list.Append(D3DVertex{static_cast<float>(i), 0, 0, 0, 0});
    EXPECT_TRUE(list.OnHeap());
    ASSERT_EQ(list.Size(), 250u);
    for (int i = 0; i < 250; i += 49)
        EXPECT_EQ(list[static_cast<size_t>(i)].x, static_cast<float>(i));
}
