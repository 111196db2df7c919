#pragma once
#include <string>

namespace Platform {

// Holds an exclusive lock on a file for the life of the process, so that a second
// start of the program notices the first. The lock goes with the process, also
// after a crash.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Opens (creating) the lock file and tries to lock it without waiting.
    Result Acquire(const std::string& lockFile);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

// The lock file of a product: <runtime folder>/<safe product name>.lock.
std::string InstanceLockFile(const std::string& productName);

} // namespace Platform
