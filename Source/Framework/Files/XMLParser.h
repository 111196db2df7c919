#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class PakHandle;
class XMLByteSource;

// One element delivered by XMLParser::NextElement.
struct XMLParserElement {
    enum Type {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5
    };

    int type = TYPE_NONE;
    // Tag name, text, instruction target, or "!--" for a comment.
    std::wstring value;
    // The rest of a processing instruction after its target, or a comment's text.
    std::wstring instruction;
    std::map<std::wstring, std::wstring> attributes;
    std::vector<std::wstring> attributeOrder; // names in the order they were added

    void Reset();
};

// The framework's pull parser for XML-like files (resource manifests, splines).
// It reads through the archive layer, detects the encoding from a byte-order mark
// (none: one character per byte; EF BB BF: UTF-8; FF FE / FE FF: UTF-16), keeps the
// open tags, counts lines and stops at the first error. A start tag nested deeper
// than kMaxXmlDepth, or an element of more than kMaxXmlAttributes attributes, is an
// error, told with a debug-output line naming the file and the line, so a hostile
// file costs no more than its first few levels or attributes. The work is linear in
// the file: an element carries only its own name, attributes and text, and each
// attribute costs the logarithm of a bounded count.
class XMLParser {
public:
    enum class Encoding { Bytes, Utf8, Utf16 };

    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens the file (mode "r") through the archive layer; false with the error
    // "Unable to open file <name>" when it is missing.
    bool OpenFile(const std::string& name);
    // Parses bytes already in memory as if they were a file of the given name.
    bool OpenBuffer(const void* bytes, size_t size, const std::string& name = std::string());

    // The next element; false at the end of the input or on an error (HasFailed
    // tells which). Comments are skipped unless SetDeliverComments(true).
    bool NextElement(XMLParserElement* element);

    const std::wstring& GetErrorText() const { return errorText; }
    const std::string& GetFileName() const { return fileName; }
    int GetLineNumber() const { return lineNumber; }
    bool HasFailed() const { return failed; }
    // The open tags, outermost first, as "a/b/c" (built when asked), and how many.
    std::wstring GetSection() const;
    size_t GetDepth() const { return openTags.size(); }

    void SetDeliverComments(bool deliver) { deliverComments = deliver; }
    // Forces a reader instead of detecting the encoding at the next open.
    void PresetEncoding(Encoding encoding);

private:
    enum class ReadResult { Ok, End, Error };

    bool StartReading(PakHandle* handle, const std::string& name);
    void CloseFile();
    void DetectEncoding();
    ReadResult ReadChar(wchar_t& c);
    ReadResult ReadByteChar(wchar_t& c);
    ReadResult ReadUtf8Char(wchar_t& c);
    ReadResult ReadUtf16Char(wchar_t& c);
    bool ReadUtf16Unit(unsigned& unit);
    void PushBack(const std::wstring& text);
    void Fail(const std::wstring& text);
    bool OpenTag(const std::wstring& name, bool selfClosing);
    bool CloseTag(const std::wstring& name);
    bool TooManyAttributes(const std::wstring& tag);

    std::string fileName;
    std::wstring errorText;
    int lineNumber = 0;
    PakHandle* file = nullptr;
    std::unique_ptr<XMLByteSource> source;
    bool failed = false;
    bool deliverComments = false;
    std::vector<wchar_t> pushedBack;
    std::vector<std::wstring> openTags;
    Encoding encoding = Encoding::Utf8;
    bool presetReader = false;
    bool atStart = false;
    bool swapBytes = false;
};

// Replaces &lt; &amp; &gt; &quot; &apos; &nbsp; (a space) and &cr; (a line feed);
// any other "&name;" becomes a lone '&'. An '&' without a later ';' stays.
std::wstring XMLDecodeEntities(const std::wstring& text);

} // namespace Kit
