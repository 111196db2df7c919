#pragma once

#include "Game/Scene/ImageObject.h"

namespace Kit {

// A scene object that plays a copy of an animation once and then asks the running
// screen to remove it (ActiveScreenQueue). Foods play their done animation this
// way, trays their effects.
class FoodAnimation : public ImageObject {
public:
    FoodAnimation();
    // The other's scene-object state, sharing its inner animation.
    void CopyFrom(const FoodAnimation& other);
    void SetInner(const ImageObjectRef& object) { inner = object; }
    const ImageObjectRef& GetInner() const { return inner; }

    // Draws the inner animation.
    void Draw(Graphics* g) override;
    // Steps the inner animation; once it no longer plays, the running screen is
    // asked to remove this object and the inner animation is dropped.
    void Update() override;

private:
    ImageObjectRef inner;
};

// Shows a copy of the object once on the running screen's layer: the copy stands
// at the object's position and plays its current animation from the first frame.
// The object itself does not change. Nothing for null or without a running screen.
void PlayOneShotAnimation(const ImageObjectRef& object, int layer);

} // namespace Kit
