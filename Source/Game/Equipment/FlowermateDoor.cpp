/*
 * Runs the door of a flower-growing machine: two leaves, the flowers behind them and a working
 * animation, all driven by timers. Loading reads the parts, ResolveImages fetches their pictures
 * and AttachTo links the machine. StartWork then picks a run by whether tray slot 0 holds a
 * product: an empty slot closes the door, opens it and grows flowers, a full one withers the old
 * product first. A run is a timer with events at set times, so Update must be called regularly for
 * anything to happen, and Draw only shows the timers' present state.
 */
#include "Game/Equipment/FlowermateDoor.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Equipment/ProductLoss.h"
#include "Game/Equipment/TPSEquipment.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// `imageID`, `x`, `y` and `sequence` of a part's element; false without it.
bool ReadPart(const TiXmlElement* element, FlowerPart& part) {
    if (!element)
        return false;
    GetXmlStringAttr(element, "imageID", part.imageId);
    GetXmlIntAttr(element, "x", part.x);
    GetXmlIntAttr(element, "y", part.y);
    // Without the attribute the part keeps the sequence it had.
    std::wstring sequence;
    if (GetXmlStringAttr(element, "sequence", sequence))
        part.sequence = ParseIntListW(sequence);
    return true;
}

void DrawCelAt(Graphics* g, const SharedImageRef& image, int cel, int x, int y) {
    // A cel of -1, which CelOf returns for "nothing to show", is dropped here, as is a number past
    // the image's last row.
    if (image && cel >= 0 && cel < image->celRows)
        g->DrawImageCel(image.get(), x, y, cel);
}

} // namespace

// --- The arrangement ---------------------------------------------------------------------------

FlowerCarcase::FlowerCarcase() {
    fadeTimer.SetOnFinish([this] { LoseProduct(); });
}

// The timers are copied with their progress, so a copy made in mid-animation carries on from
// there. The machine is not among the copied members; AttachTo sets it.
FlowerCarcase::FlowerCarcase(const FlowerCarcase& other)
    : offsetX(other.offsetX), offsetY(other.offsetY), x(other.x), y(other.y), grow(other.grow),
      fade(other.fade), growTimer(other.growTimer), fadeTimer(other.fadeTimer) {
    // The copied fade would charge the other arrangement's machine.
    fadeTimer.SetOnFinish([this] { LoseProduct(); });
}

bool FlowerCarcase::LoadAnimation(const TiXmlElement* element, ActionTimer& timer, FlowerPart& part) {
    if (!ReadPart(element, part))
        return false;
    float seconds = 1.0f;
    GetXmlFloatAttr(element, "animationTime", seconds);
    timer.SetDuration(seconds);
    // One cel for each sequence entry, unlike the door's own timers, which count the steps between
    // entries.
    timer.SetCelCount(static_cast<int>(part.sequence.size()));
    return true;
}

bool FlowerCarcase::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    GetXmlIntAttr(element, "x", offsetX);
    GetXmlIntAttr(element, "y", offsetY);
    // Both animations are read before the results are combined, so a missing fade does not keep
    // the grow animation from being read.
    const bool faded = LoadAnimation(element->FirstChildElement("FadeAnimation"), fadeTimer, fade);
    const bool grown = LoadAnimation(element->FirstChildElement("GrowAnimation"), growTimer, grow);
    return faded && grown;
}

void FlowerCarcase::ResolveImages() {
    grow.image = SceneImageOf(grow.imageId);
    fade.image = SceneImageOf(fade.imageId);
}

void FlowerCarcase::SetPosition(int px, int py) {
    x = AddOffset(px, offsetX);
    y = AddOffset(py, offsetY);
}

void FlowerCarcase::Start(int kind) {
    if (kind == Grow)
        growTimer.Start();
    else if (kind == Fade)
        fadeTimer.Start();
}

void FlowerCarcase::Update() {
    growTimer.Update();
    fadeTimer.Update();
}

int FlowerCarcase::CelOf(const ActionTimer& timer, const FlowerPart& part) {
    // An animation of no length has no picture to show.
    if (!timer.IsRunning() || timer.GetDuration() <= 0 || part.sequence.empty())
        return -1;
    // Splits the duration evenly among the entries: with 4 entries over 2 seconds, second 1 gives
    // 4 * 1 / 2 = entry 2. At the full 2 seconds the result is 4, past the end, and the check
    // below turns it into -1.
    const int index =
        static_cast<int>(static_cast<float>(part.sequence.size()) * timer.GetTime() / timer.GetDuration());
    return index >= 0 && index < static_cast<int>(part.sequence.size())
               ? part.sequence[static_cast<size_t>(index)]
               : -1;
}

void FlowerCarcase::DrawAnimation(Graphics* g, const ActionTimer& timer, const FlowerPart& part) {
    DrawCelAt(g, part.image, CelOf(timer, part), AddOffset(x, part.x), AddOffset(y, part.y));
}

void FlowerCarcase::Draw(Graphics* g) {
    DrawAnimation(g, growTimer, grow);
    DrawAnimation(g, fadeTimer, fade);
}

// Runs when the fade ends. The slot is checked again because the product may have been taken while
// it withered, and then no loss is posted. The product leaves the tray before its loss is posted.
void FlowerCarcase::LoseProduct() {
    if (!owner || !owner->TrayHasProduct(0))
        return;
    if (const ProductRef withered = owner->TakeProduct(0))
        PostProductLoss(*withered);
}

// --- The door ----------------------------------------------------------------------------------

FlowermateDoor::FlowermateDoor() : FlowermateDoor(nullptr) {}

FlowermateDoor::FlowermateDoor(TPSEquipment* equipment) : owner(equipment) {
    doorTimer.SetOnFinish([this] { UpdateClosedFlag(); });
    // The working animation repeats while the door stays shut.
    specialTimer.SetOnFinish([this] {
        if (closed)
            specialTimer.Start();
    });
}

// Starts without a machine, so AttachTo must follow before the copy can work or draw. The timers'
// finish callbacks are set anew because they capture the door they act on, and the arrangement is
// copied deeply so that two doors never share one.
FlowermateDoor::FlowermateDoor(const FlowermateDoor& other) : FlowermateDoor(nullptr) {
    ActionTimer::Callback doorDone = [this] { UpdateClosedFlag(); };
    doorTimer = other.doorTimer;
    doorTimer.SetOnFinish(doorDone);
    closed = other.closed;
    if (other.flowers)
        flowers = std::make_shared<FlowerCarcase>(*other.flowers);
    // Pending run events act on this door, not the other.
    CopyRun(emptyRun, other.emptyRun);
    CopyRun(fullRun, other.fullRun);
    specialTimer = other.specialTimer;
    specialTimer.SetOnFinish([this] {
        if (closed)
            specialTimer.Start();
    });
    backWall = other.backWall;
    doorStuff = other.doorStuff;
    leftLeaf = other.leftLeaf;
    rightLeaf = other.rightLeaf;
    special = other.special;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    baseX = other.baseX;
    baseY = other.baseY;
}

FlowermateDoor::~FlowermateDoor() = default;

std::shared_ptr<EqDoor> FlowermateDoor::Clone() const {
    return std::make_shared<FlowermateDoor>(*this);
}

// Adds a timed call and its event together. Entry i of the events must describe call i of the
// timer, because CopyRun rebuilds the callbacks from that pairing; a call added or cleared on one
// side only would break it.
void FlowermateDoor::Schedule(Run& run, float time, Event event, bool fired) {
    ActionTimer::TimedCall& call = run.timer.AddTimedCall(time);
    call.fired = fired;
    run.events.push_back(event);
    switch (event) {
    case Event::Close:
        call.callback = [this] { Close(); };
        break;
    case Event::Open:
        call.callback = [this] { Open(); };
        break;
    case Event::StartGrow:
        call.callback = [this] { StartGrow(); };
        break;
    case Event::StartFade:
        call.callback = [this] { StartFade(); };
        break;
    }
}

// The callbacks hold the other door's address and cannot be reused, so the calls are cleared and
// scheduled again from the recorded events. The fired flag comes along, so that an event already
// past does not happen twice in the copy.
void FlowermateDoor::CopyRun(Run& run, const Run& other) {
    run.timer = other.timer;
    run.timer.ClearTimedCalls();
    run.events.clear();
    const auto& calls = other.timer.GetTimedCalls();
    for (size_t i = 0; i < calls.size() && i < other.events.size(); ++i)
        Schedule(run, calls[i].time, other.events[i], calls[i].fired);
}

bool FlowermateDoor::LoadParts(const TiXmlElement* element) {
    const bool wall = ReadPart(element->FirstChildElement("BackWall"), backWall);
    const bool front = ReadPart(element->FirstChildElement("DoorStuff"), doorStuff);
    // The working animation is optional: its absence does not fail the load, while a missing wall
    // or front does.
    if (const TiXmlElement* working = element->FirstChildElement("SpecialAnimation")) {
        ReadPart(working, special);
        float seconds = 1.0f;
        GetXmlFloatAttr(working, "animationTime", seconds);
        specialTimer.SetDuration(seconds);
        // A sequence of 5 entries gives 4, the last index. The check keeps an empty one from
        // giving -1.
        if (!special.sequence.empty())
            specialTimer.SetCelCount(static_cast<int>(special.sequence.size()) - 1);
    }
    return wall && front;
}

bool FlowermateDoor::LoadFromEquipment(const TiXmlElement* equipmentElement) {
    const TiXmlElement* element =
        equipmentElement ? equipmentElement->FirstChildElement("FlowermateDoor") : nullptr;
    // Equipment without this element simply has no such door, so nothing is reported, unlike the
    // incomplete door below.
    if (!element)
        return false;
    float seconds = 1.0f;
    GetXmlFloatAttr(element, "doorTime", seconds);
    doorTimer.SetDuration(seconds);
    GetXmlIntAttr(element, "x", offsetX);
    GetXmlIntAttr(element, "y", offsetY);
    // The old arrangement goes first and the new one is kept only when both its animations load,
    // so a failed load leaves none behind.
    flowers.reset();
    auto arrangement = std::make_shared<FlowerCarcase>();
    const bool grown = arrangement->Load(element->FirstChildElement("FlowerCarcase"));
    if (grown)
        flowers = arrangement;
    const bool parts = LoadParts(element);
    const bool right = ReadPart(element->FirstChildElement("RightDoor"), rightLeaf);
    const bool left = ReadPart(element->FirstChildElement("LeftDoor"), leftLeaf);
    if (grown && parts && right && left)
        return true;
    ReportEquipmentProblem(element,
                           L"a flower door needs FlowerCarcase (with GrowAnimation and FadeAnimation), "
                           L"BackWall, DoorStuff, LeftDoor and RightDoor; the equipment has no door");
    return false;
}

void FlowermateDoor::AttachTo(TPSEquipment* equipment) {
    owner = equipment;
    if (!owner)
        return;
    // Places add up in layers: the machine's position, the door's offset, then the arrangement's
    // or the part's own offset.
    baseX = AddOffset(owner->GetX(), offsetX);
    baseY = AddOffset(owner->GetY(), offsetY);
    if (flowers) {
        flowers->SetPosition(baseX, baseY);
        flowers->AttachTo(owner);
    }
}

void FlowermateDoor::ResolveImages() {
    for (FlowerPart* part : {&backWall, &doorStuff, &leftLeaf, &rightLeaf, &special})
        part->image = SceneImageOf(part->imageId);
    if (!leftLeaf.sequence.empty())
        doorTimer.SetCelCount(static_cast<int>(leftLeaf.sequence.size()) - 1);
    if (flowers)
        flowers->ResolveImages();
}

float FlowermateDoor::WorkTime() const {
    return owner ? owner->GetWorkTime() : 0.0f;
}

// --- Runs --------------------------------------------------------------------------------------

void FlowermateDoor::ResetTimers() {
    // Both runs are cleared whichever is about to start, so at most one is ever under way. Timer
    // calls and events are emptied together to keep them paired. A negative work time leaves the
    // old duration in place.
    for (Run* run : {&emptyRun, &fullRun}) {
        run->timer.Stop();
        run->timer.ClearTimedCalls();
        run->events.clear();
        if (owner && WorkTime() >= 0)
            run->timer.SetDuration(WorkTime());
    }
}

void FlowermateDoor::StartWork() {
    if (!owner)
        return;
    if (owner->TrayHasProduct(0))
        StartFull();
    else
        StartEmpty();
    // The arrangement draws from its own stored position, so it is given the current one at each
    // start.
    if (flowers)
        flowers->SetPosition(baseX, baseY);
}

// Times are counted back from the end of the work. With a work time of 10, a door time of 1 and a
// growth of 2, the door closes at 0, opens at 10 - 1 - 2 = 7 and the flowers grow from 8, once the
// leaves have had their second to open.
void FlowermateDoor::StartEmpty() {
    ResetTimers();
    const float w = WorkTime();
    const float d = doorTimer.GetDuration();
    const float g = flowers ? flowers->GetGrowTime() : 0.0f;
    Schedule(emptyRun, 0.0f, Event::Close);
    Schedule(emptyRun, w - d - g, Event::Open);
    Schedule(emptyRun, w - g, Event::StartGrow);
    emptyRun.timer.Start();
}

// The door is not closed here, so the withering can be seen. With a work time of 10, a fade of 3
// and a growth of 2, the old product fades from 5 and the new flowers grow from 8.
void FlowermateDoor::StartFull() {
    ResetTimers();
    const float w = WorkTime();
    const float g = flowers ? flowers->GetGrowTime() : 0.0f;
    const float f = flowers ? flowers->GetFadeTime() : 0.0f;
    Schedule(fullRun, w - f - g, Event::StartFade);
    Schedule(fullRun, w - g, Event::StartGrow);
    fullRun.timer.Start();
}

// Turns a running full run into one like the empty run, without restarting its clock. In the
// example of work 10, fade 3 and growth 2 this works up to second 5; afterwards it returns false
// and changes nothing. With a door time of 1 the door then opens at 7 and growth starts at 8, and
// the fade, with the loss it would bring, is gone.
bool FlowermateDoor::CloseAndReschedule() {
    if (!fullRun.timer.IsRunning() || !owner)
        return false;
    const float w = WorkTime();
    const float g = flowers ? flowers->GetGrowTime() : 0.0f;
    const float f = flowers ? flowers->GetFadeTime() : 0.0f;
    if (w - f - g < fullRun.timer.GetTime())
        return false; // the withering is due or under way
    Close();
    fullRun.timer.ClearTimedCalls();
    fullRun.events.clear();
    Schedule(fullRun, w - doorTimer.GetDuration() - g, Event::Open);
    Schedule(fullRun, w - g, Event::StartGrow);
    return true;
}

// Brings forward what is still pending in the run under way instead of waiting for its times.
void FlowermateDoor::FinishWork() {
    for (Run* run : {&emptyRun, &fullRun})
        if (run->timer.IsRunning())
            run->timer.FireAllPending();
}

void FlowermateDoor::StartGrow() {
    if (flowers)
        flowers->Start(FlowerCarcase::Grow);
}

void FlowermateDoor::StartFade() {
    // With the slot emptied in the meantime there is nothing to wither, so no fade starts.
    if (flowers && owner && owner->TrayHasProduct(0))
        flowers->Start(FlowerCarcase::Fade);
}

// --- The leaves --------------------------------------------------------------------------------

void FlowermateDoor::Close() {
    // A door already moving is left alone, in whichever direction it goes.
    if (closed || doorTimer.IsRunning())
        return;
    doorTimer.Start();
}

void FlowermateDoor::Open() {
    doorTimer.Stop();
    doorTimer.StartCountDown();
    if (owner && LowerCaseCopyW(owner->GetName()) == L"flowermate")
        Sounds().PlaySound(L"SOUND_FLOWERMATEOPEN");
    // `closed` stays true until the leaves finish opening, so without this stop the working
    // animation would go on restarting itself meanwhile.
    specialTimer.Stop();
}

void FlowermateDoor::UpdateClosedFlag() {
    // Told apart by the direction, so that a door of no time still closes.
    if (doorTimer.GetDirection() == ActionTimer::Up) {
        closed = true;
        specialTimer.Start();
    } else if (doorTimer.GetDirection() == ActionTimer::Down) {
        closed = false;
    }
}

int FlowermateDoor::CurrentLeafEntry() const {
    // At rest the leaves are drawn only while the tray works; otherwise -1 hides them.
    if (!doorTimer.IsRunning() && !(owner && owner->IsTrayWorking(-1)))
        return -1;
    const int count = static_cast<int>(leftLeaf.sequence.size());
    if (count == 0)
        return -1;
    // A door of no time is at one of its ends.
    if (doorTimer.GetDuration() <= 0)
        return closed ? count - 1 : 0;
    // Scaling by count - 1 makes the last entry the fully shut door: with 5 entries over 1 second,
    // 0.5 gives entry 2 and 1 gives entry 4.
    const int index =
        static_cast<int>(static_cast<float>(count - 1) * doorTimer.GetTime() / doorTimer.GetDuration());
    return index >= 0 && index < count ? index : -1;
}

// --- Tick and drawing --------------------------------------------------------------------------

void FlowermateDoor::Update() {
    // The door's timer advances before the runs because their events call Close, which looks at
    // both that timer and `closed`.
    doorTimer.Update();
    emptyRun.timer.Update();
    fullRun.timer.Update();
    if (flowers)
        flowers->Update();
    specialTimer.Update();
}

void FlowermateDoor::DrawPart(Graphics* g, const FlowerPart& part) {
    if (part.image)
        g->DrawImage(part.image.get(), AddOffset(baseX, part.x), AddOffset(baseY, part.y));
}

void FlowermateDoor::DrawLeaf(Graphics* g, const FlowerPart& leaf) {
    const int entry = CurrentLeafEntry();
    // The entry is computed from the left leaf's sequence, so a shorter right one is checked here
    // and not drawn past its end.
    if (entry >= 0 && entry < static_cast<int>(leaf.sequence.size()))
        DrawCelAt(g, leaf.image, leaf.sequence[static_cast<size_t>(entry)], AddOffset(baseX, leaf.x),
                  AddOffset(baseY, leaf.y));
}

void FlowermateDoor::DrawSpecial(Graphics* g) {
    if (!specialTimer.IsRunning() || !special.image)
        return;
    // CurrentCel is asked of a copy, so drawing cannot disturb the running timer.
    const int index = ActionTimer(specialTimer).CurrentCel();
    if (index >= 0 && index < static_cast<int>(special.sequence.size()))
        DrawCelAt(g, special.image, special.sequence[static_cast<size_t>(index)], AddOffset(baseX, special.x),
                  AddOffset(baseY, special.y));
}

void FlowermateDoor::Draw(Graphics* g) {
    if (!owner)
        return;
    // Worked out on each draw, so the door follows a machine that has been moved.
    baseX = AddOffset(owner->GetX(), offsetX);
    baseY = AddOffset(owner->GetY(), offsetY);
    const bool fading = flowers && flowers->IsFading();
    // Painted from back to front. Growing flowers stand behind the leaves and the front piece,
    // while withering ones are drawn last, over everything.
    DrawPart(g, backWall);
    if (flowers && !fading)
        flowers->Draw(g);
    DrawLeaf(g, rightLeaf);
    DrawLeaf(g, leftLeaf);
    DrawSpecial(g);
    DrawPart(g, doorStuff);
    if (fading)
        flowers->Draw(g);
}

} // namespace Kit
