/*
 * Wraps, measures and draws widget text in the font and colour already set on the Graphics, with
 * small helpers for fonts, the cursor and Latin-1 conversion. WriteWordWrapped and
 * GetWordWrappedHeight both break lines through Wrap, so for the same font, width and spacing the
 * height measured beforehand equals the one returned after drawing. Without a font the drawing
 * functions draw nothing and report zero sizes. The one piece of state kept here is the font
 * factory, which CreateSystemFont depends on.
 */
#include "Framework/Widgets/WidgetText.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"

#include <vector>

namespace Kit {
namespace WidgetText {
namespace {

SystemFontFactory fontFactory = nullptr;

// One wrapped line: the text and its width.
struct WrappedLine {
    std::wstring text;
    int width;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Breaks text into lines no wider than width (a word wider than that stands on its
// own line). Carriage returns and line feeds end a line.
std::vector<WrappedLine> Wrap(Font* font, int width, const std::wstring& text) {
    std::vector<WrappedLine> lines;
    std::wstring current;
    size_t pos = 0;
    auto flush = [&] {
        lines.push_back({current, Width(font, current)});
        current.clear();
    };
    while (pos < text.size()) {
        wchar_t c = text[pos];
        if (c == L'\r' || c == L'\n') {
            flush();
            // A CR LF pair ends one line, not two; the second character is skipped here.
            if (c == L'\r' && pos + 1 < text.size() && text[pos + 1] == L'\n')
                ++pos;
            ++pos;
            continue;
        }
        // A piece is the blanks before a word plus the word itself. The character at pos is no
        // line end here, so each piece has at least one character and the loop advances.
        size_t wordEnd = pos;
        while (wordEnd < text.size() && IsBlank(text[wordEnd]))
            ++wordEnd;
        while (wordEnd < text.size() && !IsBlank(text[wordEnd]) && text[wordEnd] != L'\r' && text[wordEnd] != L'\n')
            ++wordEnd;
        std::wstring candidate = current + text.substr(pos, wordEnd - pos);
        // An empty current line takes the piece whatever its width, so an overlong word is neither
        // split nor preceded by an empty line.
        if (!current.empty() && Width(font, candidate) > width) {
            flush();
            // The blanks at the break are dropped, so the wrapped line starts with its word.
            size_t wordStart = pos;
            while (wordStart < wordEnd && IsBlank(text[wordStart]))
                ++wordStart;
            current = text.substr(wordStart, wordEnd - wordStart);
        } else {
            current = candidate;
        }
        pos = wordEnd;
    }
    // Empty text still yields one empty line, while a line end closing the text adds none: "a\n"
    // gives one line.
    if (!current.empty() || lines.empty())
        flush();
    return lines;
}

} // namespace

void SetSystemFontFactory(SystemFontFactory factory) { fontFactory = factory; }

std::unique_ptr<Font> CreateSystemFont(const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                                       bool underline) {
    if (fontFactory)
        return fontFactory(face, pointSize, charSet, bold, italic, underline);
    // Null is a usable result: Duplicate and Width both accept it.
    return nullptr;
}

std::unique_ptr<Font> Duplicate(const Font* font) { return font ? font->Duplicate() : nullptr; }

int Width(Font* font, const std::wstring& text) { return font ? font->StringWidth(text) : 0; }

void DrawString(Graphics* g, const std::wstring& text, int x, int y) {
    Font* font = g->GetFont();
    if (!font || text.empty())
        return;
    font->DrawString(*g, x, y, text, g->GetColor(), g->clipRect);
}

// Here y is the baseline, while the returned rectangle starts at the top of the text, one ascent
// higher. Text wider than the widget gets a negative x and overhangs both sides.
Rect WriteCenteredLine(const Widget& widget, Graphics* g, int y, const std::wstring& text) {
    Font* font = g->GetFont();
    if (!font)
        return Rect(0, y, 0, 0);
    int w = font->StringWidth(text);
    int x = (widget.width - w) / 2;
    DrawString(g, text, x, y);
    return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

int WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing, int justification) {
    Font* font = g->GetFont();
    if (!font)
        return 0;
    std::vector<WrappedLine> lines = Wrap(font, rect.width, text);
    // Leaving out the ascent padding moves the first line up by that amount; GetWordWrappedHeight
    // subtracts the same padding.
    int baseline = rect.y + font->GetAscent() - font->GetAscentPadding();
    for (const WrappedLine& line : lines) {
        int x = rect.x;
        if (justification == 0)
            x += (rect.width - line.width) / 2;
        else if (justification > 0)
            x += rect.width - line.width;
        DrawString(g, line.text, x, baseline);
        baseline += lineSpacing;
    }
    return GetWordWrappedHeight(g, rect.width, text, lineSpacing);
}

int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing) {
    Font* font = g->GetFont();
    if (!font)
        return 0;
    int count = static_cast<int>(Wrap(font, width, text).size());
    // Only the lines after the first add lineSpacing: height 20, padding 3 and three lines at
    // spacing 18 give 17 + 36 = 53.
    return font->GetHeight() - font->GetAscentPadding() + (count - 1) * lineSpacing;
}

AppBase* AppOf(const Widget& widget) {
    if (widget.manager && widget.manager->app)
        return widget.manager->app;
    return TheAppBase;
}

void SetCursor(const Widget& widget, int number) {
    if (AppBase* app = AppOf(widget))
        app->SetCursor(number);
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += (c >= 0 && c <= 255) ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
    return out;
}

std::wstring Widen(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed: 0xE9 becomes 233.
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

} // namespace WidgetText
} // namespace Kit
