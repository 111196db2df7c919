#pragma once

#include "Game/Customers/CustomerDelegate.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Bubble;
class Customer;
class CustomerBubble;
using CustomerRef = std::shared_ptr<Customer>;
class Graphics;

// A special behaviour of one customer: it steals a neighbour's money, freezes
// another customer, starts the rush, copies an order, tips at random... Each kind
// derives from this class and is made by its kind name through the behaviour
// registry (UniqueDataRegistry.h): a day file lists the behaviours of a scheduled
// customer, each is read into a prototype, and every customer made from that
// entry gets its own clones (Customer::SetUniqueDataList).
//
// Attached to a customer (SetOwner), a behaviour adds one hook to each of the
// fourteen lists of the customer's delegate; the customer asks them before it
// draws, ticks, takes an order, a food, a press, a click, its money or the menu,
// enters, reacts, finishes a box, ends an animation, takes a product or changes
// its hearts, and a "no" vetoes the step. The hooks refer to the behaviour
// weakly: once the behaviour is released (its customer dropped its behaviours),
// its hooks stay in the lists but answer yes and do nothing.
//
// The base gives every behaviour a name, a simple timer of its own (Tick: Action
// at `limit` seconds, again on every later Tick until Reset or Pause) and links to
// its customer and the customer's bubble; kinds with timers of their own advance
// them from OnUpdate. Behaviours are held by shared pointer. Main thread only.
class UniqueData : public std::enable_shared_from_this<UniqueData> {
public:
    UniqueData() = default;
    explicit UniqueData(std::wstring name) : name(std::move(name)) {}
    // Copies the name, the timer, the owner and the flags; the copy has no bubble.
    UniqueData(const UniqueData& other);
    UniqueData& operator=(const UniqueData&) = delete;
    // The owner's bubble stops showing a behaviour's countdown.
    virtual ~UniqueData();

    // The base fields of the other (the bubble stays); nothing for itself.
    void Assign(const UniqueData& other);

    // --- The base timer -----------------------------------------------------------
    void Tick();
    virtual void Reset();
    // No effect once finished.
    void Pause();
    void Resume() { paused = false; }
    bool IsPaused() const { return paused; }
    virtual void Action() {}
    virtual void Finish() { finished = true; }
    bool IsFinished() const { return finished; }
    // A negative value is ignored.
    void SetLimit(float seconds);
    float GetLimit() const { return limit; }
    float GetTime() const { return time; }
    const std::wstring& GetName() const { return name; }

    // --- Life with the customer ---------------------------------------------------
    // Attaches the behaviour: its hooks join the customer's delegate. The
    // behaviour must be held by a shared pointer.
    virtual void SetOwner(const std::shared_ptr<Customer>& customer);
    std::shared_ptr<Customer> GetOwner() const { return owner.lock(); }
    // Reads the behaviour's element of a day file; false rejects it.
    virtual bool Load(const TiXmlElement* element) { return element != nullptr; }
    // The owner starts to leave.
    virtual void Deactivate() { deactivated = true; }
    bool IsDeactivated() const { return deactivated; }
    // The customer manager has seated its customers again.
    virtual void FindNeighbour() {}
    // The shop has closed: the customers present wait for the last orders.
    virtual void ShopClosed() {}
    // Runs the entry hook (a customer turned into another starts its behaviours).
    virtual void Start() { OnEnter(); }
    // The owner's new bubble; a kind with a countdown shows it there.
    virtual void SetBubble(const std::shared_ptr<CustomerBubble>& value);
    // The owner's order bubble as the shop's bubble; null without one.
    std::shared_ptr<Bubble> GetBubble() const;
    // The cursor shop's bubbles show their customers' orders again.
    static void RefreshBubbles();

    // --- The hooks (true lets the customer go on) ---------------------------------
    virtual bool OnDraw(Graphics* g) { return true; }
    virtual bool OnUpdate() { return true; }
    virtual bool OnAddOrder(const CustomerOrder& order) { return true; }
    virtual bool OnTakeFood(const FoodRef& food) { return true; }
    virtual bool OnMouseDown(int x, int y, int button, int clickCount) { return true; }
    virtual bool OnClick() { return true; }
    virtual bool OnTakeMoney() { return true; }
    virtual bool OnGiveMenu() { return true; }
    virtual bool OnEnter() { return true; }
    virtual bool OnReact(int delta, const std::wstring& text) { return true; }
    virtual bool OnBoxServed() { return true; }
    virtual bool OnNotify(int state) { return true; }
    virtual bool OnTakeProduct(const ProductRef& product) { return true; }
    virtual bool OnChangeHearts(int delta) { return true; }

protected:
    // Shows the countdown on the owner's bubble (it blinks while the timer runs);
    // the bubble lets go of it when the behaviour goes or gets another bubble.
    void ShowCountdown(const ActionTimer& countdown);

private:
    void AddHooks(CustomerDelegate& delegate);
    void StopBlinking();

    std::wstring name;
    float time = 0;
    float limit = 0;
    std::weak_ptr<Customer> owner;
    bool paused = false;
    bool finished = false;
    bool deactivated = false;
    std::weak_ptr<CustomerBubble> bubble;
    const ActionTimer* shownCountdown = nullptr;
};

using UniqueDataRef = std::shared_ptr<UniqueData>;

} // namespace Kit
