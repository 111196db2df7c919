#pragma once
#include <atomic>
#include <mutex>
#include <thread>

namespace Kit {

// The framework's lock. Re-entrant: the thread that holds it may lock it again,
// and must unlock it as many times.
class CriticalSectionObject {
public:
    // Called as a thread that does not hold the lock yet asks for it, before it
    // waits: where an order of locks is a rule, the check finds it broken.
    using EnterCheck = void (*)(void* context);

    CriticalSectionObject() = default;
    CriticalSectionObject(const CriticalSectionObject&) = delete;
    CriticalSectionObject& operator=(const CriticalSectionObject&) = delete;

    void Enter() {
        if (enterCheck && !HeldByThisThread())
            enterCheck(enterCheckContext);
        mutex.lock();
        Entered();
    }
    bool TryEnter() {
        if (!mutex.try_lock())
            return false;
        Entered();
        return true;
    }
    void Leave() {
        if (--depth == 0)
            owner.store(std::thread::id(), std::memory_order_relaxed);
        mutex.unlock();
    }

    // So that std::lock_guard and std::unique_lock work on it too.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

    // Whether the calling thread holds the lock. Only the holder writes its own id,
    // and clears it before it lets go: no other thread ever reads its own id here.
    bool HeldByThisThread() const {
        return owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    void SetEnterCheck(EnterCheck check, void* context) {
        enterCheckContext = context;
        enterCheck = check;
    }

private:
    void Entered() {
        if (depth++ == 0)
            owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0; // under the lock
    EnterCheck enterCheck = nullptr;
    void* enterCheckContext = nullptr;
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
