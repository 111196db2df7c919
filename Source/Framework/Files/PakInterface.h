#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Framework/Files/PakScrambler.h"
#include "Platform/RegularFile.h"

namespace Kit {

// Every data file of the program is read through this layer. Opening for reading
// looks for an entry of that name in the added archives ("main.pak") and falls back
// to the disk; other modes go straight to the disk. Archive data is scrambled and
// unscrambled as it is read.
//
// Archive format (little-endian): magic 0x23437537 and version 1 (unscrambled),
// then directory records {flags(1): bit 7 ends the directory; name length(1);
// name; size(4, signed); time(8, FILETIME)}, each field unscrambled on its own from
// position 0 of the keystream, then the entries' data in directory order, each
// scrambled from position 0.
//
// A file is read only when it is a regular file (or an archive entry) no larger than
// the largest of its kind (Platform::LargestFileOf); a pipe, device, folder or a
// file too large is refused, never waited on, with a debug-output line naming it.

using Platform::FileKind;

class PakArchive;

struct PakEntry {
    const PakArchive* archive = nullptr;
    std::string name;  // as stored in the directory
    uint64_t time = 0; // FILETIME: 100 ns intervals since 1601-01-01
    int start = 0;     // offset of the first data byte in the archive file
    int size = 0;
};

// One open file: an archive entry (or a caller's memory block) or a disk file.
class PakHandle {
public:
    PakHandle() = default;
    PakHandle(const PakHandle&) = delete;
    PakHandle& operator=(const PakHandle&) = delete;
    ~PakHandle();

    const PakEntry* entry = nullptr; // null for disk files and memory blocks
    int position = 0;                // 0 to size
    PakKeyState key;                 // this handle's own scrambler state
    FILE* diskFile = nullptr;        // only for disk files
    bool diskTextMode = false;       // disk file opened for reading without 'b'

    // Bytes behind a memory block; an archive entry's are read from its archive.
    const uint8_t* data = nullptr;
    int size = 0;
    bool scrambled = false;
    std::vector<uint8_t> ownedData; // a copied memory block
    bool readFailed = false;        // an entry's read came up short (told once)
    std::vector<uint8_t> ahead;     // an entry's bytes read ahead (scrambled) for small reads
    size_t aheadStart = 0;          // where they start in the entry

    bool IsDiskFile() const { return diskFile != nullptr; }
};

// What a directory search reports per match (the fields of the Windows find record
// that callers use).
struct PakFindData {
    uint32_t attributes = 0;   // 0x10 folder, 0x80 normal file, 0 for archive entries
    uint64_t creationTime = 0; // FILETIME form
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
    uint32_t fileSizeHigh = 0;
    uint32_t fileSizeLow = 0;
    std::string fileName; // without folders
};

struct PakFindHandle {
    bool onDisk = false; // the archive has been searched; listing the disk
    std::string last;    // upper-cased name of the archive entry found last
    std::string pattern; // normalised pattern
    std::vector<PakFindData> diskMatches;
    size_t diskNext = 0;
};

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;
    virtual PakHandle* FOpen(const char* name, const char* mode) = 0;
    virtual int FClose(PakHandle* handle) = 0;
    virtual int FSeek(PakHandle* handle, long offset, int origin) = 0;
    virtual int FTell(PakHandle* handle) = 0;
    virtual size_t FRead(void* dst, size_t elementSize, size_t count, PakHandle* handle) = 0;
    virtual int FGetC(PakHandle* handle) = 0;
    virtual int UnGetC(int c, PakHandle* handle) = 0;
    virtual char* FGetS(char* buffer, int length, PakHandle* handle) = 0;
    virtual int FEof(PakHandle* handle) = 0;
    virtual PakFindHandle* FindFirstFile(const std::string& pattern, PakFindData* data) = 0;
    virtual bool FindNextFile(PakFindHandle* find, PakFindData* data) = 0;
    virtual int FindClose(PakFindHandle* find) = 0;
    virtual void Scramble(const void* src, void* dst, int length, PakKeyState& state) = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Opens the archive and registers its entries; an entry name found again
    // replaces the earlier one. False (nothing registered) when the file cannot be
    // opened or is not a valid version-1 archive; LastError says why, and a
    // debug-output line too unless the file is missing. Only a regular file of at
    // most 2 GiB is opened: a pipe, a device or a folder is refused, never waited on.
    // Entries are read from the open file as they are asked for; an archive that
    // changes while the game runs (cut short, written over) is told once and read
    // no more (its entries fall back to the disk), and a read it cuts short is told
    // with the entry's name.
    bool AddPakFile(const std::string& fileName);
    const std::string& LastError() const { return lastError; }

    // "r", "rb", "rt" (any case) look in the archives first; a miss and every
    // other mode open the disk file, each path component matched without regard
    // to case. Null when neither has the file, or when what is there is refused
    // for a file of the kind (without a kind: of the largest kind, for tools). A
    // file found in neither while an entry holds its name but for one bit (a bit
    // flipped in the archive's index) is told once.
    PakHandle* FOpen(const char* name, const char* mode) override;
    PakHandle* FOpen(const char* name, const char* mode, FileKind kind);
    // A handle reading a copy of the given bytes (not scrambled), for parsing data
    // that is already in memory.
    PakHandle* OpenMemory(const void* bytes, size_t size);
    int FClose(PakHandle* handle) override;
    // origin 0 start, 1 current, 2 end; archive positions are clamped to 0..size.
    int FSeek(PakHandle* handle, long offset, int origin) override;
    int FTell(PakHandle* handle) override;
    // Whole elements read; a partial element's bytes are still copied.
    size_t FRead(void* dst, size_t elementSize, size_t count, PakHandle* handle) override;
    // Next byte 0-255 or -1; carriage returns are skipped (archive entries and disk
    // files opened in text mode).
    int FGetC(PakHandle* handle) override;
    // Steps back one byte (never below 0); the byte there is read again, c is not stored.
    int UnGetC(int c, PakHandle* handle) override;
    // A line with its line feed, carriage returns dropped; null at the end.
    char* FGetS(char* buffer, int length, PakHandle* handle) override;
    int FEof(PakHandle* handle) override;
    // Archive matches in name order, then disk matches. The pattern needs a '*' to
    // match archive entries. Null when nothing matches.
    PakFindHandle* FindFirstFile(const std::string& pattern, PakFindData* data) override;
    bool FindNextFile(PakFindHandle* find, PakFindData* data) override;
    int FindClose(PakFindHandle* find) override;
    void Scramble(const void* src, void* dst, int length, PakKeyState& state) override;

    // Entry lookup by any spelling of the name; null when not in an archive.
    const PakEntry* FindEntry(const std::string& name) const;
    const std::map<std::string, PakEntry>& Entries() const { return entries; }
    const PakScrambleConstants& Constants() const { return constants; }

    // The archive lookup form: '\' separators (no doubles), ".." resolved, upper
    // case, a leading current-directory prefix of an absolute name removed.
    static std::string NormalizeName(const std::string& name);

private:
    bool AddArchive(const std::string& fileName, bool& missing);
    static constexpr size_t kReadAhead = 4096;
    size_t ReadAhead(PakHandle& handle, void* dst, size_t count);
    size_t ReadEntry(PakHandle& handle, void* dst, size_t count, size_t at);
    PakHandle* Open(const char* name, const char* mode, uint64_t largest, const char* kindName);
    static void Refuse(const std::string& name, const char* kindName, const std::string& why);
    void TellDamagedName(const std::string& name);
    bool SearchArchive(PakFindHandle* find, PakFindData* data) const;
    bool StartDiskSearch(PakFindHandle* find, PakFindData* data) const;

    std::vector<std::unique_ptr<PakArchive>> archives;
    std::map<std::string, PakEntry> entries; // upper-cased name -> entry
    PakScrambleConstants constants;
    std::string lastError;
    std::mutex toldLock;
    std::set<std::string> toldDamaged; // names told as found only under a damaged name
};

// The process-wide instance. Safe to use from static initialisers through
// GetSharedPakInterface().
PakInterface& GetSharedPakInterface();
extern PakInterface* const ThePakInterface;

// Short forms every file reader uses.
PakHandle* OpenPakOrDiskFile(const std::string& name, const char* mode, FileKind kind);
int ClosePakOrDiskFile(PakHandle* handle);
size_t ReadPakOrDiskFile(void* dst, size_t elementSize, size_t count, PakHandle* handle);
int TellPakOrDiskFile(PakHandle* handle);
int SeekPakOrDiskFile(PakHandle* handle, long offset, int origin);
int GetCPakOrDiskFile(PakHandle* handle);
int UnGetCPakOrDiskFile(int c, PakHandle* handle);

// Closes a handle when it goes out of scope.
struct PakHandleCloser {
    void operator()(PakHandle* handle) const { ClosePakOrDiskFile(handle); }
};
using PakFilePtr = std::unique_ptr<PakHandle, PakHandleCloser>;

// The whole content of a file read through the layer; false when it cannot be
// opened or is refused for a file of the kind.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, FileKind kind);

} // namespace Kit
