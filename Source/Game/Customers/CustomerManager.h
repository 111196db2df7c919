#pragma once

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerSeating.h"
#include "Game/Equipment/CarriedIcon.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Scene/WorkSpot.h"
#include "libCore/CommandHandler.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Kit {

class Money;

using WorkSpotRef = std::shared_ptr<WorkSpot>;
using WorkSpotList = std::deque<WorkSpotRef>;

// The kinds of work spot a seat uses, one list each; seat n uses entry n of every
// list.
enum class CustomerSpotKind { Customer = 0, DoubleCustomer = 1, Bubble = 2, Money = 3, Box = 4 };
constexpr int kCustomerSpotKinds = 5;

// What sets a play style apart: its seating, its bubble, box and locker files,
// its commands and the way it makes a customer.
struct CustomerPlayStyle {
    enum class Making { Plain, Heroine, Fashion };
    CustomerBubbleKind kind = CustomerBubbleKind::Cursor;
    bool queue = false;           // queue seating (else a fixed row of seats)
    std::wstring singleBubble;    // bubble files in the bubbles folder
    std::wstring doubleBubble;    //
    std::wstring boxFile;         // in the boxes folder
    std::wstring lockerFile;      // in the customers folder; empty: the locker's own
    bool cursorShop = false;      // boxes for customers, seat equipment reset on leaving
    bool heroineCommands = false; // answers only the box and bubble commands
    Making making = Making::Plain;
};

// The customers of the running day in one play style: the day's arrival
// schedule, the live customers in their seats, their bubbles and the work spots of
// the screen's layout. Each customer gets a copy of the bubble template (shown on
// the screen, which updates and draws it), of the box template (updated and drawn
// by the customer, stood on its seat's box spot) and of the lock sign; the money a
// customer leaves is shown on its seat's money spot, where a click takes it, until
// the customer is destroyed. Four managers exist, one per play style (see
// CustomerManagers.h), and one is current; it is the host of its customers.
//
// A day: the screen, while it loads (on the screen-loading thread), gives the
// manager its layout (LoadSpots) and day (SetupForSublevel); the manager takes
// them over at its next update on the main thread, so loading never changes what
// the main thread walks. Play starts with Activate(true) and StartArrivals. Each
// 10 ms tick (Update) the arrival clock advances by 0.01 s and at most one due
// entry arrives while places are free; customers that left are taken off the
// screen and the queue moves up. Customers get a running id that never repeats,
// also when the relaxed mode's schedule starts over.
//
// Main thread, except the loading calls named above.
class CustomerManager : public CustomerHost, public CommandHandler, public IconCarrier {
public:
    static constexpr int kDefaultMaxCustomers = 4;
    // Most seats a day may ask for.
    static constexpr int kMaxSeats = 64;

    CustomerManager(CustomerPlayStyle style, std::unique_ptr<CustomerSeating> seating);
    ~CustomerManager() override;
    CustomerManager(const CustomerManager&) = delete;
    CustomerManager& operator=(const CustomerManager&) = delete;

    const CustomerPlayStyle& GetStyle() const { return style; }

    // --- The tick --------------------------------------------------------------
    // Takes over what loading prepared and shows errors reported since; then, while
    // active: arrivals, queued state animations, removals, additions, placement.
    void Update();
    void Activate(bool resetSeats);
    void Deactivate() { active = false; }
    bool IsActive() const { return active; }
    void StartArrivals() { arrivalsOn = true; }
    void StopArrivals() { arrivalsOn = false; }
    // The shop has closed: every customer present hears it.
    void ShopClosed();
    // Customers are present, and every one of them is gone, its money left on
    // the counter.
    bool IsOnlyMoneyLeft() const;
    // The money left on the counter is taken, as a click on each would take it.
    void TakeMoneyLeft();
    bool AreArrivalsOn() const { return arrivalsOn; }

    // --- Schedule --------------------------------------------------------------
    // Any thread: the day's entries (telephone entries only when the day has a
    // phone) become the schedule at the next update; `reset` starts it afresh,
    // otherwise they are appended. The most customers at once is the day's.
    void SetupForSublevel(const SublevelRef& day, bool reset);
    void SetupForCurrentSublevel();
    // Entry times accumulate the delays.
    void AddScheduleEntry(const CustomerPrototypeRef& entry, float delay);
    void ClearSchedule();
    size_t GetScheduleLength() const { return schedule.size(); }
    float GetArrivalTime(size_t index) const { return index < arrivalTimes.size() ? arrivalTimes[index] : 0; }
    unsigned GetNextEntryIndex() const { return nextEntry; }
    float GetArrivalClock() const { return arrivalClock; }
    // Looping only with a schedule.
    void SetScheduleLooping(bool on) { looping = on && !schedule.empty(); }
    bool IsScheduleLooping() const { return looping; }
    // One arrival step: false when full, exhausted or nothing due.
    bool TrySpawnNext();
    bool HasPhoneOrders();
    bool IsPhoneEntry(const CustomerPrototype& entry) const;

    // --- Customers -------------------------------------------------------------
    CustomerRef MakeCustomerFromTemplate(const std::wstring& name, int difficulty);
    // A customer for a schedule entry, with its order, child and state 9.
    CustomerRef CreateCustomer(const CustomerPrototype& entry);
    // Seats the customer, gives it its bubble and shows it; false when full.
    bool AddCustomer(const CustomerRef& customer);
    // Adds it at the next update; false when queued already.
    bool QueueCustomer(const CustomerRef& customer);
    // The customer has left: counted as served or lost, no more clicks, taken off
    // at the next update. False (still counted) when it is not live or already
    // leaving.
    bool RemoveCustomer(Customer* customer);
    // Off the screen and out of its seat now; false when it holds no seat.
    bool DestroyCustomer(Customer* customer);
    // Every customer goes, with what was pending for them.
    void ClearCustomers();
    unsigned GetCustomerCount() const { return seating->Count(customers); }
    // The entry of a seat; null past the end or for a free seat.
    CustomerRef GetCustomerAt(unsigned index) const;
    const CustomerSeats& GetCustomers() const { return customers; }
    bool HoldsCustomer(const Customer* customer) const;
    // Null when none has the id or it is leaving (removed, gone at the next update).
    CustomerRef FindCustomerById(int id) const;
    bool HasCustomerAt(unsigned index) const { return GetCustomerAt(index) != nullptr; }
    bool CanServeCustomerAt(unsigned index) const;
    void SetMaxCustomerCount(int count);
    int GetMaxCustomerCount() const { return maxCustomerCount; }
    // Every other customer reacts to the newcomer's "interaction".
    void ApplyInteraction(const Customer& newcomer);
    void NotifyTv(int channel, int hearts);
    void HoldAllPatience(bool on);
    // The break power-up: every live customer is on a break, or back from it.
    void SetBreakForAll(bool on);
    // The first customer with a fortune teller that is not on its way out takes
    // its special pose (its child too); false when there is none.
    bool TriggerFortuneTeller();
    // The customer has joined another as its child: its bubble leaves the screen
    // and its seat is emptied (a fixed seat keeps its place, the count goes down).
    void DetachIntoPair(Customer& customer);
    // The parent of a pair shows the double bubble (the heroine's shop; others keep
    // theirs) with both orders.
    void ShowPairBubble(const CustomerRef& customer);
    // Every customer drops its first scenario holder (the arrivals it held go on).
    void RemoveScenarioHolders();

    // --- The food on the cursor (the shops served with the cursor) -------------
    // Every bubble that wants the food the cursor carries lights up.
    void RefreshFoodHints();
    // The cursor picked the food up: each bubble finds whether it shows it in
    // place of a drink of its order.
    void OnFoodPicked(const FoodRef& food);
    // The cursor let the food go: the bubbles forget it.
    void OnFoodDropped(const FoodRef& food);
    void SetPlacementDirty() { placementDirty = true; }
    bool IsPlacementDirty() const { return placementDirty; }
    // Every customer (its partner and bubble) to its seat's spots.
    void PlaceCustomers();

    // --- Counters --------------------------------------------------------------
    // The customers of the day served and lost (counted as they leave), from the
    // schedule's preparation on: a looping schedule does not start them over.
    int GetServedCount() const { return served; }
    int GetLostCount() const { return lost; }
    void ResetCounters() { served = lost = 0; }

    // --- Work spots ------------------------------------------------------------
    // Any thread: the layout's spots of the screen, taken over at the next update.
    void LoadSpots(const std::wstring& screen);
    const WorkSpotList& GetSpots(CustomerSpotKind kind) const;
    // The shared empty spot past the end.
    const WorkSpotRef& GetSpot(CustomerSpotKind kind, unsigned index) const;
    unsigned GetSpotCount(CustomerSpotKind kind) const {
        return static_cast<unsigned>(GetSpots(kind).size());
    }

    // --- Files -----------------------------------------------------------------
    // Start-up (the heroine's shop): the templates, difficulties, bubbles and box,
    // stopping at the first that fails.
    bool Init();
    // Each reports its own file: the bubble templates (both loaded), and the
    // locker, ice and mutation templates on their own.
    bool LoadBubbleTemplates();
    // The bubble templates and the templates LoadBubbleTemplates loads beside
    // them go, with the pictures they hold: a day loads them again.
    void ForgetBubbleTemplates();
    bool LoadLockerTemplate();
    bool LoadIceTemplate();
    bool LoadMutationTemplate();
    bool LoadJackDelirium(const std::wstring& file);
    // The dude's delirium, the delirium's default file.
    bool LoadDudeDeliriumTemplate();
    bool LoadBoxTemplate();
    bool LoadBoxTemplateFile(const std::wstring& file);
    // A bubble template of the manager's class from a file; null when it fails.
    CustomerBubbleRef LoadBubble(const std::wstring& file);
    // Any thread: the templates again, then the pictures of the named images (of
    // the schedule's customer kinds when none are named).
    void LoadCustomerImages(std::vector<std::wstring> ids);
    void CollectScheduledImageIds(std::vector<std::wstring>& out) const;
    const CustomerEffectRef& GetLockerTemplate() const { return lockerTemplate; }
    const CustomerEffectRef& GetIceTemplate() const { return iceTemplate; }
    const CustomerEffectRef& GetMutationTemplate() const { return mutationTemplate; }
    const CustomerEffectRef& GetJackDeliriumTemplate() const { return jackDeliriumTemplate; }
    const CustomerEffectRef& GetDudeDeliriumTemplate() const { return dudeDeliriumTemplate; }

    // --- Commands --------------------------------------------------------------
    void RegisterCommands();
    void UnregisterCommands();
    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override;
    // Any thread: an error shown in a message box at the next update.
    void ReportError(const std::wstring& title, const std::wstring& text);

    // Game reset: customers, schedule, spots and the shared tables go.
    void Reset();

    // --- The carried icon (IconCarrier) ----------------------------------------------
    bool IsCarrierActive() const override { return active; }
    bool HasCarriedIcon() const override { return carriedIcon != nullptr; }
    void SetCarriedIcon(std::shared_ptr<CarriedIcon> icon) override { carriedIcon = std::move(icon); }
    void DropCarriedIcon() override;
    void ReleaseCarriedIcon() override;

    // --- CustomerHost ------------------------------------------------------------
    void QueueStateAnimation(const std::weak_ptr<Customer>& customer, int state) override;
    void RemoveCustomer(Customer& customer) override { RemoveCustomer(&customer); }
    void RefreshPlacement() override { SetPlacementDirty(); }
    void CustomerLeavesAngry(Customer& customer) override;
    bool SkipMenuThroughFortuneTeller(Customer&) override { return TriggerFortuneTeller(); }
    // The current day's (LevelManager).
    bool HasDailySpecial() const override;
    float GetDailyOrderPrice() const override;

protected:
    virtual CustomerRef CreateFashionCustomer(const CustomerPrototype& entry);
    // After a customer took its seat (the pizza shop links the seat's server).
    virtual void OnSeated(const CustomerRef& customer) {}

private:
    struct StateNotice {
        std::weak_ptr<Customer> customer;
        int state;
    };
    struct Staged {
        std::optional<std::array<WorkSpotList, kCustomerSpotKinds + 1>> spots; // last: all
        bool resetSchedule = false;
        bool hasSchedule = false;
        std::vector<CustomerPrototypeRef> entries;
        int maxCount = kDefaultMaxCustomers;
    };

    void TakeOverStaged();
    void ShowReportedErrors();
    void SpawnScheduled();
    std::vector<CustomerPrototypeRef> DayEntries(const SublevelRef& day);
    void AppendEntries(const std::vector<CustomerPrototypeRef>& entries);
    void PrepareSchedule();
    void RunQueuedStateAnimations();
    void ProcessPendingRemovals();
    void ProcessPendingAdds();
    void MakeBubble(const CustomerRef& customer);
    void PlaceAt(ImageObject& object, const WorkSpotRef& spot, bool bottomCentre, bool second);
    void ShowAt(const std::shared_ptr<ImageObject>& object, const WorkSpotRef& spot);
    // The money left on the seat's money spot, shown; the box on the box spot.
    void PlaceMoneyAndBox(Customer& customer, unsigned seat);
    // Takes the customer's money (and money whose customer is gone) off the screen.
    bool HideMoneyOf(const Customer& customer);
    // After placing: behaviours pick their neighbours and targets again.
    void LetBehavioursLookAround();
    CustomerRef PairWithChild(const CustomerRef& customer, const CustomerPrototype& entry);
    std::wstring SafeFile(const std::wstring& file) const;

    CustomerPlayStyle style;
    std::unique_ptr<CustomerSeating> seating;
    std::deque<StateNotice> stateNotices;
    CustomerSeats customers;
    int maxCustomerCount = kDefaultMaxCustomers;
    bool active = false;
    std::deque<CustomerRef> pendingAdds;
    std::deque<CustomerRef> pendingRemovals;
    // The money on the screen, until its customer is destroyed.
    std::vector<std::shared_ptr<Money>> shownMoney;
    std::array<WorkSpotList, kCustomerSpotKinds> spots;
    WorkSpotList allSpots;
    std::vector<CustomerPrototypeRef> schedule;
    std::vector<float> arrivalTimes;
    unsigned nextEntry = 0;
    float arrivalClock = 0;
    bool placementDirty = false;
    bool arrivalsOn = false;
    std::shared_ptr<CarriedIcon> carriedIcon;
    CustomerEffectRef lockerTemplate;
    CustomerEffectRef iceTemplate;
    CustomerEffectRef mutationTemplate;
    CustomerEffectRef jackDeliriumTemplate;
    CustomerEffectRef dudeDeliriumTemplate;
    int served = 0;
    int lost = 0;
    bool looping = false;
    bool registered = false;

    mutable std::mutex stagingMutex; // guards `staged` and `errors`
    Staged staged;
    std::atomic<bool> hasStaged{false};
    std::vector<std::pair<std::wstring, std::wstring>> errors;
};

// A customer's running id: never the same twice in a run of the program.
int NextCustomerId();

} // namespace Kit
