/*
 * Bakes cookies on a timer and offers one to each tray when the run ends. StartBaking is the way
 * into a run, reached from the level's start, a click or a product being taken; it does nothing
 * while a run is on or a tray still holds something. The callbacks set in BindTimers drive the
 * rest: a timed call opens the door before the end, and the finish call fills the trays. Loading
 * and copying therefore end by binding the timers again.
 */
#include "Game/Equipment/Microwave.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// The cel of a strip a timer shows, when it lies inside the strip.
void DrawCel(Graphics* g, const SharedImageRef& image, const TPSEquipment& owner, int x, int y, int cel) {
    if (image && cel >= 0 && cel < image->celRows)
        g->DrawImageCel(image.get(), AddOffset(owner.GetX(), x), AddOffset(owner.GetY(), y), cel);
}

} // namespace

Microwave::Microwave(const std::wstring& id) : Equipment(id) {
    BindTimers();
}

Microwave::Microwave(const Microwave& other) : Equipment(other.GetId()) {
    AssignFrom(other);
}

Microwave::~Microwave() = default;

EquipmentRef Microwave::Clone() const {
    return std::make_shared<Microwave>(*this);
}

void Microwave::AssignFrom(const Microwave& other) {
    if (&other == this)
        return;
    CopyFromEquipment(other);
    foodDefinition = other.foodDefinition;
    statusbar = other.statusbar;
    door = other.door;
    lamp = other.lamp;
    bakeTimer = other.bakeTimer;
    doorTimer = other.doorTimer;
    hasDoorTime = other.hasDoorTime;
    startCounter = 0;
    BindTimers();
}

// The copied timers would call back into the microwave they were copied from.
void Microwave::BindTimers() {
    bakeTimer.SetOnFinish([this] { OnCookieReady(); });
    doorTimer.SetOnFinish([] {});
    // Every binding adds a call, so the old ones go first; otherwise a microwave bound twice would
    // open its door twice in a run.
    bakeTimer.ClearTimedCalls();
    // The door's movement is to end together with the run: with a bake time of 8 s and a door time
    // of 0.5 s it starts at 7.5 s.
    if (hasDoorTime)
        bakeTimer.AddTimedCall(bakeTimer.GetDuration() - doorTimer.GetDuration()).callback = [this] {
            OpenDoor(true);
        };
}

bool Microwave::LoadPart(const TiXmlElement* element, const char* tag, Part& part) {
    const TiXmlElement* child = element ? element->FirstChildElement(tag) : nullptr;
    if (!child)
        return false;
    const bool named = GetXmlStringAttr(child, "imageID", part.imageId);
    GetXmlIntAttr(child, "x", part.x);
    GetXmlIntAttr(child, "y", part.y);
    return named;
}

// A door without doorTimer is refused before its picture is read, and hasDoorTime is then false,
// so BindTimers places no open call. Unlike in LoadPart, a missing imageID does not make the
// result false.
bool Microwave::LoadOwnDoor(const TiXmlElement* element) {
    const TiXmlElement* child = element ? element->FirstChildElement("Door") : nullptr;
    if (!child)
        return false;
    float seconds = 0;
    hasDoorTime = GetXmlFloatAttr(child, "doorTimer", seconds);
    if (!hasDoorTime) {
        ReportEquipmentProblem(child, L"a microwave's door needs doorTimer; it stays shut");
        return false;
    }
    doorTimer.SetDuration(seconds);
    GetXmlStringAttr(child, "imageID", door.imageId);
    GetXmlIntAttr(child, "x", door.x);
    GetXmlIntAttr(child, "y", door.y);
    return true;
}

bool Microwave::LoadKindParameters(const TiXmlElement* element) {
    Equipment::LoadKindParameters(element);
    if (!element)
        return false;
    // The factory reads the element's cookingTime after this step: the run lasts
    // the description's work time.
    const float workTime = GetWorkTime();
    std::wstring type;
    GetXmlStringAttr(element, "productType", type);
    SetProductType(type);
    GetXmlStringAttr(element, "foodDefinition", foodDefinition);
    bakeTimer.SetDuration(workTime);
    // Each part is read into its own flag; joined directly by &&, a missing lamp would keep the
    // bar and the door from being read.
    const bool lit = LoadPart(element, "Lamp", lamp);
    const bool bar = LoadPart(element, "Statusbar", statusbar);
    const bool shut = LoadOwnDoor(element);
    // Comes after both durations are set, because the moment of the open call is computed from
    // them.
    BindTimers();
    return lit && bar && shut;
}

void Microwave::ResolveResources() {
    for (Part* part : {&statusbar, &door, &lamp})
        part->image = SceneImageOf(part->imageId);
    if (statusbar.image)
        bakeTimer.SetCelCount(statusbar.image->celRows);
    if (door.image)
        doorTimer.SetCelCount(door.image->celRows);
}

void Microwave::ResetForLevel() {
    ResolveResources();
    StartBaking();
}

// Runs the door timer forward, towards the nearly shut cel; OpenDoor runs it backward over the
// same strip. Both stop it first, so a movement under way is cut off.
void Microwave::CloseOwnDoor() {
    doorTimer.Stop();
    doorTimer.Start();
}

void Microwave::OpenDoor(bool withSound) {
    doorTimer.Stop();
    doorTimer.StartCountDown();
    if (withSound)
        Sounds().PlaySound(L"SOUND_COOKIEDOOROPEN");
}

void Microwave::StartBaking() {
    if (IsBaking() || AnyFoodTrayHasFood() || AnyTrayHasProduct())
        return;
    CloseOwnDoor();
    // BindTimers places the open call only once, so it is made ready again for each run.
    bakeTimer.ResetTimedCalls();
    bakeTimer.Start();
    // In rush mode the run is completed here by hand, with the door opening silently. The timer is
    // stopped afterwards so that it does not reach its own end and fill the trays a second time.
    if (IsActive()) {
        OpenDoor(false);
        OnCookieReady();
        bakeTimer.Stop();
    }
}

void Microwave::OnCookieReady() {
    PutCookiesOnTrays();
    Sounds().StopSound("SOUND_COOKIEOVENRUN");
    Sounds().PlaySound(L"SOUND_COOKIEREADY");
}

void Microwave::PutCookiesOnTrays() {
    for (const auto& [index, tray] : GetFoodTrays()) {
        const FoodRef& definition = FoodManager::Instance().GetFoodDefinition(L"Cookie");
        FoodRef cookie = definition ? CloneFood(definition) : nullptr;
        if (!cookie)
            continue;
        bool takenByCustomer = false;
        tray->TryAcceptFood(cookie, takenByCustomer);
        cookie->Update();
    }
    // Each tray gets a product of its own, under the name GetProductList offers; when none can be
    // created the tray is passed over.
    for (const auto& [index, tray] : GetProductTrays())
        if (ProductRef cookie = TheProductRules().CreateFromComponent(GetProductType(), foodDefinition)) {
            cookie->SetName(foodDefinition);
            tray->PutProduct(cookie);
        }
}

std::vector<std::wstring> Microwave::GetProductList() const {
    if (foodDefinition.empty())
        return {};
    return {foodDefinition};
}

ProductRef Microwave::GiveProduct(int index) {
    if (TheEquipmentHost().IsTutorialRunning())
        return nullptr;
    if (!GetTray(index))
        return nullptr;
    ProductRef product = TakeProduct(index);
    // With several trays the next run waits until the last of them is empty, as StartBaking checks
    // them all.
    StartBaking();
    return product;
}

bool Microwave::TakesClickAt(int x, int y) {
    if (IsBaking())
        return false;
    if (HitTestTrays(x, y) || (!GetProductTrays().empty() && HitTestPoint(x, y)))
        return true;
    // As ClickFoodTrayAt: the first food tray under the point, else the piece.
    bool anyFood = false;
    for (const auto& [index, tray] : GetFoodTrays()) {
        // The first tray under the point decides alone: a click on an empty one is refused even
        // when the tray beside it has a cookie.
        if (tray->HitTest(x, y))
            return tray->HasFood();
        anyFood = anyFood || tray->HasFood();
    }
    return anyFood && HitTestPoint(x, y);
}

bool Microwave::MouseDown(int x, int y, int button, int) {
    if (IsBaking())
        return false;
    // A cookie on a food tray goes onto the cursor (the shops served by hand);
    // one on a product tray to the heroine.
    const bool tookFood = ClickFoodTrayAt(x, y);
    // The food click was made above and its result kept, so ClickTrays still gets its turn after
    // it; ClickOffTheTrays is asked only when neither took the click.
    const bool handled = ClickTrays(x, y, button) || tookFood || ClickOffTheTrays(x, y, button);
    StartBaking();
    if (IsBaking())
        Sounds().PlaySound(L"SOUND_COOKIEOVENRUN");
    return handled;
}

void Microwave::Update() {
    bakeTimer.Update();
    doorTimer.Update();
    Equipment::Update();
    // Plays the running sound once, on the fifth tick; the counter goes on to 10 and stays there
    // until AssignFrom sets it back to zero.
    if (startCounter < 10 && ++startCounter == 5)
        Sounds().PlaySound(L"SOUND_COOKIEOVENRUN");
}

void Microwave::Draw(Graphics* g) {
    RenderRushParticles(g);
    for (const auto& [index, tray] : GetFoodTrays())
        if (tray->IsUnderEquipment())
            tray->Draw(g);
    ImageObject::Draw(g);
    if (door.image)
        DrawCel(g, door.image, *this, door.x, door.y, doorTimer.CurrentCel());
    for (const auto& [index, tray] : GetFoodTrays())
        if (!tray->IsUnderEquipment())
            tray->Draw(g);
    DrawTrays(g);
    if (IsBaking()) {
        if (lamp.image)
            g->DrawImage(lamp.image.get(), AddOffset(GetX(), lamp.x), AddOffset(GetY(), lamp.y));
        DrawCel(g, statusbar.image, *this, statusbar.x, statusbar.y, bakeTimer.CurrentCel());
    }
}

} // namespace Kit
