/*
 * Turns the bytes of a file or memory block into XML-like elements, handed out one per call.
 * Opening picks the encoding and resets the state; then characters flow from a small buffer
 * through the decoder for that encoding into NextElement, a state machine working character by
 * character. Characters it must see again, or makes up itself, wait in pushedBack, which is read
 * before the file. The stack of open tags outlives each call: start tags push, end tags must match
 * its top, and its size bounds the nesting. A failure sets a flag and a text, and the call returns
 * false.
 */
#include "Framework/Files/XMLParser.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {

namespace {

// White space as the parser sees it, independent of the C locale: the ASCII
// controls 9-13, space, and the Unicode space characters of the 16-bit range.
bool IsXmlSpace(wchar_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    // 0x85 and 0xA0 also match single bytes under Encoding::Bytes, because ReadByteChar passes
    // each byte on as a character.
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool EndsWith(const std::wstring& text, wchar_t c) {
    return !text.empty() && text.back() == c;
}

} // namespace

// NextElement calls this first, so one element object can be reused for a whole file without
// carrying over old attributes.
void XMLParserElement::Reset() {
    type = TYPE_NONE;
    value.clear();
    instruction.clear();
    attributes.clear();
    attributeOrder.clear();
}

// Decodes in one pass and does not look at its own output again, so "&amp;lt;" gives "&lt;" and
// not "<". The name is everything up to the next ';', however far away that is.
std::wstring XMLDecodeEntities(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t semicolon = text[i] == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
        if (semicolon == std::wstring::npos) {
            // No ';' after an '&' means none after any later one: the rest is
            // taken as it is, not searched again for every '&'.
            if (text[i] == L'&') {
                out.append(text, i, std::wstring::npos);
                break;
            }
            out += text[i++];
            continue;
        }
        const std::wstring name = text.substr(i + 1, semicolon - i - 1);
        wchar_t c = L'&';
        if (name == L"lt")
            c = L'<';
        else if (name == L"amp")
            c = L'&';
        else if (name == L"gt")
            c = L'>';
        else if (name == L"quot")
            c = L'"';
        else if (name == L"apos")
            c = L'\'';
        else if (name == L"nbsp")
            c = L' ';
        else if (name == L"cr")
            c = L'\n';
        out += c;
        i = semicolon + 1;
    }
    return out;
}

// Buffered bytes of the open file, read through the archive layer.
class XMLByteSource {
public:
    explicit XMLByteSource(PakHandle* handle) : handle(handle) {}
    bool Next(uint8_t& byte) {
        // An equal position and length means the buffer is used up, which is also the state before
        // the first read. At the end of the file both stay 0, so a further call simply tries to
        // read again.
        if (position == length) {
            length = ReadPakOrDiskFile(buffer, 1, sizeof(buffer), handle);
            position = 0;
            if (length == 0)
                return false;
        }
        byte = buffer[position++];
        return true;
    }

private:
    // Not owned: XMLParser closes the handle, and drops this object before it does.
    PakHandle* handle;
    uint8_t buffer[4096];
    size_t position = 0;
    size_t length = 0;
};

// Defined here and not in the header because the unique_ptr member needs the complete
// XMLByteSource, which the header only declares.
XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
    CloseFile();
}

void XMLParser::CloseFile() {
    // The source holds the raw handle, so it goes first. Calling this with nothing open does
    // nothing.
    source.reset();
    if (file)
        ClosePakOrDiskFile(file);
    file = nullptr;
}

void XMLParser::PresetEncoding(Encoding preset) {
    encoding = preset;
    // Opening a file does not clear this flag, so the preset holds for later opens too.
    presetReader = true;
}

bool XMLParser::OpenFile(const std::string& name) {
    return StartReading(OpenPakOrDiskFile(name, "r", FileKind::Data), name);
}

bool XMLParser::OpenBuffer(const void* bytes, size_t size, const std::string& name) {
    return StartReading(GetSharedPakInterface().OpenMemory(bytes, size), name);
}

bool XMLParser::StartReading(PakHandle* handle, const std::string& name) {
    CloseFile();
    pushedBack.clear();
    if (!handle) {
        fileName = name;
        lineNumber = 0;
        Fail(L"Unable to open file " + std::wstring(name.begin(), name.end()));
        return false;
    }
    file = handle;
    // Detection needs the handle at the start of the data, before the buffered source has taken
    // anything from it.
    if (!presetReader)
        DetectEncoding();
    source = std::make_unique<XMLByteSource>(file);
    fileName = name;
    openTags.clear();
    errorText.clear();
    lineNumber = 1;
    failed = false;
    atStart = true;
    swapBytes = false;
    return true;
}

void XMLParser::DetectEncoding() {
    const int start = TellPakOrDiskFile(file);
    uint8_t head[3] = {0, 0, 0};
    const size_t got = ReadPakOrDiskFile(head, 1, 3, file);
    // Goes back to where the data began, so the mark itself is read again by the decoder: the
    // UTF-8 reader skips it, and the UTF-16 reader learns the byte order from it.
    SeekPakOrDiskFile(file, start < 0 ? 0 : start, SEEK_SET);
    if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        encoding = Encoding::Utf16;
    else if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        encoding = Encoding::Utf8;
    else
        encoding = Encoding::Bytes;
}

// Only records the error; the caller still has to return false. A later call replaces the earlier
// text.
void XMLParser::Fail(const std::wstring& text) {
    failed = true;
    errorText = text;
}

std::wstring XMLParser::GetSection() const {
    std::wstring path;
    for (const std::wstring& tag : openTags) {
        if (!path.empty())
            path += L'/';
        path += tag;
    }
    return path;
}

// Called at the '>' of a start tag. With 64 tags open a further one is refused, but a self-closing
// tag still passes: it is pushed for a moment, and the end tag that NextElement pushes back
// removes it again.
bool XMLParser::OpenTag(const std::wstring& name, bool selfClosing) {
    // A self-closing tag opens nothing that stays open, as for the TinyXML reader.
    if (!selfClosing && openTags.size() >= kMaxXmlDepth) {
        const std::string limit = std::to_string(kMaxXmlDepth);
        WriteDebugOutput(fileName + ", line " + std::to_string(lineNumber) + ": elements nest deeper than " +
                         limit + " levels; the file is refused\n");
        Fail(L"Elements Nest Deeper Than " + std::wstring(limit.begin(), limit.end()) + L" Levels");
        return false;
    }
    openTags.push_back(name);
    return true;
}

// Returns false in every case, so that NextElement can return its result directly. The tag name is
// cut to 40 characters to keep the output line short.
bool XMLParser::TooManyAttributes(const std::wstring& tag) {
    const std::string limit = std::to_string(kMaxXmlAttributes);
    WriteDebugOutput(fileName + ", line " + std::to_string(lineNumber) + ": the element <" +
                     NarrowString(tag.substr(0, 40)) + "> has more than " + limit +
                     " attributes; the file is refused\n");
    Fail(L"Element Has More Than " + std::wstring(limit.begin(), limit.end()) + L" Attributes");
    return false;
}

// Both names are compared as written, since NextElement decodes entities only after calling this
// and OpenTag.
bool XMLParser::CloseTag(const std::wstring& name) {
    if (openTags.empty()) {
        Fail(L"Unexpected End");
        return false;
    }
    if (openTags.back() != name) {
        Fail(L"End '" + name + L"' Doesn't Match Start '" + openTags.back() + L"'");
        return false;
    }
    openTags.pop_back();
    return true;
}

void XMLParser::PushBack(const std::wstring& text) {
    // pushedBack is a stack read from its back, so the text goes in reversed: for "</a>" the '>'
    // is pushed first and the '<' comes out first.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        pushedBack.push_back(*it);
}

XMLParser::ReadResult XMLParser::ReadChar(wchar_t& c) {
    if (!pushedBack.empty()) {
        c = pushedBack.back();
        pushedBack.pop_back();
        return ReadResult::Ok;
    }
    if (!source)
        return ReadResult::End;
    switch (encoding) {
    case Encoding::Bytes:
        return ReadByteChar(c);
    case Encoding::Utf8:
        return ReadUtf8Char(c);
    case Encoding::Utf16:
        return ReadUtf16Char(c);
    }
    return ReadResult::End;
}

XMLParser::ReadResult XMLParser::ReadByteChar(wchar_t& c) {
    uint8_t byte;
    if (!source->Next(byte))
        return ReadResult::End;
    c = byte;
    return ReadResult::Ok;
}

// Decodes one character from a lead byte and its continuation bytes. For E2 82 AC the lead gives 2
// with two bytes to follow, then 2 << 6 | 2 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC. An end before
// a lead byte is the normal end, but an end inside a sequence is an error.
XMLParser::ReadResult XMLParser::ReadUtf8Char(wchar_t& c) {
    for (;;) {
        uint8_t lead;
        if (!source->Next(lead))
            return ReadResult::End;
        if (lead < 0x80) {
            c = lead;
            return ReadResult::Ok;
        }
        int extra;
        uint32_t value;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            extra = 4;
            value = lead & 0x03;
        } else
            return ReadResult::Error; // continuation byte or 1111110x / 1111111x
        // C0 and C1 could only start a two-byte form of a value below 0x80, which has a one-byte
        // form.
        if (lead == 0xC0 || lead == 0xC1)
            return ReadResult::Error;
        for (int i = 0; i < extra; ++i) {
            uint8_t next;
            if (!source->Next(next) || (next & 0xC0) != 0x80)
                return ReadResult::Error;
            // The same rule for longer forms: these second bytes would give a value that fits a
            // shorter sequence. E0 followed by 9F, for example, stays below 0x800.
            if (i == 0 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xF0 && next < 0x90) ||
                           (lead == 0xF8 && next < 0x88)))
                return ReadResult::Error;
            value = (value << 6) | (next & 0x3F);
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return ReadResult::Error;
        if (value == 0xFEFF && atStart) {
            atStart = false;
            continue;
        }
        // Beyond the 16-bit range: the code point itself up to U+10FFFF, else
        // the replacement character.
        c = value <= 0x10FFFF ? wchar_t(value) : wchar_t(0xFFFD);
        return ReadResult::Ok;
    }
}

bool XMLParser::ReadUtf16Unit(unsigned& unit) {
    uint8_t low, high;
    if (!source->Next(low) || !source->Next(high))
        return false;
    // Low byte first unless a mark said otherwise. The bytes FE FF therefore first read as 0xFFFE,
    // which is how ReadUtf16Char notices that it has to swap.
    unit = swapBytes ? (unsigned(low) << 8 | high) : (unsigned(high) << 8 | low);
    return true;
}

XMLParser::ReadResult XMLParser::ReadUtf16Char(wchar_t& c) {
    unsigned unit;
    if (!ReadUtf16Unit(unit))
        return ReadResult::End;
    if (atStart) {
        atStart = false;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            swapBytes = (unit == 0xFFFE);
            if (!ReadUtf16Unit(unit))
                return ReadResult::End;
        }
    }
    // A high surrogate needs a low one after it. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        unsigned second;
        if (!ReadUtf16Unit(second) || second < 0xDC00 || second > 0xDFFF)
            return ReadResult::End;
        c = wchar_t(0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00));
        return ReadResult::Ok;
    }
    c = wchar_t(unit);
    return ReadResult::Ok;
}

// Reads characters until one element is complete. The type starts as NONE and is settled by the
// first characters: '<' makes it START, a following '/' or '?' turns that into END or INSTRUCTION,
// "!--" and white space into COMMENT, and other content makes it TEXT.
bool XMLParser::NextElement(XMLParserElement* element) {
    if (!element)
        return false;
    XMLParserElement& e = *element;
    e.Reset();

    // quoteClosed means a quoted part has ended since the last '=', which tells the finished x=""
    // from an x= whose value is still to come. hadSpace is white space seen but not yet acted on,
    // inAttributes means the tag name is over, and afterEquals sends characters to the value
    // instead of the name.
    bool inQuotes = false, quoteClosed = false, hadSpace = false, inAttributes = false, afterEquals = false;
    std::wstring attrName, attrValue;

    // Attributes read on this element, the same name twice counted twice: the bound
    // holds the element's work to its limit (a map's insertions).
    size_t attributesRead = 0;
    // Stores the attribute gathered so far and returns its decoded name. For a repeated name the
    // last value wins, while the order list keeps the first position. A lone '/' goes into the map
    // but not into the order list.
    auto flush = [&]() {
        const std::wstring name = XMLDecodeEntities(attrName);
        const bool known = e.attributes.count(name) != 0;
        e.attributes[name] = XMLDecodeEntities(attrValue);
        ++attributesRead;
        if (!known && name != L"/")
            e.attributeOrder.push_back(name);
        attrName.clear();
        attrValue.clear();
        afterEquals = false;
        return name;
    };
    // Takes one character that is not markup and puts it into the tag name, the attribute name,
    // the attribute value or the text, depending on the flags.
    auto content = [&](wchar_t c) {
        if (e.type == XMLParserElement::TYPE_NONE)
            e.type = XMLParserElement::TYPE_TEXT;
        if (e.type == XMLParserElement::TYPE_START) {
            // White space alone does not end an attribute; the character after it decides. In x =
            // "1" y="2" the '=' after the space belongs to x, the value after the next space is
            // still awaited, and only the y stores x. A name followed by another name is stored
            // with an empty value.
            if (hadSpace) {
                if (!inAttributes) {
                    inAttributes = true;
                    afterEquals = false;
                } else if (!afterEquals && c != L'=') {
                    flush();
                } else if (afterEquals && (!attrValue.empty() || quoteClosed)) {
                    flush();
                }
                hadSpace = false;
            }
            if (!inAttributes) {
                e.value += c;
            } else if (c == L'=') {
                afterEquals = true;
                quoteClosed = false;
            } else if (afterEquals) {
                attrValue += c;
            } else {
                attrName += c;
            }
        } else {
            // A run of white space becomes one space, added only when more text follows: "  a  b "
            // is delivered as "a b".
            if (hadSpace) {
                e.value += L' ';
                hadSpace = false;
            }
            e.value += c;
        }
    };

    for (;;) {
        wchar_t c;
        const ReadResult result = ReadChar(c);
        if (result != ReadResult::Ok) {
            if (result == ReadResult::Error)
                Fail(L"Illegal Character");
            // An end with nothing begun is the normal end of the input: false, without the failed
            // flag. White space after the last tag does not count as begun.
            if (e.type != XMLParserElement::TYPE_NONE)
                Fail(L"Unexpected End of File");
            return false;
        }
        if (c == L'\n')
            ++lineNumber;

        bool finished = false;
        // Comments and instructions come before the quote and bracket tests, so quotes, '<' and
        // '>' inside them have no meaning until the closing mark.
        if (e.type == XMLParserElement::TYPE_COMMENT) {
            e.instruction += c;
            const size_t n = e.instruction.size();
            if (c == L'>' && n >= 3 && e.instruction[n - 2] == L'-' && e.instruction[n - 3] == L'-') {
                e.instruction.resize(n - 3);
                finished = true;
            }
        } else if (e.type == XMLParserElement::TYPE_INSTRUCTION) {
            // The target gathers in value up to the first white space. That character goes into
            // instruction, which then takes all the rest, so instruction begins with the
            // separating white space. Without white space, as in <?xml?>, the closing mark is
            // found at the end of value.
            std::wstring& target = (e.instruction.empty() && !IsXmlSpace(c)) ? e.value : e.instruction;
            target += c;
            const size_t n = target.size();
            if (c == L'>' && n >= 2 && target[n - 2] == L'?') {
                target.resize(n - 2);
                finished = true;
            }
        } else if (c == L'"') {
            // Inside a tag the quotes only switch the state and are dropped; in text they stay
            // part of it. Between quotes, white space and angle brackets are ordinary content.
            inQuotes = !inQuotes;
            if (!inQuotes)
                quoteClosed = true;
            if (e.type == XMLParserElement::TYPE_NONE || e.type == XMLParserElement::TYPE_TEXT)
                content(c);
        } else if (inQuotes) {
            content(c);
        } else if (c == L'<') {
            if (e.type == XMLParserElement::TYPE_TEXT) {
                // The '<' belongs to the next element, so it is put back for the next call.
                pushedBack.push_back(c);
                finished = true;
            } else if (e.type == XMLParserElement::TYPE_NONE) {
                e.type = XMLParserElement::TYPE_START;
            } else {
                Fail(L"Unexpected '<'");
                return false;
            }
        } else if (c == L'>') {
            if (e.type == XMLParserElement::TYPE_START) {
                quoteClosed = false;
                bool selfClosing = false;
                // Three spellings of a self-closing tag. In <a b="1" /> the '/' stands alone as a
                // name; in <a b="1"/> it has joined the value, and "1/" is cut to "1"; in <a/> it
                // has joined the tag name.
                if (attrName == L"/") {
                    selfClosing = true;
                    attrName.clear();
                    attrValue.clear();
                } else if (!attrName.empty()) {
                    std::wstring& stored = e.attributes[flush()];
                    if (EndsWith(stored, L'/')) {
                        stored.pop_back();
                        selfClosing = true;
                    }
                } else if (EndsWith(e.value, L'/')) {
                    e.value.pop_back();
                    selfClosing = true;
                }
                if (!OpenTag(e.value, selfClosing))
                    return false;
                // The made-up end tag gives the caller a TYPE_END for every self-closing tag, and
                // its CloseTag removes the entry OpenTag has just pushed.
                if (selfClosing)
                    PushBack(L"</" + e.value + L">");
                finished = true;
            } else if (e.type == XMLParserElement::TYPE_END) {
                if (!CloseTag(e.value))
                    return false;
                finished = true;
            } else {
                Fail(L"Unexpected '>'");
                return false;
            }
        } else if (c == L'/' && e.type == XMLParserElement::TYPE_START && e.value.empty()) {
            e.type = XMLParserElement::TYPE_END;
        } else if (c == L'?' && e.type == XMLParserElement::TYPE_START && e.value.empty()) {
            e.type = XMLParserElement::TYPE_INSTRUCTION;
        } else if (IsXmlSpace(c)) {
            if (!e.value.empty())
                hadSpace = true;
            // The tag name is exactly "!--" when white space arrives, so what was taken for a
            // start tag becomes a comment.
            if (e.type == XMLParserElement::TYPE_START && e.value == L"!--")
                e.type = XMLParserElement::TYPE_COMMENT;
        } else if (c < 0x21) {
            Fail(L"Illegal Character");
            return false;
        } else {
            content(c);
        }

        // Checked after each character, so reading stops as soon as the 257th attribute is stored.
        if (attributesRead > kMaxXmlAttributes)
            return TooManyAttributes(e.value);
        if (!finished)
            continue;
        if (!attrName.empty())
            flush();
        // Decoded only now that the markup is settled, so an &lt; in the text cannot open a tag.
        e.value = XMLDecodeEntities(e.value);
        // Instead of returning, a skipped comment puts the element and the local flags back to
        // their starting state, and the loop goes on with what follows.
        if (e.type == XMLParserElement::TYPE_COMMENT && !deliverComments) {
            e.Reset();
            inQuotes = quoteClosed = hadSpace = inAttributes = afterEquals = false;
            attrName.clear();
            attrValue.clear();
            continue;
        }
        return true;
    }
}

} // namespace Kit
