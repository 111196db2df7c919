/*
 * Runs an oven's door and flame from two timers: a work timer that spans one work cycle and fires
 * timed events, and a door timer that moves through the pictures. StartWork builds the schedule
 * from the owner's work time, the door time and the flame time. The events call Open, CloseIfArmed
 * and Burn, which start the door timer or the flame, and Update advances all three timers. The
 * loaders only store picture ids, so ResolveImages must follow them before a picture can show.
 * Without an owner nothing is scheduled or drawn.
 */
#include "Game/Equipment/OvenDoor.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Equipment/ProductLoss.h"
#include "Game/Equipment/TPSEquipment.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

// --- Flame -------------------------------------------------------------------------

Flame::Flame() {
    // The callback captures this flame, which is why the copy constructor has to bind its own.
    timer.SetOnFinish([this] { Stop(); });
}

Flame::Flame(const Flame& other)
    : imageId(other.imageId), image(other.image), offsetX(other.offsetX), offsetY(other.offsetY) {
    // The copied finish callback would stop the other flame: bind it to this one.
    timer = other.timer;
    timer.SetOnFinish([this] { Stop(); });
}

bool Flame::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlStringAttr(element, "imageID", imageId);
    offsetX = offsetY = 0;
    GetXmlIntAttr(element, "x", offsetX);
    GetXmlIntAttr(element, "y", offsetY);
    float seconds = 2.0f;
    GetXmlFloatAttr(element, "timeToFlame", seconds);
    timer.SetDuration(seconds); // a negative time is ignored
    return true;
}

void Flame::ResolveImage() {
    const SharedImageRef found = SceneImages().GetImage(NarrowString(imageId));
    image = found;
    // Each row counts as one cel, so a strip of 8 rows spreads its 8 cels over the flame time. A
    // picture that is not found leaves the earlier count.
    if (found && found->celRows >= 0)
        timer.SetCelCount(found->celRows);
}

void Flame::Draw(Graphics* g) {
    if (!timer.IsRunning() || !owner)
        return;
    const int cel = timer.CurrentCel();
    const SharedImageRef picture = image.lock();
    // The strip is held weakly and may be gone by now; then the flame keeps its time but draws
    // nothing.
    if (!picture || cel < 0 || cel >= picture->celRows * picture->celColumns)
        return;
    g->DrawImageCel(picture.get(), AddOffset(owner->GetX(), offsetX), AddOffset(owner->GetY(), offsetY), cel);
}

// --- OvenDoor -------------------------------------------------------------------------

OvenDoor::OvenDoor() {
    BindDoorTimer();
}

OvenDoor::OvenDoor(TPSEquipment* owner) : owner(owner) {
    BindDoorTimer();
}

// The owner and the finishing flag are not copied, so the copy needs AttachTo before it can start
// work or be drawn.
OvenDoor::OvenDoor(const OvenDoor& other)
    : imageIds(other.imageIds), images(other.images), offsetX(other.offsetX), offsetY(other.offsetY),
      closed(other.closed), armed(other.armed) {
    doorTimer = other.doorTimer;
    BindDoorTimer();
    // The copied events would act on the other door: schedule them again on this
    // one, at their times and with what of them has happened already.
    workTimer = other.workTimer;
    // Only this door's copied calls are dropped; the loop below reads the other door's list, which
    // stays whole.
    workTimer.ClearTimedCalls();
    const auto& calls = other.workTimer.GetTimedCalls();
    for (size_t i = 0; i < calls.size() && i < other.scheduled.size(); ++i)
        Schedule(calls[i].time, other.scheduled[i], calls[i].fired);
    if (other.flame)
        flame = std::make_unique<Flame>(*other.flame);
}

OvenDoor::~OvenDoor() = default;

std::shared_ptr<EqDoor> OvenDoor::Clone() const {
    return std::make_shared<OvenDoor>(*this);
}

void OvenDoor::BindDoorTimer() {
    doorTimer.SetOnFinish([this] { UpdateClosedFlag(); });
}

// Adds a timed call and records its event at the same index. A callback cannot be asked what it
// does, so the copy constructor relies on the two lists running in parallel; a call added to the
// work timer by another way would shift the pairs.
void OvenDoor::Schedule(float time, Event event, bool fired) {
    ActionTimer::TimedCall& call = workTimer.AddTimedCall(time);
    call.fired = fired;
    switch (event) {
    case Event::Open:
        call.callback = [this] { Open(); };
        break;
    case Event::CloseIfArmed:
        call.callback = [this] { CloseIfArmed(); };
        break;
    case Event::Burn:
        call.callback = [this] { Burn(); };
        break;
    }
    scheduled.push_back(event);
}

// --- Reading ----------------------------------------------------------------------------

bool OvenDoor::LoadFromEquipment(const TiXmlElement* equipmentElement) {
    const TiXmlElement* door = equipmentElement ? equipmentElement->FirstChildElement("Door") : nullptr;
    if (!door)
        return false;
    offsetX = offsetY = 0;
    GetXmlIntAttr(door, "x", offsetX);
    GetXmlIntAttr(door, "y", offsetY);
    // Both loaders run before the results are combined, so a door without a flame still gets its
    // pictures although the answer is false.
    const bool flameRead = LoadFlame(door);
    const bool imagesRead = Load(door);
    return flameRead && imagesRead;
}

bool OvenDoor::Load(const TiXmlElement* doorElement) {
    imageIds.clear();
    const TiXmlElement* list = doorElement ? doorElement->FirstChildElement("Images") : nullptr;
    if (!list)
        return false;
    float seconds = 0.5f;
    GetXmlFloatAttr(list, "doorTime", seconds);
    doorTimer.SetDuration(seconds); // a negative time is ignored
    for (const TiXmlNode* node = list->FirstChild(); node; node = node->NextSibling())
        imageIds.push_back(WidenCString(node->Value()));
    return true;
}

bool OvenDoor::LoadFlame(const TiXmlElement* doorElement) {
    flame.reset();
    const TiXmlElement* element = doorElement ? doorElement->FirstChildElement("Flame") : nullptr;
    if (!element)
        return false;
    auto made = std::make_unique<Flame>();
    if (!made->Load(element))
        return false;
    // The owner may be set before or after reading: a known one is passed on here, a later one by
    // AttachTo.
    made->AttachTo(owner);
    flame = std::move(made);
    return true;
}

void OvenDoor::AttachTo(TPSEquipment* equipment) {
    owner = equipment;
    if (flame)
        flame->AttachTo(equipment);
}

void OvenDoor::ResolveImages() {
    images.clear();
    for (const std::wstring& id : imageIds)
        images.push_back(SceneImages().GetImage(NarrowString(id)));
    // The count is the index of the last picture: three pictures give 2, with 0 as open and 2 as
    // closed. An empty list is skipped because it would give -1.
    if (!imageIds.empty())
        doorTimer.SetCelCount(static_cast<int>(imageIds.size()) - 1);
    if (flame)
        flame->ResolveImage();
}

// --- The schedule -------------------------------------------------------------------------

void OvenDoor::StartWork() {
    if (!owner)
        return;
    const float w = owner->GetWorkTime();
    const float d = doorTimer.GetDuration();
    const float f = flame ? flame->GetTimeToFlame() : 0.0f;
    // The product of the cycle is made when the door starts to open.
    owner->SetTraysMakeTime(w - d);
    workTimer.SetDuration(w); // a negative time is ignored
    // The calls and their recorded events are cleared together to keep their indices matched.
    workTimer.ClearTimedCalls();
    scheduled.clear();
    workTimer.Start();
    // With a work time of 10 s, a door time of 0.5 s and a flame time of 2 s, the door opens at
    // 9.5, CloseIfArmed comes at 9 and Burn at 7. The 2 s flame thus fills the gap up to the
    // closing.
    Schedule(w - d, Event::Open);
    // An empty oven closes now and gets only the opening event. The armed flag may keep an old
    // value here, which does no harm because no CloseIfArmed is scheduled to read it.
    if (!owner->TrayHasProduct(0)) {
        Close();
        return;
    }
    Schedule(w - 2 * d, Event::CloseIfArmed);
    Schedule(w - 2 * d - f, Event::Burn);
    armed = true;
}

void OvenDoor::Close() {
    // A door already closed or still moving either way is left alone, so a second call cannot
    // restart the run. The closed flag changes only when the run ends.
    if (closed || doorTimer.IsRunning())
        return;
    doorTimer.Start();
}

void OvenDoor::Open() {
    // Unlike Close, this does not look at the present state: a closing run is cut off and the way
    // back starts from the last picture. Without an owner the door still moves, but silently.
    doorTimer.Stop();
    doorTimer.StartCountDown();
    if (!owner)
        return;
    const std::wstring name = LowerCaseCopyW(owner->GetName());
    if (name == L"oven")
        Sounds().PlaySound(L"SOUND_CAKEOVENOPEN");
    else if (name == L"flowermate")
        Sounds().PlaySound(L"SOUND_FLOWERMATEOPEN");
}

void OvenDoor::UpdateClosedFlag() {
    // Closed once the run towards the last picture has ended, open once the run
    // back to the first has. (Told apart by the direction, so that a door whose
    // doorTime is 0, where both ends are one time, still closes.)
    if (doorTimer.GetDirection() == ActionTimer::Up)
        closed = true;
    else if (doorTimer.GetDirection() == ActionTimer::Down)
        closed = false;
}

void OvenDoor::CloseIfArmed() {
    if (armed)
        Close();
}

void OvenDoor::Burn() {
    if (!owner)
        return;
    if (!owner->TrayHasProduct(0)) {
        // The product was taken in time, so the later CloseIfArmed leaves the door as it is.
        armed = false;
        return;
    }
    // Work finished early (the rush) bakes the product; only a product left too
    // long burns.
    if (finishing)
        return;
    const std::wstring name = LowerCaseCopyW(owner->GetName());
    if (name == L"oven" || name == L"flowermate")
        Sounds().PlaySound(L"SOUND_FIREOVEN");
    if (flame)
        flame->Start();
    // The product is taken off the tray first and the loss is posted from the reference returned,
    // which keeps it alive until then.
    if (const ProductRef lost = owner->TakeProduct(0))
        PostProductLoss(*lost);
}

void OvenDoor::FinishWork() {
    // The flag covers just the firing of the pending events, where it makes Burn leave the product
    // on the tray. It must be cleared again, or no later product would burn.
    finishing = true;
    workTimer.FireAllPending();
    finishing = false;
    workTimer.Stop();
}

void OvenDoor::ResetState() {
    workTimer.Stop();
    doorTimer.Stop();
    if (flame)
        flame->Stop();
}

void OvenDoor::Update() {
    // The work timer goes first, so a door or flame started by one of its events already advances
    // in the same tick.
    workTimer.Update();
    doorTimer.Update();
    if (flame)
        flame->Update();
}

// --- Drawing ------------------------------------------------------------------------------

int OvenDoor::CurrentPicture() {
    const int count = static_cast<int>(images.size());
    if (doorTimer.GetDuration() <= 0) {
        // No time to move in: the door shows either end.
        if (count == 0)
            return -1;
        return closed ? count - 1 : 0;
    }
    const int cel = doorTimer.CurrentCel();
    // A cel outside the loaded pictures, as before ResolveImages has filled them, gives -1 and
    // Draw shows no door.
    return cel < 0 || cel > count - 1 ? -1 : cel;
}

void OvenDoor::Draw(Graphics* g) {
    if (!owner)
        return;
    // The flame is drawn first, so the door picture covers it where they overlap.
    if (flame)
        flame->Draw(g);
    const int picture = CurrentPicture();
    if (picture < 0)
        return;
    const SharedImageRef image = images[static_cast<size_t>(picture)].lock();
    if (image)
        g->DrawImage(image.get(), AddOffset(owner->GetX(), offsetX), AddOffset(owner->GetY(), offsetY));
}

} // namespace Kit
