#pragma once
#include <cstddef>
#include <cstdint>

namespace Platform {

// Where an address of the process lies: the mapped file, the section of that file
// and the symbol. Found by reading /proc/self/maps and the file's own section and
// symbol tables with plain system calls into fixed buffers, so that a crash handler
// may use it (the loader's own lookup takes a lock and sees exported symbols only).
struct CodeAddressInfo {
    // The mapping's start and the file offset it maps.
    uintptr_t mappingStart = 0;
    uintptr_t mappingEnd = 0;
    uint64_t fileOffset = 0;
    bool writable = false;
    // Full path of the mapped file; empty for anonymous memory.
    char modulePath[512] = {};
    // Index of the section in the file's section table (the first real section is 1)
    // and the offset into it; section 0 when the file has no section there.
    unsigned section = 0;
    uint64_t sectionOffset = 0;
    // The symbol's name as the file stores it (not demangled); empty when none.
    char symbol[256] = {};
    uint64_t symbolDisplacement = 0;
};

// Looks up the mapping that holds address and, when it maps a file, its section
// and symbol. False when no mapping holds the address.
bool DescribeAddress(uintptr_t address, CodeAddressInfo& info);

// The part of a path after its last '/'.
const char* BaseName(const char* path);

} // namespace Platform
