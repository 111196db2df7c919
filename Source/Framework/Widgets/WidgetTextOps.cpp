// The text operations of Widget, on top of the drawing context's text output.
#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/Widget.h"

#include <algorithm>
#include <cstdlib>

namespace Kit {
namespace {

// Switches colour-code interpretation on for a scope and restores it afterwards.
class ColorCodesOn {
public:
    // The earlier setting is saved rather than assumed off, so a caller that had colour codes on
    // keeps them on, and nested scopes unwind correctly. The Graphics must outlive this object.
    explicit ColorCodesOn(Graphics* g) : g(g), saved(g->writeColorCodes) { g->writeColorCodes = true; }
    ~ColorCodesOn() { g->writeColorCodes = saved; }
    ColorCodesOn(const ColorCodesOn&) = delete;
    ColorCodesOn& operator=(const ColorCodesOn&) = delete;

private:
    Graphics* g;
    bool saved;
};

struct LineMetrics {
    int width = 0;
    int ascent = 0;
    int height = 0;
};

// All three values stay zero without a font, which gives the callers an empty text rectangle.
LineMetrics Measure(Graphics* g, const std::wstring& text) {
    LineMetrics m;
    if (Font* font = g->GetFont()) {
        m.width = font->StringWidth(text);
        m.ascent = font->GetAscent();
        m.height = font->GetHeight();
    }
    return m;
}

} // namespace

int Widget::WriteString(Graphics* g, const std::wstring& text, int px, int py, int w, int justification,
                        bool drawString, int offset, int length) {
    // The guard lives until the return value has been computed, so the setting is restored only
    // after the text is written.
    ColorCodesOn codes(g);
    return Kit::WriteString(*g, text, px, py, w, justification, drawString, offset, length, -1);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification) {
    ColorCodesOn codes(g);
    return Kit::WriteWordWrapped(*g, rect, text, lineSpacing, justification);
}

int Widget::GetWordWrappedHeight(Graphics* g, int w, const std::wstring& text, int lineSpacing) {
    return Kit::GetWordWrappedHeight(*g, w, text, lineSpacing);
}

Rect Widget::WriteCenteredLine(Graphics* g, int py, const std::wstring& text) {
    LineMetrics m = Measure(g, text);
    int px = (width - m.width) / 2;
    Kit::DrawString(*g, text, px, py);
    return Rect(px, py - m.ascent, m.width, m.height);
}

// The main text alone is centred; the shadow is placed relative to it. The Graphics is left with
// the main colour set, not the caller's earlier one.
Rect Widget::WriteCenteredLineShadowed(Graphics* g, int py, const std::wstring& text, const Color& main,
                                       const Color& shadow, const Point& offset) {
    LineMetrics m = Measure(g, text);
    int px = (width - m.width) / 2;
    // The shadow goes first so that the main text covers it where they overlap.
    g->SetColor(shadow);
    Kit::DrawString(*g, text, px + offset.x, py + offset.y);
    g->SetColor(main);
    Kit::DrawString(*g, text, px, py);
    // The rectangle encloses both copies. With offset (-2, 3) it starts 2 further left, keeps the
    // main text's top, and is 2 wider and 3 taller.
    return Rect(px + std::min(offset.x, 0), py + std::min(offset.y, 0) - m.ascent,
                m.width + std::abs(offset.x), m.height + std::abs(offset.y));
}

} // namespace Kit
