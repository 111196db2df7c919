/*
 * Turns added text into wrapped rows, then draws, scrolls and selects them. AddLine stores the
 * text in logicalLines, and AddToPhysicalLines breaks it into physicalLines, with one lineMap
 * entry per row naming its logical line; those two vectors must grow and shrink together. The
 * scroll bar is told the row count and sends its value back through OnScrollPosition, and Draw
 * starts at that row. Selection ends are positions in physicalLines, so trimming has to shift
 * them.
 */
#include "Framework/Widgets/TextWidget.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/WidgetServices.h"

#include <algorithm>

namespace Kit {
namespace {

const Color Black(0, 0, 0, 255);
const Color SelectionBand(0, 0, 128, 255);
const Color White(255, 255, 255, 255);

// Calls run(text, colour) for each piece between colour codes. A code cut short at
// the end of the line is dropped.
template <typename Run> void ForEachRun(const std::wstring& line, Run run) {
    std::wstring piece;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == TextWidget::ColorCode) {
            if (!piece.empty())
                run(piece, static_cast<const Color*>(nullptr));
            piece.clear();
            if (i + 3 < line.size()) {
                // The callback gets an empty piece and a pointer to this local, valid only during
                // the call. The text "ab", a code and "c" give three calls: "ab", the colour, "c".
                Color c(static_cast<int>(line[i + 1]) & 255, static_cast<int>(line[i + 2]) & 255,
                        static_cast<int>(line[i + 3]) & 255, 255);
                run(std::wstring(), &c);
            }
            i += 4;
            continue;
        }
        piece += line[i++];
    }
    if (!piece.empty())
        run(piece, static_cast<const Color*>(nullptr));
}

// The line without its colour codes.
std::wstring PlainText(const std::wstring& line) {
    std::wstring out;
    ForEachRun(line, [&](const std::wstring& piece, const Color*) { out += piece; });
    return out;
}

bool IsBlank(wchar_t c) {
    return c == L' ';
}

} // namespace

TextWidget::TextWidget() = default;

std::wstring TextWidget::MakeColorCode(const Color& c) {
    std::wstring code(1, ColorCode);
    code += static_cast<wchar_t>(c.red & 255);
    code += static_cast<wchar_t>(c.green & 255);
    code += static_cast<wchar_t>(c.blue & 255);
    return code;
}

int TextWidget::FontHeight() const {
    return font ? font->GetHeight() : 0;
}

void TextWidget::Clear() {
    logicalLines.clear();
    physicalLines.clear();
    lineMap.clear();
    position = 0;
    if (scrollbar)
        scrollbar->SetMaxValue(0);
    MarkDirty();
}

// With useColors false the codes are still skipped but the caller's colour stays, as the white
// redraw of selected text needs.
void TextWidget::DrawColorString(Graphics* g, const std::wstring& line, int x, int y, bool useColors) {
    if (useColors)
        g->SetColor(Black);
    int advance = 0;
    ForEachRun(line, [&](const std::wstring& piece, const Color* color) {
        if (color) {
            if (useColors)
                g->SetColor(*color);
            return;
        }
        WidgetServices::DrawString(g, piece, x + advance, y);
        advance += WidgetServices::Width(g->GetFont(), piece);
    });
}

int TextWidget::GetColorStringWidth(const std::wstring& line) {
    int total = 0;
    ForEachRun(line,
               [&](const std::wstring& piece, const Color*) { total += WidgetServices::Width(font, piece); });
    return total;
}

// A cut inside a colour code leaves a short code at the end, which ForEachRun drops, so the width
// is that of the text before it.
int TextWidget::PrefixWidth(const std::wstring& line, int end) {
    end = std::clamp(end, 0, static_cast<int>(line.size()));
    return GetColorStringWidth(line.substr(0, static_cast<size_t>(end)));
}

// Finds the gap between characters nearest to x by comparing x with the middle of each one. With
// characters 10 wide, x = 4 gives 0, and x = 5 and x = 14 both give 1.
int TextWidget::GetColorStringIndex(const std::wstring& line, int x) {
    int result = 0;
    int length = static_cast<int>(line.size());
    int w0 = 0;
    for (int i = 0; i < length; ++i) {
        int w1 = PrefixWidth(line, i + 1);
        if (x >= (w0 + w1) / 2)
            result = i + 1;
        w0 = w1;
    }
    return result;
}

Color TextWidget::GetLastColor(const std::wstring& line) const {
    Color last = Black;
    ForEachRun(line, [&](const std::wstring&, const Color* color) {
        if (color)
            last = *color;
    });
    return last;
}

// Draws the row normally, then the band over characters s to e, then the whole row again in white
// clipped to the band, so the selected glyphs keep their places. With characters 10 wide, s = 2
// and e = 5 give a band 30 wide, 20 right of x.
void TextWidget::DrawColorStringHilited(Graphics* g, const std::wstring& line, int x, int y, int s, int e) {
    DrawColorString(g, line, x, y, true);
    if (s >= e || !font)
        return;
    int c = PrefixWidth(line, s);
    int d = PrefixWidth(line, e);
    Rect band(x + c, y - font->GetAscent(), d - c, font->GetHeight());
    g->SetColor(SelectionBand);
    g->FillRectFromRect(band);
    Graphics selected(*g);
    selected.ClipRectFromRect(band);
    selected.SetColor(White);
    DrawColorString(&selected, line, x, y, false);
}

// Wraps greedily: each step takes the blanks at pos with the word after them and keeps both if the
// row still fits. With a limit of 50 and characters 10 wide, "aaa bbb cc" becomes three rows, as
// "aaa bbb" is 70 and "bbb cc" is 60. The 8 is Draw's margin of 4 on both sides.
void TextWidget::AddToPhysicalLines(int logicalIndex, const std::wstring& line) {
    const int limit = width - 8;
    auto add = [&](const std::wstring& physical) {
        physicalLines.push_back(physical);
        lineMap.push_back(logicalIndex);
    };
    if (GetColorStringWidth(line) <= limit) {
        add(line);
        return;
    }
    std::wstring current;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t skip = pos;
        while (skip < line.size() && IsBlank(line[skip]))
            ++skip;
        size_t next = skip;
        while (next < line.size() && !IsBlank(line[next]))
            ++next;
        std::wstring candidate = current + line.substr(pos, next - pos);
        if (GetColorStringWidth(candidate) > limit) {
            add(current);
            // The new row drops the blanks at the break and restates the colour in force, because
            // DrawColorString starts each row in black.
            current = MakeColorCode(GetLastColor(current)) + line.substr(skip, next - skip);
        } else {
            current = candidate;
        }
        pos = next;
    }
    if (!current.empty() || line.empty())
        add(current);
}

// lineMap is filled in rising order, so the rows of the first count logical lines form a prefix
// and one scan finds how many go.
void TextWidget::TrimOldest(int count) {
    count = std::min(count, static_cast<int>(logicalLines.size()));
    logicalLines.erase(logicalLines.begin(), logicalLines.begin() + count);
    size_t physicalRemoved = 0;
    while (physicalRemoved < lineMap.size() && lineMap[physicalRemoved] < count)
        ++physicalRemoved;
    physicalLines.erase(physicalLines.begin(), physicalLines.begin() + static_cast<long>(physicalRemoved));
    lineMap.erase(lineMap.begin(), lineMap.begin() + static_cast<long>(physicalRemoved));
    for (int& logical : lineMap)
        logical -= count;
    // Selection ends and the scroll position count wrapped lines, so they move up
    // by the wrapped lines that went.
    const int shift = static_cast<int>(physicalRemoved);
    for (LineChar* end : {&hiliteStart, &hiliteEnd}) {
        end->line -= shift;
        if (end->line < 0)
            *end = LineChar{};
    }
    if (scrollbar)
        scrollbar->SetValue(scrollbar->value - shift);
}

void TextWidget::AddLine(const std::wstring& text) {
    const std::wstring line = text.empty() ? std::wstring(L" ") : text;
    // Asked before the row count grows, since the added rows would themselves put the view off the
    // bottom.
    const bool atBottom = !scrollbar || scrollbar->AtBottom();
    logicalLines.push_back(line);
    const int count = static_cast<int>(logicalLines.size());
    // Trimming ten extra keeps this from running on every call: at 2049 lines with the default
    // limit 11 go, 2038 stay, and the next ten calls trim nothing.
    if (count > maxLines)
        TrimOldest(count - maxLines + 10);
    AddToPhysicalLines(static_cast<int>(logicalLines.size()) - 1, line);
    if (scrollbar) {
        scrollbar->SetMaxValue(static_cast<double>(physicalLines.size()));
        if (atBottom)
            scrollbar->GoToBottom();
    }
    MarkDirty();
}

// Rewraps even when the rectangle is unchanged, so a call after SetLines, which replaces only
// logicalLines, brings the rows up to date. Row numbers change with the width, so the top of the
// view is remembered as a logical line.
void TextWidget::Resize(int nx, int ny, int w, int h) {
    Widget::Resize(nx, ny, w, h);
    const int fh = FontHeight();
    // Whole rows inside the margins: height 100 and font height 12 give 92 / 12 = 7.
    pageSize = (fh > 0 && fh + 16 < height) ? static_cast<double>((height - 8) / fh) : 1.0;
    int topLogical = 0;
    if (!lineMap.empty()) {
        int top = scrollbar ? static_cast<int>(scrollbar->value) : static_cast<int>(position);
        topLogical = lineMap[static_cast<size_t>(std::clamp(top, 0, static_cast<int>(lineMap.size()) - 1))];
    }
    physicalLines.clear();
    lineMap.clear();
    int newTop = 0;
    for (size_t i = 0; i < logicalLines.size(); ++i) {
        if (static_cast<int>(i) == topLogical)
            newTop = static_cast<int>(physicalLines.size());
        AddToPhysicalLines(static_cast<int>(i), logicalLines[i]);
    }
    if (!scrollbar)
        return;
    // The bar has not been told the new row count yet, so this answers for the view before the
    // rewrap.
    const bool atBottom = scrollbar->AtBottom();
    scrollbar->SetMaxValue(static_cast<double>(physicalLines.size()));
    scrollbar->SetPageSize(static_cast<int>(pageSize));
    scrollbar->SetValue(newTop);
    if (stickToBottom && atBottom)
        scrollbar->GoToBottom();
}

void TextWidget::Draw(Graphics* g) {
    g->SetColor(White);
    g->FillRect(0, 0, width, height);
    if (!font)
        return;
    Graphics text(*g);
    text.ClipRect(4, 4, width - 8, height - 8);
    text.SetColor(Black);
    text.SetFont(font);
    const int first = static_cast<int>(position);
    const int last =
        std::min(first + static_cast<int>(pageSize) + 1, static_cast<int>(physicalLines.size()) - 1);
    for (int i = std::max(0, first); i <= last; ++i) {
        int range[2];
        GetSelectedIndices(i, range);
        DrawColorStringHilited(&text, physicalLines[static_cast<size_t>(i)], 4,
                               font->GetAscent() + 4 + font->GetHeight() * (i - first), range[0], range[1]);
    }
}

bool TextWidget::SelectionReversed() const {
    return hiliteEnd.line < hiliteStart.line ||
           (hiliteEnd.line == hiliteStart.line && hiliteEnd.character < hiliteStart.character);
}

// Rows outside the selection get an empty range, both ends mapping to 0 or both to the length.
// From character 5 of row 2 to character 3 of row 4, row 2 gives 5 to its length, row 3 all of it,
// row 4 gives 0 to 3.
void TextWidget::GetSelectedIndices(int p, int out[2]) const {
    const int length = (p >= 0 && p < static_cast<int>(physicalLines.size()))
                           ? static_cast<int>(physicalLines[static_cast<size_t>(p)].size())
                           : 0;
    auto indexOf = [&](const LineChar& end) {
        if (end.line < p)
            return 0;
        if (end.line == p)
            return std::clamp(end.character, 0, length);
        return length;
    };
    int a = indexOf(hiliteStart);
    int b = indexOf(hiliteEnd);
    if (SelectionReversed())
        std::swap(a, b);
    out[0] = a;
    out[1] = b;
}

// Takes a point relative to the text area, so callers subtract the margin of 4. A point above it
// gives the start of the first row, one below the last row that row's end. Without a font it
// returns before dividing by the height.
TextWidget::LineChar TextWidget::GetLineCharAt(int x, int y) {
    if (y < 0 || physicalLines.empty() || FontHeight() <= 0)
        return LineChar{};
    const int line = static_cast<int>(y / FontHeight() + position);
    const int count = static_cast<int>(physicalLines.size());
    if (line < count)
        return LineChar{GetColorStringIndex(physicalLines[static_cast<size_t>(line)], x), line};
    return LineChar{static_cast<int>(physicalLines.back().size()), count - 1};
}

// Joins rows, not logical lines, so a wrapped line also gets a line break where it wraps.
std::wstring TextWidget::GetSelection() const {
    const LineChar& first = SelectionReversed() ? hiliteEnd : hiliteStart;
    const LineChar& last = SelectionReversed() ? hiliteStart : hiliteEnd;
    std::wstring out;
    const int count = static_cast<int>(physicalLines.size());
    for (int p = std::max(0, first.line); p <= last.line && p < count; ++p) {
        int range[2];
        GetSelectedIndices(p, range);
        const std::wstring& line = physicalLines[static_cast<size_t>(p)];
        if (p > first.line)
            out += L"\r\n";
        out +=
            PlainText(line.substr(static_cast<size_t>(range[0]), static_cast<size_t>(range[1] - range[0])));
    }
    return out;
}

// A press puts both ends in one place, an empty selection. MouseDrag then moves only hiliteEnd,
// which may end up before the start.
void TextWidget::MouseDownDispatch(int x, int y, int clickCode) {
    Widget::MouseDownDispatch(x, y, clickCode);
    hiliteStart = GetLineCharAt(x - 4, y - 4);
    hiliteEnd = hiliteStart;
    MarkDirty();
}

void TextWidget::MouseDrag(int x, int y) {
    hiliteEnd = GetLineCharAt(x - 4, y - 4);
    MarkDirty();
}

void TextWidget::OnScrollPosition(int, double value) {
    position = value;
    MarkDirty();
}

} // namespace Kit
