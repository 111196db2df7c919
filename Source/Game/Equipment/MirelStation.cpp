/*
 * Runs the decorating of the cake on tray 0. SelectRecipe checks the cake, picks a decoration and
 * hands over to StartDecoration, which gives the dialog's cake place a copy of it with a
 * completion callback. That callback reaches OnDecorationFinished, which applies the decoration to
 * the tray and starts the work timer; the timer's end closes the dialog. The flag set by
 * SendHeroine decides whether StartDecoration shows the dialog. The heroine's state follows these
 * steps, and she and the puff move with the station.
 */
#include "Game/Equipment/MirelStation.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// How long the dialog stays up after the decoration is finished, before OnWorkFinished hides it.
constexpr float kWorkSeconds = 1.0f;

std::wstring Tag(const TiXmlElement& element) {
    return WidenCString(element.Value());
}

} // namespace

// --- Marker ------------------------------------------------------------------------------------

bool StationMarker::Load(const TiXmlElement* element) {
    // A null element changes nothing. Otherwise colour and scale go back to their defaults before
    // they are read, while the picture id and the point keep their earlier values where the
    // attributes are missing.
    if (!element)
        return false;
    GetXmlStringAttr(element, "imageID", imageId);
    GetXmlIntAttr(element, "x", point.x);
    GetXmlIntAttr(element, "y", point.y);
    red = green = blue = alpha = 255;
    GetXmlIntAttr(element, "red", red);
    GetXmlIntAttr(element, "green", green);
    GetXmlIntAttr(element, "blue", blue);
    GetXmlIntAttr(element, "alpha", alpha);
    scale = 1.0f;
    GetXmlFloatAttr(element, "scale", scale);
    return true;
}

void StationMarker::ResolveImage() {
    image = SceneImageOf(imageId);
}

// --- Station -----------------------------------------------------------------------------------

MirelStation::MirelStation(const std::wstring& id)
    : Equipment(id), heroine(std::make_shared<MirelAnimation>()), puff(std::make_shared<ImageObject>()) {
    BindWorkTimer();
}

MirelStation::MirelStation(const MirelStation& other)
    : Equipment(other), heroine(std::make_shared<MirelAnimation>()), puff(std::make_shared<ImageObject>()) {
    // The timer's callback holds `this`, so each station binds its own; AssignFrom leaves the
    // timer out for the same reason.
    BindWorkTimer();
    AssignFrom(other);
}

MirelStation::~MirelStation() = default;

void MirelStation::BindWorkTimer() {
    workTimer.SetDuration(kWorkSeconds);
    workTimer.SetOnFinish([this] { OnWorkFinished(); });
}

EquipmentRef MirelStation::Clone() const {
    return std::make_shared<MirelStation>(*this);
}

void MirelStation::AssignFrom(const MirelStation& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    segments = other.segments;
    frostImages = other.frostImages;
    frostPoints = other.frostPoints;
    frostImageIds = other.frostImageIds;
    heroineSent = other.heroineSent;
    puffAnimation = other.puffAnimation;
    marker = other.marker;
    // The heroine and the puff are copied as objects, not shared, so that two stations can show
    // different states and stand in different places. Either may end up null, which is why the
    // other methods test them.
    heroine = other.heroine ? std::make_shared<MirelAnimation>(*other.heroine) : nullptr;
    puff = other.puff ? std::make_shared<ImageObject>(*other.puff) : nullptr;
}

// --- Loading -----------------------------------------------------------------------------------

bool MirelStation::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    if (!element)
        return false;
    LoadSegments(element);
    LoadFrostImages(element);
    puffAnimation.Read(element->FirstChildElement("PuffAnimation"));
    // A new heroine starts with empty records, so nothing from an earlier load stays in states the
    // element does not mention.
    heroine = std::make_shared<MirelAnimation>();
    heroine->Load(element);
    const TiXmlElement* attributes = element->FirstChildElement("StationAttributes");
    // The result only tells whether the attributes are there; segments, frostings, puff and
    // heroine have been loaded by now in either case.
    if (!attributes)
        return false;
    marker.Load(attributes->FirstChildElement("NonCheckedPoint"));
    return true;
}

// The tag names themselves are the segment names. Their order matters, because
// NormalizeSegmentName falls back to the last one.
void MirelStation::LoadSegments(const TiXmlElement* element) {
    segments.clear();
    if (const TiXmlElement* list = element->FirstChildElement("Segments"))
        for (const TiXmlElement* child = list->FirstChildElement(); child;
             child = child->NextSiblingElement())
            segments.push_back(Tag(*child));
}

void MirelStation::LoadFrostImages(const TiXmlElement* element) {
    frostImageIds.clear();
    frostPoints.clear();
    const TiXmlElement* list = element->FirstChildElement("FrostImages");
    if (!list)
        return;
    for (const TiXmlElement* cake = list->FirstChildElement(); cake; cake = cake->NextSiblingElement()) {
        // Both maps use the same lower-case keys, cake first and then frosting. An element Choco
        // with x="4", y="7" and the text IMAGE_A inside Vanilla gives the id IMAGE_A and the point
        // (4, 7) under "vanilla", "choco". A cake listed twice keeps only its later frostings.
        const std::wstring cakeKey = LowerCaseCopyW(Tag(*cake));
        auto& ids = frostImageIds[cakeKey];
        auto& points = frostPoints[cakeKey];
        ids.clear();
        points.clear();
        for (const TiXmlElement* frost = cake->FirstChildElement(); frost;
             frost = frost->NextSiblingElement()) {
            const std::wstring frostKey = LowerCaseCopyW(Tag(*frost));
            GetXmlText(frost, ids[frostKey]);
            Point& at = points[frostKey];
            GetXmlIntAttr(frost, "x", at.x);
            GetXmlIntAttr(frost, "y", at.y);
        }
    }
}

// A known name stays as it is written, in any letter case; an unknown one becomes the last
// segment. With the segments Top and Side, "top" stays "top" and "rim" becomes "Side". Without
// segments the name is emptied.
void MirelStation::NormalizeSegmentName(std::wstring& name) const {
    if (segments.empty()) {
        name.clear();
        return;
    }
    const std::wstring lower = LowerCaseCopyW(name);
    for (const std::wstring& segment : segments)
        if (LowerCaseCopyW(segment) == lower)
            return;
    name = segments.back();
}

// --- Entering a shop ---------------------------------------------------------------------------

void MirelStation::ResetForLevel() {
    Equipment::ResetForLevel();
    CreatePuff();
    marker.ResolveImage();
    frostImages.clear();
    for (const auto& [cake, frosts] : frostImageIds)
        for (const auto& [frost, id] : frosts)
            frostImages[cake][frost] = SceneImageOf(id);
    if (heroine) {
        heroine->ResolveImages();
        // Comes after ResolveImages, since the state selects among the animations made there.
        heroine->SetState(MirelAnimation::Idle);
    }
    // CreatePuff places the puff at whole coordinates; this gives it and the heroine the station's
    // exact position.
    MoveParts();
}

void MirelStation::CreatePuff() {
    // A new object each time, so that the puff has just the one animation added below.
    puff = std::make_shared<ImageObject>();
    puffAnimation.AddTo(*puff);
    puff->SetPosition(static_cast<int>(GetXF()), static_cast<int>(GetYF()), true);
}

// --- Decorating --------------------------------------------------------------------------------

GUICakePlace* MirelStation::GetCakePlace() {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(kDialog);
    // Null when the dialog is not there or has no such control, so callers must test it.
    return dialog ? dialog->GetControlWidget<GUICakePlace>(kCakePlace) : nullptr;
}

bool MirelStation::SelectRecipe(const std::wstring& recipe) {
    SetPendingTask(false);
    if (!AnyTrayHasProduct())
        ResetButtonScales();
    const ProductRef cakeRef = GetTrayProduct(0);
    BakeryProduct* cake = AsBakeryProduct(cakeRef.get());
    if (!cake)
        return false;
    const std::wstring cakeName = cake->FindComponentName(L"cake");
    // A cake without components gives an empty pair, whose type is not "frosting", so it is
    // refused by the next test.
    const ComponentPair last = cake->GetComponents().empty() ? ComponentPair() : cake->GetComponents().back();
    // Only a cake whose latest component is its frosting can be decorated; anything added on top
    // of the frosting rules it out.
    if (last.type != L"frosting" || cake->GetComponents().size() > kMaxComponents)
        return false;
    const std::shared_ptr<SpecialCakeDecoration> decoration =
        TheEquipmentHost().PickRandomDecoration(cakeName);
    if (!decoration)
        return false;
    // The cake on the tray itself takes the decoration's name, and StartDecoration looks the
    // decoration up again by that name.
    cake->SetName(decoration->GetName());
    if (cake->GetName().empty())
        return false;
    if (!AnyTrayHasProduct())
        ResetButtonScales();
    SelectRecipeButton(recipe);
    const std::wstring event = RecipeEvent(recipe);
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;

    // Lower case, to match the keys built in LoadFrostImages.
    const std::wstring cakeKey = LowerCaseCopyW(cakeName);
    const std::wstring frostKey = LowerCaseCopyW(last.name);
    SharedImageRef frostImage;
    Point frostPoint;
    // Looked up with find, so that an unknown cake or frosting adds no entry. The image then stays
    // null, and StartDecoration sets no base image.
    if (const auto cakeFrosts = frostImages.find(cakeKey); cakeFrosts != frostImages.end())
        if (const auto found = cakeFrosts->second.find(frostKey); found != cakeFrosts->second.end())
            frostImage = found->second;
    if (const auto cakePoints = frostPoints.find(cakeKey); cakePoints != frostPoints.end())
        if (const auto found = cakePoints->second.find(frostKey); found != cakePoints->second.end())
            frostPoint = found->second;
    if (!StartDecoration(cake->GetName(), LowerCaseCopyW(recipe), frostPoint, frostImage))
        return false;
    // Announced only once the decoration has really started; every refusal above returns before
    // this.
    AnnounceRecipe(recipe, event);
    SetPendingTask(false);
    return true;
}

bool MirelStation::StartDecoration(const std::wstring& name, const std::wstring& recipe,
                                   const Point& frostPoint, const SharedImageRef& frostImage) {
    const std::shared_ptr<SpecialCakeDecoration> found = TheEquipmentHost().FindSpecialDecoration(name);
    if (!found)
        return false;
    // The table's definition stays as it is: the dialog works on a copy.
    SpecialCakeDecoration decoration(*found);
    decoration.ClearSegments();
    // The cake place keeps its copy past the station's life: the completion only
    // reaches a station that is still there.
    std::weak_ptr<int> alive = life;
    decoration.GetCompletionCallback() = [this, alive](SpecialCakeDecoration& done) {
        return !alive.expired() && OnDecorationFinished(done);
    };
    // Only a heroine sent by a button brings up the dialog; otherwise the cake place is filled
    // without showing it. With the group Station, the product type Cake and a component named
    // Rose, the event is "equipment_station_makes_cake_rose", and the tutorial may refuse it.
    if (heroineSent) {
        std::wstring event =
            L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_makes_" + LowerCaseCopyW(GetProductType());
        if (!decoration.GetProductComponent().name.empty())
            event += L"_" + LowerCaseCopyW(decoration.GetProductComponent().name);
        if (!TheEquipmentHost().CheckTutorialEvent(event))
            return false;
        DialogsManager::Instance().ShowDialog(kDialog, true);
    }
    GUICakePlace* place = GetCakePlace();
    if (!place)
        return false;
    place->ResetDecoration();
    decoration.SetChosenName(recipe);
    // The copy is made after the callback and the chosen name are set, because changes to the
    // local decoration no longer reach the cake place from here on.
    std::shared_ptr<SpecialCakeDecoration> held = std::make_shared<SpecialCakeDecoration>(decoration);
    place->SetDecoration(held);
    if (!segments.empty())
        place->EnableButtons(segments);
    place->SetSegmentImage1(marker.image.get(), marker.point);
    place->SetSegmentImage3(marker.image.get(), marker.point);
    if (frostImage)
        place->SetBaseImage(frostImage.get(), frostPoint);
    if (heroineSent && heroine)
        heroine->SetState(MirelAnimation::Working);
    return true;
}

bool MirelStation::OnDecorationFinished(const SpecialCakeDecoration& decoration) {
    // Stopped first so that the wait counts in full from the latest completion. The dialog stays
    // up until it ends.
    workTimer.Stop();
    workTimer.Start();
    if (heroine)
        heroine->SetState(MirelAnimation::Calling);
    const ProductTrayRef tray = GetTray(0);
    // The answer goes back through the completion callback; it is false when there is no tray 0 or
    // the tray refuses the decoration.
    return tray && tray->ApplySpecialDecoration(&decoration);
}

// Reached from the work timer and from CloseDecorationWindow. It leaves the heroine's state alone,
// so after a finished decoration she goes on calling until something else changes it, such as
// GiveProduct.
void MirelStation::OnWorkFinished() {
    DialogsManager::Instance().HideDialog(kDialog);
    CommandListener::Instance().PostCommand(L"tutorial_notify(equipment_" + LowerCaseCopyW(GetGroup()) +
                                            L"_work_finished)");
}

// Ends the work without applying a decoration. The tutorial may refuse the closing, and then
// nothing changes.
void MirelStation::CloseDecorationWindow() {
    if (!TheEquipmentHost().CheckTutorialEvent(L"close_decoration_window"))
        return;
    if (heroine)
        heroine->SetState(MirelAnimation::Idle);
    OnWorkFinished();
}

// Unlike CloseDecorationWindow this asks no tutorial and posts no notice; when the dialog is not
// up, the heroine keeps her state.
void MirelStation::PutOffDecoration() {
    if (!DialogsManager::Instance().IsDialogUp(kDialog))
        return;
    DialogsManager::Instance().HideDialog(kDialog);
    if (heroine)
        heroine->SetState(MirelAnimation::Idle);
}

ProductRef MirelStation::GiveProduct(int index) {
    // The dialog is hidden and the heroine set idle before the base is asked, so both happen even
    // when it hands out nothing.
    DialogsManager::Instance().HideDialog(kDialog);
    if (heroine)
        heroine->SetState(MirelAnimation::Idle);
    return Equipment::GiveProduct(index);
}

bool MirelStation::SendHeroine(const std::wstring& action, const std::wstring& argument,
                               const ImageObject& source) {
    // 1 for a button of the equipment, 0 for another source such as a tray. It is set before the
    // base goes on and keeps its value until the next sending; StartDecoration reads it.
    heroineSent = dynamic_cast<const EqButton*>(&source) ? 1 : 0;
    return Equipment::SendHeroine(action, argument, source);
}

void MirelStation::PlayLooseAnimation() {
    if (heroine)
        heroine->SetLoosing();
}

// --- Tick, drawing, position -------------------------------------------------------------------

void MirelStation::Update() {
    if (heroine)
        heroine->Update();
    Equipment::Update();
    workTimer.Update();
    UpdatePuff();
}

void MirelStation::UpdatePuff() {
    // The puff moves and is drawn only while the heroine is working; outside that state it stands
    // still at the cel it reached.
    if (!puff || !heroine || heroine->GetState() != MirelAnimation::Working)
        return;
    puff->Update();
    if (!puff->IsAnimationPlaying()) {
        puff->Stop();
        puff->Play(false, 0);
    }
}

void MirelStation::Draw(Graphics* g) {
    // The heroine is drawn before the station and so stands behind it, while the puff is laid over
    // both.
    if (heroine)
        heroine->Draw(g);
    Equipment::Draw(g);
    if (puff && heroine && heroine->GetState() == MirelAnimation::Working)
        puff->Draw(g);
}

void MirelStation::MoveParts() {
    // The cast gives both entries of the list one type, which the loop needs. Each part is set to
    // the station's own position.
    for (ImageObject* part : {static_cast<ImageObject*>(heroine.get()), puff.get()})
        if (part)
            part->SetPositionF(GetXF(), GetYF(), true);
}

// This and the three setters below move the base first, because MoveParts reads the station's new
// position. A setter that left MoveParts out would leave the heroine and the puff behind.
void MirelStation::SetPosition(int x, int y, bool resize) {
    Equipment::SetPosition(x, y, resize);
    MoveParts();
}

void MirelStation::SetPositionF(float x, float y, bool resize) {
    Equipment::SetPositionF(x, y, resize);
    MoveParts();
}

void MirelStation::SetXF(float value) {
    Equipment::SetXF(value);
    MoveParts();
}

void MirelStation::SetYF(float value) {
    Equipment::SetYF(value);
    MoveParts();
}

} // namespace Kit
