#include "Framework/Files/TinyXmlFile.h"

#include <tinyxml.h>

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Kit {

namespace {

// The position just after `terminator` at or after `from`, or the text's end.
size_t After(const std::string& text, size_t from, const char* terminator) {
    size_t found = text.find(terminator, from);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

// A start tag from `from` (just after its '<'): the position after the '>' that
// closes it (quoted attribute values may hold a '>'), or the text's end; whether it
// closes itself; how many '=' it holds outside quotes (its attributes, or more); and
// how many line ends.
struct StartTag {
    size_t end = 0;
    bool selfClosing = false;
    size_t attributes = 0;
    size_t lines = 0;
};

StartTag ScanStartTag(const std::string& text, size_t from) {
    StartTag tag;
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        tag.lines += c == '\n';
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++tag.attributes;
        } else if (c == '>') {
            tag.selfClosing = i > from && text[i - 1] == '/';
            tag.end = i + 1;
            return tag;
        }
    }
    tag.end = text.size();
    return tag;
}

// The name of the start tag at `from`, for a line: up to its first blank, '/' or
// '>', at most 40 bytes.
std::string TagName(const std::string& text, size_t from) {
    const size_t end = std::min(text.find_first_of(" \t\r\n/>", from), text.size());
    return text.substr(from, std::min<size_t>(end - from, 40));
}

size_t LinesIn(const std::string& text, size_t from, size_t to) {
    return size_t(std::count(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to), '\n'));
}

// Why this thread's last refused text was refused, and the document it was for:
// TinyXML's own description of the error it is given is "Error parsing Element."
// alone. The document points at it (its user data) until it is loaded again.
struct Refusal {
    const TiXmlDocument* document = nullptr;
    std::string reason;
};

Refusal& ThisThreadsRefusal() {
    thread_local Refusal refusal;
    return refusal;
}

const std::string* RefusalOf(const TiXmlDocument& document) {
    const Refusal& refusal = ThisThreadsRefusal();
    if (document.GetUserData() != &refusal || refusal.document != &document || !document.Error())
        return nullptr;
    return &refusal.reason;
}

} // namespace

std::string XmlBeyondLimits(const std::string& text, size_t depthLimit, size_t attributeLimit) {
    size_t depth = 0;
    size_t line = 1;
    size_t i = 0;
    size_t next;
    while ((next = text.find('<', i)) != std::string::npos) {
        line += LinesIn(text, i, next);
        i = next;
        if (text.compare(i, 4, "<!--") == 0) {
            next = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            next = After(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            depth -= depth > 0 ? 1 : 0;
            next = After(text, i + 2, ">");
        } else if (i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!')) {
            next = After(text, i + 2, ">");
        } else {
            const StartTag tag = ScanStartTag(text, i + 1);
            if (tag.attributes > attributeLimit)
                return "the element <" + TagName(text, i + 1) + "> of line " + std::to_string(line) +
                       " has more than " + std::to_string(attributeLimit) + " attributes";
            if (!tag.selfClosing && ++depth > depthLimit)
                return "the element <" + TagName(text, i + 1) + "> of line " + std::to_string(line) +
                       " nests deeper than " + std::to_string(depthLimit) + " levels";
            line += tag.lines;
            i = tag.end;
            continue;
        }
        line += LinesIn(text, i, next);
        i = next;
    }
    return {};
}

bool XmlNestsDeeperThan(const std::string& text, size_t limit) {
    return !XmlBeyondLimits(text, limit, SIZE_MAX).empty();
}

bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName) {
    document.Clear();
    document.SetUserData(nullptr);
    document.SetValue(fileName);
    PakFilePtr file(OpenPakOrDiskFile(fileName, "rb", FileKind::Data));
    if (!file)
        return false;
    SeekPakOrDiskFile(file.get(), 0, SEEK_END);
    const int size = TellPakOrDiskFile(file.get());
    SeekPakOrDiskFile(file.get(), 0, SEEK_SET);
    if (size <= 0)
        return false;
    std::string text(size_t(size), '\0');
    if (ReadPakOrDiskFile(&text[0], 1, text.size(), file.get()) != text.size())
        return false;
    file.reset();
    return ParseXmlText(document, std::move(text));
}

std::string XmlLoadProblem(const TiXmlDocument& document, const std::string& path) {
    if (!document.Error())
        return path + ": cannot be read (missing, empty or unreadable)";
    if (const std::string* reason = RefusalOf(document))
        return path + ": " + *reason;
    std::string where = path;
    if (document.ErrorRow() > 0)
        where += ", line " + std::to_string(document.ErrorRow()) + ", column " +
                 std::to_string(document.ErrorCol());
    return where + ": " + document.ErrorDesc();
}

bool ParseXmlText(TiXmlDocument& document, std::string text) {
    text.resize(std::strlen(text.c_str()));
    document.SetUserData(nullptr);
    const std::string beyond = XmlBeyondLimits(text);
    if (!beyond.empty()) {
        std::string name = document.ValueStr().empty() ? std::string("XML text") : document.ValueStr();
        document.Clear();
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        Refusal& refusal = ThisThreadsRefusal();
        refusal.document = &document;
        refusal.reason = beyond + "; the file is refused";
        document.SetUserData(&refusal);
        WriteDebugOutput(name + ": " + refusal.reason + "\n");
        return false;
    }
    constexpr size_t kPadding = 8;
    text.append(kPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace Kit
