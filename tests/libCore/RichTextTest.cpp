#include "libCore/RichText.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/FontManager.h"
#include "libCore/TextTestFont.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Kit;

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Fonts, colours and images by name, for the markup.
class TestMarkup : public MarkupSource {
public:
    TestMarkup() {
        big.log = small.log;
        fonts[L"FONT_BIG"] = &big;
        fonts[L"FONT_SMALL"] = &small;
        colors[L"red"] = static_cast<int>(0xFFFF0000);
        wide.Create(100, 12);
        narrow.Create(10, 30);
        images[L"wide"] = &wide;
        images[L"narrow"] = &narrow;
    }
    Font* FindFont(const std::wstring& id) const override {
        auto it = fonts.find(id);
        return it == fonts.end() ? nullptr : it->second;
    }
    bool FindColor(const std::wstring& name, int& color) const override {
        auto it = colors.find(name);
        if (it == colors.end())
            return false;
        color = it->second;
        return true;
    }
    Image* FindImage(const std::wstring& name) const override {
        auto it = images.find(name);
        return it == images.end() ? nullptr : it->second;
    }

    TextTestFont small{6, 10, 8};
    TextTestFont big{10, 20, 16};
    MemoryImage wide;
    MemoryImage narrow;
    std::map<std::wstring, Font*> fonts;
    std::map<std::wstring, int> colors;
    std::map<std::wstring, Image*> images;
};

// A document of the markup's small font in a rectangle, and what its draws write.
struct Laid {
    Laid(const std::wstring& text, const Rect& rect, TestMarkup& markup)
        : doc(text, &markup), markup(markup) {
        doc.SetRect(rect);
        doc.SetFont(&markup.small);
    }
    // "text@x,y" per string drawn, with "+" before the big font's.
    std::vector<std::string> Draw(const Point& offset = Point(0, 0)) {
        markup.small.Drawn().clear();
        Graphics g;
        g.SetColor(Color(1, 2, 3));
        doc.Draw(&g, offset);
        std::vector<std::string> out;
        for (const DrawnText& d : markup.small.Drawn())
            out.push_back((d.fontWidth == 10 ? "+" : "") + Narrow(d.text) + "@" + std::to_string(d.x) + "," +
                          std::to_string(d.y));
        return out;
    }
    Document doc;
    TestMarkup& markup;
};

} // namespace

// Rows, positions and alignments measured against a font of 6-pixel characters,
// 10 high with an ascent of 8 (20 and 16 for FONT_BIG, whose characters are 10
// wide). The first baseline lies the line's ascent below the top, so that the
// descent of the last row still lies inside the rectangle.
TEST(Document, LaysMarkupOutInRowsWithWidthsAndAlignments) {
    struct Case {
        const wchar_t* text;
        Rect rect;
        int rows;
        std::vector<std::string> drawn;
    };
    const Rect box(0, 0, 60, 40);
    const Case cases[] = {
        {L"Hello", box, 1, {"Hello@0,8"}},
        {L"^ALIGN:center^Word", Rect(0, 0, 200, 40), 1, {"Word@88,8"}},
        {L"^ALIGN:RIGHT^ab", box, 1, {"ab@48,8"}},
        {L"^ALIGN:LEFT^ab", box, 1, {"ab@0,8"}},
        {L"^ALIGN:sideways^ab", box, 1, {"ab@0,8"}},
        // The alignment of a row carries on to the rows after it.
        {L"^ALIGN:RIGHT^ab^ENDLINE^abc", box, 2, {"ab@48,8", "abc@42,18"}},
        {L"ab^ALIGN:CENTER^cd", box, 1, {"ab@18,8", "cd@30,8"}},
        // Line ends, the middle row holding only its separator.
        {L"a^ENDLINE^^ENDLINE^b", box, 3, {"a@0,8", "b@0,28"}},
        {L"a^ENDLINE^", box, 1, {"a@0,8"}},
        // Greedy wrap: words keep their blank, blanks that break are dropped.
        {L"hello world again", box, 3, {"hello @0,8", "world @0,18", "again@0,28"}},
        {L"abcdefghi  xy", box, 2, {"abcdefghi@0,8", "xy@0,18"}},
        {L"^ALIGN:RIGHT^a  b", box, 1, {"a  b@36,8"}},
        // A word wider than the rectangle breaks between characters.
        {L"abcdefghijklmnopqrstuvwxyz", box, 3, {"abcdefghij@0,8", "klmnopqrst@0,18", "uvwxyz@0,28"}},
        {L"ab abcdefghijklmnop", box, 3, {"ab @0,8", "abcdefghij@0,18", "klmnop@0,28"}},
        {L"W", Rect(0, 0, 3, 40), 1, {"W@0,8"}},
        // Text after a font change continues the line; the line height is the tallest font's.
        {L"ab^FONT:FONT_BIG^cd", Rect(0, 0, 60, 60), 1, {"ab@0,16", "+cd@12,16"}},
        {L"abcd^FONT:FONT_BIG^efgh", Rect(0, 0, 60, 60), 2, {"abcd@0,16", "+efgh@0,36"}},
        {L"ab^FONT:FONT_NONE^cd", box, 1, {"ab@0,8", "cd@12,8"}},
        // Commands that are dropped, unknown or unclosed; two carets write one.
        {L"^X^ok", box, 1, {"ok@0,8"}},
        {L"^FOO^", Rect(0, 0, 300, 40), 1, {"ERROR: Unknown cmd 'FOO'@0,8"}},
        {L"^ foo : bar ^", Rect(0, 0, 300, 40), 1, {"ERROR: Unknown cmd 'FOO'@0,8"}},
        {L"50^ off", box, 1, {"50^ off@0,8"}},
        {L"a^^b", box, 1, {"a^b@0,8"}},
        {L"^ENDLINE", box, 1, {"^ENDLINE@0,8"}},
        {L"", box, 0, {}},
        // Unbounded: no wrap, no alignment, line ends move the pen up a pixel.
        {L"^ALIGN:RIGHT^a^ENDLINE^b", Rect(0, 0, 0, 40), 2, {"a@0,0", "b@0,-1"}},
        {L"hello world again", Rect(5, 7, 60, 0), 1, {"hello world again@5,7"}},
    };
    for (const Case& c : cases) {
        TestMarkup markup;
        Laid laid(c.text, c.rect, markup);
        EXPECT_EQ(laid.doc.GetRowCount(), c.rows) << Narrow(c.text);
        EXPECT_EQ(laid.Draw(), c.drawn) << Narrow(c.text);
        EXPECT_EQ(laid.Draw(), c.drawn) << Narrow(c.text) << " (drawn again)";
    }
}

TEST(Document, RowHeightAndOffsetShowOnePageOfRows) {
    TestMarkup markup;
    Laid laid(L"one two three four five", Rect(0, 0, 36, 20), markup);
    ASSERT_EQ(laid.doc.GetRowCount(), 5);
    EXPECT_EQ(laid.doc.GetRowHeight(), 10);
    // Rows whose top or bottom corner lies inside the rectangle are drawn.
    EXPECT_EQ(laid.Draw(Point(0, -20)),
              (std::vector<std::string>{"two @0,-2", "three @0,8", "four @0,18", "five@0,28"}));
    EXPECT_EQ(laid.Draw(Point(0, -40)), (std::vector<std::string>{"four @0,-2", "five@0,8"}));
}

TEST(Document, ColoursAndImagesFromTheMarkupSource) {
    TestMarkup markup;
    Laid laid(L"a^COLOR:red^b^COLOR:0xFF00FF00^c^COLOR:0xFF00FF00^d", Rect(0, 0, 200, 40), markup);
    laid.Draw();
    std::vector<uint32_t> colors;
    for (const DrawnText& d : markup.small.Drawn())
        colors.push_back(d.color);
    EXPECT_EQ(colors, (std::vector<uint32_t>{0xFF010203, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));

    // An image wider than the rest of the line gets a line of its own; the line
    // holds the tallest image, standing on the baseline, and the font's descent.
    Laid images(L"ab^IMAGE:wide^c^IMAGE:none^", Rect(0, 0, 110, 100), markup);
    EXPECT_EQ(images.doc.GetRowCount(), 2);
    EXPECT_EQ(images.doc.GetRowHeight(), 14);
    EXPECT_EQ(images.Draw(), (std::vector<std::string>{"ab@0,12", "c@100,26"}));
    Laid tall(L"a^IMAGE:narrow^b", Rect(0, 0, 110, 100), markup);
    EXPECT_EQ(tall.doc.GetRowHeight(), 32);
    EXPECT_EQ(tall.Draw(), (std::vector<std::string>{"a@0,30", "b@16,30"}));
}

TEST(Document, TheApplicationsFontsAndColoursByDefault) {
    struct Fonts : FontProvider {
        TextTestFont big{10, 20, 16};
        Font* GetFont(const std::string& id) override { return id == "FONT_BIG" ? &big : nullptr; }
        Font* DuplicateFont(const Font*) override { return nullptr; }
        void DeleteFont(Font*) override {}
    } fonts;
    SetFontProvider(&fonts);
    TextTestFont font;
    fonts.big.Drawn().clear();
    Document doc(L"a^FONT:FONT_BIG^b^COLOR:0xFFFF0000^c");
    doc.SetRect(Rect(0, 0, 100, 100));
    doc.SetFont(&font);
    Graphics g;
    g.SetColor(Color(1, 2, 3));
    doc.Draw(&g, Point(0, 0));
    SetFontProvider(nullptr);
    // Every colour name is known to the font manager and changes nothing.
    ASSERT_EQ(fonts.big.Drawn().size(), 2u);
    EXPECT_EQ(fonts.big.Drawn()[0].text, L"b");
    EXPECT_EQ(fonts.big.Drawn()[1].text, L"c");
    EXPECT_EQ(fonts.big.Drawn()[1].color, 0xFF010203u);
}

TEST(Document, WithoutFontHasNoRowsAndDrawsNothing) {
    TestMarkup markup;
    Document doc(L"text", &markup);
    doc.SetRect(Rect(0, 0, 100, 100));
    EXPECT_EQ(doc.GetRowCount(), 0);
    EXPECT_EQ(doc.GetRowHeight(), 0);
    Graphics g;
    doc.Draw(&g, Point(0, 0));
    EXPECT_TRUE(markup.small.Drawn().empty());
    doc.SetFont(&markup.small);
    EXPECT_EQ(doc.GetRowCount(), 1);
    doc.SetFont(nullptr);
    EXPECT_EQ(doc.GetRowCount(), 0);
}

TEST(Document, TypewriterShowsOneCharacterMorePerStep) {
    struct Case {
        const wchar_t* text;
        std::vector<std::string> perDraw; // what shows at each step, rows joined by "|"
    };
    const Case cases[] = {
        {L"abcdefghij",
         {"a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghij",
          "abcdefghij"}},
        {L"ab^ENDLINE^cd", {"a", "ab", "ab|c", "ab|cd", "ab|cd"}},
        {L"ab^IMAGE:narrow^c", {"a", "ab", "ab", "ab|c", "ab|c"}},
        {L"", {"", ""}},
    };
    for (const Case& c : cases) {
        TestMarkup markup;
        Laid laid(c.text, Rect(0, 0, 200, 100), markup);
        laid.doc.SetSymbolBySymbol(true);
        for (size_t i = 0; i < c.perDraw.size(); ++i) {
            // A frame drawn in several parts draws the text several times: each
            // shows the same.
            for (int part = 0; part < 2; ++part) {
                std::string shown;
                for (const std::string& drawn : laid.Draw())
                    shown += (shown.empty() ? "" : "|") + drawn.substr(0, drawn.find('@'));
                EXPECT_EQ(shown, c.perDraw[i]) << Narrow(c.text) << " step " << i + 1;
            }
            laid.doc.RevealOneMore();
        }
        EXPECT_FALSE(laid.doc.IsRevealing());
    }
}

TEST(RichText, SplitsCommandsIntoNameAndArgument) {
    struct Case {
        const wchar_t* command;
        bool ok;
        const wchar_t* name;
        const wchar_t* argument;
    };
    const Case cases[] = {
        {L"FONT:FONT_BIG", true, L"FONT", L"FONT_BIG"},
        {L" align : center ", true, L"ALIGN", L"center"},
        {L"endline", true, L"ENDLINE", L"endline"},
        {L"a:", true, L"A", L""},
        {L"x", false, L"", L""},
        {L"", false, L"", L""},
        {L" :x", false, L"", L"x"},
        {L"a:b:c", true, L"A", L"b:c"},
    };
    for (const Case& c : cases) {
        std::wstring name;
        std::wstring argument;
        EXPECT_EQ(RichText::SplitCommand(c.command, name, argument), c.ok) << Narrow(c.command);
        if (c.ok) {
            EXPECT_EQ(name, c.name) << Narrow(c.command);
            EXPECT_EQ(argument, c.argument) << Narrow(c.command);
        }
    }
}

TEST(RichText, TokenizesWordsBlanksAndCaretGroups) {
    struct Case {
        const wchar_t* text;
        std::vector<std::string> tokens; // kind digit, then the text
    };
    const Case cases[] = {
        {L"ab  cd", {"0ab", "1  ", "0cd"}},
        {L" a ", {"1 ", "0a", "1 "}},
        {L"x^y^z", {"0x", "2^y^", "0z"}},
        {L"^^", {"2^^"}},
        {L"a ^open end", {"0a", "1 ", "0^open", "1 ", "0end"}},
        {L"a^", {"0a", "0^"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens;
        for (const RichText::Token& t : RichText::Tokenize(c.text))
            tokens.push_back(std::to_string(t.kind) + Narrow(t.text));
        EXPECT_EQ(tokens, c.tokens) << Narrow(c.text);
    }
}

TEST(RichText, PlainTextLeavesTheMarkupOut) {
    EXPECT_EQ(RichText::PlainText(L"^ALIGN:CENTER^Crème ^ENDLINE^brûlée^^^X^"), L"Crème brûlée^");
}

namespace {

// The greedy wrap as the rules state it, measuring every line and piece whole.
std::vector<std::wstring> ReferenceWrap(const std::wstring& text, LayoutState& s) {
    std::vector<std::wstring> out;
    auto width = [&](const std::wstring& t) { return static_cast<long long>(s.font->StringWidth(t)); };
    if (s.FitsX(width(text))) {
        s.AdvancePen(width(text));
        return out;
    }
    auto newLine = [&] {
        out.push_back(L"\n");
        s.NewLine();
    };
    const std::vector<RichText::Token> tokens = RichText::Tokenize(text);
    std::wstring line;
    size_t i = 0;
    while (i < tokens.size()) {
        if (s.FitsX(width(line + tokens[i].text))) {
            line += tokens[i++].text;
        } else if (line.empty() && s.penX == s.left) {
            std::wstring piece;
            for (wchar_t c : tokens[i].text) {
                if (piece.empty() || s.FitsX(width(piece + c))) {
                    piece += c;
                    continue;
                }
                out.push_back(piece);
                newLine();
                piece.assign(1, c);
            }
            out.push_back(piece);
            s.AdvancePen(width(piece));
            ++i;
        } else if (line.empty()) {
            newLine();
        } else {
            out.push_back(line);
            newLine();
            line.clear();
            if (tokens[i].kind == RichText::TokenBlanks)
                ++i;
        }
    }
    if (!line.empty()) {
        s.AdvancePen(width(line));
        out.push_back(line);
    }
    return out;
}

} // namespace

// The wrap adds up the widths of its pieces instead of measuring whole lines; with
// characters of several widths and kerned pairs it still breaks where measuring
// whole lines would.
TEST(RichText, WrapAgreesWithWholeLineMeasuring) {
    TextTestFont font(6, 10, 8);
    font.widths = {{L'i', 2}, {L'W', 11}, {L'^', 3}};
    font.kerning = {{{L'A', L'V'}, -3}, {{L'V', L'A'}, -3}, {{L'i', L' '}, 1}, {{L' ', L'W'}, -2}};
    const std::wstring alphabet = L"AVi W  ab^";
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::wstring text;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        LayoutState state;
        state.font = &font;
        state.width = 10 + static_cast<int>(random() % 60);
        state.height = 5;
        state.lineHeight = 10;
        state.penX = static_cast<int>(random() % 30);
        LayoutState reference = state;
        EXPECT_EQ(RichText::WrapText(text, state), ReferenceWrap(text, reference))
            << Narrow(text) << " width " << state.width;
        EXPECT_EQ(state.penX, reference.penX) << Narrow(text);
        EXPECT_EQ(state.penY, reference.penY) << Narrow(text);
    }
}

// A long text measures each character a bounded number of times, however long its
// lines are: the layout is linear in the text's length.
TEST(Document, LayoutMeasuresEachCharacterABoundedNumberOfTimes) {
    struct Case {
        const wchar_t* word;
        int width;
    };
    const Case cases[] = {{L"word ", 30000}, {L"abcdefghijklmnopqrstuvwxyz", 30000}, {L"ab ", 12}};
    for (const Case& c : cases) {
        std::wstring text;
        while (text.size() < 50000)
            text += c.word;
        TextTestFont font;
        Document doc(text);
        doc.SetRect(Rect(0, 0, c.width, 100));
        doc.SetFont(&font);
        EXPECT_GT(doc.GetRowCount(), 1);
        EXPECT_LT(font.measuredChars, 12LL * static_cast<long long>(text.size())) << Narrow(c.word);
    }
}
