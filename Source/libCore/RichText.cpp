/*
 * Turns text with commands between carets into glyphs, breaks them into rows inside a rectangle
 * and draws them. Document::Build parses the text into a flat glyph list, lets each glyph lay
 * itself out, then cuts the result into rows at the separators. A LayoutState passes from glyph to
 * glyph and carries the pen, font, colour, alignment and typewriter counters, so the glyphs' order
 * matters. Changing the rectangle or font marks the document dirty, and the next draw or row query
 * builds it again.
 */
#include "libCore/RichText.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/CommandString.h"
#include "libCore/FontManager.h"

#include <algorithm>
#include <climits>

namespace Kit {
namespace {

// Positions are added up in 64 bits and cut to the int range here, so extreme coordinates stop at
// the limit instead of overflowing.
int ClampInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Works on unsigned bits so that a packed colour that is negative as an int shifts in no sign
// bits: 0x80FF4000 gives alpha 128, red 255, green 64, blue 0.
Color Unpack(int packed) {
    const auto bits = static_cast<uint32_t>(packed);
    return Color(static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                 static_cast<int>(bits & 0xFF), static_cast<int>(bits >> 24));
}

int Pack(const Color& color) {
    auto channel = [](int value, int shift) {
        // Without the clamp a channel of 256 would spill into the bits of its neighbour.
        return static_cast<uint32_t>(std::clamp(value, 0, 255)) << shift;
    };
    return static_cast<int>(channel(color.alpha, 24) | channel(color.red, 16) | channel(color.green, 8) |
                            channel(color.blue, 0));
}

// Widths of texts put together piece by piece. The width of two pieces side by
// side is the sum of their widths plus what their meeting characters add (kerning
// and spacing of that pair), so a line grows in constant time per piece and a whole
// layout stays linear in the text's length, whatever the width of the rectangle.
class Measure {
public:
    explicit Measure(Font* font) : font(font) {}

    long long Width(const std::wstring& text) const {
        return font && !text.empty() ? font->StringWidth(text) : 0;
    }
    long long Width(wchar_t c) const { return Width(std::wstring(1, c)); }
    // The width of `left` followed by `right`, from their widths.
    long long Joined(const std::wstring& left, long long leftWidth, wchar_t right,
                     long long rightWidth) const {
        if (left.empty())
            return rightWidth;
        const wchar_t last = left.back();
        // If "A" and "V" are 10 wide each and "AV" is 18, the pair adds -2, so a left part of 30
        // and a right part of 25 join to 53.
        const long long pair = Width(std::wstring{last, right}) - Width(last) - Width(right);
        return leftWidth + rightWidth + pair;
    }

private:
    Font* font;
};

// Breaks a word that does not fit an empty line between characters: as many as
// fit on each line, at least one.
void SplitLongWord(const std::wstring& word, LayoutState& state, const Measure& measure,
                   std::vector<std::wstring>& out) {
    // Expects the pen at the left edge. The pen stays at the start of the line while a piece
    // grows, so pieceWidth is measured from there.
    std::wstring piece;
    long long pieceWidth = 0;
    for (wchar_t c : word) {
        const long long charWidth = measure.Width(c);
        const long long grown = measure.Joined(piece, pieceWidth, c, charWidth);
        // An empty piece takes its character even if that is too wide, so every line holds
        // something and the loop moves on.
        if (piece.empty() || state.FitsX(grown)) {
            piece += c;
            pieceWidth = grown;
            continue;
        }
        out.push_back(piece);
        out.push_back(L"\n");
        state.NewLine();
        piece.assign(1, c);
        pieceWidth = charWidth;
    }
    // No break follows the last piece: the pen stops behind it and the next text can go on in the
    // same line.
    out.push_back(piece);
    state.AdvancePen(pieceWidth);
}

bool IsLineBreak(const std::wstring& piece) {
    return piece.size() == 1 && piece[0] == L'\n';
}

int AlignFromName(const std::wstring& argument) {
    const std::wstring upper = UpperCaseCopyW(argument);
    if (upper == L"RIGHT")
        return AlignRight;
    if (upper == L"CENTER")
        return AlignCenter;
    // Any other argument, an empty one included, aligns left.
    return AlignLeft;
}

// One command between carets: the glyphs it adds to `out`, the state it changes.
void ProcessCommand(const std::wstring& command, LayoutState& state, const MarkupSource& source,
                    GlyphList& out) {
    std::wstring name;
    std::wstring argument;
    // A command without a usable name is dropped and leaves no trace in the text.
    if (!RichText::SplitCommand(command, name, argument))
        return;
    if (name == L"FONT") {
        Font* font = source.FindFont(argument);
        // A glyph is added only on a change, so naming the current font again costs nothing.
        // Colour and alignment below work the same way.
        if (font && font != state.font) {
            out.push_back(std::make_unique<FontGlyph>(font));
            state.font = font;
        }
    } else if (name == L"COLOR") {
        // Starts from the current colour, so a source that knows the name but leaves the value
        // alone adds no glyph.
        int color = state.color;
        if (!source.FindColor(argument, color))
            color = StringToInt(argument);
        if (color != state.color) {
            out.push_back(std::make_unique<ColorGlyph>(color));
            state.color = color;
        }
    } else if (name == L"IMAGE") {
        if (Image* image = source.FindImage(argument))
            out.push_back(std::make_unique<ImageGlyph>(image));
    } else if (name == L"ALIGN") {
        const int align = AlignFromName(argument);
        if (align != state.align) {
            out.push_back(std::make_unique<AlignGlyph>(align));
            state.align = align;
        }
    } else if (name == L"ENDLINE") {
        out.push_back(std::make_unique<SeparatorGlyph>());
    } else {
        // An unknown command shows up as text in the document, with its name in upper case.
        out.push_back(std::make_unique<TextGlyph>(L"ERROR: Unknown cmd '" + name + L"'"));
    }
}

// The corner test of drawing: a glyph `width` wide whose top-left or bottom-right
// corner (the line's top and bottom) lies in the rectangle after the offset is drawn.
bool CornerShows(const LayoutState& state, int width) {
    if (!state.IsBounded())
        return true;
    // The pen's y is the baseline. With a line height of 16 and an ascent of 12, the line reaches
    // from 12 above the pen to 4 below it.
    const long long descent = static_cast<long long>(state.lineHeight) - state.lineAscent;
    return state.Fits(state.offsetX, static_cast<long long>(state.offsetY) - state.lineAscent) ||
           state.Fits(static_cast<long long>(state.offsetX) + width, state.offsetY + descent);
}

// Counts `count` symbols for the typewriter: how many of them may show (all of
// them without a limit).
int RevealCount(LayoutState& state, int count) {
    if (state.symbolLimit == -1)
        return count;
    // From counter -1 with limit 4, a text of 3 symbols shows all 3 and moves the counter to 2;
    // the next 3 show 2 and move it to 5. Hidden symbols are counted too, which lets Document find
    // out the total.
    const long long before = state.symbolCounter;
    state.symbolCounter = ClampInt(before + count);
    return ClampInt(std::clamp<long long>(state.symbolLimit - before, 0, count));
}

} // namespace

// --- LayoutState ------------------------------------------------------------------------

bool LayoutState::Fits(long long dx, long long dy) const {
    const long long x = penX + dx;
    const long long y = penY + dy;
    // Both edges count as inside: with left 10 and width 100, x from 10 to 110 fits.
    return x >= left && x <= static_cast<long long>(left) + width && y >= top &&
           y <= static_cast<long long>(top) + height;
}

bool LayoutState::FitsX(long long dx) const {
    const long long x = penX + dx;
    return x >= left && x <= static_cast<long long>(left) + width;
}

void LayoutState::NewLine() {
    // There is no test against the bottom of the rectangle. Lines beyond it are still laid out,
    // and the corner test decides at drawing time.
    penY = ClampInt(static_cast<long long>(penY) + lineHeight);
    penX = left;
}

void LayoutState::FirstLine() {
    // Needs lineAscent to be set, since the pen goes on the baseline and not on the line's top.
    penY = ClampInt(static_cast<long long>(top) + lineAscent);
    penX = left;
}

void LayoutState::AdvancePen(long long dx) {
    penX = ClampInt(penX + dx);
}

// --- Glyphs -------------------------------------------------------------------------------

void TextGlyph::Draw(Graphics* g, LayoutState& state) {
    if (!g || consumed)
        return;
    // Measured at the first draw with the font current then, and kept; -1 stands for not measured
    // yet.
    if (cachedWidth == -1)
        cachedWidth = state.font ? state.font->StringWidth(text) : 0;
    // Tested before RevealCount, so text outside the rectangle uses up none of the typewriter's
    // symbols.
    if (!CornerShows(state, cachedWidth))
        return;
    const int x = ClampInt(static_cast<long long>(state.penX) + state.offsetX);
    const int y = ClampInt(static_cast<long long>(state.penY) + state.offsetY);
    const int shown = RevealCount(state, static_cast<int>(std::min<size_t>(text.size(), INT_MAX)));
    if (shown <= 0)
        return;
    WidgetServices::DrawString(g, shown == static_cast<int>(text.size()) ? text : text.substr(0, shown), x,
                               y);
    // Moves by the whole text's width even when part of it was held back. The limit is spent by
    // then, so what follows shows nothing in this draw.
    state.AdvancePen(cachedWidth);
}

int TextGlyph::GetWidth(LayoutState& state) {
    return state.font ? state.font->StringWidth(text) : 0;
}

bool TextGlyph::Layout(GlyphList& out, LayoutState& state) {
    const std::vector<std::wstring> pieces = RichText::WrapText(text, state);
    // No pieces means the text fits as it is: this glyph stays in the list, and WrapText has
    // already moved the pen.
    if (pieces.empty())
        return false;
    for (const std::wstring& piece : pieces) {
        if (IsLineBreak(piece))
            out.push_back(std::make_unique<SeparatorGlyph>());
        else
            out.push_back(std::make_unique<TextGlyph>(piece));
    }
    // Tells Build to drop this glyph and keep the pieces in its place.
    consumed = true;
    return true;
}

void ColorGlyph::Draw(Graphics* g, LayoutState& state) {
    if (g)
        g->SetColor(Unpack(color));
    // Set even without a graphics, because RowGlyph's constructor replays its glyphs with a null
    // one.
    state.color = color;
}

void ImageGlyph::Draw(Graphics* g, LayoutState& state) {
    if (!g || !image || consumed)
        return;
    const int width = image->GetWidth();
    if (!CornerShows(state, width))
        return;
    // An image counts as one symbol for the typewriter.
    if (RevealCount(state, 1) < 1)
        return;
    g->DrawImage(image, ClampInt(static_cast<long long>(state.penX) + state.offsetX),
                 ClampInt(static_cast<long long>(state.penY) + state.offsetY - image->GetHeight()));
    state.AdvancePen(width);
}

int ImageGlyph::GetWidth(LayoutState&) {
    return image ? image->GetWidth() : 0;
}

int ImageGlyph::GetHeight() const {
    return image ? image->GetHeight() : 0;
}

bool ImageGlyph::Layout(GlyphList& out, LayoutState& state) {
    if (!image || consumed)
        return false;
    const int width = image->GetWidth();
    if (!state.IsBounded() || state.FitsX(width)) {
        state.AdvancePen(width);
        return false;
    }
    state.NewLine();
    if (state.FitsX(width))
        state.AdvancePen(width);
    else
        state.NewLine();
    // The separator lands in front of the image. The image is not marked consumed, so Build keeps
    // it and it opens the new row.
    out.push_back(std::make_unique<SeparatorGlyph>());
    return true;
}

void FontGlyph::Draw(Graphics* g, LayoutState& state) {
    if (g)
        g->SetFont(font);
    state.font = font;
}

int FontGlyph::GetWidth(LayoutState& state) {
    // Measuring has to switch the font as well, or the texts after this glyph in the row would be
    // measured with the previous one.
    state.font = font;
    return 0;
}

int FontGlyph::GetHeight() const {
    return font ? font->GetHeight() : 0;
}

int FontGlyph::GetAscent() const {
    return font ? font->GetAscent() : 0;
}

bool FontGlyph::Layout(GlyphList&, LayoutState& state) {
    state.font = font;
    return false;
}

void AlignGlyph::Draw(Graphics*, LayoutState& state) {
    state.align = align;
}

void SeparatorGlyph::Draw(Graphics*, LayoutState& state) {
    state.NewLine();
}

bool SeparatorGlyph::Layout(GlyphList&, LayoutState& state) {
    state.NewLine();
    return false;
}

RowGlyph::RowGlyph(GlyphList rowGlyphs) : AGlyph(GlyphRow), glyphs(std::move(rowGlyphs)) {
    // The row's own alignment: what drawing its glyphs leaves on a blank state.
    LayoutState blank;
    // With a null graphics, text and images return at once and just the state changes are
    // replayed. The last alignment in the row therefore holds for the whole row, even for text
    // before it.
    for (const auto& glyph : glyphs)
        glyph->Draw(nullptr, blank);
    align = blank.align;
}

void RowGlyph::Draw(Graphics* g, LayoutState& state) {
    if (!g || consumed)
        return;
    if (state.IsBounded()) {
        if (cachedWidth == -1) {
            // GetWidth switches fonts in the state it is given. Measuring on a copy lets the
            // drawing below start with the right font.
            LayoutState copy = state;
            cachedWidth = GetWidth(copy);
        }
        // A row without an alignment of its own takes the one left in the state by the rows drawn
        // before it.
        const int rowAlign = align != AlignNone ? align : state.align;
        // A row of 140 in a width of 200 has 60 to spare: right alignment starts it 60 from the
        // left edge, centring 30. A row wider than the rectangle gives a negative spare and starts
        // left of the edge.
        const long long spare = static_cast<long long>(state.width) - cachedWidth;
        if (rowAlign == AlignRight)
            state.penX = ClampInt(state.left + spare);
        else if (rowAlign == AlignCenter)
            state.penX = ClampInt(state.left + spare / 2);
        else
            state.penX = state.left;
    }
    for (const auto& glyph : glyphs)
        glyph->Draw(g, state);
}

int RowGlyph::GetWidth(LayoutState& state) {
    long long width = 0;
    for (const auto& glyph : glyphs)
        width += glyph->GetWidth(state);
    return ClampInt(width);
}

int RowGlyph::GetHeight() const {
    int height = 0;
    for (const auto& glyph : glyphs)
        height = std::max(height, glyph->GetHeight());
    return height;
}

// --- Markup source ------------------------------------------------------------------------

Font* MarkupSource::FindFont(const std::wstring& id) const {
    return GetFontById(id);
}

bool MarkupSource::FindColor(const std::wstring& name, int& color) const {
    Color found = Unpack(color);
    // The colour is both input and output. When the name is unknown it is left as the caller
    // passed it.
    if (!FontManager::Instance().GetColor(name, found))
        return false;
    color = Pack(found);
    return true;
}

Image* MarkupSource::FindImage(const std::wstring& name) const {
    return FontManager::Instance().GetImage(name);
}

const MarkupSource& MarkupSource::Default() {
    static const MarkupSource source;
    return source;
}

// --- Document -------------------------------------------------------------------------------

Document::Document(std::wstring text, const MarkupSource* source)
    : text(std::move(text)), source(source ? source : &MarkupSource::Default()) {}

void Document::SetRect(const Rect& newRect) {
    rect = newRect;
    // If either side has no extent both become -1, so 300 x 0 is stored as -1 x -1.
    if (rect.width <= 0 || rect.height <= 0) {
        rect.width = -1;
        rect.height = -1;
    }
    dirty = true;
}

void Document::SetFont(Font* newFont) {
    font = newFont;
    dirty = true;
}

void Document::SetSymbolBySymbol(bool on) {
    // With the counter at -1, limit 0 lets the first draw show one symbol, while limit -1 shows
    // everything. The old total is forgotten so that RevealOneMore waits for a fresh count.
    state.symbolCounter = -1;
    symbolsCounted.reset();
    state.symbolLimit = on ? 0 : -1;
}

int Document::GetRowCount() {
    if (dirty)
        Build();
    // Still dirty after Build means that no font is set.
    return dirty ? 0 : static_cast<int>(rows.size());
}

int Document::GetRowHeight() {
    if (dirty)
        Build();
    return dirty ? 0 : state.lineHeight;
}

const GlyphList& Document::GetRows() {
    if (dirty)
        Build();
    return rows;
}

void Document::Build() {
    rows.clear();
    if (!font)
        return; // stays dirty: nothing to show until a font comes
    state.font = font;
    state.align = AlignLeft;
    state.left = rect.x;
    state.top = rect.y;
    state.width = rect.width;
    state.height = rect.height;
    state.penX = state.left;
    state.penY = state.top;
    // Cleared before the test for empty text: a document without text counts as built, with no
    // rows.
    dirty = false;
    if (text.empty())
        return;

    // Commands change the font, colour and alignment while parsing. They do so on a copy, so
    // layout and drawing start from the document's own values.
    LayoutState parseState = state;
    GlyphList flat = RichText::ParseText(text, parseState, *source);
    if (state.IsBounded()) {
        long long ascent = 0;
        long long descent = 0;
        for (const auto& glyph : flat) {
            // All rows share one line height, from the largest ascent and the largest descent.
            // Fonts with ascent 12 of height 16 and ascent 20 of height 24 give ascent 20 and
            // height 24.
            ascent = std::max<long long>(ascent, glyph->GetAscent());
            descent =
                std::max<long long>(descent, static_cast<long long>(glyph->GetHeight()) - glyph->GetAscent());
        }
        state.lineAscent = ClampInt(ascent);
        state.lineHeight = ClampInt(ascent + descent);
        // Has to follow lineAscent and come before the copy for the layout, which starts from this
        // pen.
        state.FirstLine();
    }

    // Lay out: each glyph's replacements go in front of it; replaced glyphs go.
    LayoutState layoutState = state;
    GlyphList laidOut;
    laidOut.reserve(flat.size());
    for (auto& glyph : flat) {
        GlyphList produced;
        if (glyph->Layout(produced, layoutState))
            for (auto& made : produced)
                laidOut.push_back(std::move(made));
        // Asked apart from Layout's result, because a glyph may add replacements and still stay,
        // as an image on a new line does.
        if (!glyph->consumed)
            laidOut.push_back(std::move(glyph));
    }

    // Cut into rows: a separator ends the row it belongs to.
    GlyphList row;
    for (auto& glyph : laidOut) {
        const bool endsRow = glyph->GetKind() == GlyphSeparator;
        // The separator stays as the last glyph of its row, where its Draw moves the pen to the
        // next line.
        row.push_back(std::move(glyph));
        if (endsRow) {
            rows.push_back(std::make_unique<RowGlyph>(std::move(row)));
            // A moved-from vector has no guaranteed content, so it is emptied before the next row.
            row.clear();
        }
    }
    if (!row.empty())
        rows.push_back(std::make_unique<RowGlyph>(std::move(row)));
}

void Document::Draw(Graphics* g, const Point& offset) {
    // Taken before Build, whose parse compares colour commands with this colour.
    if (g)
        state.color = Pack(g->GetColor());
    state.font = font;
    state.align = AlignLeft;
    state.left = rect.x;
    state.top = rect.y;
    state.width = rect.width;
    state.height = rect.height;
    state.penX = state.left;
    state.penY = state.top;
    state.offsetX = offset.x;
    state.offsetY = offset.y;
    if (dirty) {
        Build();
    } else if (state.IsBounded()) {
        // Build places the pen on the first baseline itself, so this is needed just when the rows
        // are reused.
        state.FirstLine();
    }
    for (const auto& row : rows)
        row->Draw(g, state);
    // The counter now holds the end of the whole text, hidden symbols included. It is kept for
    // RevealOneMore, and the counter starts over for the next draw.
    if (state.symbolLimit != -1)
        symbolsCounted = state.symbolCounter;
    state.symbolCounter = -1;
}

void Document::RevealOneMore() {
    if (state.symbolLimit == -1)
        return;
    ++state.symbolLimit;
    // Four symbols leave the counter at 3. The limit goes 0, 1, 2, and on reaching 3, where all
    // four would show, it is lifted. Until a draw has counted the symbols it just grows.
    if (symbolsCounted && state.symbolLimit >= *symbolsCounted)
        state.symbolLimit = -1;
}

// --- The steps of a build ------------------------------------------------------------------

namespace RichText {

bool SplitCommand(const std::wstring& command, std::wstring& name, std::wstring& argument) {
    if (command.size() < 2)
        return false;
    const size_t colon = command.find(L':');
    if (colon == std::wstring::npos) {
        // Without a colon the text serves as both: "endline" gives the name ENDLINE and the
        // argument "endline".
        argument = TrimW(command);
        name = UpperCaseCopyW(argument);
    } else {
        // Cuts at the first colon, so "image: a:b" gives IMAGE and "a:b". A command that starts
        // with a colon has no name and fails.
        name = UpperCaseCopyW(TrimW(command.substr(0, colon)));
        argument = TrimW(command.substr(colon + 1));
    }
    return !name.empty();
}

// Cuts without losing a character: "ab  ^c^d" gives the word "ab", two blanks, the group "^c^" and
// the word "d". No token is empty, which WrapText relies on when it reads a token's first
// character.
std::vector<Token> Tokenize(const std::wstring& text) {
    std::vector<Token> tokens;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t stop = text.find_first_of(L" ^", pos);
        if (stop == std::wstring::npos) {
            tokens.push_back({text.substr(pos), TokenWord});
            break;
        }
        if (stop > pos)
            tokens.push_back({text.substr(pos, stop - pos), TokenWord});
        if (text[stop] == L' ') {
            // The search finds nothing when the blanks run to the end, and min turns that into the
            // text's size.
            const size_t end = std::min(text.find_first_not_of(L' ', stop), text.size());
            tokens.push_back({text.substr(stop, end - stop), TokenBlanks});
            pos = end;
            continue;
        }
        const size_t close = text.find(L'^', stop + 1);
        if (close == std::wstring::npos) {
            // Never closed: the caret starts a word.
            const size_t end = std::min(text.find(L' ', stop + 1), text.size());
            tokens.push_back({text.substr(stop, end - stop), TokenWord});
            pos = end;
            continue;
        }
        tokens.push_back({text.substr(stop, close + 1 - stop), TokenCaretGroup});
        pos = close + 1;
    }
    return tokens;
}

GlyphList ParseText(const std::wstring& text, LayoutState& state, const MarkupSource& source) {
    GlyphList out;
    if (state.font)
        out.push_back(std::make_unique<FontGlyph>(state.font));
    std::wstring literal; // text since the last command
    auto flush = [&] {
        if (!literal.empty())
            out.push_back(std::make_unique<TextGlyph>(std::move(literal)));
        literal.clear();
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(L'^', pos);
        if (open == std::wstring::npos) {
            literal.append(text, pos, std::wstring::npos);
            break;
        }
        literal.append(text, pos, open - pos);
        const size_t close = text.find(L'^', open + 1);
        if (close == std::wstring::npos) {
            literal.append(text, open, std::wstring::npos); // never closed: written as it stands
            break;
        }
        if (close == open + 1) {
            // Joins the running text without a break, so "a^^b" becomes the single text "a^b".
            literal += L'^'; // two carets write one
            pos = close + 1;
            continue;
        }
        // Text before a command goes out first, so the command affects just what follows it.
        flush();
        ProcessCommand(text.substr(open + 1, close - open - 1), state, source, out);
        pos = close + 1;
    }
    flush();
    return out;
}

// Returns nothing when the text fits behind the pen or there is no rectangle, otherwise the lines
// with "\n" pieces between them; the pen ends behind the last line. With characters 10 wide and a
// width of 50, "aaa bbb" gives "aaa ", "\n", "bbb".
std::vector<std::wstring> WrapText(const std::wstring& text, LayoutState& state) {
    std::vector<std::wstring> out;
    const Measure measure(state.font);
    const long long whole = measure.Width(text);
    if (!state.IsBounded() || state.FitsX(whole)) {
        state.AdvancePen(whole);
        return out;
    }

    const std::vector<Token> tokens = Tokenize(text);
    std::vector<long long> widths;
    widths.reserve(tokens.size());
    // Measured once up front, since a token that does not fit is tried again on the next line.
    for (const Token& token : tokens)
        widths.push_back(measure.Width(token.text));

    std::wstring line;
    long long lineWidth = 0;
    auto breakLine = [&] {
        out.push_back(L"\n");
        state.NewLine();
    };
    size_t i = 0;
    while (i < tokens.size()) {
        const Token& token = tokens[i];
        // Measured from the pen, which stays where the line began until the line is finished. The
        // first line may begin behind earlier text.
        const long long grown = measure.Joined(line, lineWidth, token.text.front(), widths[i]);
        if (state.FitsX(grown)) {
            line += token.text;
            lineWidth = grown;
            ++i;
        } else if (line.empty() && state.penX <= state.left) {
            // A whole line is free and the token still does not fit, so another break would not
            // help.
            SplitLongWord(token.text, state, measure, out);
            ++i;
        } else if (line.empty()) {
            // After the break the pen is at the left edge, so the retry either fits or is split,
            // and the loop ends.
            breakLine(); // and the same token again, from the left edge
        } else {
            out.push_back(line);
            breakLine();
            line.clear();
            lineWidth = 0;
            // A word stays at index i and is tried again on the new line.
            if (token.kind == TokenBlanks)
                ++i; // blanks at a break are dropped
        }
    }
    if (!line.empty()) {
        // The last line gets no break, so the next glyph goes on behind it.
        state.AdvancePen(lineWidth);
        out.push_back(line);
    }
    return out;
}

std::wstring PlainText(const std::wstring& text) {
    LayoutState state;
    const GlyphList glyphs = ParseText(text, state);
    std::wstring plain;
    for (const auto& glyph : glyphs)
        if (glyph->GetKind() == GlyphText)
            plain += static_cast<const TextGlyph&>(*glyph).GetText();
    return plain;
}

} // namespace RichText
} // namespace Kit
