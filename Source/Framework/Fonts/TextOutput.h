#pragma once
#include "Framework/Util/Rect.h"

#include <string>

namespace Kit {

class Graphics;

// Text output on a drawing context with its current font. When the context's
// write-colour-codes flag is on, "^RRGGBB^" sets the red, green and blue of the
// colour for the rest of the call, "^oldclr^" restores those of the colour the
// outermost call began with, and "^^" writes one caret.

// The string with the font's own drawing, y being the baseline; nothing without a font.
void DrawString(Graphics& g, const std::wstring& text, int x, int y);
// The font's width of the string (colour codes are not interpreted); 0 without a font.
int GetStringWidth(Graphics& g, const std::wstring& text);

// Justification of WriteString and the wrapping operations.
enum Justification { JustifyLeft = -1, JustifyCenter = 0, JustifyRight = 1 };

// Writes characters [first, first + length) of the string (a negative length, or
// one past the end, means to the end) in a width starting at x, left, centred or
// right justified (any other value is left), interpreting colour codes. With draw
// false only measures. oldColor is a packed 0xAARRGGBB whose red, green and blue
// "^oldclr^" restores; -1 means the colour at entry. A code that starts fewer than
// 8 characters before the end stops the text. Returns the written width.
int WriteString(Graphics& g, const std::wstring& text, int x, int y, int width,
                int justification = JustifyLeft, bool draw = true, int first = 0, int length = -1,
                int oldColor = -1);

// Writes the string wrapped to the rectangle's width (at blanks, at line feeds, or
// inside a word that does not fit), the first baseline at rect.y + ascent - ascent
// padding. lineSpacing -1 is the font's; a negative charLimit writes everything.
// lastWidth, when given, is read as the first line's x offset and receives the
// width of the last line; maxWidth receives the widest line. Lines are written
// only where the clip can show them. The colour is restored afterwards. Returns the
// height of the block: font height - ascent padding + (lines - 1) x line spacing.
int WriteWordWrapped(Graphics& g, const Rect& rect, const std::wstring& text, int lineSpacing = -1,
                     int justification = JustifyLeft, int* maxWidth = nullptr, int charLimit = -1,
                     int* lastWidth = nullptr);
// WriteWordWrapped with y as the first baseline.
int DrawStringWordWrapped(Graphics& g, const std::wstring& text, int x, int y, int wrapWidth,
                          int lineSpacing = -1, int justification = JustifyLeft, int* maxWidth = nullptr);
// The height the wrapped string needs, measured with the context's font without drawing.
int GetWordWrappedHeight(Graphics& g, int wrapWidth, const std::wstring& text, int lineSpacing = -1,
                         int* maxWidth = nullptr);

} // namespace Kit
