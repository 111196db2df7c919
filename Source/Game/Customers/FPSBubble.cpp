/*
 * Turns a customer's order into rows of food components with a status beside each, checks served
 * food against them and draws the outcome. RefreshOrder builds the rows, the active pluses and the
 * dish icons together; CheckFood then writes the statuses that DrawComponents shows as ticks and
 * crosses. Rows and columns are matched purely by index, so components and statuses have to keep
 * the same shape. Hovering and clicking also reach the equipment at the customer's seat. The pizza
 * variant builds on the same path and adds a ready picture and a hold on the customer's patience.
 */
#include "Game/Customers/FPSBubble.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/FPSCustomer.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/FoodService.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

constexpr const char* kTickImage = "IMAGE_BUBBLES_CHECK";
constexpr const char* kWrongImage = "IMAGE_BUBBLES_WRONG";

// A null element yields a default Point, so callers can pass the result of FirstChildElement
// unchecked.
Point ReadXY(const TiXmlElement* element) {
    Point point;
    if (element) {
        GetXmlIntAttr(element, "x", point.x);
        GetXmlIntAttr(element, "y", point.y);
    }
    return point;
}

// Both drinks, or both foods.
bool SameCategory(const Food& a, const Food& b) {
    return a.IsDrink() == b.IsDrink();
}

// The first-time lessons of some components.
void PostFirstTimeTutorials(const Food& component) {
    // Lowering the id makes the comparisons ignore its case. Egg and fish count only when cooked,
    // so a raw one posts no lesson.
    const std::wstring id = LowerCaseCopyW(component.GetId());
    const wchar_t* tutorial = nullptr;
    if (id == L"milk")
        tutorial = L"TutorialFirstTimeMilkShake";
    else if (id == L"egg" && component.IsCooked())
        tutorial = L"TutorialFirstTimeOmelet";
    else if (id == L"fish" && component.IsCooked())
        tutorial = L"TutorialFirstTimeFish";
    if (tutorial)
        CommandListener::Instance().PostCommand(std::wstring(L"activate_tutorial(") + tutorial + L")");
}

} // namespace

FPSBubble::FPSBubble() = default;

// The base is default-constructed and Assign does all the copying. Inside this constructor the
// call reaches FPSBubble::Assign even while a PizzaBubble is being built, so the derived copy
// constructor has to call its own Assign.
FPSBubble::FPSBubble(const FPSBubble& other) : Bubble() {
    Assign(other);
}

FPSBubble::~FPSBubble() = default;

std::shared_ptr<CustomerBubble> FPSBubble::CloneBubble() const {
    auto copy = std::make_shared<FPSBubble>(*this);
    // Assign does not copy bigPlusImage, so the clone needs this lookup before it can draw the
    // plus between two dish icons.
    copy->LoadImages();
    return copy;
}

void FPSBubble::Assign(const Bubble& source) {
    if (&source == this)
        return;
    Bubble::Assign(source);
    // A source of another bubble type hands over only the common part copied above; the fields
    // below keep their values.
    const auto* other = dynamic_cast<const FPSBubble*>(&source);
    if (!other)
        return;
    components = other->components;
    statuses = other->statuses;
    plusImageId = other->plusImageId;
    bigPlusImageId = other->bigPlusImageId;
    pluses = other->pluses;
    // The pluses came from another bubble and must belong to this one.
    for (BubblePlus& plus : pluses)
        plus.SetOwner(this);
    singlePosition = other->singlePosition;
    firstPosition = other->firstPosition;
    secondPosition = other->secondPosition;
    plusPosition = other->plusPosition;
    tickImage = other->tickImage;
    wrongImage = other->wrongImage;
    orderTimer = other->orderTimer;
    prototypes.clear();
    // Each icon is copied into a new object, so the two bubbles share none. The dereference relies
    // on SetPrototypes never storing a null.
    for (const FoodPrototypeRef& prototype : other->prototypes)
        prototypes.push_back(std::make_shared<FoodPrototype>(*prototype));
}

// --- The file ------------------------------------------------------------------------

bool FPSBubble::LoadTemplate(const TiXmlElement* element) {
    if (!element)
        return false;
    if (const TiXmlElement* images = element->FirstChildElement("Images"))
        if (const TiXmlElement* plus = images->FirstChildElement("PlusImage")) {
            GetXmlStringAttr(plus, "imageID", plusImageId);
            GetXmlStringAttr(plus, "bigPlusImageID", bigPlusImageId);
        }
    pluses.clear();
    // A big shift applies only to the pluses of its own group, but all groups feed one list in
    // file order, which is the order ActivatePluses indexes.
    for (const TiXmlElement* group = element->FirstChildElement("Pluses"); group;
         group = group->NextSiblingElement("Pluses")) {
        const Point shift = ReadXY(group->FirstChildElement("BigPlusShift"));
        for (const TiXmlElement* e = group->FirstChildElement("Plus"); e; e = e->NextSiblingElement("Plus")) {
            BubblePlus plus;
            if (!plus.Load(e))
                continue;
            plus.SetBigShift(shift);
            plus.SetActive(true, false);
            pluses.push_back(plus);
        }
    }
    for (BubblePlus& plus : pluses)
        plus.SetOwner(this);
    LoadOrderPrototypes(element->FirstChildElement("OrderPrototypes"));
    // Past the null check, the common part alone decides the result; missing images, pluses or
    // layouts do not fail the load.
    return Bubble::LoadTemplate(element);
}

void FPSBubble::LoadOrderPrototypes(const TiXmlElement* element) {
    if (!element)
        return;
    float wait = 1.0f;
    GetXmlFloatAttr(element, "waitTime", wait);
    orderTimer.SetDuration(wait); // a negative time is ignored
    if (const TiXmlElement* single = element->FirstChildElement("SinglePrototype"))
        singlePosition = ReadXY(single->FirstChildElement("Position"));
    // The double layout needs both dishes' places.
    const TiXmlElement* pair = element->FirstChildElement("DoublePrototype");
    const TiXmlElement* first = pair ? pair->FirstChildElement("FirstPosition") : nullptr;
    const TiXmlElement* second = pair ? pair->FirstChildElement("SecondPosition") : nullptr;
    if (first && second) {
        firstPosition = ReadXY(first);
        secondPosition = ReadXY(second);
        plusPosition = ReadXY(pair->FirstChildElement("PlusPosition"));
    }
}

// Looks the pictures up by the ids LoadTemplate read, so it has to run after it. All pluses share
// the same two pictures.
void FPSBubble::LoadImages() {
    Bubble::LoadImages();
    const SharedImageRef plus = SceneImages().GetImage(NarrowString(plusImageId));
    bigPlusImage = SceneImages().GetImage(NarrowString(bigPlusImageId));
    tickImage = SceneImages().GetImage(kTickImage);
    wrongImage = SceneImages().GetImage(kWrongImage);
    for (BubblePlus& each : pluses) {
        each.SetImage(plus);
        each.SetBigImage(bigPlusImage);
    }
}

// --- Order ---------------------------------------------------------------------------

std::deque<FoodRef> FPSBubble::ComponentsOf(const FoodRef& item) {
    std::deque<FoodRef> parts;
    if (!item)
        return parts;
    // A base with add-ons is left out unless it is of a pizza-shop type. With two add-ons, a
    // pizza-shop food gives three parts and another food gives two; a food without add-ons gives
    // itself.
    if (item->HasPizzaShopType() || !item->HasAddon())
        parts.push_back(item);
    for (FoodRef above = item->GetAddon(); above; above = above->GetAddon())
        parts.push_back(above);
    return parts;
}

void FPSBubble::ClearOrder() {
    Bubble::ClearOrder();
    // The component rows are not cleared here, so readers of statuses check their bounds and do
    // not assume a status for each component.
    statuses.clear();
}

void FPSBubble::RefreshOrder() {
    Bubble::RefreshOrder();
    // The equipment serving the customer's seat alone is its shown item (the last
    // of several).
    if (const auto customer = std::dynamic_pointer_cast<FPSCustomer>(GetOwner()))
        for (const EquipmentRef& slot :
             EquipmentManager::Instance().CollectByCustomerIndex(customer->GetSeatIndex(), true))
            customer->SetShownItem(slot);
    statuses.clear();
    components.clear();
    for (BubblePlus& plus : pluses)
        plus.SetActive(false, false);
    size_t plusIndex = 0;
    std::vector<std::wstring> ids;
    for (const FoodRef& item : GetOrderItems()) {
        std::deque<FoodRef> parts = ComponentsOf(item);
        if (parts.empty())
            continue;
        ids.push_back(item->GetId());
        // A dish of n parts takes n places in the plus list: n - 1 small pluses inside it and one
        // for the big plus before the next dish. For dishes of 3 and 2 parts, the first lights
        // pluses 0 and 1 and moves the index to 3; the second lights plus 3 and the big plus at 2.
        ActivatePluses(plusIndex, parts.size() - 1, item->IsDrink(), false);
        if (plusIndex > 0)
            ActivatePluses(plusIndex - 1, 1, false, true);
        plusIndex += parts.size();
        for (const FoodRef& part : parts) {
            part->ShowImage(part->IsCooked() ? Food::IconImageCooked : Food::IconImage);
            PostFirstTimeTutorials(*part);
        }
        // The row is sized before the move on the next line, which leaves parts without its foods.
        statuses.emplace_back(parts.size(), Waiting);
        components.push_back(std::move(parts));
    }
    SetPrototypes(ids);
}

void FPSBubble::SetPrototypes(const std::vector<std::wstring>& ids) {
    prototypes.clear();
    for (const std::wstring& id : ids) {
        const FoodPrototypeRef& found = FoodManager::Instance().GetFoodPrototype(id);
        if (!found)
            break;
        // The found prototype belongs to the food manager, so the picture is loaded into a copy
        // and the manager's object stays as it was.
        auto copy = std::make_shared<FoodPrototype>(*found);
        copy->LoadImage();
        prototypes.push_back(copy);
    }
}

void FPSBubble::ActivatePluses(size_t start, size_t count, bool hideWhileDragging, bool big) {
    // The range is lit as a whole or not at all: with four pluses, start 3 and count 2 ask for
    // five, so none is lit.
    if (start >= pluses.size() || start + count > pluses.size())
        return;
    for (size_t i = start; i < start + count; ++i) {
        pluses[i].SetActive(true, big);
        pluses[i].SetHideWhileDragging(hideWhileDragging);
    }
}

void FPSBubble::ResetStatusRow(size_t row) {
    // Resizes the row as well as resetting it, so it has one status for each component again.
    if (row < statuses.size() && row < components.size())
        statuses[row].assign(components[row].size(), Waiting);
}

void FPSBubble::ClearStatuses() {
    for (std::vector<int>& row : statuses)
        std::fill(row.begin(), row.end(), Waiting);
}

// A row without entries would count as complete, but RefreshOrder makes none, since it skips
// dishes that have no parts.
bool FPSBubble::IsRowComplete(size_t row) const {
    if (row >= statuses.size())
        return false;
    for (const int status : statuses[row])
        if (status != Delivered)
            return false;
    return true;
}

bool FPSBubble::SetStatus(int value, size_t row, size_t column) {
    if (row >= statuses.size() || column >= statuses[row].size())
        return false;
    statuses[row][column] = value;
    return true;
}

// Returns true when the food is not taken and false when all compared parts match, so a false
// result alone does not mean the dish is finished. If two correct parts are served for a dish of
// three, both are ticked, the third stays Waiting, and the result is false with complete false.
bool FPSBubble::CheckFood(const FoodRef& food, bool& complete) {
    complete = false;
    const std::shared_ptr<Customer> owner = GetOwner();
    if (owner) {
        const int state = owner->GetState();
        if (state == CustomerState::ReadingMenu || state == CustomerState::WaitingForMenu)
            return true;
        // A leaving customer can still have a drink checked; other food is turned away before any
        // status changes.
        if (owner->IsLeaving() && (!food || !food->IsDrink()))
            return true;
    }
    Bubble::CheckFood(food, complete);
    if (!food)
        return true;
    const CustomerOrder& items = GetOrderItems();
    size_t row = 0;
    for (; row < items.size() && row < components.size(); ++row)
        if (items[row] && SameCategory(*items[row], *food))
            break;
    if (row >= items.size() || row >= components.size())
        return true;
    // Old ticks and crosses go first, because the loop stops at a mismatch and would otherwise
    // leave earlier marks on the parts after it.
    ResetStatusRow(row);
    const std::deque<FoodRef> served = ComponentsOf(food);
    const std::deque<FoodRef>& wanted = components[row];
    for (size_t j = 0; j < wanted.size() && j < served.size(); ++j) {
        if (!wanted[j]->Matches(*served[j])) {
            SetStatus(Wrong, row, j);
            return true;
        }
        SetStatus(Delivered, row, j);
    }
    complete = IsRowComplete(row);
    return false;
}

// --- The cursor's food ----------------------------------------------------------------

bool FPSBubble::MouseDown(int x, int y, int button, int clickCount) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner || !IsClickable() || !ImageObject::HitTest(x, y, 0, -1))
        return false;
    // If no slot takes the held food, the click is not lost: it goes on to the base handling
    // below.
    if (TheFoodServiceHost().GetHeldFood() && owner->IsMenuGiven() &&
        owner->GetState() != CustomerState::ReadingMenu)
        for (const EquipmentRef& slot : OrderSlots())
            if (slot->AcceptHeldFood(x, y))
                return true;
    return Bubble::MouseDown(x, y, button, clickCount);
}

bool FPSBubble::IsHeldFoodWanted() const {
    const std::shared_ptr<Customer> owner = GetOwner();
    const FoodRef held = TheFoodServiceHost().GetHeldFood();
    if (!owner || !held)
        return false;
    for (const FoodRef& item : owner->GetCombinedOrder())
        if (item && item->HasAddon() && item->GetAddon()->MatchesOrder(*held))
            return true;
    return false;
}

bool FPSBubble::HitTestIfHoverable(int x, int y) {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner || owner->IsLeaving())
        return false;
    bool lit =
        ImageObject::HitTest(x, y, 0, -1) || IsHeldFoodWanted() || owner->ImageObject::HitTest(x, y, 0, -1);
    // The equipment is searched only when the cheaper tests have not lit the bubble already.
    if (!lit)
        for (const EquipmentRef& slot : OrderSlots())
            lit = lit || slot->IsBusy();
    SetHoveredState(lit);
    const int picture = lit ? 1 : 0;
    // SetAnimationState also changes the seat's equipment, so it is called only when the picture
    // really differs.
    if (picture != GetAnimationIndex())
        SetAnimationState(picture);
    return false;
}

void FPSBubble::SetAnimationState(int index) {
    Bubble::SetAnimationState(index);
    const auto customer = std::dynamic_pointer_cast<FPSCustomer>(GetOwner());
    // The conditional creates a new shared_ptr whose life the reference extends to the end of the
    // function, so the item cannot disappear while it is used here.
    const EquipmentRef& item = customer ? customer->GetShownItem() : nullptr;
    if (!item)
        return;
    const int state = customer->GetState();
    const bool leaving = state == CustomerState::LeavingServed || state == CustomerState::LeavingAngry ||
                         state == CustomerState::Gone;
    // Once the customer is leaving, its bubble no longer drives the item's picture. Only picture 2
    // is put back to 0, so the item does not stay in it after the customer.
    if (leaving) {
        if (item->GetAnimationIndex() == 2)
            item->SetAnimationIndex(0);
    } else if (index >= 0 && index <= 2) {
        item->SetAnimationIndex(index);
    }
}

void FPSBubble::FindDragTarget(ImageObject* held) {
    // Clearing first means that an empty cursor, a food that is no drink or an unwanted drink
    // leaves no target from an earlier call.
    ClearDragTarget();
    const auto* food = dynamic_cast<const Food*>(held);
    if (!food || !food->IsDrink())
        return;
    for (const FoodRef& item : GetOrderItems()) {
        if (!item || !item->IsDrink())
            continue;
        // A drink with an add-on is compared by that add-on, in line with ComponentsOf, which
        // drops such a base outside the pizza-shop types.
        const FoodRef& wanted = item->HasAddon() ? item->GetAddon() : item;
        if (wanted->MatchesOrder(*food)) {
            SetDragMatch(*held);
            return;
        }
    }
}

std::deque<EquipmentRef> FPSBubble::OrderSlots() const {
    const std::shared_ptr<Customer> owner = GetOwner();
    if (!owner)
        return {};
    return EquipmentManager::Instance().CollectByCustomerIndex(owner->GetSeatIndex(), true);
}

// --- Drawing --------------------------------------------------------------------------

void FPSBubble::StartOrderDisplay() {
    orderTimer.Start();
}

void FPSBubble::Update() {
    Bubble::Update();
    orderTimer.Update();
}

// The result tells DrawOrder whether to skip the components. With no icon, or more than two, it is
// false even while the timer runs, so the order is shown in parts at once.
bool FPSBubble::DrawPrototypes(Graphics* g) {
    if (!orderTimer.IsRunning())
        return false;
    const int x = GetX();
    const int y = GetY();
    if (prototypes.size() == 1) {
        prototypes[0]->Draw(g, x + singlePosition.x, y + singlePosition.y);
        return true;
    }
    if (prototypes.size() != 2)
        return false;
    prototypes[0]->Draw(g, x + firstPosition.x, y + firstPosition.y);
    prototypes[1]->Draw(g, x + secondPosition.x, y + secondPosition.y);
    if (bigPlusImage)
        g->DrawImage(bigPlusImage.get(), x + plusPosition.x, y + plusPosition.y);
    return true;
}

void FPSBubble::DrawOrder(Graphics* g) {
    if (DrawPrototypes(g))
        return;
    DrawComponents(g);
    for (BubblePlus& plus : pluses)
        plus.Draw(g, GetDragImage() != nullptr);
}

void FPSBubble::DrawComponents(Graphics* g) {
    // The tick picture comes from LoadImages; until it is there, no component is drawn at all.
    if (!tickImage)
        return;
    const std::deque<Rect>& places = GetFoodPositions();
    const std::vector<float>& scales = GetFoodScales();
    // While the cursor carries a wanted drink, the first drink shows it and the
    // others are left out.
    bool dragShown = false;
    // Counts across all rows, since places and scales are flat lists: after a dish of three parts,
    // the next dish starts at place 3. It advances in the loop header, so a skipped drink still
    // uses up its place.
    size_t r = 0;
    for (size_t row = 0; row < components.size(); ++row)
        for (size_t column = 0; column < components[row].size(); ++column, ++r) {
            if (r >= places.size())
                return;
            const FoodRef& part = components[row][column];
            const Rect& place = places[r];
            part->SetScale(r < scales.size() ? scales[r] : 1.0f);
            part->SetPositionF(static_cast<float>(GetX() + place.x), static_cast<float>(GetY() + place.y),
                               true);
            const int status =
                row < statuses.size() && column < statuses[row].size() ? statuses[row][column] : 0;
            Image* mark = status == Delivered ? tickImage.get()
                          : status == Wrong   ? wrongImage.get()
                                              : nullptr;
            if (part->IsDrink() && IsDragMatch()) {
                if (dragShown)
                    continue;
                dragShown = true;
                if (Image* drag = GetDragImage())
                    g->DrawImage(drag, part->GetX(), part->GetY());
                // Over the dragged drink a cross is never drawn, and a tick only when the drag
                // check is enabled and the part is delivered.
                if (!IsDragCheckEnabled() || status != Delivered)
                    mark = nullptr;
            } else {
                part->Draw(g);
            }
            if (mark) {
                // Half the spare width is used on both axes: in a place 40 wide, a mark 20 wide
                // sits 10 to the right and 10 down.
                const int d = (place.width - mark->GetWidth()) / 2;
                g->DrawImage(mark, GetX() + place.x + d, GetY() + place.y + d);
            }
        }
}

// --- The pizza shop's bubble ---------------------------------------------------------

PizzaBubble::PizzaBubble() = default;

// Starts from an empty FPSBubble and lets Assign copy the common, component and pizza parts in a
// single chain.
PizzaBubble::PizzaBubble(const PizzaBubble& other) : FPSBubble() {
    Assign(other);
}

PizzaBubble::~PizzaBubble() = default;

std::shared_ptr<CustomerBubble> PizzaBubble::CloneBubble() const {
    auto copy = std::make_shared<PizzaBubble>(*this);
    copy->LoadImages();
    return copy;
}

void PizzaBubble::Assign(const Bubble& source) {
    if (&source == this)
        return;
    FPSBubble::Assign(source);
    if (const auto* other = dynamic_cast<const PizzaBubble*>(&source)) {
        // LoadImages does not look this picture up, so a clone has only what it takes from its
        // source until its next RefreshOrder.
        readyImage = other->readyImage;
        inOven = other->inOven;
    }
}

void PizzaBubble::RefreshOrder() {
    FPSBubble::RefreshOrder();
    inOven = false;
    // Dropped before the lookup, so an empty order does not go on showing the previous pizza.
    readyImage.reset();
    const CustomerOrder& items = GetOrderItems();
    if (!items.empty() && items.front())
        readyImage = SceneImages().GetImage(NarrowString(items.front()->GetReadyImage()));
}

bool PizzaBubble::DrawPrototypes(Graphics* g) {
    // The base returns false both when the timer has stopped and when it has no icons to draw.
    // Without this test the ready picture would also appear after the timer's end and hide the
    // components.
    if (!IsShowingDishes())
        return false;
    if (FPSBubble::DrawPrototypes(g))
        return true;
    if (!readyImage)
        return false;
    const Point& at = GetSinglePosition();
    // Centres the picture on the single position: with x at 40 and a width of 30, it starts at 25.
    g->DrawImage(readyImage.get(), GetX() + at.x - readyImage->GetWidth() / 2,
                 GetY() + at.y - readyImage->GetHeight() / 2);
    return true;
}

// Without an owner only the flag changes, and no patience is held.
void PizzaBubble::SetInOven(bool on) {
    inOven = on;
    if (const std::shared_ptr<Customer> owner = GetOwner())
        owner->SetPatienceHeldByBubble(on);
}

} // namespace Kit
