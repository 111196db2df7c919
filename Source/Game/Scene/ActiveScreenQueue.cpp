/*
 * Keeps one pointer shared by the whole program, without owning the queue behind it.
 */
#include "Game/Scene/ActiveScreenQueue.h"

namespace Kit {

namespace {
ActiveScreenQueue* activeQueue = nullptr;
}

ActiveScreenQueue* GetActiveScreenQueue() {
    return activeQueue;
}

void SetActiveScreenQueue(ActiveScreenQueue* queue) {
    activeQueue = queue;
}

} // namespace Kit
