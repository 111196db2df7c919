/*
 * Reads a text of commands and turns each into a tree of words and lists. CommandReader cuts the
 * text into commands, ParseToList builds the tree, and HandleCommand gets the result; the first
 * failure ends the load. The Data... methods then turn arguments into lists, strings or numbers,
 * looking names up among the defines. Nesting depth, the size of a value and the total size of the
 * defines are bounded. errorText holds the last message, and currentLine is the line of the
 * command being handled.
 */
#include "Framework/Fonts/DescParser.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/StringUtil.h"

#include <algorithm>

namespace Kit {

std::unique_ptr<DataElement> SingleDataElement::Duplicate() const {
    return std::make_unique<SingleDataElement>(*this);
}

// A deep copy: each element clones itself through Duplicate, so the two lists share nothing.
ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    elements.reserve(other.elements.size());
    for (const auto& element : other.elements)
        elements.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this != &other) {
        // The copies are finished before the old elements go, so `other` may be a list nested
        // inside this one, and an exception while copying leaves this list unchanged.
        std::vector<std::unique_ptr<DataElement>> copies;
        copies.reserve(other.elements.size());
        for (const auto& element : other.elements)
            copies.push_back(element->Duplicate());
        elements = std::move(copies);
    }
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const {
    return std::make_unique<ListDataElement>(*this);
}

namespace {

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
// A comma counts the same as a blank, so "a, b" and "a b" split alike. The line feed is here
// because CommandReader keeps line breaks inside a command.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

// Splits descriptor text into raw command texts, following the quoting, comment and
// separator rules of the language. Keeps the line counter across commands.
class CommandReader {
public:
    CommandReader(const std::string& text, int separatorFlags) : text(text), flags(separatorFlags) {}

    // A character put back still has to be read, even when the position has reached the end of the
    // text.
    bool AtEnd() const { return pushedBack < 0 && position >= text.size(); }

    // Gathers the next command into `command`; `firstLine` is the line on which its
    // first character stood.
    void Next(std::string& command, int& firstLine) {
        command.clear();
        bool inSingle = false;
        bool inDouble = false;
        // A backslash inside quotes is held until the next character shows whether it escapes
        // something.
        bool heldBackslash = false;
        // Each call starts as if at the start of a line, so after a ';' leading blanks are skipped
        // and a '#' opens a comment.
        bool atLineStart = true;
        bool sawIndent = false;
        bool inComment = false;

        // The first character kept fixes the line number. lineCounter is the number of line feeds
        // read so far, hence the + 1. When nothing is kept, firstLine stays as the caller set it.
        auto append = [&](char c) {
            if (command.empty())
                firstLine = lineCounter + 1;
            command += c;
        };

        for (;;) {
            int c = ReadByte();
            if (c < 0)
                return;
            // Dropped everywhere, so both kinds of line ending read the same.
            if (c == '\r')
                continue;
            if (c == '\n')
                ++lineCounter;
            else if (IsBlank(c) && atLineStart)
                sawIndent = true;

            if (atLineStart) {
                if (IsBlank(c) || c == '\n')
                    continue;
                // A line that starts without indentation begins a new command, while an indented
                // one continues the current. With this flag "A 1\n  2\nB" gives "A 1\n2\n" and
                // then "B". The character seen is put back for the next call; it is not a line
                // feed, so no line is counted twice.
                if ((flags & DescParser::SeparateByUnindentedLine) && !sawIndent && !command.empty()) {
                    pushedBack = c;
                    return;
                }
                // A '#' opens a comment only as the first character of a line after its blanks;
                // elsewhere it is ordinary text.
                if (c == '#')
                    inComment = true;
                atLineStart = false;
            }

            if (c == '\n') {
                atLineStart = true;
                sawIndent = false;
                // The line feed that ends a comment is dropped with it, so a line holding only a
                // comment adds nothing to the command.
                if (inComment)
                    inComment = false;
                else
                    append('\n');
                continue;
            }
            if (inComment)
                continue;

            const bool quoted = inSingle || inDouble;
            if (c == '\\' && quoted) {
                if (heldBackslash) {
                    // Both backslashes are kept, because ParseToList removes one level of escaping
                    // later. The same holds for the backslash in front of a quote below.
                    append('\\');
                    append('\\');
                    heldBackslash = false;
                } else {
                    heldBackslash = true;
                }
                continue;
            }
            if ((c == '\'' && !inDouble) || (c == '"' && !inSingle)) {
                // An escaped quote is part of the string and leaves the quote state as it is.
                if (heldBackslash) {
                    append('\\');
                    heldBackslash = false;
                } else if (c == '\'') {
                    inSingle = !inSingle;
                } else {
                    inDouble = !inDouble;
                }
                append(static_cast<char>(c));
                continue;
            }
            // The ';' itself is dropped. Inside quotes it is ordinary text.
            if (c == ';' && !quoted && (flags & DescParser::SeparateBySemicolon))
                return;
            if (heldBackslash) {
                append('\\');
                heldBackslash = false;
            }
            append(static_cast<char>(c));
        }
    }

private:
    int ReadByte() {
        if (pushedBack >= 0) {
            int c = pushedBack;
            pushedBack = -1;
            return c;
        }
        if (position >= text.size())
            return -1;
        // Through unsigned char, so that bytes from 0x80 up stay positive and cannot be taken for
        // the -1 that means the end.
        return static_cast<unsigned char>(text[position++]);
    }

    // A reference, not a copy: the text has to outlive the reader.
    const std::string& text;
    int flags;
    size_t position = 0;
    int pushedBack = -1;
    int lineCounter = 0;
};

} // namespace

namespace {

// How deep a value's lists reach (0 for a single value) and how many values it
// holds in all, itself included.
struct ValueSize {
    int depth = 0;
    size_t count = 1;
};

// The list itself counts as a value and as a level: (a (b c)) has depth 2 and count 5, an empty
// list depth 1 and count 1.
ValueSize Measure(const DataElement& element) {
    ValueSize size;
    if (!element.isList)
        return size;
    for (const auto& inner : static_cast<const ListDataElement&>(element).elements) {
        ValueSize innerSize = Measure(*inner);
        size.depth = std::max(size.depth, innerSize.depth);
        size.count += innerSize.count;
    }
    ++size.depth;
    return size;
}

} // namespace

bool DescParser::LoadDescriptor(const std::string& fileName) {
    // Cleared before reading, so false with an empty errorText means the file itself could not be
    // read.
    errorText.clear();
    currentLine = 0;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes, FileKind::Data))
        return false;
    return LoadDescriptorText(std::string(bytes.begin(), bytes.end()));
}

// Handles the commands in order and stops at the first that fails; what earlier commands did stays
// done. The defines are not cleared here, so a later text can use the names an earlier one left
// behind.
bool DescParser::LoadDescriptorText(const std::string& text) {
    errorText.clear();
    currentLine = 0;
    CommandReader reader(text, commandSeparatorFlags);
    bool ok = true;
    while (ok && !reader.AtEnd()) {
        int firstLine = currentLine;
        reader.Next(currentCommand, firstLine);
        // Set before the command is handled, so its handler can tell which line it came from.
        currentLine = firstLine;
        if (!currentCommand.empty())
            ok = HandleCommandText(currentCommand);
    }
    // Also reached after a failure, so the command text and its line have to be read while the
    // command is being handled, not after the load.
    currentCommand.clear();
    currentLine = 0;
    return ok;
}

// A command made only of separators succeeds without effect. Otherwise the first element has to be
// a word: "(a) b" is refused.
bool DescParser::HandleCommandText(const std::string& commandText) {
    ListDataElement command;
    if (!ParseToList(commandText, command, false, nullptr))
        return false;
    if (command.size() == 0)
        return true;
    if (command[0].isList)
        return Error("Missing Command");
    return HandleCommand(command);
}

// Returns false so that a caller can record the message and fail in one statement.
bool DescParser::Error(const std::string& message) {
    errorText = message;
    return false;
}

// Names are stored in upper case, so case makes no difference. The pointer belongs to the table
// and holds until that define is replaced or removed.
const DataElement* DescParser::GetDefine(const std::string& name) const {
    auto found = defines.find(UpperCaseCopy(name));
    return found == defines.end() ? nullptr : found->second.get();
}

// definedElements has to stay the sum of the counts of all defines, so a replaced value is taken
// off before the new one is added: with 100 in all, replacing a value of 5 by one of 8 gives 103.
// A refused change leaves the old value in place.
bool DescParser::SetDefine(const std::string& name, std::unique_ptr<DataElement> value) {
    std::unique_ptr<DataElement>& slot = defines[UpperCaseCopy(name)];
    const size_t oldCount = slot ? Measure(*slot).count : 0;
    const size_t newCount = value ? Measure(*value).count : 0;
    if (definedElements - oldCount + newCount > MaxDefinedElements) {
        // The lookup above has already created an entry for a new name; without this it would stay
        // behind as a define without a value.
        if (!slot)
            defines.erase(UpperCaseCopy(name));
        return Error("Too Many Defined Values");
    }
    definedElements = definedElements - oldCount + newCount;
    slot = std::move(value);
    return true;
}

void DescParser::RemoveDefine(const std::string& name) {
    auto found = defines.find(UpperCaseCopy(name));
    if (found == defines.end())
        return;
    if (found->second)
        definedElements -= Measure(*found->second).count;
    defines.erase(found);
}

// Starts at the beginning when no position is given. A nested start means the '(' has already been
// read, so the depth begins at 1.
bool DescParser::ParseToList(const std::string& text, ListDataElement& target, bool nested,
                             size_t* position) {
    size_t start = 0;
    return ParseToList(text, target, nested, position ? *position : start, nested ? 1 : 0);
}

// Each '(' makes one recursive call. All levels share `position`, so after the inner call has
// taken its ')' the outer one goes on right behind it. On failure the target keeps what was read
// up to then.
bool DescParser::ParseToList(const std::string& text, ListDataElement& target, bool nested, size_t& position,
                             int depth) {
    // The word being built, null between words. The target owns it, and it stays where it is in
    // memory when the list grows.
    SingleDataElement* current = nullptr;
    bool inSingle = false;
    bool inDouble = false;
    bool escaped = false;

    auto appendToCurrent = [&](char c) {
        if (!current) {
            auto word = std::make_unique<SingleDataElement>();
            current = word.get();
            target.Append(std::move(word));
        }
        current->value += c;
    };

    while (position < text.size()) {
        const char c = text[position++];
        // The character after a backslash is taken as it is and the backslash is dropped: a\,b is
        // the one word "a,b".
        if (escaped) {
            appendToCurrent(c);
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
            continue;
        }
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            // The quotes stay in the word, so that later steps can tell a string from a name;
            // Unquote removes them.
            appendToCurrent(c);
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            appendToCurrent(c);
            continue;
        }
        if (inSingle || inDouble) {
            appendToCurrent(c);
            continue;
        }
        if (c == ')') {
            if (nested)
                return true;
            return Error("Unexpected List End");
        }
        if (c == '(') {
            // A list has to be separated from a word before it: "a(b)" is refused, "a (b)" is not.
            if (current)
                return Error("Unexpected List Start");
            // This bound also limits the recursion, and with it the stack a deeply nested text can
            // use.
            if (depth >= MaxListDepth)
                return Error("Lists Nested Too Deeply");
            auto list = std::make_unique<ListDataElement>();
            ListDataElement& inner = *list;
            target.Append(std::move(list));
            if (!ParseToList(text, inner, true, position, depth + 1))
                return false;
            continue;
        }
        if (IsSeparator(c)) {
            // Only ends the word, so several separators in a row make no empty elements.
            current = nullptr;
            continue;
        }
        appendToCurrent(c);
    }

    if (inSingle)
        return Error("Unterminated Single Quotes");
    if (inDouble)
        return Error("Unterminated Double Quotes");
    if (nested)
        return Error("Unterminated List");
    return true;
}

// Removes the kind of quote the text starts with, but keeps one that directly follows another:
// 'it''s' becomes it's. The other kind of quote stays, and text that does not start with a quote
// is returned unchanged.
std::string DescParser::Unquote(const std::string& text) {
    if (text.empty() || (text[0] != '\'' && text[0] != '"'))
        return text;
    const char quote = text[0];
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != quote || (i > 0 && text[i - 1] == quote))
            result += text[i];
    }
    return result;
}

// Looks at the first character only. A number therefore has to begin with a digit or a sign: ".5"
// is looked up as a name, "0.5" is not.
bool DescParser::IsImmediate(const std::string& text) {
    if (text.empty())
        return false;
    const char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

bool DescParser::UndefinedName(const std::string& name) {
    return Error("Unable to Dereference \"" + name + "\"");
}

bool DescParser::DereferenceList(const ListDataElement& source, ListDataElement& target) {
    // Counts the elements made on all levels together. The depth starts at 1 because the target is
    // itself a list.
    size_t produced = 0;
    return DereferenceList(source, target, 1, produced);
}

// Builds a copy of the source in which names are replaced by their values and strings lose their
// quotes. On failure the target is left partly filled.
bool DescParser::DereferenceList(const ListDataElement& source, ListDataElement& target, int depth,
                                 size_t& produced) {
    for (const auto& element : source.elements) {
        if (element->isList) {
            if (depth >= MaxListDepth)
                return Error("Lists Nested Too Deeply");
            if (++produced > MaxValueElements)
                return Error("List Too Long");
            auto list = std::make_unique<ListDataElement>();
            ListDataElement& inner = *list;
            target.Append(std::move(list));
            if (!DereferenceList(static_cast<const ListDataElement&>(*element), inner, depth + 1, produced))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement&>(*element).value;
        if (text.empty())
            continue;
        const DataElement* defined = nullptr;
        if (!IsImmediate(text)) {
            defined = GetDefine(text);
            if (!defined)
                return UndefinedName(text);
        }
        // Defines may hold earlier defines, so each copy can make the result deeper
        // and longer; both are bounded so that a small file cannot build a huge value.
        const ValueSize size = defined ? Measure(*defined) : ValueSize{};
        // A define inserted here adds its own levels to the current one: (a (b)) has depth 2 and
        // would reach level 3 from level 1. Both bounds are checked before the copy is made, so an
        // oversized value is never built.
        if (depth + size.depth > MaxListDepth)
            return Error("Lists Nested Too Deeply");
        produced += size.count;
        if (produced > MaxValueElements)
            return Error("List Too Long");
        // The define is copied as it stands; names inside it are not looked up again here.
        if (defined)
            target.Append(defined->Duplicate());
        else if (text[0] == '\'' || text[0] == '"')
            target.Append(std::make_unique<SingleDataElement>(Unquote(text)));
        else
            target.Append(std::make_unique<SingleDataElement>(text));
    }
    return true;
}

// A list is resolved and added to whatever the target already holds, while a name replaces the
// target by a copy of its list, so pass an empty target. A name that is undefined or stands for a
// single value gives false without a message.
bool DescParser::DataToList(const DataElement& source, ListDataElement& target) {
    if (source.isList)
        return DereferenceList(static_cast<const ListDataElement&>(source), target);
    const DataElement* defined = GetDefine(static_cast<const SingleDataElement&>(source).value);
    if (!defined || !defined->isList)
        return false;
    target = static_cast<const ListDataElement&>(*defined);
    return true;
}

namespace {

// Pushes the texts of a list of single values; false on a nested list.
bool PushSingleTexts(const ListDataElement& list, std::vector<std::string>& out) {
    for (const auto& element : list.elements) {
        if (element->isList)
            return false;
        out.push_back(static_cast<const SingleDataElement&>(*element).value);
    }
    return true;
}

} // namespace

// A word has to name a defined list; a single value is not taken as a list of one. An undefined
// name sets errorText, but a define that is not a list, or a list inside the list, gives false
// without a message.
bool DescParser::DataToStringVector(const DataElement& source, std::vector<std::string>& out) {
    out.clear();
    bool ok;
    if (source.isList) {
        ListDataElement dereferenced;
        if (!DereferenceList(static_cast<const ListDataElement&>(source), dereferenced))
            return false;
        ok = PushSingleTexts(dereferenced, out);
    } else {
        const std::string& name = static_cast<const SingleDataElement&>(source).value;
        const DataElement* defined = GetDefine(name);
        if (!defined)
            return UndefinedName(name);
        if (!defined->isList)
            return false;
        ok = PushSingleTexts(static_cast<const ListDataElement&>(*defined), out);
    }
    // PushSingleTexts may have added texts before it met a nested list, so they are removed again.
    if (!ok)
        out.clear();
    return ok;
}

// Goes through the strings, so the same lists and names are accepted. When a text does not
// convert, the result is false and `out` keeps the numbers before it.
bool DescParser::DataToIntVector(const DataElement& source, std::vector<int>& out) {
    out.clear();
    std::vector<std::string> texts;
    if (!DataToStringVector(source, texts))
        return false;
    for (const std::string& text : texts) {
        int value = 0;
        if (!TryStringToInt(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

// Works as DataToIntVector does, including the numbers left in `out` after a failure.
bool DescParser::DataToDoubleVector(const DataElement& source, std::vector<double>& out) {
    out.clear();
    std::vector<std::string> texts;
    if (!DataToStringVector(source, texts))
        return false;
    for (const std::string& text : texts) {
        double value = 0;
        if (!TryStringToDouble(text, value))
            return false;
        out.push_back(value);
    }
    return true;
}

bool DescParser::DataToString(const DataElement& source, std::string& out) {
    out.clear();
    if (source.isList)
        return false;
    const std::string& text = static_cast<const SingleDataElement&>(source).value;
    const DataElement* defined = GetDefine(text);
    // An undefined name is no error here: the word itself is the text, so strings without blanks
    // need no quotes. The price is that a define of the same name takes its place.
    if (!defined) {
        out = Unquote(text);
        return true;
    }
    if (defined->isList)
        return false;
    out = Unquote(static_cast<const SingleDataElement&>(*defined).value);
    return true;
}

// Writes a value for display, lists in parentheses with commas: a list of a and (b c) gives "(a,
// (b, c))". Words appear as stored, so quotes removed earlier do not come back.
std::string DescParser::DataElementToString(const DataElement& element) {
    if (!element.isList)
        return static_cast<const SingleDataElement&>(element).value;
    const auto& list = static_cast<const ListDataElement&>(element);
    std::string result = "(";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            result += ", ";
        result += DataElementToString(list[i]);
    }
    return result + ")";
}

} // namespace Kit
