// Special decorations: reading a definition, placing pieces on its spots, the
// completion and its burst, drawing.

#include "Game/Food/SpecialCakeDecoration.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace Kit {
namespace {

// Particle template 12 for the burst: a loaded emitter without a file.
class BurstTemplate : public GameServices {
public:
    // Hands itself to SetGameServices while it exists and passes null on destruction, so a test
    // gets the burst's services just by declaring one.
    BurstTemplate() { SetGameServices(this); }
    ~BurstTemplate() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        // Answers for the burst's index alone, and a test turns present off to act out a template
        // that did not load.
        return index == SpecialCakeDecoration::kBurstParticleTemplate && present ? &burst : nullptr;
    }
    bool Is3DMode() const override { return false; }

    Particles::ParticleSystem burst;
    bool present = true;
};

// The spots are laid out for the placing tests: Rose and Any are 4 pixels apart and so overlap
// within the radius, while Rose and rose differ only in letter case. The odd separators, the
// comments and the mixed case of the shapes are there to be read past.
const char* const kHeart = R"(<Heart maxRadius="10.9">
  <Segments><!-- left to right -->
    <Rose x="10" y="10" imageID="IMG_SPOT"/>
    <Any x="14" y="10" multySegment="TRUE"/>
    <rose x="40" y="10"/>
  </Segments>
  <Defaults><Cursor>IMG_CURSOR</Cursor></Defaults>
  <Sublevels>3, 4,-7;x12</Sublevels>
  <Product type="Decoration" name="heart"/>
  <Shapes><Round/><!-- none --><SQUARE/></Shapes>
</Heart>)";

// Each test starts from the freshly loaded heart with no spot filled and a callback that counts
// completions; tests swap that callback through the same reference.
class DecorationTest : public ::testing::Test {
protected:
    void SetUp() override {
        images.images["IMG_SPOT"] = SceneTest::MakeSolidSheet(1, 1, 6, 6);
        ASSERT_TRUE(ParseXmlDocument(kHeart, document));
        ASSERT_TRUE(decoration.Load(document.RootElement()));
        decoration.GetCompletionCallback() = [this](SpecialCakeDecoration& done) {
            ++completions;
            EXPECT_EQ(&done, &decoration);
            return true;
        };
    }
    // Gives one character per spot in file order, so "#.." means that the first of the three is
    // filled.
    std::string Filled() const {
        std::string out;
        for (const DecorationSegment& segment : decoration.GetSegments())
            out += segment.filled ? '#' : '.';
        return out;
    }

    SceneTest::MapSceneImages images;
    TiXmlDocument document;
    SpecialCakeDecoration decoration;
    SharedImageRef piece = SceneTest::MakeSolidSheet(1, 1, 3, 3);
    int completions = 0;
};

TEST_F(DecorationTest, ReadsItsDefinition) {
    EXPECT_EQ(decoration.GetName(), L"Heart");
    EXPECT_EQ(decoration.GetMaxRadius(), 10.9f);
    ASSERT_EQ(decoration.GetSegments().size(), 3u); // the comment is no spot
    const DecorationSegment& rose = decoration.GetSegments()[0];
    EXPECT_EQ(rose.name, L"Rose");
    EXPECT_EQ(rose.x, 10);
    EXPECT_EQ(rose.imageId, L"IMG_SPOT");
    EXPECT_FALSE(rose.multiSegment);
    EXPECT_TRUE(decoration.GetSegments()[1].multiSegment);
    EXPECT_EQ(decoration.GetCursor(), L"IMG_CURSOR");
    EXPECT_FALSE(decoration.GetAutoFill());
    // Comma, blank, semicolon and even the letter x end a number, while the minus sign stays with
    // its digits.
    EXPECT_EQ(decoration.GetSublevels(), (std::vector<int>{3, 4, -7, 12}));
    EXPECT_EQ(decoration.GetProductComponent(), (ComponentPair{L"Decoration", L"heart"}));
    EXPECT_EQ(decoration.GetShapes(), (std::vector<std::wstring>{L"round", L"square"}));
    EXPECT_TRUE(decoration.HasShape(L"Square"));
    EXPECT_FALSE(decoration.HasShape(L"star"));

    // Parts that are missing keep what a part may keep; a missing element is false.
    TiXmlDocument bare;
    ASSERT_TRUE(ParseXmlDocument("<Star/>", bare));
    EXPECT_TRUE(decoration.Load(bare.RootElement()));
    EXPECT_EQ(decoration.GetName(), L"Star");
    EXPECT_TRUE(decoration.GetSegments().empty());
    // The star gives no Sublevels, so the heart's four numbers remain, whereas spots and shapes
    // are emptied. An object loaded twice can therefore carry numbers over from its earlier
    // definition.
    EXPECT_EQ(decoration.GetSublevels().size(), 4u);
    EXPECT_TRUE(decoration.GetShapes().empty());
    EXPECT_FALSE(decoration.Load(nullptr));
}

TEST_F(DecorationTest, APieceGoesToTheFirstSpotThatTakesIt) {
    // Radius 10.9 counts as 10.
    struct {
        // Reach is measured as straight distance. The drop at (16, 18) is 6 and 8 from the rose,
        // and 36 + 64 = 100 is exactly 10 squared, so it is taken; (10, 21) is 11 away and 11.7
        // from Any, so no spot takes it.
        const char* name;
        Point drop;
        const wchar_t* piece;
        bool placed;
        const char* filled;
    } cases[] = {
        {"exactly at the radius", {10, 20}, L"Rose", true, "#.."},
        {"one pixel further", {10, 21}, L"Rose", false, "..."},
        {"on the diagonal", {16, 18}, L"Rose", true, "#.."},
        {"letter case counts, the any-spot takes it", {10, 10}, L"ROSE", true, ".#."},
        {"overlapping spots: the first in file order", {12, 10}, L"Rose", true, "#.."},
        {"a spot of another name", {40, 10}, L"Rose", false, "..."},
        {"a name matching the tag", {40, 10}, L"rose", true, "..#"},
    };
    for (const auto& c : cases) {
        // A filled spot refuses further pieces, so a spot left from the previous case would change
        // the result of the next.
        decoration.ClearSegments();
        EXPECT_EQ(decoration.PlacePiece(c.drop, c.piece, {1, 2}, piece), c.placed) << c.name;
        EXPECT_EQ(Filled(), c.filled) << c.name;
    }
    decoration.ClearSegments();
    EXPECT_FALSE(decoration.PlacePiece({10, 10}, L"Rose", {0, 0}, nullptr));
    EXPECT_EQ(Filled(), "...");
    EXPECT_EQ(completions, 0);
}

TEST_F(DecorationTest, PlacingShowsThePieceOrThePresetAtItsOffset) {
    // PrepareSegments fetches the pictures named by imageID; the third spot names none and stays
    // without one.
    decoration.PrepareSegments();
    EXPECT_EQ(decoration.GetSegments()[0].image, images.images["IMG_SPOT"]);
    EXPECT_FALSE(decoration.GetSegments()[2].image);
    ASSERT_TRUE(decoration.PlacePiece({10, 10}, L"Rose", {3, 4}, piece));
    const DecorationSegment& rose = decoration.GetSegments()[0];
    EXPECT_EQ(rose.image, piece);
    EXPECT_EQ(rose.placeX, 3);
    EXPECT_EQ(rose.placeY, 4);

    const SharedImageRef preset = SceneTest::MakeSolidSheet(1, 1, 5, 5);
    decoration.SetPresetPiece(preset, {-1, -2});
    // No spot is called Tulip, so the any-spot takes it. A preset overrides both the dropped
    // picture and its offset (3, 4).
    ASSERT_TRUE(decoration.PlacePiece({14, 10}, L"Tulip", {3, 4}, piece));
    const DecorationSegment& any = decoration.GetSegments()[1];
    EXPECT_EQ(any.image, preset);
    EXPECT_EQ(any.placeX, -1);
    EXPECT_EQ(any.placeY, -2);
}

TEST_F(DecorationTest, TheLastSpotCompletesOnceWithABurstOverThePicture) {
    BurstTemplate burst;
    // The picture has to be set before the last piece lands, because a completion without one
    // starts no burst.
    decoration.SetImage(SceneTest::MakeSolidSheet(1, 1, 30, 20), {5, 6});
    ASSERT_TRUE(decoration.PlacePiece({10, 10}, L"Rose", {}, piece));
    ASSERT_TRUE(decoration.PlacePiece({14, 10}, L"Lily", {}, piece));
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(decoration.HasParticles());
    ASSERT_TRUE(decoration.PlacePiece({40, 10}, L"rose", {}, piece));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(decoration.GetProductComponent().name, L"rose"); // the last piece's name
    EXPECT_TRUE(decoration.HasParticles());
    // Nothing is left to fill.
    EXPECT_FALSE(decoration.PlacePiece({40, 10}, L"rose", {}, piece));
    EXPECT_EQ(completions, 1);

    // A copy starts without the burst.
    SpecialCakeDecoration copy(decoration);
    EXPECT_FALSE(copy.HasParticles());
    // Filled reads the fixture's decoration, so this shows that copying left the source's spots
    // alone.
    EXPECT_EQ(Filled(), "###");
    EXPECT_EQ(copy.GetSegments().size(), 3u);
    // The burst ends by itself once stopped and empty.
    for (int tick = 0; tick < 2000 && decoration.HasParticles(); ++tick)
        decoration.Update();
    // The limit of 2000 updates turns a burst that never ends into a failure here instead of a
    // hanging test.
    EXPECT_FALSE(decoration.HasParticles());
}

TEST_F(DecorationTest, NoCallbackNoPictureOrNoTemplateMeansNoCompletionOrBurst) {
    BurstTemplate burst;
    // Without a callback: filled, but the component keeps its name.
    decoration.GetCompletionCallback() = nullptr;
    decoration.SetImage(SceneTest::MakeSolidSheet(1, 1, 30, 20), {0, 0});
    decoration.FillAllSegments();
    // Reopening one spot after filling them all makes the next drop the completing one.
    decoration.GetSegments()[2].filled = false;
    ASSERT_TRUE(decoration.PlacePiece({40, 10}, L"rose", {}, piece));
    // The name changes to the last piece's only together with a completion, so it is still the one
    // from the definition.
    EXPECT_EQ(decoration.GetProductComponent().name, L"heart");
    EXPECT_FALSE(decoration.HasParticles());

    // Without a picture: completion, no burst.
    int done = 0;
    decoration.GetCompletionCallback() = [&](SpecialCakeDecoration&) { return ++done > 0; };
    decoration.SetImage(nullptr, {0, 0});
    decoration.GetSegments()[2].filled = false;
    ASSERT_TRUE(decoration.PlacePiece({40, 10}, L"rose", {}, piece));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(decoration.HasParticles());

    // Without template 12: completion, no burst.
    burst.present = false;
    // With the picture back in place, the absent template is the one reason left for no burst.
    decoration.SetImage(SceneTest::MakeSolidSheet(1, 1, 30, 20), {0, 0});
    decoration.GetSegments()[2].filled = false;
    ASSERT_TRUE(decoration.PlacePiece({40, 10}, L"rose", {}, piece));
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(decoration.HasParticles());
}

// Load only reads the AutoFill flag; the spots are filled by PrepareSegments, after which they
// refuse pieces like spots filled by hand.
TEST_F(DecorationTest, AutoFillFillsEverySpotWhenPrepared) {
    TiXmlDocument auto_;
    ASSERT_TRUE(
        ParseXmlDocument(R"(<Star maxRadius="1e30"><Segments><A x="-2147483648" y="2147483647"/></Segments>
        <Defaults><AutoFill>true</AutoFill></Defaults></Star>)",
                         auto_));
    SpecialCakeDecoration star;
    ASSERT_TRUE(star.Load(auto_.RootElement()));
    EXPECT_TRUE(star.GetAutoFill());
    EXPECT_FALSE(star.GetSegments()[0].filled);
    star.PrepareSegments();
    EXPECT_TRUE(star.GetSegments()[0].filled);
    EXPECT_FALSE(star.PlacePiece({0, 0}, L"A", {}, piece));
    // Far ends of the int range with an oversized radius: the distance does not
    // wrap round into reach.
    star.ClearSegments();
    // The drop is 4294967295 away on both axes. In 32-bit arithmetic that difference wraps to -1,
    // which would look like a hit one pixel off.
    EXPECT_FALSE(star.PlacePiece({2147483647, -2147483647 - 1}, L"A", {}, piece));
    // Only 1 and 47 pixels away, so the huge radius still takes a near drop.
    EXPECT_TRUE(star.PlacePiece({-2147483647, 2147483600}, L"A", {}, piece));
}

TEST_F(DecorationTest, DrawsThePictureTheSpotsAndTheMarkers) {
    decoration.PrepareSegments();
    decoration.SetImage(SceneTest::MakeSheet(1, 1, 60, 30, [](int, int) { return 0xff808080u; }), {0, 0});
    const SharedImageRef hint = SceneTest::MakeSheet(1, 1, 2, 2, [](int, int) { return 0xff0000ffu; });
    auto target = std::make_shared<MemoryImage>();
    std::vector<uint32_t> clear(64 * 32, 0);
    target->SetBits(clear.data(), 64, 32, true);
    // The colour at a point, each channel within 2 of the drawn one (blending
    // onto a transparent surface rounds).
    auto pixel = [&](int x, int y) {
        const uint32_t value = target->GetBits()[y * 64 + x];
        uint32_t rounded = 0;
        for (int shift : {16, 8, 0}) {
            const uint32_t channel = (value >> shift) & 0xffu;
            // Channels near 0, 0x80 and 0xff snap to these values, so 0x7f reads as 0x80; others
            // stay as they are and a wrong colour still shows.
            const uint32_t snapped = channel >= 0xfd                      ? 0xff
                                     : channel <= 2                       ? 0
                                     : channel >= 0x7e && channel <= 0x82 ? 0x80
                                                                          : channel;
            rounded |= snapped << shift;
        }
        return rounded;
    };

    Graphics g(target.get());
    // Red differs from the grey picture, the black marker and the blue hint, so each pixel tells
    // which layer drew it.
    g.SetColor(Color(255, 0, 0, 255));
    decoration.Draw(&g);
    EXPECT_EQ(pixel(30, 25), 0x808080u); // the picture
    EXPECT_EQ(pixel(10, 15), 0xff0000u); // the rose's own spot, in the drawing colour
    EXPECT_EQ(pixel(9, 5), 0x000000u);   // the black square of the empty any-spot
    EXPECT_EQ(pixel(40, 10), 0x808080u); // a spot without a picture shows nothing
    // Draw leaves white and no colorizing behind instead of the caller's red, so a caller sets its
    // own colour again afterwards; the second Draw below therefore runs untinted.
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));
    EXPECT_FALSE(g.GetColorizeImages());

    // The hint takes the place of the black square: the any-spot at (14, 10) plus the offset (1,
    // 1) puts its first pixel at (15, 11).
    decoration.SetHintImage(hint, {1, 1});
    ASSERT_TRUE(decoration.PlacePiece({40, 10}, L"rose", {2, 2}, hint));
    decoration.Draw(&g);
    EXPECT_EQ(pixel(15, 11), 0x0000ffu); // the hint at the any-spot's offset
    EXPECT_EQ(pixel(42, 12), 0x0000ffu); // the placed piece at its offset
}

} // namespace
} // namespace Kit
