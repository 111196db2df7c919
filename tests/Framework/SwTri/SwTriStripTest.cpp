// The strip entry: triangle order, fixed-point conversion, drawer selection, the
// drawer table, and the promise to write only inside the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Framework/SwTri/SwTriClip.h"
#include "SwTriTestSupport.h"

using namespace Kit;
using namespace Kit::SwTriTest;

namespace {

// The defaults leave texture coordinates at 0 and the colour opaque white, so a test spells out
// only the values it is about.
SwTriVertex StripVertex(float x, float y, float u = 0, float v = 0, uint32_t color = 0xFFFFFFFF) {
    return SwTriVertex{x, y, u, v, color};
}

const SwTriColor kStripWhite{};

// The defaults describe a plain untextured draw in mode 0 over a 64 x 64 clip. Its callers keep a
// RecordingTables alive around it, so the drawers note their arguments or do nothing, and the
// canvas only supplies a valid pointer and pitch.
void Draw(const SwTriVertex* v, int count, const SwTriTexture* texture = nullptr,
          SwTriColor color = kStripWhite, int format = 0x8888, bool linear = false, bool vertexColors = false,
          Rect clip = Rect(0, 0, 64, 64), int mode = 0) {
    static uint32_t canvas[64 * 64];
    SwTriDrawStripCore(v, count, texture, color, mode, &clip, canvas, 64 * 4, format, linear, vertexColors);
}

// The slot a draw selects: each slot in turn is the only recording one.
int SelectedSlot(const SwTriVertex* v, int count, const SwTriTexture* texture, SwTriColor color, int format,
                 bool linear, bool vertexColors) {
    // Its destructor puts the real drawers back on either return, so a selection check leaves no
    // trace in the tables.
    RecordingTables tables;
    for (int slot = 0; slot < kSwTriSlots; ++slot) {
        // OnlySlot changes the normal table and not the additive one, so this search works for
        // mode 0, which Draw uses by default.
        tables.OnlySlot(slot);
        // The call list is one static vector shared by every test in the program. A call left from
        // an earlier draw would make the first slot tried look like the selected one.
        RecordedCalls().clear();
        Draw(v, count, texture, color, format, linear, vertexColors);
        if (!RecordedCalls().empty())
            return slot;
    }
    // No slot recorded, which means the draw reached no drawer or one outside the table. No
    // expected slot is -1, so this shows up as a failed comparison.
    return -1;
}

} // namespace

TEST(SwTriStrip, StripOfFourRecordsAndOrder) {
    const TestTexture texture(4, 4, 0xFF808080);
    const SwTriTexture view = texture.View();
    const SwTriVertex v[4] = {StripVertex(1, 1, 0, 0), StripVertex(5, 1, 1, 0), StripVertex(1, 5, 0, 1),
                              StripVertex(5, 5, 1, 1)};
    RecordingTables tables;
    // Slot 16 is the opaque, unfiltered, uncoloured texture drawer for 0x8888. With the other
    // slots drawing nothing, the two recorded calls also prove that both triangles went to that
    // drawer.
    tables.OnlySlot(16);
    Draw(v, 4, &view);
    const auto& calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    // Positions are 16.16 pixels and texture coordinates 16.16 texels: x = 5 gives 5 * 65536 =
    // 327680, and u = 1 on a texture 4 wide gives 1 * 4 * 65536 = 262144. The second triangle is
    // (v1, v3, v2), not (v1, v2, v3).
    const int32_t expected[2][3][4] = {
        {{65536, 65536, 0, 0}, {327680, 65536, 262144, 0}, {65536, 327680, 0, 262144}},
        {{327680, 65536, 262144, 0}, {327680, 327680, 262144, 262144}, {65536, 327680, 0, 262144}}};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) {
            const SwTriDrawVertex& r = calls[size_t(c)].vertices[i];
            EXPECT_EQ(r.x, expected[c][i][0]) << c << " " << i;
            EXPECT_EQ(r.y, expected[c][i][1]) << c << " " << i;
            EXPECT_EQ(r.u, expected[c][i][2]) << c << " " << i;
            EXPECT_EQ(r.v, expected[c][i][3]) << c << " " << i;
        }
    // The drawer receives the texture's size and its total texel count, 4 * 4 = 16, along with the
    // vertices.
    EXPECT_EQ(calls[0].texels.width, 4u);
    EXPECT_EQ(calls[0].texels.texelCount, 16u);
}

// Each vertex after the second adds one triangle, so five vertices give three. Taken in plain
// order, the odd triangle would turn the other way; swapping its last two vertices keeps the
// winding. Here (9,1), (9,9), (1,9) has the cross product 0 * 8 - 8 * (-8) = 64, the same sign as
// the first triangle's 8 * 8 - 0 * 0 = 64.
TEST(SwTriStrip, OddTrianglesKeepTheFirstWindingAndShortStripsDrawNothing) {
    const SwTriVertex v[5] = {StripVertex(1, 1), StripVertex(9, 1), StripVertex(1, 9), StripVertex(9, 9),
                              StripVertex(1, 17)};
    RecordingTables tables;
    Draw(v, 5, nullptr, kStripWhite, 0x8888, false, true);
    const auto& calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    // (v1, v3, v2) and then (v2, v3, v4).
    EXPECT_EQ(calls[1].vertices[0].x, 9 << 16);
    EXPECT_EQ(calls[1].vertices[1].y, 9 << 16);
    EXPECT_EQ(calls[1].vertices[1].x, 9 << 16);
    EXPECT_EQ(calls[1].vertices[2].x, 1 << 16);
    EXPECT_EQ(calls[2].vertices[0].y, 9 << 16);
    EXPECT_EQ(calls[2].vertices[2].y, 17 << 16);

    // This empties the same vector that calls refers to, so the final check sees only the two
    // short draws. Two vertices make no triangle, and a negative count must be taken as nothing to
    // draw rather than as a large unsigned number.
    RecordedCalls().clear();
    Draw(v, 2, nullptr, kStripWhite, 0x8888, false, true);
    Draw(v, -1, nullptr, kStripWhite, 0x8888, false, true);
    EXPECT_TRUE(RecordedCalls().empty());
}

// -0.3 * 65536 is -19660.8, which becomes -19660; rounding down or to nearest would give -19661. A
// negative coordinate is needed here, since for positive values truncation and rounding down
// agree.
TEST(SwTriStrip, ConversionTruncatesTowardZero) {
    const TestTexture texture(3, 3, 0xFF000000);
    const SwTriTexture view = texture.View();
    const SwTriVertex v[3] = {StripVertex(-0.3f, 2.5f, 0.5f, 1.0f), StripVertex(9, 2.5f, 1, 1),
                              StripVertex(2.5f, 9, 0, 0)};
    RecordingTables tables;
    // The clip starts at x = -8 so that the vertex at -0.3 lies inside it and is converted as it
    // stands. With the default clip it would be cut at x = 0. The clip reaches left of the canvas,
    // which works only because the recording drawer leaves the pixel pointer alone.
    Draw(v, 3, &view, kStripWhite, 0x8888, false, false, Rect(-8, 0, 64, 64));
    ASSERT_EQ(RecordedCalls().size(), 1u);
    const SwTriDrawVertex& r = RecordedCalls()[0].vertices[0];
    EXPECT_EQ(r.x, -19660);
    EXPECT_EQ(r.y, 163840);
    // Texture coordinates scale by the size, not by size - 1: 0.5 * 3 * 65536 = 98304 and 1.0 * 3
    // * 65536 = 196608. A coordinate of 1 thus reaches the drawer as texel 3 of 0..2, and the
    // drawer has to cope with it.
    EXPECT_EQ(r.u, 98304);  // 1.5 texels
    EXPECT_EQ(r.v, 196608); // one past the last texel
}

// The left bound replaces (-4, 2) with two points, about (0, 2.67) and (0, 16). The bottom bound y
// = 20 then replaces (4, 30) with about (10.67, 20) and (1.14, 20). With (20, 6) that makes five
// vertices, and a fan over n vertices has n - 2 triangles.
TEST(SwTriStrip, ClippedPolygonIsDrawnAsAFanAroundItsFirstVertex) {
    // Crossing the left and bottom bounds: five vertices, three drawer calls.
    const SwTriVertex v[3] = {StripVertex(-4, 2), StripVertex(20, 6), StripVertex(4, 30)};
    RecordingTables tables;
    Draw(v, 3, nullptr, kStripWhite, 0x8888, false, true, Rect(0, 0, 64, 20));
    const auto& calls = RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    for (const DrawerCall& call : calls) {
        EXPECT_EQ(call.vertices[0].x, calls[0].vertices[0].x);
        EXPECT_EQ(call.vertices[0].y, calls[0].vertices[0].y);
    }
    // Each fan triangle begins its outer edge where the one before ended. Without this the polygon
    // would show gaps or overlaps between its pieces.
    EXPECT_EQ(calls[1].vertices[1].x, calls[0].vertices[2].x);
    EXPECT_EQ(calls[2].vertices[1].y, calls[1].vertices[2].y);
}

// The first triangle lies wholly right of x = 64. The other two have two usable corners, yet one
// bad coordinate drops the whole triangle: converting NaN or infinity to an integer is undefined
// in C++, so such a vertex must be rejected before the fixed-point step.
TEST(SwTriStrip, TrianglesOutsideOrWithNonFiniteCoordinatesAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SwTriVertex right[3] = {StripVertex(70, 1), StripVertex(80, 1), StripVertex(70, 9)};
    const SwTriVertex notANumber[3] = {StripVertex(nan, 1), StripVertex(8, 1), StripVertex(1, 9)};
    const SwTriVertex infinite[3] = {StripVertex(1, 1), StripVertex(8, -inf), StripVertex(1, 9)};
    RecordingTables tables;
    for (const SwTriVertex* v : {right, notANumber, infinite})
        Draw(v, 3, nullptr, kStripWhite, 0x8888, false, true);
    EXPECT_TRUE(RecordedCalls().empty());
}

// A slot is a format group plus a key. The groups start at 0 for 0x8888, 32 for 0x888, 64 for
// 0x565 and 96 for 0x555. In the key, 16 stands for a texture, 8 for blending, 4 for vertex
// colours, 2 for a colour other than white and 1 for linear. An 0x565 draw with an alpha texture
// and a faded colour gives 64 + 16 + 8 + 2 = 90.
TEST(SwTriStrip, DrawerSelection) {
    const TestTexture texture(4, 4, 0xFF808080);
    const SwTriTexture opaque = texture.View();
    // View takes hasTransparency first and hasAlpha second. Either flag alone is enough to turn on
    // blending, so both of these select slot 24.
    const SwTriTexture withAlpha = texture.View(false, true);
    const SwTriTexture withHoles = texture.View(true, false);
    const SwTriVertex v[3] = {StripVertex(1, 1), StripVertex(9, 1), StripVertex(1, 9)};
    // The first member is alpha. Checking only red, green and blue against white would miss this
    // colour and lose the fade.
    const SwTriColor faded{254, 255, 255, 255};
    struct Case {
        const char* name;
        const SwTriTexture* texture;
        SwTriColor color;
        int format;
        bool linear, vertexColors;
        int slot;
    } cases[] = {
        {"opaque texture", &opaque, kStripWhite, 0x8888, false, false, 16},
        {"opaque texture, linear", &opaque, kStripWhite, 0x8888, true, false, 25},
        {"alpha texture", &withAlpha, kStripWhite, 0x8888, false, false, 24},
        {"transparent texture", &withHoles, kStripWhite, 0x8888, false, false, 24},
        {"colour differing in alpha alone", &opaque, faded, 0x8888, false, false, 18},
        {"vertex colours and colour, linear", &opaque, faded, 0x8888, true, true, 31},
        {"0x888", &opaque, kStripWhite, 0x888, false, true, 52},
        {"0x565", &withAlpha, faded, 0x565, false, false, 90},
        {"0x555", &opaque, kStripWhite, 0x555, true, true, 125},
        {"unknown code acts as 0x8888", &opaque, kStripWhite, 0x444, false, false, 16},
        {"code 0 acts as 0x8888", &opaque, kStripWhite, 0, false, false, 16},
        {"Gouraud", nullptr, kStripWhite, 0x565, false, true, 68},
        {"Gouraud with colour, linear", nullptr, faded, 0x8888, true, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectedSlot(v, 3, c.texture, c.color, c.format, c.linear, c.vertexColors), c.slot)
            << c.name;
}

// A draw takes its pixels from a texture or from vertex colours. The draw colour only modifies
// those, so passing one by itself doesn't produce a flat fill. The real drawers are in place here,
// and the surface starts at 0, so a changed pixel would be counted.
TEST(SwTriStrip, UntexturedWithoutVertexColoursDrawsNothing) {
    SwTriInitDrawers();
    GuardedSurface surface(16, 16, 0x8888);
    const SwTriVertex v[3] = {StripVertex(0, 0), StripVertex(16, 0), StripVertex(0, 16)};
    const Rect clip = surface.Clip();
    for (bool linear : {false, true})
        SwTriDrawStripCore(v, 3, nullptr, SwTriColor{9, 9, 9, 9}, 0, &clip, surface.Bits(), surface.Pitch(),
                           0x8888, linear, false);
    EXPECT_EQ(surface.CountNot(0), 0);
}

TEST(SwTriTable, SeventyOneDrawersInOneHundredTwentyEightSlots) {
    SwTriInitDrawers();
    std::set<SwTriDrawer> distinct(std::begin(SwTriDrawerTable), std::end(SwTriDrawerTable));
    // The count works out as one drawer that does nothing, 2 Gouraud drawers and 16 textured ones
    // for each of the 4 formats, less the 2 that the 32-bit formats share: 1 + 8 + 64 - 2 = 71.
    // Adding, splitting or sharing a drawer changes it.
    EXPECT_EQ(distinct.size(), 71u);
    EXPECT_EQ(SwTriDrawerTable[16], SwTriDrawerTable[48]); // shared 32-bit opaque drawers
    EXPECT_EQ(SwTriDrawerTable[17], SwTriDrawerTable[49]);
    EXPECT_NE(SwTriDrawerTable[24], SwTriDrawerTable[56]);
    // Without a texture, the blending and linear bits make no difference: key 13 = 8 + 4 + 1 is
    // the same drawer as key 4, and key 15 the same as key 6. Keys 0 and 11 have neither a texture
    // nor vertex colours, so they draw nothing.
    for (int group : {0, 32, 64, 96}) {
        EXPECT_EQ(SwTriDrawerTable[group + 0], &SwTriDrawNothing);
        EXPECT_EQ(SwTriDrawerTable[group + 11], &SwTriDrawNothing);
        EXPECT_EQ(SwTriDrawerTable[group + 4], SwTriDrawerTable[group + 13]);
        EXPECT_EQ(SwTriDrawerTable[group + 6], SwTriDrawerTable[group + 15]);
        EXPECT_NE(SwTriDrawerTable[group + 4], SwTriDrawerTable[group + 6]);
    }
    // Each additive slot must be filled too, since a mode 1 draw takes its drawer from this table.
    for (int slot = 0; slot < kSwTriSlots; ++slot)
        EXPECT_NE(SwTriAdditiveDrawerTable[slot], nullptr);
}

TEST(SwTriStrip, FullImageDrawCoversEveryPixel) {
    // As the matrix draw places an image on itself: corners at -0.5 .. size - 0.5.
    // The clip's right column and bottom row are reached.
    SwTriInitDrawers();
    // The texel stays nonzero in the 16-bit formats, where red 0x12 >> 3 is 2. A drawn pixel
    // therefore differs from the cleared 0 in every format, and CountNot(0) counts coverage.
    const TestTexture texture(8, 6, 0xFF123456);
    const SwTriTexture view = texture.View();
    for (int format : {0x8888, 0x888, 0x565, 0x555}) {
        GuardedSurface surface(8, 6, format);
        const Rect clip = surface.Clip();
        // Columns 0..7 and rows 0..5 lie between -0.5 and 7.5 and between -0.5 and 5.5, so the
        // quad covers 8 * 6 pixels. The two triangles meet on the diagonal, where a missed pixel
        // would lower the count.
        const SwTriVertex v[4] = {StripVertex(-0.5f, -0.5f, 0, 0), StripVertex(7.5f, -0.5f, 1, 0),
                                  StripVertex(-0.5f, 5.5f, 0, 1), StripVertex(7.5f, 5.5f, 1, 1)};
        SwTriDrawStripCore(v, 4, &view, kStripWhite, 0, &clip, surface.Bits(), surface.Pitch(), format, false,
                           false);
        EXPECT_EQ(surface.CountNot(0), 8 * 6) << std::hex << format;
        EXPECT_TRUE(surface.GuardIntact()) << std::hex << format;
    }
}

TEST(SwTriStrip, DrawBeforeInitialisationDrawsNothing) {
    // The tables start null; a saved copy stands in for them while they are cleared.
    SwTriInitDrawers();
    // The real drawers are saved after initialisation and put back before the check, so later
    // tests don't find null tables. The draw itself must notice the null entry, because calling
    // through it would crash.
    SwTriDrawer saved[kSwTriSlots];
    std::copy(std::begin(SwTriDrawerTable), std::end(SwTriDrawerTable), saved);
    std::fill(std::begin(SwTriDrawerTable), std::end(SwTriDrawerTable), nullptr);
    GuardedSurface surface(8, 8, 0x8888);
    const Rect clip = surface.Clip();
    const SwTriVertex v[3] = {StripVertex(0, 0, 0, 0, 0xFFFFFFFF), StripVertex(8, 0), StripVertex(0, 8)};
    SwTriDrawStripCore(v, 3, nullptr, kStripWhite, 0, &clip, surface.Bits(), surface.Pitch(), 0x8888, false,
                       true);
    std::copy(std::begin(saved), std::end(saved), SwTriDrawerTable);
    EXPECT_EQ(surface.CountNot(0), 0);
}

TEST(SwTriStrip, NoInputWritesOutsideTheClip) {
    // Huge, non-finite and far-away coordinates, huge texture coordinates, every
    // format and drawer family: only pixels inside the clip may change.
    SwTriInitDrawers();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first strip's 9e9 texture coordinate is far beyond 16.16 range once scaled. The second
    // has corners 6e38 apart, more than a float can hold, so their difference becomes infinite.
    // The third has usable positions in its first triangle but NaN and infinite texture
    // coordinates. The last lies within a hair of the clip's edges, where rounding could add a row
    // or column.
    const SwTriVertex strips[][4] = {
        {StripVertex(-1e9f, -1e9f, -5, -5), StripVertex(1e9f, -3, 9e9f, 0), StripVertex(-2, 1e9f, 0, -9e9f),
         StripVertex(3e38f, 3e38f, 1, 1)},
        {StripVertex(-3e38f, 5, 0, 0), StripVertex(3e38f, 6, 1, 0), StripVertex(4, -3e38f, 0, 1),
         StripVertex(4, 3e38f, 1, 1)},
        {StripVertex(2, 2, nan, inf), StripVertex(30, 3, -inf, 0), StripVertex(3, 30, 0, nan),
         StripVertex(inf, nan, 0, 0)},
        {StripVertex(5.99999f, 4.00001f, 0, 0), StripVertex(5.99999f, 11.99999f, 1, 0),
         StripVertex(21.99999f, 4.00001f, 0, 1), StripVertex(21.99999f, 11.99999f, 1, 1)},
    };
    const TestTexture texture(5, 3, Argb(200, 10, 200, 30));
    const SwTriTexture view = texture.View(true, true);
    // The clip is smaller than the surface, covering x 6..21 and y 4..11. A stray write is caught
    // either by the pixels around the clip or, further out, by the guard band.
    const Rect clip(6, 4, 16, 8);
    for (int format : {0x8888, 0x888, 0x565, 0x555})
        for (const auto& strip : strips)
            for (int options = 0; options < 32; ++options) {
                GuardedSurface surface(32, 20, format);
                surface.Fill(0x5A5A5A5A & (format == 0x565 || format == 0x555 ? 0xFFFFu : 0xFFFFFFFFu));
                // The background is read back rather than reused from the fill value, so the
                // comparison has the same width as the pixel format. (0, 0) lies outside the clip
                // and must keep this value.
                const uint32_t background = surface.Get(0, 0);
                const SwTriColor color = (options & 1) ? SwTriColor{100, 200, 50, 255} : SwTriColor{};
                SwTriDrawStripCore(strip, 4, (options & 2) ? &view : nullptr, color, (options & 4) ? 1 : 0,
                                   &clip, surface.Bits(), surface.Pitch(), format, (options & 8) != 0,
                                   (options & 16) != 0);
                ASSERT_TRUE(surface.GuardIntact());
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 32; ++x) {
                        if (!clip.ContainsPoint(x, y)) {
                            ASSERT_EQ(surface.Get(x, y), background)
                                << x << "," << y << " options " << options;
                        }
                    }
            }
}

TEST(SwTriStrip, NeighbouringTrianglesDrawEachPixelOnce) {
    // An irregular strip drawn additively with a small colour: a pixel drawn
    // twice would show twice the colour. The strip crosses the clip's edges too,
    // so clipped neighbours are checked as well.
    SwTriInitDrawers();
    GuardedSurface surface(40, 30, 0x888);
    surface.Fill(Argb(255, 0, 0, 0));
    const uint32_t c = Argb(255, 4, 4, 4); // adds (4 * 255) >> 8 = 3 per channel
    // The eight vertices make six triangles whose shared edges run at uneven slopes through
    // fractional positions. A pixel close to such an edge must go to exactly one neighbour. The
    // corners pass the surface on each side: x = -3.3 and 43.9, y = -2.5 and 31.4.
    const SwTriVertex strip[] = {StripVertex(-3.3f, 1.7f, 0, 0, c),  StripVertex(2.2f, 31.4f, 0, 0, c),
                                 StripVertex(9.71f, -2.5f, 0, 0, c), StripVertex(13.13f, 22.9f, 0, 0, c),
                                 StripVertex(21.5f, 3.33f, 0, 0, c), StripVertex(26.01f, 28.2f, 0, 0, c),
                                 StripVertex(33.3f, 0.5f, 0, 0, c),  StripVertex(43.9f, 17.77f, 0, 0, c)};
    const Rect clip = surface.Clip();
    SwTriDrawStripCore(strip, int(std::size(strip)), nullptr, kStripWhite, 1, &clip, surface.Bits(),
                       surface.Pitch(), 0x888, false, true);
    EXPECT_TRUE(surface.GuardIntact());
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = surface.Get(x, y);
            // A pixel covered twice would read 6 per channel and fail. One that no triangle covers
            // passes, so this check finds overlaps but not gaps.
            EXPECT_TRUE(p == Argb(255, 0, 0, 0) || p == Argb(255, 3, 3, 3))
                << x << "," << y << " " << std::hex << p;
            drawn += p != Argb(255, 0, 0, 0);
        }
    // Without a lower bound, a draw that did nothing would pass the loop above. The surface has 40
    // * 30 = 1200 pixels, and the strip must cover more than 900 of them.
    EXPECT_GT(drawn, 900);
}

TEST(SwTriStrip, EmptyTextureReadsTransparentBlack) {
    SwTriInitDrawers();
    // A texture without bits still counts as a texture. A null pointer would instead select an
    // untextured draw, which writes nothing without vertex colours.
    SwTriTexture empty; // no bits, size 0
    const SwTriVertex v[3] = {StripVertex(0, 0, 0, 0), StripVertex(8, 0, 1, 0), StripVertex(0, 8, 0, 1)};
    for (bool linear : {false, true}) {
        GuardedSurface surface(8, 8, 0x888);
        surface.Fill(Argb(255, 9, 9, 9));
        const Rect clip = surface.Clip();
        // Opaque texture flags and no linear flag: the opaque drawer writes black.
        SwTriDrawStripCore(v, 3, &empty, kStripWhite, 0, &clip, surface.Bits(), surface.Pitch(), 0x888,
                           linear, false);
        EXPECT_TRUE(surface.GuardIntact());
        // Linear draws blend, and transparent black leaves the pixels.
        EXPECT_EQ(surface.Get(1, 1), linear ? Argb(255, 9, 9, 9) : Argb(255, 0, 0, 0));
    }
}

namespace {

// The drawer records of a triangle as the clipper gives them: the clipped polygon
// held on the bounds, converted and fanned around its first vertex.
std::vector<SwTriDrawVertex> ClippedRecords(const SwTriVertex* triangle, const Rect& clip) {
    const SwTriClipBounds bounds{float(clip.x), float(clip.x + clip.width), float(clip.y),
                                 float(clip.y + clip.height)};
    const SwTriVertex* corners[3] = {&triangle[0], &triangle[1], &triangle[2]};
    SwTriPolygon polygon;
    // The polygon holds pointers to vertices, so the triangle and this pool stay in scope until
    // the last record has been made.
    SwTriClipPool pool;
    const unsigned n = SwTriClipPolygon(corners, polygon, bounds, pool);
    // The clamp matters for computed crossing points, which float rounding can leave slightly past
    // a bound. It comes before the conversion, so the fixed-point value can't pass the bound
    // either. Texture coordinates are 0 because the comparison draws without a texture.
    auto record = [&](unsigned i) {
        const SwTriVertex& p = *polygon[i];
        return DrawVertex(int32_t(std::clamp(p.x, bounds.left, bounds.right) * 65536.0f),
                          int32_t(std::clamp(p.y, bounds.top, bounds.bottom) * 65536.0f), 0, 0, p.color);
    };
    std::vector<SwTriDrawVertex> records;
    // With fewer than three vertices the loop doesn't run, and a triangle clipped away adds no
    // records. Five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (unsigned j = 2; j < n; ++j)
        for (unsigned i : {0u, j - 1, j})
            records.push_back(record(i));
    return records;
}

} // namespace

// Triangles inside the clip skip the clipper; those on its bounds count as inside,
// those a hair across go through it. Either way the drawer gets the clipper's
// records, triangle by triangle in the list's order.
TEST(SwTriTriangles, TrianglesAtAndAcrossTheClipGetTheClippedRecords) {
    const Rect clip(4, 2, 20, 12); // bounds x 4..24, y 2..14
    // 1/64 is exact in a float at these sizes and is 1024 units in 16.16, so neither the
    // conversion nor its truncation hides the difference from the bound.
    const float hair = 1.0f / 64;
    const float cases[][6] = {
        {6, 4, 20, 5, 9, 12},                  // inside
        {4, 2, 24, 2, 4, 14},                  // on the left, top and bottom bounds
        {24, 2, 24, 14, 4, 14},                // on the right and bottom bounds
        {4 - hair, 3, 20, 5, 9, 12},           // a hair left of the clip
        {6, 4, 24 + hair, 5, 9, 12},           // a hair right
        {6, 2 - hair, 20, 5, 9, 12},           // a hair above
        {6, 4, 20, 5, 9, 14 + hair},           // a hair below
        {4 + hair, 2 + hair, 23, 3, 5, 13.9f}, // a hair inside
        {-10, -5, 40, 8, 12, 30},              // across every bound
    };
    // The corners differ in every channel, alpha included, so a clipped corner whose colour was
    // interpolated wrongly fails as surely as one in the wrong place.
    const uint32_t colors[3] = {Argb(255, 200, 10, 0), Argb(40, 0, 255, 90), Argb(128, 60, 60, 250)};
    std::vector<SwTriVertex> list;
    std::vector<SwTriDrawVertex> expected;
    for (const auto& c : cases) {
        const SwTriVertex triangle[3] = {StripVertex(c[0], c[1], 0, 0, colors[0]),
                                         StripVertex(c[2], c[3], 0, 0, colors[1]),
                                         StripVertex(c[4], c[5], 0, 0, colors[2])};
        list.insert(list.end(), triangle, triangle + 3);
        const std::vector<SwTriDrawVertex> records = ClippedRecords(triangle, clip);
        expected.insert(expected.end(), records.begin(), records.end());
    }
    RecordingTables tables;
    static uint32_t canvas[64 * 64];
    // The count is in triangles, 9 here for 27 vertices. All of them go through in one call, so
    // the records also show that clipped and unclipped triangles keep the list's order.
    SwTriDrawTrianglesCore(list.data(), int(std::size(cases)), nullptr, kStripWhite, 0, &clip, canvas, 64 * 4,
                           0x8888, false, true);
    const auto& calls = RecordedCalls();
    // This has to stop the test on a mismatch, because the loop indexes calls by k / 3 and would
    // run past the end of a shorter list.
    ASSERT_EQ(calls.size() * 3, expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const SwTriDrawVertex& got = calls[k / 3].vertices[k % 3];
        const SwTriDrawVertex& want = expected[k];
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.a == want.a && got.r == want.r &&
                    got.g == want.g && got.b == want.b)
            << "record " << k << ": " << got.x << ", " << got.y << " against " << want.x << ", " << want.y;
    }
}
