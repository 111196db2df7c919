#pragma once

#include "Game/Scene/ImageObject.h"

namespace Kit {

// The running screen's queued changes to its layer list, for scene objects that
// add or remove others while the list is being updated (one-shot effects that
// remove themselves when done). Both take effect at the screen's next update. The
// screen manager installs the running screen here; without one, objects queued
// for adding are dropped and nothing is shown.
class ActiveScreenQueue {
public:
    virtual ~ActiveScreenQueue() = default;
    virtual void QueueAddObject(const ImageObjectRef& object, int layer) = 0;
    virtual void QueueRemoveObject(const ImageObject* object) = 0;
};

// Null when no screen runs.
ActiveScreenQueue* GetActiveScreenQueue();
// The queue must outlive its installation; null removes it.
void SetActiveScreenQueue(ActiveScreenQueue* queue);

} // namespace Kit
