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
    FixedFont() {
        ascent = 8;
        height = 10;
    }
    int StringWidth(const std::wstring& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Kit::Graphics&, int x, int y, const std::wstring& text, const Kit::Color& color,
                    const Kit::Rect&) override {
        draws.push_back({x, y, text, color});
    }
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
    EXPECT_EQ(font.draws.back().x, 35);
    EXPECT_EQ(area, Kit::Rect(35, 12, 30, 10));
}

TEST_F(TextTest, ShadowedLineDrawsTheShadowFirstAndCoversBoth) {
    const Kit::Color main(255, 255, 255);
    const Kit::Color shadow(0, 0, 0);
    Kit::Rect area = widget.WriteCenteredLineShadowed(&g, 20, L"abcd", main, shadow, Kit::Point(-2, 3));
    ASSERT_GE(font.draws.size(), 2u);
    const auto& first = font.draws[font.draws.size() - 2];
    const auto& second = font.draws.back();
    EXPECT_EQ(first.x, 36);
    EXPECT_EQ(first.y, 23);
    EXPECT_EQ(second.x, 38);
    EXPECT_EQ(second.y, 20);
    EXPECT_EQ(g.GetColor(), main);
    EXPECT_EQ(area, Kit::Rect(36, 12, 26, 13));
}

TEST_F(TextTest, WriteStringSwitchesColourCodesOnOnlyForTheCall) {
    g.writeColorCodes = false;
    int written = widget.WriteString(&g, L"^FF0000^ab", 0, 20, 100, -1, true, 0, -1);
    EXPECT_EQ(written, 12); // the code is interpreted, not written
    EXPECT_FALSE(g.writeColorCodes);
}

} // namespace
