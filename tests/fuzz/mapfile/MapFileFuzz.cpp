// Reads arbitrary text as a linker map file and rewrites a report with it: the
// text before the first NUL byte is the map, the rest (and a fixed report with
// addresses) is what gets rewritten.
#include "Framework/Diagnostics/MapFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t split = text.find('\0');
    std::string map = text.substr(0, split);
    std::string report = split == std::string::npos ? std::string() : text.substr(split + 1);
    Kit::MapFile file;
    file.Parse(map);
    file.Symbolize(report);
    file.Symbolize(
        "Logical Address: 0001:00001000\r\n00401000 0001:00000000 a.out\r\n0002:FFFFFFFF 0000:00000000");
    Kit::DemangleReport(report);
    return 0;
}
