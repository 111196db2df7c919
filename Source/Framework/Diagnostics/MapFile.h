#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Kit {

// A linker map file's symbol and line tables, by segment and offset, and the
// rewriting of the "SSSS:OOOOOOOO" addresses of a crash report into symbol names
// and source lines.
//
// Symbol lines hold ':' at index 5, the hexadecimal segment at 1-4 and offset at
// 6-13, a blank at 20 and the name from 21 up to the next blank. A line starting
// "Line numbers" names a source file between its first '(' and last ')'; after it,
// lines of exactly 80 characters hold four entries of 20: the decimal line number
// in 0-5, the segment in 7-10 and the offset in 12-19.
class MapFile {
public:
    void Parse(const std::string& text);
    // False when the file cannot be read.
    bool Load(const std::string& path);
    bool HasSymbols() const { return !symbols.empty(); }
    size_t SymbolCount() const { return symbols.size(); }
    size_t LineCount() const { return lines.size(); }

    // Each address with a symbol of its segment at or before it becomes the
    // demangled name, "+0x" and the distance when not 0, and the source line when
    // the line table covers it.
    std::string Symbolize(const std::string& report) const;

private:
    using Address = std::pair<uint32_t, uint32_t>;
    struct SourceLine {
        std::string file;
        int line;
    };
    void ParseLine(const std::string& line, std::string& sourceFile);

    std::map<Address, std::string> symbols;
    std::map<Address, SourceLine> lines;
};

// The first "*.map" file of a folder (in name order), empty when there is none.
std::string FindMapFile(const std::string& folder);

// The readable form of a compiler's symbol name; the name itself when it is not a
// mangled one.
std::string DemangleSymbol(const std::string& name);
// Replaces the mangled names of a report's stack lines by their readable forms.
std::string DemangleReport(const std::string& report);

} // namespace Kit
