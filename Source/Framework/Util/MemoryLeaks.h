#pragma once
#include "Framework/Util/CritSect.h"

#include <cstddef>
#include <map>
#include <string>

namespace Kit {

// A table of live allocations for builds with a recording allocator, and the
// writer of its leak report. Nothing in the program records allocations and the
// report at exit is off, so a normal run never writes the report.
class MemoryLeakTable {
public:
    struct Block {
        size_t size = 0;
        std::string file;
        int line = 0;
    };

    ~MemoryLeakTable();

    void Record(const void* address, size_t size, const char* file, int line);
    void Forget(const void* address);

    // Writes the report of every recorded block, in address order, to a file
    // replaced whole (and each line to the debug output). Returns false when the
    // file cannot be written.
    bool WriteReport(const std::string& path);

    bool tracking = true;
    bool reportAtExit = false;

private:
    CriticalSectionObject lock;
    std::map<const void*, Block> blocks;
};

MemoryLeakTable& TheMemoryLeakTable();

// Writes "mem_leaks.txt" in the working directory.
void WriteMemoryLeakReport();

} // namespace Kit
