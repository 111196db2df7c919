#include "Platform/RegularFile.h"

#include "Platform/CrashSafeIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr uint64_t MiB = uint64_t(1) << 20;

struct KindLimit {
    FileKind kind;
    uint64_t largest;
    const char* name;
};

// A settings file holds a dozen short values; a save eight players' days (about 6 MB
// with a hundred days in each of two locations and every kind of record); music and
// pictures of the sample data are below 1 MiB, a movie is bounded by its player. A
// demo holds its run's input and the saves and settings the run read: the whole run
// recorded here, eight minutes of play, is 38 KB, and an hour of a hand never still
// on the mouse about 1 MB; a demo is read whole, twice over for a moment, before it
// plays.
constexpr KindLimit Limits[] = {
    {FileKind::Settings, 1 * MiB, "settings file"},
    {FileKind::Save, 16 * MiB, "save file"},
    {FileKind::Data, 16 * MiB, "data file"},
    {FileKind::Picture, 64 * MiB, "picture"},
    {FileKind::Sound, 64 * MiB, "sound file"},
    {FileKind::Font, 32 * MiB, "font file"},
    {FileKind::Movie, 4 * MiB, "movie"},
    {FileKind::Demo, 16 * MiB, "demo file"},
};

const KindLimit& LimitOf(FileKind kind) {
    for (const KindLimit& limit : Limits)
        if (limit.kind == kind)
            return limit;
    return Limits[2];
}

OpenedFile Refuse(OpenedFile opened, const std::string& why, int error) {
    if (opened.fd >= 0)
        ::close(opened.fd);
    opened.fd = -1;
    opened.refusal = why;
    errno = error;
    return opened;
}

// Whether the file's type and size let it be read; sets the refusal when not.
bool Acceptable(const struct stat& info, uint64_t largest, OpenedFile& opened, int& error) {
    if (!S_ISREG(info.st_mode)) {
        opened.refusal = std::string("it is ") + DescribeFileType(info.st_mode);
        error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        return false;
    }
    if (uint64_t(info.st_size) > largest) {
        opened.refusal = "it is larger than " + std::to_string(largest) + " bytes (" +
                         std::to_string(uint64_t(info.st_size)) + ")";
        error = EFBIG;
        return false;
    }
    return true;
}

// When KIT_FILES_READ names a file, every path asked of this door is added to it
// once, made absolute, a missing one marked "? ": the list of what a run of the
// game reads, which tools/demos/live/hostile-files.sh tries in hostile forms.
void NoteAsked(const std::string& path, bool missing) {
    static const char* const list = std::getenv("KIT_FILES_READ");
    if (!list || !*list)
        return;
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char folder[4096];
        if (::getcwd(folder, sizeof folder))
            absolute = std::string(folder) + "/" + path;
    }
    static std::mutex lock;
    static std::set<std::string> noted;
    std::lock_guard<std::mutex> guard(lock);
    if (!noted.insert(absolute).second)
        return;
    if (std::FILE* file = std::fopen(list, "a")) {
        std::fprintf(file, "%s%s\n", missing ? "? " : "", absolute.c_str());
        std::fclose(file);
    }
}

} // namespace

uint64_t LargestFileOf(FileKind kind) {
    return LimitOf(kind).largest;
}

uint64_t LargestFileOfAnyKind() {
    uint64_t largest = 0;
    for (const KindLimit& limit : Limits)
        largest = std::max(largest, limit.largest);
    return largest;
}

const char* NameOf(FileKind kind) {
    return LimitOf(kind).name;
}

OpenedFile OpenRegularFile(const std::string& path, uint64_t largest) {
    OpenedFile opened;
    int error = 0;
    struct stat info;
    // Looked at first: opening some devices does something of its own.
    const bool there = ::stat(path.c_str(), &info) == 0;
    const int statError = errno;
    NoteAsked(path, !there);
    if (!there) {
        error = statError;
        opened.missing = error == ENOENT || error == ENOTDIR;
        return Refuse(opened, opened.missing ? "it is missing" : std::strerror(error), error);
    }
    if (!Acceptable(info, largest, opened, error))
        return Refuse(opened, opened.refusal, error);
    opened.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened.fd < 0) {
        error = errno;
        opened.missing = error == ENOENT;
        return Refuse(opened, opened.missing ? "it is missing" : std::strerror(error), error);
    }
    // The name may have been given to something else since it was looked at.
    if (::fstat(opened.fd, &info) != 0) {
        error = errno;
        return Refuse(opened, std::strerror(error), error);
    }
    if (!Acceptable(info, largest, opened, error))
        return Refuse(opened, opened.refusal, error);
    const int flags = ::fcntl(opened.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.size = uint64_t(info.st_size);
    return opened;
}

OpenedFile OpenRegularFile(const std::string& path, FileKind kind) {
    return OpenRegularFile(path, LargestFileOf(kind));
}

std::string RefusalOf(const std::string& path, FileKind kind) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return {};
    OpenedFile looked;
    int error = 0;
    Acceptable(info, LargestFileOf(kind), looked, error);
    return looked.refusal;
}

std::string FileStampOf(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    const unsigned long long parts[] = {static_cast<unsigned long long>(info.st_dev),
                                        static_cast<unsigned long long>(info.st_ino),
                                        static_cast<unsigned long long>(info.st_size),
                                        static_cast<unsigned long long>(info.st_mtim.tv_sec),
                                        static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                                        static_cast<unsigned long long>(info.st_ctim.tv_sec),
                                        static_cast<unsigned long long>(info.st_ctim.tv_nsec)};
    std::string stamp;
    for (unsigned long long part : parts)
        stamp += std::to_string(part) + " ";
    return stamp;
}

bool ReadRegularFile(const std::string& path, uint64_t largest, std::string& bytes, std::string* refusal) {
    bytes.clear();
    if (refusal)
        refusal->clear();
    OpenedFile opened = OpenRegularFile(path, largest);
    if (opened.fd < 0) {
        const int error = errno;
        if (refusal && !opened.missing)
            *refusal = opened.refusal;
        errno = error;
        return false;
    }
    bytes.reserve(size_t(opened.size));
    char buffer[65536];
    bool ok = true;
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(opened.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            ok = false;
            if (refusal)
                *refusal = std::strerror(error);
        }
        if (n <= 0)
            break;
        // A file that grows while it is read stays within the limit.
        if (bytes.size() + size_t(n) > largest) {
            error = EFBIG;
            ok = false;
            if (refusal)
                *refusal = "it grew larger than " + std::to_string(largest) + " bytes while it was read";
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(opened.fd);
    if (!ok) {
        bytes.clear();
        errno = error;
    }
    return ok;
}

bool ReadRegularFile(const std::string& path, FileKind kind, std::string& bytes, std::string* refusal) {
    return ReadRegularFile(path, LargestFileOf(kind), bytes, refusal);
}

} // namespace Platform
