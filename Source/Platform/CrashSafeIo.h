#pragma once
#include <cstddef>
#include <cstdint>

// System services a crash handler may call: plain system calls, no allocation,
// no locks.
namespace Platform {

// Writes bytes to path + ".tmp", flushes it to the disk and renames it over path.
bool WriteFileAtomicallySafe(const char* path, const char* bytes, size_t length);
void WriteStandardError(const char* text);
// Creates the folder (not its parents) unless it exists; true when it exists.
bool MakeFolderSafe(const char* path);
// Seconds since 1970 by the wall clock, for file names.
uint64_t WallClockSeconds();
int CurrentProcessId();
// "Linux <release> <version> <machine>" into out (cut to fit).
void DescribeSystem(char* out, size_t size);

} // namespace Platform
