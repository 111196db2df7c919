#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;
class ImageObject;

// The smoke (or steam) a food gives off while it cooks: a strip of frames, one
// per image row, that loops every `timeToAnimation` seconds while its alpha rises
// from 0 to 255 over `timeToAlpha` seconds; the food makes it fade out again
// `timeToAlpha` seconds before it is done, and stops it when done.
//
// Read from a `Smoke` element of a food definition:
//   <Smoke><Animation timeToAlpha="1" timeToAnimation="0.6" imageID="IMAGE_STEAM"/>
//          <Position x="4" y="-30"/></Smoke>
// The smokes of a definition have no owner and do not loop; the copies a food
// makes (Food copies) are owned by it and loop.
class FoodSmoke {
public:
    FoodSmoke() = default;
    // The other's state, with the callbacks bound to this smoke.
    FoodSmoke(const FoodSmoke& other);
    FoodSmoke& operator=(const FoodSmoke&) = delete;
    virtual ~FoodSmoke();

    // One tick of both timers.
    virtual void Update();
    // The current frame at the owner's position plus the smoke's offset, in white
    // at the current alpha; nothing without an owner or while not running.
    virtual void Draw(Graphics* g);
    // Reads the `Animation` and `Position` children; negative times are ignored.
    // Always true.
    virtual bool LoadXml(const TiXmlElement* element);
    // Takes the other's owner, timers, image and position and binds the timers'
    // callbacks to this smoke. Nothing when the other is this smoke.
    virtual void CopyFrom(const FoodSmoke& other);
    // Looks the image up by id: its rows become the frame count.
    virtual void LoadImage();
    void SetOwner(const ImageObject* object) { owner = object; }
    // Fades in from 0 with the frames running from the first.
    virtual void Start();
    // Stopped: not drawn.
    virtual void Reset();
    // The alpha falls from where it stands back to 0.
    virtual bool FadeOut();
    float GetFadeTime() const { return alphaTimer.GetDuration(); }
    bool IsFadingOut() const;

    const ImageObject* GetOwner() const { return owner; }
    const std::wstring& GetImageId() const { return imageID; }
    const Point& GetPosition() const { return position; }
    const ActionTimer& GetAnimationTimer() const { return animationTimer; }
    const ActionTimer& GetAlphaTimer() const { return alphaTimer; }
    // The alpha the smoke is drawn with now: 255 without a fade time.
    int CurrentAlpha();
    // The frame drawn now: the first without a frame time.
    int CurrentFrame();

protected:
    // The finish callback of the alpha timer (nothing to do).
    virtual void OnFadeFinished() {}
    // The finish callback of the frame timer: the frames start over.
    virtual void RestartAnimation();

private:
    void BindCallbacks();

    const ImageObject* owner = nullptr; // the food that shows the smoke; not owned
    ActionTimer animationTimer;
    ActionTimer alphaTimer;
    std::weak_ptr<MemoryImage> image;
    std::wstring imageID;
    Point position;
};

using FoodSmokeRef = std::shared_ptr<FoodSmoke>;

} // namespace Kit
