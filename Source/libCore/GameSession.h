#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace Kit {

// The managers of one game: the food, equipment, customer and player managers, the
// command registry, the dialogs and the rest that each class reaches through its
// Instance(). A session owns one of each, made on first use, and destroys them when
// the game goes (Clear): first those of the teardown order in that order, then the
// others newest first. So nothing that holds a picture, a sound or a thread is left
// to the program's static destructors, which run after the display has gone, and a
// new game in the same program starts with new managers.
//
// The current session is the innermost one a Scope made current, else the program's
// own. The game application clears the current session when the game is torn
// down at its end, after its screens and before its display; a test makes a
// session of its own with a Scope.
class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session the managers' Instance() answers from.
    static GameSession& Current();

    // Makes a session current while it lives; the one before is current again after.
    class Scope {
    public:
        explicit Scope(GameSession& session);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        GameSession* previous;
    };

    // The session's T, made on first use (any thread) by `make`, which returns a new
    // T (and may set up what it needs of other managers before it is handed out).
    template <class T, class Make> T& Get(Make make) {
        const std::size_t slot = SlotOf<T>();
        if (void* found = slots[slot].load(std::memory_order_acquire))
            return *static_cast<T*>(found);
        std::lock_guard<std::recursive_mutex> hold(mutex);
        if (void* found = slots[slot].load(std::memory_order_acquire))
            return *static_cast<T*>(found);
        T* object = make();
        Keep({object, [](void* doomed) { delete static_cast<T*>(doomed); }, slot, &typeid(T)});
        return *object;
    }
    template <class T> T& Get() {
        return Get<T>([] { return new T(); });
    }

    // The session's T when it has been made, else null.
    template <class T> T* Find() const {
        return static_cast<T*>(slots[SlotOf<T>()].load(std::memory_order_acquire));
    }

    // These go first when the session is cleared, in the order of the list.
    template <class... T> void SetTeardownOrder() {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        teardownOrder = {SlotOf<T>()...};
    }

    // Destroys every manager made (a manager that asks for another while it goes
    // gets a new one, which goes too). Main thread, with no other thread using them.
    void Clear();

    // How many managers the session holds.
    std::size_t Size() const;

    // The kinds of manager the session holds, in the order they were made.
    std::vector<const std::type_info*> MadeOrder() const;

    // Told of each manager's kind once the manager has gone (Clear), so that the
    // order of a game's end can be watched.
    void SetGoneListener(std::function<void(const std::type_info&)> listener);

private:
    static constexpr std::size_t MaxSlots = 96;

    struct Entry {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        std::size_t slot = 0;
        const std::type_info* type = nullptr;
    };

    static std::size_t NextSlot();
    template <class T> static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    void Keep(const Entry& entry);
    void Destroy(std::size_t index);

    mutable std::recursive_mutex mutex;
    std::array<std::atomic<void*>, MaxSlots> slots{};
    std::vector<Entry> made; // in the order they were made
    std::vector<std::size_t> teardownOrder;
    std::function<void(const std::type_info&)> goneListener;
};

} // namespace Kit
