#include "libCore/AtomicFile.h"

#include "Platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Kit {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes, flushes and closes an open file; false when any step failed.
bool FinishFile(int fd, const std::string& bytes, unsigned permissions) {
    bool ok = ::fchmod(fd, permissions & 07777) == 0;
    ok = ok && WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the renames in a folder durable.
void FlushFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Puts a second name on the file at `from` (a hard link, a copy where links are
// not possible) so that `to` holds its bytes whole at every moment.
bool KeepCopy(const std::string& from, const std::string& bytes, const std::string& to,
              unsigned permissions) {
    std::string staging = to + ".new";
    ::unlink(staging.c_str());
    if (::link(from.c_str(), staging.c_str()) == 0) {
        if (std::rename(staging.c_str(), to.c_str()) == 0)
            return true;
        ::unlink(staging.c_str());
    }
    return WriteFileAtomically(to, bytes, permissions);
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned permissions) {
    if (path.empty() || path.back() == '/')
        return false;
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = FinishFile(fd, bytes, permissions);
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // Keep the permissions of the file being replaced; a new file is readable by all.
    struct stat old {};
    unsigned permissions = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    return WriteFileAtomically(path, bytes, permissions);
}

std::string BackupPathOf(const std::string& path) {
    return path + ".bak";
}

std::string DamagedPathOf(const std::string& path) {
    return path + ".damaged";
}

std::string UnreadablePathOf(const std::string& path) {
    return path + ".unreadable";
}

namespace {

// Removes the temporary file after a failure and keeps the failure's errno.
bool FailAndRemove(const std::string& temporary) {
    int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

} // namespace

bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const std::function<bool(const std::string& oldBytes)>& isSound) {
    return ReplaceFileKeepingBackup(path, bytes, permissions, [&](const std::string& old) {
        return isSound && isSound(old) ? ReplacedFile::Backup : ReplacedFile::Damaged;
    });
}

bool ReplaceFileKeepingBackup(const std::string& path, const std::string& bytes, unsigned permissions,
                              const std::function<ReplacedFile(const std::string& oldBytes)>& keepAs) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // One fixed temporary name: a write cut short by a kill leaves at most this
    // file behind, and the next save reuses it.
    std::string temporary = path + ".tmp";
    int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, permissions & 07777);
    if (fd < 0)
        return false;
    if (!FinishFile(fd, bytes, permissions))
        return FailAndRemove(temporary);
    std::string old;
    if (ReadDiskFile(path, old)) {
        const ReplacedFile as = keepAs ? keepAs(old) : ReplacedFile::Damaged;
        // A damaged file is never replaced without a copy of it left beside; a
        // dropped one only ever is when the backup holds more.
        if (as == ReplacedFile::Backup)
            KeepCopy(path, old, BackupPathOf(path), permissions);
        else if (as == ReplacedFile::Damaged && !KeepCopy(path, old, DamagedPathOf(path), permissions))
            return FailAndRemove(temporary);
    } else if (DiskFileExists(path)) {
        // A file there that this user cannot read is not ours to drop: it goes aside
        // under a name that says why, or nothing is replaced.
        if (std::rename(path.c_str(), UnreadablePathOf(path).c_str()) != 0)
            return FailAndRemove(temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return FailAndRemove(temporary);
    FlushFolder(path);
    return true;
}

bool ReadDiskFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool DiskFileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreatePrivateFolders(const std::string& path) {
    return Platform::CreateFolders(path);
}

} // namespace Kit
