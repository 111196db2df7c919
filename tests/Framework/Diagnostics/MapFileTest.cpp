/*
 * Builds small map texts and checks what MapFile reads from them and how Symbolize rewrites the
 * addresses in a report. SymbolLine and LineEntry format single entries, and SampleMap joins them
 * into the text that the tests parse or write to disk. The last test covers finding and loading a
 * map in a folder.
 */
#include "Framework/Diagnostics/MapFile.h"
#include "Framework/Util/StringUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// The 00401000 column is the same for each symbol, so a lookup can only go by segment and offset.
std::string SymbolLine(unsigned segment, unsigned offset, const std::string& name) {
    return Kit::FormatString(" %04X:%08X       %s       00401000 f   oven.obj\r\n", segment, offset,
                             name.c_str());
}

std::string LineEntry(int line, unsigned segment, unsigned offset) {
    return Kit::FormatString("%6d %04X:%08X", line, segment, offset);
}

// Symbols in segments 1 and 2, and line numbers of oven.cpp in segment 1.
std::string SampleMap() {
    std::string map = " Start         Length     Name                   Class\r\n";
    map += SymbolLine(1, 0x1000, "_ZN4Shop4Oven4BakeEv");
    map += SymbolLine(1, 0x1040, "_ZN4Shop4Oven4CoolEi");
    map += SymbolLine(2, 0x0200, "plain_name");
    map += "\r\nLine numbers for .\\Release\\oven.obj(c:\\src\\oven.cpp) segment .text\r\n\r\n";
    map += LineEntry(11, 1, 0x1000) + LineEntry(12, 1, 0x1008) + LineEntry(20, 1, 0x1040) +
           LineEntry(21, 1, 0x1048) + "\r\n";
    map += LineEntry(22, 1, 0x1050) + "\r\n"; // a short last line is not read
    return map;
}

TEST(MapFile, ReadsSymbolsAndLines) {
    Kit::MapFile map;
    map.Parse(SampleMap());
    EXPECT_EQ(map.SymbolCount(), 3u);
    EXPECT_EQ(map.LineCount(), 4u);
}

TEST(MapFile, ReplacesAddressesWithNamesAndLines) {
    Kit::MapFile map;
    map.Parse(SampleMap());
    const struct {
        std::string report;
        std::string expected;
    } cases[] = {
        {"at 0001:00001010 here", "at Shop::Oven::Bake()+0x10\r\n    c:\\src\\oven.cpp line 12 +0x8 here"},
        {"0001:00001000", "Shop::Oven::Bake()\r\n    c:\\src\\oven.cpp line 11 +0x0"},
        {"x 0001:00001044\r\n0002:00000210",
         "x Shop::Oven::Cool(int)+0x4\r\n    c:\\src\\oven.cpp line 20 +0x4\r\nplain_name+0x10"},
        {"past the last: 0001:00009000",
         "past the last: Shop::Oven::Cool(int)+0x7FC0\r\n    c:\\src\\oven.cpp line "
         "21 +0x7FB8"},
        {"before the first: 0001:00000010", "before the first: 0001:00000010"},
        {"no symbols there: 0003:00001000", "no symbols there: 0003:00001000"},
        {"not hex: 00G1:00001000, short 0001:0000100", "not hex: 00G1:00001000, short 0001:0000100"},
        {"no pattern at all", "no pattern at all"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.Symbolize(c.report), c.expected) << c.report;
}

TEST(MapFile, WithoutSymbolsOrWithAddressLikeNamesNothingRunsAway) {
    Kit::MapFile linesOnly;
    linesOnly.Parse("Line numbers for x(y.cpp)\r\n" + LineEntry(1, 1, 0) + LineEntry(2, 1, 4) +
                    LineEntry(3, 1, 8) + LineEntry(4, 1, 12) + "\r\n");
    EXPECT_FALSE(linesOnly.HasSymbols());
    EXPECT_EQ(linesOnly.Symbolize("0001:00000004"), "0001:00000004");

    // The symbol's name contains an address itself. The inserted text must not be searched again,
    // or the replacement would never end.
    Kit::MapFile tricky;
    tricky.Parse(SymbolLine(1, 0, "xxxxx0001:00000000"));
    EXPECT_EQ(tricky.Symbolize("0001:00000000 and 0001:00000001"),
              "xxxxx0001:00000000 and xxxxx0001:00000000+0x1");
}

TEST(MapFile, FindsTheFirstMapFileOfAFolder) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("kit_map_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EQ(Kit::FindMapFile(folder.string()), "");
    // Writing b.map before a.map shows that the first file is the first by name, not by creation.
    for (const char* name : {"b.map", "a.map", "a.txt"})
        std::ofstream(folder / name) << SampleMap();
    std::string found = Kit::FindMapFile(folder.string());
    EXPECT_EQ(std::filesystem::path(found).filename(), "a.map");
    Kit::MapFile map;
    EXPECT_TRUE(map.Load(found));
    EXPECT_TRUE(map.HasSymbols());
    EXPECT_FALSE(map.Load((folder / "missing.map").string()));
    std::filesystem::remove_all(folder);
}

} // namespace
