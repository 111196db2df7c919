#include "Platform/SingleInstance.h"

#include "Platform/Folders.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& lockFile) {
    Release();
    std::string folder = lockFile.substr(0, lockFile.rfind('/'));
    if (!folder.empty())
        CreateFolders(folder);
    int handle = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
        return Result::Failed;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(handle);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    fd = handle;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
}

std::string InstanceLockFile(const std::string& productName) {
    return RuntimeFolder() + "/" + SafeFileName(productName) + ".lock";
}

} // namespace Platform
