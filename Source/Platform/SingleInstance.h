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
    // How the lock stands at a look (Check).
    enum class Standing {
        Held,          // on the file at its name, all along since the last look
        Regained,      // locked again, on the file now at its name, after the one it held was
                       // removed or replaced: another copy may have used what it guards meanwhile
        HeldElsewhere, // lost: another copy holds the file now at its name
        Lost,          // lost: what stands at its name cannot be locked (Problem says why)
        NotTaken,      // never acquired, or released
    };
    // Opens (creating it and its folder) the lock file and tries to lock it without
    // waiting. A link or anything else that is no regular file at its name is not
    // followed or used: Failed, as when the folder or the file cannot be made.
    Result Acquire(const std::string& lockFile);
    // Lets go for good: no later look takes the lock again.
    void Release();
    bool Held() const { return fd >= 0; }
    // Whether the lock is held on the file that is at its name now (Check).
    bool Holds();
    // Looks at a lock once acquired. A lock file removed or replaced under the
    // program (its folder deleted and made again, a folder, a link or a pipe put in
    // its place) guards nothing, as another start locks what is there then: the
    // file now at its name is locked in its place whenever nobody else holds it,
    // at this look or a later one. Regained is answered once, at the first Check
    // after that (Holds answers true meanwhile).
    Standing Check();
    // Why the last Acquire failed, or the lock was not taken again ("Permission
    // denied", "it is a folder", "another copy of the program holds it"); empty
    // otherwise.
    const std::string& Problem() const { return problem; }

private:
    // Opens and locks the file, keeping the name the lock was acquired under.
    Result Lock(const std::string& lockFile);
    // Held or, the lock lost, taken again where it can be (`regained` then set).
    Standing Look();
    void Close();

    int fd = -1;
    std::string path; // the name acquired, until released
    std::string problem;
    bool regained = false;
};

} // namespace Platform
