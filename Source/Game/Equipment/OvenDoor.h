#pragma once

#include "Game/Equipment/EqDoor.h"
#include "Game/Scene/ActionTimer.h"

#include <deque>
#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;
class MemoryImage;
class TPSEquipment;

// The flame that shows in an oven while a product burns: a strip of cels played
// once over `timeToFlame` seconds at the equipment's position plus its offset.
//
//   <Flame imageID="IMAGE_OVEN_FLAME" x="10" y="-20" timeToFlame="2"/>
class Flame {
public:
    Flame();
    // The other's picture, offset and timer (running or not); not its owner.
    Flame(const Flame& other);
    Flame& operator=(const Flame&) = delete;

    // `imageID`, `x`, `y` (default 0), `timeToFlame` (default 2 s; a negative
    // value keeps the time). True.
    bool Load(const TiXmlElement* element);
    // Finds the strip by id; its rows are the cels.
    void ResolveImage();
    void AttachTo(const TPSEquipment* equipment) { owner = equipment; }
    void Start() { timer.Start(); }
    void Stop() { timer.Stop(); }
    bool IsBurning() const { return timer.IsRunning(); }
    void Update() { timer.Update(); }
    void Draw(Graphics* g);
    float GetTimeToFlame() const { return timer.GetDuration(); }
    const std::wstring& GetImageId() const { return imageId; }

private:
    std::wstring imageId;
    std::weak_ptr<MemoryImage> image;
    int offsetX = 0;
    int offsetY = 0;
    const TPSEquipment* owner = nullptr;
    ActionTimer timer;
};

// The door of an oven: a sequence of pictures from open (the first) to closed
// (the last) played over `doorTime` seconds, timed against the oven's work time W.
// Starting work with an empty oven closes the door at once; it opens at W - d and
// is fully open at W, with "SOUND_CAKEOVENOPEN" (an equipment of Group oven; a
// flower station's Group plays "SOUND_FLOWERMATEOPEN"). With a product on tray 0
// the door stays open; a product still there at W - 2d - f burns: the flame shows
// for f seconds, "SOUND_FIREOVEN" plays, the product leaves the oven and its price
// is charged ("loose_money", posted); at W - 2d the door closes, and it opens at
// W - d. The product of the cycle is made when the door starts to open.
//
//   <Door x="12" y="30">
//     <Images doorTime="0.5"><IMAGE_DOOR_0/><IMAGE_DOOR_1/><IMAGE_DOOR_2/></Images>
//     <Flame imageID="IMAGE_OVEN_FLAME" timeToFlame="2"/>
//   </Door>
//
// Main thread; one Update per 10 ms tick.
class OvenDoor : public EqDoor {
public:
    OvenDoor();
    explicit OvenDoor(TPSEquipment* owner);
    // The other's timers, pictures, offset, flags and a copy of its flame; the
    // scheduled events of a copy are its own (bound to the copy). Not its owner.
    OvenDoor(const OvenDoor& other);
    OvenDoor& operator=(const OvenDoor&) = delete;
    ~OvenDoor() override;

    std::shared_ptr<EqDoor> Clone() const override;
    // The `Door` child: its offset, its `Flame` and its `Images`; false when it is
    // missing or either of those is.
    bool LoadFromEquipment(const TiXmlElement* equipmentElement) override;
    // The `Images` of a door element: `doorTime` and one picture id per child node.
    bool Load(const TiXmlElement* doorElement);
    bool LoadFlame(const TiXmlElement* doorElement);
    void AttachTo(TPSEquipment* owner) override;
    void ResolveImages() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void StartWork() override;
    void Close() override;
    // Restarts from the closed picture towards the open one, with the open sound.
    void Open();
    bool IsClosed() const override { return closed; }
    void Burn();
    void CloseIfArmed();
    void FinishWork() override;
    // Stops both timers and the flame; the flags and the scheduled events stay.
    void ResetState();

    bool IsArmed() const { return armed; }
    const Flame* GetFlame() const { return flame.get(); }
    const ActionTimer& GetDoorTimer() const { return doorTimer; }
    const ActionTimer& GetWorkTimer() const { return workTimer; }
    const std::deque<std::wstring>& GetImageIds() const { return imageIds; }
    // The picture the door shows now (0 open .. count - 1 closed); -1 for none.
    int CurrentPicture();

private:
    enum class Event { Open, CloseIfArmed, Burn };
    void Schedule(float time, Event event, bool fired = false);
    void UpdateClosedFlag();
    void BindDoorTimer();

    // Set while FinishWork fires the pending events.
    bool finishing = false;

    TPSEquipment* owner = nullptr;
    ActionTimer workTimer;
    // What each timed call of the work timer does, in the order they were added.
    std::deque<Event> scheduled;
    ActionTimer doorTimer;
    std::deque<std::wstring> imageIds;
    std::deque<std::weak_ptr<MemoryImage>> images;
    int offsetX = 0;
    int offsetY = 0;
    bool closed = false;
    std::unique_ptr<Flame> flame;
    bool armed = false;
};

} // namespace Kit
