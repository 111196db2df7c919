#pragma once

#include "Framework/Util/Rect.h"

#include <string>

class TiXmlElement;

namespace Kit {

class Equipment;
class Graphics;

// A numbered place on one equipment: where food lies and cooks (FoodTray) or where
// a product is made and waits (ProductTray). It knows its equipment, its number,
// its rectangle relative to the equipment, the action words a left or right click
// on it sends to the heroine, the scales of what lies on it and whether food on it
// is shown mirrored. The equipment loads, copies, updates, draws and hit-tests its
// trays; a tray belongs to the equipment that stored it last (SetOwner).
//
// The element (a `FoodTray` child of `FoodTrays`, a `ProductTray` child of
// `ProductTrays`):
//   <ProductTray id="0" x="10" y="-40" width="90" height="50" scale="0.8"
//                mDefaultScale="1" mirror="FALSE">
//     <LeftClickCommand>get</LeftClickCommand><RightClickCommand>put</RightClickCommand>
//   </ProductTray>
class Tray {
public:
    // A tray of `owner` (number 0, empty rectangle and commands, scales 1, not
    // mirrored), as the loaders make them.
    explicit Tray(Equipment* owner);
    // A tray of that number without owner: the start of a copy.
    explicit Tray(int index);
    virtual ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Whether the screen point lies on the tray: within the rectangle placed at
    // the owner's integer position, all four edges inside. Never without owner.
    virtual bool HitTest(int x, int y) const;
    // The square of the distance from the screen point to the centre of the
    // rectangle placed at the owner's position (from its corner without owner).
    long long DistanceSquaredTo(int x, int y) const;
    // The equipment calls this when it stores the tray.
    virtual void SetOwner(Equipment* equipment) { owner = equipment; }
    Equipment* GetOwner() const { return owner; }
    void SetRect(const Rect& r) { rect = r; }
    const Rect& GetRect() const { return rect; }
    int GetIndex() const { return index; }

    // Reads the tray element: `x`, `y`, `width`, `height` (an absent one keeps its
    // value), `scale`, `mDefaultScale`, `mirror` (absent: false), `id` (absent: 0),
    // then the click commands. Returns LoadClickCommands' result.
    virtual bool Load(const TiXmlElement* element);
    // The text of the first `LeftClickCommand` and `RightClickCommand` children
    // (missing: empty). True.
    virtual bool LoadClickCommands(const TiXmlElement* element);
    const std::wstring& GetLeftClickCommand() const { return leftClickCommand; }
    const std::wstring& GetRightClickCommand() const { return rightClickCommand; }

    // The per-tick work (cooking, making a product) and the drawing of what lies on
    // the tray.
    virtual void Update() = 0;
    virtual void Draw(Graphics* g) = 0;

    // The scale a product has while it lies on a product tray; a negative value is
    // ignored.
    void SetScale(float value);
    float GetScale() const { return scale; }
    // The scale a product gets back when it is taken off.
    float GetDefaultScale() const { return defaultScale; }
    bool IsMirrored() const { return mirror; }

protected:
    // Takes the source's owner, number, rectangle, commands, scales and mirror
    // flag (the copy is stored by its new equipment afterwards, which makes itself
    // the owner). Nothing for the tray itself.
    void CopyFrom(const Tray& source);

private:
    Equipment* owner = nullptr;
    int index = 0;
    Rect rect;
    std::wstring leftClickCommand;
    std::wstring rightClickCommand;
    float scale = 1.0f;
    float defaultScale = 1.0f;
    bool mirror = false;
};

} // namespace Kit
