#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ImageObject;

// The ice that freezes a customer: a picture fades in over the customer's spot,
// stays while small stars twinkle on it, and fades out again; all the while the
// customer is frozen (it takes no clicks and its behaviours stand still). A
// freeze that is complete melts at once, slowly (timeToUnfreeze), with the stars
// showing; an interrupted freeze melts from the picture as it stands over
// timeToFreazing. The lock sign opens when the ice has melted.
//
// Each shop's customer manager reads one template ("Ice.xml"); every customer
// gets a copy (Customer::SetIce) that the customer updates and draws. Each star of
// the file keeps its own slot: a star whose picture is missing is left out
// without moving the stars after it. Main thread only.
class Ice : public CustomerEffect {
public:
    static constexpr const wchar_t* kDefaultFile = L"Data/Resources/Customers/Ice.xml";

    std::shared_ptr<CustomerEffect> CloneEffect() const override;
    // Everything but the owner; the stars made again from their pictures.
    void Assign(const Ice& other);

    void Update() override;
    void Draw(Graphics* g) override;
    bool HoldsCustomer() const override { return frozen; }

    // The default file; false when it cannot be read or has no "Ice" root.
    bool LoadDefault();
    bool LoadFile(const std::wstring& path);
    bool LoadElement(const TiXmlElement* root);
    // Looks the ice and star pictures up by id (a copy does so when it is made).
    void LoadImages();

    void Freeze();
    void Unfreeze(bool fromCurrent);
    bool IsFrozen() const { return frozen; }
    // Over the owner's spot (its double spot when it is a child), with the stars.
    void UpdatePosition();
    void SetPosition(int x, int y);

    // 255 x time / duration of the fade; 0 for a fade of no length.
    int GetAlpha() const;
    bool AreStarsShown() const { return starsShown; }
    const ActionTimer& GetTimer() const { return fadeTimer; }
    float GetTimeToFreeze() const { return timeToFreazing; }
    float GetTimeToUnfreeze() const { return timeToUnfreeze; }
    Point GetPosition() const { return Point(x, y); }
    size_t GetStarSlotCount() const { return stars.size(); }
    // The star of a slot; null when its picture is missing.
    std::shared_ptr<ImageObject> GetStar(size_t slot) const;

private:
    struct Star {
        std::wstring imageId;
        std::wstring sequence;
        Point offset;
        std::shared_ptr<ImageObject> object; // null: no picture
    };

    void BindCallbacks();
    void OnFrozen();
    void OnMelted();
    void UpdateStars();
    void DrawStars(Graphics* g);
    bool LoadStars(const TiXmlElement* root);

    bool frozen = false;
    bool starsShown = false;
    float timeToFreazing = 0;
    float timeToUnfreeze = 0;
    ActionTimer fadeTimer;
    SharedImageRef iceImage;
    std::wstring imageId;
    int x = 0;
    int y = 0;
    Point offset;
    std::vector<Star> stars;
};

} // namespace Kit
