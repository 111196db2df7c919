/*
 * Runs the gift wrapping at a station, from a blinking box to a finished ribbon.
 * LoadKindParameters reads the picture records and ResolveResources builds the big box from them,
 * then BeginWrapping makes it blink for a customer. A click, or the customer herself, opens the
 * ribbon dialog through MakeRibbon, and the decoration's completion callback leads to
 * OnWorkFinished. That starts a countdown which Update runs down before it hides the dialog and
 * tells the customer. The running blink timer doubles as the sign that the station waits for a
 * click.
 */
#include "Game/Equipment/WrapperStation.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Scene/CursorNumbers.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

namespace Kit {
namespace {

constexpr const wchar_t* kCakePlace = L"CakePlace";
// The dialog's button that closes it before the ribbon is done ("wraping_hided").
constexpr const wchar_t* kLaterButton = L"Later";

} // namespace

WrapperStation::WrapperStation(const std::wstring& stationId) : Equipment(stationId) {
    blinkTimer.SetDuration(blinkTime);
    BindBlinkTimer();
}

WrapperStation::WrapperStation(const WrapperStation& other) : Equipment(other) {
    AssignFrom(other);
}

WrapperStation::~WrapperStation() = default;

EquipmentRef WrapperStation::Clone() const {
    return std::make_shared<WrapperStation>(*this);
}

// The big box, ribbonDone and closeCountdown are not taken over. A new copy has no big box until
// ResolveResources builds its own, which is why the other methods test bigBox first.
void WrapperStation::AssignFrom(const WrapperStation& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    box = other.box;
    boxHilite = other.boxHilite;
    bigBoxRecord = other.bigBoxRecord;
    dragImage = other.dragImage;
    finalRibbon = other.finalRibbon;
    checkedPoint = other.checkedPoint;
    nonCheckedPoint = other.nonCheckedPoint;
    id = other.id;
    dialogId = other.dialogId;
    wrapPrice = other.wrapPrice;
    customer = other.customer;
    active = other.active;
    upgradeId = other.upgradeId;
    blinkTime = other.blinkTime;
    bubbleIcon = other.bubbleIcon;
    table = other.table;
    bigRibbon = other.bigRibbon;
    segment = other.segment;
    blinkTimer = other.blinkTimer;
    // The copied calls still address the other station: bind them to this one.
    BindBlinkTimer();
}

// Sets up one blink: with a blinkTime of 0.8 the highlight comes at 0.4, and at 0.8 StartBlink
// shows the plain box and begins again. The half-way point is fixed here, so this must run again
// whenever blinkTime changes. Old calls are cleared first so that they don't pile up. The
// callbacks hold only a weak reference to life, so one that fires after the station is gone does
// not touch it.
void WrapperStation::BindBlinkTimer() {
    blinkTimer.ClearTimedCalls();
    std::weak_ptr<int> alive = life;
    blinkTimer.AddTimedCall(blinkTime * 0.5f).callback = [this, alive] {
        if (!alive.expired())
            ShowHighlight();
    };
    blinkTimer.SetOnFinish([this, alive] {
        if (!alive.expired())
            StartBlink();
    });
}

bool WrapperStation::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    const TiXmlElement* own = element ? element->FirstChildElement("WrapperStation") : nullptr;
    if (!own)
        return false;
    float blink = -1.0f;
    // A missing or negative blinkTime keeps the present one; zero is accepted.
    if (GetXmlFloatAttr(own, "blinkTime", blink) && blink >= 0.0f) {
        blinkTime = blink;
        blinkTimer.SetDuration(blinkTime);
    }
    GetXmlIntAttr(own, "id", id);
    upgradeId = 0;
    GetXmlIntAttr(own, "upgradeID", upgradeId);
    GetXmlStringAttr(own, "dialogID", dialogId);
    GetXmlFloatAttr(own, "wrapPrice", wrapPrice);
    BindBlinkTimer();
    const TiXmlElement* records = own->FirstChildElement("WrapperAttributes");
    // False here still leaves the attributes read above in force.
    if (!records)
        return false;
    // A new record needs an entry here, in the list in ResolveResources and in AssignFrom.
    const std::pair<const char*, StationMarker*> named[] = {
        {"Box", &box},
        {"BoxHilite", &boxHilite},
        {"BigBox", &bigBoxRecord},
        {"DragImage", &dragImage},
        {"FinalRibbon", &finalRibbon},
        {"CheckedPoint", &checkedPoint},
        {"NonCheckedPoint", &nonCheckedPoint},
        {"BubbleIcon", &bubbleIcon},
        {"Table", &table},
        {"BigRibbon", &bigRibbon},
        {"Segment", &segment},
    };
    for (const auto& [tag, record] : named)
        record->Load(records->FirstChildElement(tag));
    return true;
}

void WrapperStation::ResolveResources() {
    Equipment::ResolveResources();
    for (StationMarker* record : {&box, &boxHilite, &bigBoxRecord, &dragImage, &finalRibbon, &checkedPoint,
                                  &nonCheckedPoint, &bubbleIcon, &table, &bigRibbon, &segment})
        record->ResolveImage();
    // Without a table picture the animations set up by the base stay.
    if (table.image) {
        ClearAnimations();
        AddAnimationWithOffset(table.image, table.point.x, table.point.y, table.scale, false);
    }
    // Built anew on every call. Animation 0 is the plain box and 1 the highlight; the empty
    // animation holds slot 0 when there is no box picture, or the highlight would move into its
    // place and ShowHighlight would find nothing to select.
    bigBox = std::make_shared<ImageObject>();
    if (box.image)
        bigBox->AddAnimationWithOffset(box.image, box.point.x, box.point.y, box.scale, false);
    else
        bigBox->AddAnimation(nullptr, "", 0);
    if (boxHilite.image)
        bigBox->AddAnimationWithOffset(boxHilite.image, boxHilite.point.x, boxHilite.point.y, boxHilite.scale,
                                       false);
    bigBox->SelectAnimation(0);
    bigBox->SetHoverable(true);
    bigBox->SetClickable(true);
    // The new object has no position of its own yet.
    PlaceBigBox();
}

void WrapperStation::ResetForLevel() {
    Equipment::ResetForLevel();
    ResolveResources();
    EndWrapping();
}

// The big box is a separate object with its own position, so the position setters below end here;
// one that did not would leave the box behind when the station moves.
void WrapperStation::PlaceBigBox() {
    if (bigBox)
        bigBox->SetPositionF(GetXF(), GetYF(), true);
}

void WrapperStation::SetPosition(int x, int y, bool resize) {
    Equipment::SetPosition(x, y, resize);
    PlaceBigBox();
}

void WrapperStation::SetPositionF(float x, float y, bool resize) {
    Equipment::SetPositionF(x, y, resize);
    PlaceBigBox();
}

void WrapperStation::SetXF(float value) {
    Equipment::SetXF(value);
    PlaceBigBox();
}

void WrapperStation::SetYF(float value) {
    Equipment::SetYF(value);
    PlaceBigBox();
}

// --- Wrapping ----------------------------------------------------------------------------------

bool WrapperStation::BeginWrapping(WrappingCustomer* waiting) {
    // Kept as a plain pointer: the customer must stay alive until EndWrapping clears it or another
    // takes her place.
    customer = waiting;
    active = true;
    ribbonDone = false;
    // Drops a countdown left from an earlier ribbon, which would otherwise report this customer as
    // finished.
    closeCountdown = 0;
    StartBlink();
    SetHoverable(false); // the big box takes the hover
    return true;
}

void WrapperStation::EndWrapping() {
    active = false;
    customer = nullptr;
    StopBlink();
    SetHoverable(true);
}

// Begins one blink period with the plain box. Called by BeginWrapping and then by the timer's own
// finish callback, which keeps the box blinking until StopBlink.
void WrapperStation::StartBlink() {
    blinkTimer.ResetTimedCalls();
    blinkTimer.SetDuration(blinkTime);
    if (bigBox)
        bigBox->SelectAnimation(0);
    blinkTimer.Stop();
    blinkTimer.Start();
}

// Does more than end the blinking: TakesClickAt, StartWrappingFromCustomer and Draw test the
// running timer, so from here on clicks are refused and the big box is no longer drawn.
void WrapperStation::StopBlink() {
    blinkTimer.Stop();
    blinkTimer.SetPaused(false);
}

void WrapperStation::ShowHighlight() {
    // Without a highlight picture there is only animation 0, and the box stays plain.
    if (bigBox && bigBox->GetAnimationCount() > 1)
        bigBox->SelectAnimation(1);
}

// A group "Gift" gives "gift", and so the event "equipment_gift_makes_ribbon".
std::wstring WrapperStation::EventName() const {
    return LowerCaseCopyW(GetGroup());
}

// Null when there is no dialog id, no such dialog or no such control in it; callers must check.
GUICakePlace* WrapperStation::GetCakePlace() const {
    GUIDialog* dialog = dialogId.empty() ? nullptr : DialogsManager::Instance().GetDialog(dialogId);
    return dialog ? dialog->GetControlWidget<GUICakePlace>(kCakePlace) : nullptr;
}

// Opens the dialog with a fresh ribbon to tie. The tutorial and the choice of a decoration can
// refuse before anything is shown. On false the callers that stop the blinking leave it running,
// so the player can try again.
bool WrapperStation::MakeRibbon(const Point& point, const SharedImageRef& image) {
    const std::wstring event = L"equipment_" + EventName() + L"_makes_ribbon";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    // The day's decorations are the whole game's (the bakery's cakes of the same
    // day number among them): a ribbon first, any of them only when the day has none.
    std::shared_ptr<SpecialCakeDecoration> picked = TheEquipmentHost().PickRandomDecoration(kGiftShape);
    if (!picked)
        picked = TheEquipmentHost().PickRandomDecoration(L"");
    if (!picked)
        return false;
    // The picked decoration is shared, so the segments are cleared and the callback is set on a
    // copy. The dialog's control holds that copy and may outlive the station, hence the weak
    // reference in the callback.
    SpecialCakeDecoration decoration(*picked);
    decoration.ClearSegments();
    std::weak_ptr<int> alive = life;
    decoration.GetCompletionCallback() = [this, alive](SpecialCakeDecoration&) {
        return !alive.expired() && OnWorkFinished();
    };
    if (!dialogId.empty())
        DialogsManager::Instance().ShowDialog(dialogId, true);
    GUICakePlace* place = GetCakePlace();
    if (!place)
        return false;
    closeCountdown = 0;
    EnableLater(true);
    place->ResetDecoration();
    place->SetPieceImage(dragImage.image.get());
    place->SetImageShift(dragImage.point);
    place->SetDecoration(std::make_shared<SpecialCakeDecoration>(decoration));
    place->SetSegmentImage1(nonCheckedPoint.image.get(), nonCheckedPoint.point);
    place->SetSegmentImage2(checkedPoint.image.get(), checkedPoint.point);
    place->SetSegmentImage3(nonCheckedPoint.image.get(), nonCheckedPoint.point);
    // No overlay while the ribbon is being tied; OnWorkFinished puts the finished big ribbon here.
    place->SetOverlayImage(nullptr, bigRibbon.point);
    if (image)
        place->SetBaseImage(image.get(), point);
    CommandListener::Instance().PostCommand(MakeCommandText(L"tutorial_notify", {event}));
    return true;
}

bool WrapperStation::OnWorkFinished() {
    GUICakePlace* place = GetCakePlace();
    if (!place)
        return false;
    // Makes TakesClickAt refuse clicks until the next BeginWrapping.
    ribbonDone = true;
    // The dialog now closes by itself, so the button for putting it off is disabled;
    // HideRibbonDialog enables it again for the next opening.
    EnableLater(false);
    place->SetOverlayImage(bigRibbon.image.get(), bigRibbon.point);
    place->SetPieceImage(nullptr);
    TheEquipmentHost().SetCursor(kPointerCursor);
    // The countdown and the fade get the same length, so they run out together. Update takes off
    // one per tick: a value of 3 would close the dialog on the third Update.
    closeCountdown = kCloseTicks;
    place->SetFade(kCloseTicks);
    CommandListener::Instance().PostCommand(
        MakeCommandText(L"tutorial_notify", {L"equipment_" + EventName() + L"_work_finished"}));
    return true;
}

void WrapperStation::HideRibbonDialog() {
    if (!dialogId.empty())
        DialogsManager::Instance().HideDialog(dialogId);
    EnableLater(true);
}

void WrapperStation::PutOffWrapping() {
    // A tied ribbon's countdown still hands the customer her box.
    if (!dialogId.empty() && DialogsManager::Instance().IsDialogUp(dialogId))
        HideRibbonDialog();
}

void WrapperStation::EnableLater(bool on) {
    GUIDialog* dialog = dialogId.empty() ? nullptr : DialogsManager::Instance().GetDialog(dialogId);
    // Does nothing when the dialog or its button is missing.
    if (GUIButton* later = dialog ? dialog->GetButton(kLaterButton) : nullptr)
        later->SetDisabled(!on);
}

bool WrapperStation::MakeRibbonOnBigBox() {
    // The dialog shows the big box record's picture at its place in the ribbon
    // control (the blinking box on the table is the small one).
    return MakeRibbon(bigBoxRecord.point, bigBoxRecord.image);
}

bool WrapperStation::StartWrappingFromCustomer() {
    // The customer can start the ribbon only while the box blinks, so a second call after a
    // successful one is refused.
    if (!blinkTimer.IsRunning() || !bigBox)
        return false;
    if (!MakeRibbonOnBigBox())
        return false;
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    StopBlink();
    return true;
}

bool WrapperStation::SendHeroine(const std::wstring& action, const std::wstring& argument,
                                 const ImageObject& source) {
    // While a wrapping is active the heroine is not sent: the dialog opens directly and the
    // arguments go unused.
    if (!active)
        return Equipment::SendHeroine(action, argument, source);
    return bigBox && MakeRibbonOnBigBox();
}

bool WrapperStation::TakesClickAt(int x, int y) {
    // Only the customer's first wrap flag counts; an empty list means there is nothing to wrap.
    const bool wrapping = customer && !customer->GetWrapFlags().empty() && customer->GetWrapFlags().front();
    return wrapping && active && blinkTimer.IsRunning() && bigBox && !ribbonDone &&
           (HitTestPoint(x, y) || bigBox->HitTestOutline(x, y));
}

bool WrapperStation::MouseDown(int x, int y, int, int) {
    // The order matters: MakeRibbonOnBigBox opens the dialog, so it must run only for a click that
    // is taken.
    if (!TakesClickAt(x, y) || !MakeRibbonOnBigBox())
        return false;
    TheEquipmentHost().SetCursor(kClickTakenCursor);
    StopBlink();
    return true;
}

bool WrapperStation::HitTestIfHoverable(int x, int y) {
    if (!TakesClickAt(x, y))
        return false;
    TheEquipmentHost().SetCursor(kHandCursor);
    return true;
}

void WrapperStation::Update() {
    Equipment::Update();
    blinkTimer.Update();
    if (bigBox)
        bigBox->Update();
    // The first test keeps an idle countdown at 0, so this block runs once per finished ribbon.
    // EndWrapping clears the customer but not the countdown, so she may be gone by now; the dialog
    // is hidden all the same.
    if (closeCountdown > 0 && --closeCountdown == 0) {
        HideRibbonDialog();
        if (WrappingCustomer* done = customer)
            done->WrappingFinished(finalRibbon.image, wrapPrice);
    }
}

void WrapperStation::Draw(Graphics* g) {
    ImageObject::Draw(g);
    // Drawn after the station's own picture, so the box lies on top of the table.
    if (blinkTimer.IsRunning() && bigBox && active)
        bigBox->Draw(g);
}

} // namespace Kit
