#pragma once
#include "Framework/Util/Rect.h"

#include <memory>
#include <string>

namespace Kit {

class Font;
class Graphics;
class Widget;
class WidgetHost;

// Font and host services shared by the stock widgets.
namespace WidgetServices {

// The face of the fonts the stock widgets make for themselves.
constexpr const char* StockFontFace = "Arial Unicode MS";

// The system font a widget makes for itself when it was given none; null when the
// system has no fonts (the widget then draws no text). The font of the same
// arguments is opened once for the process and each widget gets a copy of it:
// opening one asks the system for the file and reads it, most of a millisecond,
// and the buttons make theirs as they are first drawn, in a screen's first frame.
std::unique_ptr<Font> CreateSystemFont(const std::string& face, int pointSize, int charSet, bool bold,
                                       bool italic, bool underline);
// Opens the stock widgets' own fonts (of StockFontFace), so that the first frame
// of a screen does not: for a loading thread.
void PrepareStockFonts();
// Lets the fonts kept for copies go (the game's teardown): they hold the system's
// font faces, which are not left to the program's static destructors.
void ForgetKeptFonts();
// Lets the program decide how system fonts are made (tests use a fixed font). Null
// restores the built-in choice, the font library's system font.
using SystemFontFactory = std::unique_ptr<Font> (*)(const std::string& face, int pointSize, int charSet,
                                                    bool bold, bool italic, bool underline);
void SetSystemFontFactory(SystemFontFactory factory);

// A copy of a font, or null.
std::unique_ptr<Font> Duplicate(const Font* font);

// Width of a text in a font; 0 without a font.
int Width(Font* font, const std::wstring& text);

// Draws the text in g's font and colour with its left edge at x and its baseline at
// y, colour codes not interpreted. Nothing without a font.
void DrawString(Graphics* g, const std::wstring& text, int x, int y);

// The host a widget belongs to: its manager's, else the default host (null when
// there is none).
WidgetHost* HostOf(const Widget& widget);
// Sets the host's cursor number when there is a host.
void SetCursor(const Widget& widget, int number);

// Latin-1 conversions of the clipboard and the movie commands: characters above
// 255 become '?'.
std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);

} // namespace WidgetServices
} // namespace Kit
