#include "Framework/Widgets/WidgetServices.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetHost.h"
#include "Framework/Widgets/WidgetManager.h"

namespace Kit {
namespace WidgetServices {
namespace {

SystemFontFactory fontFactory = nullptr;

} // namespace

void SetSystemFontFactory(SystemFontFactory factory) {
    fontFactory = factory;
}

std::unique_ptr<Font> CreateSystemFont(const std::string& face, int pointSize, int charSet, bool bold,
                                       bool italic, bool underline) {
    if (fontFactory)
        return fontFactory(face, pointSize, charSet, bold, italic, underline);
    // The character set picks nothing here: the system font covers Latin-1.
    return std::make_unique<SysFont>(face, pointSize, bold, italic, underline);
}

std::unique_ptr<Font> Duplicate(const Font* font) {
    return font ? font->Duplicate() : nullptr;
}

int Width(Font* font, const std::wstring& text) {
    return font ? font->StringWidth(text) : 0;
}

void DrawString(Graphics* g, const std::wstring& text, int x, int y) {
    if (!text.empty())
        Kit::DrawString(*g, text, x, y);
}

WidgetHost* HostOf(const Widget& widget) {
    if (widget.manager && widget.manager->host)
        return widget.manager->host;
    return GetDefaultWidgetHost();
}

void SetCursor(const Widget& widget, int number) {
    if (WidgetHost* host = HostOf(widget))
        host->SetCursor(number);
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
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

} // namespace WidgetServices
} // namespace Kit
