#include "Game/Shell/XmlText.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/Conversions.h"

#include <tinyxml.h>

#include <cstring>

namespace Kit {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Utf8ToWide marks every malformed byte with U+FFFD; the text is valid UTF-8 when
// the decoded text holds no more of them than the bytes spell out themselves.
size_t Count(const std::wstring& text, wchar_t c) {
    size_t count = 0;
    for (wchar_t x : text)
        count += x == c;
    return count;
}

size_t CountEncodedReplacements(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("\xEF\xBF\xBD"); at != std::string::npos;
         at = text.find("\xEF\xBF\xBD", at + 3))
        ++count;
    return count;
}

} // namespace

std::wstring DecodeXmlText(const char* raw) {
    if (!raw || !*raw)
        return std::wstring();
    std::string bytes(raw, std::strlen(raw));
    std::wstring decoded = Utf8ToWide(bytes);
    if (Count(decoded, kReplacement) != CountEncodedReplacements(bytes))
        return WidenString(bytes);
    return decoded;
}

bool GetDecodedAttr(const TiXmlElement* element, const char* name, std::wstring& out) {
    const char* raw = element ? element->Attribute(name) : nullptr;
    out = DecodeXmlText(raw);
    return raw != nullptr;
}

} // namespace Kit
