#pragma once
#include <cstddef>
#include <cstdint>

// System services a crash handler may call: plain system calls, no allocation,
// no locks.
namespace Platform {

// The steps of replacing a file, in order.
enum class ReplaceStep {
    Opened,        // the temporary file is there, empty
    PartWritten,   // it holds the first half of the bytes
    Written,       // all of them
    Flushed,       // they are on the disk
    Closed,        // the temporary file is complete
    Renamed,       // it has taken the old file's place
    FolderFlushed, // the rename is on the disk
};

// One file replaced whole: the bytes go to a temporary file in the same folder,
// which is flushed to the disk and renamed over the file, and then the folder is
// flushed. At every moment `path` holds the old bytes or the new ones in full; a
// kill leaves at most the temporary file behind, which the next write of the same
// temporary name reuses.
struct FileReplacement {
    const char* path = nullptr;
    const char* bytes = nullptr;
    size_t length = 0;
    // Where the bytes go first; path + ".tmp" when null. Never a link.
    const char* temporary = nullptr;
    unsigned permissions = 0600; // of the new file
    // Called once the new file is whole on the disk, before it takes the old one's
    // place; false stops the replacement (the temporary file goes, errno is kept).
    bool (*beforeRename)(void* context) = nullptr;
    void* context = nullptr;
    // Called after each step (a test stops the process there).
    void (*afterStep)(ReplaceStep step, void* context) = nullptr;
};

// Every program's way of writing a file whole. Every write, the flush and the close
// are checked; on a failure the temporary file is removed, the old file stays as it
// was, errno tells why and the result is false.
bool ReplaceFileSafe(const FileReplacement& replacement);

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
