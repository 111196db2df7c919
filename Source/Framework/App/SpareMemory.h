#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace Kit {

// Gives the memory a program keeps for reuse back to the system, once the program
// rests. A screen switch frees the pictures and objects of the screen left; their
// memory stays with the program (the pixel pool's spare pages, the heap's free
// stretches), so that the next screen, which loads while the player waits behind
// the loading fade, takes it again without a page fault. Kept for a player who has
// stopped where it will not soon be used again (the game: the town map after a
// location's days), it is only memory held: once armed, the first time the input
// has been still for a second as the main loop rests, it goes back, on a thread of
// its own, so that no frame waits for it.
//
// Arm may be called from any thread, AtRest from the main loop's.
class SpareMemory {
public:
    // How long the input must have been still.
    static constexpr uint32_t StillBeforeReturn = 1000;

    // `giveBack` hands the memory back (by default the pixel pool's spare pages
    // and the heap's free ones); it runs on the thread.
    explicit SpareMemory(std::function<void()> giveBack = {});
    // Waits for a return under way.
    ~SpareMemory();
    SpareMemory(const SpareMemory&) = delete;
    SpareMemory& operator=(const SpareMemory&) = delete;

    // Memory was let go that will not soon be used again: the next rest gives it
    // back.
    void Arm() { armed = true; }
    // The main loop rests, the input still for `stillFor` milliseconds: starts the
    // return when armed and still long enough; true when it did.
    bool AtRest(uint32_t stillFor);
    // Waits for a return under way.
    void Wait();
    // The returns started since the object was made.
    int Returns() const { return returns; }

private:
    std::function<void()> giveBack;
    std::atomic<bool> armed{false};
    int returns = 0;
    std::atomic<bool> working{false};
    std::thread worker;
};

} // namespace Kit
