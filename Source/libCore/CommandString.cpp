/*
 * Builds command texts, cuts them into commands and arguments, and reads arguments as numbers or
 * booleans. A text goes through SplitCommandString first, which leaves nested parentheses in the
 * argument text; SplitCommandArgs then cuts that text at its outer commas. Both count parenthesis
 * depth in a single pass and report no errors on malformed input. The functions share no state,
 * and the readers fall back to 0 or false.
 */
#include "libCore/CommandString.h"

#include "Framework/Util/StringUtil.h"

#include <cstdint>
#include <cwctype>
#include <sstream>

namespace Kit {

bool IsPlainCommandArgument(const std::wstring& text) {
    return text.find_first_of(L"();,") == std::wstring::npos;
}

std::wstring MakeCommandText(const std::wstring& name, const std::vector<std::wstring>& arguments) {
    if (arguments.empty())
        return name;
    std::wstring text = name + L"(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        // One argument that is not plain discards what was built so far: the arguments "1" and
        // "2;b" give the empty text, not "name(1".
        if (!IsPlainCommandArgument(arguments[i]))
            return std::wstring();
        if (i > 0)
            text += L",";
        text += arguments[i];
    }
    return text + L")";
}

std::vector<QueuedCommand> SplitCommandString(const std::wstring& text) {
    std::vector<QueuedCommand> commands;
    std::wstring name;
    std::wstring args;
    bool inside = false;
    int depth = 0;
    for (wchar_t c : text) {
        if (c == L' ')
            continue;
        if (!inside) {
            if (c == L'(') {
                inside = true;
                depth = 1;
            } else if (c == L';') {
                // Pushed even when the name is empty, so "a;;b" gives three commands, the middle
                // one nameless; CommandListener::Dispatch skips those.
                commands.push_back({name, args, 0});
                name.clear();
                args.clear();
            } else {
                name += c;
            }
        } else if (c == L'(') {
            args += c;
            ++depth;
        } else if (c == L')') {
            // Only the parenthesis that brings the depth to 0 is left out: "f(g(1),2)" gives the
            // name "f" and the argument text "g(1),2".
            if (--depth > 0)
                args += c;
            else
                inside = false;
        } else {
            args += c;
        }
    }
    // Text that ends inside parentheses still makes a command: "f(1;g" gives "f" with the argument
    // text "1;g".
    if (!name.empty())
        commands.push_back({name, args, 0});
    return commands;
}

size_t SplitCommandArgs(const std::wstring& argumentText, std::vector<std::wstring>& out) {
    out.clear();
    std::wstring piece;
    bool inside = false;
    int depth = 0;
    for (wchar_t c : argumentText) {
        if (c == L' ')
            continue;
        if (c == L'(') {
            ++depth;
            inside = true;
            piece += c;
        } else if (c == L')') {
            if (--depth == 0)
                inside = false;
            // Added at every depth, so a nested call stays whole: "1,f(2,3),4" gives "1", "f(2,3)"
            // and "4".
            piece += c;
        } else if (c == L',' && !inside) {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        out.push_back(piece);
    return out.size();
}

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The "%x" conversion: white space, an optional sign, an optional "0x" prefix and
// hexadecimal digits. Too many digits saturate at 0xFFFFFFFF as the 32-bit
// conversion does; a minus sign negates in unsigned arithmetic.
uint32_t ScanHex(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // The prefix is skipped only when a hexadecimal digit follows it; "0xg" reads the digit 0 and
    // stops at the "x".
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
            value = 0x100000000u; // saturated; keeps growing no further
    }
    uint32_t result = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    // "-0x1" gives 0xFFFFFFFF here, which StringToInt casts to -1.
    return negative ? 0u - result : result;
}

// A decimal long of 32 bits: white space, an optional sign, digits; saturates at the
// limits of int.
int ScanDecimal(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t value = 0;
    // The negative side reaches one further, so -2147483648 can be read. Clamping after each digit
    // also keeps value * 10 far inside 64 bits, however long the text is.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int StringToInt(const std::wstring& text) {
    if (text.empty())
        return 0;
    // Only a lower-case "x" counts, and it may stand anywhere: "10x" contains "0x" and is read as
    // hexadecimal 10, giving 16, while "0X1F" goes to ScanDecimal and gives 0.
    if (text.find(L"0x") != std::wstring::npos)
        return static_cast<int>(ScanHex(text));
    return ScanDecimal(text);
}

bool StringToBool(const std::wstring& text) {
    if (text.size() != 4)
        return false;
    return UpperCaseCopyW(text) == L"TRUE";
}

float StringToFloat(const std::wstring& text) {
    std::wistringstream in(text);
    float value = 0.0f;
    if (!(in >> value))
        return 0.0f;
    return value;
}

} // namespace Kit
