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

// One file replaced whole: the bytes go to the temporary file beside it
// (TemporaryPathOf), which is flushed to the disk and renamed over the file, and
// then the folder is flushed. At every moment `path` holds the old bytes or the
// new ones in full; a kill leaves at most the temporary file behind, which the
// next replacement of the same file clears. One replacement of a file at a time:
// two at once (the game runs once) would share the temporary name.
struct FileReplacement {
    const char* path = nullptr;
    const char* bytes = nullptr;
    size_t length = 0;
    unsigned permissions = 0600; // of the new file
    // Called once the new file is whole on the disk, before it takes the old one's
    // place; false stops the replacement (the temporary file goes, errno is kept).
    bool (*beforeRename)(void* context) = nullptr;
    // Told, with a line, of what stood at the temporary name that no write of ours
    // left there (a pipe, a device, a folder, a link, a socket) and where it went.
    void (*tell)(const char* line, void* context) = nullptr;
    void* context = nullptr;
    // Called after each step (a test stops the process there).
    void (*afterStep)(ReplaceStep step, void* context) = nullptr;
};

// The one temporary name of every file written whole: path + ".tmp", beside it;
// false when it does not fit in `size` bytes.
bool TemporaryPathOf(const char* path, char* out, size_t size);

// What a file of the mode (st_mode) is, for a line: "a folder", "a pipe", "a
// socket", "a link", "a device", "a file".
const char* DescribeFileType(unsigned mode);

// Every program's way of writing a file whole. The temporary file is made afresh
// (never opened where something stands, so a pipe there holds nothing up): a file
// a write cut short left there goes, anything else goes aside (MoveAsideSafe) to
// <temporary>.unreadable or the first of its numbered names that is free, told. Every write, the flush and
// the close are checked; on a failure the temporary file is removed, the old file stays as it was, errno
// tells why and the result is false.
bool ReplaceFileSafe(const FileReplacement& replacement);

// The aside names of `base`, tried in order: base itself, then base.2, base.3, ...
// up to base.<MostAsideNames>.
constexpr int MostAsideNames = 1000;
// The first aside name of `base` where nothing stands (not even a dangling
// link), into out; false when every one is taken (errno EEXIST) or it does not
// fit (ENAMETOOLONG).
bool FreeAsideName(const char* base, char* out, size_t size);
// Moves what stands at `from` (a file, folder, link, pipe: never followed) to the
// first aside name of `base` where nothing stands, in the same folder, into out.
// Never over anything: an earlier aside stays as it was, so what stands aside
// never keeps a later move out until every aside name is taken. False when it
// could not be moved, errno telling why (EEXIST: every aside name is taken).
bool MoveAsideSafe(const char* from, const char* base, char* out, size_t size);
// Why a move aside failed, for a line: "every aside name is taken" for EEXIST,
// else the system's text of the error ("Permission denied").
const char* DescribeAsideFailure(int error);

// Replaces path with the bytes (ReplaceFileSafe, nothing told).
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
