#pragma once

#include <string>

namespace Kit {

// Resolves text ids for button and label texts and dialog headers: a copy of the
// text service's string for the id (the id itself when there is no such text).
class TextCacher {
public:
    static TextCacher& Instance();
    std::wstring GetText(const std::wstring& id) const;
};

// The game-wide filter a button passes its text through before showing it; it
// returns the text unchanged.
class TextParser {
public:
    static TextParser& Instance();
    std::wstring Parse(const std::wstring& text) const { return text; }
};

} // namespace Kit
