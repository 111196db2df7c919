/*
 * Implements an equipment with a limited number of charges, used by carrying its icon to a
 * customer. LoadKindParameters fills a template icon; MouseDown copies that template, queues the
 * copy for the active screen and hands it to the icon carrier, or drops the icon already carried.
 * A charge is spent when the lifted icon's UseOwner calls back UseOnce, not when the icon is
 * lifted. Icons refer to their server by a plain pointer paired with the server's life token,
 * because a lifted icon may outlast it.
 */
#include "Game/Equipment/AutoServer.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

constexpr int kDraggingCursor = 2;

} // namespace

// --- Icon --------------------------------------------------------------------------------------

AutoServerIcon::AutoServerIcon() = default;

// The CarriedIcon part starts fresh instead of being copied. The copy still names the source's
// server, so AssignFrom and MouseDown call SetOwner on it straight away.
AutoServerIcon::AutoServerIcon(const AutoServerIcon& other)
    : ImageObject(other), CarriedIcon(), owner(other.owner), ownerAlive(other.ownerAlive),
      imageId(other.imageId), offset(other.offset), layer(other.layer) {}

AutoServerIcon::~AutoServerIcon() = default;

bool AutoServerIcon::LoadExtraFromXml(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlStringAttr(element, "imageID", imageId);
    GetXmlIntAttr(element, "x", offset.x);
    GetXmlIntAttr(element, "y", offset.y);
    GetXmlIntAttr(element, "layer", layer);
    return true;
}

void AutoServerIcon::ResolveImage() {
    ClearAnimations();
    if (const SharedImageRef picture = SceneImageOf(imageId))
        AddAnimationWithOffset(picture, offset.x, offset.y, 1.0f, false);
    SetClickable(false);
    SetHoverable(false);
    SetDraggable(true);
}

void AutoServerIcon::SetOwner(AutoServer* server, std::weak_ptr<int> serverAlive) {
    owner = server;
    ownerAlive = std::move(serverAlive);
}

bool AutoServerIcon::HitTestIfHoverable(int x, int y) {
    // The hit test doubles as the mouse-move handler: the icon jumps to the tested point, then
    // answers false so that what lies under it can still be hit.
    SetPosition(x, y, true);
    TheEquipmentHost().SetCursor(kDraggingCursor);
    return false;
}

void AutoServerIcon::UseOwner() {
    if (owner && !ownerAlive.expired())
        owner->UseOnce();
}

void AutoServerIcon::Remove() {
    if (ActiveScreenQueue* screen = GetActiveScreenQueue())
        screen->QueueRemoveObject(this);
    SetDraggable(false);
}

// --- Server ------------------------------------------------------------------------------------

AutoServer::AutoServer(const std::wstring& id) : Equipment(id) {}

AutoServer::AutoServer(const AutoServer& other) : Equipment(other) {
    AssignFrom(other);
}

AutoServer::~AutoServer() = default;

EquipmentRef AutoServer::Clone() const {
    return std::make_shared<AutoServer>(*this);
}

void AutoServer::AssignFrom(const AutoServer& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    count = other.count;
    activeImageId = other.activeImageId;
    inactiveImageId = other.inactiveImageId;
    sound = other.sound;
    icon.reset();
    if (other.icon) {
        icon = std::make_shared<AutoServerIcon>(*other.icon);
        // life is not taken over from other: the copied icon is bound to this server's own token.
        // With a shared token, an icon could not tell that its server had gone while the other one
        // lived.
        icon->SetOwner(this, life);
    }
}

bool AutoServer::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    // Cleared before the early return, so loading again without an Autoserver child or its Icon
    // leaves no earlier icon behind; TakesClickAt then refuses to lift one.
    icon.reset();
    const TiXmlElement* own = element ? element->FirstChildElement("Autoserver") : nullptr;
    if (!own)
        return false;
    if (const TiXmlElement* images = own->FirstChildElement("Images")) {
        GetXmlText(images->FirstChildElement("Active"), activeImageId);
        GetXmlText(images->FirstChildElement("Inactive"), inactiveImageId);
    }
    GetXmlIntAttr(own, "count", count);
    GetXmlStringAttr(own, "sound", sound);
    auto made = std::make_shared<AutoServerIcon>();
    if (made->LoadExtraFromXml(own->FirstChildElement("Icon"))) {
        made->SetOwner(this, life);
        icon = made;
    }
    return true;
}

void AutoServer::SetUpPictures() {
    ClearAnimations();
    // The order must match the Picture enum: the first added is 0 (Active), the second 1
    // (Inactive). Clearing beforehand keeps these numbers right when the method runs again for a
    // level.
    AddAnimationWithOffset(SceneImageOf(activeImageId), 0, 0, 1.0f, false);
    AddAnimationWithOffset(SceneImageOf(inactiveImageId), 0, 0, 1.0f, false);
    ShowActive();
    if (icon)
        icon->ResolveImage();
}

void AutoServer::ResolveResources() {
    SetUpPictures();
    Equipment::ResolveResources();
}

void AutoServer::ResetForLevel() {
    SetUpPictures();
    Equipment::ResetForLevel();
    SetClickable(true);
    SetHoverable(true);
}

void AutoServer::Draw(Graphics* g) {
    if (count > 0)
        ImageObject::Draw(g);
}

bool AutoServer::TakesClickAt(int x, int y) {
    // Passing this test guarantees MouseDown a carrier and an active screen. A carried icon can be
    // put back even at count 0, while lifting one needs both a charge and a template icon.
    IconCarrier* carrier = CurrentIconCarrier();
    return carrier && carrier->IsCarrierActive() && GetActiveScreenQueue() &&
           !TheEquipmentHost().IsTutorialRunning() && HitTestPoint(x, y) &&
           (carrier->HasCarriedIcon() || (count > 0 && icon));
}

bool AutoServer::HitTestIfHoverable(int x, int y) {
    return TakesClickAt(x, y);
}

bool AutoServer::MouseDown(int x, int y, int /*button*/, int /*clickCount*/) {
    if (!TakesClickAt(x, y))
        return false;
    IconCarrier* carrier = CurrentIconCarrier();
    if (carrier->HasCarriedIcon()) {
        carrier->DropCarriedIcon();
        ShowActive();
        return true;
    }
    auto lifted = std::make_shared<AutoServerIcon>(*icon);
    lifted->SetOwner(this, life);
    // The lifted icon starts at the server's middle: with x 100 and width 60 it is placed at x
    // 130.
    lifted->SetPosition(GetX() + GetWidth() / 2, GetY() + GetHeight() / 2, true);
    lifted->SetDraggable(true);
    lifted->BeginDrag(x, y);
    GetActiveScreenQueue()->QueueAddObject(lifted, lifted->GetLayer());
    carrier->SetCarriedIcon(lifted);
    SelectAnimation(Inactive);
    return true;
}

bool AutoServer::UseOnce() {
    if (count <= 0)
        return false;
    --count;
    // With 3 charges the first two uses just count down to 2 and 1; the third reaches 0 and moves
    // the server between the two records.
    if (count == 0) {
        // Used up: it leaves the record of the day in play (a day played again
        // among them) for the shop's offers.
        PlayerManager& players = PlayerManager::Instance();
        const int day = players.GetDayInPlay().day;
        EquipmentMap installed = players.GetScreenEquipment(day);
        const std::wstring own = LowerCaseCopyW(GetId());
        for (auto it = installed.begin(); it != installed.end(); ++it)
            if (LowerCaseCopyW(it->second) == own) {
                EquipmentMap purchasable = players.GetPossibleEquipment(day);
                purchasable[it->first] = GetId();
                // Erasing invalidates the iterator, so the position number is read beforehand and
                // the loop ends right after the records are stored.
                installed.erase(it);
                players.SetScreenEquipment(installed, day);
                players.SetPossibleEquipment(purchasable, day);
                break;
            }
    }
    // The ready picture is selected even at 0 charges, where Draw shows nothing anyway.
    ShowActive();
    if (!sound.empty())
        Sounds().PlaySound(sound, true);
    return true;
}

} // namespace Kit
