#pragma once

#include <memory>

namespace Kit {

// An icon the player lifts from an equipment and carries with the mouse to a
// customer (the automatic server's). The customer that is served with it has it
// used; an icon dropped leaves the scene.
class CarriedIcon {
public:
    virtual ~CarriedIcon() = default;
    // A customer was served with it: its equipment spends a charge.
    virtual void UseOwner() = 0;
    // It leaves the scene.
    virtual void Remove() = 0;
};

// Who carries the icon: the current customer manager, whose customers ask for it
// when clicked.
class IconCarrier {
public:
    virtual ~IconCarrier() = default;
    // The customers take clicks (the day is being played).
    virtual bool IsCarrierActive() const = 0;
    virtual bool HasCarriedIcon() const = 0;
    virtual void SetCarriedIcon(std::shared_ptr<CarriedIcon> icon) = 0;
    // The icon leaves the scene and is carried no more.
    virtual void DropCarriedIcon() = 0;
    // A customer was served with the icon: it is used, then dropped.
    virtual void ReleaseCarriedIcon() = 0;
};

// Null while no customer manager is current.
IconCarrier* CurrentIconCarrier();
// The carrier must outlive its installation; null removes it.
void SetCurrentIconCarrier(IconCarrier* carrier);

} // namespace Kit
