/*
 * Loads, prints and searches TinyXML documents and converts their attributes and texts to plain
 * values. A scrambled file is read whole, unscrambled in memory and then parsed; printing goes the
 * other way, from document to bytes to scrambled bytes. The attribute overloads for nodes and wide
 * names narrow down to one element version, which fetches the raw bytes, widens them and converts
 * the result. The text readers do the same with the element's first text child. No state is kept
 * between calls.
 */
#include "libCore/XmlHelpers.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandString.h"
#include "libCore/Conversions.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace Kit {

namespace {

// Serves both directions: ParseXmlDocument unscrambles with it and PrintXmlDocument scrambles. It
// works on a copy of the key state, so the caller's key stays as it was for the next call.
void ScrambleInPlace(std::string& text, const PakKeyState* key) {
    PakKeyState state = key ? *key : PakKeyState::Initial();
    GetSharedPakInterface().Scramble(text.data(), text.data(), static_cast<int>(text.size()), state);
}

// The document as its own Print writes it to a file.
bool PrintDocument(const TiXmlDocument& document, std::string& out) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* memory = open_memstream(&buffer, &length);
    if (!memory)
        return false;
    document.Print(memory, 0);
    bool ok = std::ferror(memory) == 0;
    // fclose stands first so that it runs even after a write error. The buffer and length are only
    // final once the stream is closed or flushed, so they are read after this line.
    ok = std::fclose(memory) == 0 && ok;
    if (ok && buffer)
        out.assign(buffer, length);
    // The stream's buffer belongs to the caller, also when printing failed.
    std::free(buffer);
    return ok;
}

// Byte by byte, the inverse of the widening; a character above 255 cannot be
// stored that way and is written as '?' rather than losing the whole value.
std::string NarrowValue(const std::wstring& value) {
    std::string out;
    out.reserve(value.size());
    // The unsigned cast sends a negative wchar_t, possible where the type is signed, to '?' as
    // well.
    for (wchar_t c : value)
        out += static_cast<uint32_t>(c) <= 255 ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
    return out;
}

// A node of another kind, such as a comment, gives null, so the node overloads treat it like a
// missing element.
const TiXmlElement* AsElement(const TiXmlNode* node) {
    return node ? node->ToElement() : nullptr;
}

const char* RawAttribute(const TiXmlElement* element, const std::string& name) {
    return element ? element->Attribute(name.c_str()) : nullptr;
}

// The first text child's bytes, or null when there is none.
const char* RawText(const TiXmlElement* element) {
    // Comments and child elements ahead of the text are passed over. The element must not be null;
    // both callers test it first.
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* text = child->ToText())
            return text->Value();
    return nullptr;
}

// Present element with text: true and the widened text.
bool ElementText(const TiXmlElement* element, std::wstring& out) {
    const char* raw = element ? RawText(element) : nullptr;
    if (!raw)
        return false;
    out = WidenCString(raw);
    return true;
}

} // namespace

// An unscrambled file goes to the framework's loader, which takes the document first, and the key
// is ignored. A scrambled one is read here, because its bytes must be changed before the parser
// sees them.
bool LoadXmlDocumentA(const std::string& path, TiXmlDocument& document, bool scrambled,
                      const PakKeyState* key) {
    if (!scrambled)
        return LoadXmlDocument(document, path);
    document.Clear();
    document.SetValue(path); // named in the line of a refusal
    PakFilePtr file(OpenPakOrDiskFile(path, "rb", FileKind::Data));
    if (!file)
        return false;
    SeekPakOrDiskFile(file.get(), 0, SEEK_END);
    const int length = TellPakOrDiskFile(file.get());
    SeekPakOrDiskFile(file.get(), 0, SEEK_SET);
    // Stops an empty file, and a negative length before the cast to size_t could make it huge.
    if (length <= 0)
        return false;
    std::string text(static_cast<size_t>(length), '\0');
    // With an element size of 1 the result counts bytes, so a short read is a failure.
    if (ReadPakOrDiskFile(text.data(), 1, text.size(), file.get()) != text.size())
        return false;
    file.reset();
    return ParseXmlDocument(std::move(text), document, true, key);
}

// Takes the bytes by value, so unscrambling in place changes this function's own string. On empty
// input the document is left cleared.
bool ParseXmlDocument(std::string bytes, TiXmlDocument& document, bool scrambled, const PakKeyState* key) {
    document.Clear();
    if (bytes.empty())
        return false;
    if (scrambled)
        ScrambleInPlace(bytes, key);
    return ParseXmlText(document, std::move(bytes));
}

bool PrintXmlDocument(const TiXmlDocument& document, std::string& out, bool scrambled,
                      const PakKeyState* key) {
    out.clear();
    // On failure out stays empty, since PrintDocument assigns it only after a successful close.
    if (!PrintDocument(document, out))
        return false;
    if (scrambled)
        ScrambleInPlace(out, key);
    return true;
}

bool LoadXmlDocument(const std::wstring& path, TiXmlDocument& document, bool scrambled,
                     const PakKeyState* key) {
    return LoadXmlDocumentA(NarrowString(path), document, scrambled, key);
}

// Walks down one level per name and gives up at the first name not found. For "A/B/" the walk ends
// at B and the result is B's first child element; "/" alone has no names, so it gives the first
// child element of the node itself.
const TiXmlElement* FindXmlElementByPath(const TiXmlNode* node, const std::wstring& path) {
    if (!node || path.empty())
        return nullptr;
    const TiXmlNode* current = node;
    for (const std::wstring& name : SplitWideString(path, L"/")) {
        current = current->FirstChildElement(NarrowString(name).c_str());
        if (!current)
            return nullptr;
    }
    if (path.back() == L'/')
        return current->FirstChildElement();
    return current->ToElement();
}

TiXmlElement* FindXmlElementByPath(TiXmlNode* node, const std::wstring& path) {
    // The static_cast picks the const overload; without it this function would call itself for
    // ever. Casting const away is sound because the caller passed a non-const node.
    return const_cast<TiXmlElement*>(FindXmlElementByPath(static_cast<const TiXmlNode*>(node), path));
}

bool IsXmlElement(const TiXmlNode* node) {
    return node && node->Type() == TiXmlNode::TINYXML_ELEMENT;
}
bool IsXmlComment(const TiXmlNode* node) {
    return node && node->Type() == TiXmlNode::TINYXML_COMMENT;
}

// --- Attributes --------------------------------------------------------------------

bool GetXmlIntAttr(const TiXmlElement* element, const char* name, int& out) {
    // A null name becomes an empty one, since a std::string must not be built from a null pointer.
    const char* raw = RawAttribute(element, name ? name : "");
    if (!raw)
        return false;
    // True reports that the attribute exists, not that its text was a readable number.
    out = StringToInt(WidenCString(raw));
    return true;
}
bool GetXmlIntAttr(const TiXmlElement* element, const std::wstring& name, int& out) {
    // The temporary narrow string lives until the end of the full expression, so its pointer stays
    // valid during the call.
    return GetXmlIntAttr(element, NarrowString(name).c_str(), out);
}
bool GetXmlIntAttr(const TiXmlNode* node, const std::wstring& name, int& out) {
    return GetXmlIntAttr(AsElement(node), name, out);
}
bool GetXmlIntAttr(const TiXmlNode* node, const char* name, int& out) {
    return GetXmlIntAttr(AsElement(node), name, out);
}

bool GetXmlFloatAttr(const TiXmlElement* element, const char* name, float& out) {
    const char* raw = RawAttribute(element, name ? name : "");
    if (!raw)
        return false;
    out = StringToFloat(WidenCString(raw));
    return true;
}
bool GetXmlFloatAttr(const TiXmlElement* element, const std::wstring& name, float& out) {
    return GetXmlFloatAttr(element, NarrowString(name).c_str(), out);
}
bool GetXmlFloatAttr(const TiXmlNode* node, const std::wstring& name, float& out) {
    return GetXmlFloatAttr(AsElement(node), name, out);
}
bool GetXmlFloatAttr(const TiXmlNode* node, const char* name, float& out) {
    return GetXmlFloatAttr(AsElement(node), name, out);
}

// Returns the value itself, so a caller cannot tell an absent attribute from one equal to the
// default. The default covers absence only: a present "1" reads as false even when the default is
// true.
bool GetXmlBoolAttr(const TiXmlElement* element, const char* name, bool defaultValue) {
    const char* raw = RawAttribute(element, name ? name : "");
    return raw ? StringToBool(WidenCString(raw)) : defaultValue;
}
bool GetXmlBoolAttr(const TiXmlElement* element, const std::wstring& name, bool defaultValue) {
    return GetXmlBoolAttr(element, NarrowString(name).c_str(), defaultValue);
}
bool GetXmlBoolAttr(const TiXmlNode* node, const std::wstring& name, bool defaultValue) {
    return GetXmlBoolAttr(AsElement(node), name, defaultValue);
}
bool GetXmlBoolAttr(const TiXmlNode* node, const char* name, bool defaultValue) {
    return GetXmlBoolAttr(AsElement(node), name, defaultValue);
}

bool GetXmlStringAttr(const TiXmlElement* element, const char* name, std::wstring& out) {
    const char* raw = RawAttribute(element, name ? name : "");
    // Assigned before presence is reported, so an absent attribute empties out. An attribute
    // present but empty gives the same empty text with true.
    out = WidenCString(raw);
    return raw != nullptr;
}
bool GetXmlStringAttr(const TiXmlElement* element, const std::wstring& name, std::wstring& out) {
    return GetXmlStringAttr(element, NarrowString(name).c_str(), out);
}
bool GetXmlStringAttr(const TiXmlNode* node, const std::wstring& name, std::wstring& out) {
    return GetXmlStringAttr(AsElement(node), name, out);
}
bool GetXmlStringAttr(const TiXmlNode* node, const char* name, std::wstring& out) {
    return GetXmlStringAttr(AsElement(node), name, out);
}

bool GetXmlRectAttr(const TiXmlElement* element, const std::wstring& name, Rect& out) {
    std::wstring value;
    if (!GetXmlStringAttr(element, name, value))
        return false;
    // ParseRect is always true, so "1 2 3" gives true and an all-zero rectangle; only an absent
    // attribute leaves out unchanged.
    return ParseRect(value, out);
}

bool GetXmlIntPairAttr(const TiXmlElement* element, const std::wstring& name, int& first, int& second) {
    std::wstring value;
    if (!GetXmlStringAttr(element, name, value))
        return false;
    std::vector<int> numbers;
    // Both outputs are written only after this count. Further numbers are ignored: "10,20,30"
    // gives 10 and 20.
    if (SplitStringToInts(numbers, value, L" ,") < 2)
        return false;
    first = numbers[0];
    second = numbers[1];
    return true;
}

bool GetXmlRectAttr(const TiXmlNode* node, const std::wstring& name, Rect& out) {
    return GetXmlRectAttr(AsElement(node), name, out);
}

bool GetXmlIntPairAttr(const TiXmlNode* node, const std::wstring& name, int& first, int& second) {
    return GetXmlIntPairAttr(AsElement(node), name, first, second);
}

bool ReadPointAttribute(const TiXmlElement* element, const std::wstring& name, Point& out) {
    std::wstring value;
    if (!GetXmlStringAttr(element, name, value))
        return false;
    // The point (0, 0) is the fallback handed to the parser; the result is true whenever the
    // attribute exists.
    out = ParsePointW(value, Point(0, 0));
    return true;
}

bool GetXmlPoint(const TiXmlElement* element, int& x, int& y) {
    if (!element)
        return false;
    std::wstring value;
    // An element with x="12" and no y gives 12 and 0. The shared string needs no clearing, as each
    // read overwrites it. Unlike GetXmlIntAttr, this parser takes no hexadecimal.
    x = GetXmlStringAttr(element, "x", value) ? ParseIntStreamOrZero(value) : 0;
    y = GetXmlStringAttr(element, "y", value) ? ParseIntStreamOrZero(value) : 0;
    return true;
}
bool GetXmlPoint(const TiXmlNode* node, int& x, int& y) {
    return GetXmlPoint(AsElement(node), x, y);
}

// As GetXmlPoint, with fractions; a null element leaves both outputs unchanged.
bool GetXmlPointF(const TiXmlElement* element, float& x, float& y) {
    if (!element)
        return false;
    std::wstring value;
    x = GetXmlStringAttr(element, "x", value) ? ParseFloatStream(value, 0.0f) : 0.0f;
    y = GetXmlStringAttr(element, "y", value) ? ParseFloatStream(value, 0.0f) : 0.0f;
    return true;
}
bool GetXmlPointF(const TiXmlNode* node, float& x, float& y) {
    return GetXmlPointF(AsElement(node), x, y);
}

// --- Element text ------------------------------------------------------------------

bool GetXmlText(const TiXmlElement* element, std::wstring& out) {
    out.clear();
    if (!element)
        return false;
    // The result is dropped on purpose: without a text child, out stays empty from the clear above
    // and the answer is still true.
    ElementText(element, out);
    return true;
}
bool GetXmlText(const TiXmlNode* node, std::wstring& out) {
    return GetXmlText(AsElement(node), out);
}

bool GetXmlDisplayText(const TiXmlElement* element, std::wstring& out) {
    out.clear();
    if (!element)
        return false;
    if (const char* raw = RawText(element))
        out = DecodeTextBytes(raw);
    return true;
}

bool GetXmlIntText(const TiXmlElement* element, int& out, int defaultValue) {
    std::wstring text;
    bool found = ElementText(element, text);
    // The default stands in for missing text only; text that is present goes to the converter, and
    // the result is true whatever comes out.
    out = found ? StringToInt(text) : defaultValue;
    return found;
}

bool GetXmlIntTextNoDefault(const TiXmlElement* element, int& out) {
    std::wstring text;
    if (!ElementText(element, text))
        return false;
    out = StringToInt(text);
    return true;
}

bool GetXmlFloatText(const TiXmlElement* element, float& out, float defaultValue) {
    std::wstring text;
    bool found = ElementText(element, text);
    out = found ? StringToFloat(text) : defaultValue;
    return found;
}
bool GetXmlFloatText(const TiXmlNode* node, float& out, float defaultValue) {
    return GetXmlFloatText(AsElement(node), out, defaultValue);
}

bool GetXmlDoubleText(const TiXmlElement* element, double& out, double defaultValue) {
    std::wstring text;
    bool found = ElementText(element, text);
    out = found ? ParseDoubleStreamOrZero(text) : defaultValue;
    return found;
}

// Gives no sign of whether text was found; text other than "TRUE" in some letter case is false,
// not the default.
bool GetXmlBoolText(const TiXmlElement* element, bool defaultValue) {
    std::wstring text;
    return ElementText(element, text) ? StringToBool(text) : defaultValue;
}
bool GetXmlBoolText(const TiXmlNode* node, bool defaultValue) {
    return GetXmlBoolText(AsElement(node), defaultValue);
}

bool GetXmlRectText(const TiXmlElement* element, Rect& out) {
    std::wstring text;
    // Without text the right side is not evaluated and out keeps its value.
    return ElementText(element, text) && ParseRect(text, out);
}

bool GetXmlTextChar(const TiXmlElement* element, wchar_t& out, wchar_t defaultValue) {
    std::wstring text;
    // Without the empty test an empty text would yield the null character instead of the default.
    // Text is widened byte by byte, so a multi-byte UTF-8 character gives only its first byte.
    bool found = ElementText(element, text) && !text.empty();
    out = found ? text[0] : defaultValue;
    return found;
}

bool GetXmlStringPairText(const TiXmlElement* element, std::wstring& first, std::wstring& second) {
    first.clear();
    second.clear();
    if (!element)
        return false;
    std::wstring text;
    if (ElementText(element, text)) {
        // Pieces after the second are dropped: "left;right;more" gives "left" and "right".
        std::vector<std::wstring> pieces = SplitWideString(text, L",; ");
        if (pieces.size() > 0)
            first = pieces[0];
        if (pieces.size() > 1)
            second = pieces[1];
    }
    return true;
}

// --- Writers -----------------------------------------------------------------------

bool SetXmlIntAttr(TiXmlElement* element, const std::wstring& name, int value) {
    if (!element)
        return false;
    // Written in decimal, which GetXmlIntAttr reads back; an attribute of the same name is
    // replaced.
    element->SetAttribute(NarrowString(name).c_str(), std::to_string(value).c_str());
    return true;
}

bool SetXmlStringAttr(TiXmlElement* element, const std::wstring& name, const std::wstring& value) {
    if (!element)
        return false;
    // The value goes through NarrowValue, so a character above 255 costs only itself: "A€" is
    // stored as "A?".
    element->SetAttribute(NarrowString(name).c_str(), NarrowValue(value).c_str());
    return true;
}

// --- Value parsers -----------------------------------------------------------------

bool ParseRect(const std::wstring& text, Rect& out) {
    std::vector<int> numbers;
    if (SplitStringToInts(numbers, text, L" ,") >= 4)
        out = Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    else
        out = Rect();
    return true;
}

} // namespace Kit
