// Pixel values of the drawers: nearest and bilinear, unmodulated, modulated by
// the global colour, by the vertex colours and by both, the Gouraud drawers, the
// additive mode, and the equivalences between drawer families.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Framework/SwTri/SwTriPixel.h"
#include "SwTriTestSupport.h"

using namespace Kit;
using namespace Kit::SwTriTest;

namespace {

constexpr int32_t kTexelCentre = 0x18000; // 1.5 texels: a texel centre for both samplers

// One case of a draw in which all texels are equal and all vertices share one colour, so the
// expected value does not depend on which texel is sampled or how far a colour has been
// interpolated.
struct PixelCase {
    const char* name;
    int format;
    int k;            // textured key bits (16 + k is the slot within the group)
    uint32_t texel;   // every texel of a 4 x 4 texture
    SwTriColor color; // colour record
    uint32_t vertex;  // colour of every vertex
    uint32_t destination;
    uint32_t expected;
};

// Fills a 4 x 4 destination through the slot's drawer and returns pixel (1, 1),
// checking that the guard band stayed untouched.
uint32_t DrawPixel(const PixelCase& c, bool additive = false) {
    // The draw helpers here each call this before they read a drawer table, so a test can run
    // alone or in any order; the call is therefore repeated many times in one process.
    SwTriInitDrawers();
    const TestTexture texture(4, 4, c.texel);
    GuardedSurface surface(4, 4, c.format);
    surface.Fill(c.destination);
    // Both tables are indexed by the same slot numbers, so a case can run in either mode with only
    // the table exchanged.
    const SwTriDrawer* table = additive ? SwTriAdditiveDrawerTable : SwTriDrawerTable;
    FillSquare(table[SlotOf(c.format, 16 + c.k)], surface, 4, texture.Texels(), c.color, kTexelCentre,
               kTexelCentre, c.vertex);
    EXPECT_TRUE(surface.GuardIntact()) << c.name;
    return surface.Get(1, 1);
}

// Draws in the normal mode only; the additive test has a loop of its own.
void Check(const PixelCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(DrawPixel(cases[i]), cases[i].expected)
            << cases[i].name << " (format " << std::hex << cases[i].format << ", k " << std::dec << cases[i].k
            << ")";
}

// The fields are alpha, red, green, blue. For a drawer that reads this record, 255 is not neutral:
// a channel of 128 becomes (128 * 255) >> 8 = 127. The neutral factor is 256.
const SwTriColor kWhite{255, 255, 255, 255};
const uint32_t kWhiteTexel = 0xFFFFFFFF;
const uint32_t kBlack = Argb(255, 0, 0, 0);

} // namespace

// With k8 a texel alpha of 8 or less leaves the pixel, 9 to 239 blends and 240 or more is written
// opaque. Over black, white at alpha 9 gives (255 * 9) >> 8 = 8, and at 239 it gives 238.
TEST(SwTriDrawers, NearestAndBilinearUnmodulated) {
    // In the bilinear rows full white comes out as 253, and the sample is already weighted by its
    // alpha: half transparent red gives 126 even with k1, which writes the sample without blending
    // it. That is why k1 turns alpha 9 texels into a dark 7, where k9 leaves the pixel alone.
    const PixelCase cases[] = {
        {"k0 writes alpha 0xFF", 0x8888, 0, Argb(0x12, 0x34, 0x56, 0x78), kWhite, 0, 0,
         Argb(255, 0x34, 0x56, 0x78)},
        {"k8 alpha 8 untouched", 0x8888, 8, Argb(8, 255, 255, 255), kWhite, 0, kBlack, kBlack},
        {"k8 alpha 9 blends", 0x8888, 8, Argb(9, 255, 255, 255), kWhite, 0, kBlack, Argb(255, 8, 8, 8)},
        {"k8 alpha 239 blends", 0x8888, 8, Argb(239, 255, 255, 255), kWhite, 0, kBlack,
         Argb(255, 238, 238, 238)},
        {"k8 alpha 240 opaque", 0x8888, 8, Argb(240, 255, 255, 255), kWhite, 0, kBlack,
         Argb(255, 255, 255, 255)},
        {"k8 565 alpha 240 opaque", 0x565, 8, Argb(240, 255, 255, 255), kWhite, 0, 0x1234, 0xFFFF},
        {"k1 white at centre", 0x888, 1, kWhiteTexel, kWhite, 0, 0, Argb(255, 253, 253, 253)},
        {"k9 white at centre", 0x888, 9, kWhiteTexel, kWhite, 0, 0, Argb(255, 253, 253, 253)},
        {"k1 half red opaque", 0x888, 1, Argb(128, 255, 0, 0), kWhite, 0, 0, Argb(255, 126, 0, 0)},
        {"k9 half red blends", 0x888, 9, Argb(128, 255, 0, 0), kWhite, 0, kBlack, Argb(255, 126, 0, 0)},
        {"k9 alpha 9 texels untouched", 0x888, 9, Argb(9, 255, 255, 255), kWhite, 0, Argb(255, 1, 2, 3),
         Argb(255, 1, 2, 3)},
        {"k1 alpha 9 texels written", 0x888, 1, Argb(9, 255, 255, 255), kWhite, 0, Argb(255, 1, 2, 3),
         Argb(255, 7, 7, 7)},
        {"k1 8888 white", 0x8888, 1, kWhiteTexel, kWhite, 0, 0, Argb(255, 253, 253, 253)},
    };
    Check(cases, std::size(cases));
}

// The alpha that decides between blending and writing is (255 * colour alpha) >> 8, and 240 is the
// first opaque value. Colour alpha 241 gives 240 and is opaque; 240 gives 239 and blends.
TEST(SwTriDrawers, GlobalColour) {
    const uint32_t grey = Argb(255, 128, 128, 128);
    // Traced over (32, 64, 96) in 0x888: the grey becomes (127, 64, 0) and the alpha (255 * 128)
    // >> 8 = 127. The source adds (127 * 127) >> 8 = 63 to red and the destination (32 * (255 -
    // 127)) >> 8 = 16, which makes 79.
    const SwTriColor tint{128, 255, 128, 0};
    // With k10 the limit of 8 is tested on the texel's alpha before the colour scales it. Alpha 9
    // passes and then scales to (9 * 255) >> 8 = 8, so red is (254 * 8) >> 8 = 7 and blue (127 *
    // 8) >> 8 = 3.
    const SwTriColor blueHalf{255, 255, 255, 128};
    // Colour alpha 0 still rewrites the pixel: the destination is scaled by 255 / 256, so 32, 64,
    // 96 drop to 31, 63, 95. The 16-bit values are the 8-bit results cut down: 63, 31, 0 packs as
    // 7, 7, 0 in 0x565, which is 0x38E0, and as 7, 3, 0 in 0x555, which is 0x1C60.
    const PixelCase cases[] = {
        {"k2 888 tint", 0x888, 2, grey, tint, 0, Argb(255, 32, 64, 96), Argb(255, 79, 63, 48)},
        {"k2 888 alpha 241 opaque",
         0x888,
         2,
         grey,
         {241, 255, 128, 0},
         0,
         Argb(255, 32, 64, 96),
         Argb(255, 127, 64, 0)},
        {"k2 888 alpha 240 blends",
         0x888,
         2,
         grey,
         {240, 255, 128, 0},
         0,
         Argb(255, 32, 64, 96),
         Argb(255, 120, 63, 6)},
        {"k2 565 tint", 0x565, 2, grey, tint, 0, 0x0000, 0x38E0},
        {"k2 555 tint", 0x555, 2, grey, tint, 0, 0x0000, 0x1C60},
        {"k2 565 alpha 241", 0x565, 2, grey, {241, 255, 128, 0}, 0, 0x0000, 0x7A00},
        {"k2 888 alpha 0", 0x888, 2, grey, {0, 9, 9, 9}, 0, Argb(255, 32, 64, 96), Argb(255, 31, 63, 95)},
        {"k2 565 alpha 0", 0x565, 2, grey, {0, 9, 9, 9}, 0, 0xFFFF, 0xF7BE},
        {"k2 555 alpha 0", 0x555, 2, grey, {0, 9, 9, 9}, 0, 0x7FFF, 0x7BDE},
        {"k2 8888 alpha 0 opaque dest",
         0x8888,
         2,
         grey,
         {0, 9, 9, 9},
         0,
         Argb(255, 32, 64, 96),
         Argb(254, 31, 63, 95)},
        {"k2 8888 alpha 0 half dest",
         0x8888,
         2,
         grey,
         {0, 9, 9, 9},
         0,
         Argb(128, 32, 64, 96),
         Argb(127, 32, 64, 96)},
        // Alpha 0 over a clear pixel would divide by 0: the pixel is left as it is.
        {"k2 8888 alpha 0 clear dest",
         0x8888,
         2,
         grey,
         {0, 9, 9, 9},
         0,
         Argb(0, 32, 64, 96),
         Argb(0, 32, 64, 96)},
        {"k2 8888 tint over clear", 0x8888, 2, grey, tint, 0, Argb(0, 32, 64, 96), Argb(126, 126, 62, 0)},
        {"k2 8888 tint over opaque", 0x8888, 2, grey, tint, 0, Argb(255, 32, 64, 96), Argb(255, 78, 62, 47)},
        {"k2 alpha 254 darkens a step", 0x888, 2, grey, {254, 255, 255, 255}, 0, 0, Argb(255, 127, 127, 127)},
        {"k10 alpha 8 untouched", 0x888, 10, Argb(8, 255, 255, 255), blueHalf, 0, kBlack, kBlack},
        {"k10 alpha 9", 0x888, 10, Argb(9, 255, 255, 255), blueHalf, 0, kBlack, Argb(255, 7, 7, 3)},
        {"k10 alpha 241", 0x888, 10, Argb(241, 255, 255, 255), blueHalf, 0, kBlack, Argb(255, 254, 254, 127)},
        {"k10 alpha 240", 0x888, 10, Argb(240, 255, 255, 255), blueHalf, 0, kBlack, Argb(255, 237, 237, 118)},
        {"k10 colour alpha 241",
         0x888,
         10,
         kWhiteTexel,
         {241, 255, 255, 128},
         0,
         kBlack,
         Argb(255, 254, 254, 127)},
        {"k11 888", 0x888, 11, kWhiteTexel, blueHalf, 0, 0x12345678, Argb(255, 251, 251, 125)},
        {"k3 8888", 0x8888, 3, kWhiteTexel, blueHalf, 0, 0x12345678, Argb(255, 251, 251, 125)},
        {"k11 888 faded over black",
         0x888,
         11,
         kWhiteTexel,
         {128, 255, 255, 255},
         0,
         kBlack,
         Argb(255, 126, 126, 126)},
        {"k11 888 faded over white",
         0x888,
         11,
         kWhiteTexel,
         {128, 255, 255, 255},
         0,
         0xFFFFFFFF,
         Argb(255, 253, 253, 253)},
        {"k11 8888 faded over clear",
         0x8888,
         11,
         kWhiteTexel,
         {128, 255, 255, 255},
         0,
         0,
         Argb(126, 253, 253, 253)},
        {"k11 565 faded over black", 0x565, 11, kWhiteTexel, {128, 255, 255, 255}, 0, 0, 0x7BEF},
        {"k11 565 faded over white", 0x565, 11, kWhiteTexel, {128, 255, 255, 255}, 0, 0xFFFF, 0xF7DE},
        {"k11 555 faded over white", 0x555, 11, kWhiteTexel, {128, 255, 255, 255}, 0, 0x7FFF, 0x7BDE},
        // The quotient 256 over a clear pixel is held at 255 instead of wrapping to 0.
        {"k11 8888 quotient 256",
         0x8888,
         11,
         kWhiteTexel,
         {64, 255, 255, 255},
         0,
         0,
         Argb(62, 255, 255, 255)},
    };
    Check(cases, std::size(cases));
}

// A vertex channel of 255 scales by 255 / 256, so white vertices turn the texel 128, 64, 32 into
// 127, 63, 31. Alpha scales the same way before the opaque test, which puts the limit at vertex
// alpha 241 for an opaque texel: (255 * 241) >> 8 = 240.
TEST(SwTriDrawers, VertexColours) {
    const uint32_t texel = Argb(255, 128, 64, 32);
    const uint32_t white = 0xFFFFFFFF;
    // White at half alpha over black: the colour is (255 * 255) >> 8 = 254, the alpha (255 * 128)
    // >> 8 = 127, and (254 * 127) >> 8 = 126. Over a clear 0x8888 pixel the colour stays bright at
    // 253 and the 126 goes into the alpha instead.
    const uint32_t half = Argb(128, 255, 255, 255);
    // The two bit 15 rows pin down that the unused top bit of a 0x555 destination has no effect on
    // the result: 0xFFFF ends as 0x7BDE just as 0x7FFF does, and an opaque write over 0x8000
    // leaves the bit clear.
    const PixelCase cases[] = {
        {"k4 888 white vertices", 0x888, 4, texel, kWhite, white, 0, Argb(255, 127, 63, 31)},
        {"k4 8888 white vertices", 0x8888, 4, texel, kWhite, white, 0, Argb(255, 127, 63, 31)},
        {"k4 888 half alpha", 0x888, 4, kWhiteTexel, kWhite, half, 0, Argb(255, 126, 126, 126)},
        {"k4 8888 half alpha over clear", 0x8888, 4, kWhiteTexel, kWhite, half, 0, Argb(126, 253, 253, 253)},
        {"k4 8888 half alpha over black", 0x8888, 4, kWhiteTexel, kWhite, half, kBlack,
         Argb(255, 126, 126, 126)},
        {"k4 alpha 241 opaque", 0x888, 4, kWhiteTexel, kWhite, Argb(241, 255, 255, 255), kBlack,
         Argb(255, 254, 254, 254)},
        {"k4 alpha 240 blends", 0x888, 4, kWhiteTexel, kWhite, Argb(240, 255, 255, 255), kBlack,
         Argb(255, 237, 237, 237)},
        {"k4 alpha 0 888", 0x888, 4, texel, kWhite, Argb(0, 9, 9, 9), Argb(255, 128, 128, 128),
         Argb(255, 127, 127, 127)},
        {"k4 alpha 0 8888", 0x8888, 4, texel, kWhite, Argb(0, 9, 9, 9), Argb(128, 255, 255, 255),
         Argb(127, 254, 254, 254)},
        {"k12 alpha 8 untouched", 0x888, 12, Argb(8, 255, 255, 255), kWhite, white, kBlack, kBlack},
        {"k12 alpha 9", 0x888, 12, Argb(9, 255, 255, 255), kWhite, white, kBlack, Argb(255, 7, 7, 7)},
        {"k12 opaque texel as k4", 0x888, 12, texel, kWhite, white, 0, Argb(255, 127, 63, 31)},
        {"k13 white", 0x888, 13, kWhiteTexel, kWhite, white, 0, Argb(255, 251, 251, 251)},
        {"k5 white", 0x888, 5, kWhiteTexel, kWhite, white, 0, Argb(255, 251, 251, 251)},
        {"k13 half over black", 0x888, 13, kWhiteTexel, kWhite, half, kBlack, Argb(255, 126, 126, 126)},
        {"k13 half over white", 0x888, 13, kWhiteTexel, kWhite, half, 0xFFFFFFFF, Argb(255, 253, 253, 253)},
        {"k13 8888 half over clear", 0x8888, 13, kWhiteTexel, kWhite, half, 0, Argb(126, 253, 253, 253)},
        {"k5 8888 half over clear", 0x8888, 5, kWhiteTexel, kWhite, half, 0, Argb(126, 253, 253, 253)},
        {"k4 zero red factor", 0x888, 4, texel, kWhite, Argb(255, 0, 128, 255), 0, Argb(255, 0, 32, 31)},
        {"k4 565 alpha 241", 0x565, 4, kWhiteTexel, kWhite, Argb(241, 255, 255, 255), 0xFFFF, 0xFFFF},
        {"k4 565 alpha 240", 0x565, 4, kWhiteTexel, kWhite, Argb(240, 255, 255, 255), 0xFFFF, 0xF7DE},
        {"k4 565 alpha 0", 0x565, 4, kWhiteTexel, kWhite, Argb(0, 255, 255, 255), 0xFFFF, 0xF7BE},
        {"k4 555 alpha 0", 0x555, 4, kWhiteTexel, kWhite, Argb(0, 255, 255, 255), 0x7FFF, 0x7BDE},
        {"k4 555 alpha 0 bit 15", 0x555, 4, kWhiteTexel, kWhite, Argb(0, 255, 255, 255), 0xFFFF, 0x7BDE},
        {"k4 555 opaque clears bit 15", 0x555, 4, kWhiteTexel, kWhite, white, 0x8000, 0x7FFF},
        {"k4 565 white", 0x565, 4, kWhiteTexel, kWhite, white, 0, 0xFFFF},
        {"k12 565 alpha 8", 0x565, 12, Argb(8, 255, 255, 255), kWhite, white, 0x1234, 0x1234},
        {"k12 565 alpha 240", 0x565, 12, Argb(240, 255, 255, 255), kWhite, white, 0, 0xEF7D},
        {"k12 565 alpha 241", 0x565, 12, Argb(241, 255, 255, 255), kWhite, white, 0, 0xFFFF},
        {"k13 565 white", 0x565, 13, kWhiteTexel, kWhite, white, 0, 0xFFDF},
        {"k13 555 white", 0x555, 13, kWhiteTexel, kWhite, white, 0, 0x7FFF},
        {"k5 565 half over black", 0x565, 5, kWhiteTexel, kWhite, half, 0, 0x7BEF},
        {"k13 555 half over black", 0x555, 13, kWhiteTexel, kWhite, half, 0, 0x3DEF},
        {"k13 565 alpha 0", 0x565, 13, kWhiteTexel, kWhite, Argb(0, 255, 255, 255), 0xFFFF, 0xF7BE},
        {"k5 555 alpha 0", 0x555, 5, kWhiteTexel, kWhite, Argb(0, 255, 255, 255), 0x7FFF, 0x7BDE},
    };
    Check(cases, std::size(cases));
}

// Here a texel is scaled twice, by the vertex colour with the global colour folded in and so by
// two factors of 255 / 256. The opaque limit moves up one more level: colour alpha 242 becomes 241
// and then 240, which is opaque, while 241 becomes 240 and then 239, which blends.
TEST(SwTriDrawers, VertexColoursWithGlobalColour) {
    const uint32_t white = 0xFFFFFFFF;
    // Over black this gives an alpha of 127 after the fold and 126 after the texel, and a colour
    // of 253 after both, so the pixel is (253 * 126) >> 8 = 124.
    const SwTriColor half{128, 255, 255, 255};
    // One level below the others in blue only, which shows that the fold keeps the channels apart:
    // the k6 result is 253, 253, 252.
    const SwTriColor blue254{255, 255, 255, 254};
    // Over the vertex colour 255, 128, 10 the fold gives 199, 50 and 1, and a white texel then
    // gives 198, 49 and 0. Over white vertices it ends as 198, 98, 48, which 0x565 packs as 24,
    // 24, 6, or 0xC306.
    const SwTriColor orange{255, 200, 100, 50};
    // The k14 rows at texel alpha 9 leave a level of about 7. That survives only in the six bits
    // of green, so 0x565 shows 0x0020, while 0x555 drops the lowest three bits of each channel and
    // shows 0.
    const PixelCase cases[] = {
        {"k6 888 half", 0x888, 6, kWhiteTexel, half, white, kBlack, Argb(255, 124, 124, 124)},
        {"k6 8888 half over clear", 0x8888, 6, kWhiteTexel, half, white, 0, Argb(125, 251, 251, 251)},
        {"k6 8888 half over black", 0x8888, 6, kWhiteTexel, half, white, kBlack, Argb(255, 124, 124, 124)},
        {"k6 255 is not neutral", 0x888, 6, kWhiteTexel, blue254, white, 0, Argb(255, 253, 253, 252)},
        {"k6 alpha 242 opaque",
         0x888,
         6,
         kWhiteTexel,
         {242, 255, 255, 255},
         white,
         0x12345678,
         Argb(255, 253, 253, 253)},
        {"k6 alpha 241 blends",
         0x888,
         6,
         kWhiteTexel,
         {241, 255, 255, 255},
         white,
         kBlack,
         Argb(255, 236, 236, 236)},
        {"k6 alpha 0",
         0x888,
         6,
         Argb(255, 1, 2, 3),
         {0, 255, 255, 255},
         Argb(99, 1, 2, 3),
         Argb(255, 128, 128, 128),
         Argb(255, 127, 127, 127)},
        {"k6 orange over orange vertex", 0x888, 6, kWhiteTexel, orange, Argb(255, 255, 128, 10), 0,
         Argb(255, 198, 49, 0)},
        {"k6 565 half over black", 0x565, 6, kWhiteTexel, half, white, 0, 0x7BEF},
        {"k6 555 half over black", 0x555, 6, kWhiteTexel, half, white, 0, 0x3DEF},
        {"k6 565 half over white", 0x565, 6, kWhiteTexel, half, white, 0xFFFF, 0xF7DE},
        {"k6 555 half over white", 0x555, 6, kWhiteTexel, half, white, 0x7FFF, 0x7BDE},
        {"k6 565 alpha 242", 0x565, 6, kWhiteTexel, {242, 255, 255, 255}, white, 0, 0xFFFF},
        {"k6 555 alpha 242", 0x555, 6, kWhiteTexel, {242, 255, 255, 255}, white, 0, 0x7FFF},
        {"k6 565 alpha 241", 0x565, 6, kWhiteTexel, {241, 255, 255, 255}, white, 0, 0xEF7D},
        {"k6 555 alpha 241", 0x555, 6, kWhiteTexel, {241, 255, 255, 255}, white, 0, 0x77BD},
        {"k6 565 alpha 0", 0x565, 6, kWhiteTexel, {0, 255, 255, 255}, white, 0xFFFF, 0xF7BE},
        {"k6 555 alpha 0", 0x555, 6, kWhiteTexel, {0, 255, 255, 255}, white, 0x7FFF, 0x7BDE},
        {"k6 565 orange", 0x565, 6, kWhiteTexel, orange, white, 0, 0xC306},
        {"k6 555 orange", 0x555, 6, kWhiteTexel, orange, white, 0, 0x6186},
        {"k6 565 orange vertex", 0x565, 6, kWhiteTexel, orange, Argb(255, 255, 128, 10), 0, 0xC180},
        {"k6 555 orange vertex", 0x555, 6, kWhiteTexel, orange, Argb(255, 255, 128, 10), 0, 0x60C0},
        {"k14 565 alpha 8", 0x565, 14, Argb(8, 255, 255, 255), blue254, white, 0, 0x0000},
        {"k14 565 alpha 9", 0x565, 14, Argb(9, 255, 255, 255), blue254, white, 0, 0x0020},
        {"k14 555 alpha 9", 0x555, 14, Argb(9, 255, 255, 255), blue254, white, 0, 0x0000},
        {"k14 565 alpha 240", 0x565, 14, Argb(240, 255, 255, 255), blue254, white, 0, 0xEF5D},
        {"k14 565 alpha 241", 0x565, 14, Argb(241, 255, 255, 255), blue254, white, 0, 0xEF7D},
        {"k14 565 alpha 255", 0x565, 14, kWhiteTexel, blue254, white, 0, 0xFFFF},
        {"k15 565", 0x565, 15, kWhiteTexel, blue254, white, 0, 0xFFDF},
        {"k7 555", 0x555, 7, kWhiteTexel, blue254, white, 0, 0x7FFF},
        {"k15 565 half over black", 0x565, 15, kWhiteTexel, half, white, 0, 0x7BEF},
        {"k7 555 half over black", 0x555, 7, kWhiteTexel, half, white, 0, 0x3DEF},
        {"k15 565 half over white", 0x565, 15, kWhiteTexel, half, white, 0xFFFF, 0xF7DE},
        {"k15 555 half over white", 0x555, 15, kWhiteTexel, half, white, 0x7FFF, 0x7BDE},
    };
    Check(cases, std::size(cases));
}

// The sum is held at 255 in each channel and the destination's alpha is kept: 200 + 100 and 50 +
// 250 both end at 255 while alpha stays 77. The source is weighted by its alpha first, so 200 at
// alpha 128 adds 100 to the 10 already there.
TEST(SwTriDrawers, AdditiveModeAddsAndSaturates) {
    const PixelCase cases[] = {
        {"k0 8888 keeps alpha", 0x8888, 0, Argb(255, 100, 200, 50), kWhite, 0, Argb(77, 100, 100, 250),
         Argb(77, 200, 255, 255)},
        {"k8 888 weighted by texel alpha", 0x888, 8, Argb(128, 200, 200, 200), kWhite, 0,
         Argb(255, 10, 10, 10), Argb(255, 110, 110, 110)},
        {"k8 skips alpha 8", 0x888, 8, Argb(8, 200, 200, 200), kWhite, 0, Argb(255, 10, 10, 10),
         Argb(255, 10, 10, 10)},
        {"k9 565 adds the filtered sample", 0x565, 9, kWhiteTexel, kWhite, 0, 0x0000, 0xFFFF},
        {"k2 555 faded", 0x555, 2, kWhiteTexel, {128, 255, 255, 255}, 0, 0x0000, 0x3DEF},
        {"k4 8888 vertex shaded", 0x8888, 4, kWhiteTexel, kWhite, Argb(255, 0, 128, 255), Argb(9, 10, 10, 10),
         Argb(9, 10, 136, 255)},
    };
    // `Check` draws through the normal table, so the additive cases are compared here.
    for (const PixelCase& c : cases)
        EXPECT_EQ(DrawPixel(c, true), c.expected) << c.name;
}

namespace {

// A draw through one slot of a varied texture and a triangle with varied vertex
// colours, returning the destination's pixels.
std::vector<uint32_t> DrawVaried(int format, int slot, const SwTriColor& color, bool foldFirst) {
    SwTriInitDrawers();
    // The seed is fixed, and the texture is filled before the destination in the same order each
    // time. Two calls with the same format therefore start from identical pictures, which is what
    // lets the callers compare whole results.
    std::mt19937 random(7);
    TestTexture texture(8, 8, 0);
    for (uint32_t& t : texture.texels)
        t = uint32_t(random());
    GuardedSurface surface(24, 24, format);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            surface.Set(x, y,
                        uint32_t(random()) & (format == 0x565 || format == 0x555 ? 0xFFFFu : 0xFFFFFFFFu));
    // Positions and texture coordinates carry 16 fraction bits. The corners are (1, 0.5), (22, 3)
    // and (3.5, 23), so the triangle lies inside the 24 x 24 clip, and the texture coordinates run
    // from 0 to 8, the width of the texture.
    SwTriDrawVertex state[3] = {DrawVertex(0x10000, 0x8000, 0, 0, Argb(255, 255, 0, 40)),
                                DrawVertex(0x160000, 0x30000, 0x80000, 0x10000, Argb(120, 10, 255, 200)),
                                DrawVertex(0x38000, 0x170000, 0x8000, 0x80000, Argb(30, 250, 128, 0))};
    // Puts the global colour into the vertex records before the draw, so that a slot without a
    // global colour can be compared with the slot that applies it itself.
    if (foldFirst) {
        SwTriDrawVertex folded[3];
        SwTriFoldColor(state, color, folded);
        std::copy(folded, folded + 3, state);
    }
    const SwTriClipRect clip{0, 0, 24, 24};
    SwTriDrawerTable[slot](state, static_cast<uint8_t*>(surface.Bits()), uint32_t(surface.Pitch()),
                           texture.Texels(), color, clip);
    EXPECT_TRUE(surface.GuardIntact());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            pixels.push_back(surface.Get(x, y));
    return pixels;
}

} // namespace

TEST(SwTriDrawers, ColourRecordOf256BehavesAsTheDrawerTwoSlotsDown) {
    // 256 is the factor that changes nothing, as (c * 256) >> 8 is c; with 255 each channel could
    // lose a level and the two drawers would differ.
    const SwTriColor identity{256, 256, 256, 256};
    for (int format : {0x8888, 0x888, 0x565, 0x555})
        for (int key : {16 + 2, 16 + 3, 16 + 10, 16 + 11, 16 + 6, 16 + 7, 16 + 14, 16 + 15, 6}) {
            // Every key in the list has the bit of value 2 set, the one that selects the global
            // colour, so `slot - 2` is the same drawer without it.
            const int slot = SlotOf(format, key);
            EXPECT_EQ(DrawVaried(format, slot, identity, false),
                      DrawVaried(format, slot - 2, identity, false))
                << std::hex << format << std::dec << " key " << key;
        }
}

// The keys are those that have both vertex colours and a global colour. Keys 16 + 2, 16 + 3, 16 +
// 10 and 16 + 11 are left out, since their drawers use no vertex colours for the colour to be
// folded into.
TEST(SwTriDrawers, VertexColoursFoldedBeforehandBehaveAsTheGlobalColourVariant) {
    const SwTriColor color{200, 255, 90, 17};
    for (int format : {0x8888, 0x888, 0x565, 0x555})
        for (int key : {16 + 6, 16 + 7, 16 + 14, 16 + 15, 6}) {
            const int slot = SlotOf(format, key);
            EXPECT_EQ(DrawVaried(format, slot, color, false), DrawVaried(format, slot - 2, color, true))
                << std::hex << format << std::dec << " key " << key;
        }
}

namespace {

// Draws the triangle of DrawVaried with every vertex carrying the colour
// `vertex`, each channel record raised by the vertex's own fraction (below one
// level), through one slot in either mode.
std::vector<uint32_t> DrawVertexColour(int format, int slot, bool additive, const SwTriColor& color,
                                       uint32_t vertex, const int32_t fraction[3]) {
    SwTriInitDrawers();
    // As in `DrawVaried`, the fixed seed gives the two draws of a comparison the same texture and
    // destination, so a difference can come only from the vertex fractions.
    std::mt19937 random(11);
    TestTexture texture(8, 8, 0);
    for (uint32_t& t : texture.texels)
        t = uint32_t(random());
    GuardedSurface surface(24, 24, format);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            surface.Set(x, y,
                        uint32_t(random()) & (format == 0x565 || format == 0x555 ? 0xFFFFu : 0xFFFFFFFFu));
    SwTriDrawVertex state[3] = {DrawVertex(0x10000, 0x8000, 0, 0, vertex),
                                DrawVertex(0x160000, 0x30000, 0x80000, 0x10000, vertex),
                                DrawVertex(0x38000, 0x170000, 0x8000, 0x80000, vertex)};
    // A level is 0x10000 in a channel record, so a fraction below that leaves the whole level at
    // `vertex`. All four channels of a vertex get the same amount.
    for (int i = 0; i < 3; ++i) {
        state[i].a += fraction[i];
        state[i].r += fraction[i];
        state[i].g += fraction[i];
        state[i].b += fraction[i];
    }
    const SwTriClipRect clip{0, 0, 24, 24};
    (additive ? SwTriAdditiveDrawerTable
              : SwTriDrawerTable)[slot](state, static_cast<uint8_t*>(surface.Bits()),
                                        uint32_t(surface.Pitch()), texture.Texels(), color, clip);
    EXPECT_TRUE(surface.GuardIntact());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            pixels.push_back(surface.Get(x, y));
    return pixels;
}

} // namespace

// A triangle whose vertices all carry one colour takes a shorter path; its
// pixels are those of the per-pixel path, which a triangle whose colour records
// differ below one level still takes.
TEST(SwTriDrawers, OneVertexColourDrawsAsColoursSteppedPerPixel) {
    // Equal fractions keep the three vertices' records identical, which selects the shorter path.
    // The second set makes them differ by at most 0x40 of 0x10000, enough to select the per-pixel
    // path but not enough to move a channel to another level.
    const int32_t same[3] = {0x40, 0x40, 0x40};
    const int32_t stepped[3] = {0x40, 0x80, 0x60};
    const SwTriColor tint{200, 255, 90, 17};
    // All the keys have vertex colours, with and without a global colour. The vertex alphas 255,
    // 128, 240 and 0 take in opaque and blended draws, the value next to the opaque limit, and a
    // source that adds nothing.
    for (int format : {0x8888, 0x888, 0x565, 0x555})
        for (int key : {16 + 4, 16 + 5, 16 + 6, 16 + 7, 16 + 12, 16 + 13, 16 + 14, 16 + 15})
            for (bool additive : {false, true})
                for (uint32_t vertex : {0xFFFFFFFFu, 0x80FF8040u, 0xF0102030u, 0x00FFFFFFu}) {
                    const SwTriColor color = (key & SwTriKeyColor) ? tint : kWhite;
                    const int slot = SlotOf(format, key);
                    EXPECT_EQ(DrawVertexColour(format, slot, additive, color, vertex, same),
                              DrawVertexColour(format, slot, additive, color, vertex, stepped))
                        << std::hex << format << " vertex " << vertex << std::dec << " key " << key
                        << (additive ? " additive" : "");
                }
}

TEST(SwTriDrawers, BilinearCoversExactlyTheNearestPixels) {
    for (int format : {0x8888, 0x888, 0x565, 0x555}) {
        const auto nearest = DrawVaried(format, SlotOf(format, 16 + 0), SwTriColor{}, false);
        const auto linear = DrawVaried(format, SlotOf(format, 16 + 1), SwTriColor{}, false);
        // Key 0 stands for a draw that leaves the picture as it was. All three runs start from the
        // same seeded destination, so a pixel that differs from this one counts as written.
        const auto background = DrawVaried(format, SlotOf(format, 0), SwTriColor{}, false);
        for (size_t i = 0; i < nearest.size(); ++i)
            EXPECT_EQ(nearest[i] != background[i], linear[i] != background[i]) << i;
    }
}

namespace {

// The example triangle of the scan conversion with vertex colours.
GuardedSurface DrawGouraud(int format, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t background,
                           SwTriColor color = SwTriColor{}, int key = 4) {
    SwTriInitDrawers();
    GuardedSurface surface(8, 6, format);
    surface.Fill(background);
    // The corners are (1, 0.5), (5.5, 2) and (0, 4), with 16 fraction bits.
    const SwTriDrawVertex state[3] = {DrawVertex(0x10000, 0x8000, 0, 0, c0),
                                      DrawVertex(0x58000, 0x20000, 0, 0, c1),
                                      DrawVertex(0, 0x40000, 0, 0, c2)};
    const SwTriClipRect clip{0, 0, 8, 6};
    // Keys below 16 are the untextured ones, so an empty texel record is enough here.
    SwTriDrawerTable[SlotOf(format, key)](state, static_cast<uint8_t*>(surface.Bits()),
                                          uint32_t(surface.Pitch()), SwTriTexels(), color, clip);
    EXPECT_TRUE(surface.GuardIntact());
    return surface;
}

} // namespace

// A pixel takes the colour at its integer coordinates, not at its middle. At (1, 1) the three
// corners weigh about 0.841, 0.029 and 0.130, and times 255, cut to whole levels, that is 214, 7
// and 33.
TEST(SwTriGouraud, WorkedExampleColours) {
    const GuardedSurface s =
        DrawGouraud(0x888, Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255), 0);
    const struct {
        int x, y;
        uint32_t expected;
    } pixels[] = {
        {1, 1, Argb(255, 214, 7, 33)},  {2, 1, Argb(255, 184, 59, 11)}, {1, 2, Argb(255, 133, 22, 99)},
        {2, 2, Argb(255, 103, 73, 77)}, {3, 2, Argb(255, 73, 125, 55)}, {4, 2, Argb(255, 44, 177, 33)},
        {5, 2, Argb(255, 14, 229, 11)}, {1, 3, Argb(255, 51, 36, 166)}, {2, 3, Argb(255, 22, 88, 144)}};
    for (const auto& p : pixels)
        EXPECT_EQ(s.Get(p.x, p.y), p.expected) << p.x << "," << p.y;
    // Together with the nine values above this shows that no other pixel was written, as the
    // background is 0 and a written pixel has alpha 255.
    EXPECT_EQ(s.CountNot(0), 9);
}

// The alpha is interpolated first and cut to a whole level, then used to blend. At (1, 1) it is
// 0.029 * 200 + 0.130 * 100, about 18.8, so 18, and (255 * 18) >> 8 = 17. At (5, 2) it is 184,
// which gives 183.
TEST(SwTriGouraud, AlphaShadedOverBlack) {
    const GuardedSurface s = DrawGouraud(0x888, Argb(0, 255, 255, 255), Argb(200, 255, 255, 255),
                                         Argb(100, 255, 255, 255), kBlack);
    EXPECT_EQ(s.Get(1, 1), Argb(255, 17, 17, 17));
    EXPECT_EQ(s.Get(5, 2), Argb(255, 183, 183, 183));
    EXPECT_EQ(s.Get(2, 3), Argb(255, 125, 125, 125));
}

TEST(SwTriGouraud, AlphaThresholdsAndClampedInterpolants) {
    // Sets the alpha record directly instead of through an 8-bit colour, so that it can lie one
    // fraction step past a limit or below 0. With the same alpha at all three corners, no
    // interpolation moves it off the value under test.
    auto drawConstant = [](int32_t a) {
        SwTriInitDrawers();
        GuardedSurface surface(4, 4, 0x888);
        surface.Fill(kBlack);
        SwTriDrawVertex v = DrawVertex(0, 0, 0, 0, 0xFFFFFFFF);
        v.a = a;
        const SwTriDrawVertex corners[4] = {v, v, v, v};
        SwTriDrawVertex first[3] = {corners[0], corners[1], corners[2]};
        // All corners start at (0, 0); moving two of them gives a right triangle that covers the
        // pixel read back.
        first[1].x = 4 << 16;
        first[2].y = 4 << 16;
        const SwTriClipRect clip{0, 0, 4, 4};
        SwTriDrawerTable[SlotOf(0x888, 4)](first, static_cast<uint8_t*>(surface.Bits()),
                                           uint32_t(surface.Pitch()), SwTriTexels(), SwTriColor{}, clip);
        return surface.Get(0, 0);
    };
    // Both limits compare the whole record, fraction included: exactly 240 still blends and
    // exactly 8 is still skipped, and the smallest step above either one changes the outcome. The
    // blend itself uses the whole level, so 0x80001 gives (255 * 8) >> 8 = 7.
    EXPECT_EQ(drawConstant(0xF00000), Argb(255, 239, 239, 239)); // blends with 240
    EXPECT_EQ(drawConstant(0xF00001), Argb(255, 255, 255, 255)); // opaque
    EXPECT_EQ(drawConstant(0x80000), kBlack);                    // left alone
    EXPECT_EQ(drawConstant(0x80001), Argb(255, 7, 7, 7));        // blends with 8
    // An alpha stepped below 0 is held at 0 and leaves the pixel, rather than
    // reading as a huge value that writes it opaque.
    EXPECT_EQ(drawConstant(-1), kBlack);
}

TEST(SwTriGouraud, GlobalColourAndUntouchedCases) {
    // Alpha 128 folded into vertex alpha 255 gives 127.5: every pixel blends with 127.
    const GuardedSurface folded =
        DrawGouraud(0x888, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, kBlack, SwTriColor{128, 255, 255, 255}, 6);
    // (255 * 127) >> 8 = 126.
    EXPECT_EQ(folded.Get(2, 2), Argb(255, 126, 126, 126));
    // Both alphas are at or under the limit of 8, so not even the alpha byte of a 0x8888
    // destination may change.
    for (uint32_t alpha : {0u, 8u}) {
        const uint32_t c = Argb(alpha, 255, 255, 255);
        EXPECT_EQ(DrawGouraud(0x8888, c, c, c, 0x11223344).CountNot(0x11223344), 0);
    }
    // The 0x8888 source term keeps the top 8 fraction bits of green.
    EXPECT_EQ(SwTriFormat8888Policy::GouraudSource(0, 0x38000, 0, 85), 0x100u);
    // Green 3.5 times 85 is 297.5, which passes 256 and so leaves 1 in the green byte, 0x100.
    // Green 3.0 times 85 is 255 and leaves nothing; without the fraction bits both calls would
    // give 0.
    EXPECT_EQ(SwTriFormat8888Policy::GouraudSource(0, 0x30000, 0, 85), 0u);
}

namespace {

// A 16 x 16 square with texel (x, y) under pixel (x, y), over a varied texture
// and destination.
struct StripSquare {
    static constexpr int kSize = 16;
    TestTexture texture{kSize, kSize, 0};
    std::vector<uint32_t> destination; // row by row, opaque

    // The inputs are made once and not changed afterwards, so `Draw` and `OnePixelAtATime`, both
    // const, work from the same texels and the same destination.
    StripSquare() {
        std::mt19937 random(11);
        for (uint32_t& t : texture.texels)
            t = uint32_t(random());
        for (int i = 0; i < kSize * kSize; ++i)
            destination.push_back(uint32_t(random()) | 0xFF000000u);
    }

    // The square drawn through `slot` as triangles `stripWidth` pixels wide: the
    // destination's pixels after it.
    std::vector<uint32_t> Draw(const SwTriDrawer* table, int slot, const SwTriColor& color,
                               int stripWidth) const {
        SwTriInitDrawers();
        GuardedSurface surface(kSize, kSize, 0x888);
        // Each call starts again from the stored destination, so the results for different strip
        // widths do not build on one another.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                surface.Set(x, y, destination[size_t(y * kSize + x)]);
        // One texel per pixel, with half a texel added: a pixel is sampled at its integer corner,
        // so the lookup falls in the middle of texel (x, y) and a small rounding error cannot tip
        // it into a neighbour.
        auto corner = [](int x, int y) {
            return DrawVertex(x << 16, y << 16, (x << 16) + 0x8000, (y << 16) + 0x8000);
        };
        const SwTriClipRect clip{0, 0, kSize, kSize};
        for (int x = 0; x < kSize; x += stripWidth) {
            // 16 is not a multiple of 3, so at that width the last strip runs from 15 to 16 and is
            // one pixel wide.
            const int right = std::min(x + stripWidth, kSize);
            // The two triangles share the diagonal from (right, 0) to (x, 16), and neighbouring
            // strips share an edge. Each pixel must be drawn exactly once: a second blend or
            // addition would show in the result, and so would a gap.
            const SwTriDrawVertex first[3] = {corner(x, 0), corner(right, 0), corner(x, kSize)};
            const SwTriDrawVertex second[3] = {corner(right, 0), corner(right, kSize), corner(x, kSize)};
            for (const SwTriDrawVertex* triangle : {first, second})
                table[slot](triangle, static_cast<uint8_t*>(surface.Bits()), uint32_t(surface.Pitch()),
                            texture.Texels(), color, clip);
        }
        EXPECT_TRUE(surface.GuardIntact());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(surface.Get(x, y));
        return pixels;
    }

    // The square as the one-pixel rule of a nearest, unblended, globally
    // modulated draw gives it: each texel's colour scaled by the colour's red,
    // green and blue, then with the colour's alpha written, blended or added.
    std::vector<uint32_t> OnePixelAtATime(const SwTriColor& c, bool additive) const {
        // The alpha comes from the colour record alone and loses a step on the way: 255 gives 254,
        // 245 gives 244, 200 gives 199 and 128 gives 127.
        const uint32_t alpha = (255 * uint32_t(c.alpha)) >> 8;
        std::vector<uint32_t> pixels;
        for (size_t i = 0; i < destination.size(); ++i) {
            const uint32_t source =
                SwTriModulate(texture.texels[i], uint32_t(c.red), uint32_t(c.green), uint32_t(c.blue));
            // Tested before the opaque limit, because the additive mode adds at every alpha,
            // including those from 240 up that the normal mode writes without reading the
            // destination.
            if (additive)
                pixels.push_back(SwTriAdd888(SwTriSourceTerm(source, alpha), destination[i]));
            else if (alpha >= 240)
                pixels.push_back(source | 0xFF000000u);
            else
                pixels.push_back(SwTriBlend888(SwTriSourceTerm(source, alpha), alpha, destination[i]));
        }
        return pixels;
    }
};

} // namespace

// The nearest, unblended, globally modulated drawers of the opaque 32-bit format
// draw spans four pixels at a time and a span's last 0 to 3 pixels with the same
// lane arithmetic. Squares drawn whole (spans of 16 to 1 pixels) and in strips
// two and three pixels wide (spans shorter than four) give the pixels of the
// one-pixel rule, in either mode, for colours that keep the draw opaque and for
// those that blend.
TEST(SwTriDrawers, FourPixelsAtATimeMatchOnePixelAtATime) {
    // In the normal mode the first three colours scale to alphas of 254, 254 and 244 and are
    // opaque; the last three scale to 199, 127 and 0 and blend. The uneven red, green and blue
    // factors would expose channels mixed up between lanes.
    const SwTriColor colors[] = {kWhite,
                                 {255, 200, 100, 50},
                                 {245, 90, 255, 3},
                                 {200, 255, 255, 255},
                                 {128, 17, 255, 250},
                                 {0, 255, 255, 255}};
    const int slot = SlotOf(0x888, 16 + SwTriKeyColor);
    const StripSquare square;
    for (const SwTriDrawer* table : {SwTriDrawerTable, SwTriAdditiveDrawerTable})
        for (const SwTriColor& c : colors) {
            const bool additive = table == SwTriAdditiveDrawerTable;
            const std::vector<uint32_t> expected = square.OnePixelAtATime(c, additive);
            for (int stripWidth : {16, 2, 3}) {
                const std::vector<uint32_t> drawn = square.Draw(table, slot, c, stripWidth);
                // Finds the first wrong pixel, so a failure gives one index, y * 16 + x, and not
                // 256 values. Both vectors hold 256 entries, which the three-iterator form relies
                // on. The message below dereferences the iterators only when the expectation
                // fails, and then neither is at its end.
                const auto differ = std::mismatch(drawn.begin(), drawn.end(), expected.begin());
                EXPECT_TRUE(differ.first == drawn.end())
                    << (additive ? "additive" : "normal") << " colour " << c.alpha << ", " << c.red << ", "
                    << c.green << ", " << c.blue << ", strips " << stripWidth << " wide: pixel "
                    << differ.first - drawn.begin() << " is " << std::hex << *differ.first << ", not "
                    << *differ.second;
            }
        }
}
