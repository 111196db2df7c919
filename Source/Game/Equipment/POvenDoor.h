#pragma once

#include <memory>

class TiXmlElement;

namespace Kit {

class Equipment;
class Food;
class Graphics;

// The glass door of a pizza oven as its equipment uses it: a base picture drawn
// behind the trays and a glass picture in front of them, ticked with the
// equipment. Baking and delivering the pizza are the door's own and live in the
// class that implements this one, which the equipment factory makes through
// EquipmentBuilders::ovenDoor.
class POvenDoor {
public:
    virtual ~POvenDoor() = default;

    // A new door copied from this one, attached to nothing.
    virtual std::shared_ptr<POvenDoor> Clone() const = 0;
    // Reads the `POvenDoor` element; false when it does not read.
    virtual bool Load(const TiXmlElement* element) = 0;
    virtual void AttachTo(Equipment* owner) = 0;
    virtual void ResolveImages() = 0;
    virtual void Update() = 0;
    // The base picture (behind the trays) and the glass (in front of them).
    virtual void DrawBase(Graphics* g) = 0;
    virtual void DrawGlass(Graphics* g) = 0;
    // Takes a food of its kinds and bakes it (see the class that implements it);
    // false when it refuses the food.
    virtual bool StartCooking(const std::shared_ptr<Food>& /*food*/) { return false; }
    // The food in the oven; empty when it is empty.
    virtual std::shared_ptr<Food> GetFood() const { return nullptr; }
};

using POvenDoorRef = std::shared_ptr<POvenDoor>;

} // namespace Kit
