#include "Framework/App/SpareMemory.h"

#include "Framework/Util/PixelPool.h"
#include "Platform/FreedMemory.h"

#include <system_error>
#include <utility>

namespace Kit {

namespace {

void GiveBackPixelsAndHeap() {
    ThePixelPool().ReturnSpare();
    Platform::ReturnFreedMemory();
}

} // namespace

SpareMemory::SpareMemory(std::function<void()> work)
    : giveBack(work ? std::move(work) : std::function<void()>(GiveBackPixelsAndHeap)) {}

SpareMemory::~SpareMemory() {
    Wait();
}

void SpareMemory::Wait() {
    if (worker.joinable())
        worker.join();
}

bool SpareMemory::AtRest(uint32_t stillFor) {
    if (!armed || stillFor < StillBeforeReturn)
        return false;
    // The main thread never waits for a return still under way: this one waits
    // for the next rest.
    if (working)
        return false;
    Wait();
    working = true;
    try {
        worker = std::thread([this] {
            giveBack();
            working = false;
        });
    } catch (const std::system_error&) {
        working = false;
        return false; // no thread: the memory stays for the next screens, tried again at the next rest
    }
    armed = false;
    ++returns;
    return true;
}

} // namespace Kit
