#pragma once

#include <string>

class TiXmlElement;
class TiXmlNode;

// How values and names are written into the save file and read back.
namespace Kit {

// Text goes into the file as UTF-8, so that every name is kept whatever its
// characters. Reading decodes well-formed UTF-8 and widens any other bytes one by
// one (the byte-wise form of older files); null gives an empty text.
std::string EncodeSaveText(const std::wstring& text);
std::wstring DecodeSaveText(const char* bytes);

// Whether the bytes can stand as an element tag that the XML reader reads back as
// an element of that name: a letter, "_" or a byte of a multi-byte character first,
// then those, digits, "-", "." or ":". Names stored as tags are checked with it
// before they are written: one odd name must not make the whole file unreadable.
bool IsSaveTagName(const std::string& bytes);

// Appends an empty child element whose tag is the name; null (and nothing
// appended, a line in the debug output) when the name cannot be a tag.
TiXmlElement* AppendNamedChild(TiXmlElement& parent, const std::wstring& name, const char* listName);
// The name a child node stands for: its tag (any node's value) decoded.
std::wstring NodeName(const TiXmlNode& node);

// A float as the shortest decimal text that reads back as the same float, without
// exponent ("150.5", "12", "0.1"); a value that is not finite is written as "0".
std::string FormatSaveFloat(float value);
void SetFloatAttribute(TiXmlElement& element, const char* name, float value);
void SetIntAttribute(TiXmlElement& element, const char* name, int value);
void SetTextAttribute(TiXmlElement& element, const char* name, const std::wstring& value);
// Empty when the attribute is absent.
std::wstring TextAttribute(const TiXmlElement& element, const char* name);

} // namespace Kit
