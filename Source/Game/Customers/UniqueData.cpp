/*
 * Connects a behaviour to its customer's delegate, runs a small fixed-step timer and keeps track
 * of the countdown a bubble is blinking for. SetOwner stores the customer, and AddHooks registers
 * lambdas that reach the behaviour weakly and call its virtual hook methods, so a derived kind
 * takes part just by overriding them. SetBubble, ShowCountdown, StopBlinking and the destructor
 * share bubble and shownCountdown, which record where a blink was started and for which timer.
 */
#include "Game/Customers/UniqueData.h"

#include "Game/Customers/Bubble.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/FPSCustomer.h"

namespace Kit {

namespace {

// One hook of a list: asks the behaviour while it lives, yes once it is gone.
template <typename... Args, typename Ask>
std::function<bool(Args...)> WeakHook(const std::weak_ptr<UniqueData>& behaviour, Ask ask) {
    return [behaviour, ask](Args... args) {
        // The locked pointer keeps the behaviour alive until ask returns, even if the call makes
        // its customer drop it.
        const std::shared_ptr<UniqueData> alive = behaviour.lock();
        return alive ? ask(*alive, args...) : true;
    };
}

} // namespace

// bubble and shownCountdown stay at their defaults, so destroying a copy does not stop the
// blinking its source started.
UniqueData::UniqueData(const UniqueData& other)
    : std::enable_shared_from_this<UniqueData>(), name(other.name), time(other.time), limit(other.limit),
      owner(other.owner), paused(other.paused), finished(other.finished), deactivated(other.deactivated) {}

UniqueData::~UniqueData() {
    // Also without an owner while this behaviour's countdown is shown: the
    // bubble must not keep a timer that goes with the behaviour.
    if (GetOwner() || shownCountdown)
        StopBlinking();
}

void UniqueData::Assign(const UniqueData& other) {
    if (&other == this)
        return;
    name = other.name;
    time = other.time;
    limit = other.limit;
    owner = other.owner;
    paused = other.paused;
    finished = other.finished;
    deactivated = other.deactivated;
}

// A call counts as 0.01 seconds whatever time really passed, so a limit of 2 takes about 200
// calls. With the default limit of 0 the first call already fires: time becomes 0.01, is clamped
// back to 0 and Action runs. The finished flag is not looked at here.
void UniqueData::Tick() {
    if (paused)
        return;
    time += 0.01f;
    if (limit <= time) {
        time = limit;
        Action();
    }
}

void UniqueData::Reset() {
    paused = false;
    time = 0;
}

void UniqueData::Pause() {
    if (!finished)
        paused = true;
}

void UniqueData::SetLimit(float seconds) {
    if (seconds >= 0)
        limit = seconds;
}

// Null just clears the owner; hooks given to an earlier customer's delegate are not taken back.
void UniqueData::SetOwner(const std::shared_ptr<Customer>& customer) {
    owner = customer;
    if (customer)
        AddHooks(customer->GetDelegate());
}

void UniqueData::AddHooks(CustomerDelegate& delegate) {
    // Empty inside a constructor and for an object on the stack, so a shared pointer has to hold
    // the behaviour before SetOwner is called; otherwise the owner is set but no hook is added.
    const std::weak_ptr<UniqueData> self = weak_from_this();
    if (self.expired())
        return; // not held by a shared pointer: it could not be reached safely
    delegate.AddAddOrderHook(WeakHook<const CustomerOrder&>(
        self, [](UniqueData& b, const CustomerOrder& order) { return b.OnAddOrder(order); }));
    delegate.AddDrawHook(WeakHook<Graphics*>(self, [](UniqueData& b, Graphics* g) { return b.OnDraw(g); }));
    delegate.AddUpdateHook(WeakHook<>(self, [](UniqueData& b) { return b.OnUpdate(); }));
    delegate.AddTakeFoodHook(WeakHook<const FoodRef&>(
        self, [](UniqueData& b, const FoodRef& food) { return b.OnTakeFood(food); }));
    delegate.AddMouseDownHook(
        WeakHook<int, int, int, int>(self, [](UniqueData& b, int x, int y, int button, int clicks) {
            return b.OnMouseDown(x, y, button, clicks);
        }));
    delegate.AddClickHook(WeakHook<>(self, [](UniqueData& b) { return b.OnClick(); }));
    delegate.AddTakeMoneyHook(WeakHook<>(self, [](UniqueData& b) { return b.OnTakeMoney(); }));
    delegate.AddGiveMenuHook(WeakHook<>(self, [](UniqueData& b) { return b.OnGiveMenu(); }));
    delegate.AddEnterHook(WeakHook<>(self, [](UniqueData& b) { return b.OnEnter(); }));
    delegate.AddReactHook(WeakHook<int, const std::wstring&>(
        self, [](UniqueData& b, int delta, const std::wstring& text) { return b.OnReact(delta, text); }));
    delegate.AddBoxServedHook(WeakHook<>(self, [](UniqueData& b) { return b.OnBoxServed(); }));
    delegate.AddNotifyHook(WeakHook<int>(self, [](UniqueData& b, int state) { return b.OnNotify(state); }));
    delegate.AddTakeProductHook(WeakHook<const ProductRef&>(
        self, [](UniqueData& b, const ProductRef& product) { return b.OnTakeProduct(product); }));
    delegate.AddChangeHeartsHook(
        WeakHook<int>(self, [](UniqueData& b, int delta) { return b.OnChangeHearts(delta); }));
}

void UniqueData::SetBubble(const std::shared_ptr<CustomerBubble>& value) {
    // The old blink is stopped while bubble still points at the old one, since StopBlinking finds
    // its target through that field. Setting the same bubble again leaves the countdown showing.
    if (shownCountdown && bubble.lock() != value)
        StopBlinking();
    bubble = value;
}

std::shared_ptr<Bubble> UniqueData::GetBubble() const {
    return std::dynamic_pointer_cast<Bubble>(bubble.lock());
}

void UniqueData::ShowCountdown(const ActionTimer& countdown) {
    if (const std::shared_ptr<Bubble> shown = GetBubble()) {
        shown->StartBlink(&countdown);
        // Set once a bubble has been given the timer, so a non-null value tells SetBubble and the
        // destructor that there is a blink to stop.
        shownCountdown = &countdown;
    }
}

void UniqueData::StopBlinking() {
    if (const std::shared_ptr<Bubble> shown = GetBubble())
        shown->StopBlink();
    shownCountdown = nullptr;
}

void UniqueData::RefreshBubbles() {
    CustomerManager* manager = CurrentCustomerManager();
    if (!manager || !manager->GetStyle().cursorShop)
        return;
    for (const CustomerRef& customer : CustomerSeats(manager->GetCustomers()))
        if (customer && customer->GetBubble()) {
            customer->GetBubble()->RefreshOrder();
            customer->RefreshBubble();
            // Food already waiting on the seat's trays reaches an order that now wants it.
            if (auto* cursorCustomer = dynamic_cast<FPSCustomer*>(customer.get()))
                cursorCustomer->OfferSeatTrayFood();
        }
}

} // namespace Kit
