#pragma once

#include "Framework/Graphics/Color.h"

#include <string>

class TiXmlElement;
class TiXmlNode;

// Colours in data files. A packed colour value is 0xAARRGGBB and always takes its
// alpha from the top byte: "0xFFFF0000" is opaque red, "16777215" is white at
// alpha 0. Hexadecimal needs the lower-case "0x".
namespace Kit {

// False for an empty text; otherwise the packed value and true.
bool ParseColorValue(const std::wstring& text, Color& out);
// False when the attribute is absent (or the element null).
bool GetXmlColorValueAttr(const TiXmlElement* element, const std::wstring& name, Color& out);
bool GetXmlColorValueAttr(const TiXmlNode* node, const std::wstring& name, Color& out);
// The element's text as a packed colour; false when there is no text.
bool GetXmlColorText(const TiXmlElement* element, Color& out);
// Attributes "red", "green", "blue", "alpha" as decimal ints (0 when unreadable);
// a missing one takes that channel of the default, a null element the default
// colour. Always true.
bool GetXmlColorAttrs(const TiXmlElement* element, Color& out, const Color& defaultColor);
bool GetXmlColorAttrs(const TiXmlNode* node, Color& out, const Color& defaultColor);

} // namespace Kit
