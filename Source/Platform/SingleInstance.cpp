/*
 * Keeps one copy of a program at a time on a lock file, through flock on an open descriptor.
 * Acquire and later looks both open and lock through Lock, but Acquire alone records the name.
 * Look compares the file held with the one now at that name and locks again when they differ;
 * Holds and Check both answer from it.
 */
#include "Platform/SingleInstance.h"

#include "Platform/CrashSafeIo.h"
#include "Platform/Folders.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// What stands at the name when it is no regular file (a link is not followed);
// empty for a regular file or nothing.
std::string NoFileAt(const std::string& name) {
    struct stat info {};
    // An lstat that fails for whatever reason counts as nothing there; the open in Lock then
    // reports what is wrong.
    if (::lstat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return std::string("it is ") + DescribeFileType(info.st_mode);
}

} // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& lockFile) {
    Release();
    const Result result = Lock(lockFile);
    // Recorded on success only, so after a failed Acquire a look answers NotTaken and tries
    // nothing.
    if (result == Result::Acquired)
        path = lockFile;
    return result;
}

InstanceLock::Result InstanceLock::Lock(const std::string& lockFile) {
    // Close rather than Release: on a retake lockFile is path itself, which Release would empty.
    Close();
    problem.clear();
    const size_t slash = lockFile.rfind('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? "" : lockFile.substr(0, slash);
    if (!folder.empty() && !CreateFolders(folder)) {
        problem = "its folder " + folder + " cannot be made (" + WhyNoFolder(folder) + ")";
        return Result::Failed;
    }
    problem = NoFileAt(lockFile);
    if (!problem.empty())
        return Result::Failed;
    // Not blocking on a pipe put there meanwhile; the check after the open is the
    // one that counts.
    int handle = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (handle < 0) {
        problem = std::strerror(errno);
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = std::string("it is ") + DescribeFileType(info.st_mode);
        ::close(handle);
        return Result::Failed;
    }
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno.
        int error = errno;
        ::close(handle);
        if (error == EWOULDBLOCK) {
            problem = "another copy of the program holds it";
            return Result::HeldElsewhere;
        }
        problem = std::strerror(error);
        return Result::Failed;
    }
    fd = handle;
    return Result::Acquired;
}

void InstanceLock::Close() {
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
}

void InstanceLock::Release() {
    Close();
    path.clear();
    regained = false;
}

InstanceLock::Standing InstanceLock::Look() {
    if (path.empty())
        return Standing::NotTaken;
    struct stat held {};
    struct stat named {};
    // Device and inode together identify a file. lstat describes a link itself, so a link put at
    // the name does not match, even one leading to the held file.
    if (fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return Standing::Held;
    switch (Lock(path)) {
    case Result::Acquired:
        regained = true;
        return Standing::Held;
    case Result::HeldElsewhere:
        return Standing::HeldElsewhere;
    case Result::Failed:
        break;
    }
    return Standing::Lost;
}

bool InstanceLock::Holds() {
    return Look() == Standing::Held;
}

InstanceLock::Standing InstanceLock::Check() {
    const Standing standing = Look();
    // Holds leaves the flag set: if it retakes the lock, the next Check answers Regained and, with
    // nothing changed, the one after it Held.
    if (standing == Standing::Held && regained) {
        regained = false;
        return Standing::Regained;
    }
    return standing;
}

} // namespace Platform
