#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kit {

class Font;
class Graphics;
class Image;

// Rich text: one wide text with inline markup, turned into rows of glyphs, wrapped
// into a rectangle and drawn with alignment, font changes, forced line ends and an
// optional typewriter reveal. Labels and the lines of text lists show their texts
// through it.
//
// Markup commands sit between two carets: a name, optionally a colon and an
// argument. "^FONT:FONT_ID^" changes the font, "^ALIGN:CENTER^" (LEFT, RIGHT,
// CENTER) aligns the rows that follow, "^ENDLINE^" ends a row, "^COLOR:name^" and
// "^IMAGE:name^" ask the markup source for a colour and an image. An unknown name
// shows as the text "ERROR: Unknown cmd 'NAME'". Two carets in a row write one
// caret; a caret that is never closed is written as it stands, with the rest of
// the text.

// Glyph kinds. Images and alignments share a kind: nothing tells them apart by it.
enum GlyphKind : int {
    GlyphText = 2,
    GlyphColor = 3,
    GlyphImage = 4,
    GlyphAlign = 4,
    GlyphFont = 5,
    GlyphRow = 7,
    GlyphSeparator = 8,
};

// Row alignments; AlignNone: none set.
enum TextAlign : int { AlignNone = -1, AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// The running state of a layout or draw pass, copied by value between passes.
struct LayoutState {
    // The layout rectangle; width and height are -1 when the document is unbounded.
    int left = 0;
    int top = 0;
    int width = -1;
    int height = -1;
    int color = -1; // packed 0xAARRGGBB
    Font* font = nullptr;
    int align = AlignNone;
    // The pen; its y is a text baseline.
    int penX = 0;
    int penY = 0;
    // Added to every drawn position (scrolling).
    int offsetX = 0;
    int offsetY = 0;
    // A bounded document's line: its height holds the tallest ascent and the
    // deepest descent of its fonts and images (an image stands on the baseline);
    // the first baseline lies the ascent below the top.
    int lineHeight = -1;
    int lineAscent = -1;
    // The typewriter: characters (and images) counted in this draw, from -1, and
    // how many may show; a limit of -1 shows everything.
    int symbolCounter = -1;
    int symbolLimit = -1;

    bool IsBounded() const { return width != -1 && height != -1; }
    // The pen moved by (dx, dy) lies in the rectangle, its edges included.
    bool Fits(long long dx, long long dy) const;
    // The same across only: wrapping goes on below the rectangle, where later pages
    // of a label show.
    bool FitsX(long long dx) const;
    // Next line: the pen goes down one line height and back to the left edge.
    void NewLine();
    // The pen on the first baseline, at the left edge.
    void FirstLine();
    void AdvancePen(long long dx);
};

class AGlyph;
using GlyphList = std::vector<std::unique_ptr<AGlyph>>;

// One element of a laid-out text. Drawing without a Graphics only moves the state
// (rows find their alignment that way).
class AGlyph {
public:
    explicit AGlyph(int kind) : kind(kind) {}
    AGlyph(const AGlyph&) = delete;
    AGlyph& operator=(const AGlyph&) = delete;
    virtual ~AGlyph() = default;

    virtual void Draw(Graphics* g, LayoutState& state) = 0;
    virtual int GetWidth(LayoutState& /*state*/) { return 0; }
    // The part of the height above the baseline; the rest lies below it.
    virtual int GetHeight() const { return 0; }
    virtual int GetAscent() const { return 0; }
    // True when the glyph has put glyphs into `out` that replace it or go in front
    // of it.
    virtual bool Layout(GlyphList& /*out*/, LayoutState& /*state*/) { return false; }

    int GetKind() const { return kind; }
    // Set on a glyph that layout has replaced by others.
    bool consumed = false;

private:
    const int kind;
};

class TextGlyph : public AGlyph {
public:
    explicit TextGlyph(std::wstring text) : AGlyph(GlyphText), text(std::move(text)) {}
    void Draw(Graphics* g, LayoutState& state) override;
    int GetWidth(LayoutState& state) override;
    // Wraps the text: each line break becomes a separator, each line piece a text
    // glyph of its own.
    bool Layout(GlyphList& out, LayoutState& state) override;
    const std::wstring& GetText() const { return text; }

private:
    std::wstring text;
    int cachedWidth = -1;
};

class ColorGlyph : public AGlyph {
public:
    explicit ColorGlyph(int color) : AGlyph(GlyphColor), color(color) {}
    void Draw(Graphics* g, LayoutState& state) override;
    int GetColor() const { return color; }

private:
    int color;
};

class ImageGlyph : public AGlyph {
public:
    explicit ImageGlyph(Image* image) : AGlyph(GlyphImage), image(image) {}
    void Draw(Graphics* g, LayoutState& state) override;
    int GetWidth(LayoutState& state) override;
    int GetHeight() const override;
    int GetAscent() const override { return GetHeight(); }
    // An image that does not fit the rest of the line starts a new one.
    bool Layout(GlyphList& out, LayoutState& state) override;

private:
    Image* image; // not owned
};

class FontGlyph : public AGlyph {
public:
    explicit FontGlyph(Font* font) : AGlyph(GlyphFont), font(font) {}
    void Draw(Graphics* g, LayoutState& state) override;
    int GetWidth(LayoutState& state) override;
    int GetHeight() const override;
    int GetAscent() const override;
    bool Layout(GlyphList& out, LayoutState& state) override;
    Font* GetFont() const { return font; }

private:
    Font* font; // not owned
};

class AlignGlyph : public AGlyph {
public:
    explicit AlignGlyph(int align) : AGlyph(GlyphAlign), align(align) {}
    void Draw(Graphics* g, LayoutState& state) override;
    int GetAlign() const { return align; }

private:
    int align;
};

// Ends a row: the pen goes to the next line.
class SeparatorGlyph : public AGlyph {
public:
    SeparatorGlyph() : AGlyph(GlyphSeparator) {}
    void Draw(Graphics* g, LayoutState& state) override;
    bool Layout(GlyphList& out, LayoutState& state) override;
};

// One row of a built document: its glyphs, its width (found once) and the
// alignment its own glyphs set, which wins over the running one.
class RowGlyph : public AGlyph {
public:
    explicit RowGlyph(GlyphList glyphs);
    void Draw(Graphics* g, LayoutState& state) override;
    int GetWidth(LayoutState& state) override;
    int GetHeight() const override;
    const GlyphList& GetGlyphs() const { return glyphs; }
    int GetAlign() const { return align; }

private:
    GlyphList glyphs;
    int cachedWidth = -1;
    int align = AlignNone;
};

// Where markup names lead: fonts by resource id, named colours and named images.
// The default asks the application's fonts and the font manager.
class MarkupSource {
public:
    virtual ~MarkupSource() = default;
    virtual Font* FindFont(const std::wstring& id) const;
    // False when the name is unknown; `color` (packed) is then left alone.
    virtual bool FindColor(const std::wstring& name, int& color) const;
    virtual Image* FindImage(const std::wstring& name) const;

    static const MarkupSource& Default();
};

class IDocument {
public:
    IDocument() = default;
    IDocument(const IDocument&) = delete;
    IDocument& operator=(const IDocument&) = delete;
    virtual ~IDocument() = default;
    virtual void Draw(Graphics* g, const Point& offset) = 0;
    virtual void SetRect(const Rect& rect) = 0;
};

// A text with markup, laid out lazily: rect and font changes mark it dirty and the
// next row query or draw builds its rows again. Without a font it has no rows and
// draws nothing. The text colour is the Graphics colour at the draw.
class Document : public IDocument {
public:
    explicit Document(std::wstring text, const MarkupSource* source = nullptr);

    // A width or height of 0 makes the document unbounded: no wrapping and no
    // alignment.
    void SetRect(const Rect& rect) override;
    void SetFont(Font* font);
    // On: the text is revealed one character (or image) at a time, starting with
    // one; RevealOneMore shows the next. Drawing shows what is revealed and
    // changes nothing, however often the frame draws it.
    void SetSymbolBySymbol(bool on);
    // The typewriter's step; the reveal ends once the last draw showed everything.
    void RevealOneMore();
    int GetRowCount();
    // The line height (the tallest ascent and the deepest descent of the text's
    // fonts and images); -1 when unbounded.
    int GetRowHeight();
    void Draw(Graphics* g, const Point& offset) override;

    const std::wstring& GetText() const { return text; }
    const GlyphList& GetRows();
    // The typewriter still has characters to reveal.
    bool IsRevealing() const { return state.symbolLimit != -1; }

private:
    void Build();

    GlyphList rows;
    // The typewriter's count (from -1) at the end of the last draw; none before one.
    std::optional<int> symbolsCounted;
    std::wstring text;
    Rect rect;
    LayoutState state;
    bool dirty = true;
    Font* font = nullptr;
    const MarkupSource* source;
};

// --- The steps of a build, for the tests and tools ------------------------------------

namespace RichText {

enum TokenKind : int { TokenWord = 0, TokenBlanks = 1, TokenCaretGroup = 2 };
struct Token {
    std::wstring text;
    int kind;
};

// A command between carets split into its upper-cased name and its argument, both
// trimmed; without a colon both are the whole command. False for a command shorter
// than 2 characters or an empty name.
bool SplitCommand(const std::wstring& command, std::wstring& name, std::wstring& argument);
// Words, runs of blanks and caret groups ("^...^"); a caret without a closing one
// belongs to the word it starts.
std::vector<Token> Tokenize(const std::wstring& text);
// The flat glyph list of a text: a font glyph of the state's font first, then
// texts and the glyphs of the commands. Updates the state's font, colour and align.
GlyphList ParseText(const std::wstring& text, LayoutState& state,
                    const MarkupSource& source = MarkupSource::Default());
// The lines of a text wrapped from the state's pen: pieces and "\n" for each line
// break. Empty when the text needs no wrapping (the pen then moves past it).
std::vector<std::wstring> WrapText(const std::wstring& text, LayoutState& state);
// The text of a document as it shows, markup left out.
std::wstring PlainText(const std::wstring& text);

} // namespace RichText
} // namespace Kit
