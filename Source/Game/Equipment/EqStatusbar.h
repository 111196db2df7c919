#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Graphics;
class TPSEquipment;

// A progress bar drawn on an equipment while it works: a strip of cels, one per
// image row, that steps from the first cel to the last over the equipment's work
// time and then vanishes. A bar limited to a product name runs only for that
// product type. The equipment makes its bars from its element, ticks, starts,
// stops and draws them.
//
//   <Statusbars><Statusbar imageID="IMAGE_BAR_MIXER" x="20" y="-30" productName="cake"/></Statusbars>
class EqStatusbar {
public:
    // A bar of `owner` (may be null), idle, its duration the owner's work time.
    explicit EqStatusbar(TPSEquipment* owner);
    // A copy of the other bar with no owner (AttachTo gives it one); its timer
    // calls back into the copy.
    EqStatusbar(const EqStatusbar& other);
    EqStatusbar& operator=(const EqStatusbar&) = delete;

    // Takes the other's image id and image, timer (state and duration), offset and
    // product name; not its owner. Nothing for the bar itself.
    void CopyFrom(const EqStatusbar& other);
    // Makes the equipment the owner and takes its work time as the duration.
    void AttachTo(TPSEquipment* equipment);
    // Reads `imageID`, `x`, `y` and `productName` (each absent: empty or 0); false
    // only for a null element.
    bool Load(const TiXmlElement* element);
    // Finds the picture by id; its row count becomes the number of cels.
    void ResolveImage();
    // The owner's current work time becomes the duration (a negative one is not).
    void RefreshDuration();

    // Starts the bar from its first cel unless both names are given and differ in
    // more than letter case. A running bar starts again.
    void SetProduct(const std::wstring& name);
    // Idle: not drawn, not counting.
    void Stop();
    // One 10 ms tick; the tick on which the time reaches the duration stops it.
    void Update();
    // The cel of the elapsed share of the duration at the owner's position plus
    // the offset; nothing while idle, without owner or picture, and for a cel
    // outside the strip.
    void Draw(Graphics* g);

    void SetOffset(int x, int y) {
        offsetX = x;
        offsetY = y;
    }
    int GetOffsetX() const { return offsetX; }
    int GetOffsetY() const { return offsetY; }
    const std::wstring& GetImageId() const { return imageId; }
    const std::wstring& GetProductName() const { return productName; }
    TPSEquipment* GetOwner() const { return owner; }
    const ActionTimer& GetTimer() const { return timer; }
    bool IsRunning() const { return timer.IsRunning(); }

private:
    void BindTimer();

    std::wstring imageId;
    std::weak_ptr<MemoryImage> image;
    ActionTimer timer;
    int offsetX = 0;
    int offsetY = 0;
    TPSEquipment* owner = nullptr;
    std::wstring productName;
};

using EqStatusbarRef = std::shared_ptr<EqStatusbar>;

} // namespace Kit
