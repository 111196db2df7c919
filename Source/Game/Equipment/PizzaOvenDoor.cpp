/*
 * Runs one baking at a time off two timers: the cooking timer fires the door's closing, its
 * opening and the final hand-over, while the animation timer picks the glass picture. Load only
 * stores ids and times, so ResolveImages has to follow before anything can be drawn. StartCooking
 * then keeps the food and starts the clock, and from there progress comes from Update. The food
 * stays in the door until the owner reports it taken. Owner and timers are shared by all these
 * steps, and without an owner the door neither starts baking nor draws.
 */
#include "Game/Equipment/PizzaOvenDoor.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <cmath>
#include <tinyxml.h>

namespace Kit {
namespace {

// The names of an element's child nodes but comments, in document order.
std::deque<std::wstring> ChildNames(const TiXmlElement* element) {
    // The tag itself is the datum: <IMAGE_GLASS_0/> yields that picture id. Repeated tags are
    // kept, so a picture may appear twice in an animation.
    std::deque<std::wstring> names;
    if (!element)
        return names;
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (!child->ToComment() && child->Value() && *child->Value())
            names.push_back(WidenCString(child->Value()));
    return names;
}

Point ReadXY(const TiXmlElement* element) {
    Point point;
    if (element) {
        GetXmlIntAttr(element, "x", point.x);
        GetXmlIntAttr(element, "y", point.y);
    }
    return point;
}

} // namespace

PizzaOvenDoor::PizzaOvenDoor(Equipment* owner) : owner(owner) {
    BindTimers();
}

PizzaOvenDoor::PizzaOvenDoor(const PizzaOvenDoor& other)
    : owner(other.owner), cookingTimer(other.cookingTimer), animationTimer(other.animationTimer),
      animationImages(other.animationImages), animationIds(other.animationIds), baseImage(other.baseImage),
      baseImageId(other.baseImageId), basePosition(other.basePosition), glassPosition(other.glassPosition),
      foodTypes(other.foodTypes), food(other.food) {
    // The copied calls still address the other door: bind them here again, with
    // what of them has happened already.
    BindTimers();
    cookingTimer.ClearTimedCalls();
    const std::deque<ActionTimer::TimedCall>& calls = other.cookingTimer.GetTimedCalls();
    // Position tells the two calls apart: ScheduleDoor adds the closing first and the opening
    // second, and this loop relies on that order.
    for (size_t i = 0; i < calls.size() && i < 2; ++i) {
        ActionTimer::TimedCall& call = cookingTimer.AddTimedCall(calls[i].time);
        call.fired = calls[i].fired;
        if (i == 0)
            call.callback = [this] { CloseDoor(); };
        else
            call.callback = [this] { OpenDoor(); };
    }
}

PizzaOvenDoor::~PizzaOvenDoor() = default;

std::shared_ptr<POvenDoor> PizzaOvenDoor::Clone() const {
    auto copy = std::make_shared<PizzaOvenDoor>(*this);
    // Until AttachTo gives the copy its own equipment, it refuses food and draws nothing.
    copy->owner = nullptr;
    return copy;
}

// The callback captures this door's address, so every constructor has to call this, the copying
// one included.
void PizzaOvenDoor::BindTimers() {
    cookingTimer.SetOnFinish([this] { OnWorkFinished(); });
    animationTimer.SetOnFinish(nullptr);
}

// Picture ids, glass position and food types start afresh on a reload, while the cooking time and
// the base keep their earlier values when the element does not give them.
bool PizzaOvenDoor::Load(const TiXmlElement* element) {
    animationIds.clear();
    glassPosition = Point();
    if (!element)
        return false;
    float seconds = 0;
    if (GetXmlFloatAttr(element, "cookingTime", seconds))
        SetCookingTime(seconds);
    if (const TiXmlElement* glass = element->FirstChildElement("GlassPosition"))
        glassPosition = ReadXY(glass);
    if (const TiXmlElement* base = element->FirstChildElement("DoorBase")) {
        basePosition = ReadXY(base);
        GetXmlStringAttr(base, "baseImage", baseImageId);
    }
    if (const TiXmlElement* animation = element->FirstChildElement("Animation")) {
        // An Animation element without a time sets 0, and CurrentPicture then shows no glass.
        float time = 0;
        GetXmlFloatAttr(animation, "animationTime", time);
        SetAnimationTime(time);
        animationIds = ChildNames(animation);
    }
    LoadFoodTypes(element);
    return true;
}

bool PizzaOvenDoor::LoadFoodTypes(const TiXmlElement* element) {
    // Cleared before the lookup, so a door without the element accepts no food at all.
    foodTypes.clear();
    const TiXmlElement* types = element ? element->FirstChildElement("FoodTypes") : nullptr;
    if (!types)
        return false;
    foodTypes = ChildNames(types);
    return true;
}

void PizzaOvenDoor::ResolveImages() {
    animationImages.clear();
    for (const std::wstring& id : animationIds)
        animationImages.push_back(SceneImages().GetImage(NarrowString(id)));
    // One less than the pictures, so that the last is reached exactly at the end: three pictures
    // over 1 s give 2 cels, hence picture 1 at 0.5 s and picture 2 at 1 s.
    animationTimer.SetCelCount(animationIds.empty() ? 0 : static_cast<int>(animationIds.size()) - 1);
    baseImage = baseImageId.empty() ? nullptr : SceneImages().GetImage(NarrowString(baseImageId));
}

bool PizzaOvenDoor::AcceptsFood(const std::wstring& type) const {
    // Both sides are lowered, so a listed PIZZA matches a food of type "pizza".
    const std::wstring lower = LowerCaseCopyW(type);
    for (const std::wstring& accepted : foodTypes)
        if (LowerCaseCopyW(accepted) == lower)
            return true;
    return false;
}

void PizzaOvenDoor::ScheduleDoor() {
    // Calls left from the previous baking would otherwise stay beside the new ones.
    cookingTimer.ClearTimedCalls();
    cookingTimer.AddTimedCall(0).callback = [this] { CloseDoor(); };
    // With a cooking time of 6 and an animation time of 1 the door starts to open at 5. The moment
    // is fixed here; changing either time later does not move it.
    cookingTimer.AddTimedCall(GetCookingTime() - GetAnimationTime()).callback = [this] { OpenDoor(); };
}

bool PizzaOvenDoor::StartCooking(const FoodRef& baked) {
    if (!owner || !baked || !AcceptsFood(baked->GetPizzaShopType()))
        return false;
    food = baked;
    // Scheduled before the start so that the closing at time 0 is in place for the first tick.
    ScheduleDoor();
    cookingTimer.Start();
    owner->SetCookingTime(GetCookingTime());
    Sounds().PlaySound(L"SOUND_OVEN_WORKING");
    owner->StartStatusbars(baked->GetPizzaShopType());
    return true;
}

void PizzaOvenDoor::CloseDoor() {
    // Counting up leads towards the last, closed picture, and going on from the current time
    // avoids a jump if the door is still moving.
    animationTimer.CountUpFromCurrent();
    Sounds().PlaySound(L"SOUND_OVEN_CLOSED");
}

void PizzaOvenDoor::OpenDoor() {
    PlayFoodDoneAnimation(food);
    animationTimer.CountDownFromCurrent();
    Sounds().StopSound("SOUND_OVEN_WORKING");
    Sounds().PlaySound(L"SOUND_OVEN_OPEN");
}

void PizzaOvenDoor::OnWorkFinished() {
    // The food is released only after the owner's answer, so GetFood still returns it during the
    // call; a refusal leaves it for Update to offer again.
    if (owner && owner->OnOvenDoorDone())
        food.reset();
}

void PizzaOvenDoor::Update() {
    // Cooking goes first, so a door movement it starts is already under way when the animation
    // timer updates in the same tick.
    cookingTimer.Update();
    animationTimer.Update();
    // A baked food its customer did not take waits in the open oven: offered
    // again every tick until she takes it, or thrown away once she goes.
    if (food && !IsCooking())
        OnWorkFinished();
    if (owner)
        owner->UpdateStatusbars();
}

int PizzaOvenDoor::CurrentPicture() {
    // A door without an animation time has no picture for its time.
    if (animationImages.empty() || GetAnimationTime() <= 0)
        return -1;
    const int picture = animationTimer.CurrentCel();
    return picture >= 0 && picture < static_cast<int>(animationImages.size()) ? picture : -1;
}

void PizzaOvenDoor::DrawBase(Graphics* g) {
    if (!owner || !g)
        return;
    // The door holds its pictures weakly; locking keeps this one alive while it is drawn, and one
    // already released is skipped.
    if (const SharedImageRef picture = baseImage.lock())
        g->DrawImage(picture.get(), owner->GetX() + basePosition.x, owner->GetY() + basePosition.y);
}

void PizzaOvenDoor::DrawGlass(Graphics* g) {
    if (!owner || !g)
        return;
    const int picture = CurrentPicture();
    if (picture < 0)
        return;
    // The offset is relative to the equipment: an owner at x 200 with a glass x of 10 draws at
    // 210.
    if (const SharedImageRef image = animationImages[static_cast<size_t>(picture)].lock())
        g->DrawImage(image.get(), owner->GetX() + glassPosition.x, owner->GetY() + glassPosition.y);
}

void PizzaOvenDoor::SetCookingTime(float seconds) {
    // A negative time is ignored and the former duration stays; zero is accepted.
    if (seconds >= 0)
        cookingTimer.SetDuration(seconds);
}

void PizzaOvenDoor::SetAnimationTime(float seconds) {
    if (seconds >= 0)
        animationTimer.SetDuration(seconds);
}

} // namespace Kit
