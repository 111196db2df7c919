/*
 * Writes strings in a graphics context's current font, with inline colour codes, justification and
 * word wrap. WriteString handles one line: it splits the text into pieces at the codes, draws them
 * and adds up their widths. WriteWordWrapped finds the line ends from character widths and hands
 * each line to WriteString, to draw or just to measure. The context's colour is shared state:
 * codes change it as pieces are drawn, WriteString leaves it changed, and WriteWordWrapped puts
 * the entry colour back at the end.
 */
#include "Framework/Fonts/TextOutput.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kit {
namespace {

// Length of a colour code: the caret, six characters and the closing character.
constexpr int CodeLength = 8;

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 0;
}

// Changes the red, green and blue of color by the code whose six characters start
// at `at`: "oldclr" restores those of old, another word starting with 'o' gives
// black, anything else is read as hexadecimal RRGGBB.
void ApplyColorCode(const std::wstring& text, size_t at, Color& color, const Color& old) {
    // WriteString has made sure that six characters are there. Alpha is left alone in each case.
    if (text[at] == L'o') {
        const bool restore = text.compare(at, 6, L"oldclr") == 0;
        color.red = restore ? old.red : 0;
        color.green = restore ? old.green : 0;
        color.blue = restore ? old.blue : 0;
        return;
    }
    int channels[3];
    for (int k = 0; k < 3; ++k)
        channels[k] = HexDigit(text[at + 2 * k]) * 16 + HexDigit(text[at + 2 * k + 1]);
    color.red = channels[0];
    color.green = channels[1];
    color.blue = channels[2];
}

int ClampedToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void DrawPiece(Graphics& g, Font& font, int x, int y, const std::wstring& piece) {
    if (!piece.empty())
        font.DrawString(g, x, y, piece, g.color, g.clipRect);
}

} // namespace

void DrawString(Graphics& g, const std::wstring& text, int x, int y) {
    if (Font* font = g.GetFont())
        font->DrawString(g, x, y, text, g.color, g.clipRect);
}

int GetStringWidth(Graphics& g, const std::wstring& text) {
    Font* font = g.GetFont();
    return font ? font->StringWidth(text) : 0;
}

int WriteString(Graphics& g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                int first, int length, int oldColor) {
    Font* font = g.GetFont();
    if (!font)
        return 0;
    const long long size = static_cast<long long>(text.size());
    const long long start = std::clamp<long long>(first, 0, size);
    // A negative length runs to the end and a long one is cut there: of 10 characters, first 4
    // with length 20 covers 4 to 9.
    const long long end = (length < 0 || start + length > size) ? size : start + length;
    const Color old = oldColor == -1 ? g.GetColor() : Color(static_cast<uint32_t>(oldColor));

    if (draw && (justification == JustifyCenter || justification == JustifyRight)) {
        // The measuring call asks for left justification, so it does not recurse again, and it
        // leaves the colour alone. For width 200 and a text of 150, x moves by 25 when centred and
        // by 50 when right-justified; a text wider than width moves it left.
        const int measured = WriteString(g, text, x, y, width, JustifyLeft, false, first, length, oldColor);
        const long long room = (long long)width - measured;
        x = ClampedToInt(x + (justification == JustifyCenter ? room / 2 : room));
    }

    std::wstring piece;
    long long pen = 0;
    for (long long i = start; i < end;) {
        const wchar_t c = text[i];
        if (c == L'^' && g.writeColorCodes) {
            if (i + 1 < end && text[i + 1] == L'^') {
                piece += L'^';
                i += 2;
                continue;
            }
            // With end at 10 a code may start at 2 at the latest, filling 2 to 9. Text already
            // gathered is still written after the loop.
            if (i > end - CodeLength)
                break; // an incomplete code ends the text
            if (draw) {
                // The gathered piece has to go out before the code changes g.color, which
                // DrawPiece reads.
                DrawPiece(g, *font, ClampedToInt(x + pen), y, piece);
                ApplyColorCode(text, static_cast<size_t>(i + 1), g.color, old);
            }
            pen += font->StringWidth(piece);
            piece.clear();
            i += CodeLength;
            continue;
        }
        piece += c;
        ++i;
    }
    if (draw)
        DrawPiece(g, *font, ClampedToInt(x + pen), y, piece);
    return ClampedToInt(pen + font->StringWidth(piece));
}

int WriteWordWrapped(Graphics& g, const Rect& rect, const std::wstring& text, int lineSpacing,
                     int justification, int* maxWidth, int charLimit, int* lastWidth) {
    Font* font = g.GetFont();
    if (!font)
        return 0;
    const Color savedColor = g.GetColor();
    // The packed entry colour; opaque colours drop their alpha byte so that the
    // value can never read as -1 ("the colour at entry").
    uint32_t packed = savedColor.ToInt();
    if (savedColor.alpha == 255)
        packed &= 0x00FFFFFFu;
    // Passed to each WriteString call, so "oldclr" on a later line still restores the entry colour
    // after a code on an earlier one.
    const int entryColor = static_cast<int>(packed);

    const int spacing = lineSpacing == -1 ? font->GetLineSpacing() : lineSpacing;
    const int length = static_cast<int>(text.size());
    const int limit = charLimit < 0 ? length : charLimit;
    // Widths and offsets add up in 64 bits: font metrics come from data files.
    long long baseline = (long long)font->GetAscent() - font->GetAscentPadding();
    int lineStart = 0;
    // With lastWidth the text carries on from an earlier piece: its value uses up room on the
    // first line and shifts that line's start.
    long long currentWidth = lastWidth ? *lastWidth : 0;
    const int startOffset = lastWidth ? *lastWidth : 0;
    int firstLineOffset = startOffset;
    int breakAt = -1;
    wchar_t previous = 0;
    wchar_t lastScanned = 0;
    int widest = 0;
    int lastLineWidth = 0;
    bool stopped = false;

    // Writes [from, to) cut at the character limit; false when the limit leaves nothing.
    auto writeLine = [&](int from, int to, bool visible, int& lineWidth) {
        to = std::min(to, limit);
        if (to <= from)
            return false;
        lineWidth = WriteString(g, text, ClampedToInt((long long)rect.x + firstLineOffset),
                                ClampedToInt(rect.y + baseline), rect.width, justification, visible, from,
                                to - from, entryColor);
        return true;
    };

    int i = 0;
    while (i < length) {
        wchar_t c = text[i];
        lastScanned = c;
        if (c == L'^' && g.writeColorCodes && i + 1 < length) {
            if (text[i + 1] != L'^') {
                i += CodeLength; // a colour code takes no room
                continue;
            }
            ++i; // the pair measures as one caret
        } else if (c == L' ') {
            breakAt = i;
        } else if (c == L'\n') {
            breakAt = i;
            // One over the width, so that the newline ends the line below like an overflow.
            currentWidth = (long long)rect.width + 1;
            ++i;
        }
        currentWidth += font->CharWidthKern(c, previous);
        previous = c;
        if (currentWidth <= rect.width) {
            if (c != L'\n')
                ++i;
            continue;
        }

        // The line ends here.
        int lineWidth = 0;
        if (breakAt >= 0) {
            const double lineBaseline = std::trunc(rect.y + baseline + g.translateY);
            const bool visible = lineBaseline >= g.clipRect.y &&
                                 lineBaseline < (double)g.clipRect.y + g.clipRect.height + spacing;
            // A line out of sight is measured, not drawn, so the widest line counts it too.
            writeLine(lineStart, breakAt, visible, lineWidth);
            // Steps over the one space or newline broken at. Further spaces are dropped after a
            // space only, so an indent after a newline stays, and a second newline makes an empty
            // line.
            lineStart = breakAt + 1;
            if (text[breakAt] == L' ')
                while (lineStart < length && text[lineStart] == L' ')
                    ++lineStart;
        } else {
            // A word too long for the line is split before the character that did not fit; at
            // least one character is taken, or the scan would never advance.
            const int lineEnd = std::max(i, lineStart + 1);
            if (!writeLine(lineStart, lineEnd, true, lineWidth)) {
                stopped = true;
                break;
            }
            lineStart = lineEnd;
        }
        widest = std::max(widest, lineWidth);
        lastLineWidth = lineWidth;
        if (lineWidth < 0) {
            stopped = true;
            break;
        }
        baseline += spacing;
        currentWidth = 0;
        previous = 0;
        firstLineOffset = 0;
        breakAt = -1;
        // Goes back to measure the carried word again: if "hello world" overflows at its 'r', the
        // break is at 5 and the scan resumes at 6.
        i = lineStart;
    }

    if (!stopped) {
        int lineWidth = 0;
        if (lineStart < length) {
            if (writeLine(lineStart, length, true, lineWidth)) {
                widest = std::max(widest, lineWidth);
                lastLineWidth = lineWidth;
                baseline += spacing;
            }
        } else if (lastScanned == L'\n') {
            baseline += spacing; // an empty last line
            lastLineWidth = 0;
        }
    }

    g.SetColor(savedColor);
    if (maxWidth)
        *maxWidth = widest;
    if (lastWidth)
        *lastWidth = lastLineWidth;
    // baseline stands one line past the last, hence the subtraction. With ascent 12 and no
    // padding, descent 4, spacing 20 and two lines, 12 grows to 52 and the result is 4 + 52 - 20 =
    // 36.
    return ClampedToInt(font->GetDescent() + baseline - spacing);
}

int DrawStringWordWrapped(Graphics& g, const std::wstring& text, int x, int y, int wrapWidth, int lineSpacing,
                          int justification, int* maxWidth) {
    Font* font = g.GetFont();
    if (!font)
        return 0;
    // Takes off what WriteWordWrapped adds, so y is the first line's baseline. The height of 0 is
    // not read.
    const Rect rect(x, y - font->GetAscent() + font->GetAscentPadding(), wrapWidth, 0);
    return WriteWordWrapped(g, rect, text, lineSpacing, justification, maxWidth);
}

int GetWordWrappedHeight(Graphics& g, int wrapWidth, const std::wstring& text, int lineSpacing,
                         int* maxWidth) {
    // A separate context leaves the caller's colour untouched; with the rectangle's top at 0, the
    // returned bottom of the text is its height.
    Graphics measuring(nullptr);
    measuring.SetFont(g.GetFont());
    return WriteWordWrapped(measuring, Rect(0, 0, wrapWidth, 0), text, lineSpacing, JustifyLeft, maxWidth);
}

} // namespace Kit
