#pragma once
#include <mutex>

namespace Kit {

// The framework's lock. Re-entrant: the thread that holds it may lock it again,
// and must unlock it as many times.
class CriticalSectionObject {
public:
    CriticalSectionObject() = default;
    CriticalSectionObject(const CriticalSectionObject&) = delete;
    CriticalSectionObject& operator=(const CriticalSectionObject&) = delete;

    void Enter() { mutex.lock(); }
    bool TryEnter() { return mutex.try_lock(); }
    void Leave() { mutex.unlock(); }

    // So that std::lock_guard and std::unique_lock work on it too.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex;
};

// Holds a CriticalSectionObject for the rest of a scope. Release leaves it early;
// the destructor leaves it unless Release already has.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSectionObject& section) : section(&section) { section.Enter(); }
    explicit CriticalSectionLock(CriticalSectionObject* section) : section(section) {
        if (section)
            section->Enter();
    }
    ~CriticalSectionLock() { Release(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    void Release() {
        if (section) {
            section->Leave();
            section = nullptr;
        }
    }

private:
    CriticalSectionObject* section;
};

} // namespace Kit
