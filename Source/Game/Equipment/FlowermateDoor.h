#pragma once

#include "Game/Equipment/EqDoor.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/SceneImages.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Graphics;
class TPSEquipment;

// A picture of the flower machine's parts: an id, its image and its place.
struct FlowerPart {
    std::wstring imageId;
    SharedImageRef image;
    int x = 0;
    int y = 0;
    std::vector<int> sequence;
};

// The arrangement in the flower machine's window: it grows (the grow animation)
// when new flowers are made, and withers (the fade animation) when an old one is
// left inside too long; a withered arrangement is taken out of tray 0 and its
// price is charged where it stood. Each animation shows the cels of its sequence
// over its `animationTime`.
//
//   <FlowerCarcase x="10" y="20">
//     <GrowAnimation imageID="IMAGE_FLOWERS_GROW" sequence="0,1,2,3" animationTime="2" x="0" y="0"/>
//     <FadeAnimation imageID="IMAGE_FLOWERS_FADE" sequence="0,1,2" animationTime="1.5" x="0" y="0"/>
//   </FlowerCarcase>
class FlowerCarcase {
public:
    enum Kind { Grow = 0, Fade = 1 };

    FlowerCarcase();
    // The other's parts and timers, bound to this one; not its owner.
    FlowerCarcase(const FlowerCarcase& other);
    FlowerCarcase& operator=(const FlowerCarcase&) = delete;

    // The offset and both animations; false without the element or either animation.
    bool Load(const TiXmlElement* element);
    void ResolveImages();
    void AttachTo(TPSEquipment* equipment) { owner = equipment; }
    // The place: the offset from the point.
    void SetPosition(int x, int y);
    // Grow (0) or Fade (1) from their start; another kind does nothing.
    void Start(int kind);
    void Update();
    // The growing flowers, then the withering ones.
    void Draw(Graphics* g);
    float GetGrowTime() const { return growTimer.GetDuration(); }
    float GetFadeTime() const { return fadeTimer.GetDuration(); }
    bool IsGrowing() const { return growTimer.IsRunning(); }
    bool IsFading() const { return fadeTimer.IsRunning(); }
    // The cel of an animation's picture drawn now; -1 for none.
    int CurrentGrowCel() const { return CelOf(growTimer, grow); }
    int CurrentFadeCel() const { return CelOf(fadeTimer, fade); }

private:
    static bool LoadAnimation(const TiXmlElement* element, ActionTimer& timer, FlowerPart& part);
    static int CelOf(const ActionTimer& timer, const FlowerPart& part);
    void DrawAnimation(Graphics* g, const ActionTimer& timer, const FlowerPart& part);
    // The fade's end: the old arrangement is taken out and charged.
    void LoseProduct();

    int offsetX = 0;
    int offsetY = 0;
    int x = 0;
    int y = 0;
    FlowerPart grow;
    FlowerPart fade;
    ActionTimer growTimer;
    ActionTimer fadeTimer;
    TPSEquipment* owner = nullptr; // not owned
};

// The flower machine's door: two leaves that close over the window, a back wall,
// a front piece, a working animation while the door is shut, and the arrangement
// in between (FlowerCarcase). A run over the machine's work time W, with door time
// d, grow time g and fade time f:
// - empty machine: the door closes at once, the working animation plays while it
//   is shut, the door opens at W - d - g, the new flowers grow from W - g;
// - an old arrangement inside: it withers from W - f - g (and is charged when it
//   has), the new flowers grow from W - g; taken out before the withering, the
//   door closes then and the run goes on as for an empty machine.
//
//   <FlowermateDoor doorTime="0.5" x="0" y="0">
//     <FlowerCarcase ...>...</FlowerCarcase>
//     <BackWall imageID="IMAGE_FM_BACK" x="0" y="0"/> <DoorStuff imageID="IMAGE_FM_FRONT" x="0" y="0"/>
//     <SpecialAnimation imageID="IMAGE_FM_WORK" sequence="0,1,2,1" animationTime="0.8" x="0" y="0"/>
//     <LeftDoor imageID="IMAGE_FM_LEFT" sequence="0,1,2,3" x="0" y="0"/>
//     <RightDoor imageID="IMAGE_FM_RIGHT" sequence="0,1,2,3" x="40" y="0"/>
//   </FlowermateDoor>
//
// The leaves show entry 0 of their sequence open and the last one shut; they are
// drawn only while the door moves or a tray works. Main thread; time is ticks of
// 10 ms.
class FlowermateDoor : public EqDoor {
public:
    FlowermateDoor();
    explicit FlowermateDoor(TPSEquipment* owner);
    // The other's parts, timers and pending run events, all bound to the copy.
    FlowermateDoor(const FlowermateDoor& other);
    FlowermateDoor& operator=(const FlowermateDoor&) = delete;
    ~FlowermateDoor() override;

    std::shared_ptr<EqDoor> Clone() const override;
    // The `FlowermateDoor` child with its arrangement, wall, front, leaves and
    // optional working animation; false when one of the required parts is missing.
    bool LoadFromEquipment(const TiXmlElement* equipmentElement) override;
    void AttachTo(TPSEquipment* owner) override;
    void ResolveImages() override;

    void Update() override;
    void Draw(Graphics* g) override;
    // Starts a run (see the class comment).
    void StartWork() override;
    // The leaves close; nothing while shut or moving.
    void Close() override;
    // The leaves open (with "SOUND_FLOWERMATEOPEN" on a flower machine) and the
    // working animation stops.
    void Open();
    bool IsClosed() const override { return closed; }
    // Every pending event of the run happens now; the run goes on.
    void FinishWork() override;
    bool IsFlowermateDoor() const override { return true; }
    bool CloseAndReschedule() override;

    const ActionTimer& GetDoorTimer() const { return doorTimer; }
    bool IsWorkingAnimationOn() const { return specialTimer.IsRunning(); }
    const FlowerCarcase* GetFlowers() const { return flowers.get(); }
    // The entry of the leaves' sequence shown now; -1 when the leaves are hidden.
    int CurrentLeafEntry() const;

private:
    enum class Event { Close, Open, StartGrow, StartFade };
    struct Run {
        ActionTimer timer;
        std::vector<Event> events; // one a timed call, in order
    };

    void Schedule(Run& run, float time, Event event, bool fired = false);
    void CopyRun(Run& run, const Run& other);
    void ResetTimers();
    void StartEmpty();
    void StartFull();
    void StartGrow();
    void StartFade();
    void UpdateClosedFlag();
    void DrawPart(Graphics* g, const FlowerPart& part);
    void DrawLeaf(Graphics* g, const FlowerPart& leaf);
    void DrawSpecial(Graphics* g);
    bool LoadParts(const TiXmlElement* element);
    float WorkTime() const;

    TPSEquipment* owner = nullptr; // not owned
    ActionTimer doorTimer;
    bool closed = false;
    std::shared_ptr<FlowerCarcase> flowers;
    Run emptyRun;
    Run fullRun;
    ActionTimer specialTimer;
    FlowerPart backWall;
    FlowerPart doorStuff;
    FlowerPart leftLeaf;
    FlowerPart rightLeaf;
    FlowerPart special;
    int offsetX = 0;
    int offsetY = 0;
    int baseX = 0;
    int baseY = 0;
};

} // namespace Kit
