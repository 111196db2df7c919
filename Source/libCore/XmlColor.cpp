/*
 * Reads colours from XML either as one packed number or as four separate channel attributes; the
 * node overloads convert to an element and pass a null or non-element node on as null.
 */
#include "libCore/XmlColor.h"

#include "libCore/CommandString.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdint>

namespace Kit {

bool ParseColorValue(const std::wstring& text, Color& out) {
    if (text.empty())
        return false;
    // Unsigned, so the shift for alpha brings in no sign bits: 0x80102030 gives red 16, green 32,
    // blue 48 and alpha 128.
    const uint32_t packed = static_cast<uint32_t>(StringToInt(text));
    out = Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                static_cast<int>(packed & 0xFF), static_cast<int>(packed >> 24));
    return true;
}

bool GetXmlColorValueAttr(const TiXmlElement* element, const std::wstring& name, Color& out) {
    std::wstring value;
    return GetXmlStringAttr(element, name, value) && ParseColorValue(value, out);
}

bool GetXmlColorValueAttr(const TiXmlNode* node, const std::wstring& name, Color& out) {
    return GetXmlColorValueAttr(node ? node->ToElement() : nullptr, name, out);
}

bool GetXmlColorText(const TiXmlElement* element, Color& out) {
    std::wstring text;
    // GetXmlText is also true for an element without text; the empty test in ParseColorValue turns
    // that into false.
    return GetXmlText(element, text) && ParseColorValue(text, out);
}

bool GetXmlColorAttrs(const TiXmlElement* element, Color& out, const Color& defaultColor) {
    auto channel = [element](const char* name, int fallback) {
        std::wstring value;
        return GetXmlStringAttr(element, name, value) ? ParseIntStreamOrZero(value) : fallback;
    };
    out = defaultColor;
    if (!element)
        return true;
    // The four channels are read before out is assigned, so out and defaultColor may be the same
    // object.
    out = Color(channel("red", defaultColor.red), channel("green", defaultColor.green),
                channel("blue", defaultColor.blue), channel("alpha", defaultColor.alpha));
    return true;
}

bool GetXmlColorAttrs(const TiXmlNode* node, Color& out, const Color& defaultColor) {
    return GetXmlColorAttrs(node ? node->ToElement() : nullptr, out, defaultColor);
}

} // namespace Kit
