/*
 * Opens, reads and searches files by name, taking them from added archives first and from the disk
 * otherwise. Adding an archive reads its directory into one ordered index keyed by the normalised
 * name; opening looks a name up there and gives a handle that is either an archive entry, a copy
 * of memory or a disk file, and each read or seek branches on that kind. For entries the keystream
 * is set from the handle's position before the bytes are unscrambled. Handles point into the
 * index, so archives are to be added before files are opened, and the interface must outlive its
 * handles.
 */
#include "Framework/Files/PakInterface.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Framework/Files/DiskPath.h"
#include "Framework/Util/DebugOutput.h"
#include "Platform/LittleEndian.h"

namespace Kit {

namespace {

// In the file these are the bytes 37 75 43 23, read as a little-endian number; neither this nor
// the version is scrambled.
constexpr uint32_t kPakMagic = 0x23437537;
constexpr uint32_t kPakVersion = 1;
// Entry offsets are 32-bit signed: a larger file cannot be an archive.
constexpr uint64_t kLargestArchive = uint64_t(INT_MAX);
// Seconds between 1601-01-01 and 1970-01-01, the offset of FILETIME.
constexpr uint64_t kFileTimeEpochSeconds = 11644473600ull;

// Works on ASCII alone, whatever the locale: bytes of other letters pass unchanged, so the index
// keys do not depend on the machine's settings.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Only plain reading may be served from an archive. Letter case does not matter, so "RB" counts,
// while "r+", "w" or a null mode do not.
bool IsArchiveMode(const char* mode) {
    std::string lower = mode ? mode : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower == "r" || lower == "rb" || lower == "rt";
}

// Gives 100-nanosecond steps since 1601: 1 second and 500 nanoseconds into 1970 is 11644473601 *
// 10000000 + 5 = 116444736010000005. A time before 1970 comes out right too, since the unsigned
// sum wraps back.
uint64_t FileTimeFromUnix(const struct timespec& time) {
    uint64_t seconds = uint64_t(time.tv_sec) + kFileTimeEpochSeconds;
    return seconds * 10000000ull + uint64_t(time.tv_nsec) / 100;
}

} // namespace

// One added archive file, held open until the layer ends and read with pread at
// each entry's offsets: nothing is mapped, so an archive cut short or written over
// while the game runs is a read that comes up short, told, never a fault of the
// process. Its size and time when opened tell a change: from then on it is not
// read.
class PakArchive {
public:
    explicit PakArchive(std::string name) : fileName(std::move(name)) {}
    // The destructor closes the descriptor, so a copy would close it a second time.
    PakArchive(const PakArchive&) = delete;
    PakArchive& operator=(const PakArchive&) = delete;
    ~PakArchive() {
        if (fd >= 0)
            ::close(fd);
    }

    // Opens the archive through the regular-file door (a pipe, device or folder is
    // refused without waiting on it, as is a file beyond the format's 32-bit
    // offsets). `missing` tells a file that is simply not there.
    bool Open(std::string& error, bool& missing) {
        Platform::OpenedFile opened = Platform::OpenRegularFile(fileName, kLargestArchive);
        missing = opened.missing;
        if (opened.fd < 0) {
            error = missing ? "no archive " + fileName
                            : fileName + " is not read as a data archive: " + opened.refusal;
            return false;
        }
        // Kept in the member before the checks below, so that the destructor closes it when one of
        // them fails.
        fd = opened.fd;
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            error = "cannot look at " + fileName;
            return false;
        }
        size = uint64_t(info.st_size);
        // Together with the size this is what Unchanged compares against for the rest of the
        // archive's life.
        modified = info.st_mtim;
        if (size == 0) {
            error = fileName + " is not read as a data archive: it is empty";
            return false;
        }
        return true;
    }

    // Reads up to `count` bytes at `offset`; fewer only when the file ends before.
    size_t ReadAt(void* out, size_t count, uint64_t offset) const {
        size_t got = 0;
        // pread may give less than asked, so it is repeated until the count is reached. It takes
        // its own offset and leaves the descriptor's alone, which lets many handles read through
        // this one descriptor.
        while (got < count) {
            const ssize_t n = ::pread(fd, static_cast<uint8_t*>(out) + got, count - got, off_t(offset + got));
            // A signal interrupted the call before it read anything: ask again.
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is the end of the file, a negative value another error; the caller sees both as
            // a short count.
            if (n <= 0)
                break;
            got += size_t(n);
        }
        return got;
    }

    // False once the file is seen changed since it was opened (another size or
    // time), told once with what changed.
    bool Unchanged() const {
        // The flag is never cleared: an archive once seen changed stays refused, even if its old
        // size and time come back.
        if (changed.load())
            return false;
        struct stat info;
        const bool looked = ::fstat(fd, &info) == 0;
        if (looked && uint64_t(info.st_size) == size && info.st_mtim.tv_sec == modified.tv_sec &&
            info.st_mtim.tv_nsec == modified.tv_nsec)
            return true;
        // Two threads may see the change at once; the exchange lets just one of them write the
        // message.
        if (!changed.exchange(true)) {
            const std::string what = !looked ? std::string("it cannot be looked at")
                                     : uint64_t(info.st_size) != size
                                         ? "its size " + std::to_string(info.st_size) + " bytes, " +
                                               std::to_string(size) + " when it was opened"
                                         : std::string("written since it was opened");
            WriteDebugOutput(fileName + " changed while the game ran (" + what +
                             "); its entries are not read from now on\n");
        }
        return false;
    }

    uint64_t Size() const { return size; }
    const std::string& FileName() const { return fileName; }

private:
    std::string fileName;
    int fd = -1;
    uint64_t size = 0;
    struct timespec modified {};
    // Mutable because the const Unchanged sets it, atomic because more than one thread may ask.
    mutable std::atomic<bool> changed{false};
};

namespace {

// Reads the directory at the archive's start, a chunk at a time; every field
// restarts the keystream.
class DirectoryReader {
public:
    // Both are held by reference and must outlive the reader.
    DirectoryReader(const PakArchive& archive, const PakScrambleConstants& constants)
        : archive(archive), constants(constants) {}

    bool AtEnd() const { return position >= archive.Size(); }
    size_t Position() const { return position; }

    bool ReadRaw(void* out, size_t count) {
        // The position never passes the size, so the subtraction cannot wrap. Nothing moves on a
        // failure, and a count of 0 succeeds, as an empty name needs.
        if (count > archive.Size() - position || !Fill(count))
            return false;
        std::memcpy(out, buffer.data() + (position - bufferStart), count);
        position += count;
        return true;
    }
    bool ReadScrambled(void* out, size_t count) {
        if (!ReadRaw(out, count))
            return false;
        // A fresh key for each field, to match the way PakBuilder::AppendScrambled writes them.
        // The bytes are unscrambled in place.
        PakKeyState key;
        PakScramble(out, out, count, key, constants);
        return true;
    }
    bool ReadU8(uint8_t& value) { return ReadScrambled(&value, 1); }
    bool ReadU32(uint32_t& value, bool scrambled) {
        uint8_t bytes[4];
        if (!(scrambled ? ReadScrambled(bytes, 4) : ReadRaw(bytes, 4)))
            return false;
        value = Platform::ReadLittle32(bytes);
        return true;
    }
    bool ReadU64(uint64_t& value) {
        uint8_t bytes[8];
        if (!ReadScrambled(bytes, 8))
            return false;
        value = Platform::ReadLittle64(bytes);
        return true;
    }

private:
    static constexpr size_t kChunk = 64 * 1024;

    // Makes the bytes from the position on, `count` of them, present in the buffer.
    bool Fill(size_t count) {
        // Written as a sum of ends: with bytes 0 to 65536 buffered, 8 bytes at position 65530 end
        // at 65538, so the buffer is filled anew from 65530 and the 6 bytes left in it are read
        // again.
        if (position + count <= bufferStart + buffer.size())
            return true;
        bufferStart = position;
        // Takes at least a chunk, more if a field needs it, but not beyond the size seen at
        // opening.
        buffer.resize(size_t(std::min<uint64_t>(std::max(count, kChunk), archive.Size() - position)));
        // Cut to what really arrived, so that a file cut short meanwhile fails the test below
        // instead of giving zero bytes.
        buffer.resize(archive.ReadAt(buffer.data(), buffer.size(), position));
        return buffer.size() >= count;
    }

    const PakArchive& archive;
    const PakScrambleConstants& constants;
    std::vector<uint8_t> buffer;
    size_t bufferStart = 0;
    size_t position = 0;
};

} // namespace

// The archive entry belongs to the interface and is left alone; just the disk file is the handle's
// own.
PakHandle::~PakHandle() {
    if (diskFile)
        std::fclose(diskFile);
}

// Both are defined here since destroying the owned archives needs the complete PakArchive, which
// is defined in this file.
PakInterface::PakInterface() = default;
PakInterface::~PakInterface() = default;

// Returns false for a missing archive as well, without a message; lastError holds the reason in
// either case.
bool PakInterface::AddPakFile(const std::string& fileName) {
    lastError.clear();
    bool missing = false;
    if (AddArchive(fileName, missing))
        return true;
    // A missing archive is the usual case of a developer build (the data is in
    // folders); anything else there is told, for the game goes on without it.
    if (!missing)
        WriteDebugOutput(lastError + "\n");
    return false;
}

// Reads the whole directory before touching the index: on a failure the new archive is closed and
// the entries added earlier stay as they were. lastError is set on each failing path.
bool PakInterface::AddArchive(const std::string& fileName, bool& missing) {
    auto archive = std::make_unique<PakArchive>(ResolveDiskPath(fileName));
    if (!archive->Open(lastError, missing))
        return false;

    DirectoryReader reader(*archive, constants);
    uint32_t magic = 0, version = 0;
    // A file shorter than these 8 bytes ends here too, as not being an archive.
    if (!reader.ReadU32(magic, false) || !reader.ReadU32(version, false) || magic != kPakMagic) {
        lastError = "not an archive: " + fileName;
        return false;
    }
    if (version != kPakVersion) {
        lastError = "unsupported archive version " + std::to_string(version) + ": " + fileName;
        return false;
    }

    std::vector<PakEntry> found;
    int64_t offset = 0;
    uint8_t flags = 0;
    // The directory ends at a flags byte with its top bit set. Running out of file at this point
    // ends the loop as well, while running out inside an entry is refused below.
    while (!reader.AtEnd() && reader.ReadU8(flags) && (flags & 0x80) == 0) {
        PakEntry entry;
        uint8_t nameLength = 0;
        uint32_t size = 0;
        // Room for the longest name a one-byte length can tell, so the read needs no check; the
        // name is cut to its true length after the fields are in.
        entry.name.resize(255);
        if (!reader.ReadU8(nameLength) || !reader.ReadScrambled(&entry.name[0], nameLength) ||
            !reader.ReadU32(size, true) || !reader.ReadU64(entry.time)) {
            lastError = "truncated archive directory: " + fileName;
            return false;
        }
        entry.name.resize(nameLength);
        // Sizes are kept as int, so 0x80000000 and above cannot be held.
        if (int32_t(size) < 0) {
            lastError = "negative entry size for " + entry.name + ": " + fileName;
            return false;
        }
        // The entry keeps a plain pointer. It stays good when the unique_ptr moves into
        // `archives`, for the object itself does not move.
        entry.archive = archive.get();
        // Counted from the start of the data, whose place is known only once the directory ends.
        // Sizes 10, 20 and 5 give starts 0, 10 and 30; with a directory ending at byte 100 they
        // become 100, 110 and 130 below.
        entry.start = int(offset);
        entry.size = int(size);
        offset += size;
        // Checked at each entry, not just at the end: the archive's size fits an int, so the next
        // entry's start then does too.
        if (offset > int64_t(archive->Size())) {
            lastError = "entry " + entry.name + " lies past the end of " + fileName;
            return false;
        }
        found.push_back(std::move(entry));
    }

    // The reader stands just behind the end mark, where the first entry's data begins.
    const int64_t dataStart = int64_t(reader.Position());
    if (dataStart + offset > int64_t(archive->Size())) {
        lastError = "entry data lies past the end of " + fileName;
        return false;
    }
    for (PakEntry& entry : found) {
        entry.start += int(dataStart);
        // A name that is already there is replaced, so the archive added last wins, as does the
        // later of two equal names in one archive. The key is normalised, while the entry keeps
        // the name as stored.
        entries[NormalizeName(entry.name)] = std::move(entry);
    }
    archives.push_back(std::move(archive));
    return true;
}

// Makes the index key: upper case, one '\' between components, parent references resolved, and
// relative to the working directory where the name lies below it. Stored, asked and search names
// all pass through here, so a change must suit all three.
std::string PakInterface::NormalizeName(const std::string& name) {
    std::string rest = name;
    const bool absolute = (name.size() >= 2 && name[1] == ':') || (!name.empty() && IsSeparator(name[0]));
    if (absolute) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof(cwd))) {
            auto unify = [](std::string text) {
                for (char& c : text)
                    c = IsSeparator(c) ? '\\' : AsciiUpper(c);
                return text;
            };
            // Compared without regard to case or kind of separator. In the folder "/game", the
            // name "/Game/data/a.txt" loses its first 6 characters and ends as "DATA\A.TXT". An
            // absolute name elsewhere is kept whole.
            const std::string prefix = unify(std::string(cwd) + "\\");
            const std::string unified = unify(name);
            // unify changes characters one for one, so the prefix's length also fits the name as
            // given.
            if (unified.compare(0, prefix.size(), prefix) == 0)
                rest = name.substr(prefix.size());
        }
    }

    std::string out;
    out.reserve(rest.size());
    const size_t n = rest.size();
    size_t i = 0;
    while (i < n) {
        const char c = rest[i];
        if (IsSeparator(c)) {
            out += '\\';
            while (i < n && IsSeparator(rest[i]))
                ++i;
            continue;
        }
        // For "a/b/../c" the output is "A\B\" here; the last '\' goes, then "B", leaving "A\", and
        // the result is "A\C". In "a/../b" nothing is left before the "B". A ".." at the very
        // start has nothing to remove and is copied as it is.
        if (c == '.' && !out.empty() && out.back() == '\\' && i + 1 < n && rest[i + 1] == '.') {
            // A parent reference removes the component before it.
            out.pop_back();
            const size_t previous = out.rfind('\\');
            out.erase(previous == std::string::npos ? 0 : previous + 1);
            i += 2;
            // The separator before the removed component still stands, so the ones after ".." must
            // not add another.
            while (i < n && IsSeparator(rest[i]))
                ++i;
            continue;
        }
        out += AsciiUpper(c);
        ++i;
    }
    return out;
}

// The result points into the index and is null when the name is not there. An archive added later
// with the same name overwrites the entry in place.
const PakEntry* PakInterface::FindEntry(const std::string& name) const {
    auto it = entries.find(NormalizeName(name));
    return it == entries.end() ? nullptr : &it->second;
}

PakHandle* PakInterface::FOpen(const char* name, const char* mode) {
    return Open(name, mode, Platform::LargestFileOfAnyKind(), "file");
}

PakHandle* PakInterface::FOpen(const char* name, const char* mode, FileKind kind) {
    return Open(name, mode, Platform::LargestFileOf(kind), Platform::NameOf(kind));
}

// Returns a handle the caller must give to FClose, or null. The size limit and the kind's name
// serve plain reading only; other modes go straight to fopen.
PakHandle* PakInterface::Open(const char* name, const char* mode, uint64_t largest, const char* kindName) {
    if (!name || !mode)
        return nullptr;
    if (IsArchiveMode(mode)) {
        // An archive changed since it was opened is read no more: its entries fall
        // back to the disk.
        const PakEntry* entry = FindEntry(name);
        if (entry && entry->archive->Unchanged()) {
            // An entry beyond the limit ends the search: the disk is not tried for a file of the
            // same name.
            if (uint64_t(entry->size) > largest) {
                Refuse(name, kindName,
                       "the archive's entry is larger than " + std::to_string(largest) + " bytes");
                return nullptr;
            }
            // No bytes are read yet; FRead fetches them from the archive by position.
            auto* handle = new PakHandle;
            handle->entry = entry;
            handle->size = entry->size;
            handle->scrambled = true;
            return handle;
        }
    }
    const std::string path = ResolveDiskPath(name);
    FILE* file = nullptr;
    if (IsArchiveMode(mode)) {
        // Opening a pipe or a device to read would wait for a writer or never end:
        // a name handed to us (a movie or a mod's file) must not stop the game.
        Platform::OpenedFile opened = Platform::OpenRegularFile(path, largest);
        if (opened.fd < 0) {
            if (!opened.missing)
                Refuse(path, kindName, opened.refusal);
            else
                TellDamagedName(name);
            return nullptr;
        }
        // From here fdopen's stream owns the descriptor; only when it fails is the descriptor
        // still ours to close. Opening as "rb" loses nothing, since FGetC drops carriage returns
        // itself by diskTextMode.
        file = ::fdopen(opened.fd, "rb");
        if (!file) {
            ::close(opened.fd);
            return nullptr;
        }
    } else {
        file = std::fopen(path.c_str(), mode);
        if (!file)
            return nullptr;
        struct stat info;
        if (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
            std::fclose(file); // a folder is not a file, as on Windows
            return nullptr;
        }
    }
    auto* handle = new PakHandle;
    handle->diskFile = file;
    // Set for read modes without a 'b', such as "r", "rt" or "r+".
    handle->diskTextMode =
        (mode[0] == 'r' || mode[0] == 'R') && !std::strchr(mode, 'b') && !std::strchr(mode, 'B');
    return handle;
}

namespace {

// Whether a stored name is the asked one (normalised: upper case, '\\') but for one
// bit of one byte, letter case aside: what a bit flipped in an archive's index
// makes of a name.
bool OneBitApart(const std::string& asked, const std::string& stored) {
    // A flipped bit leaves the length alone, so names of other lengths are out at once.
    if (asked.size() != stored.size())
        return false;
    int apart = 0;
    for (size_t i = 0; i < asked.size(); ++i) {
        const char a = asked[i];
        const char s = IsSeparator(stored[i]) ? '\\' : stored[i];
        if (a == AsciiUpper(s))
            continue;
        // The asked name is upper case, but the stored letter may have been lower case before the
        // flip, so both are tried. Asked 'A' (0x41) against stored 'c' (0x63) differs in two bits,
        // yet 'a' (0x61) differs in one, so it counts.
        const char lower = (a >= 'A' && a <= 'Z') ? char(a - 'A' + 'a') : a;
        const auto oneBit = [s](char c) { return __builtin_popcount(unsigned(uint8_t(c ^ s))) == 1; };
        if (++apart > 1 || !(oneBit(a) || oneBit(lower)))
            return false;
    }
    // Names that are wholly equal give 0 and are not reported as damaged.
    return apart == 1;
}

} // namespace

// A file asked for and found neither in an archive nor on the disk may be an entry
// whose name a damaged index changed: when an entry's name is the asked one but for
// one bit, that is told (once a name). Other misses are the game's optional files
// and are not told.
void PakInterface::TellDamagedName(const std::string& name) {
    if (archives.empty())
        return;
    const std::string asked = NormalizeName(name);
    // Walks the whole index, which is acceptable as it happens only when a file was found nowhere.
    for (const auto& [key, entry] : entries) {
        if (!OneBitApart(asked, entry.name))
            continue;
        std::lock_guard<std::mutex> guard(toldLock);
        // insert tells whether the name is new to the set, so asking for the same file again stays
        // quiet.
        if (toldDamaged.insert(asked).second)
            WriteDebugOutput("File " + name + " is found neither in " + entry.archive->FileName() +
                             " nor on the disk; the archive holds " + entry.name +
                             ", its name but for one bit: the archive's index is damaged\n");
        return;
    }
}

void PakInterface::Refuse(const std::string& name, const char* kindName, const std::string& why) {
    WriteDebugOutput("File " + name + " is not read as a " + kindName + ": " + why + "\n");
}

// Copies the bytes, so the caller may free its own at once. Null is accepted with size 0 and gives
// an empty file; a size beyond int is refused because positions are int.
PakHandle* PakInterface::OpenMemory(const void* bytes, size_t size) {
    if (size > size_t(INT_MAX) || (!bytes && size))
        return nullptr;
    auto* handle = new PakHandle;
    if (size)
        handle->ownedData.assign(static_cast<const uint8_t*>(bytes),
                                 static_cast<const uint8_t*>(bytes) + size);
    handle->data = handle->ownedData.data();
    handle->size = int(size);
    return handle;
}

// A null handle does no harm, and the result is 0 in every case.
int PakInterface::FClose(PakHandle* handle) {
    delete handle;
    return 0;
}

int PakInterface::FSeek(PakHandle* handle, long offset, int origin) {
    if (!handle)
        return -1;
    if (handle->IsDiskFile())
        return std::fseek(handle->diskFile, offset, origin);
    // Wider than the position, so that adding a large offset cannot overflow before the clamp.
    int64_t target;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = int64_t(handle->position) + offset;
        break;
    case SEEK_END:
        target = int64_t(handle->size) + offset;
        break;
    default:
        // An unknown origin leaves the position where it is, and the call still returns 0.
        target = handle->position;
        break;
    }
    // Seeking outside stops at the nearer end: in a file of 100 bytes, 10 past the end gives 100
    // and -5 from the start gives 0. A disk file follows fseek instead.
    handle->position = int(std::clamp<int64_t>(target, 0, handle->size));
    handle->key.SetPosition(uint64_t(handle->position));
    return 0;
}

int PakInterface::FTell(PakHandle* handle) {
    if (!handle)
        return -1;
    if (handle->IsDiskFile())
        return int(std::ftell(handle->diskFile));
    return handle->position;
}

// Counts whole elements like fread, but moves over a partial one too: with 10 bytes left, 3
// elements of 4 bytes copy 10, return 2 and leave the position at the end.
size_t PakInterface::FRead(void* dst, size_t elementSize, size_t count, PakHandle* handle) {
    if (!handle || !dst || elementSize == 0 || count == 0)
        return 0;
    if (handle->IsDiskFile())
        return std::fread(dst, elementSize, count, handle->diskFile);
    const size_t left = size_t(handle->size - handle->position);
    size_t wanted;
    // A product too large for size_t becomes the largest value, which the minimum below cuts to
    // what is left.
    if (__builtin_mul_overflow(elementSize, count, &wanted))
        wanted = SIZE_MAX;
    size_t n = std::min(wanted, left);
    if (n && handle->entry) {
        // A large read goes straight into the caller's buffer, with no second copy through the
        // block read ahead.
        n = n < kReadAhead ? ReadAhead(*handle, dst, n)
                           : ReadEntry(*handle, dst, n, size_t(handle->position));
        // The keystream of an entry runs from its own first byte, so the key is set to the
        // position of these bytes before it moves on. Without this a read after a seek would give
        // garbage.
        handle->key.SetPosition(uint64_t(handle->position));
        PakScramble(dst, dst, n, handle->key, constants);
    } else if (n) {
        std::memcpy(dst, handle->data + handle->position, n);
    }
    handle->position += int(n);
    return n / elementSize;
}

// Small reads (a byte at a time, a header's fields) come from a block of the entry
// read ahead, so that each is no system call of its own.
size_t PakInterface::ReadAhead(PakHandle& handle, void* dst, size_t count) {
    // The block holds bytes still scrambled; FRead unscrambles its own copy. A seek need not clear
    // the block, since this range test refills it when the position has left it on either side.
    const size_t at = size_t(handle.position);
    if (at < handle.aheadStart || at + count > handle.aheadStart + handle.ahead.size()) {
        handle.ahead.resize(std::min(kReadAhead, size_t(handle.size) - at));
        handle.ahead.resize(ReadEntry(handle, handle.ahead.data(), handle.ahead.size(), at));
        handle.aheadStart = at;
    }
    // After a refill the block starts at `at`, so the subtraction cannot wrap even if nothing was
    // read.
    const size_t got = std::min(count, handle.aheadStart + handle.ahead.size() - at);
    std::memcpy(dst, handle.ahead.data() + (at - handle.aheadStart), got);
    return got;
}

// Reads an entry's bytes at a position from its archive; fewer than
// asked when the archive changed or was cut short under the game, told once for
// the handle.
size_t PakInterface::ReadEntry(PakHandle& handle, void* dst, size_t count, size_t at) {
    const PakArchive& archive = *handle.entry->archive;
    const bool unchanged = archive.Unchanged();
    const size_t got = unchanged ? archive.ReadAt(dst, count, uint64_t(handle.entry->start) + at) : 0;
    // The flag also makes FEof report the end, so that a loop waiting for it does not run on after
    // a failed read.
    if (got < count && !handle.readFailed) {
        handle.readFailed = true;
        WriteDebugOutput(
            "File " + handle.entry->name + " cannot be read from " + archive.FileName() + ": " +
            (unchanged ? "the archive ends before it" : "the archive changed while the game ran") + "\n");
    }
    return got;
}

// Entries and memory lose every carriage return, whatever the mode; disk files only in text mode.
// The bytes "a\r\nb" are then read as 'a', '\n', 'b'.
int PakInterface::FGetC(PakHandle* handle) {
    if (!handle)
        return -1;
    for (;;) {
        int c;
        if (handle->IsDiskFile()) {
            c = std::fgetc(handle->diskFile);
            if (c == EOF)
                return -1;
            if (c == '\r' && handle->diskTextMode)
                continue;
            return c;
        }
        uint8_t byte = 0;
        if (FRead(&byte, 1, 1, handle) != 1)
            return -1;
        if (byte != '\r')
            return byte;
    }
}

int PakInterface::UnGetC(int c, PakHandle* handle) {
    if (!handle)
        return -1;
    if (handle->IsDiskFile())
        return std::ungetc(c, handle->diskFile);
    // Steps back one byte and does not store c: the next read gives the file's own byte again. At
    // the start the position stays 0.
    handle->position = std::max(handle->position - 1, 0);
    handle->key.SetPosition(uint64_t(handle->position));
    return c;
}

char* PakInterface::FGetS(char* buffer, int length, PakHandle* handle) {
    if (!handle || !buffer || length <= 0)
        return nullptr;
    int stored = 0;
    bool reachedEnd = false;
    // One place is kept for the closing zero: a length of 4 on "abcdef" gives "abc", and a length
    // of 1 gives an empty string without reading.
    while (stored < length - 1) {
        int c = FGetC(handle);
        if (c < 0) {
            reachedEnd = true;
            break;
        }
        if (c == '\r')
            continue; // binary disk files still drop carriage returns from lines
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = 0;
    // A last line without a newline is still returned; null comes only when the end is met with
    // nothing stored.
    return (reachedEnd && stored == 0) ? nullptr : buffer;
}

int PakInterface::FEof(PakHandle* handle) {
    if (!handle)
        return 1;
    if (handle->IsDiskFile())
        return std::feof(handle->diskFile);
    // True as soon as the last byte is read, whereas a disk file reports its end only after a read
    // has run into it.
    return handle->position >= handle->size || handle->readFailed ? 1 : 0;
}

// Finds the next indexed name after find->last, so each call carries on where the one before
// stopped. The first '*' splits the pattern, and both parts are compared literally; without a '*'
// the archives give nothing.
bool PakInterface::SearchArchive(PakFindHandle* find, PakFindData* data) const {
    const size_t star = find->pattern.find('*');
    if (star == std::string::npos)
        return false;
    // "IMAGES\*.GIF" gives "IMAGES\" and ".GIF". As only the ends are compared, "IMAGES\OLD\A.GIF"
    // matches as well.
    const std::string prefix = find->pattern.substr(0, star);
    const std::string suffix = find->pattern.substr(star + 1);
    auto it = find->last.empty() ? entries.begin() : entries.upper_bound(find->last);
    for (; it != entries.end(); ++it) {
        const std::string& name = it->first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // ".*" matches everything, so "*.*" also finds names without a dot.
        const bool suffixMatches = suffix.empty() || suffix == ".*" ||
                                   (name.size() >= suffix.size() &&
                                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (!suffixMatches)
            continue;
        const PakEntry& entry = it->second;
        if (!entry.archive->Unchanged())
            continue;
        data->attributes = 0;
        data->creationTime = data->lastAccessTime = data->lastWriteTime = entry.time;
        data->fileSizeLow = uint32_t(entry.size);
        const size_t slash = entry.name.find_last_of('\\');
        // The caller gets the last component in its stored letter case, without the folder.
        data->fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        // The full key is kept, not the shortened name, since upper_bound searches by key.
        find->last = name;
        return true;
    }
    return false;
}

// Lists the folder once and keeps all matches in the handle, so later calls read from that list
// and do not see files added meanwhile. Returns the first match, or false when there is none.
bool PakInterface::StartDiskSearch(PakFindHandle* find, PakFindData* data) const {
    find->onDisk = true;
    find->diskMatches.clear();
    find->diskNext = 0;
    const size_t slash = find->pattern.find_last_of('\\');
    const std::string folderName =
        slash == std::string::npos ? std::string() : find->pattern.substr(0, slash);
    const std::string filePattern =
        slash == std::string::npos ? find->pattern : find->pattern.substr(slash + 1);
    const std::string folder = folderName.empty() ? std::string(".") : ResolveDiskPath(folderName);
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* item = ::readdir(dir)) {
            const std::string itemName = item->d_name;
            if (itemName == "." || itemName == ".." || !WildcardMatchNoCase(filePattern, itemName))
                continue;
            struct stat info;
            // An item that cannot be looked at, such as a link leading nowhere, is left out.
            if (::stat((folder + "/" + itemName).c_str(), &info) != 0)
                continue;
            PakFindData match;
            match.attributes = S_ISDIR(info.st_mode) ? 0x10 : 0x80;
            match.creationTime = FileTimeFromUnix(info.st_ctim);
            match.lastAccessTime = FileTimeFromUnix(info.st_atim);
            match.lastWriteTime = FileTimeFromUnix(info.st_mtim);
            // The size is split in two halves: 5368709120 bytes (5 GB) give high 1 and low
            // 0x40000000.
            match.fileSizeLow = uint32_t(uint64_t(info.st_size));
            match.fileSizeHigh = uint32_t(uint64_t(info.st_size) >> 32);
            match.fileName = itemName;
            find->diskMatches.push_back(std::move(match));
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting by name makes searches repeatable.
    std::sort(find->diskMatches.begin(), find->diskMatches.end(),
              [](const PakFindData& a, const PakFindData& b) { return a.fileName < b.fileName; });
    if (find->diskMatches.empty())
        return false;
    *data = find->diskMatches[find->diskNext++];
    return true;
}

// The handle returned is the caller's, to be given to FindClose; when nothing matches it is
// deleted here and null is returned.
PakFindHandle* PakInterface::FindFirstFile(const std::string& pattern, PakFindData* data) {
    if (!data)
        return nullptr;
    auto* find = new PakFindHandle;
    find->pattern = NormalizeName(pattern);
    if (SearchArchive(find, data) || StartDiskSearch(find, data))
        return find;
    delete find;
    return nullptr;
}

bool PakInterface::FindNextFile(PakFindHandle* find, PakFindData* data) {
    if (!find || !data)
        return false;
    if (find->onDisk) {
        if (find->diskNext >= find->diskMatches.size())
            return false;
        *data = find->diskMatches[find->diskNext++];
        return true;
    }
    // The archives' matches come first, and when they run out the disk search begins within the
    // same call. A file present in both is therefore returned twice.
    return SearchArchive(find, data) || StartDiskSearch(find, data);
}

int PakInterface::FindClose(PakFindHandle* find) {
    delete find;
    return 1;
}

// Here the caller keeps the key state between calls, and a length of 0 or less does nothing.
void PakInterface::Scramble(const void* src, void* dst, int length, PakKeyState& state) {
    if (length > 0)
        PakScramble(src, dst, size_t(length), state, constants);
}

PakInterface& GetSharedPakInterface() {
    // Built at the first call, so static initialisers in other source files may use it whatever
    // their order.
    static PakInterface instance;
    return instance;
}

PakInterface* const ThePakInterface = &GetSharedPakInterface();

PakHandle* OpenPakOrDiskFile(const std::string& name, const char* mode, FileKind kind) {
    return GetSharedPakInterface().FOpen(name.c_str(), mode, kind);
}
int ClosePakOrDiskFile(PakHandle* handle) {
    return GetSharedPakInterface().FClose(handle);
}
size_t ReadPakOrDiskFile(void* dst, size_t elementSize, size_t count, PakHandle* handle) {
    return GetSharedPakInterface().FRead(dst, elementSize, count, handle);
}
int TellPakOrDiskFile(PakHandle* handle) {
    return GetSharedPakInterface().FTell(handle);
}
int SeekPakOrDiskFile(PakHandle* handle, long offset, int origin) {
    return GetSharedPakInterface().FSeek(handle, offset, origin);
}
int GetCPakOrDiskFile(PakHandle* handle) {
    return GetSharedPakInterface().FGetC(handle);
}
int UnGetCPakOrDiskFile(int c, PakHandle* handle) {
    return GetSharedPakInterface().UnGetC(c, handle);
}

// Learns the size by seeking to the end and back, which works for entries and disk files alike.
// False leaves `out` empty; true may still come with fewer bytes than that size, as the vector is
// cut to what was read.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, FileKind kind) {
    out.clear();
    PakFilePtr file(OpenPakOrDiskFile(name, "rb", kind));
    if (!file)
        return false;
    SeekPakOrDiskFile(file.get(), 0, SEEK_END);
    const int size = TellPakOrDiskFile(file.get());
    SeekPakOrDiskFile(file.get(), 0, SEEK_SET);
    if (size < 0)
        return false;
    out.resize(size_t(size));
    out.resize(ReadPakOrDiskFile(out.data(), 1, out.size(), file.get()));
    return true;
}

} // namespace Kit
