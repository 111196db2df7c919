/*
 * Collects unowned drawable objects and sorts them lazily: changes to the list or to an object's z
 * only set a flag, and the next draw sorts once for all of them.
 */
#include "libCore/ZBuffer.h"

#include <algorithm>

namespace Kit {

void ZBuffer::Add(AZObj* object) {
    if (!object || Contains(object))
        return;
    objects.push_back(object);
    dirty = true;
}

bool ZBuffer::Contains(const AZObj* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

void ZBuffer::Clear() {
    objects.clear();
    dirty = true;
}

void ZBuffer::DrawAll(Graphics* g) {
    if (dirty) {
        std::stable_sort(objects.begin(), objects.end(),
                         [](const AZObj* a, const AZObj* b) { return a->GetZ() > b->GetZ(); });
        dirty = false;
    }
    // Drawing may not change the list; walk a copy anyway so that it never can.
    for (AZObj* object : std::vector<AZObj*>(objects))
        if (object->visible)
            object->Draw(g);
}

void ZBuffer::UpdateAll(float elapsed) {
    // Update may add objects or clear the list, so a copy is walked; its objects must stay alive
    // until the loop ends.
    for (AZObj* object : std::vector<AZObj*>(objects)) {
        object->Update(elapsed);
        if (object->zChanged)
            dirty = true;
    }
}

} // namespace Kit
