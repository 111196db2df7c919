/*
 * Checks which layers a bitmap font applies, what it measures and which blits it makes, for
 * layered descriptors and for fonts cut from one strip image. The fixture writes a descriptor to a
 * temporary folder and loads it through a test host that hands out solid images. Strings then go
 * through a Graphics into an image that records its blits, so order, position, colour and draw
 * mode can be compared exactly. Tests that change size, scale or tags call EnsurePrepared, or
 * measure or draw, before they look at the active layers. The last test loads real fonts from the
 * source tree.
 */
#include "Framework/Fonts/ImageFont.h"
#include "FontTestSupport.h"
#include "Framework/Graphics/Graphics.h"

#include <gtest/gtest.h>

using namespace Kit;
using FontTest::SolidImage;
using FontTest::TempFolder;
using FontTest::TestHost;

namespace {

// Records every blit it receives before drawing it.
class RecordingImage : public MemoryImage {
public:
    // Rectangle and colour are copies and stay readable after the draw call. The source is a bare
    // pointer, meant for comparing identity, and is valid only while the font or fixture keeps
    // that image alive.
    struct Blit {
        Image* source;
        int x;
        int y;
        Rect sourceRect;
        Color color;
        int drawMode;
    };
    RecordingImage(int width, int height) { Create(width, height); }
    void Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) override {
        blits.push_back({source, x, y, sourceRect, color, drawMode});
        MemoryImage::Blt(source, x, y, sourceRect, color, drawMode);
    }
    std::vector<Blit> blits;
};

// Two glyphs 'A' and 'B', 8 x 10 each, side by side.
const char* GlyphMap = "('A', 'B') ((0, 0, 8, 10), (8, 0, 8, 10))";

// A descriptor written to a folder, with "shadow.png" and "face.png" on hand.
struct FontFixture {
    // The images are put into the host first, so that a descriptor naming them finds them while it
    // loads. The load check is an EXPECT because ASSERT returns from the function, which a
    // constructor does not allow; a test therefore runs on after a failed load, with the first
    // popup as the message.
    explicit FontFixture(const std::string& descriptor) {
        shadowImage = SolidImage(16, 10, 0xFF000000);
        faceImage = SolidImage(16, 10, 0xFFFFFFFF);
        host.images["shadow.png"] = shadowImage;
        host.images["face.png"] = faceImage;
        font = ImageFont::ConstructFromFile(&host, folder.Write("font.txt", descriptor));
        EXPECT_TRUE(font->IsLoaded()) << (host.popups.empty() ? "" : host.popups[0]);
    }
    const FontLayer* Layer(const char* name) const { return font->GetFontData().FindLayer(name); }
    // Prepares the font first, so that a size or tag set just before counts in the selection. The
    // result holds the base layers in drawing order, as the same pointers Layer() returns, so
    // lists can be compared by identity.
    std::vector<const FontLayer*> ActiveLayers() {
        font->EnsurePrepared();
        std::vector<const FontLayer*> layers;
        for (const ActiveFontLayer& active : font->GetActiveLayers())
            layers.push_back(active.baseLayer);
        return layers;
    }

    // Members are destroyed in reverse order: the font goes first, while the host it was given a
    // pointer to still exists. Keep font last.
    TempFolder folder;
    TestHost host;
    std::shared_ptr<MemoryImage> shadowImage;
    std::shared_ptr<MemoryImage> faceImage;
    std::unique_ptr<ImageFont> font;
};

// A shadow layer (base order -1, offset 1, 1) under a face layer, both designed
// for 10 points.
std::string ShadowAndFace() {
    // The explicit std::string makes each + a string concatenation, since two char pointers cannot
    // be added. The shadow sets neither ascent padding nor line spacing offset, which the metrics
    // test relies on.
    return std::string("SetDefaultPointSize 10;") +
           "CreateLayer Shadow; LayerSetImage Shadow 'shadow.png'; LayerSetImageMap Shadow " + GlyphMap +
           ";" +
           "LayerSetCharWidths Shadow ('A', 'B') (8, 8); LayerSetAscent Shadow 9; LayerSetPointSize Shadow "
           "10;" +
           "LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (1, 1); LayerSetColorMult Shadow (0, 0, 0, "
           "0.5);" +
           "CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face " + GlyphMap + ";" +
           "LayerSetCharWidths Face ('A', 'B') (8, 8); LayerSetAscent Face 9; LayerSetPointSize Face 10;" +
           "LayerSetAscentPadding Face 1; LayerSetLineSpacingOffset Face 2;";
}

// One layer without point size: widths 10, kerning A-B -2, spacing 1.
std::string KernedFont() {
    // The advance of 10 is wider than the 8 pixel glyph, so a test can tell character widths from
    // image map widths.
    return std::string("CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face ") + GlyphMap +
           "; LayerSetCharWidths Face ('A', 'B') (10, 10); LayerSetKerningPairs Face ('AB') (-2);"
           "LayerSetSpacing Face 1; LayerSetAscent Face 9;";
}

} // namespace

TEST(ImageFontTest, ShadowGlyphsOfTheWholeStringGoBeforeAnyFaceGlyph) {
    FontFixture fixture(ShadowAndFace());
    RecordingImage target(100, 40);
    Graphics g(&target);
    g.SetDrawMode(DrawMode::Additive);
    fixture.font->DrawString(g, 10, 20, L"ABA", Color(200, 100, 50, 255), g.clipRect);

    ASSERT_EQ(target.blits.size(), 6u);
    // Each glyph advances by 8 from x = 10, giving 10, 18, 26 for the face; the shadow's offset of
    // 1 makes that 11, 19, 27. The three shadow blits come first because base order -1 sorts
    // before the face.
    const int expectedX[] = {11, 19, 27, 10, 18, 26};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool shadow = i < 3;
        EXPECT_EQ(target.blits[i].source, shadow ? fixture.shadowImage.get() : fixture.faceImage.get());
        EXPECT_EQ(target.blits[i].x, expectedX[i]);
        EXPECT_EQ(target.blits[i].y, shadow ? 12 : 11); // baseline - ascent (+ offset)
        // The layer multiplier applies to the text colour: the shadow's alpha is 255 * 0.5 =
        // 127.5, cut to 127, and its zero factors turn the other channels black. The face has no
        // multiplier and keeps the colour.
        EXPECT_EQ(target.blits[i].color, shadow ? Color(0, 0, 0, 127) : Color(200, 100, 50, 255));
        EXPECT_EQ(target.blits[i].drawMode, DrawMode::Additive); // layers with mode -1 keep the context's
    }
    EXPECT_EQ(target.blits[1].sourceRect, Rect(8, 0, 8, 10));
    // The context's colour and colorize flag come back as they were.
    EXPECT_EQ(g.GetColor(), Color());
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST(ImageFontTest, MetricsComeFromTheApplyingLayers) {
    FontFixture fixture(ShadowAndFace());
    ImageFont& font = *fixture.font;
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(font.GetAscent(), 9);
    EXPECT_EQ(font.GetHeight(), 10);           // no height set: the image map's
    // The face asks for 1 but the shadow leaves its padding at 0, and the lower value wins.
    EXPECT_EQ(font.GetAscentPadding(), 0);     // the smallest
    EXPECT_EQ(font.GetLineSpacingOffset(), 2); // the largest
    // Height 10 + ascent padding 0 + line spacing offset 2.
    EXPECT_EQ(font.GetLineSpacing(), 12);
    // Layers lie over each other, so their widths are not added up: two characters of 8 make 16,
    // not 32.
    EXPECT_EQ(font.StringWidth(L"AB"), 16);
    EXPECT_EQ(font.CharWidth(L'A'), 8);
}

TEST(ImageFontTest, DesignSizeDrawsFromTheLayerImageAndScaleTwoFromADoubleImage) {
    FontFixture fixture(ShadowAndFace());
    ImageFont& font = *fixture.font;
    font.EnsurePrepared();
    ASSERT_EQ(font.GetActiveLayers().size(), 2u);
    // Index 1 is the face, since the shadow sorts first. At 10 points and scale 1 the layer is
    // used at its design size, so the active layer points at the shared image and owns none.
    EXPECT_EQ(font.GetActiveLayers()[1].image, fixture.faceImage.get());
    EXPECT_EQ(font.GetActiveLayers()[1].ownedImage, nullptr);

    font.SetScale(2.0);
    font.EnsurePrepared();
    // Taken only after preparing, because the new scale gives the layer a new image. It is not
    // used beyond the next size change.
    const ActiveFontLayer& face = font.GetActiveLayers()[1];
    ASSERT_NE(face.ownedImage, nullptr);
    EXPECT_EQ(face.image, face.ownedImage.get());
    EXPECT_EQ(face.image->GetWidth(), 32);
    EXPECT_EQ(face.image->GetHeight(), 20);
    EXPECT_EQ(face.scaledCharRects['B'], Rect(16, 0, 16, 20));
    // Row 10, column 20 of the 32 wide image lies well inside the glyph 'B', which covers columns
    // 16 to 31, so the image borders do not affect it.
    const uint32_t inside = face.ownedImage->GetBits()[10 * 32 + 20]; // filtered: nearly white
    EXPECT_EQ(inside >> 24, 0xFFu);
    EXPECT_GE(inside & 0xFF, 0xF8u);
    EXPECT_EQ(font.GetAscent(), 18);
    EXPECT_EQ(font.GetHeight(), 20);
    EXPECT_EQ(font.StringWidth(L"AB"), 32);

    // Twice the point size at scale 1 draws the same way.
    font.SetScale(1.0);
    font.SetPointSize(20);
    EXPECT_EQ(font.StringWidth(L"AB"), 32);
    RecordingImage target(100, 60);
    Graphics g(&target);
    int width = 0;
    std::vector<Rect> rects;
    font.DrawStringEx(g, 0, 30, L"AB", ColorWhite, g.clipRect, &rects, &width);
    EXPECT_EQ(width, 32);
    // Two characters times two layers. These rectangles are grouped by character, unlike the
    // blits, which are grouped by layer.
    ASSERT_EQ(rects.size(), 4u);
    // Per character, the shadow's rectangle and then the face's.
    EXPECT_EQ(rects[1], Rect(0, 30 - 18, 16, 20));
    EXPECT_EQ(rects[3], Rect(16, 30 - 18, 16, 20));
    EXPECT_EQ(rects[2], Rect(16 + 2, 30 - 18 + 2, 16, 20)); // the shadow's offset is scaled too

    // A duplicate keeps size, scale and prepared layers, with its own scaled images.
    std::unique_ptr<Font> copy = font.Duplicate();
    auto& imageCopy = static_cast<ImageFont&>(*copy);
    EXPECT_EQ(imageCopy.GetPointSize(), 20);
    ASSERT_EQ(imageCopy.GetActiveLayers().size(), 2u);
    // Separate scaled images let either font be changed or destroyed without touching the other's
    // pixels.
    EXPECT_NE(imageCopy.GetActiveLayers()[1].image, font.GetActiveLayers()[1].image);
    EXPECT_EQ(imageCopy.GetActiveLayers()[1].image->GetWidth(), 32);
    EXPECT_EQ(imageCopy.StringWidth(L"AB"), 32);
}

TEST(ImageFontTest, LayersApplyByPointRangeAndTags) {
    const std::string longTag(2000, 'q');
    // These layers have no image or widths, as only their selection is tested. An upper limit of
    // -1 leaves the range open.
    FontFixture fixture("SetDefaultPointSize 12; CreateLayer Open; LayerPointRange Open 10 -1;"
                        "CreateLayer Closed; LayerPointRange Closed 10 14;"
                        "CreateLayer Glow; LayerRequireTags Glow ('glow');"
                        "CreateLayer Fancy; LayerExcludeTags Fancy ('Plain');"
                        "CreateLayer Long; LayerRequireTags Long ('" +
                        longTag + "');");
    const FontLayer* open = fixture.Layer("Open");
    const FontLayer* closed = fixture.Layer("Closed");
    const FontLayer* glow = fixture.Layer("Glow");
    const FontLayer* fancy = fixture.Layer("Fancy");
    const FontLayer* longLayer = fixture.Layer("Long");
    ImageFont& font = *fixture.font;

    struct Case {
        int pointSize;
        std::vector<const FontLayer*> expected;
    };
    // Both ends of a range belong to it: 10 and 14 include Closed, 9 and 15 do not. Glow and Long
    // stay out as their required tags are not set, and Fancy stays in until its excluded tag is.
    const Case sizes[] = {
        {9, {fancy}}, {10, {open, closed, fancy}}, {14, {open, closed, fancy}}, {15, {open, fancy}}};
    for (const Case& c : sizes) {
        font.SetPointSize(c.pointSize);
        EXPECT_EQ(fixture.ActiveLayers(), c.expected) << c.pointSize;
    }

    // At 9 points both ranged layers are out, so from here on the tags alone decide. AddTag and
    // RemoveTag return whether the set of tags changed, and case is ignored throughout.
    font.SetPointSize(9);
    EXPECT_TRUE(font.AddTag("GLOW"));
    EXPECT_FALSE(font.AddTag("Glow"));
    EXPECT_TRUE(font.HasTag("glow"));
    EXPECT_EQ(fixture.ActiveLayers(), (std::vector<const FontLayer*>{glow, fancy}));
    EXPECT_TRUE(font.AddTag("plain"));
    EXPECT_EQ(fixture.ActiveLayers(), std::vector<const FontLayer*>{glow});
    EXPECT_TRUE(font.RemoveTag("gLoW"));
    EXPECT_FALSE(font.RemoveTag("glow"));
    EXPECT_TRUE(fixture.ActiveLayers().empty());

    // A tag is kept whole however long it is.
    EXPECT_TRUE(font.AddTag(longTag));
    EXPECT_TRUE(font.HasTag(std::string(2000, 'Q')));
    EXPECT_FALSE(font.HasTag(std::string(1023, 'q')));
    // "plain" is still set, so Fancy stays out, and the long tag brings in its own layer only.
    EXPECT_EQ(fixture.ActiveLayers(), std::vector<const FontLayer*>{longLayer});
}

TEST(ImageFontTest, KerningAndSpacingGoBetweenCharactersWhenMeasuringAndDrawing) {
    FontFixture fixture(KernedFont());
    ImageFont& font = *fixture.font;
    EXPECT_EQ(font.CharWidthByte('B'), 10);
    EXPECT_EQ(font.CharWidthKernByte('B', 'A'), 9);  // 10 - 2 + 1
    EXPECT_EQ(font.CharWidthKernByte('A', 'B'), 11); // no kerning B-A, spacing 1
    // The first character measures 10 and 'B' after 'A' adds 10 - 2 + 1 = 9. Spacing goes only
    // between characters, so a single 'A' stays at 10.
    EXPECT_EQ(font.StringWidth(L"AB"), 19);
    EXPECT_EQ(font.StringWidth(L"A"), 10);
    // Measuring by characters never kerns.
    EXPECT_EQ(font.CharWidthKern(L'B', L'A'), 10);

    RecordingImage target(100, 40);
    Graphics g(&target);
    std::vector<Rect> rects;
    int width = 0;
    font.DrawStringEx(g, 5, 20, L"AB", ColorWhite, g.clipRect, &rects, &width);
    EXPECT_EQ(width, 19);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 5);
    EXPECT_EQ(rects[1].x, 5 + 9); // the pair shortens the first character's advance

    // Characters above 255 draw the glyph of their low byte.
    font.DrawStringEx(g, 5, 20, L"\x141\x242", ColorWhite, g.clipRect, &rects, &width);
    // The low bytes of 0x141 and 0x242 are 0x41 and 0x42, 'A' and 'B', so the pair is kerned as
    // well: 10 + 9 = 19.
    EXPECT_EQ(width, 19);
    EXPECT_EQ(rects[1].x, 14);
    EXPECT_EQ(font.StringWidth(L"\x141\x242"), 19);
}

TEST(ImageFontTest, LayerColoursAreLimitedAtTheTopAndDrawModeIsRestored) {
    // The added red is 0.04 * 255, about 10, which would take 250 to 260 and is held at 255. Draw
    // mode 1 is the additive one, and applies to this layer's blits only.
    FontFixture fixture(KernedFont() + "LayerSetColorAdd Face (0.04, 0, 0, 0); LayerSetDrawMode Face 1;");
    RecordingImage target(100, 40);
    Graphics g(&target);
    fixture.font->DrawString(g, 0, 20, L"A", Color(250, 100, 0, 255), g.clipRect);
    ASSERT_EQ(target.blits.size(), 1u);
    EXPECT_EQ(target.blits[0].color, Color(255, 100, 0, 255));
    EXPECT_EQ(target.blits[0].drawMode, DrawMode::Additive);
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
}

TEST(ImageFontTest, TheGlyphPoolCutsLongStrings) {
    // The string lengths and widths below are worked out for this size, so the test stops here if
    // it changes.
    ASSERT_EQ(ImageFont::GlyphPoolSize, 4096);
    FontFixture one(KernedFont());
    RecordingImage target(64, 64);
    Graphics g(&target);
    std::vector<Rect> rects;
    int width = 0;
    one.font->DrawStringEx(g, 0, 20, std::wstring(5000, L'A'), ColorWhite, g.clipRect, &rects, &width);
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(width, 4096 * 11); // width 10 + spacing 1, and the pen stops with the pool

    // With two layers a glyph takes two entries.
    FontFixture two(ShadowAndFace());
    two.font->DrawStringEx(g, 0, 20, std::wstring(3000, L'A'), ColorWhite, g.clipRect, &rects, &width);
    // The vector is refilled by each call, not appended to. 4096 entries at two per character give
    // 2048 characters, each advancing 8 without spacing.
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(width, 2048 * 8);
    // The measure is not cut.
    EXPECT_EQ(two.font->StringWidth(std::wstring(3000, L'A')), 3000 * 8);
}

TEST(ImageFontTest, AFontThatFailedToLoadMeasuresNothingAndDrawsNothing) {
    TempFolder folder;
    TestHost host;
    // The unknown command makes the load fail, yet a font object comes back, so callers can
    // measure and draw with it without a null check.
    auto font = ImageFont::ConstructFromFile(&host, folder.Write("bad.txt", "CreateLayer A; Nonsense;"));
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(font->StringWidth(L"AB"), 0);
    RecordingImage target(20, 20);
    Graphics g(&target);
    // Starts at a value other than 0 to show that the draw call writes the width even when it
    // draws nothing.
    int width = 7;
    font->DrawStringEx(g, 0, 10, L"AB", ColorWhite, g.clipRect, nullptr, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(target.blits.empty());

    auto missing = ImageFont::ConstructFromFile(&host, folder.File("none.txt"));
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(missing->GetHeight(), 0);
}

TEST(ImageFontTest, StripFontDrawsItsGlyphsFromTheStrip) {
    TempFolder folder;
    auto strip = SolidImage(30, 12);
    // The metrics give the space width 4 and the ascent 10, then pairs of character and width.
    // Glyphs follow each other in the strip in that order, so 'a' covers columns 0 to 4.
    auto font = ImageFont::ConstructFromImage(strip, folder.Write("strip.txt", "4 10 a 5 b 6 C 7"));
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetPointSize(), 0);
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetHeight(), 12);
    // Upper and lower case share a glyph whichever one the metrics name: 'c' takes the 7 of 'C',
    // and 'A' and 'B' below take 5 and 6.
    EXPECT_EQ(font->StringWidth(L"ab Cc"), 5 + 6 + 4 + 7 + 7);
    EXPECT_EQ(font->StringWidth(L"AB"), 11);
    RecordingImage target(60, 30);
    Graphics g(&target);
    font->DrawString(g, 0, 20, L"Ab", ColorWhite, g.clipRect);
    ASSERT_EQ(target.blits.size(), 2u);
    EXPECT_EQ(target.blits[0].sourceRect, Rect(0, 0, 5, 12));
    EXPECT_EQ(target.blits[1].x, 5);
    // Baseline 20 minus ascent 10.
    EXPECT_EQ(target.blits[1].y, 10);
}

TEST(ImageFontTest, TheSampleFontsLoad) {
    const std::string folder = std::string(KIT_SOURCE_DIR) + "/Data/Fonts/";
    auto layered = ImageFont::ConstructFromFile(GetDefaultFontHost(), folder + "SampleFont.txt");
    ASSERT_TRUE(layered->IsLoaded()) << layered->GetFontData().GetErrorText();
    EXPECT_EQ(layered->GetPointSize(), 18);
    EXPECT_EQ(layered->GetActiveLayers().size(), 2u);
    EXPECT_GT(layered->GetAscent(), 0);
    // The pair must come out narrower than its two letters measured alone, which shows that the
    // sample's kerning is in effect.
    EXPECT_LT(layered->StringWidth(L"AV"), layered->StringWidth(L"A") + layered->StringWidth(L"V"));

    auto strip = ImageFont::ConstructFromImage(ReadImageFile(folder + "StripFont.png"),
                                               folder + "StripFontMetrics.txt");
    ASSERT_TRUE(strip->IsLoaded());
    EXPECT_EQ(strip->StringWidth(L"SHOP"), strip->StringWidth(L"shop"));
    // Without this, the comparison above would also hold for a font that measures everything as 0.
    EXPECT_GT(strip->StringWidth(L"shop"), 0);
}
