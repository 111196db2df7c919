#pragma once

#include <string>

namespace Kit {

// Wide texts in the order of their UTF-16 code units: the order of the food
// manager's maps and sorted lists, the same on every platform whatever the width
// of wchar_t (a character above U+FFFF sorts by its high surrogate, after
// U+D7FF and before U+E000).
bool Utf16Less(const std::wstring& a, const std::wstring& b);

struct Utf16Order {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return Utf16Less(a, b); }
};

} // namespace Kit
