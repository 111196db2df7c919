#include "Framework/Files/PakInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Framework/Files/DiskPath.h"
#include "Framework/Util/DebugOutput.h"

namespace Kit {

namespace {

constexpr uint32_t kPakMagic = 0x23437537;
constexpr uint32_t kPakVersion = 1;
// Entry offsets are 32-bit signed: a larger file cannot be an archive.
constexpr uint64_t kLargestArchive = uint64_t(INT_MAX);
// Seconds between 1601-01-01 and 1970-01-01, the offset of FILETIME.
constexpr uint64_t kFileTimeEpochSeconds = 11644473600ull;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsArchiveMode(const char* mode) {
    std::string lower = mode ? mode : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower == "r" || lower == "rb" || lower == "rt";
}

uint64_t FileTimeFromUnix(const struct timespec& time) {
    uint64_t seconds = uint64_t(time.tv_sec) + kFileTimeEpochSeconds;
    return seconds * 10000000ull + uint64_t(time.tv_nsec) / 100;
}

// Reads the directory of a mapped archive; every field restarts the keystream.
class DirectoryReader {
public:
    DirectoryReader(const uint8_t* data, size_t size, const PakScrambleConstants& constants)
        : data(data), size(size), constants(constants) {}

    bool AtEnd() const { return position >= size; }
    size_t Position() const { return position; }

    bool ReadRaw(void* out, size_t count) {
        if (count > size - position)
            return false;
        std::memcpy(out, data + position, count);
        position += count;
        return true;
    }
    bool ReadScrambled(void* out, size_t count) {
        if (!ReadRaw(out, count))
            return false;
        PakKeyState key;
        PakScramble(out, out, count, key, constants);
        return true;
    }
    bool ReadU8(uint8_t& value) { return ReadScrambled(&value, 1); }
    bool ReadU32(uint32_t& value, bool scrambled) {
        uint8_t bytes[4];
        if (!(scrambled ? ReadScrambled(bytes, 4) : ReadRaw(bytes, 4)))
            return false;
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                uint32_t(bytes[3]) << 24;
        return true;
    }
    bool ReadU64(uint64_t& value) {
        uint8_t bytes[8];
        if (!ReadScrambled(bytes, 8))
            return false;
        value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
    const PakScrambleConstants& constants;
};

} // namespace

// One added archive file, mapped read-only until the layer ends.
class PakArchive {
public:
    explicit PakArchive(std::string name) : fileName(std::move(name)) {}
    PakArchive(const PakArchive&) = delete;
    PakArchive& operator=(const PakArchive&) = delete;
    ~PakArchive() {
        if (view)
            ::munmap(const_cast<uint8_t*>(view), size);
        if (fd >= 0)
            ::close(fd);
    }

    // Opens the archive through the regular-file door (a pipe, device or folder is
    // refused without waiting on it, as is a file beyond the format's 32-bit
    // offsets) and maps it. `missing` tells a file that is simply not there.
    bool Map(std::string& error, bool& missing) {
        Platform::OpenedFile opened = Platform::OpenRegularFile(fileName, kLargestArchive);
        missing = opened.missing;
        if (opened.fd < 0) {
            error = missing ? "no archive " + fileName
                            : fileName + " is not read as a data archive: " + opened.refusal;
            return false;
        }
        fd = opened.fd;
        if (opened.size == 0) {
            error = fileName + " is not read as a data archive: it is empty";
            return false;
        }
        size = size_t(opened.size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            error = "cannot map " + fileName;
            return false;
        }
        view = static_cast<const uint8_t*>(mapped);
        return true;
    }

    std::string fileName;
    int fd = -1;
    const uint8_t* view = nullptr;
    size_t size = 0;
};

PakHandle::~PakHandle() {
    if (diskFile)
        std::fclose(diskFile);
}

PakInterface::PakInterface() = default;
PakInterface::~PakInterface() = default;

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

bool PakInterface::AddArchive(const std::string& fileName, bool& missing) {
    auto archive = std::make_unique<PakArchive>(ResolveDiskPath(fileName));
    if (!archive->Map(lastError, missing))
        return false;

    DirectoryReader reader(archive->view, archive->size, constants);
    uint32_t magic = 0, version = 0;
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
    while (!reader.AtEnd() && reader.ReadU8(flags) && (flags & 0x80) == 0) {
        PakEntry entry;
        uint8_t nameLength = 0;
        uint32_t size = 0;
        entry.name.resize(255);
        if (!reader.ReadU8(nameLength) || !reader.ReadScrambled(&entry.name[0], nameLength) ||
            !reader.ReadU32(size, true) || !reader.ReadU64(entry.time)) {
            lastError = "truncated archive directory: " + fileName;
            return false;
        }
        entry.name.resize(nameLength);
        if (int32_t(size) < 0) {
            lastError = "negative entry size for " + entry.name + ": " + fileName;
            return false;
        }
        entry.archive = archive.get();
        entry.start = int(offset);
        entry.size = int(size);
        offset += size;
        if (offset > int64_t(archive->size)) {
            lastError = "entry " + entry.name + " lies past the end of " + fileName;
            return false;
        }
        found.push_back(std::move(entry));
    }

    const int64_t dataStart = int64_t(reader.Position());
    if (dataStart + offset > int64_t(archive->size)) {
        lastError = "entry data lies past the end of " + fileName;
        return false;
    }
    for (PakEntry& entry : found) {
        entry.start += int(dataStart);
        entries[NormalizeName(entry.name)] = std::move(entry);
    }
    archives.push_back(std::move(archive));
    return true;
}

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
            const std::string prefix = unify(std::string(cwd) + "\\");
            const std::string unified = unify(name);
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
        if (c == '.' && !out.empty() && out.back() == '\\' && i + 1 < n && rest[i + 1] == '.') {
            // A parent reference removes the component before it.
            out.pop_back();
            const size_t previous = out.rfind('\\');
            out.erase(previous == std::string::npos ? 0 : previous + 1);
            i += 2;
            while (i < n && IsSeparator(rest[i]))
                ++i;
            continue;
        }
        out += AsciiUpper(c);
        ++i;
    }
    return out;
}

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

PakHandle* PakInterface::Open(const char* name, const char* mode, uint64_t largest, const char* kindName) {
    if (!name || !mode)
        return nullptr;
    if (IsArchiveMode(mode)) {
        if (const PakEntry* entry = FindEntry(name)) {
            if (uint64_t(entry->size) > largest) {
                Refuse(name, kindName,
                       "the archive's entry is larger than " + std::to_string(largest) + " bytes");
                return nullptr;
            }
            auto* handle = new PakHandle;
            handle->entry = entry;
            handle->data = entry->archive->view + entry->start;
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
            return nullptr;
        }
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
    handle->diskTextMode =
        (mode[0] == 'r' || mode[0] == 'R') && !std::strchr(mode, 'b') && !std::strchr(mode, 'B');
    return handle;
}

void PakInterface::Refuse(const std::string& name, const char* kindName, const std::string& why) {
    WriteDebugOutput("File " + name + " is not read as a " + kindName + ": " + why + "\n");
}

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

int PakInterface::FClose(PakHandle* handle) {
    delete handle;
    return 0;
}

int PakInterface::FSeek(PakHandle* handle, long offset, int origin) {
    if (!handle)
        return -1;
    if (handle->IsDiskFile())
        return std::fseek(handle->diskFile, offset, origin);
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
        target = handle->position;
        break;
    }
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

size_t PakInterface::FRead(void* dst, size_t elementSize, size_t count, PakHandle* handle) {
    if (!handle || !dst || elementSize == 0 || count == 0)
        return 0;
    if (handle->IsDiskFile())
        return std::fread(dst, elementSize, count, handle->diskFile);
    const size_t left = size_t(handle->size - handle->position);
    size_t wanted;
    if (__builtin_mul_overflow(elementSize, count, &wanted))
        wanted = SIZE_MAX;
    const size_t n = std::min(wanted, left);
    if (n) {
        const uint8_t* src = handle->data + handle->position;
        if (handle->scrambled) {
            handle->key.SetPosition(uint64_t(handle->position));
            PakScramble(src, dst, n, handle->key, constants);
        } else {
            std::memcpy(dst, src, n);
        }
        handle->position += int(n);
    }
    return n / elementSize;
}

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
        if (handle->position >= handle->size)
            return -1;
        uint8_t byte = handle->data[handle->position];
        if (handle->scrambled) {
            handle->key.SetPosition(uint64_t(handle->position));
            PakScramble(&byte, &byte, 1, handle->key, constants);
        }
        ++handle->position;
        if (byte != '\r')
            return byte;
    }
}

int PakInterface::UnGetC(int c, PakHandle* handle) {
    if (!handle)
        return -1;
    if (handle->IsDiskFile())
        return std::ungetc(c, handle->diskFile);
    handle->position = std::max(handle->position - 1, 0);
    handle->key.SetPosition(uint64_t(handle->position));
    return c;
}

char* PakInterface::FGetS(char* buffer, int length, PakHandle* handle) {
    if (!handle || !buffer || length <= 0)
        return nullptr;
    int stored = 0;
    bool reachedEnd = false;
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
    return (reachedEnd && stored == 0) ? nullptr : buffer;
}

int PakInterface::FEof(PakHandle* handle) {
    if (!handle)
        return 1;
    if (handle->IsDiskFile())
        return std::feof(handle->diskFile);
    return handle->position >= handle->size ? 1 : 0;
}

bool PakInterface::SearchArchive(PakFindHandle* find, PakFindData* data) const {
    const size_t star = find->pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string prefix = find->pattern.substr(0, star);
    const std::string suffix = find->pattern.substr(star + 1);
    auto it = find->last.empty() ? entries.begin() : entries.upper_bound(find->last);
    for (; it != entries.end(); ++it) {
        const std::string& name = it->first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const bool suffixMatches = suffix.empty() || suffix == ".*" ||
                                   (name.size() >= suffix.size() &&
                                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (!suffixMatches)
            continue;
        const PakEntry& entry = it->second;
        data->attributes = 0;
        data->creationTime = data->lastAccessTime = data->lastWriteTime = entry.time;
        data->fileSizeLow = uint32_t(entry.size);
        const size_t slash = entry.name.find_last_of('\\');
        data->fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        find->last = name;
        return true;
    }
    return false;
}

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
            if (::stat((folder + "/" + itemName).c_str(), &info) != 0)
                continue;
            PakFindData match;
            match.attributes = S_ISDIR(info.st_mode) ? 0x10 : 0x80;
            match.creationTime = FileTimeFromUnix(info.st_ctim);
            match.lastAccessTime = FileTimeFromUnix(info.st_atim);
            match.lastWriteTime = FileTimeFromUnix(info.st_mtim);
            match.fileSizeLow = uint32_t(uint64_t(info.st_size));
            match.fileSizeHigh = uint32_t(uint64_t(info.st_size) >> 32);
            match.fileName = itemName;
            find->diskMatches.push_back(std::move(match));
        }
        ::closedir(dir);
    }
    std::sort(find->diskMatches.begin(), find->diskMatches.end(),
              [](const PakFindData& a, const PakFindData& b) { return a.fileName < b.fileName; });
    if (find->diskMatches.empty())
        return false;
    *data = find->diskMatches[find->diskNext++];
    return true;
}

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
    return SearchArchive(find, data) || StartDiskSearch(find, data);
}

int PakInterface::FindClose(PakFindHandle* find) {
    delete find;
    return 1;
}

void PakInterface::Scramble(const void* src, void* dst, int length, PakKeyState& state) {
    if (length > 0)
        PakScramble(src, dst, size_t(length), state, constants);
}

PakInterface& GetSharedPakInterface() {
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
