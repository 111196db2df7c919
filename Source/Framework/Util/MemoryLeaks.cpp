#include "Framework/Util/MemoryLeaks.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

#include <cstdio>
#include <ctime>

namespace Kit {

namespace {
const char* const kReportFileName = "mem_leaks.txt";

// Writes a line to the report file and the debug output.
void ReportLine(FILE* file, const std::string& line) {
    std::fputs(line.c_str(), file);
    WriteDebugOutput(line);
}
} // namespace

MemoryLeakTable::~MemoryLeakTable() {
    if (reportAtExit)
        WriteReport(kReportFileName);
    tracking = false;
}

void MemoryLeakTable::Record(const void* address, size_t size, const char* file, int line) {
    if (!tracking)
        return;
    CriticalSectionLock guard(lock);
    blocks[address] = Block{size, file ? file : "", line};
}

void MemoryLeakTable::Forget(const void* address) {
    CriticalSectionLock guard(lock);
    blocks.erase(address);
}

bool MemoryLeakTable::WriteReport(const std::string& path) {
    CriticalSectionLock guard(lock);
    FILE* file = std::fopen(path.c_str(), "wt");
    if (!file)
        return false;

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char timeText[64];
    std::strftime(timeText, sizeof(timeText), "%a %b %e %H:%M:%S %Y\n", &local); // asctime's form
    std::string title = FormatString("Memory Leak Report for %s\n", timeText);
    std::fputs(title.c_str(), file);
    WriteDebugOutput("\n" + title);

    size_t total = 0;
    for (const auto& entry : blocks) {
        const Block& block = entry.second;
        ReportLine(file, FormatString("%s(%d) : Leak %d byte%s\n", block.file.c_str(), block.line,
                                      static_cast<int>(block.size), block.size > 1 ? "s" : ""));
        total += block.size;
    }
    ReportLine(file, "-----------------------------------------------------------\n");
    ReportLine(file, FormatString("Total Unfreed: %d bytes (%dKB)\n\n", static_cast<int>(total),
                                  static_cast<int>(total / 1024)));
    std::fclose(file);
    return true;
}

MemoryLeakTable& TheMemoryLeakTable() {
    static MemoryLeakTable table;
    return table;
}

void WriteMemoryLeakReport() {
    TheMemoryLeakTable().WriteReport(kReportFileName);
}

} // namespace Kit
