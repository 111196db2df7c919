#pragma once

#include <memory>

class TiXmlElement;

namespace Kit {

class Equipment;
class Graphics;

// A looping picture of an equipment at work over some of its food trays (oil
// bubbling in a fryer, a spinning blender) as the equipment uses it: an idle
// picture, and a cooking picture while a covered tray cooks. Its pictures and
// states are its own and live in the class that implements this one, which the
// equipment factory makes through EquipmentBuilders::oilAnimation.
class OilAnimation {
public:
    virtual ~OilAnimation() = default;

    // A new animation copied from this one, attached to nothing.
    virtual std::shared_ptr<OilAnimation> Clone() const = 0;
    // Reads an `OilAnimation` element; false when it does not read.
    virtual bool Load(const TiXmlElement* element) = 0;
    virtual void AttachTo(Equipment* owner) = 0;
    // Builds its pictures from their ids.
    virtual void SetupImages() = 0;
    virtual void Update() = 0;
    virtual void Draw(Graphics* g) = 0;
    // Places it at the point plus its own offset.
    virtual void SetPosition(int x, int y) = 0;
    virtual void SetX(int x) = 0;
    virtual void SetY(int y) = 0;
    // A food tray of the owner starts or ends cooking.
    virtual void StartCooking(int trayIndex) = 0;
    virtual void StopCooking(int trayIndex) = 0;
    // Stops and shows the idle picture.
    virtual void Reset() = 0;
};

using OilAnimationRef = std::shared_ptr<OilAnimation>;

} // namespace Kit
