#pragma once

#include "Game/Equipment/OilAnimation.h"
#include "Game/Scene/ImageObject.h"

#include <string>
#include <vector>

namespace Kit {

// The looping picture of an equipment at work over some of its food trays: the
// normal picture while nothing cooks, the cooking picture (played again at each
// end) while a covered tray cooks. A blender's picture shows only while it plays.
//
//   <OilAnimation trayIDs="1,2" x="4" y="-10">
//     <NormalImage id="IMAGE_FRYER_OIL" ox="0" oy="0" scale="1"/>
//     <CookingImage id="IMAGE_FRYER_BUBBLING"/>
//   </OilAnimation>
//
// An animation without trayIDs covers every tray. Main thread; time is ticks of 10 ms.
class CookingOilAnimation : public OilAnimation {
public:
    struct ImageRecord {
        int ox = 0;
        int oy = 0;
        float scale = 1.0f;
        std::wstring id;
    };

    CookingOilAnimation();
    // The other's picture object (a copy), trays, offset and pictures; no owner.
    CookingOilAnimation(const CookingOilAnimation& other);
    CookingOilAnimation& operator=(const CookingOilAnimation&) = delete;
    ~CookingOilAnimation() override;

    std::shared_ptr<OilAnimation> Clone() const override;
    // False without the element, without NormalImage or CookingImage, or when
    // either has no id.
    bool Load(const TiXmlElement* element) override;
    void AttachTo(Equipment* equipment) override { owner = equipment; }
    // A new picture object with the normal then the cooking picture.
    void SetupImages() override;
    void Update() override;
    void Draw(Graphics* g) override;
    // The picture object at the point plus the offset.
    void SetPosition(int x, int y) override;
    void SetX(int x) override;
    void SetY(int y) override;
    // Plays the cooking picture for a covered tray (not again while it plays).
    void StartCooking(int trayIndex) override;
    // Back to the normal picture unless another covered tray still cooks.
    void StopCooking(int trayIndex) override;
    void Reset() override;

    const std::vector<int>& GetTrayIds() const { return trayIds; }
    // The picture object's current animation; 2 without one.
    int GetAnimationIndex() const;
    const ImageObjectRef& GetAnimationObject() const { return object; }
    const Point& GetOffset() const { return offset; }

private:
    static bool LoadImageRecord(const TiXmlElement* element, ImageRecord& record);
    bool Covers(int trayIndex) const;

    ImageObjectRef object;
    std::vector<int> trayIds;
    ImageRecord normalImage;
    ImageRecord cookingImage;
    Equipment* owner = nullptr;
    Point offset;
};

} // namespace Kit
