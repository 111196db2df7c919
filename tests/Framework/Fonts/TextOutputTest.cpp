/*
 * Exercises text drawing, measuring and wrapping by recording font calls instead of comparing
 * pixels. A fixture joins a small image, a drawing context and a font with simple fixed metrics;
 * the functions under test draw through the context, and their calls end up in the font's list.
 * The tests compare that list, the returned width or height and the colour left in the context.
 * Each table case builds a new fixture, so no recorded text or changed colour carries over.
 */
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

struct Drawn {
    std::wstring text;
    int x;
    int y;
    Color color;
    bool operator==(const Drawn& o) const {
        return text == o.text && x == o.x && y == o.y && color == o.color;
    }
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    out << '"';
    for (wchar_t c : d.text)
        out << static_cast<char>(c);
    return out << "\" at " << d.x << "," << d.y << " rgba " << d.color.red << "," << d.color.green << ","
               << d.color.blue << "," << d.color.alpha;
}

// Every character 10 pixels wide except 'i' (1 pixel); ascent 15, padding 2,
// height 20, line spacing 23. Records what it is asked to draw.
class MonoFont : public Font {
public:
    // Height 20 plus offset 3 gives the line spacing of 23. Ascent 15 minus padding 2 gives the 13
    // pixels from the top of a wrapped block to its first baseline.
    MonoFont() {
        ascent = 15;
        ascentPadding = 2;
        height = 20;
        lineSpacingOffset = 3;
    }
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        for (wchar_t c : text)
            width += c == L'i' ? 1 : 10;
        return width;
    }
    void DrawString(Graphics&, int x, int y, const std::wstring& text, const Color& color,
                    const Rect&) override {
        // The clip rectangle is neither applied nor recorded, so a line missing from the list was
        // skipped by the caller.
        drawn.push_back({text, x, y, color});
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<MonoFont>(*this); }

    std::vector<Drawn> drawn;
};

struct TextFixture {
    // The image must be declared before g: members are built in declaration order, and this
    // initializer already creates the bitmap.
    TextFixture() : g(Sized(image)) {
        g.SetFont(&font);
        g.SetColor(Color(10, 20, 30, 200));
    }
    static MemoryImage* Sized(MemoryImage& image) {
        image.Create(200, 200);
        return &image;
    }
    MemoryImage image;
    MonoFont font;
    Graphics g;
};

const Color Start(10, 20, 30, 200);

} // namespace

TEST(TextOutputTest, ColourCodes) {
    struct Case {
        const wchar_t* text;
        bool codes;
        std::vector<Drawn> drawn;
        int width;
        Color after;
    };
    // A colour code takes 8 characters and no width: in the first case "red " is 40 wide, so
    // "back" starts at 40 and the total is 80. Six characters that are not a hex number, as in
    // "^orange^", give black. In "ab^FF0000^" exactly 8 characters are left where the code starts,
    // so the colour still changes although no text follows.
    const Case cases[] = {
        {L"^FF0000^red ^oldclr^back",
         true,
         {{L"red ", 0, 50, Color(255, 0, 0, 200)}, {L"back", 40, 50, Start}},
         80,
         Start},
        {L"^00ff80^x", true, {{L"x", 0, 50, Color(0, 255, 128, 200)}}, 10, Color(0, 255, 128, 200)},
        {L"a^^b", true, {{L"a^b", 0, 50, Start}}, 30, Start},
        {L"a^^b", false, {{L"a^^b", 0, 50, Start}}, 40, Start},
        {L"^FF0000^a", false, {{L"^FF0000^a", 0, 50, Start}}, 90, Start},
        // A code starting fewer than 8 characters before the end stops the text.
        {L"ab^FF00", true, {{L"ab", 0, 50, Start}}, 20, Start},
        {L"ab^FF0000", true, {{L"ab", 0, 50, Start}}, 20, Start},
        {L"ab^FF0000^", true, {{L"ab", 0, 50, Start}}, 20, Color(255, 0, 0, 200)},
        {L"ab^FF000", true, {{L"ab", 0, 50, Start}}, 20, Start},
        {L"^zz0000^x", true, {{L"x", 0, 50, Color(0, 0, 0, 200)}}, 10, Color(0, 0, 0, 200)},
        {L"^orange^x", true, {{L"x", 0, 50, Color(0, 0, 0, 200)}}, 10, Color(0, 0, 0, 200)},
        {L"", true, {}, 0, Start},
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.g.writeColorCodes = c.codes;
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(WriteString(f.g, c.text, 0, 50, 100), c.width);
        EXPECT_EQ(f.font.drawn, c.drawn);
        // A colour set by a code stays in the context after WriteString; WriteWordWrapped, tested
        // further down, puts the starting colour back.
        EXPECT_EQ(f.g.GetColor(), c.after);
        // Measuring alone draws nothing and leaves the colour alone.
        TextFixture measuring;
        measuring.g.writeColorCodes = c.codes;
        EXPECT_EQ(WriteString(measuring.g, c.text, 0, 50, 100, JustifyLeft, false), c.width);
        EXPECT_TRUE(measuring.font.drawn.empty());
        EXPECT_EQ(measuring.g.GetColor(), Start);
    }
}

TEST(TextOutputTest, OldColourCodeRestoresTheGivenColour) {
    TextFixture f;
    // The last argument is a packed 0xRRGGBB colour that "^oldclr^" switches to. Its top byte is
    // 0, yet the alpha stays 200, because the alpha comes from the context.
    WriteString(f.g, L"^FF0000^a^oldclr^b", 0, 0, 100, JustifyLeft, true, 0, -1, 0x00405060);
    ASSERT_EQ(f.font.drawn.size(), 2u);
    EXPECT_EQ(f.font.drawn[1].color, Color(0x40, 0x50, 0x60, 200));
}

TEST(TextOutputTest, Justification) {
    struct Case {
        int justification;
        const wchar_t* text;
        int x;
    };
    // The field is 100 pixels wide and starts at 7. "abcd" measures 40, so right justification
    // adds 60 and centring 30; "abcdi" measures 41 and gives 59 / 2 = 29, rounded down. Text 120
    // wide starts 20 pixels left of the field, and the unknown value 5 acts as left.
    const Case cases[] = {
        {JustifyLeft, L"abcd", 7},
        {JustifyRight, L"abcd", 7 + 60},
        {JustifyCenter, L"abcdi", 7 + 29},
        {JustifyCenter, L"abcd", 7 + 30},
        {5, L"abcd", 7},
        {JustifyRight, L"^FF0000^abcd", 7 + 60},
        {JustifyRight, L"abcdefghjklm", 7 - 20},
    };
    for (const Case& c : cases) {
        TextFixture f;
        WriteString(f.g, c.text, 7, 30, 100, c.justification);
        ASSERT_FALSE(f.font.drawn.empty());
        EXPECT_EQ(f.font.drawn[0].x, c.x) << c.justification;
    }
}

TEST(TextOutputTest, CharacterRange) {
    struct Case {
        int first;
        int length;
        const wchar_t* drawn;
    };
    const Case cases[] = {
        {6, 5, L"world"}, {6, -1, L"world"}, {6, 50, L"world"}, {0, 5, L"hello"}, {3, 0, L""}};
    for (const Case& c : cases) {
        TextFixture f;
        const int width = WriteString(f.g, L"hello world", 0, 0, 100, JustifyLeft, true, c.first, c.length);
        EXPECT_EQ(width, 10 * static_cast<int>(wcslen(c.drawn)));
        // A length of 0 records no call, so an empty list has to count as empty text before
        // element 0 is read.
        EXPECT_EQ(f.font.drawn.empty() ? L"" : f.font.drawn[0].text, c.drawn);
    }
}

// An empty text has no lines, so the height formula yields 20 - 2 - 23 = -5. A trailing newline
// adds a line to the height but draws nothing. A word wider than the field is split, and a field
// of 5 pixels still takes one 10 pixel character per line, so wrapping moves forward.
TEST(TextOutputTest, WordWrappedLinesAndHeights) {
    struct Case {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
        int height;
    };
    // Height = 20 - 2 + (lines - 1) x 23.
    const Case cases[] = {
        {L"", 100, {}, 20 - 2 - 23},
        {L"ab", 100, {L"ab"}, 18},
        {L"ab\n", 100, {L"ab"}, 18 + 23},
        {L"ab\n\ncd", 100, {L"ab", L"", L"cd"}, 18 + 46},
        {L"abcd efgh", 50, {L"abcd", L"efgh"}, 18 + 23},
        {L"abcd efgh", 40, {L"abcd", L"efgh"}, 18 + 23}, // the blank overflows
        {L"abcd   efgh", 40, {L"abcd", L"efgh"}, 18 + 23},
        {L"abcdefg", 35, {L"abc", L"def", L"g"}, 18 + 46},
        {L"ab", 5, {L"a", L"b"}, 18 + 23},
        {L"ab ^FF0000^cd", 30, {L"ab", L"cd"}, 18 + 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        TextFixture f;
        EXPECT_EQ(WriteWordWrapped(f.g, Rect(5, 100, c.width, 0), c.text), c.height);
        std::vector<std::wstring> lines;
        for (const Drawn& d : f.font.drawn) {
            lines.push_back(d.text);
            EXPECT_EQ(d.x, 5);
        }
        // Empty lines are not drawn.
        std::vector<std::wstring> expected;
        for (const std::wstring& line : c.lines)
            if (!line.empty())
                expected.push_back(line);
        EXPECT_EQ(lines, expected);
        // Each line sits one line spacing below the previous one.
        for (size_t i = 0, row = 0; i < c.lines.size(); ++i) {
            if (c.lines[i].empty())
                continue;
            EXPECT_EQ(f.font.drawn[row++].y, 100 + 13 + 23 * static_cast<int>(i));
        }
        // The measuring form agrees.
        TextFixture m;
        EXPECT_EQ(GetWordWrappedHeight(m.g, c.width, c.text), c.height);
    }
}

TEST(TextOutputTest, WrappedColourCarriesOverAndIsRestored) {
    TextFixture f;
    int widest = -1;
    // "aaaa" fits into 45 pixels but the blank after it would reach 50, so the line breaks there.
    // "b " and "cc" share the second line, and the red set in the first still applies to "b ". A
    // spacing of -1 selects the font's own 23.
    WriteWordWrapped(f.g, Rect(0, 0, 45, 0), L"^FF0000^aaaa b ^oldclr^cc", -1, JustifyLeft, &widest);
    ASSERT_EQ(f.font.drawn.size(), 3u);
    EXPECT_EQ(f.font.drawn[0], (Drawn{L"aaaa", 0, 13, Color(255, 0, 0, 200)}));
    EXPECT_EQ(f.font.drawn[1], (Drawn{L"b ", 0, 36, Color(255, 0, 0, 200)}));
    EXPECT_EQ(f.font.drawn[2], (Drawn{L"cc", 20, 36, Start}));
    EXPECT_EQ(widest, 40);
    EXPECT_EQ(f.g.GetColor(), Start);
}

TEST(TextOutputTest, WrappedLinesOutOfTheClipAreSkippedButTheLastIsWritten) {
    TextFixture f;
    f.g.ClipRect(0, 0, 200, 30);
    int widest = 0;
    // The line tops are 0, 23, 46 and 69 and the clip ends at 30, so "cc" is skipped. The height
    // still counts all four lines.
    const int height = WriteWordWrapped(f.g, Rect(0, 0, 100, 0), L"aa\nbbb\ncc\nd", -1, JustifyLeft, &widest);
    EXPECT_EQ(height, 18 + 3 * 23);
    ASSERT_EQ(f.font.drawn.size(), 3u);
    EXPECT_EQ(f.font.drawn[0].text, L"aa");
    EXPECT_EQ(f.font.drawn[1].text, L"bbb");
    EXPECT_EQ(f.font.drawn[2].text, L"d");
    EXPECT_EQ(widest, 30);
}

TEST(TextOutputTest, WrappedLineSpacingJustificationAndFirstLineOffset) {
    TextFixture f;
    // Works in both directions: on entry the offset of the first line, on return the width of the
    // last line, here 50 for five characters without the offset.
    int last = 30;
    const int height =
        WriteWordWrapped(f.g, Rect(0, 0, 100, 0), L"ab cd", 40, JustifyLeft, nullptr, -1, &last);
    EXPECT_EQ(height, 18);
    EXPECT_EQ(f.font.drawn.at(0).x, 30);
    EXPECT_EQ(last, 50);

    TextFixture right;
    // Here y is the baseline of the first line, so no 13 is added as in WriteWordWrapped. Right
    // justification gives x = 5 + 100 - 20 = 85.
    DrawStringWordWrapped(right.g, L"ab\ncd", 5, 50, 100, 40, JustifyRight);
    ASSERT_EQ(right.font.drawn.size(), 2u);
    EXPECT_EQ(right.font.drawn[0], (Drawn{L"ab", 85, 50, Start}));
    EXPECT_EQ(right.font.drawn[1], (Drawn{L"cd", 85, 90, Start}));

    // The character limit cuts the text.
    TextFixture limited;
    WriteWordWrapped(limited.g, Rect(0, 0, 100, 0), L"abcd efgh", -1, JustifyLeft, nullptr, 2);
    ASSERT_EQ(limited.font.drawn.size(), 1u);
    EXPECT_EQ(limited.font.drawn[0].text, L"ab");
}

TEST(TextOutputTest, WithoutFontNothingHappens) {
    MemoryImage image;
    image.Create(10, 10);
    Graphics g(&image);
    DrawString(g, L"abc", 0, 0);
    EXPECT_EQ(GetStringWidth(g, L"abc"), 0);
    EXPECT_EQ(WriteString(g, L"abc", 0, 0, 10), 0);
    EXPECT_EQ(WriteWordWrapped(g, Rect(0, 0, 10, 0), L"abc"), 0);
}
