#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/SysFontHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace Kit;

namespace {

// Pixel statistics of an image.
struct Coverage {
    int painted = 0;   // alpha above 0
    int partial = 0;   // alpha strictly between 0 and 255
    int notWhite = 0;  // painted with another colour than white
    int top = 1 << 30; // first painted row
    int bottom = -1;   // last painted row
};

Coverage Measure(MemoryImage& image) {
    Coverage c;
    const uint32_t* bits = image.GetBits();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint32_t p = bits[y * image.GetWidth() + x];
            const uint32_t alpha = p >> 24;
            if (alpha == 0)
                continue;
            ++c.painted;
            c.partial += alpha < 255;
            c.notWhite += (p & 0xFFFFFF) != 0xFFFFFF;
            c.top = std::min(c.top, y);
            c.bottom = std::max(c.bottom, y);
        }
    return c;
}

std::unique_ptr<MemoryImage> Rendered(SysFont& font, const std::wstring& text, const Color& color) {
    auto image = std::make_unique<MemoryImage>();
    image->Create(font.MeasureText(text), font.GetHeight() + 1);
    font.RenderToImage(*image, 0, 0, text, color);
    return image;
}

// The brightest red channel of an image.
int BrightestRed(MemoryImage& image) {
    int brightest = 0;
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        brightest = std::max<int>(brightest, (bits[i] >> 16) & 0xFF);
    return brightest;
}

// An opaque black picture.
std::unique_ptr<MemoryImage> BlackImage(int width, int height) {
    auto image = std::make_unique<MemoryImage>();
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFF000000u);
    image->SetBits(pixels.data(), width, height);
    return image;
}

// A host with a screen of 144 dots per inch that can hold text drawing.
class SysFontTestHost : public SysFontHost {
public:
    SysFontTestHost() { SetSysFontHost(this); }
    ~SysFontTestHost() override { SetSysFontHost(nullptr); }
    bool IsTextDrawingPaused() override { return paused; }
    int GetDeviceDpi() override { return 144; }
    bool paused = false;
};

class DisplaySurface : public MemoryImage {
public:
    bool IsDisplaySurface() const override { return true; }
};

// Counts the renders of texts drawn through an image.
class CountingFont : public SysFont {
public:
    using SysFont::SysFont;
    void RenderToImage(MemoryImage& image, int x, int y, const std::wstring& text,
                       const Color& color) override {
        ++renders;
        SysFont::RenderToImage(image, x, y, text, color);
    }
    int renders = 0;
};

// The pixels of a black picture after the font drew the text onto it (a display
// surface or a memory image).
std::vector<uint32_t> DrawnPixels(SysFont& font, const std::wstring& text, const Color& color, bool surface) {
    DisplaySurface onSurface;
    auto image = BlackImage(90, 30);
    MemoryImage* target = image.get();
    if (surface) {
        std::vector<uint32_t> black(90 * 30, 0xFF000000u);
        onSurface.SetBits(black.data(), 90, 30);
        target = &onSurface;
    }
    Graphics g(target);
    font.DrawString(g, 3, 20, text, color, g.clipRect);
    const uint32_t* bits = target->GetBits();
    return std::vector<uint32_t>(bits, bits + 90 * 30);
}

} // namespace

TEST(SysFontTest, PointSizesBecomeCharacterHeights) {
    const std::pair<int, int> cases[] = {{12, 16}, {10, 13}, {14, 19}, {9, 12}, {0, 0}};
    for (auto [points, pixels] : cases)
        EXPECT_EQ(SysFont::CharacterHeight(points), pixels) << points;
}

TEST(SysFontTest, DejaVuSansMetricsAndWidths) {
    SysFont font("DejaVu Sans", 12);
    EXPECT_EQ(font.GetMatchedFamily(), "DejaVu Sans");
    EXPECT_EQ(font.GetAscent(), 15);
    EXPECT_EQ(font.GetHeight(), 19);
    EXPECT_EQ(font.GetDescent(), 4);
    EXPECT_EQ(font.GetLineSpacing(), 19);
    EXPECT_GT(font.StringWidth(L"W"), font.StringWidth(L"i"));
    int sum = 0;
    for (wchar_t c : std::wstring(L"Hello, world"))
        sum += font.CharWidth(c);
    EXPECT_EQ(font.StringWidth(L"Hello, world"), sum);
    EXPECT_EQ(font.StringWidth(L""), 0);
    // Characters without advance measure as 0 and draw nothing, without fault.
    EXPECT_EQ(font.StringWidth(L"\x200B\x200B"), 0);
    auto target = BlackImage(20, 20);
    Graphics g(target.get());
    font.DrawString(g, 0, 15, L"\x200B", ColorWhite, g.clipRect);
    EXPECT_EQ(BrightestRed(*target), 0);
}

TEST(SysFontTest, UnknownFacesFallBackToAScalableFont) {
    SysFont font("No Such Face 4711", 12);
    EXPECT_FALSE(font.GetMatchedFamily().empty());
    EXPECT_GT(font.GetHeight(), 10);
    EXPECT_GT(font.StringWidth(L"abc"), 10);
}

TEST(SysFontTest, RenderedTextHasAlphaEdgesInItsOwnColour) {
    SysFont font("DejaVu Sans", 14);
    auto white = Rendered(font, L"O&g", ColorWhite);
    const Coverage c = Measure(*white);
    EXPECT_GT(c.partial, 0);         // anti-aliased edges
    EXPECT_GT(c.painted, c.partial); // and solid strokes
    EXPECT_EQ(c.notWhite, 0);        // white stays white, with partial alpha
    EXPECT_GE(c.top, 1);             // the cell starts one row down

    auto red = Rendered(font, L"O", Color(255, 0, 0));
    const uint32_t* bits = red->GetBits();
    for (int i = 0; i < red->GetWidth() * red->GetHeight(); ++i) {
        if (bits[i] >> 24) {
            ASSERT_EQ(bits[i] & 0xFFFFFF, 0xFF0000u) << i;
        }
    }
}

TEST(SysFontTest, ShadowBoldItalicAndUnderline) {
    SysFont plain("DejaVu Sans", 14);
    SysFont bold("DejaVu Sans", 14, true);
    SysFont italic("DejaVu Sans", 14, false, true);
    SysFont underlined("DejaVu Sans", 14, false, false, true);
    EXPECT_GT(bold.StringWidth(L"Hello"), plain.StringWidth(L"Hello"));
    EXPECT_NE(Measure(*Rendered(italic, L"l", ColorWhite)).painted, 0);

    // The underline paints below the baseline where "ace" has nothing.
    const int baselineRow = 1 + plain.GetAscent();
    EXPECT_LE(Measure(*Rendered(plain, L"ace", ColorWhite)).bottom, baselineRow);
    EXPECT_GT(Measure(*Rendered(underlined, L"ace", ColorWhite)).bottom, baselineRow);

    SysFont shadowed("DejaVu Sans", 14);
    shadowed.shadow = true;
    const Coverage withShadow = Measure(*Rendered(shadowed, L"I", ColorWhite));
    EXPECT_GT(withShadow.notWhite, 0); // black and grey pixels of the shadow
    shadowed.simulatedBold = true;
    EXPECT_GT(Measure(*Rendered(shadowed, L"I", ColorWhite)).painted, withShadow.painted);

    // A duplicate keeps face and metrics but not the drawing flags.
    std::unique_ptr<Font> copy = shadowed.Duplicate();
    auto& sysCopy = static_cast<SysFont&>(*copy);
    EXPECT_FALSE(sysCopy.shadow);
    EXPECT_FALSE(sysCopy.simulatedBold);
    EXPECT_EQ(sysCopy.GetAscent(), shadowed.GetAscent());
    EXPECT_EQ(sysCopy.StringWidth(L"Hello"), shadowed.StringWidth(L"Hello"));
}

TEST(SysFontTest, DrawingIntoImagesAndSurfaces) {
    SysFont font("DejaVu Sans", 12);
    const Color grey(128, 128, 128, 255);

    // Into a memory image the colour is multiplied by itself.
    auto image = BlackImage(80, 30);
    Graphics g(image.get());
    font.DrawString(g, 2, 20, L"HH", grey, g.clipRect);
    EXPECT_NEAR(BrightestRed(*image), 128 * 128 / 255, 2);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetColor(), Color());

    // Half transparent white text goes half way.
    auto faded = BlackImage(80, 30);
    Graphics f(faded.get());
    font.DrawString(f, 2, 20, L"HH", Color(255, 255, 255, 128), f.clipRect);
    EXPECT_NEAR(BrightestRed(*faded), 128, 2);

    // Opaque text on a display surface keeps its colour, the top one row below y - ascent.
    DisplaySurface surface;
    std::vector<uint32_t> black(80 * 30, 0xFF000000u);
    surface.SetBits(black.data(), 80, 30);
    Graphics s(&surface);
    font.DrawString(s, 2, 20, L"HH", grey, s.clipRect);
    EXPECT_NEAR(BrightestRed(surface), 128, 2);
    int top = 30;
    const uint32_t* bits = surface.GetBits();
    for (int i = 0; i < 80 * 30; ++i)
        if (bits[i] & 0xFFFFFF)
            top = std::min(top, i / 80);
    EXPECT_GE(top, 20 - font.GetAscent() + 1);

    // Onto the blank image nothing happens.
    Graphics blank(nullptr);
    font.DrawString(blank, 0, 10, L"HH", ColorWhite, blank.clipRect);
}

TEST(SysFontTest, TheHostGivesTheDeviceResolutionAndHoldsDrawing) {
    SysFontTestHost host;
    // 12 points at 144 dots per inch are 18 points at 96.
    SysFont device("DejaVu Sans", 12, false, false, false, true);
    EXPECT_EQ(device.GetHeight(), SysFont("DejaVu Sans", 18).GetHeight());
    EXPECT_EQ(SysFont("DejaVu Sans", 12).GetHeight(), 19);

    DisplaySurface surface;
    std::vector<uint32_t> black(80 * 30, 0xFF000000u);
    auto image = BlackImage(80, 30);
    for (bool paused : {true, false}) {
        host.paused = paused;
        surface.SetBits(black.data(), 80, 30);
        Graphics s(&surface);
        device.DrawString(s, 2, 24, L"HH", ColorWhite, s.clipRect);
        Graphics g(image.get());
        device.DrawString(g, 2, 24, L"HH", Color(255, 255, 255, 128), g.clipRect);
        EXPECT_EQ(BrightestRed(surface) == 0, paused);
        EXPECT_EQ(BrightestRed(*image) == 0, paused);
    }
}

TEST(SysFontTest, TextsDrawnAgainComeFromTheCacheWithTheSamePixels) {
    CountingFont font("DejaVu Sans", 12);
    const Color orange(250, 140, 20, 200);
    for (bool surface : {false, true}) {
        for (const Color& color : {orange, Color(90, 200, 255)}) {
            SysFont fresh("DejaVu Sans", 12);
            const std::vector<uint32_t> expected = DrawnPixels(fresh, L"Cached text", color, surface);
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(DrawnPixels(font, L"Cached text", color, surface), expected);
        }
    }
    // Through an image each text and colour is rendered once; opaque text on a
    // display surface takes the other way.
    EXPECT_EQ(font.renders, 2);
    DrawnPixels(font, L"Cached text", orange, false);
    EXPECT_EQ(font.renders, 2);
    font.shadow = true;
    DrawnPixels(font, L"Cached text", orange, false);
    EXPECT_EQ(font.renders, 3);
}

// A screen draws while the loading thread builds pages with the same font: each
// thread's text comes out as a font of its own renders it.
TEST(SysFontTest, TwoThreadsRenderWithOneFont) {
    SysFont shared("DejaVu Sans", 12);
    const std::wstring texts[2] = {L"A line long enough to outgrow the scratch buffers of the font", L"Hi"};
    std::vector<uint32_t> expected[2];
    for (int i = 0; i < 2; ++i) {
        SysFont own("DejaVu Sans", 12);
        auto image = Rendered(own, texts[i], ColorWhite);
        expected[i].assign(image->GetBits(), image->GetBits() + image->GetWidth() * image->GetHeight());
    }
    int mismatches[2] = {0, 0};
    auto renderMany = [&](int i) {
        for (int round = 0; round < 150; ++round) {
            auto image = Rendered(shared, texts[i], ColorWhite);
            const uint32_t* bits = image->GetBits();
            if (!std::equal(expected[i].begin(), expected[i].end(), bits))
                ++mismatches[i];
            // Drawn texts are kept and pushed out again, each thread its own.
            DrawnPixels(shared, texts[i], Color(255, 255, 255, 100 + round), false);
        }
    };
    std::thread other(renderMany, 1);
    renderMany(0);
    other.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}
