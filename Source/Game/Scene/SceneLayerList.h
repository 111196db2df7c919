#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Scene/ImageObject.h"

#include <deque>
#include <map>

namespace Kit {

class Graphics;

// The scene objects of a screen sorted into depth layers 0 to 256. Objects are
// updated and drawn from the lowest layer to the highest (within a layer in the
// order they were added) and offered the mouse from the highest down, so the
// object drawn on top gets the click. An object added without a layer (-1) gets
// one from its Y position and the screen's layer table, so that objects lower on
// the screen are drawn over objects higher up.
//
// The list remembers the object that took the last mouse event (the captured
// object) until its owner takes it. Main thread only.
class SceneLayerList {
public:
    static constexpr int kAutomatic = -1;
    static constexpr int kTopLayer = 256;

    SceneLayerList() = default;
    SceneLayerList(const SceneLayerList&) = delete;
    SceneLayerList& operator=(const SceneLayerList&) = delete;

    // Empties the list, the layer table and the captured object.
    void Clear();

    // Adds (or moves) the object to a layer: clamped to -1..256, any negative value
    // choosing the layer from the object's sort Y. It goes after the objects
    // already in that layer. Nothing for an empty pointer.
    void Add(const ImageObjectRef& object, int layer);
    // Removes the object; forgets it as the captured object.
    bool Remove(const ImageObjectRef& object);
    // Removes the object; the captured object stays as it is.
    bool Erase(const ImageObjectRef& object);
    bool RemoveIfPresent(const ImageObject* object);
    bool Contains(const ImageObjectRef& object) const;
    size_t Size() const { return objects.size(); }

    // The captured object when it is still listed, else null; clears it either way.
    ImageObject* TakeCapturedObject();
    // The topmost object whose pixel lies under (x, y); null when none.
    ImageObject* HitTest(int x, int y) const;

    void UpdateAll();
    void UpdateAllF(float fraction);
    // Draws every object in list order and brings the layer of automatically
    // placed objects up to date with their Y (they keep their place in the list
    // until added again).
    void DrawAll(Graphics* g);

    void SetAreaForAll(const Rect& area);
    void ResetAreaForAll();

    // From the top down: the first object that takes the press is captured.
    void MouseDownPass(int x, int y, int button, int clickCount);
    // Every object gets the release; one still dragging is captured.
    void MouseUpPass(int x, int y, int button, int clickCount);
    // The first dragging object follows the mouse.
    void DragPass(int x, int y);
    // The topmost hoverable object under the mouse becomes hovered (unless an
    // object is captured and not yet taken); every other one stops being hovered.
    void MouseMove(int x, int y);

    // The layer table: entry i holds the lower Y limit of layer i.
    void SetLayerCount(int count);
    void SetLayerEntry(int index, int reserved, int yLimit);
    int GetLayerCount() const { return static_cast<int>(layerTable.size()); }
    // The layer whose band holds y: -1 for an empty table,
    // 0 above the first limit, the last layer at or below the last limit.
    int LayerForY(int y) const;

    // Appends every object in list order.
    void CollectObjects(std::deque<ImageObjectRef>& out) const;

private:
    struct LayerEntry {
        int reserved = 0;
        int yLimit = 0;
    };
    using ObjectMap = std::multimap<int, ImageObjectRef>;

    ObjectMap::iterator Find(const ImageObject* object);
    ObjectMap::const_iterator Find(const ImageObject* object) const;
    int AutomaticLayer(int sortY) const;
    // The band of the table (0 to count - 2) that holds sortY; -1 when none.
    int BandForY(int sortY) const;

    ObjectMap objects;
    std::deque<LayerEntry> layerTable;
    ImageObject* capturedObject = nullptr; // not owned
};

} // namespace Kit
