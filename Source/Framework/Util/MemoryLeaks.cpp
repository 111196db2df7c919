#include "Framework/Util/MemoryLeaks.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/CrashSafeIo.h"

#include <cstdio>
#include <ctime>

namespace Kit {

namespace {
const char* const kReportFileName = "mem_leaks.txt";

// Adds a line to the report and writes it to the debug output.
void ReportLine(std::string& report, const std::string& line) {
    report += line;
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
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char timeText[64];
    std::strftime(timeText, sizeof(timeText), "%a %b %e %H:%M:%S %Y\n", &local); // asctime's form
    std::string report = FormatString("Memory Leak Report for %s\n", timeText);
    WriteDebugOutput("\n" + report);

    size_t total = 0;
    for (const auto& entry : blocks) {
        const Block& block = entry.second;
        ReportLine(report, FormatString("%s(%d) : Leak %d byte%s\n", block.file.c_str(), block.line,
                                        static_cast<int>(block.size), block.size > 1 ? "s" : ""));
        total += block.size;
    }
    ReportLine(report, "-----------------------------------------------------------\n");
    ReportLine(report, FormatString("Total Unfreed: %d bytes (%dKB)\n\n", static_cast<int>(total),
                                    static_cast<int>(total / 1024)));
    // Written whole beside its name and renamed over it: a link planted at the name
    // (the working folder may be anyone's) is replaced, never written through.
    return Platform::WriteFileAtomicallySafe(path.c_str(), report.data(), report.size());
}

MemoryLeakTable& TheMemoryLeakTable() {
    static MemoryLeakTable table;
    return table;
}

void WriteMemoryLeakReport() {
    TheMemoryLeakTable().WriteReport(kReportFileName);
}

} // namespace Kit
