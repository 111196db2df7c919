// Lays arbitrary text out as rich text: the first bytes pick the rectangle, the
// reveal and the offset, the rest is the text (UTF-8, or one character per byte
// when it is not). The document is built, drawn with and without the typewriter,
// and every character that is not a blank must come out in order. Fonts, colours
// and images come from a small source of its own, so that every kind of glyph
// occurs; its font has characters of several widths and kerned pairs.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "libCore/Conversions.h"
#include "libCore/RichText.h"
#include "libCore/TextTestFont.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzMarkup : public Kit::MarkupSource {
public:
    FuzzMarkup() {
        big.log = small.log;
        small.widths = {{L'i', 1}, {L'W', 14}, {L'\t', 40}};
        small.kerning = {{{L'A', L'V'}, -4}, {{L'V', L'A'}, -4}, {{L'f', L'f'}, 3}};
        picture.Create(23, 17);
    }
    Kit::Font* FindFont(const std::wstring& id) const override {
        return id == L"BIG"     ? const_cast<TextTestFont*>(&big)
               : id == L"SMALL" ? const_cast<TextTestFont*>(&small)
                                : nullptr;
    }
    bool FindColor(const std::wstring& name, int& color) const override {
        if (name != L"red")
            return false;
        color = static_cast<int>(0xFFFF0000);
        return true;
    }
    Kit::Image* FindImage(const std::wstring& name) const override {
        return name == L"pic" ? const_cast<Kit::MemoryImage*>(&picture) : nullptr;
    }

    TextTestFont small{6, 10, 8};
    TextTestFont big{11, 25, 20};
    Kit::MemoryImage picture;
};

bool IsBlank(wchar_t c) {
    return c == L' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const int width = data[0] % 8 == 0 ? 0 : data[0] * 3;
    const bool reveal = data[1] & 1;
    const int offsetY = -static_cast<int>(data[2]);
    const bool tall = data[3] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    std::wstring text;
    if (!Kit::TryUtf8ToWide(bytes, text))
        text.assign(bytes.begin(), bytes.end());

    FuzzMarkup markup;
    Kit::Document doc(text, &markup);
    doc.SetRect(Kit::Rect(3, 5, width, tall ? 1 << 28 : 60));
    doc.SetFont(&markup.small);
    if (doc.GetRowCount() < 0)
        std::abort();
    doc.GetRowHeight();

    Kit::Graphics g;
    doc.Draw(&g, Kit::Point(0, 0));
    if (tall && (width == 0 || width >= 120)) {
        // With every row inside the rectangle (no character or picture is wider
        // than it), every character that is not a blank shows, in order; only
        // blanks are dropped where lines break.
        std::wstring drawn;
        for (const DrawnText& piece : markup.small.Drawn())
            drawn += piece.text;
        const std::wstring plain = Kit::RichText::PlainText(text);
        size_t at = 0;
        for (wchar_t c : plain) {
            if (at < drawn.size() && drawn[at] == c)
                ++at;
            else if (!IsBlank(c))
                std::abort();
        }
        if (at != drawn.size())
            std::abort();
    }
    if (reveal) {
        doc.SetSymbolBySymbol(true);
        for (int i = 0; i < 64 && doc.IsRevealing(); ++i)
            doc.Draw(&g, Kit::Point(0, offsetY));
    }
    doc.SetRect(Kit::Rect(0, 0, width / 2, 30));
    doc.Draw(&g, Kit::Point(-1, offsetY));
    Kit::RichText::Tokenize(text);
    return 0;
}
