#pragma once
#include <cstddef>

namespace Platform {

// Gives the heap's free pages back to the system. The C library keeps memory a
// program frees for its next allocations, in the main heap and in each thread's
// own arena, so that what a screen left behind stays resident after it has gone;
// this hands the pages of every free stretch back, leaving the blocks in use
// alone. It walks the whole heap and holds each arena's lock while it does: call
// it where nothing waits for it (a thread of its own while the game rests), not
// in a frame. Nothing where the C library offers no such call.
void ReturnFreedMemory();

// The size of a page of memory, a power of two.
size_t PageSize();

// A stretch of address space for memory a program manages itself: `bytes` (a
// multiple of PageSize()), readable and writable, with no memory behind a page
// until it is first written, and none counted against the system until then. Null
// where no such stretch can be had (the caller then takes its memory from the
// heap).
void* ReserveAddressSpace(size_t bytes);
// Lets a reserved stretch go, with every page in it.
void FreeAddressSpace(void* start, size_t bytes);
// Hands the pages of a part of a reserved stretch back to the system (start and
// bytes multiples of PageSize()): the program's resident memory falls by those
// that were written, and each reads as zero when it is next used, which costs a
// page fault. Nothing where the system cannot take them back.
void ReturnPages(void* start, size_t bytes);

} // namespace Platform
