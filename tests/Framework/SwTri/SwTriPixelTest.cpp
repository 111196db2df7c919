// Building blocks: fixed-point helpers, packing, blends, modulation, texel fetch
// and the bilinear filter.
#include <gtest/gtest.h>

#include "Framework/SwTri/SwTriPixel.h"
#include "SwTriTestSupport.h"

using namespace Kit;
using Kit::SwTriTest::Argb;

TEST(SwTriFixedPoint, ReciprocalAndMulShiftFollowTheWorkedExample) {
    EXPECT_EQ(SwTriReciprocal(0x38000), 0x49249249);
    EXPECT_EQ(SwTriReciprocal(-0x10000), -(int64_t(1) << 32));
    // The product is shifted as 64 bits, then cut to 32: dx = -18725 of the example.
    EXPECT_EQ(SwTriMulShift(-0x10000, 0x49249249, 32), -18725);
    EXPECT_EQ(SwTriMulShift(-18725, 0x18000, 16), -28088);
    EXPECT_EQ(SwTriMulShift(int64_t(0x7FFFFFFF) << 16, 4, 16), int32_t(uint32_t(0xFFFFFFFC)));
}

TEST(SwTriPack, PacksTruncatingAndClearsBit15) {
    EXPECT_EQ(SwTriPack565(Argb(18, 52, 86, 120)), 0x32AF);
    EXPECT_EQ(SwTriPack555(Argb(18, 52, 86, 120)), 0x194F);
    EXPECT_EQ(SwTriPack555(0xFFFFFFFF), 0x7FFF);
}

TEST(SwTriBlend, WhiteAtHalfAlphaOverEachFormat) {
    const uint32_t s = SwTriSourceTerm(0xFFFFFF, 128); // 127 in each channel
    struct Case {
        const char* name;
        uint32_t destination;
        uint32_t expected;
        int format;
    } cases[] = {
        {"888 over black", Argb(255, 0, 0, 0), Argb(255, 127, 127, 127), 0x888},
        {"888 over white", Argb(255, 255, 255, 255), Argb(255, 253, 253, 253), 0x888},
        {"8888 over clear", Argb(0, 0, 0, 0), Argb(127, 254, 254, 254), 0x8888},
        {"8888 over black", Argb(255, 0, 0, 0), Argb(255, 127, 127, 127), 0x8888},
        {"8888 over white", Argb(255, 255, 255, 255), Argb(255, 254, 254, 254), 0x8888},
        {"8888 over half white", Argb(128, 255, 255, 255), Argb(191, 254, 254, 254), 0x8888},
        {"565 over black", 0x0000, (15u << 11) | (31u << 5) | 15u, 0x565},
        {"565 over white", 0xFFFF, 0xEF9D, 0x565},
        {"555 over black", 0x0000, 0x3DEF, 0x555},
        {"555 over white", 0x7FFF, 0x77BD, 0x555},
        {"555 ignores bit 15", 0xFFFF, 0x77BD, 0x555},
    };
    for (const Case& c : cases) {
        uint32_t result = 0;
        switch (c.format) {
        case 0x888:
            result = SwTriBlend888(s, 128, c.destination);
            break;
        case 0x8888:
            result = SwTriBlend8888(s, 128, c.destination);
            break;
        case 0x565:
            result = SwTriBlend565(s, 128, uint16_t(c.destination));
            break;
        default:
            result = SwTriBlend555(s, 128, uint16_t(c.destination));
            break;
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(SwTriBlend, Blend8888LeavesAFullyUncoveredPixelAndSaturatesQuotients) {
    // Alpha 0 over a clear pixel would divide by a coverage of 0: the pixel stays.
    EXPECT_EQ(SwTriBlend8888(0, 0, 0x00123456), 0x00123456u);
    // A premultiplied source equal to its alpha over a clear pixel reaches a
    // quotient of 256, which is held at 255 instead of wrapping to 0.
    EXPECT_EQ(SwTriBlend8888(Argb(0, 63, 63, 63), 63, 0), Argb(62, 255, 255, 255));
}

TEST(SwTriBlend, DivisionByMultiplyIsExactForEveryCoverage) {
    for (uint32_t d = 1; d <= 256; ++d)
        for (uint32_t n = 0; n < (1u << 17); n += (n < 4096 ? 1 : 7))
            ASSERT_EQ(SwTriDivide(n, d), n / d) << n << " / " << d;
}

TEST(SwTriBlend, AdditiveSaturatesEachChannel) {
    EXPECT_EQ(SwTriAdd8888(Argb(0, 200, 10, 100), Argb(77, 100, 20, 200)), Argb(77, 255, 30, 255));
    EXPECT_EQ(SwTriAdd888(Argb(0, 1, 2, 3), Argb(0, 254, 253, 252)), Argb(255, 255, 255, 255));
    EXPECT_EQ(SwTriAdd565(Argb(0, 255, 255, 255), 0x0841), 0xFFFF);
    EXPECT_EQ(SwTriAdd565(Argb(0, 8, 4, 8), 0x0000), 0x0821);
    EXPECT_EQ(SwTriAdd555(Argb(0, 255, 0, 0), 0x8421), 0x7C21);
}

TEST(SwTriModulate, ScalesEachChannelByItsFactorAndDropsAlpha) {
    EXPECT_EQ(SwTriModulate(Argb(255, 128, 128, 128), 255, 128, 0), Argb(0, 127, 64, 0));
    EXPECT_EQ(SwTriModulate(Argb(9, 255, 255, 255), 256, 256, 256), Argb(0, 255, 255, 255));
    // Factors up to 65535 wrap per channel as (c * f) >> 8 & 0xFF.
    EXPECT_EQ(SwTriModulate(Argb(0, 1, 0, 2), 65535, 65535, 65535), Argb(0, 255, 0, 255));
}

TEST(SwTriModulate, FactorsClampInterpolantsOutsideTheChannelRange) {
    EXPECT_EQ(SwTriFactor(-1), 0u); // stepped just below 0
    EXPECT_EQ(SwTriFactor(0x7F8000), 127u);
    EXPECT_EQ(SwTriFactor(0x1000000), 255u);
}

TEST(SwTriFoldColor, FoldsUnsignedAndLeavesTheStateAlone) {
    const SwTriDrawVertex state[3] = {SwTriTest::DrawVertex(0, 0, 0, 0, 0xFFFFFFFF),
                                      SwTriTest::DrawVertex(0, 0, 0, 0, 0xFF010101),
                                      SwTriTest::DrawVertex(0, 0, 0, 0, 0x80FF8000)};
    SwTriDrawVertex copy[3];
    std::memcpy(copy, state, sizeof(copy));
    SwTriDrawVertex working[3];
    SwTriFoldColor(state, SwTriColor{254, 255, 255, 128}, working);
    EXPECT_EQ(working[0].a, (253 << 16) + 512);  // 255 * 254 / 256
    EXPECT_EQ(working[0].r, (254 << 16) + 256);  // 255 * 255 / 256 = 254 + 1/256
    EXPECT_EQ(working[0].b, 127 << 16 | 0x8000); // 255 * 128 / 256 = 127.5
    EXPECT_EQ(working[1].r >> 16, 0);            // a channel of 1 under 255 folds below 1
    EXPECT_EQ(working[2].g, 127 << 16 | 0x8000);
    EXPECT_EQ(std::memcmp(copy, state, sizeof(copy)), 0);
}

TEST(SwTriFetchNearest, ReadsByIndexAndZeroPastTheEnd) {
    SwTriTest::TestTexture texture(4, 4, 0);
    for (int i = 0; i < 16; ++i)
        texture.texels[size_t(i)] = 0xFF000000u | uint32_t(i);
    const SwTriTexels t = texture.Texels();
    EXPECT_EQ(SwTriFetchNearest(t, 3 << 16, 2 << 16), 0xFF00000Bu);
    // A column at the width reads on into the next row.
    EXPECT_EQ(SwTriFetchNearest(t, 4 << 16, 2 << 16), 0xFF00000Cu);
    EXPECT_EQ(SwTriFetchNearest(t, 0, 4 << 16), 0u); // index 16 = texel count
    // u = -1 is held at column 0 instead of reading column 65535.
    EXPECT_EQ(SwTriFetchNearest(t, -1, 1 << 16), 0xFF000004u);
    EXPECT_EQ(SwTriFetchNearest(t, 1 << 16, -0x10000), 0xFF000001u);
}

namespace {
uint32_t Sample(const SwTriTest::TestTexture& texture, double uTexels, double vTexels) {
    return SwTriSampleBilinear(texture.Texels(), int32_t(uTexels * 65536) - 0x8000,
                               int32_t(vTexels * 65536) - 0x8000);
}
} // namespace

TEST(SwTriSampleBilinear, GoldenSamples) {
    const SwTriTest::TestTexture white(4, 4, 0xFFFFFFFF);
    const SwTriTest::TestTexture blue(4, 4, Argb(255, 0, 0, 255));
    const SwTriTest::TestTexture halfRed(4, 4, Argb(128, 255, 0, 0));
    SwTriTest::TestTexture greys(4, 4, 0);
    for (uint32_t n = 0; n < 16; ++n)
        greys.texels[n] = Argb(255, 0x11 * n, 0x11 * n, 0x11 * n);
    struct Case {
        const char* name;
        const SwTriTest::TestTexture& texture;
        double u, v;
        uint32_t expected;
    } cases[] = {
        {"white at a texel centre", white, 1.5, 1.5, Argb(254, 253, 253, 253)},
        {"white between four texels", white, 2.0, 2.0, Argb(252, 251, 251, 251)},
        {"blue at a texel centre", blue, 1.5, 1.5, Argb(254, 0, 0, 253)},
        {"half-transparent red", halfRed, 1.5, 1.5, Argb(127, 126, 0, 0)},
        // Sampling is clamped to the edges within the sample's own row and column:
        // the first texel's centre reads texel 0 (not column -1 of the row above),
        // the first texel of row 1 reads itself (not the last texel of row 0), a
        // point past the last column stays in its row, and the lower edge repeats
        // the last row instead of reading transparent black.
        {"first texel centre", greys, 0.5, 0.5, Argb(254, 0, 0, 0)},
        {"first texel of row 1", greys, 0.5, 1.5, Argb(254, 67, 67, 67)},
        {"past the last column of row 1", greys, 4.5, 1.5, Argb(254, 118, 118, 118)},
        {"lower edge of an opaque texture", white, 1.5, 4.0, Argb(254, 253, 253, 253)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sample(c.texture, c.u, c.v), c.expected) << c.name;
}

TEST(SwTriSampleBilinear, FarOutsideReadsTheNearestEdgeTexel) {
    SwTriTest::TestTexture greys(2, 2, 0);
    greys.texels = {Argb(255, 10, 10, 10), Argb(255, 20, 20, 20), Argb(255, 30, 30, 30),
                    Argb(255, 40, 40, 40)};
    EXPECT_EQ(Sample(greys, -1000.0, -1000.0), Argb(252, 9, 9, 9));
    EXPECT_EQ(Sample(greys, 1000.0, 1000.0), Argb(252, 39, 39, 39));
    EXPECT_EQ(SwTriSampleBilinear(SwTriTexels(), 0, 0), 0u);
}

TEST(SwTriBlend, OpaqueDestinationShortcutMatchesTheChannelFormula) {
    // Over an opaque destination the 0x8888 blend works two channels at a time;
    // it must give exactly N / 256 per channel for every source term up to a.
    for (uint32_t a = 1; a <= 255; a += 2)
        for (uint32_t c = 0; c <= 255; c += 3)
            for (uint32_t d = 0; d <= 255; d += 5) {
                const uint32_t s = (c * a) >> 8;
                const uint32_t expected = ((d * 255) >> 8) * (256 - a) + (s << 8);
                const uint32_t q = expected >> 8;
                const uint32_t result = SwTriBlend8888(Argb(0, s, s, s), a, Argb(255, d, 255 - d, d));
                ASSERT_EQ((result >> 16) & 0xFF, q) << a << " " << c << " " << d;
                ASSERT_EQ(result & 0xFF, q);
                ASSERT_EQ(result >> 24, 255u);
                const uint32_t green = (((255 - d) * 255) >> 8) * (256 - a) + (s << 8);
                ASSERT_EQ((result >> 8) & 0xFF, green >> 8);
            }
}
