/*
 * Checks where text and digits land by working out positions from sizes that are known in advance.
 * The text tests use a font that paints nothing and records each call, so they compare
 * coordinates, returned areas and widths. The number test draws from a strip whose cels each have
 * their own blue value and reads the target's pixels back.
 */
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Six pixels per character; remembers where and in which colour it drew.
class FixedFont : public Kit::Font {
public:
    // With an ascent of 8 and a height of 10, a line written at y 20 covers 12 to 21, which is
    // where the 12 in the expected areas comes from.
    FixedFont() {
        ascent = 8;
        height = 10;
    }
    int StringWidth(const std::wstring& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Kit::Graphics&, int x, int y, const std::wstring& text, const Kit::Color& color,
                    const Kit::Rect&) override {
        draws.push_back({x, y, text, color});
    }
    // The copy takes the calls recorded so far and records its own from then on.
    std::unique_ptr<Kit::Font> Duplicate() const override { return std::make_unique<FixedFont>(*this); }

    struct Draw {
        int x;
        int y;
        std::wstring text;
        Kit::Color color;
    };
    std::vector<Draw> draws;
};

class TextTest : public ::testing::Test {
protected:
    TextTest() : g(&image) {
        image.Create(100, 50);
        g.SetFont(&font);
        widget.Resize(0, 0, 100, 50);
    }
    Kit::MemoryImage image;
    Kit::Graphics g;
    FixedFont font;
    Kit::Widget widget;
};

TEST_F(TextTest, CenteredLineIsPlacedInTheWidgetsWidth) {
    Kit::Rect area = widget.WriteCenteredLine(&g, 20, L"abcde");
    ASSERT_FALSE(font.draws.empty());
    // Five characters are 30 wide, and (100 - 30) / 2 is 35.
    EXPECT_EQ(font.draws.back().x, 35);
    EXPECT_EQ(area, Kit::Rect(35, 12, 30, 10));
}

TEST_F(TextTest, ShadowedLineDrawsTheShadowFirstAndCoversBoth) {
    const Kit::Color main(255, 255, 255);
    const Kit::Color shadow(0, 0, 0);
    Kit::Rect area = widget.WriteCenteredLineShadowed(&g, 20, L"abcd", main, shadow, Kit::Point(-2, 3));
    // Looks only at the last two calls, so it does not matter whether earlier ones were recorded.
    ASSERT_GE(font.draws.size(), 2u);
    const auto& first = font.draws[font.draws.size() - 2];
    const auto& second = font.draws.back();
    EXPECT_EQ(first.x, 36);
    EXPECT_EQ(first.y, 23);
    EXPECT_EQ(second.x, 38);
    EXPECT_EQ(second.y, 20);
    EXPECT_EQ(g.GetColor(), main);
    // The text is 24 wide and starts at 38; the shadow is 2 further left and 3 lower. Together
    // they span x 36 to 62 and y 12 to 25, hence 26 by 13.
    EXPECT_EQ(area, Kit::Rect(36, 12, 26, 13));
}

TEST_F(TextTest, WriteStringSwitchesColourCodesOnOnlyForTheCall) {
    g.writeColorCodes = false;
    int written = widget.WriteString(&g, L"^FF0000^ab", 0, 20, 100, -1, true, 0, -1);
    // Only "ab" counts, 2 * 6; written out literally, the ten characters would give 60.
    EXPECT_EQ(written, 12); // the code is interpreted, not written
    EXPECT_FALSE(g.writeColorCodes);
}

} // namespace

namespace {

TEST(NumberStrip, DrawsOneCelPerDigitFromTheStrip) {
    // Ten digit cels of 5 x 4 pixels; cel d is filled with blue value 20 + 20 d.
    Kit::MemoryImage strip;
    strip.Create(50, 4);
    for (int yy = 0; yy < 4; ++yy)
        for (int xx = 0; xx < 50; ++xx)
            strip.GetBits()[yy * 50 + xx] = 0xFF000000u | static_cast<uint32_t>(20 + 20 * (xx / 5));
    strip.BitsChanged();
    const struct {
        int number;
        std::vector<int> digits;
    } cases[] = {{1203, {1, 2, 0, 3}}, {0, {0}}, {7, {7}}};
    for (const auto& c : cases) {
        Kit::MemoryImage target;
        target.Create(40, 4);
        Kit::Graphics g(&target);
        Kit::Widget widget;
        widget.WriteNumberFromStrip(&g, c.number, 0, 0, &strip, 1);
        for (size_t i = 0; i < c.digits.size(); ++i) {
            // Each digit takes 5 pixels plus 1 of spacing, so column i * 6 + 2 is the middle of
            // cel i. In 1203 the second digit is read at column 8 and should be 20 + 20 * 2, 60.
            uint32_t pixel = target.GetBits()[i * 6 + 2];
            // Blending onto the empty target may lose one step of the channel.
            EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 20 + 20 * c.digits[i], 1) << c.number << " cel " << i;
            EXPECT_EQ(target.GetBits()[i * 6 + 5], 0u) << "the spacing stays empty";
        }
        EXPECT_EQ(target.GetBits()[c.digits.size() * 6 + 2], 0u) << c.number << ": no extra cel";
    }
}

} // namespace
