/*
 * Shows one of two pictures, normal or cooking, for an equipment whose food trays cook, and keeps
 * the cooking one looping. Load reads the tray list, offset and picture records, and SetupImages
 * then builds the picture object from those records, so it has to run after Load. StartCooking and
 * StopCooking switch pictures by tray index, Update restarts the cooking picture when it ends, and
 * Draw paints the current one. StopCooking and Draw also consult the equipment set through
 * AttachTo; without one, both skip that check.
 */
#include "Game/Equipment/CookingOilAnimation.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <tinyxml.h>

namespace Kit {
namespace {

// Positions in the picture object, fixed by the order in which SetupImages adds the two records.
constexpr int kNormalPicture = 0;
constexpr int kCookingPicture = 1;

} // namespace

CookingOilAnimation::CookingOilAnimation() : object(std::make_shared<ImageObject>()) {}

// The picture object is copied deeply, so a clone plays independently of its source. The owner
// stays null until AttachTo is called on the copy.
CookingOilAnimation::CookingOilAnimation(const CookingOilAnimation& other)
    : object(other.object ? std::make_shared<ImageObject>(*other.object) : nullptr), trayIds(other.trayIds),
      normalImage(other.normalImage), cookingImage(other.cookingImage), offset(other.offset) {}

CookingOilAnimation::~CookingOilAnimation() = default;

std::shared_ptr<OilAnimation> CookingOilAnimation::Clone() const {
    return std::make_shared<CookingOilAnimation>(*this);
}

bool CookingOilAnimation::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    std::wstring trays;
    if (GetXmlStringAttr(element, "trayIDs", trays))
        trayIds = ParseIntListW(trays);
    GetXmlIntAttr(element, "x", offset.x);
    GetXmlIntAttr(element, "y", offset.y);
    const TiXmlElement* normal = element->FirstChildElement("NormalImage");
    const TiXmlElement* cooking = element->FirstChildElement("CookingImage");
    if (!normal || !cooking)
        return false;
    // Both records are read before the results are combined, so a missing id in one does not keep
    // the other from loading.
    const bool cookingRead = LoadImageRecord(cooking, cookingImage);
    const bool normalRead = LoadImageRecord(normal, normalImage);
    return cookingRead && normalRead;
}

bool CookingOilAnimation::LoadImageRecord(const TiXmlElement* element, ImageRecord& record) {
    if (!GetXmlStringAttr(element, "id", record.id))
        return false;
    GetXmlIntAttr(element, "ox", record.ox);
    GetXmlIntAttr(element, "oy", record.oy);
    GetXmlFloatAttr(element, "scale", record.scale);
    return true;
}

void CookingOilAnimation::SetupImages() {
    object = std::make_shared<ImageObject>();
    // The order must match kNormalPicture (0) and kCookingPicture (1).
    for (const ImageRecord* record : {&normalImage, &cookingImage}) {
        const SharedImageRef image = SceneImages().GetImage(NarrowString(record->id));
        // A picture that is not there keeps its slot, empty.
        if (!image || !object->AddAnimationWithOffset(image, record->ox, record->oy, record->scale, true))
            object->AddAnimation(nullptr, "", 12);
    }
    object->SetRewindOnEnd(true);
}

bool CookingOilAnimation::Covers(int trayIndex) const {
    return trayIds.empty() || std::find(trayIds.begin(), trayIds.end(), trayIndex) != trayIds.end();
}

void CookingOilAnimation::StartCooking(int trayIndex) {
    // A second covered tray that starts while the picture plays does not rewind it.
    if (!object || object->IsAnimationPlaying() || !Covers(trayIndex))
        return;
    object->Stop();
    object->SelectAnimation(kCookingPicture);
    object->Play();
}

void CookingOilAnimation::StopCooking(int trayIndex) {
    if (!object)
        return;
    if (owner)
        for (const auto& entry : owner->GetFoodTrays()) {
            const FoodTray& tray = *entry.second;
            // With trayIDs "1,2", stopping tray 1 checks only tray 2. With no list every tray
            // counts, even the one being stopped, so its IsCooking must already be false for the
            // picture to change.
            const bool other = trayIds.empty() || (tray.GetIndex() != trayIndex && Covers(tray.GetIndex()));
            if (other && tray.IsCooking())
                return; // another covered tray still cooks
        }
    object->SelectAnimation(kNormalPicture);
}

void CookingOilAnimation::Reset() {
    if (!object)
        return;
    object->Stop();
    object->PauseAnimation();
    object->SelectAnimation(kNormalPicture);
}

void CookingOilAnimation::Update() {
    if (!object)
        return;
    // Advancing first lets an ending reached in this tick be noticed below and restarted at once.
    object->Update();
    // The cooking picture loops until the cooking stops; the normal one never restarts.
    if (!object->IsAnimationPlaying() && object->GetAnimationIndex() == kCookingPicture) {
        object->Stop();
        object->Play();
    }
}

void CookingOilAnimation::Draw(Graphics* g) {
    if (!object)
        return;
    if (owner && owner->IsBlender() && !object->IsAnimationPlaying())
        return;
    object->Draw(g);
}

void CookingOilAnimation::SetPosition(int x, int y) {
    // With an offset of (4, -10), the point (100, 50) puts the picture at (104, 40).
    if (object)
        object->SetPosition(x + offset.x, y + offset.y, true);
}

void CookingOilAnimation::SetX(int x) {
    if (!object)
        return;
    object->SetX(x + offset.x);
    object->UpdateMovement();
}

void CookingOilAnimation::SetY(int y) {
    if (!object)
        return;
    object->SetY(y + offset.y);
    object->UpdateMovement();
}

int CookingOilAnimation::GetAnimationIndex() const {
    // 2 lies outside both picture positions, so it cannot be mistaken for either.
    return object ? object->GetAnimationIndex() : 2;
}

} // namespace Kit
