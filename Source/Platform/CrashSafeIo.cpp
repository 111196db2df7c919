#include "Platform/CrashSafeIo.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Platform {
namespace {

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

} // namespace

bool WriteFileAtomicallySafe(const char* path, const char* bytes, size_t length) {
    char temporary[1024];
    size_t used = Append(temporary, sizeof temporary, 0, path);
    if (used != Length(path) || Append(temporary, sizeof temporary, used, ".tmp") != used + 4)
        return false;
    int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes, length) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary, path) == 0)
        return true;
    ::unlink(temporary);
    return false;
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
