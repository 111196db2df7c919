/*
 * Supplies empty defaults: both character widths route through StringWidth, so overriding that one
 * method changes all three measurements.
 */
#include "Framework/Fonts/Font.h"

namespace Kit {

int Font::StringWidth(const std::wstring&) {
    return 0;
}

int Font::CharWidth(wchar_t c) {
    return StringWidth(std::wstring(1, c));
}

int Font::CharWidthKern(wchar_t c, wchar_t) {
    return CharWidth(c);
}

void Font::DrawString(Graphics&, int, int, const std::wstring&, const Color&, const Rect&) {}

} // namespace Kit
