/*
 * Hands memory back to the system, from the heap or from page ranges mapped directly.
 */
#include "Platform/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

size_t PageSize() {
    static const size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    return size;
}

// Pages take up memory only when first touched. Zero bytes makes mmap fail, giving null.
void* ReserveAddressSpace(size_t bytes) {
    void* start =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return start == MAP_FAILED ? nullptr : start;
}

void FreeAddressSpace(void* start, size_t bytes) {
    if (start)
        ::munmap(start, bytes);
}

// The range stays mapped and its contents are lost: private anonymous pages read as zeros
// afterwards. The start must be page-aligned, and the length is rounded up to whole pages.
void ReturnPages(void* start, size_t bytes) {
    if (start && bytes > 0)
        ::madvise(start, bytes, MADV_DONTNEED);
}

} // namespace Platform
