/*
 * Turns names and numbers into the text of TinyXML tags and attributes, and back. Names pass
 * through one encode and decode pair whether they end up as tags or attribute values, while floats
 * and ints become strings before TinyXML sees them.
 */
#include "Game/Progress/SaveText.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/Conversions.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace Kit {

std::string EncodeSaveText(const std::wstring& text) {
    return WideToUtf8(text);
}

std::wstring DecodeSaveText(const char* bytes) {
    if (!bytes)
        return {};
    std::string raw(bytes);
    std::wstring out;
    if (TryUtf8ToWide(raw, out))
        return out;
    return WidenString(raw);
}

namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool IsSaveTagName(const std::string& bytes) {
    if (bytes.empty())
        return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The unsigned copy matters here: as a signed char, no byte could reach 0x80 and every
        // non-ASCII name would be refused.
        bool fits = IsAsciiLetter(c) || c == '_' || c >= 0x80;
        // These may follow but not lead: "a7" passes, "7a" does not.
        if (i > 0)
            fits = fits || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
        if (!fits)
            return false;
    }
    return true;
}

TiXmlElement* AppendNamedChild(TiXmlElement& parent, const std::wstring& name, const char* listName) {
    std::string tag = EncodeSaveText(name);
    if (!IsSaveTagName(tag)) {
        WriteDebugOutput(FormatString("Save file: %s entry \"%s\" is not a valid element name; not saved\n",
                                      listName, tag.c_str()));
        return nullptr;
    }
    // TinyXML inserts a copy of the temporary, so the pointer returned is to the copy, which the
    // parent owns.
    return parent.InsertEndChild(TiXmlElement(tag))->ToElement();
}

std::wstring NodeName(const TiXmlNode& node) {
    return DecodeSaveText(node.Value());
}

std::string FormatSaveFloat(float value) {
    // to_chars would write "inf" or "nan", which ReadSavedAmount does not take as numbers.
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    // Ignores the locale, so the decimal point is "." as the classic-locale readers expect. It
    // adds no terminating null, hence the end taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

void SetFloatAttribute(TiXmlElement& element, const char* name, float value) {
    element.SetAttribute(name, FormatSaveFloat(value));
}

void SetIntAttribute(TiXmlElement& element, const char* name, int value) {
    element.SetAttribute(name, std::to_string(value));
}

void SetTextAttribute(TiXmlElement& element, const char* name, const std::wstring& value) {
    element.SetAttribute(name, EncodeSaveText(value));
}

std::wstring TextAttribute(const TiXmlElement& element, const char* name) {
    return DecodeSaveText(element.Attribute(name));
}

} // namespace Kit
