#include "Framework/Widgets/WidgetServices.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Fonts/TextOutput.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetHost.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/SystemFont.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Kit {
namespace WidgetServices {
namespace {

SystemFontFactory fontFactory = nullptr;

// What a widget asks CreateSystemFont for.
struct FontArguments {
    std::string face;
    int pointSize = 0;
    int charSet = 0;
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontArguments& other) const {
        return face == other.face && pointSize == other.pointSize && charSet == other.charSet &&
               bold == other.bold && italic == other.italic && underline == other.underline;
    }
};

// A system font opened for widgets, kept for copies of it.
struct KeptFont {
    FontArguments arguments;
    // The private fonts as the font was opened: after a change the face's name may
    // open another font.
    uint64_t privateFontChanges = 0;
    std::unique_ptr<Font> font;
};

// Widgets are drawn on the main thread and built on loading threads.
std::mutex keptFontsLock;
std::vector<KeptFont> keptFonts;

} // namespace

void SetSystemFontFactory(SystemFontFactory factory) {
    fontFactory = factory;
}

std::unique_ptr<Font> CreateSystemFont(const std::string& face, int pointSize, int charSet, bool bold,
                                       bool italic, bool underline) {
    if (fontFactory)
        return fontFactory(face, pointSize, charSet, bold, italic, underline);
    const FontArguments arguments{face, pointSize, charSet, bold, italic, underline};
    const uint64_t changes = Platform::PrivateFontChanges();
    {
        std::lock_guard<std::mutex> lock(keptFontsLock);
        for (const KeptFont& kept : keptFonts)
            if (kept.arguments == arguments && kept.privateFontChanges == changes)
                return kept.font->Duplicate();
    }
    // Opened outside the lock: another thread's copies need not wait for it.
    // The character set picks nothing here: the system font covers Latin-1.
    std::unique_ptr<Font> opened = std::make_unique<SysFont>(face, pointSize, bold, italic, underline);
    std::unique_ptr<Font> copy = opened->Duplicate();
    std::lock_guard<std::mutex> lock(keptFontsLock);
    auto same = std::find_if(keptFonts.begin(), keptFonts.end(),
                             [&](const KeptFont& kept) { return kept.arguments == arguments; });
    if (same == keptFonts.end())
        keptFonts.push_back(KeptFont{arguments, changes, std::move(opened)});
    else
        *same = KeptFont{arguments, changes, std::move(opened)};
    return copy;
}

void ForgetKeptFonts() {
    std::lock_guard<std::mutex> lock(keptFontsLock);
    keptFonts.clear();
}

void PrepareStockFonts() {
    // The sizes the stock widgets ask for: buttons, edits and hints, a dialog's
    // lines and its header.
    for (int pointSize : {10, 12, 14})
        CreateSystemFont(StockFontFace, pointSize, 0, false, false, false);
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
