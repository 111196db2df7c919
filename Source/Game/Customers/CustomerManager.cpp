/*
 * Runs the customers of a shop from their schedule to their departure. Day setup and work spots
 * are staged under a mutex and taken over by the next Update or Activate, which then works on its
 * own fields. Each active tick moves the arrival clock, spawns at most one due entry, plays queued
 * state animations, destroys those who leave, seats those who wait and, if anything changed,
 * places everyone again. A spawned customer is built from its library template, given an order,
 * paired with a child if its entry names one, and then seated with its bubble. The manager also
 * loads the templates for bubbles, boxes and effects, and answers console commands, often on
 * behalf of the current manager.
 */
#include "Game/Customers/CustomerManager.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/EntryBehaviours.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/OrderBox.h"
#include "Game/Customers/RescueBehaviours.h"
#include "Game/Levels/LevelManager.h"
#include "libCore/CommandListener.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <utility>

namespace Kit {

namespace {

// The spot getters return references, so a miss needs an empty object that outlives the call.
const WorkSpotList& NoSpots() {
    static const WorkSpotList none;
    return none;
}

const WorkSpotRef& NoSpot() {
    static const WorkSpotRef none;
    return none;
}

// The order must match the values of CustomerSpotKind: LoadSpots files a spot under the index of
// its name here, and GetSpots reads the lists by the enum value.
const wchar_t* const kSpotKindNames[kCustomerSpotKinds] = {L"customer", L"doubleCustomer", L"bubble",
                                                           L"money", L"box"};

// Shared by all managers, so two of them cannot give out the same id. The first id handed out is
// 1.
std::atomic<int> runningId{0};

} // namespace

int NextCustomerId() {
    return ++runningId;
}

// Inside the initialisers the names mean the parameters, not the members. A null seating falls
// back to QueueSeating, so the later calls through the member need no check.
CustomerManager::CustomerManager(CustomerPlayStyle style, std::unique_ptr<CustomerSeating> seating)
    : style(std::move(style)), seating(seating ? std::move(seating) : std::make_unique<QueueSeating>()) {
    // The command registry is made first, so that it outlives a manager that
    // lives to the program's end and unregisters its commands then.
    CommandListener::Instance();
}

CustomerManager::~CustomerManager() {
    // A manager that goes with its game's session while current is current no more:
    // the next game would otherwise reach it through the current manager.
    if (CurrentCustomerManager() == this)
        MakeCustomerManagerCurrent(nullptr);
    // The registry keeps this manager as a handler and would otherwise call a destroyed object.
    UnregisterCommands();
    if (CurrentCustomerHost() == this)
        SetCurrentCustomerHost(nullptr);
}

// --- The tick ----------------------------------------------------------------------

void CustomerManager::Update() {
    // Taken over before anything else, also while inactive, so that the rest of the tick already
    // works with the new schedule and spots.
    TakeOverStaged();
    ShowReportedErrors();
    if (!active)
        return;
    if (arrivalsOn) {
        // One tick adds 0.01 to the clock, so an entry with an arrival time of 2.5 falls due after
        // about 250 ticks. The clock stands still while arrivals are off.
        arrivalClock += 0.01f;
        TrySpawnNext();
    }
    // The order matters: animations play before their customers are destroyed, and seats are
    // released before the waiting customers ask for one. Placement comes last and so covers
    // everything the earlier steps changed.
    RunQueuedStateAnimations();
    ProcessPendingRemovals();
    ProcessPendingAdds();
    if (placementDirty) {
        // Cleared before the call, so that a request raised while placing is kept for the next
        // tick.
        placementDirty = false;
        PlaceCustomers();
    }
}

void CustomerManager::Activate(bool resetSeats) {
    // Staged data may bring a new maximum count, which the seat rebuild below has to use.
    TakeOverStaged();
    active = true;
    if (resetSeats)
        seating->Rebuild(customers, maxCustomerCount);
}

void CustomerManager::TakeOverStaged() {
    // A cheap look without the mutex, since on most ticks nothing is staged.
    if (!hasStaged.load())
        return;
    Staged taken;
    {
        // The lock covers only the move out of the staging area. ClearSchedule and
        // AddScheduleEntry below lock the same mutex themselves, and holding it here would
        // deadlock.
        std::lock_guard<std::mutex> lock(stagingMutex);
        taken = std::move(staged);
        staged = Staged{};
        hasStaged = false;
    }
    // Spots and schedule are staged independently; whichever was not staged keeps its present
    // content. The extra list after the last kind holds every spot whatever its kind.
    if (taken.spots) {
        for (int kind = 0; kind < kCustomerSpotKinds; ++kind)
            spots[static_cast<size_t>(kind)] = std::move((*taken.spots)[static_cast<size_t>(kind)]);
        allSpots = std::move((*taken.spots)[kCustomerSpotKinds]);
        placementDirty = true;
    }
    if (taken.hasSchedule) {
        // Without a reset the new entries go behind the existing ones and their times continue
        // from the last arrival.
        if (taken.resetSchedule)
            ClearSchedule();
        SetMaxCustomerCount(taken.maxCount);
        AppendEntries(taken.entries);
    }
}

void CustomerManager::ReportError(const std::wstring& title, const std::wstring& text) {
    // Errors are only collected here and shown by the next Update, so loading code can report
    // without opening anything itself.
    std::lock_guard<std::mutex> lock(stagingMutex);
    errors.emplace_back(title, text);
}

void CustomerManager::ShowReportedErrors() {
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    {
        std::lock_guard<std::mutex> lock(stagingMutex);
        // Swapped out so that ShowError runs without the lock; an error reported from inside it
        // would otherwise wait for this very mutex.
        shown.swap(errors);
    }
    for (const auto& [title, text] : shown)
        CurrentCustomerShop().ShowError(title, text);
}

// --- Schedule ----------------------------------------------------------------------

std::vector<CustomerPrototypeRef> CustomerManager::DayEntries(const SublevelRef& day) {
    std::vector<CustomerPrototypeRef> entries;
    // Phone entries are left out when the day has no phone equipment. Their delay goes with them,
    // because AddScheduleEntry sums only the entries it gets: with delays 5, 10 (phone) and 5 the
    // last customer comes at 10 instead of 20.
    const bool phone = HasPhoneOrders();
    for (const CustomerPrototypeRef& entry : day->GetCustomerPrototypes())
        if (entry && (phone || !IsPhoneEntry(*entry)))
            entries.push_back(entry);
    return entries;
}

void CustomerManager::SetupForSublevel(const SublevelRef& day, bool reset) {
    if (!day)
        return;
    // Gathered before locking, since this asks the shop and the library.
    std::vector<CustomerPrototypeRef> entries = DayEntries(day);
    std::lock_guard<std::mutex> lock(stagingMutex);
    // A reset, or the first setup since the last takeover, starts a fresh list; a further call
    // without reset adds its day behind the one already staged. A reset that is still waiting
    // stays in force for such an addition, while the maximum count is that of the latest day.
    if (reset || !staged.hasSchedule) {
        staged.resetSchedule = reset || staged.resetSchedule;
        staged.entries.clear();
    }
    staged.hasSchedule = true;
    staged.maxCount = day->GetMaxCustomerCount();
    staged.entries.insert(staged.entries.end(), entries.begin(), entries.end());
    hasStaged = true;
}

void CustomerManager::SetupForCurrentSublevel() {
    SetupForSublevel(CurrentCustomerShop().GetCurrentSublevel(), true);
}

void CustomerManager::AppendEntries(const std::vector<CustomerPrototypeRef>& entries) {
    for (const CustomerPrototypeRef& entry : entries)
        AddScheduleEntry(entry, entry->GetDeltaTime());
}

void CustomerManager::AddScheduleEntry(const CustomerPrototypeRef& entry, float delay) {
    if (!entry)
        return;
    // Delays are relative to the entry before: 3, 2 and 4 become the arrival times 3, 5 and 9.
    const float time = arrivalTimes.empty() ? delay : arrivalTimes.back() + delay;
    // CollectScheduledImageIds reads the schedule under this mutex, so changes to it are made
    // under it too.
    std::lock_guard<std::mutex> lock(stagingMutex);
    schedule.push_back(entry);
    arrivalTimes.push_back(time);
}

void CustomerManager::ClearSchedule() {
    {
        // The two lists run in parallel by index and have to be emptied together.
        std::lock_guard<std::mutex> lock(stagingMutex);
        schedule.clear();
        arrivalTimes.clear();
    }
    PrepareSchedule();
}

void CustomerManager::PrepareSchedule() {
    schedule.reserve(50);
    arrivalTimes.reserve(50);
    // Clock and index go back together; an index left over from the old schedule would skip the
    // first entries of the new one.
    arrivalClock = 0;
    nextEntry = 0;
    ResetCounters();
}

bool CustomerManager::TrySpawnNext() {
    // While the shop is full the clock in Update keeps running, so overdue entries come in one per
    // tick once there is room. The max keeps a negative count from turning into a huge unsigned
    // one.
    if (GetCustomerCount() >= static_cast<unsigned>(std::max(maxCustomerCount, 0)))
        return false;
    if (nextEntry >= schedule.size()) {
        if (!looping || schedule.empty())
            return false;
        // The schedule starts over (a relaxed day); the customers served and lost
        // are the day's and go on counting.
        arrivalClock = 0;
        nextEntry = 0;
    }
    // The result below says that there was room and an entry left, not that somebody came: it is
    // also true while the next entry is not yet due.
    if (arrivalTimes[nextEntry] <= arrivalClock)
        SpawnScheduled();
    return true;
}

void CustomerManager::SpawnScheduled() {
    // Held by its own reference, because making a customer calls into the shop, which can stop
    // arrivals or close, and the entry must last until the end of this function.
    const CustomerPrototypeRef entry = schedule[nextEntry];
    if (IsPhoneEntry(*entry)) {
        CurrentCustomerShop().OfferPhoneCall(entry);
    } else if (const CustomerRef customer = CreateCustomer(*entry)) {
        // A running id: a looping schedule spawns its entries again, and tasks that
        // name a customer by id must never reach another.
        customer->SetId(NextCustomerId());
        AddCustomer(customer);
    }
    // Moves on even if no customer could be made; otherwise one entry with an unknown template
    // would be tried on every tick and block those behind it.
    ++nextEntry;
}

bool CustomerManager::HasPhoneOrders() {
    // Phone orders exist only if some phone customer's template name is also listed in the
    // equipment of the day.
    const std::vector<std::wstring> equipment = CurrentCustomerShop().GetDayEquipment();
    const auto templates = CustomerLibrary::Instance().GetTemplates();
    for (const auto& [key, kind] : *templates)
        if (kind && kind->IsPhoneCustomer() && WStringListContains(kind->name, equipment))
            return true;
    return false;
}

bool CustomerManager::IsPhoneEntry(const CustomerPrototype& entry) const {
    const CustomerTemplateRef kind = CustomerLibrary::Instance().FindTemplate(entry.GetName());
    // An entry whose template is unknown counts as an ordinary one.
    return kind && kind->IsPhoneCustomer();
}

// --- Customers ---------------------------------------------------------------------

CustomerRef CustomerManager::MakeCustomerFromTemplate(const std::wstring& name, int difficulty) {
    const CustomerTemplateRef kind = CustomerLibrary::Instance().FindTemplate(name);
    if (!kind)
        return nullptr;
    CustomerRef customer = CurrentCustomerShop().NewCustomer(style.kind);
    if (!customer)
        return nullptr;
    // The template comes first and the difficulty record is then added on top of its properties.
    customer->TakeTemplate(*kind);
    // -1 means that no difficulty applies and the template's values stay as they are. Any other
    // number must have a record, or no customer is made at all.
    if (difficulty == -1)
        return customer;
    const std::shared_ptr<CustomerProperties> record = CustomerLibrary::Instance().FindDifficulty(difficulty);
    if (!record)
        return nullptr;
    customer->AddProperties(*record);
    customer->SetDifficulty(difficulty);
    return customer;
}

CustomerRef CustomerManager::PairWithChild(const CustomerRef& customer, const CustomerPrototype& entry) {
    // The child goes through CreateCustomer like its parent and so gets its own order, and even a
    // child of its own if its entry names one. If it cannot be made, the customer comes alone.
    if (const auto& childEntry = entry.GetChildPrototype())
        if (CustomerRef child = CreateCustomer(*childEntry)) {
            customer->SetChild(child);
            child->SetParent(customer);
        }
    customer->SetState(CustomerState::WaitingForMenu, false);
    return customer;
}

CustomerRef CustomerManager::CreateCustomer(const CustomerPrototype& entry) {
    // The fashion shop has its own path, since there an order can fail and the stock can run out.
    if (style.making == CustomerPlayStyle::Making::Fashion)
        return CreateFashionCustomer(entry);
    CustomerRef customer = MakeCustomerFromTemplate(entry.GetName(), entry.GetDifficulty());
    if (!customer)
        return nullptr;
    // Only the plain style lets the entry override the template here. A special position of -1
    // means that the entry names none and the template's value stays.
    if (style.making == CustomerPlayStyle::Making::Plain) {
        CustomerProperties& properties = customer->GetProperties();
        if (entry.GetSpecialPosition() != -1)
            properties.specialPosition = entry.GetSpecialPosition();
        properties.useText = entry.UseText();
        properties.useColor = entry.UseColor();
    }
    customer->SetUniqueDataList(entry.GetUniqueDataList());
    // The overrides and unique data are in place by now, so the order is made for the complete
    // customer.
    CurrentCustomerShop().GenerateOrder(style.kind, entry, *customer);
    return PairWithChild(customer, entry);
}

CustomerRef CustomerManager::CreateFashionCustomer(const CustomerPrototype& entry) {
    CustomerShop& shop = CurrentCustomerShop();
    if (!shop.IsFashionShopActive())
        return nullptr;
    // With nothing left to sell, the customer that would have come next closes the shop instead.
    // Arrivals stop first, so that no further entry is tried.
    if (!shop.HasClothesLeft()) {
        StopArrivals();
        shop.CloseShop();
        return nullptr;
    }
    CustomerRef customer = MakeCustomerFromTemplate(entry.GetName(), entry.GetDifficulty());
    if (!customer)
        return nullptr;
    CustomerProperties& properties = customer->GetProperties();
    if (entry.GetSpecialPosition() != -1)
        properties.specialPosition = entry.GetSpecialPosition();
    properties.useText = entry.UseText();
    properties.useColor = entry.UseColor();
    customer->SetUniqueDataList(entry.GetUniqueDataList());
    // An order that cannot be made drops the customer, unlike in CreateCustomer, where the result
    // is not looked at.
    if (!shop.GenerateOrder(style.kind, entry, *customer))
        return nullptr;
    return PairWithChild(customer, entry);
}

bool CustomerManager::AddCustomer(const CustomerRef& customer) {
    if (!customer)
        return false;
    // A negative seat means that there is no room. Nothing has been set up by then, so the caller
    // can simply let the customer go.
    const int seat = seating->Take(customers, customer, maxCustomerCount);
    if (seat < 0)
        return false;
    customer->SetSeatIndex(seat);
    CustomerShop& shop = CurrentCustomerShop();
    const WorkSpotRef& spot = GetSpot(CustomerSpotKind::Customer, static_cast<unsigned>(seat));
    PlaceAt(*customer, spot, true, false);
    if (iceTemplate)
        customer->SetIce(iceTemplate);
    if (style.queue) {
        customer->SetClickable(true);
        customer->SetHoverable(true);
    }
    if (lockerTemplate)
        customer->CreateLocker(lockerTemplate);
    customer->SetBoxIfAny(CustomerLibrary::Instance().GetBoxTemplate().get());
    // Without a spot for this seat the customer is still added, with -1 in place of a layer, and
    // PlaceAt has left its position alone.
    shop.AddToScreen(customer, spot ? spot->layer : -1);
    customer->Enter();
    // MakeBubble chooses by the child and the state the customer has after Enter.
    MakeBubble(customer);
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble())) {
        const WorkSpotRef& at = GetSpot(CustomerSpotKind::Bubble, static_cast<unsigned>(seat));
        PlaceAt(*bubble, at, false, false);
        if (at)
            bubble->SetMirrored(at->flip);
        shop.AddToScreen(bubble, at ? at->layer : -1);
    }
    // Comes after the seating, so the newcomer is already among the customers; ApplyInteraction
    // leaves it out by its address.
    ApplyInteraction(*customer);
    OnSeated(customer);
    // Only the customer and its bubble have been placed so far. The full placement also handles a
    // child, the money and the box.
    placementDirty = true;
    return true;
}

void CustomerManager::MakeBubble(const CustomerRef& customer) {
    // The double bubble, index 1, is used only in a queue, for a customer with a child that is
    // waiting to order; everything else gets the single one.
    const int index =
        style.queue && customer->GetChild() && customer->GetState() == CustomerState::WaitingForOrder ? 1 : 0;
    const CustomerBubbleRef bubbleTemplate = CustomerLibrary::Instance().GetBubbleTemplate(index);
    if (!bubbleTemplate)
        return;
    // The template is shared through the library, so each customer needs a bubble of its own.
    CustomerBubbleRef bubble = bubbleTemplate->CloneBubble();
    if (!bubble)
        return;
    customer->SetBubble(bubble);
    if (const auto shown = std::dynamic_pointer_cast<Bubble>(bubble))
        shown->SetSingle(index == 0);
    bubble->RefreshOrder();
}

void CustomerManager::PlaceAt(ImageObject& object, const WorkSpotRef& spot, bool bottomCentre, bool second) {
    if (!spot)
        return;
    // Bottom centre means that the spot marks where the object stands: for a spot at (200, 300)
    // and an object of 80 by 120 the top left corner goes to (160, 180). Otherwise the spot itself
    // is the corner. `second` picks the spot's other pair of coordinates, used for the bubble of a
    // pair.
    const float x = static_cast<float>(second ? spot->x1 : spot->x);
    const float y = static_cast<float>(second ? spot->y1 : spot->y);
    if (bottomCentre)
        object.SetPositionF(x - static_cast<float>(object.GetWidth()) * 0.5f,
                            y - static_cast<float>(object.GetHeight()), true);
    else
        object.SetPositionF(x, y, true);
}

void CustomerManager::ShowAt(const std::shared_ptr<ImageObject>& object, const WorkSpotRef& spot) {
    if (object && spot)
        CurrentCustomerShop().AddToScreen(object, spot->layer);
}

bool CustomerManager::QueueCustomer(const CustomerRef& customer) {
    // A customer waiting twice would be seated twice, so a repeat is refused.
    if (!customer || std::find(pendingAdds.begin(), pendingAdds.end(), customer) != pendingAdds.end())
        return false;
    pendingAdds.push_back(customer);
    return true;
}

bool CustomerManager::RemoveCustomer(Customer* customer) {
    if (!customer)
        return false;
    if (customer->IsServed())
        ++served;
    else
        ++lost;
    // Only customers in a seat can leave, and only once. The customer is not destroyed here, since
    // the call may come from its own code: it keeps its seat until ProcessPendingRemovals, but no
    // longer takes clicks, and HoldsCustomer and FindCustomerById already treat it as gone.
    const auto entry = std::find_if(customers.begin(), customers.end(),
                                    [customer](const CustomerRef& seat) { return seat.get() == customer; });
    if (entry == customers.end())
        return false;
    if (std::find(pendingRemovals.begin(), pendingRemovals.end(), *entry) != pendingRemovals.end())
        return false;
    customer->SetClickable(false);
    customer->SetHoverable(false);
    pendingRemovals.push_back(*entry);
    CurrentCustomerShop().PostCommand(L"tutorial_notify(customer_leaves)");
    return true;
}

bool CustomerManager::DestroyCustomer(Customer* customer) {
    if (!customer)
        return false;
    // This reference keeps the customer alive after the seating has let go of it, for all the
    // steps below.
    CustomerRef held;
    for (const CustomerRef& seat : customers)
        if (seat.get() == customer)
            held = seat;
    if (!held)
        return false;
    // Read before the release, because the equipment of this seat is reset after it.
    const int seat = held->GetSeatIndex();
    held->ClearUniqueData();
    seating->Release(customers, *held);
    CustomerShop& shop = CurrentCustomerShop();
    if (style.cursorShop)
        shop.ResetSeatEquipment(seat);
    bool removed = true;
    // The call stands before `&& removed` on purpose: the other way round, one failed removal
    // would skip all the later ones.
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(held->GetBubble()))
        removed = shop.RemoveFromScreen(bubble) && removed;
    removed = HideMoneyOf(*held) && removed;
    removed = shop.RemoveFromScreen(held) && removed;
    // A queue shows the child as an object of its own, which has to be taken off separately. The
    // customers who remain are then placed anew.
    if (style.queue) {
        if (held->GetChild())
            removed = shop.RemoveFromScreen(held->GetChild()) && removed;
        shop.TrimCustomerImages();
        placementDirty = true;
    }
    // Done only after the bubble and the money have left the screen, as they are reached through
    // the customer.
    held->ClearBubbleAndMoney();
    // Its queued state animations go with it.
    stateNotices.erase(std::remove_if(stateNotices.begin(), stateNotices.end(),
                                      [&held](const StateNotice& notice) {
                                          // Notices of customers that no longer exist are swept
                                          // out along the way.
                                          const CustomerRef who = notice.customer.lock();
                                          return !who || who == held;
                                      }),
                       stateNotices.end());
    return removed;
}

void CustomerManager::ClearCustomers() {
    // An icon still carried belongs to the day that ends.
    carriedIcon.reset();
    seating->Clear(customers);
    // These lists hold references of their own; left filled, they would carry customers and money
    // of this day into the next.
    shownMoney.clear();
    pendingAdds.clear();
    pendingRemovals.clear();
    stateNotices.clear();
}

CustomerRef CustomerManager::GetCustomerAt(unsigned index) const {
    // Null stands both for an index past the end and for an empty seat.
    return index < customers.size() ? customers[index] : nullptr;
}

bool CustomerManager::HoldsCustomer(const Customer* customer) const {
    if (!customer)
        return false;
    const auto isIt = [customer](const CustomerRef& entry) {
        // A child counts as held through its parent, and since the same test runs over the pending
        // removals, it stops counting as soon as the parent leaves.
        return entry && (entry.get() == customer || entry->GetChild().get() == customer);
    };
    return std::any_of(customers.begin(), customers.end(), isIt) &&
           std::none_of(pendingRemovals.begin(), pendingRemovals.end(), isIt);
}

CustomerRef CustomerManager::FindCustomerById(int id) const {
    for (const CustomerRef& entry : customers)
        if (entry && entry->GetId() == id)
            // A customer that has left is found no more for anything that books
            // money (a second task collecting it).
            return std::find(pendingRemovals.begin(), pendingRemovals.end(), entry) == pendingRemovals.end()
                       ? entry
                       : nullptr;
    return nullptr;
}

bool CustomerManager::CanServeCustomerAt(unsigned index) const {
    const CustomerRef customer = GetCustomerAt(index);
    // Being handed the menu is not enough; the customer must also have finished reading it.
    return customer && customer->GetState() != CustomerState::ReadingMenu && customer->IsMenuGiven();
}

void CustomerManager::SetMaxCustomerCount(int count) {
    // A count of -3 becomes 0, which lets nobody in, and anything above kMaxSeats is cut to that
    // limit.
    maxCustomerCount = std::clamp(count, 0, kMaxSeats);
}

void CustomerManager::ApplyInteraction(const Customer& newcomer) {
    const int value = newcomer.GetProperties().interaction;
    // Zero means that this customer does not affect the others.
    if (value == 0)
        return;
    for (const CustomerRef& other : CustomerSeats(customers))
        if (other && other.get() != &newcomer)
            other->React(value, newcomer.GetTemplateName());
}

void CustomerManager::NotifyTv(int channel, int hearts) {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (customer)
            customer->ReactToTv(channel, hearts);
}

void CustomerManager::ShopClosed() {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (customer)
            customer->ShopClosed();
}

bool CustomerManager::IsOnlyMoneyLeft() const {
    // An empty shop gives false: at least one customer must be there, and each one present must
    // have put down money.
    bool anyone = false;
    for (const CustomerRef& customer : customers) {
        if (!customer)
            continue;
        if (!customer->GetMoney())
            return false;
        anyone = true;
    }
    return anyone;
}

void CustomerManager::TakeMoneyLeft() {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (customer && customer->GetMoney())
            customer->TakeMoney();
}

void CustomerManager::HoldAllPatience(bool on) {
    for (const CustomerRef& customer : customers)
        if (customer)
            customer->SetPatienceHeldByBubble(on);
}

void CustomerManager::SetBreakForAll(bool on) {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (customer)
            customer->SetOnBreak(on);
}

void CustomerManager::PlaceCustomers() {
    for (size_t j = 0; j < customers.size(); ++j) {
        const CustomerRef& customer = customers[j];
        if (!customer)
            continue;
        const auto seat = static_cast<unsigned>(j);
        // Seats may have shifted since the last placement, so the index is taken anew from the
        // position in the list before any spot is looked up.
        customer->SetSeatIndex(static_cast<int>(j));
        const WorkSpotRef& spot = GetSpot(CustomerSpotKind::Customer, seat);
        PlaceAt(*customer, spot, true, false);
        if (style.queue)
            ShowAt(customer, spot);
        const CustomerRef& child = customer->GetChild();
        if (style.queue && child) {
            child->SetSeatIndex(static_cast<int>(j));
            const WorkSpotRef& partner = GetSpot(CustomerSpotKind::DoubleCustomer, seat);
            PlaceAt(*child, partner, true, false);
            ShowAt(child, partner);
        }
        if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble())) {
            const WorkSpotRef& at = GetSpot(CustomerSpotKind::Bubble, seat);
            // In a queue, the bubble of a customer with a child uses the second position of the
            // spot.
            PlaceAt(*bubble, at, false, style.queue && child);
            if (at)
                bubble->SetMirrored(at->flip);
            if (style.queue)
                customer->GetBubble()->RefreshOrder();
            ShowAt(bubble, at);
        }
        PlaceMoneyAndBox(*customer, seat);
        customer->RestartIce();
        // Outside a queue the neighbours are looked up here. A queue does it in
        // LetBehavioursLookAround, after everyone has a new seat index.
        if (!style.queue)
            customer->FindNeighbours();
    }
    LetBehavioursLookAround();
}

bool CustomerManager::TriggerFortuneTeller() {
    for (const CustomerRef& customer : CustomerSeats(customers)) {
        // Only the first suitable customer is triggered. One that is already leaving is passed
        // over, so that it is not pulled back into the shop.
        if (!customer || !customer->FindUniqueData<FortuneTeller>() || IsLeavingState(customer->GetState()))
            continue;
        customer->SetState(CustomerState::Special, false);
        if (const CustomerRef& child = customer->GetChild())
            child->SetState(CustomerState::Special, false);
        return true;
    }
    return false;
}

void CustomerManager::DetachIntoPair(Customer& customer) {
    // The bubble leaves the screen before it is dropped, since afterwards it can no longer be
    // reached through the customer. The customer itself stays on the screen and counts neither as
    // served nor as lost; only its seat is given up.
    if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer.GetBubble()))
        CurrentCustomerShop().RemoveFromScreen(bubble);
    customer.DropBubble();
    seating->Release(customers, customer);
    placementDirty = true;
}

void CustomerManager::ShowPairBubble(const CustomerRef& customer) {
    if (!customer)
        return;
    const CustomerBubbleRef pairTemplate = CustomerLibrary::Instance().GetBubbleTemplate(1);
    // Outside a queue, or without a template for pairs, the present bubble stays and is only
    // refreshed.
    CustomerBubbleRef bubble = style.queue && pairTemplate ? pairTemplate->CloneBubble() : nullptr;
    if (bubble) {
        CustomerShop& shop = CurrentCustomerShop();
        // The old bubble must go before SetBubble replaces it, or it would stay on the screen with
        // no customer pointing to it.
        if (const auto old = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble()))
            shop.RemoveFromScreen(old);
        customer->SetBubble(bubble);
        if (const auto pair = std::dynamic_pointer_cast<Bubble>(bubble))
            pair->SetSingle(false);
        if (const auto shown = std::dynamic_pointer_cast<ImageObject>(bubble)) {
            const WorkSpotRef& at =
                GetSpot(CustomerSpotKind::Bubble, static_cast<unsigned>(customer->GetSeatIndex()));
            PlaceAt(*shown, at, false, true);
            shop.AddToScreen(shown, at ? at->layer : -1);
        }
        placementDirty = true;
    }
    if (customer->GetBubble())
        customer->GetBubble()->RefreshOrder();
    customer->RefreshBubble();
}

void CustomerManager::RemoveScenarioHolders() {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (customer)
            customer->RemoveUniqueData(customer->FindUniqueData<ScenarioHolder>());
}

void CustomerManager::RefreshFoodHints() {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (const auto bubble =
                customer ? std::dynamic_pointer_cast<FPSBubble>(customer->GetBubble()) : nullptr)
            if (bubble->IsHeldFoodWanted())
                bubble->SetAnimationState(1);
}

void CustomerManager::OnFoodPicked(const FoodRef& food) {
    // Each bubble checks whether the picked food concerns it; OnFoodDropped takes that mark away
    // again from all of them.
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (const auto bubble = customer ? std::dynamic_pointer_cast<Bubble>(customer->GetBubble()) : nullptr)
            bubble->CheckDragTarget(food.get());
}

void CustomerManager::OnFoodDropped(const FoodRef& /*food*/) {
    for (const CustomerRef& customer : CustomerSeats(customers))
        if (const auto bubble = customer ? std::dynamic_pointer_cast<Bubble>(customer->GetBubble()) : nullptr)
            bubble->ClearDragTarget();
}

void CustomerManager::LetBehavioursLookAround() {
    // Behaviours that watch their neighbours look again once everyone is seated.
    for (const CustomerRef& customer : CustomerSeats(customers)) {
        if (!customer)
            continue;
        if (style.queue)
            customer->FindNeighbours();
        customer->RetargetBehaviours();
    }
}

void CustomerManager::PlaceMoneyAndBox(Customer& customer, unsigned seat) {
    if (const std::shared_ptr<Money>& money = customer.GetMoney()) {
        const WorkSpotRef& at = GetSpot(CustomerSpotKind::Money, seat);
        PlaceAt(*money, at, true, false);
        if (at)
            money->SetMirrored(at->flip);
        // Shown until its customer goes, also when it was taken before: the
        // customer lets go of it at once.
        if (std::find(shownMoney.begin(), shownMoney.end(), money) == shownMoney.end())
            shownMoney.push_back(money);
        CurrentCustomerShop().AddToScreen(money, at ? at->layer : -1);
    }
    // The customer updates and draws its box (also while the lid closes after it
    // has left); the manager stands it on the seat's box spot.
    if (const std::shared_ptr<Box>& box = customer.GetBox()) {
        const WorkSpotRef& at = GetSpot(CustomerSpotKind::Box, seat);
        PlaceAt(*box, at, true, false);
        if (at)
            box->SetMirrored(at->flip);
    }
}

bool CustomerManager::HideMoneyOf(const Customer& customer) {
    bool removed = true;
    for (auto entry = shownMoney.begin(); entry != shownMoney.end();) {
        const std::shared_ptr<Customer> owner = (*entry)->GetOwner();
        // Money that has lost its owner is removed together with this customer's; only that of
        // other customers stays.
        if (owner && owner.get() != &customer) {
            ++entry;
            continue;
        }
        removed = CurrentCustomerShop().RemoveFromScreen(*entry) && removed;
        // The erase already yields the next entry, so the loop advances by itself only for money
        // that stays.
        entry = shownMoney.erase(entry);
    }
    return removed;
}

// --- Work spots --------------------------------------------------------------------

void CustomerManager::LoadSpots(const std::wstring& screen) {
    // Built completely before the lock is taken. A spot that allows several kinds appears in
    // several lists, all sharing one copy, and the extra last list takes every spot.
    std::array<WorkSpotList, kCustomerSpotKinds + 1> lists;
    for (const WorkSpot& spot : CurrentCustomerShop().GetScreenWorkSpots(screen)) {
        auto copy = std::make_shared<WorkSpot>(spot);
        for (int kind = 0; kind < kCustomerSpotKinds; ++kind)
            if (copy->Allows(kSpotKindNames[kind]))
                lists[static_cast<size_t>(kind)].push_back(copy);
        // The reference is moved away only here, after the loop above has finished with it.
        lists[kCustomerSpotKinds].push_back(std::move(copy));
    }
    std::lock_guard<std::mutex> lock(stagingMutex);
    // Replaces spots that were staged but not yet taken over; unlike schedules, they are not added
    // together.
    staged.spots = std::move(lists);
    hasStaged = true;
}

const WorkSpotList& CustomerManager::GetSpots(CustomerSpotKind kind) const {
    const int index = static_cast<int>(kind);
    // A value outside the known kinds gives the empty list, so GetSpot yields a null spot and
    // PlaceAt then does nothing.
    return index >= 0 && index < kCustomerSpotKinds ? spots[static_cast<size_t>(index)] : NoSpots();
}

const WorkSpotRef& CustomerManager::GetSpot(CustomerSpotKind kind, unsigned index) const {
    const WorkSpotList& list = GetSpots(kind);
    return index < list.size() ? list[index] : NoSpot();
}

// --- State animations, removals, additions -----------------------------------------

void CustomerManager::QueueStateAnimation(const std::weak_ptr<Customer>& customer, int state) {
    // The weak reference keeps a waiting animation from holding on to a customer that has left.
    stateNotices.push_back({customer, state});
}

void CustomerManager::RunQueuedStateAnimations() {
    std::deque<StateNotice> now;
    // Working on a swapped list leaves anything queued by these animations for the next tick, so
    // animations that queue each other cannot loop here forever.
    now.swap(stateNotices);
    for (const StateNotice& notice : now)
        if (const CustomerRef customer = notice.customer.lock())
            customer->PlayStateAnimation(notice.state);
}

void CustomerManager::ProcessPendingRemovals() {
    std::deque<CustomerRef> leaving;
    // The local list keeps the customers alive while DestroyCustomer works with bare pointers, and
    // a removal asked for meanwhile does not disturb this loop.
    leaving.swap(pendingRemovals);
    for (const CustomerRef& customer : leaving)
        DestroyCustomer(customer.get());
}

void CustomerManager::ProcessPendingAdds() {
    std::deque<CustomerRef> coming;
    coming.swap(pendingAdds);
    // Seats are given in order of waiting. The first customer that finds none ends the loop, since
    // those behind would find the shop full as well.
    for (const CustomerRef& customer : coming)
        if (!AddCustomer(customer))
            break;
}

bool CustomerManager::HasDailySpecial() const {
    return LevelManager::Instance().HasDailySpecial();
}

float CustomerManager::GetDailyOrderPrice() const {
    return LevelManager::Instance().GetDailyOrderPrice();
}

void CustomerManager::CustomerLeavesAngry(Customer& customer) {
    if (style.cursorShop && style.kind == CustomerBubbleKind::Cursor)
        CurrentCustomerShop().ResetSeatEquipment(customer.GetSeatIndex());
}

// --- Files -------------------------------------------------------------------------

bool CustomerManager::Init() {
    ClearSchedule();
    CustomerLibrary& library = CustomerLibrary::Instance();
    // The chain stops at the first loader that fails, so the later files are then not read at all.
    const bool loaded =
        library.LoadTemplates() && library.LoadDifficulties() && LoadBubbleTemplates() && LoadBoxTemplate();
    // Said when the day runs: without its customers it cannot be won.
    if (!loaded)
        ReportError(L"Customers", L"The customers' files could not be read (the log names the file): no "
                                  L"customer comes to the shop.");
    return loaded;
}

CustomerBubbleRef CustomerManager::LoadBubble(const std::wstring& file) {
    if (style.kind == CustomerBubbleKind::Heroine && CurrentCustomerShop().IsFashionShopActive())
        ReportError(
            L"Customer manager error",
            L"Wron call of 'TPSCustomerManager::LoadBubble' must be 'ShopCustomerManager::LoadBubble'");
    CustomerLibrary& library = CustomerLibrary::Instance();
    // Reading is left to functions registered in the library; without one for bubbles there is
    // nothing that could build the object.
    const CustomerObjectReaders readers = library.GetReaders();
    TiXmlDocument document;
    if (!readers.bubble || !library.ReadDocument(file, document))
        return nullptr;
    const TiXmlElement* element = document.FirstChildElement("Bubble");
    if (!element)
        return nullptr;
    // Heroine and Shop managers read bubbles of their own kind. The others take the kind of the
    // current manager if there is one, so the file fits the manager that is in use.
    CustomerBubbleKind kind = style.kind;
    if (kind != CustomerBubbleKind::Heroine && kind != CustomerBubbleKind::Shop)
        if (CustomerManager* current = CurrentCustomerManager())
            kind = current->GetStyle().kind;
    return readers.bubble(kind, *element);
}

bool CustomerManager::LoadBubbleTemplates() {
    CustomerLibrary& library = CustomerLibrary::Instance();
    const std::wstring folder = CustomerFiles::kBubbles;
    const CustomerBubbleRef single = LoadBubble(folder + style.singleBubble);
    const CustomerBubbleRef twin = LoadBubble(folder + style.doubleBubble);
    // Stored even when null: a file that fails leaves no bubble from an earlier load behind, and
    // MakeBubble then makes none.
    library.SetBubbleTemplate(single, 0);
    library.SetBubbleTemplate(twin, 1);
    // The effect templates report their own files; they do not decide about the
    // bubbles.
    LoadIceTemplate();
    LoadDudeDeliriumTemplate();
    LoadMutationTemplate();
    LoadLockerTemplate();
    return single && twin;
}

void CustomerManager::ForgetBubbleTemplates() {
    CustomerLibrary& library = CustomerLibrary::Instance();
    library.SetBubbleTemplate(nullptr, 0);
    library.SetBubbleTemplate(nullptr, 1);
    iceTemplate.reset();
    dudeDeliriumTemplate.reset();
    mutationTemplate.reset();
    lockerTemplate.reset();
}

bool CustomerManager::LoadLockerTemplate() {
    const auto reader = CustomerLibrary::Instance().GetReaders().locker;
    const std::wstring file =
        style.lockerFile.empty() ? std::wstring() : CustomerFiles::kFolder + style.lockerFile;
    // Null when there is no reader or it fails; AddCustomer then gives its customers no locker.
    lockerTemplate = reader ? reader(file) : nullptr;
    return lockerTemplate != nullptr;
}

bool CustomerManager::LoadIceTemplate() {
    const auto reader = CustomerLibrary::Instance().GetReaders().ice;
    // As with the locker, a null template only means that new customers come without ice.
    iceTemplate = reader ? reader(std::wstring()) : nullptr;
    return iceTemplate != nullptr;
}

bool CustomerManager::LoadDudeDeliriumTemplate() {
    const auto reader = CustomerLibrary::Instance().GetReaders().delirium;
    dudeDeliriumTemplate = reader ? reader(std::wstring()) : nullptr;
    return dudeDeliriumTemplate != nullptr;
}

bool CustomerManager::LoadMutationTemplate() {
    const auto reader = CustomerLibrary::Instance().GetReaders().mutation;
    mutationTemplate = reader ? reader(std::wstring()) : nullptr;
    return mutationTemplate != nullptr;
}

bool CustomerManager::LoadJackDelirium(const std::wstring& file) {
    const auto reader = CustomerLibrary::Instance().GetReaders().delirium;
    jackDeliriumTemplate = reader ? reader(file) : nullptr;
    return jackDeliriumTemplate != nullptr;
}

bool CustomerManager::LoadBoxTemplate() {
    return LoadBoxTemplateFile(CustomerFiles::kBoxes + style.boxFile);
}

bool CustomerManager::LoadBoxTemplateFile(const std::wstring& file) {
    CustomerLibrary& library = CustomerLibrary::Instance();
    const auto reader = library.GetReaders().box;
    std::shared_ptr<Box> box;
    // Boxes come in two kinds only: Shop keeps its own and every other style, Heroine included,
    // reads the Cursor one.
    if (reader)
        box = reader(style.kind == CustomerBubbleKind::Shop ? CustomerBubbleKind::Shop
                                                            : CustomerBubbleKind::Cursor,
                     file);
    // A box file that fails leaves the customers without a box.
    library.SetBoxTemplate(box);
    return box != nullptr;
}

void CustomerManager::LoadCustomerImages(std::vector<std::wstring> ids) {
    CustomerLibrary& library = CustomerLibrary::Instance();
    // The order is fixed: old images go first, then the templates are read, because collecting the
    // ids needs them, and the preload comes last. A reader that is not set just skips its step.
    const CustomerObjectReaders readers = library.GetReaders();
    if (readers.unloadCustomerImages)
        readers.unloadCustomerImages();
    library.LoadTemplates();
    // An empty list means the images of the scheduled customers; a list that was passed in is used
    // as it is.
    if (ids.empty())
        CollectScheduledImageIds(ids);
    if (readers.preloadImage)
        for (const std::wstring& id : ids)
            readers.preloadImage(id);
}

void CustomerManager::CollectScheduledImageIds(std::vector<std::wstring>& out) const {
    // A set of lower case names, so that a customer who comes ten times, or is spelled with other
    // capitals, is looked up once.
    std::set<std::wstring> names;
    {
        std::lock_guard<std::mutex> lock(stagingMutex);
        // A staged schedule is preferred, since it is the one about to run. The inner loop follows
        // the chain of children, who need images too. The library is asked only after the lock is
        // released.
        const std::vector<CustomerPrototypeRef>& entries = staged.hasSchedule ? staged.entries : schedule;
        for (const CustomerPrototypeRef& entry : entries)
            for (const CustomerPrototype* at = entry.get(); at; at = at->GetChildPrototype().get())
                names.insert(LowerCaseCopyW(at->GetName()));
    }
    CustomerLibrary& library = CustomerLibrary::Instance();
    for (const std::wstring& name : names)
        if (const CustomerTemplateRef kind = library.FindTemplate(name))
            for (const auto& [state, animation] : kind->animations)
                if (animation)
                    out.push_back(animation->GetImageId());
}

// --- Commands ----------------------------------------------------------------------

void CustomerManager::RegisterCommands() {
    CommandListener& registry = CommandListener::Instance();
    registry.RegisterCommand(L"load_box_template", this, L"load_box_template(filename)");
    registry.RegisterCommand(L"load_double_bubble", this, L"load_double_bubble(filename)");
    registry.RegisterCommand(L"load_single_bubble", this, L"load_single_bubble(filename)");
    // Managers with heroine commands leave these two out, and HandleCommand returns for them
    // before it gets that far.
    if (!style.heroineCommands) {
        registry.RegisterCommand(L"load_jack_delirium", this, L"");
        registry.RegisterCommand(L"select_customer_manager", this, L"");
    }
    registered = true;
}

void CustomerManager::UnregisterCommands() {
    // Makes a second call harmless, as well as the destructor's call for a manager that never
    // registered.
    if (!registered)
        return;
    CommandListener::Instance().UnregisterHandler(this);
    registered = false;
}

std::wstring CustomerManager::SafeFile(const std::wstring& file) const {
    // A name that is refused comes back empty, which HandleCommand takes as the sign to load
    // nothing.
    if (file.empty() || !IsSafeDataPath(file)) {
        OutputDebugFormat("customer manager: refused the file \"%s\" (outside the data folder)\n",
                          NarrowString(file).c_str());
        return std::wstring();
    }
    return file;
}

void CustomerManager::HandleCommand(const std::wstring& name, const std::wstring& arguments) {
    const ParsedCommand command(name, arguments);
    const bool hasArgument = command.ArgCount() > 0 && !command.Arg(0).empty();
    // Commands are registered for one manager but act on the current one, which may be another.
    // Heroine managers act on themselves.
    CustomerManager* current = style.heroineCommands ? this : CurrentCustomerManager();
    if (!current)
        return;
    if (name == L"load_box_template") {
        // Without an argument the box file named by the manager's style is loaded again; the
        // bubble commands need a file name.
        if (!hasArgument) {
            current->LoadBoxTemplate();
        } else {
            const std::wstring file = SafeFile(command.Arg(0));
            if (!file.empty())
                current->LoadBoxTemplateFile(file);
        }
    } else if (name == L"load_double_bubble" || name == L"load_single_bubble") {
        if (!hasArgument)
            return;
        const std::wstring file = SafeFile(command.Arg(0));
        if (!file.empty())
            CustomerLibrary::Instance().SetBubbleTemplate(current->LoadBubble(file),
                                                          name == L"load_double_bubble" ? 1 : 0);
    } else if (style.heroineCommands) {
        return;
    } else if (name == L"load_jack_delirium") {
        if (!hasArgument)
            return;
        const std::wstring file = SafeFile(command.Arg(0));
        if (!file.empty())
            current->LoadJackDelirium(file);
    } else if (name == L"select_customer_manager") {
        if (hasArgument)
            SelectCustomerManager(command.Arg(0));
    } else if (name == L"load_bubble_templates") {
        if (hasArgument)
            current->LoadBubbleTemplates();
    }
}

// --- The carried icon ----------------------------------------------------------------

void CustomerManager::DropCarriedIcon() {
    // Cleared first: the icon's removal may ask the manager again.
    const std::shared_ptr<CarriedIcon> icon = std::move(carriedIcon);
    carriedIcon.reset();
    if (icon)
        icon->Remove();
}

void CustomerManager::ReleaseCarriedIcon() {
    // Unlike a plain drop, the owner of the icon is used first, and the local reference keeps the
    // icon alive during that call.
    if (const std::shared_ptr<CarriedIcon> icon = carriedIcon)
        icon->UseOwner();
    DropCarriedIcon();
}

// --- Reset -------------------------------------------------------------------------

void CustomerManager::Reset() {
    ClearCustomers();
    {
        std::lock_guard<std::mutex> lock(stagingMutex);
        // A setup that was not taken over yet is dropped as well; otherwise the next Update would
        // bring the old day back after the reset.
        staged = Staged{};
        hasStaged = false;
        schedule.clear();
        arrivalTimes.clear();
    }
    for (WorkSpotList& list : spots)
        list.clear();
    allSpots.clear();
    // The library is shared, so this also clears what other managers look up there.
    CustomerLibrary::Instance().Reset();
}

} // namespace Kit
