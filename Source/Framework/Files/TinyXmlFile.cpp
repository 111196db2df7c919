#include "Framework/Files/TinyXmlFile.h"

#include <tinyxml.h>

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace Kit {

namespace {

// The position just after `terminator` at or after `from`, or the text's end.
size_t After(const std::string& text, size_t from, const char* terminator) {
    size_t found = text.find(terminator, from);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

// The position after the '>' that closes a start tag at `from` (quoted attribute
// values may hold a '>'), or the text's end.
size_t AfterStartTag(const std::string& text, size_t from, bool& selfClosing) {
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return text.size();
}

} // namespace

bool XmlNestsDeeperThan(const std::string& text, size_t limit) {
    size_t depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = After(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            depth -= depth > 0 ? 1 : 0;
            i = After(text, i + 2, ">");
        } else if (i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!')) {
            i = After(text, i + 2, ">");
        } else {
            bool selfClosing = false;
            i = AfterStartTag(text, i + 1, selfClosing);
            if (!selfClosing && ++depth > limit)
                return true;
        }
    }
    return false;
}

bool LoadXmlDocument(TiXmlDocument& document, const std::string& fileName) {
    document.Clear();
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
    std::string where = path;
    if (document.ErrorRow() > 0)
        where += ", line " + std::to_string(document.ErrorRow()) + ", column " +
                 std::to_string(document.ErrorCol());
    return where + ": " + document.ErrorDesc();
}

bool ParseXmlText(TiXmlDocument& document, std::string text) {
    text.resize(std::strlen(text.c_str()));
    if (XmlNestsDeeperThan(text, kMaxXmlDepth)) {
        std::string name = document.ValueStr().empty() ? std::string("XML text") : document.ValueStr();
        document.Clear();
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        WriteDebugOutput(name + ": elements nest deeper than " + std::to_string(kMaxXmlDepth) +
                         " levels; the file is refused\n");
        return false;
    }
    constexpr size_t kPadding = 8;
    text.append(kPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace Kit
