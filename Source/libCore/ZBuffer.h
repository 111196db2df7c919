#pragma once

#include <vector>

namespace Kit {

class Graphics;

// An object kept in a ZBuffer. A greater z is further back: it draws first.
class AZObj {
public:
    virtual ~AZObj() = default;
    virtual void Draw(Graphics* g) = 0;
    virtual void Update(float elapsed) = 0;
    virtual double GetZ() const { return 0; }

    bool visible = true;
    bool zChanged = false;
};

// A list of drawable objects (not owned) drawn back to front by z. Objects of equal z
// keep the order they were added in.
class ZBuffer {
public:
    ZBuffer() = default;
    ZBuffer(const ZBuffer&) = delete;
    ZBuffer& operator=(const ZBuffer&) = delete;
    virtual ~ZBuffer() = default;

    // A null object or one already in the list is ignored.
    void Add(AZObj* object);
    bool Contains(const AZObj* object) const;
    void Clear();

    // Sorts when needed, then draws every visible object in list order.
    virtual void DrawAll(Graphics* g);
    // Updates every object; the list is sorted again before the next draw when an
    // object's z changed.
    virtual void UpdateAll(float elapsed);

    const std::vector<AZObj*>& Objects() const { return objects; }

private:
    bool dirty = true;
    std::vector<AZObj*> objects;
};

} // namespace Kit
