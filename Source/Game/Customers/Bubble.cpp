/*
 * Shows what a customer wants in a speech bubble and passes clicks on it to that customer.
 * LoadTemplate reads image ids, places, hearts and the blink colour, and LoadImages then turns the
 * ids into pictures. Draw picks the menu request, question or order from the owner's state, and
 * Update advances the hearts, the flash timer, the locker and the blinker. The flash timer and the
 * blinker point back at their bubble, so each copy must redirect them to itself. The mouse and the
 * flash timer share the bubble's picture index, and a running flash has priority.
 */
#include "Game/Customers/Bubble.h"

#include "Framework/App/AppBase.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Scene/CursorNumbers.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {

// Indices into the animations in the order LoadImages adds them: normal, highlight, red.
// FlashPicture returns 2 for the red one.
constexpr int kNormalPicture = 0;
constexpr int kHighlightPicture = 1;

// With the element missing, the id keeps the value it had.
void ReadImageId(const TiXmlElement* images, const char* name, std::wstring& id) {
    if (const TiXmlElement* child = images ? images->FirstChildElement(name) : nullptr)
        GetXmlStringAttr(child, "imageID", id);
}

Point ReadPoint(const TiXmlElement* parent, const char* name) {
    Point p;
    if (const TiXmlElement* child = parent->FirstChildElement(name)) {
        GetXmlIntAttr(child, "x", p.x);
        GetXmlIntAttr(child, "y", p.y);
    }
    return ClampCoordinates(p);
}

} // namespace

// --- FlashTimer -------------------------------------------------------------------

void FlashTimer::Assign(const FlashTimer& other) {
    // The owner is copied along with the rest, so a bubble that takes over another's timer must
    // call SetOwner(this) afterwards, or the timer would switch the pictures of the other bubble.
    if (&other == this)
        return;
    owner = other.owner;
    elapsed = other.elapsed;
    timeToFlashing = other.timeToFlashing;
    flashCount = other.flashCount;
    repeating = other.repeating;
    running = other.running;
}

void FlashTimer::SetTimeToFlashing(float seconds) {
    // Zero, negative values and not-a-number leave the earlier duration in place, so a bad value
    // cannot make the flash period zero.
    if (seconds > 0)
        timeToFlashing = seconds;
}

void FlashTimer::SetFlashCount(int count) {
    // Zero is accepted here and means no flashing: FlashPicture then returns the calm picture.
    if (count >= 0)
        flashCount = count;
}

void FlashTimer::Start(bool repeat) {
    elapsed = 0;
    running = true;
    repeating = repeat;
}

void FlashTimer::Stop() {
    running = false;
    // A flash can end on the red picture, so the normal one is put back. If the mouse is still
    // over the bubble, the next HitTestIfHoverable brings the highlight back.
    if (owner && owner->GetAnimationIndex() != kNormalPicture)
        owner->SetAnimationState(kNormalPicture);
}

int FlashTimer::FlashPicture(float elapsed, float timeToFlashing, int flashCount, bool hovered) {
    const int calm = hovered ? kHighlightPicture : kNormalPicture;
    if (flashCount <= 0 || !(timeToFlashing > 0))
        return calm;
    // One period is a red half followed by a calm half. With 2 seconds and 4 flashes a period
    // lasts 0.5: at 0.6 the remainder is 0.1, a fifth of the period, so red shows; at 0.9 it is
    // 0.4, four fifths, so the calm picture shows.
    const float period = timeToFlashing / static_cast<float>(flashCount);
    float t = elapsed;
    while (t >= period)
        t -= period;
    return t / period <= 0.5f ? 2 : calm;
}

void FlashTimer::Update() {
    if (!owner || !running)
        return;
    // Time is counted in fixed steps of 0.01 for each update, not measured, so a round of 1 second
    // takes about 100 updates.
    elapsed += 0.01f;
    if (elapsed >= timeToFlashing) {
        // The round is over: it goes on while the customer is down to one heart.
        if (const std::shared_ptr<Customer> customer = owner->GetOwner()) {
            // The hearts decide at the end of a round and overwrite the flag that Start was given.
            repeating = customer->GetHearts() <= 1;
            if (repeating)
                Start(true);
            else
                Stop();
        }
        return;
    }
    const int picture = FlashPicture(elapsed, timeToFlashing, flashCount, owner->IsHovered());
    // The picture is switched only when it differs, so the animation is not selected anew on each
    // update.
    if (owner->GetAnimationIndex() != picture)
        owner->SetAnimationState(picture);
}

bool FlashTimer::Load(const TiXmlElement* element) {
    const TiXmlElement* child = element ? element->FirstChildElement("FlashTimer") : nullptr;
    if (!child)
        return false;
    float seconds = 0;
    if (!GetXmlFloatAttr(child, "timeToFlashing", seconds))
        return false;
    // Applied at once: the new duration stays even when flashCount turns out to be missing and the
    // result is false.
    SetTimeToFlashing(seconds);
    int count = 0;
    if (!GetXmlIntAttr(child, "flashCount", count))
        return false;
    SetFlashCount(count);
    return true;
}

// --- BubblePlus -------------------------------------------------------------------

void BubblePlus::Draw(Graphics* g, bool dragging) {
    if (!active || (hideWhileDragging && dragging))
        return;
    // Positions are relative to the owner. With the owner at (100, 50), a position of (10, 5) and
    // a big shift of (-3, -3), the big picture is drawn at (107, 52) and the small one at (110,
    // 55).
    const Point base = owner ? Point(owner->GetX(), owner->GetY()) : Point();
    Image* picture = big ? bigImage.get() : image.get();
    if (!picture)
        return;
    const Point shift = big ? bigShift : Point();
    for (const Point& p : positions)
        g->DrawImage(picture, base.x + p.x + shift.x, base.y + p.y + shift.y);
}

bool BubblePlus::Load(const TiXmlElement* element) {
    if (!element)
        return false;
    // Loading replaces the old positions instead of adding to them; a null element returns earlier
    // and leaves them alone.
    positions.clear();
    for (const TiXmlElement* child = element->FirstChildElement("Position"); child;
         child = child->NextSiblingElement("Position")) {
        Point p;
        GetXmlIntAttr(child, "x", p.x);
        GetXmlIntAttr(child, "y", p.y);
        positions.push_back(p);
    }
    return true;
}

// --- Bubble -----------------------------------------------------------------------

Bubble::Bubble()
    : ImageObject(DesignArea()), flashTimer(std::make_unique<FlashTimer>(this)),
      blinker(std::make_unique<UniqueDataBlinker>(this)) {
    SetClickable(true);
}

// Delegating to the default constructor gives the copy its own flash timer and blinker before
// Assign dereferences them.
Bubble::Bubble(const Bubble& other) : Bubble() {
    Assign(other);
}

Bubble::~Bubble() = default;

std::shared_ptr<CustomerBubble> Bubble::CloneBubble() const {
    auto copy = std::make_shared<Bubble>(*this);
    // Fetches the pictures again from the ids just copied, which also rebuilds the animation list
    // in its fixed order.
    copy->LoadImages();
    return copy;
}

void Bubble::Assign(const Bubble& other) {
    if (&other == this)
        return;
    CopyStateFrom(other);
    SetOwner(other.GetOwnerWeak());
    orderItems = other.orderItems;
    refused = other.refused;
    foodPositions = other.foodPositions;
    foodScales = other.foodScales;
    menuImage = other.menuImage;
    questionImage = other.questionImage;
    menuPosition = other.menuPosition;
    questionPosition = other.questionPosition;
    hovered = other.hovered;
    normalImageId = other.normalImageId;
    highlightImageId = other.highlightImageId;
    redImageId = other.redImageId;
    menuImageId = other.menuImageId;
    questionImageId = other.questionImageId;
    single = other.single;
    blinkColor = other.blinkColor;
    // Must come before SetHearts, which applies this model heart's animation to each copied heart.
    etalonHeart.Assign(other.etalonHeart);
    SetHearts(other.hearts);
    // A flash already running on this bubble goes on undisturbed; only an idle timer takes over
    // the other's settings. The owner copied with them is then set back to this bubble.
    if (!flashTimer->IsRunning()) {
        flashTimer->Assign(*other.flashTimer);
        flashTimer->SetOwner(this);
    }
    blinker->Assign(*other.blinker);
    blinker->SetBubble(this);
    SetHeartsOwner();
}

std::vector<std::shared_ptr<Customer>> Bubble::GetCustomers() const {
    std::vector<std::shared_ptr<Customer>> list;
    for (std::shared_ptr<Customer> c = GetOwner(); c; c = c->GetChild()) {
        // Stops at a customer already listed, so a chain of children that leads back into itself
        // cannot loop forever.
        if (std::find(list.begin(), list.end(), c) != list.end())
            break;
        list.push_back(c);
    }
    return list;
}

// --- Drawing ----------------------------------------------------------------------

void Bubble::Draw(Graphics* g) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner || owner->IsServed() || owner->IsOrderJustDone())
        return;
    // A bubble with animations but no current picture would be drawn without its background, so
    // the normal one is selected first.
    if (!GetImage() && GetAnimationCount() > 0)
        SelectAnimation(kNormalPicture);
    const int state = owner->GetState();
    if (state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
        state == CustomerState::Gone)
        return;
    ImageObject::Draw(g);
    if (owner->IsMenuGiven()) {
        // The bottom state is checked too, so the question stays while another state lies on top
        // of the reading.
        if (state == CustomerState::ReadingMenu || owner->GetBottomState() == CustomerState::ReadingMenu)
            DrawQuestion(g);
        else if (owner->AcceptsAnyFood() || owner->HasDeliriumOrder())
            DrawDelirium(g);
        else
            DrawOrder(g);
    } else {
        DrawMenuRequest(g);
    }
    DrawHearts(g);
    if (const std::shared_ptr<CustomerLocker> lock = GetLocker()) {
        // A locker made after the bubble (a customer locked later) learns its place here.
        lock->SetPositionKind(single ? 0 : 1);
        lock->DrawAt(g, GetX(), GetY());
    }
}

void Bubble::DrawMenuRequest(Graphics* g) {
    if (menuImage)
        g->DrawImage(menuImage.get(), GetX() + menuPosition.x, GetY() + menuPosition.y);
}

void Bubble::DrawQuestion(Graphics* g) {
    if (questionImage)
        g->DrawImage(questionImage.get(), GetX() + questionPosition.x, GetY() + questionPosition.y);
}

void Bubble::DrawHearts(Graphics* g) {
    for (const HeartRef& heart : hearts)
        heart->Draw(g);
}

void Bubble::DrawDelirium(Graphics* g) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (owner && (owner->AcceptsAnyFood() || owner->HasDeliriumOrder()))
        if (const CustomerEffectRef& delirium = owner->GetDelirium())
            delirium->Draw(g);
}

void Bubble::SetAnimationState(int index) {
    // An index without an animation is ignored, so a flash asking for the red picture does nothing
    // on a bubble whose images are not loaded.
    if (index >= 0 && index < GetAnimationCount())
        SelectAnimation(index);
}

void Bubble::Update() {
    ImageObject::Update();
    UpdateHearts();
    flashTimer->Update();
    if (const std::shared_ptr<CustomerLocker> lock = GetLocker())
        lock->Update();
    blinker->Update();
}

// --- Order ------------------------------------------------------------------------

void Bubble::RefreshOrder() {
    // Cleared before the owner is looked up, so a bubble without a customer ends up with no items
    // instead of old ones.
    ClearOrder();
    if (const std::shared_ptr<Customer> owner = GetOwner())
        orderItems = owner->GetCombinedOrder();
}

// Takes no food of its own: the answer is false for any food, and both the refusal and the
// caller's flag are reset.
bool Bubble::CheckFood(const FoodRef&, bool& complete) {
    refused = false;
    complete = false;
    return false;
}

// Places and scales are two lists joined by index, so they must grow and be cleared together.
void Bubble::AddFoodPosition(const Rect& place, float scale) {
    foodPositions.push_back(place);
    foodScales.push_back(scale);
}

void Bubble::ClearFoodPositions() {
    foodPositions.clear();
    foodScales.clear();
}

Rect Bubble::GetOrderBounds() const {
    Rect bounds;
    bool first = true;
    for (const FoodRef& item : orderItems) {
        if (!item)
            continue;
        const Rect r(item->GetX(), item->GetY(), item->GetWidth(), item->GetHeight());
        // The first item replaces the empty rectangle instead of being joined to it, which could
        // pull the origin into the result. Items at (10, 10) and (40, 10), both 20 by 20, give
        // (10, 10) with a size of 50 by 20.
        bounds = first ? r : bounds.BoundingUnion(r);
        first = false;
    }
    return bounds;
}

void Bubble::ClearDragTarget() {
    dragMatch = false;
    dragImage = nullptr;
}

void Bubble::FindDragTarget(ImageObject* held) {
    // Cleared first, so that holding something other than food, or food that matches nothing,
    // leaves no earlier match behind.
    ClearDragTarget();
    const auto* food = dynamic_cast<const Food*>(held);
    if (!food)
        return;
    // Only items with an addon can match, and it is the addon that is compared with the held food.
    // Further matches set the same picture again, so the loop need not stop.
    for (const FoodRef& item : orderItems)
        if (item && item->HasAddon() && item->GetAddon()->MatchesOrder(*food))
            SetDragMatch(*held);
}

void Bubble::SetDragMatch(ImageObject& held) {
    dragMatch = true;
    dragImage = held.GetAnimationImage(Food::BubblePictogram);
    // Food without a pictogram for the bubble is shown with its ordinary picture.
    if (!dragImage)
        dragImage = held.GetImage();
}

// --- The file ---------------------------------------------------------------------

bool Bubble::LoadTemplate(const TiXmlElement* element) {
    if (!element)
        return false;
    // Animations and food places are appended further on, so without clearing them a second load
    // would pile up duplicates.
    ClearAnimations();
    ClearFoodPositions();
    const TiXmlElement* images = element->FirstChildElement("Images");
    ReadImageId(images, "NormalImage", normalImageId);
    ReadImageId(images, "NormalHL", highlightImageId);
    ReadImageId(images, "NormalRed", redImageId);
    ReadImageId(images, "QuestionImage", questionImageId);
    ReadImageId(images, "MenuImage", menuImageId);
    etalonHeart.Assign(MakeEtalonHeart(element));
    if (const TiXmlElement* places = element->FirstChildElement("FoodPositions"))
        for (const TiXmlElement* place = places->FirstChildElement("FoodPosition"); place;
             place = place->NextSiblingElement("FoodPosition")) {
            Rect r;
            GetXmlIntAttr(place, "x", r.x);
            GetXmlIntAttr(place, "y", r.y);
            GetXmlIntAttr(place, "width", r.width);
            GetXmlIntAttr(place, "height", r.height);
            float scale = 1.0f;
            GetXmlFloatAttr(place, "scale", scale);
            AddFoodPosition(r, scale);
        }
    menuPosition = ReadPoint(element, "MenuPosition");
    questionPosition = ReadPoint(element, "QuestionPosition");
    hearts = ReadHearts(element->FirstChildElement("Hearts"));
    // The row has just been replaced, and the new hearts do not yet belong to this bubble.
    SetHeartsOwner();
    // Opaque black applies when BlinkColor is missing altogether. When the element exists, a
    // channel it leaves out counts as 255 instead.
    blinkColor = Color(0, 0, 0, 255);
    if (const TiXmlElement* colour = element->FirstChildElement("BlinkColor")) {
        int r = 255, gr = 255, b = 255, a = 255;
        GetXmlIntAttr(colour, "red", r);
        GetXmlIntAttr(colour, "green", gr);
        GetXmlIntAttr(colour, "blue", b);
        GetXmlIntAttr(colour, "alpha", a);
        // Channels from data are bytes; the blend multiplies them.
        auto channel = [](int value) { return std::clamp(value, 0, 255); };
        blinkColor = Color(channel(r), channel(gr), channel(b), channel(a));
    }
    return true;
}

void Bubble::LoadImages() {
    ClearAnimations();
    // The order is fixed, because the picture indices used for hovering and flashing rely on it.
    for (const std::wstring* id : {&normalImageId, &highlightImageId, &redImageId})
        AddAnimationWithOffset(SceneImageOf(*id), 0, 0, 1.0f, false);
    menuImage = SceneImageOf(menuImageId);
    questionImage = SceneImageOf(questionImageId);
    if (GetAnimationCount() > 0)
        SelectAnimation(kNormalPicture);
}

// --- Hearts -----------------------------------------------------------------------

void Bubble::SyncHearts(int count) {
    // The count is held to the hearts that exist. In a row of five, a count of 2 shows the first
    // two and hides the other three, 7 shows all five and -1 none.
    const int shown = std::clamp(count, 0, static_cast<int>(hearts.size()));
    for (int i = 0; i < static_cast<int>(hearts.size()); ++i) {
        if (i < shown)
            hearts[static_cast<size_t>(i)]->Appear();
        else
            hearts[static_cast<size_t>(i)]->Disappear();
    }
}

void Bubble::SyncHearts() {
    if (const std::shared_ptr<Customer> owner = GetOwner())
        SyncHearts(owner->GetHearts());
}

void Bubble::UpdateHearts() {
    for (const HeartRef& heart : hearts)
        heart->Update();
}

void Bubble::ApplyEtalonHeart() {
    for (const HeartRef& heart : hearts)
        heart->CopyAnimation(etalonHeart);
}

void Bubble::SetHeartsOwner() {
    for (const HeartRef& heart : hearts)
        heart->SetOwner(this);
}

void Bubble::SetHearts(const HeartRow& row) {
    HeartRow copies;
    // Empty entries are dropped here, since the other heart methods dereference each entry without
    // a test. The hearts are copied so that two bubbles never share one, as each heart knows its
    // owner.
    for (const HeartRef& heart : row)
        if (heart)
            copies.push_back(std::make_shared<Heart>(*heart));
    hearts.swap(copies);
    ApplyEtalonHeart();
    SetHeartsOwner();
}

// --- Flashing and blinking --------------------------------------------------------

void Bubble::StartFlashing(int repeat) {
    flashTimer->Start(repeat != 0);
}

void Bubble::StopFlashing() {
    flashTimer->Stop();
}

bool Bubble::IsFlashing() const {
    return flashTimer->IsRunning();
}

void Bubble::SetFlashRepeating(bool on) {
    flashTimer->SetRepeating(on);
}

bool Bubble::IsFlashRepeating() const {
    return flashTimer->IsRepeating();
}

void Bubble::SetFlashTimer(const FlashTimer& timer) {
    // Unlike Assign, this replaces the timer even while it runs, and takes over its running state
    // and elapsed time.
    flashTimer->Assign(timer);
    flashTimer->SetOwner(this);
}

void Bubble::StartBlink(const ActionTimer* countdown, int argument) {
    blinkArgument = argument;
    blinker->SetTimer(countdown);
}

void Bubble::StopBlink() {
    blinkArgument = 0;
    blinker->ClearTimer();
}

// --- Mouse ------------------------------------------------------------------------

bool Bubble::MouseDown(int x, int y, int button, int clickCount) {
    const std::shared_ptr<Customer> owner = GetOwner();
    // The base class test is called by name, so only the bubble's own picture counts for a click,
    // not the customer's.
    if (!owner || owner->IsLeaving() || !IsClickable() || !ImageObject::HitTest(x, y, 0, -1))
        return false;
    if (TheAppBase)
        TheAppBase->SetCursor(kClickTakenCursor);
    owner->OnClick();
    return true;
}

bool Bubble::HitTestIfHoverable(int x, int y) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner || owner->IsLeaving())
        return false;
    // Worked out anew on each call; when the customer is gone or leaving, the call has already
    // returned and the last value stays.
    hovered = false;
    bool hit = false;
    if (IsClickable() && ImageObject::HitTest(x, y, 0, -1)) {
        // The cursor of a click just taken is left as it is and not replaced by the hand.
        if (TheAppBase && TheAppBase->GetCursor() != kClickTakenCursor)
            TheAppBase->SetCursor(kHandCursor);
        hovered = true;
        hit = true;
    }
    // Pointing at the customer highlights the bubble as well but does not count as a hit, so the
    // result stays false there.
    if (owner->ImageObject::HitTest(x, y, 0, -1))
        hovered = true;
    const int picture = hovered ? kHighlightPicture : kNormalPicture;
    // While a flash runs, its timer chooses the picture and reads the hovered flag itself;
    // switching here too would make the two fight over it.
    if (picture != GetAnimationIndex() && !flashTimer->IsRunning())
        SetAnimationState(picture);
    return hit;
}

void Bubble::Deactivate() {
    SetClickable(false);
    SetHoverable(false);
}

// --- Locker and placing -----------------------------------------------------------

std::shared_ptr<CustomerLocker> Bubble::GetLocker() const {
    // A locker set on the bubble goes before the customer's. It is held weakly, so once it is
    // destroyed the customer's is used, or null if that is of another kind.
    if (std::shared_ptr<CustomerLocker> set = locker.lock())
        return set;
    if (const std::shared_ptr<Customer> owner = GetOwner())
        return std::dynamic_pointer_cast<CustomerLocker>(owner->GetLocker());
    return nullptr;
}

void Bubble::SetSingle(bool on) {
    // The flag is kept even without a locker, because Draw hands it to one that appears later.
    single = on;
    if (const std::shared_ptr<CustomerLocker> lock = GetLocker())
        lock->SetPositionKind(on ? 0 : 1);
}

} // namespace Kit
