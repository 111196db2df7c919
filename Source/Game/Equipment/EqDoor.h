#pragma once

#include <memory>

class TiXmlElement;

namespace Kit {

class Graphics;
class TPSEquipment;

// The door of an oven-like equipment as the equipment uses it: it closes over a
// work cycle, opens at its end and burns what is left inside too long; the flower
// station's door (`FlowermateDoor`) is one too. The equipment asks it whether the
// oven is closed before products go in or out, starts and finishes its work, and
// updates and draws it. The schedule and the pictures are the door's own and live
// in the classes that implement this one, which the equipment factory makes
// through EquipmentBuilders::door and EquipmentBuilders::flowermateDoor.
class EqDoor {
public:
    virtual ~EqDoor() = default;

    // A new door of the same kind copied from this one, attached to nothing.
    virtual std::shared_ptr<EqDoor> Clone() const = 0;
    // Reads the door's child (`Door`, or `FlowermateDoor`) of the equipment
    // element; false when it has none or it does not read.
    virtual bool LoadFromEquipment(const TiXmlElement* equipmentElement) = 0;
    virtual void AttachTo(TPSEquipment* owner) = 0;
    // Finds its pictures by id.
    virtual void ResolveImages() = 0;

    virtual void Update() = 0;
    virtual void Draw(Graphics* g) = 0;
    // Starts the door's work cycle over the owner's work time.
    virtual void StartWork() = 0;
    // Asks the door to close; nothing while it is closed or moving.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
    // Ends the work cycle at once: every pending scheduled event happens now.
    virtual void FinishWork() = 0;

    // The flower station's door.
    virtual bool IsFlowermateDoor() const { return false; }
    // Flower door: while the fading of the old arrangement is not yet due, closes
    // the door, moves the run's remaining events and answers true; false otherwise
    // (and always for other doors).
    virtual bool CloseAndReschedule() { return false; }
};

using EqDoorRef = std::shared_ptr<EqDoor>;

} // namespace Kit
