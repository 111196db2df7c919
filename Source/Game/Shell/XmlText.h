#pragma once

#include <string>

class TiXmlElement;

namespace Kit {

// Text from a data file as the XML parser hands it over (entities replaced): decoded
// from UTF-8 when it is valid UTF-8, otherwise each byte taken as one character.
// Null gives an empty text.
std::wstring DecodeXmlText(const char* raw);

// The attribute of that name, decoded the same way; false (and empty) when absent.
bool GetDecodedAttr(const TiXmlElement* element, const char* name, std::wstring& out);

} // namespace Kit
