#pragma once
#include <cstdint>
#include <string>

// The one way the game opens a file to read it: only a regular file, never waiting,
// and never larger than what a file of its kind can sensibly be.
namespace Platform {

// What a file is to the game; each kind has its own largest size.
enum class FileKind {
    Settings, // a settings key's file
    Save,     // the players' save file and its backup
    Data,     // XML, text, particle and font description files
    Picture,
    Sound, // music and sound effects
    Font,  // a font file handed to the font library
    Movie,
    Demo, // a recorded demo
};

// The largest file of the kind the game reads, in bytes.
uint64_t LargestFileOf(FileKind kind);
// The largest of them all, for a tool that reads files of any kind.
uint64_t LargestFileOfAnyKind();
// "settings file", "save file", "data file", ...
const char* NameOf(FileKind kind);

// A file opened to read, or why it was not.
struct OpenedFile {
    int fd = -1;          // open for reading (blocking), or -1
    uint64_t size = 0;    // its size when it was opened
    bool missing = false; // nothing of that name (not worth telling)
    std::string refusal;  // why it was not opened: "it is a folder", ...
};

// Opens `path` for reading when it is a regular file (a link to one is followed) of
// at most `largest` bytes. It is looked at before it is opened and opened without
// waiting (a pipe would wait for a writer, a device never end), then looked at again
// in case the name changed in between. On a refusal errno is ENOENT (missing),
// EISDIR (a folder), ENODEV (a pipe, device or socket), EFBIG (too large) or the
// system's own error.
OpenedFile OpenRegularFile(const std::string& path, uint64_t largest);
OpenedFile OpenRegularFile(const std::string& path, FileKind kind);

// Why OpenRegularFile would refuse `path`, from a look at it alone (nothing is
// opened): "it is a pipe", ...; empty when it is missing, cannot be looked at (an
// open would say why) or would be opened.
std::string RefusalOf(const std::string& path, FileKind kind);

// What stands at `path` (a link is not followed), as text that changes whenever it
// is replaced or written: its place on the disk, its size and the time it was last
// changed. Empty when nothing stands there.
std::string FileStampOf(const std::string& path);

// Reads the whole of such a file. False when it is missing or refused (with the
// reason in `refusal` when it is there but refused, errno as above) or a read fails.
bool ReadRegularFile(const std::string& path, uint64_t largest, std::string& bytes,
                     std::string* refusal = nullptr);
bool ReadRegularFile(const std::string& path, FileKind kind, std::string& bytes,
                     std::string* refusal = nullptr);

} // namespace Platform
