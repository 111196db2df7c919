/*
 * Turns the text of a linker map into two ordered tables and uses them to make a crash report
 * readable. Load reads a file and hands its text to Parse, which feeds it line by line to
 * ParseLine; the current source file name travels between those calls as a local of Parse.
 * Symbolize then looks up the nearest entry at or before an address in both tables, so it needs a
 * filled symbol table to change anything. DemangleReport needs no table: it works on mangled names
 * already in the text.
 */
#include "Framework/Diagnostics/MapFile.h"

#include "Framework/Util/StringUtil.h"
#include "Platform/RegularFile.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

namespace Kit {
namespace {

// Leaves value untouched on failure, including empty text, which is refused before the conversion
// is tried.
bool ParseHex(const std::string& text, uint32_t& value) {
    int parsed = 0;
    if (text.empty() || !HexStringToInt(text, parsed))
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// The entry of a table at or before address, when it lies in the same segment.
template <class Table>
typename Table::const_iterator FindAtOrBefore(const Table& table,
                                              const std::pair<uint32_t, uint32_t>& address) {
    // upper_bound gives the first entry past the address, so the one before it is the nearest at
    // or below. With entries 0001:00000010 and 0001:00000040, address 0001:00000025 steps back
    // from 40 to 10. An address in segment 2 without entries there would step back to
    // 0001:00000040, which the segment test refuses.
    auto it = table.upper_bound(address);
    if (it == table.begin())
        return table.end();
    --it;
    return it->first.first == address.first ? it : table.end();
}

} // namespace

void MapFile::ParseLine(const std::string& line, std::string& sourceFile) {
    uint32_t segment = 0;
    uint32_t offset = 0;
    // The length test comes first because the fixed columns are read without further checks.
    if (line.size() > 22 && line[5] == ':' && ParseHex(line.substr(1, 4), segment) &&
        ParseHex(line.substr(6, 8), offset)) {
        // Searching from 22 makes the name at least one character long. emplace keeps the first
        // symbol seen at an address.
        size_t blank = line.find(' ', 22);
        if (line[20] == ' ' && blank != std::string::npos)
            symbols.emplace(Address{segment, offset}, line.substr(21, blank - 21));
        return;
    }
    // A heading without '(' clears the name, so the rows after it are skipped until a heading
    // names a file again.
    if (line.compare(0, 12, "Line numbers") == 0) {
        size_t open = line.find('(');
        size_t close = line.rfind(')');
        if (open == std::string::npos)
            sourceFile.clear();
        else if (close == std::string::npos || close < open)
            sourceFile = line.substr(open + 1);
        else
            sourceFile = line.substr(open + 1, close - open - 1);
        return;
    }
    if (sourceFile.empty() || line.size() != 80)
        return;
    for (size_t entry = 0; entry < 80; entry += 20) {
        int number = 0;
        // An entry that does not parse is skipped alone; the rest of the row still counts.
        if (!TryStringToInt(Trim(line.substr(entry, 6)), number) ||
            !ParseHex(line.substr(entry + 7, 4), segment) || !ParseHex(line.substr(entry + 12, 8), offset))
            continue;
        // Unlike the symbols, a later entry for the same address replaces the earlier one.
        lines[Address{segment, offset}] = SourceLine{sourceFile, number};
    }
}

// Adds to the tables without clearing them. A last line without a line end is parsed too.
void MapFile::Parse(const std::string& text) {
    std::string sourceFile;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        // The test against start keeps an empty line from looking at the character before it.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        ParseLine(text.substr(start, stop - start), sourceFile);
        start = end + 1;
    }
}

bool MapFile::Load(const std::string& path) {
    // Read after a crash: a pipe or a device in its place must not hold the report.
    std::string text;
    if (!Platform::ReadRegularFile(path, Platform::FileKind::Data, text))
        return false;
    Parse(text);
    return true;
}

// pos stands on a possible ':', with four segment digits before it and eight offset digits after
// it; hence the start at 4 and the bound of 8.
std::string MapFile::Symbolize(const std::string& report) const {
    std::string out = report;
    size_t pos = 4;
    while (pos + 8 < out.size()) {
        uint32_t segment = 0;
        uint32_t offset = 0;
        if (out[pos] != ':' || !ParseHex(out.substr(pos - 4, 4), segment) ||
            !ParseHex(out.substr(pos + 1, 8), offset)) {
            ++pos;
            continue;
        }
        auto symbol = FindAtOrBefore(symbols, Address{segment, offset});
        // Without a symbol the address stays as it is, even if the line table covers it.
        if (symbol == symbols.end()) {
            ++pos;
            continue;
        }
        std::string replacement = DemangleSymbol(symbol->second);
        if (uint32_t distance = offset - symbol->first.second)
            replacement += FormatString("+0x%X", distance);
        auto source = FindAtOrBefore(lines, Address{segment, offset});
        if (source != lines.end())
            replacement += FormatString("\r\n    %s line %d +0x%X", source->second.file.c_str(),
                                        source->second.line, offset - source->first.second);
        // 13 characters are the whole address: 4 digits, the colon and 8 digits.
        out.replace(pos - 4, 13, replacement);
        // On after the replacement, which a name could make look like an address.
        pos = pos - 4 + replacement.size() + 4;
    }
    return out;
}

std::string FindMapFile(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> names;
    // The error code overload ends the walk on a failure instead of throwing; names found until
    // then still count.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".map" && it->is_regular_file(error))
            names.push_back(it->path().string());
    }
    if (names.empty())
        return {};
    // Directory order is unspecified, so the smallest name makes the choice repeatable.
    return *std::min_element(names.begin(), names.end());
}

std::string DemangleSymbol(const std::string& name) {
    int status = 0;
    // With a null buffer the result is allocated by malloc, so it must be copied and then released
    // with free.
    char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !readable) {
        std::free(readable);
        return name;
    }
    std::string result(readable);
    std::free(readable);
    return result;
}

// Only a name after a blank is found, and it ends at '+', a blank or a line end: "at _Z3foov+0x12"
// becomes "at foo()+0x12".
std::string DemangleReport(const std::string& report) {
    std::string out;
    out.reserve(report.size());
    size_t pos = 0;
    while (pos < report.size()) {
        size_t found = report.find(" _Z", pos);
        if (found == std::string::npos) {
            out.append(report, pos, std::string::npos);
            break;
        }
        size_t start = found + 1;
        size_t end = report.find_first_of("+ \r\n", start);
        if (end == std::string::npos)
            end = report.size();
        out.append(report, pos, start - pos);
        out += DemangleSymbol(report.substr(start, end - start));
        pos = end;
    }
    return out;
}

} // namespace Kit
