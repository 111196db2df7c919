#pragma once

#include "Game/Equipment/POvenDoor.h"
#include "Game/Food/Food.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class MemoryImage;

// The glass door of a pizza oven. It takes a food whose pizza-shop type it lists,
// closes (its pictures from open, the first, to closed, the last, over the
// animation time) with "SOUND_OVEN_CLOSED", hums ("SOUND_OVEN_WORKING") while the
// food bakes, gives the food its ready picture and opens again ("SOUND_OVEN_OPEN")
// so that it is fully open when the cooking time is over, and then hands the food
// to its equipment. The oven's base picture is drawn behind the equipment's trays,
// the glass in front of them.
//
//   <POvenDoor cookingTime="6">
//     <GlassPosition x="10" y="20"/>
//     <DoorBase x="0" y="0" baseImage="IMAGE_OVEN_BASE"/>
//     <Animation animationTime="1"><IMAGE_GLASS_0/><IMAGE_GLASS_1/><IMAGE_GLASS_2/></Animation>
//     <FoodTypes><PIZZA/></FoodTypes>
//   </POvenDoor>
//
// Main thread; time is ticks of 10 ms.
class PizzaOvenDoor : public POvenDoor {
public:
    explicit PizzaOvenDoor(Equipment* owner);
    // The other's state; its scheduled calls and finish act on this door.
    PizzaOvenDoor(const PizzaOvenDoor& other);
    PizzaOvenDoor& operator=(const PizzaOvenDoor&) = delete;
    ~PizzaOvenDoor() override;

    std::shared_ptr<POvenDoor> Clone() const override;
    bool Load(const TiXmlElement* element) override;
    // The accepted pizza-shop types (any letter case); false without `FoodTypes`.
    bool LoadFoodTypes(const TiXmlElement* element);
    void AttachTo(Equipment* equipment) override { owner = equipment; }
    void ResolveImages() override;

    bool AcceptsFood(const std::wstring& type) const;
    // Refused without owner or food, or for a type not listed; else the food is
    // kept, the door closes on the first tick and opens the animation time before
    // the end, the owner's status bars run for the cooking time.
    bool StartCooking(const FoodRef& food) override;
    FoodRef GetFood() const override { return food; }
    bool IsCooking() const { return cookingTimer.IsRunning(); }

    void CloseDoor();
    void OpenDoor();
    // The owner is offered the food; the door lets go of it when taken (or
    // thrown away for a customer gone), else offers it again at each update.
    void OnWorkFinished();

    void Update() override;
    void DrawBase(Graphics* g) override;
    void DrawGlass(Graphics* g) override;
    // The picture of the glass now: animation time t shows picture
    // floor(cels x t / animation time); -1 when none is to be drawn (no pictures,
    // an animation time of 0).
    int CurrentPicture();

    void SetCookingTime(float seconds);
    void SetAnimationTime(float seconds);
    float GetCookingTime() const { return cookingTimer.GetDuration(); }
    float GetAnimationTime() const { return animationTimer.GetDuration(); }
    const std::deque<std::wstring>& GetFoodTypes() const { return foodTypes; }
    const std::deque<std::wstring>& GetAnimationIds() const { return animationIds; }
    const ActionTimer& GetAnimationTimer() const { return animationTimer; }

private:
    void BindTimers();
    void ScheduleDoor();

    Equipment* owner = nullptr;
    ActionTimer cookingTimer;
    ActionTimer animationTimer;
    std::deque<std::weak_ptr<MemoryImage>> animationImages;
    std::deque<std::wstring> animationIds;
    std::weak_ptr<MemoryImage> baseImage;
    std::wstring baseImageId;
    Point basePosition;
    Point glassPosition;
    std::deque<std::wstring> foodTypes;
    FoodRef food;
};

} // namespace Kit
