#include "libCore/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Kit {

namespace {

GameSession* scoped = nullptr;

} // namespace

GameSession::~GameSession() {
    Clear();
}

GameSession& GameSession::Current() {
    if (scoped)
        return *scoped;
    // The program's own session is never destroyed by a static destructor: the game
    // application clears it while its display still exists.
    static GameSession* program = new GameSession();
    return *program;
}

GameSession::Scope::Scope(GameSession& session) : previous(scoped) {
    scoped = &session;
}

GameSession::Scope::~Scope() {
    scoped = previous;
}

std::size_t GameSession::NextSlot() {
    static std::atomic<std::size_t> next{0};
    const std::size_t slot = next++;
    if (slot >= MaxSlots) {
        std::fprintf(stderr, "GameSession: more than %zu kinds of manager\n", MaxSlots);
        std::abort();
    }
    return slot;
}

void GameSession::Keep(const Entry& entry) {
    made.push_back(entry);
    slots[entry.slot].store(entry.object, std::memory_order_release);
}

void GameSession::Destroy(std::size_t index) {
    const Entry entry = made[index];
    made.erase(made.begin() + static_cast<std::ptrdiff_t>(index));
    // The manager stays reachable while it goes: its own destructor may ask for it.
    entry.destroy(entry.object);
    if (slots[entry.slot].load(std::memory_order_acquire) == entry.object)
        slots[entry.slot].store(nullptr, std::memory_order_release);
    if (goneListener)
        goneListener(*entry.type);
}

void GameSession::Clear() {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    // A manager asking for one already gone while it goes makes it anew; that one
    // goes in a later round. The bound only guards against a pair that keeps making
    // each other.
    for (int round = 0; round < 8 && !made.empty(); ++round) {
        for (std::size_t slot : teardownOrder) {
            auto found = std::find_if(made.begin(), made.end(),
                                      [slot](const Entry& entry) { return entry.slot == slot; });
            if (found != made.end())
                Destroy(static_cast<std::size_t>(found - made.begin()));
        }
        while (!made.empty())
            Destroy(made.size() - 1);
    }
}

std::size_t GameSession::Size() const {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    return made.size();
}

std::vector<const std::type_info*> GameSession::MadeOrder() const {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    std::vector<const std::type_info*> order;
    for (const Entry& entry : made)
        order.push_back(entry.type);
    return order;
}

void GameSession::SetGoneListener(std::function<void(const std::type_info&)> listener) {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    goneListener = std::move(listener);
}

} // namespace Kit
