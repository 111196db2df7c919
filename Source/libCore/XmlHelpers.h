#pragma once

#include "Framework/Files/PakScrambler.h"
#include "Framework/Util/Rect.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// Helpers over TinyXML that every data reader uses, with one set of value
// conventions:
// - int: decimal, or hexadecimal (read from the start) when the text contains "0x";
// - bool: true only for "TRUE" in any letter case;
// - points, colour channels, rectangles and int pairs: decimal only;
// - values are widened byte by byte, names and written values narrowed the same way.
// A null element is always accepted and gives the documented default.
namespace Kit {

// --- Loading and saving ----------------------------------------------------------
// Reads through the archive layer (archive entry first, then the disk). False for a
// missing, unreadable or empty file and for a parse error. With `scrambled` the text
// is unscrambled first with `key` (null: the archive layer's default key state).
// The scrambling keeps a casual reader from editing a save file; it is obfuscation,
// not protection: the key is built into the program.
bool LoadXmlDocument(const std::wstring& path, TiXmlDocument& document, bool scrambled = false,
                     const PakKeyState* key = nullptr);
bool LoadXmlDocumentA(const std::string& path, TiXmlDocument& document, bool scrambled = false,
                      const PakKeyState* key = nullptr);
// The printed document, scrambled when asked.
bool PrintXmlDocument(const TiXmlDocument& document, std::string& out, bool scrambled = false,
                      const PakKeyState* key = nullptr);
// Parses bytes as the loaders do once the file is read (unscrambled first when
// asked); false for empty bytes and for a parse error.
bool ParseXmlDocument(std::string bytes, TiXmlDocument& document, bool scrambled = false,
                      const PakKeyState* key = nullptr);

// --- Lookup ----------------------------------------------------------------------
// "A/B/C": the first child element named A, its first child named B, and so on;
// empty names are skipped. A path ending in "/" gives the first child element of
// whatever element it reached.
TiXmlElement* FindXmlElementByPath(TiXmlNode* node, const std::wstring& path);
const TiXmlElement* FindXmlElementByPath(const TiXmlNode* node, const std::wstring& path);
bool IsXmlElement(const TiXmlNode* node);
bool IsXmlComment(const TiXmlNode* node);

// --- Attribute readers -----------------------------------------------------------
// Present: the value and true. Absent or null element: false and `out` unchanged
// (GetXmlStringAttr empties it).
bool GetXmlIntAttr(const TiXmlElement* element, const std::wstring& name, int& out);
bool GetXmlIntAttr(const TiXmlElement* element, const char* name, int& out);
bool GetXmlIntAttr(const TiXmlNode* node, const std::wstring& name, int& out);
bool GetXmlIntAttr(const TiXmlNode* node, const char* name, int& out);
bool GetXmlFloatAttr(const TiXmlElement* element, const std::wstring& name, float& out);
bool GetXmlFloatAttr(const TiXmlElement* element, const char* name, float& out);
bool GetXmlFloatAttr(const TiXmlNode* node, const std::wstring& name, float& out);
bool GetXmlFloatAttr(const TiXmlNode* node, const char* name, float& out);
bool GetXmlBoolAttr(const TiXmlElement* element, const std::wstring& name, bool defaultValue);
bool GetXmlBoolAttr(const TiXmlElement* element, const char* name, bool defaultValue);
bool GetXmlBoolAttr(const TiXmlNode* node, const std::wstring& name, bool defaultValue);
bool GetXmlBoolAttr(const TiXmlNode* node, const char* name, bool defaultValue);
bool GetXmlStringAttr(const TiXmlElement* element, const std::wstring& name, std::wstring& out);
bool GetXmlStringAttr(const TiXmlElement* element, const char* name, std::wstring& out);
bool GetXmlStringAttr(const TiXmlNode* node, const std::wstring& name, std::wstring& out);
bool GetXmlStringAttr(const TiXmlNode* node, const char* name, std::wstring& out);
// Four decimal ints cut at blanks and commas: x, y, width, height.
bool GetXmlRectAttr(const TiXmlElement* element, const std::wstring& name, Rect& out);
bool GetXmlRectAttr(const TiXmlNode* node, const std::wstring& name, Rect& out);
// Two decimal ints cut at blanks and commas; false (outs unchanged) with fewer.
bool GetXmlIntPairAttr(const TiXmlElement* element, const std::wstring& name, int& first, int& second);
bool GetXmlIntPairAttr(const TiXmlNode* node, const std::wstring& name, int& first, int& second);
// The point in the attribute as "x y" or "x,y"; false when the attribute is absent.
bool ReadPointAttribute(const TiXmlElement* element, const std::wstring& name, Point& out);

// Attributes "x" and "y"; a missing one reads 0. False only for a null element.
bool GetXmlPoint(const TiXmlElement* element, int& x, int& y);
bool GetXmlPoint(const TiXmlNode* node, int& x, int& y);
bool GetXmlPointF(const TiXmlElement* element, float& x, float& y);
bool GetXmlPointF(const TiXmlNode* node, float& x, float& y);

// --- Element-text readers (the element's first text child) ------------------------
// No text: `out` empty and true; null element: `out` emptied and false.
bool GetXmlText(const TiXmlElement* element, std::wstring& out);
bool GetXmlText(const TiXmlNode* node, std::wstring& out);
// The text as the player reads it (labels, hints): decoded from UTF-8 when it is
// well-formed UTF-8 (a document that declares that encoding keeps its text so),
// otherwise one character per byte; GetXmlText's results otherwise.
bool GetXmlDisplayText(const TiXmlElement* element, std::wstring& out);
// With text: the value and true; otherwise `out` = the default and false.
bool GetXmlIntText(const TiXmlElement* element, int& out, int defaultValue);
bool GetXmlIntTextNoDefault(const TiXmlElement* element, int& out); // out unchanged on false
bool GetXmlFloatText(const TiXmlElement* element, float& out, float defaultValue = 0.0f);
bool GetXmlFloatText(const TiXmlNode* node, float& out, float defaultValue = 0.0f);
bool GetXmlDoubleText(const TiXmlElement* element, double& out, double defaultValue);
bool GetXmlBoolText(const TiXmlElement* element, bool defaultValue);
bool GetXmlBoolText(const TiXmlNode* node, bool defaultValue);
bool GetXmlRectText(const TiXmlElement* element, Rect& out);
bool GetXmlTextChar(const TiXmlElement* element, wchar_t& out, wchar_t defaultValue);
// Two pieces cut at "," ";" and blanks (missing ones empty). False only for a null
// element.
bool GetXmlStringPairText(const TiXmlElement* element, std::wstring& first, std::wstring& second);

// --- Writers ---------------------------------------------------------------------
bool SetXmlIntAttr(TiXmlElement* element, const std::wstring& name, int value);
bool SetXmlStringAttr(TiXmlElement* element, const std::wstring& name, const std::wstring& value);

// --- Value parsers ---------------------------------------------------------------
// Always true; fewer than four numbers give an all-zero rectangle.
bool ParseRect(const std::wstring& text, Rect& out);

} // namespace Kit
