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
    // Opens (creating it and its folder) the lock file and tries to lock it without
    // waiting. A link or anything else that is no regular file at its name is not
    // followed or used: Failed, as when the folder or the file cannot be made.
    Result Acquire(const std::string& lockFile);
    void Release();
    bool Held() const { return fd >= 0; }
    // Whether the lock is held on the file that is at its name now. A lock file
    // removed or replaced under the program (its folder deleted and made again)
    // guards nothing, as another start locks the new one: the file now there is
    // locked in its place when it can be.
    bool Holds();
    // Why the last Acquire failed ("Permission denied", "it is a folder"), or
    // empty.
    const std::string& Problem() const { return problem; }

private:
    int fd = -1;
    std::string path;
    std::string problem;
};

} // namespace Platform
