/*
 * Keeps scene objects sorted by layer, so going forwards draws from back to front and going
 * backwards lets the mouse passes meet the topmost object first. The layer table holds y limits
 * from which automatic layers are chosen, both on adding and after each drawing pass. The mouse
 * passes leave the object concerned in capturedObject, and TakeCapturedObject hands it out once.
 */
#include "Game/Scene/SceneLayerList.h"

#include "Framework/Graphics/Graphics.h"

#include <algorithm>
#include <vector>

namespace Kit {

void SceneLayerList::Clear() {
    objects.clear();
    layerTable.clear();
    capturedObject = nullptr;
}

SceneLayerList::ObjectMap::iterator SceneLayerList::Find(const ImageObject* object) {
    // Looks for the address rather than the layer key, so callers need not know the layer; the
    // time grows with the number of objects.
    return std::find_if(objects.begin(), objects.end(),
                        [object](const auto& entry) { return entry.second.get() == object; });
}

SceneLayerList::ObjectMap::const_iterator SceneLayerList::Find(const ImageObject* object) const {
    return std::find_if(objects.begin(), objects.end(),
                        [object](const auto& entry) { return entry.second.get() == object; });
}

int SceneLayerList::AutomaticLayer(int sortY) const {
    const int count = GetLayerCount();
    if (count < 2)
        return 0;
    // Entry 0 is never compared. With limits 0, 100 and 200, a sortY of 150 gives layer 1, 250
    // gives 2 and anything below 100 gives 0.
    int i = 1;
    while (i < count && sortY >= layerTable[static_cast<size_t>(i)].yLimit)
        ++i;
    return i - 1;
}

void SceneLayerList::Add(const ImageObjectRef& object, int layer) {
    if (!object)
        return;
    // Adding an object again moves it: the old entry goes first, so it is not listed twice and
    // ends up last in its layer. Erase, unlike Remove, leaves a capture in place.
    Erase(object);
    // The lower bound is kAutomatic itself, so smaller values also mean automatic.
    layer = std::clamp(layer, kAutomatic, kTopLayer);
    const bool automatic = layer == kAutomatic;
    if (automatic)
        layer = AutomaticLayer(object->GetSortY());
    object->SetLayer(layer, automatic);
    objects.emplace(layer, object); // after the objects already in that layer
}

bool SceneLayerList::Remove(const ImageObjectRef& object) {
    if (!Erase(object))
        return false;
    if (capturedObject == object.get())
        capturedObject = nullptr;
    return true;
}

bool SceneLayerList::Erase(const ImageObjectRef& object) {
    return RemoveIfPresent(object.get());
}

bool SceneLayerList::RemoveIfPresent(const ImageObject* object) {
    if (!object)
        return false;
    auto it = Find(object);
    if (it == objects.end())
        return false;
    objects.erase(it);
    return true;
}

bool SceneLayerList::Contains(const ImageObjectRef& object) const {
    return object && Find(object.get()) != objects.end();
}

ImageObject* SceneLayerList::TakeCapturedObject() {
    ImageObject* taken = capturedObject;
    capturedObject = nullptr;
    // The pointer is only compared until it is found in the list, so an object erased in the
    // meantime gives null.
    return taken && Find(taken) != objects.end() ? taken : nullptr;
}

ImageObject* SceneLayerList::HitTest(int x, int y) const {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (it->second->HitTestPoint(x, y))
            return it->second.get();
    return nullptr;
}

void SceneLayerList::UpdateAll() {
    // This walks the live container, so Update must not take its own object out of the list.
    for (auto& entry : objects)
        entry.second->Update();
}

void SceneLayerList::UpdateAllF(float fraction) {
    for (auto& entry : objects)
        entry.second->UpdateF(fraction);
}

int SceneLayerList::BandForY(int sortY) const {
    // Bands include their lower limit and exclude the upper one. With limits 0, 100 and 200, 100
    // falls in band 1, while -5 and 200 give -1, as the last entry opens no band here.
    for (size_t i = 0; i + 1 < layerTable.size(); ++i)
        if (layerTable[i].yLimit <= sortY && sortY < layerTable[i + 1].yLimit)
            return static_cast<int>(i);
    return -1;
}

void SceneLayerList::DrawAll(Graphics* g) {
    // Drawing runs over a copy, so changes to the list do not disturb the loop. The copy holds
    // plain pointers, so the objects must stay alive until the end of this method.
    std::vector<ImageObject*> drawn;
    drawn.reserve(objects.size());
    for (auto& entry : objects)
        drawn.push_back(entry.second.get());
    for (ImageObject* object : drawn)
        object->Draw(g);
    // Layers are reassigned only once everything is drawn, so the order of the current pass stays
    // fixed. Layers set by hand and those from 255 up are left alone.
    for (ImageObject* object : drawn) {
        if (object->GetLayer() >= 255 || !object->IsAutoLayer())
            continue;
        if (layerTable.empty()) {
            object->SetLayer(0, true);
        } else if (layerTable.size() >= 2) {
            const int band = BandForY(object->GetSortY());
            // Outside the bands the object keeps the layer it has.
            if (band >= 0)
                object->SetLayer(band, true);
        }
    }
}

void SceneLayerList::SetAreaForAll(const Rect& area) {
    for (auto& entry : objects)
        entry.second->SetArea(area);
}

void SceneLayerList::ResetAreaForAll() {
    for (auto& entry : objects)
        entry.second->ResetArea();
}

void SceneLayerList::MouseDownPass(int x, int y, int button, int clickCount) {
    // The first object that accepts the press ends the pass, so those beneath it never see it.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (it->second->MouseDown(x, y, button, clickCount)) {
            capturedObject = it->second.get();
            return;
        }
}

void SceneLayerList::MouseUpPass(int x, int y, int button, int clickCount) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        ImageObject& object = *it->second;
        // Read before MouseUp is passed on, so the capture does not depend on what that call does
        // to the drag. Unlike a press, the release reaches every object.
        if (object.IsDragging())
            capturedObject = &object;
        object.MouseUp(x, y, button, clickCount);
    }
}

void SceneLayerList::DragPass(int x, int y) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        ImageObject& object = *it->second;
        // Only the topmost dragged object is moved; it is captured only if ContinueDrag returns
        // true.
        if (!object.IsDragging())
            continue;
        if (object.ContinueDrag(x, y))
            capturedObject = &object;
        return;
    }
}

void SceneLayerList::MouseMove(int x, int y) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        ImageObject& object = *it->second;
        // The capture also marks the hover as taken, so the objects below lose theirs. One left
        // from an earlier pass blocks hovering altogether until TakeCapturedObject clears it.
        if (!capturedObject && object.HitTestIfHoverable(x, y)) {
            capturedObject = &object;
            object.SetHovered(true);
        } else {
            object.SetHovered(false);
        }
    }
}

void SceneLayerList::SetLayerCount(int count) {
    // Entries that remain keep their values, and a negative count empties the table.
    layerTable.resize(static_cast<size_t>(std::max(count, 0)));
}

void SceneLayerList::SetLayerEntry(int index, int reserved, int yLimit) {
    if (index < 0 || index >= GetLayerCount())
        return;
    layerTable[static_cast<size_t>(index)] = {reserved, yLimit};
}

int SceneLayerList::LayerForY(int y) const {
    const int count = GetLayerCount();
    if (count == 0)
        return -1;
    // Values beyond either end go to the first or last layer, where BandForY would give -1. This
    // relies on ascending limits: with 0, 100 and 200, -5 gives 0, 150 gives 1 and 250 gives 2.
    if (y < layerTable.front().yLimit)
        return 0;
    if (y >= layerTable.back().yLimit)
        return count - 1;
    return BandForY(y);
}

void SceneLayerList::CollectObjects(std::deque<ImageObjectRef>& out) const {
    // Appends from the lowest layer up, without clearing what out already holds.
    for (const auto& entry : objects)
        out.push_back(entry.second);
}

} // namespace Kit
