#include "Platform/CrashSafeIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Platform {
namespace {

// Room for a path and the temporary file's suffix.
constexpr size_t PathCapacity = 4096 + 64;

size_t Length(const char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Appends text to out[0..size), keeping the terminator; returns the new length.
size_t Append(char* out, size_t size, size_t used, const char* text) {
    while (*text && used + 1 < size)
        out[used++] = *text++;
    out[used] = '\0';
    return used;
}

bool WriteAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// The folder part of path into out ("." for a bare name); false when it does not fit.
bool FolderOf(const char* path, char* out, size_t size) {
    size_t slash = 0;
    bool found = false;
    for (size_t i = 0; path[i]; ++i)
        if (path[i] == '/') {
            slash = i;
            found = true;
        }
    if (!found)
        return Append(out, size, 0, ".") == 1;
    const size_t length = slash == 0 ? 1 : slash;
    if (length + 1 > size)
        return false;
    for (size_t i = 0; i < length; ++i)
        out[i] = path[i];
    out[length] = '\0';
    return true;
}

// Makes a rename in the file's folder durable.
void FlushFolderOf(const char* path) {
    char folder[PathCapacity];
    if (!FolderOf(path, folder, sizeof folder))
        return;
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Removes the temporary file after a failure, keeping the failure's errno.
bool FailAndRemove(const char* temporary) {
    const int error = errno;
    ::unlink(temporary);
    errno = error;
    return false;
}

// Appends a whole number in decimal.
size_t AppendDecimal(char* out, size_t size, size_t used, unsigned number) {
    char digits[16];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    char text[16];
    for (size_t i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    return Append(out, size, used, text);
}

// The aside name of `base` numbered n (1: base itself) into out; false when it
// does not fit.
bool AsideName(const char* base, int n, char* out, size_t size) {
    char suffix[16] = "";
    if (n > 1) {
        suffix[0] = '.';
        AppendDecimal(suffix, sizeof suffix, 1, static_cast<unsigned>(n));
    }
    const size_t used = Append(out, size, 0, base);
    return used == Length(base) && Append(out, size, used, suffix) == used + Length(suffix);
}

// Whether anything (a file, folder, link, pipe) has the name; errno ENOENT when not.
bool Taken(const char* path) {
    struct stat info;
    return ::lstat(path, &info) == 0 || errno != ENOENT;
}

// Renames from to to unless something stands at to (EEXIST then). Where the
// file system cannot be asked to refuse that, a file is linked to its new name
// (which refuses it too) and a folder renamed after a look.
bool RenameWithoutReplacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat info;
    if (::lstat(from, &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from, to) == 0)
            return ::unlink(from) == 0 || errno == ENOENT;
        if (errno != EPERM && errno != ENOTSUP)
            return false;
    }
    if (Taken(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// Tells of what stood at the temporary name: "<name> is a pipe in the way of the
// write; it is moved aside to <aside>" (or "... could not be moved aside (<why>)").
void TellInTheWay(const FileReplacement& r, const char* temporary, unsigned mode, const char* aside,
                  int error) {
    if (!r.tell)
        return;
    char line[3 * PathCapacity];
    size_t used = Append(line, sizeof line, 0, temporary);
    used = Append(line, sizeof line, used, " is ");
    used = Append(line, sizeof line, used, DescribeFileType(mode));
    used = Append(line, sizeof line, used, " in the way of the write; it ");
    if (aside) {
        used = Append(line, sizeof line, used, "is moved aside to ");
        Append(line, sizeof line, used, aside);
    } else {
        used = Append(line, sizeof line, used, "could not be moved aside (");
        used = Append(line, sizeof line, used, DescribeAsideFailure(error));
        Append(line, sizeof line, used, ")");
    }
    r.tell(line, r.context);
}

// Frees the temporary name, looking at what is there without opening it: a
// regular file is what a write cut short left, and goes; anything else was put
// there by someone else and goes aside, told.
bool ClearTemporaryName(const FileReplacement& r, const char* temporary) {
    struct stat info;
    if (::lstat(temporary, &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode))
        return ::unlink(temporary) == 0 || errno == ENOENT;
    char base[PathCapacity];
    const size_t used = Append(base, sizeof base, 0, temporary);
    if (Append(base, sizeof base, used, ".unreadable") != used + 11) {
        errno = ENAMETOOLONG;
        return false;
    }
    char aside[PathCapacity];
    const bool moved = MoveAsideSafe(temporary, base, aside, sizeof aside);
    const int error = errno;
    TellInTheWay(r, temporary, info.st_mode, moved ? aside : nullptr, error);
    errno = error;
    return moved;
}

// Makes the temporary file afresh: never a file that is there already, so nothing
// there is followed, truncated or waited on (a pipe would wait for a reader).
int CreateTemporary(const FileReplacement& r, const char* temporary) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int tries = 0;; ++tries) {
        const int fd = ::open(temporary, flags, r.permissions & 07777);
        if (fd >= 0 || errno != EEXIST || tries == 1 || !ClearTemporaryName(r, temporary))
            return fd;
    }
}

} // namespace

bool TemporaryPathOf(const char* path, char* out, size_t size) {
    if (!path || !out || size == 0)
        return false;
    const size_t used = Append(out, size, 0, path);
    return used == Length(path) && Append(out, size, used, ".tmp") == used + 4;
}

const char* DescribeFileType(unsigned mode) {
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a link";
    return "a device";
}

bool FreeAsideName(const char* base, char* out, size_t size) {
    if (!base || !out || size == 0)
        return false;
    for (int n = 1; n <= MostAsideNames; ++n) {
        if (!AsideName(base, n, out, size)) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (!Taken(out))
            return true;
    }
    errno = EEXIST;
    return false;
}

bool MoveAsideSafe(const char* from, const char* base, char* out, size_t size) {
    if (!from || !base || !out || size == 0) {
        errno = EINVAL;
        return false;
    }
    for (int n = 1; n <= MostAsideNames; ++n) {
        if (!AsideName(base, n, out, size)) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (RenameWithoutReplacing(from, out))
            return true;
        // A folder standing at the name may also be told as not empty.
        if (errno != EEXIST && errno != ENOTEMPTY)
            return false;
    }
    errno = EEXIST;
    return false;
}

const char* DescribeAsideFailure(int error) {
    if (error == EEXIST)
        return "every aside name is taken";
    const char* text = ::strerrordesc_np(error);
    return text ? text : "unknown error";
}

bool ReplaceFileSafe(const FileReplacement& r) {
    auto step = [&r](ReplaceStep done) {
        if (r.afterStep)
            r.afterStep(done, r.context);
    };
    if (!r.path || !r.path[0] || r.path[Length(r.path) - 1] == '/' || (!r.bytes && r.length)) {
        errno = EINVAL;
        return false;
    }
    char temporary[PathCapacity];
    if (!TemporaryPathOf(r.path, temporary, sizeof temporary)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = CreateTemporary(r, temporary);
    if (fd < 0)
        return false;
    step(ReplaceStep::Opened);
    const size_t half = r.length / 2;
    // The mode is set again: the process's mask may have narrowed the one asked for.
    bool ok = ::fchmod(fd, r.permissions & 07777) == 0 && WriteAll(fd, r.bytes, half);
    if (ok)
        step(ReplaceStep::PartWritten);
    ok = ok && WriteAll(fd, r.bytes + half, r.length - half);
    if (ok)
        step(ReplaceStep::Written);
    ok = ok && ::fsync(fd) == 0;
    if (ok)
        step(ReplaceStep::Flushed);
    if (::close(fd) != 0 || !ok)
        return FailAndRemove(temporary);
    step(ReplaceStep::Closed);
    if (r.beforeRename && !r.beforeRename(r.context))
        return FailAndRemove(temporary);
    if (::rename(temporary, r.path) != 0)
        return FailAndRemove(temporary);
    step(ReplaceStep::Renamed);
    FlushFolderOf(r.path);
    step(ReplaceStep::FolderFlushed);
    return true;
}

bool WriteFileAtomicallySafe(const char* path, const char* bytes, size_t length) {
    FileReplacement replacement;
    replacement.path = path;
    replacement.bytes = bytes;
    replacement.length = length;
    return ReplaceFileSafe(replacement);
}

void WriteStandardError(const char* text) {
    WriteAll(STDERR_FILENO, text, Length(text));
}

bool MakeFolderSafe(const char* path) {
    if (::mkdir(path, 0700) == 0 || errno == EEXIST) {
        struct stat info;
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

uint64_t WallClockSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec > 0 ? static_cast<uint64_t>(now.tv_sec) : 0;
}

int CurrentProcessId() {
    return static_cast<int>(::getpid());
}

void DescribeSystem(char* out, size_t size) {
    if (size == 0)
        return;
    out[0] = '\0';
    utsname names{};
    if (::uname(&names) != 0) {
        Append(out, size, 0, "unknown");
        return;
    }
    size_t used = Append(out, size, 0, names.sysname);
    const char* parts[] = {names.release, names.version, names.machine};
    for (const char* part : parts) {
        used = Append(out, size, used, " ");
        used = Append(out, size, used, part);
    }
}

} // namespace Platform
