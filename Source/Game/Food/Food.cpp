/*
 * Runs a stack of foods as one object: moving, drawing, ticking, pricing and matching start at one
 * food and pass up its owning add-on links, while values kept for the whole stack go through the
 * weak link to its base. AttachFood makes these links, so code that relies on a base must run
 * after it. StartCooking arms the timer, CookingTick counts up to SetCooked, and the smokes follow
 * the same elapsed time. The copy functions at the end duplicate single foods through
 * CopyStateFrom and then rebuild the links between the copies.
 */
#include "Game/Food/Food.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Food/FoodAnimation.h"
#include "Game/Scene/ImagePixels.h"

#include <cmath>

namespace Kit {

namespace {
constexpr float kCookStep = 0.01f; // one 10 ms tick
constexpr int kDoneAnimationLayer = 255;
} // namespace

const FoodRef& NullFood() {
    static const FoodRef none;
    return none;
}

Food::Food(const std::wstring& foodId) : id(foodId) {}

// Nothing is copied member by member: a field that CopyStateFrom does not assign keeps its start
// value in the copy, and the links to the foods above and below stay empty.
Food::Food(const Food& other) : Product() {
    CopyStateFrom(other);
}

Food::~Food() = default;

// --- Scene object --------------------------------------------------------------------

void Food::SetPosition(int x, int y, bool resize) {
    // The add-on gets the plain x and y, not this food's shifted point, so offsets do not add up
    // along the stack. At x = 100, foods with offsets 0, 5 and 8 land on 100, 105 and 108, not
    // 113.
    ImageObject::SetPosition(SumToInt(x, TruncToInt(offsetX)), SumToInt(y, TruncToInt(offsetY)), resize);
    if (addon)
        addon->SetPosition(x, y, resize);
}

void Food::SetPositionF(float x, float y, bool resize) {
    ImageObject::SetPositionF(x + offsetX, y + offsetY, resize);
    if (addon)
        addon->SetPositionF(x, y, resize);
}

void Food::SetXF(float value) {
    ImageObject::SetXF(value + offsetX);
    if (addon)
        addon->SetXF(value);
}

void Food::SetYF(float value) {
    ImageObject::SetYF(value + offsetY);
    if (addon)
        addon->SetYF(value);
}

void Food::Draw(Graphics* g) {
    // A food that was never placed has no drawn rectangle yet: give it the cel's.
    if (GetXF() + static_cast<float>(ImageObject::GetOffsetX()) == 0 &&
        GetYF() + static_cast<float>(ImageObject::GetOffsetY()) == 0)
        SetRect(GetX(), GetY(), GetWidth(), GetHeight());
    ImageObject::Draw(g);
    if (addon)
        addon->Draw(g);
    DrawSmoke(g);
}

void Food::DrawImageOnly(Graphics* g) {
    ImageObject::Draw(g);
}

void Food::Update() {
    ImageObject::Update();
    // Cooking runs before the smokes, so UpdateSmoke compares its fade time with the elapsed time
    // of this same tick.
    CookingTick();
    UpdateSmoke();
    if (addon)
        addon->Update();
}

void Food::SetAlpha(int alpha) {
    ImageObject::SetAlpha(alpha);
    if (addon)
        addon->SetAlpha(alpha);
    if (doneAnimation)
        doneAnimation->SetAlpha(alpha);
}

// The add-on's GetPrice includes its own add-on, so the sum runs to the top: for prices 5, 1 and 2
// from the bottom, the top answers 2, the middle 3 and the lowest food 8.
float Food::GetPriceWithAddon() const {
    return addon ? price + addon->GetPrice() : price;
}

bool Food::MatchesObject(const ImageObject& other) const {
    const auto* food = dynamic_cast<const Food*>(&other);
    return food && Matches(*food);
}

// --- Identity ------------------------------------------------------------------------

void Food::SetPrice(float value) {
    // NaN fails this comparison too, so it leaves the price unchanged just as a negative value
    // does.
    if (value >= 0)
        price = value;
}

void Food::SetKind(int value) {
    if (value >= PlainFood && value <= Holder)
        kind = value;
}

int Food::GetKind() const {
    if (kind == Holder && addon)
        return addon->GetKind();
    return kind;
}

bool Food::IsDrink() const {
    if (kind == Holder)
        return addon && addon->IsDrink();
    return kind == Drink;
}

bool Food::IsPlainFood() const {
    if (kind == Holder)
        return addon && addon->IsPlainFood();
    return kind == PlainFood;
}

// A holder without an add-on is neither a drink nor a plain food, so it shares a class with
// nothing, not even with another empty holder.
bool Food::SameDrinkClass(const Food& other) const {
    return (IsDrink() && other.IsDrink()) || (IsPlainFood() && other.IsPlainFood());
}

void Food::SetVariant(int value) {
    if (variant >= 0)
        variant = value;
}

// --- Stack ---------------------------------------------------------------------------

FoodRef Food::GetTopAddon() const {
    if (!addon)
        return nullptr;
    return addon->HasAddon() ? addon->GetTopAddon() : addon;
}

FoodList Food::GetAddonList() const {
    FoodList list;
    for (FoodRef food = addon; food; food = food->addon)
        list.push_back(food);
    return list;
}

FoodRef Food::GetAddonAt(int n) const {
    const Food* food = this;
    // Climbs n - 1 links and then answers with the next add-on. For n = 3 it moves up twice; if
    // the stack ends earlier, the food reached has no add-on and the answer is empty.
    for (; n > 1 && food->addon; --n)
        food = food->addon.get();
    if (n == 0 || !food->addon)
        return nullptr;
    // n is 1 here, or negative (counted down past the top, which answers empty).
    return n == 1 ? food->addon : nullptr;
}

FoodRef Food::GetAddonPast(const Food& other) const {
    if (!addon)
        return nullptr;
    if (!other.addon)
        return addon;
    return addon->GetAddonPast(other);
}

int Food::GetStackHeight() const {
    int height = 1;
    for (const Food* food = addon.get(); food; food = food->addon.get())
        ++height;
    return height;
}

bool Food::SetBelow(const FoodRef& food) {
    below = food;
    return true;
}

bool Food::SetAddon(const FoodRef& food) {
    addon = food;
    return true;
}

void Food::ClearLinks() {
    ClearBelow();
    ClearAddon();
}

// AttachFood makes the bottom food its own base. Answering null for that case, as for a missing or
// expired base, is what ends the recursion in SetStackPoint and SetReadyImage.
FoodRef Food::OtherBase() const {
    FoodRef bottom = base.lock();
    return bottom.get() == this ? nullptr : bottom;
}

void Food::SetOffsetX(float value) {
    offsetX = value;
    // Calls the ImageObject setter directly, because Food::SetXF would add the offset a second
    // time and move the add-ons as well. With the base at 100 and an offset of 5 the food goes to
    // 105, not 110.
    if (FoodRef bottom = OtherBase())
        ImageObject::SetXF(bottom->GetXF() + offsetX);
}

void Food::SetOffsetY(float value) {
    offsetY = value;
    if (FoodRef bottom = OtherBase())
        ImageObject::SetYF(bottom->GetYF() + offsetY);
}

Point Food::GetOffset() const {
    return Point(TruncToInt(offsetX), TruncToInt(offsetY));
}

void Food::CopyOffsets(const Food& other) {
    offsetX = other.offsetX;
    offsetY = other.offsetY;
}

// Pairs the foods by their height above the two starting foods and stops at the end of the shorter
// stack; foods left over keep their offsets. Only the fields change, so nothing moves until a
// position is set again.
void Food::CopyOffsetsWithAddons(const Food& other) {
    Food* mine = this;
    const Food* theirs = &other;
    while (mine && theirs) {
        mine->CopyOffsets(*theirs);
        mine = mine->addon.get();
        theirs = theirs->addon.get();
    }
}

// Returns the base after storing the point there, not the food it was called on. The reference
// does not keep that base alive, so the stack must be held elsewhere while it is used.
Food& Food::SetStackPoint(int x, int y) {
    stackPoint = Point(x, y);
    if (FoodRef bottom = OtherBase())
        return bottom->SetStackPoint(x, y);
    return *this;
}

Point Food::GetStackPoint() const {
    if (FoodRef bottom = OtherBase())
        return bottom->stackPoint;
    return stackPoint;
}

// --- Cooking -------------------------------------------------------------------------

bool Food::StartCooking(float seconds) {
    // Written as a negated test so that NaN is refused together with zero and negative times.
    if (cooking || cooked || !(seconds > 0))
        return false;
    ShowImage(PreparingImage);
    MemoryImage* strip = GetImage();
    const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
    // Converting a double too large for an int is undefined, so long times are capped at the
    // largest int. A time of 0.0005 s truncates to 0 ms.
    const int durationMs = ms < 2147483647.0 ? static_cast<int>(ms) : 2147483647;
    if (strip && FitAnimationToDuration(strip->celRows, durationMs)) {
        Stop();
        Play(false, 0);
        cookTime = seconds;
        cooking = true;
        StartSmoke();
    }
    return true;
}

void Food::CookingTick() {
    if (!cooking)
        return;
    cookElapsed = cookElapsed + kCookStep;
    // With a cook time of 0.02 the first tick reaches 0.01 and returns; the second reaches 0.02,
    // is no longer below the limit and finishes the food.
    if (cookElapsed < cookTime)
        return;
    // The summed steps can overshoot the cook time slightly; setting it exactly keeps the elapsed
    // time from ending above the total.
    cookElapsed = cookTime;
    cooking = false;
    SetCooked();
    StopSmoke();
    if (!IsDrink())
        PlayDoneAnimation();
}

void Food::SetCooked() {
    cooked = true;
    ShowImage(CookedImage);
}

// The copy gives each food its own play state and position, so one food finishing does not disturb
// the animation of another. It is made as a plain ImageObject, whatever class the argument has.
void Food::SetDoneAnimation(const ImageObject* animation) {
    doneAnimation = animation ? std::make_shared<ImageObject>(*animation) : nullptr;
}

void Food::PlayDoneAnimation() {
    if (!doneAnimation)
        return;
    doneAnimation->PauseAnimation();
    doneAnimation->Stop();
    doneAnimation->Play(false, 0);
    // Placed from where the food is at this moment: a food at (200, 150) with a done position of
    // (10, -30) plays it at (210, 120).
    doneAnimation->SetPosition(SumToInt(GetX(), doneAnimationPos.x), SumToInt(GetY(), doneAnimationPos.y),
                               true);
    PlayOneShotAnimation(doneAnimation, kDoneAnimationLayer);
}

// --- Smoke ---------------------------------------------------------------------------

void Food::StartSmoke() {
    for (const FoodSmokeRef& smoke : smokes)
        smoke->Start();
}

void Food::StopSmoke() {
    for (const FoodSmokeRef& smoke : smokes)
        smoke->Reset();
}

void Food::SetSmokeCarried(bool carried) {
    if (!carried) {
        if (cooking)
            StartSmoke();
        return;
    }
    // Smokes that are not running or are fading already are left alone, so picking the food up
    // again does not restart a fade.
    for (const FoodSmokeRef& smoke : smokes)
        if (smoke->GetAnimationTimer().IsRunning() && !smoke->IsFadingOut())
            smoke->FadeOut();
}

// With a cook time of 5 and a fade time of 1, the fade starts once 4 seconds have elapsed. The
// IsFadingOut test keeps later ticks from starting it again.
void Food::UpdateSmoke() {
    for (const FoodSmokeRef& smoke : smokes) {
        // The fade out begins the smoke's fade time before the food is done.
        if (cookTime - smoke->GetFadeTime() <= cookElapsed && !smoke->IsFadingOut())
            smoke->FadeOut();
        smoke->Update();
    }
}

void Food::DrawSmoke(Graphics* g) {
    for (const FoodSmokeRef& smoke : smokes)
        smoke->Draw(g);
}

void Food::LoadSmokeImages() {
    for (const FoodSmokeRef& smoke : smokes)
        smoke->LoadImage();
}

// --- Pictures ------------------------------------------------------------------------

void Food::ShowImage(int index) {
    if (cooked) {
        if (index == DragImage)
            index = hasCookedDragImage ? CookedDragImage : CookedImage;
        else if (index == IconImage)
            index = IconImageCooked;
    }
    SelectAnimation(index);
}

void Food::SetImageState(int value) {
    if (value < 0 || value >= SlotCount)
        return;
    // The slot is remembered as asked for, before ShowImage swaps it for a cooked one: a cooked
    // food given slot 1 shows 2 or 3 but still reports 1.
    ShowImage(value);
    imageState = value;
}

bool Food::AddImageAnimation(const ImageRef& ref, int x, int y, float scale, bool allFrames) {
    return AddAnimationWithOffset(ref.Lock(), x, y, scale, allFrames);
}

void Food::SetImageOffset(int index, int x, int y) {
    SetAnimationOffset(index, x, y);
}

void Food::ResetImageOffsets() {
    for (int i = 0; i < GetAnimationCount(); ++i)
        SetAnimationOffset(i, 0, 0);
}

void Food::ClearStackAnimations() {
    for (Food* food = this; food; food = food->addon.get())
        food->ClearAnimations();
}

void Food::CopyAnimationsFrom(const Food& other) {
    // Without this test the food would clear its own animations and then copy from the emptied
    // list. For the same reason `other` must not be a food higher up in this stack.
    if (&other == this)
        return;
    ClearStackAnimations();
    for (const ImageConfigRef& config : other.GetAnimations())
        AddConfig(config);
    SelectAnimation(other.GetAnimationIndex());
}

// --- Bounds --------------------------------------------------------------------------

Rect Food::GetOwnBounds() const {
    const bool hasImage = GetImage() != nullptr;
    return Rect(GetX(), GetY(), hasImage ? GetWidth() : 0, hasImage ? GetHeight() : 0);
}

Rect Food::GetImageBounds() const {
    if (GetImage())
        return GetOwnBounds();
    if (addon)
        return addon->GetImageBounds();
    return Rect(GetX(), GetY(), 0, 0);
}

// A food without a picture answers with an empty rectangle here even if its add-on has one, unlike
// GetImageBounds and GetStackBounds, which go on to the add-on.
Rect Food::GetBoundsWithAddon() const {
    if (!GetImage())
        return Rect(GetX(), GetY(), 0, 0);
    const Rect own = GetOwnBounds();
    return addon ? own.BoundingUnion(addon->GetOwnBounds()) : own;
}

Rect Food::GetStackBounds() const {
    const Rect own = GetOwnBounds();
    return addon ? own.BoundingUnion(addon->GetStackBounds()) : own;
}

// --- Matching ------------------------------------------------------------------------

bool Food::Matches(const Food& other) const {
    // Compares the bare price field, not GetPrice, so what is stacked on either food does not
    // affect the result. The kind is the bare field too: a holder is compared as a holder,
    // whatever it carries.
    if (id != other.id || price != other.price || kind != other.kind || variant != other.variant)
        return false;
    if (kind != Drink && HasPizzaShopType() && other.IsCooked() != cooked)
        return false;
    return true;
}

bool Food::AddonChainMatches(const Food& other) const {
    const Food* mine = addon.get();
    const Food* theirs = other.addon.get();
    for (; mine && theirs; mine = mine->addon.get(), theirs = theirs->addon.get())
        if (!mine->Matches(*theirs))
            return false;
    return !mine && !theirs;
}

bool Food::BelowChainMatches(const Food& other) const {
    // The links down are weak, so each step holds the food it looks at through a shared pointer
    // while comparing it.
    FoodRef mine = GetBelow();
    FoodRef theirs = other.GetBelow();
    for (; mine && theirs; mine = mine->GetBelow(), theirs = theirs->GetBelow())
        if (!mine->Matches(*theirs))
            return false;
    return !mine && !theirs;
}

// Both stacks must have the same height: dough with sauce does not match dough with sauce and
// cheese here, while MatchesWithAddons accepts that pair because it stops at the shorter stack.
bool Food::MatchesOrder(const Food& other) const {
    return Matches(other) && AddonChainMatches(other);
}

bool Food::MatchesWithAddons(const Food& other) const {
    const Food* mine = this;
    const Food* theirs = &other;
    while (true) {
        if (!mine->Matches(*theirs))
            return false;
        if (!mine->addon || !theirs->addon)
            return true;
        mine = mine->addon.get();
        theirs = theirs->addon.get();
    }
}

// --- Copying -------------------------------------------------------------------------

void Food::CopyStateFrom(const Food& other) {
    // Copying from itself would clear the smokes below before they could be read.
    if (&other == this)
        return;
    ImageObject::CopyStateFrom(other);
    id = other.id;
    cooked = other.cooked;
    price = other.price;
    variant = other.variant;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    mouseXOffset = other.mouseXOffset;
    mouseYOffset = other.mouseYOffset;
    imageState = other.imageState;
    kind = other.kind;
    // The cooking state and both times come along, so the copy of a half-cooked food goes on from
    // the same point instead of starting over.
    cooking = other.cooking;
    cookTime = other.cookTime;
    cookElapsed = other.cookElapsed;
    stackPoint = other.stackPoint;
    hasTransformColor = other.hasTransformColor;
    transformColor = other.transformColor;
    linkedObjects = other.linkedObjects;
    source = other.source;
    foodTrayOffset = other.foodTrayOffset;
    exchangeGroup = other.exchangeGroup;
    doneAnimationPos = other.doneAnimationPos;
    recipeBookName = other.recipeBookName;
    hasDefOffset = other.hasDefOffset;
    defOffset = other.defOffset;
    pizzaShopType = other.pizzaShopType;
    readyImage = other.readyImage;
    readyImagePos = other.readyImagePos;
    shopScreenName = other.shopScreenName;
    shopScreenDesc = other.shopScreenDesc;
    shopPrice = other.shopPrice;
    unlockAfter = other.unlockAfter;
    tagged = other.tagged;
    hasCookedDragImage = other.hasCookedDragImage;
    images = other.images;
    smokes.clear();
    for (const FoodSmokeRef& smoke : other.smokes) {
        auto copy = std::make_shared<FoodSmoke>(*smoke);
        // Each smoke refers to its owner, so a copy must be pointed at this food, not left with
        // the one it was copied from.
        copy->SetOwner(this);
        smokes.push_back(copy);
    }
    SetDoneAnimation(other.doneAnimation.get());
}

void Food::CopyDefinitionFrom(const Food& other) {
    id = other.id;
    price = other.price;
    kind = other.kind;
    variant = other.variant;
    cooked = other.cooked;
    UserTexts() = other.UserTexts();
    readyImage = other.readyImage;
    // Must follow the assignment of `cooked`, which decides the picture ShowImage picks. If the
    // other food never had an image state, its value is kNoImageState, which SetImageState
    // ignores, so this food keeps its own picture and state.
    SetImageState(other.imageState);
}

void Food::CopyMouseOffsetsAndKind(const Food& other) {
    mouseXOffset = other.mouseXOffset;
    mouseYOffset = other.mouseYOffset;
    kind = other.kind;
}

// --- Data for the food's users -------------------------------------------------------

std::wstring Food::GetPizzaShopType() const {
    // A base that is this food itself gives the same answer as no base, so OtherBase is not needed
    // here.
    FoodRef bottom = base.lock();
    return bottom ? bottom->pizzaShopType : pizzaShopType;
}

std::wstring Food::GetReadyImage() const {
    FoodRef bottom = OtherBase();
    return bottom ? bottom->readyImage : readyImage;
}

void Food::SetReadyImage(const std::wstring& value) {
    if (FoodRef bottom = OtherBase())
        bottom->SetReadyImage(value);
    else
        readyImage = value;
}

Point Food::GetReadyImagePos() const {
    FoodRef bottom = OtherBase();
    return bottom ? bottom->readyImagePos : readyImagePos;
}

// The flag tells a set offset of (0, 0) from no offset at all.
void Food::SetDefOffset(int x, int y) {
    defOffset = Point(x, y);
    hasDefOffset = true;
}

// --- Stacks of shared foods ----------------------------------------------------------

bool AttachFood(const FoodRef& lower, const FoodRef& upper) {
    lower->SetAddon(upper);
    upper->SetBelow(lower);
    // The bottom is looked up after linking and given to these two foods only. Foods already above
    // `upper` keep their old base, so build a stack from the bottom up, or set the bases
    // afterwards as CloneBelowChain does.
    const FoodRef root = GetStackBottom(lower);
    lower->SetBase(root);
    upper->SetBase(root);
    return true;
}

FoodRef GetStackBottom(const FoodRef& food) {
    FoodRef bottom = food;
    while (bottom) {
        FoodRef next = bottom->GetBelow();
        if (!next)
            break;
        bottom = next;
    }
    return bottom;
}

FoodRef GetStackTop(const FoodRef& food) {
    FoodRef top = food;
    while (top && top->GetAddon())
        top = top->GetAddon();
    return top;
}

FoodRef GetStackItem(const FoodRef& food, int n) {
    if (n == 0 || !food)
        return food;
    return food->GetAddonAt(n);
}

// --- Copies --------------------------------------------------------------------------

FoodRef NewSingleFoodCopy(const Food& food) {
    return std::make_shared<Food>(food);
}

FoodRef CopySingleFood(const FoodRef& food) {
    return food ? NewSingleFoodCopy(*food) : NullFood();
}

FoodRef NewFoodCopy(const Food& food) {
    FoodRef copy = NewSingleFoodCopy(food);
    CloneAddonChain(copy, food);
    // Runs after the add-ons are cloned, because its last step walks up from the new bottom and
    // resets the base of those add-ons too; until then their base is `copy`.
    const FoodRef bottom = CloneBelowChain(copy, food);
    if (bottom == copy)
        return copy;
    // The copy is owned by the food below it, which the links up hold only
    // weakly: the pointer handed out holds the new bottom instead.
    return FoodRef(bottom, copy.get());
}

FoodRef CloneFood(const FoodRef& food) {
    return food ? NewFoodCopy(*food) : NullFood();
}

void CloneAddonChain(const FoodRef& target, const Food& source) {
    FoodRef lower = target;
    // Drops the target's old add-on first, so a source without add-ons leaves the target with
    // none. Each copy is then attached from the bottom up, which gives all of them the right base.
    lower->ClearAddon();
    for (const Food* above = source.GetAddon().get(); above; above = above->GetAddon().get()) {
        FoodRef copy = NewSingleFoodCopy(*above);
        AttachFood(lower, copy);
        lower = copy;
    }
}

FoodRef CloneBelowChain(const FoodRef& target, const Food& source) {
    FoodRef upper = target;
    upper->ClearBelow();
    for (FoodRef under = source.GetBelow(); under; under = under->GetBelow()) {
        FoodRef copy = NewSingleFoodCopy(*under);
        AttachFood(copy, upper);
        // The previous food stays alive when this pointer moves on, because the new copy now owns
        // it as its add-on. Only the lowest copy has no owner in the stack, which is why it is
        // returned.
        upper = copy;
    }
    // The bases were set while the stack grew downwards, each to the food just
    // below: give every food of the copy the new bottom, as in the original.
    if (upper != target)
        for (Food* food = upper.get(); food; food = food->GetAddon().get())
            food->SetBase(upper);
    return upper;
}

} // namespace Kit
