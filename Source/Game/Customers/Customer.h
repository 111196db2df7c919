#pragma once

#include "Game/Customers/CustomerBubble.h"
#include "Game/Customers/CustomerDelegate.h"
#include "Game/Customers/CustomerEffect.h"
#include "Game/Customers/CustomerProperties.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/CustomerStatusStack.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Food/Food.h"
#include "Game/Scene/ActionTimer.h"
#include "Game/Scene/ImageObject.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class Box;
class Customer;
class Money;
class UniqueData;
using UniqueDataList = std::deque<std::shared_ptr<UniqueData>>;
using CustomerRef = std::shared_ptr<Customer>;
using CustomerWeakRef = std::weak_ptr<Customer>;
using CustomerOrders = std::deque<CustomerOrder>;

// One guest of a shop for a day: an animated scene object that arrives, reads the
// menu, orders, waits with a row of patience hearts, is served, pays and leaves, or
// runs out of patience and leaves angry.
//
// The three kinds of shop each have their customer, all on this base: the cursor
// shops' (food handed over with the mouse), the bakery's (served by the heroine)
// and the fashion shop's (clothes). A kind replaces Clone and CopyFrom, OnClick and
// RefreshBubble, and the order operations where it keeps orders of its own
// (products, clothes). Special customers are ordinary customers with behaviours,
// which act through the customer's delegate (GetDelegate): the customer asks it
// before it draws, ticks, takes an order or a food, answers a press or a click,
// takes money or the menu, enters, reacts, finishes a box or changes its hearts.
//
// Life: made from a template (TakeTemplate) and the day's numbers (AddProperties),
// the manager gives it state 9 (waiting for the menu) and a seat; Enter when it has
// arrived. GiveMenu: state 3, then 8 (waiting for the order). Its hearts drain one
// every heartRate seconds (patience, in the update); at one heart it shrugs
// (state 2) and its bubble flashes; at none it leaves angry (state 7) and is
// removed when that animation ends. Served: state 6, then 10 (gone), its money left
// for the player. States change through SetState and a status stack
// (CustomerStatusStack) that a parent shares with its child; the animation of a
// state is always played by the host (CustomerHost, the current customer manager)
// at its next update, never at once.
//
// Ownership: customers are held by shared pointer (make them with
// std::make_shared); the host refers to them weakly. A customer owns its bubble,
// effects and child; they refer back to it weakly (the child's parent link too),
// so that nothing keeps a customer alive past its owner and nothing reaches a
// customer that is gone.
//
// Time is update ticks of 10 ms; main thread only.
class Customer : public ImageObject, public std::enable_shared_from_this<Customer> {
public:
    Customer();
    ~Customer() override;

    // --- Copies ----------------------------------------------------------------
    // A new customer of the same kind that is a copy of this one.
    virtual CustomerRef Clone() const;
    // Becomes a copy of the other: picture, orders, numbers, states (in a stack of
    // its own), animations, flags, a copy of the bubble and of the smoke. Not the
    // template name, id, partner, delegate, lock, ice, mutation, delirium or flash
    // timer. Nothing for itself.
    virtual void CopyFrom(const Customer& other);

    // --- Template and numbers --------------------------------------------------
    // Takes a kind's numbers (a copy), state animations, smoke, entry sound and
    // name.
    void TakeTemplate(const CustomerTemplate& kind);
    // The customer's numbers become a copy of the record; AddProperties adds a
    // difficulty to them.
    void SetProperties(const CustomerProperties& record);
    void AddProperties(const CustomerProperties& record);
    CustomerProperties& GetProperties() { return properties; }
    const CustomerProperties& GetProperties() const { return properties; }
    const std::wstring& GetTemplateName() const { return templateName; }
    void SetTemplateName(const std::wstring& name) { templateName = name; }
    const std::wstring& GetSound() const { return sound; }
    void SetSound(const std::wstring& alias) { sound = alias; }
    const std::wstring& GetTutorialDialog() const { return properties.tutorialDialog; }
    int GetSpecialPosition() const { return properties.specialPosition; }
    int GetSeatIndex() const { return seatIndex; }
    void SetSeatIndex(int index) { seatIndex = index; }
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    // The difficulty record it was made with (a mutated customer keeps it).
    int GetDifficulty() const { return difficulty; }
    void SetDifficulty(int value) { difficulty = value; }

    // --- Pair ------------------------------------------------------------------
    // The child of a pair shares the parent's status stack; the parent holds the
    // hearts, bubble and money and answers clicks. The parent owns its child; the
    // child's link to the parent is weak.
    void SetChild(const CustomerRef& customer);
    void SetParent(const CustomerRef& customer);
    const CustomerRef& GetChild() const { return child; }
    CustomerRef GetParent() const { return parent.lock(); }
    bool HasParent() const { return !parent.expired(); }
    void DropChild() { child.reset(); }
    void DropParent() { parent.reset(); }
    // A child without a child of its own takes the parent's menu flag.
    void CopyParentMenuFlag();

    // --- States and their animations -------------------------------------------
    // The top (bottom) state of the status stack; CustomerState::None when empty.
    int GetState() const;
    int GetBottomState() const;
    // Enters a state: pushed on the status stack (a one-shot state over the
    // lasting one), its animation queued with the host, with the sound, the
    // heroine's icon and the notices it brings. Refused once the customer is gone;
    // a customer already leaving only finishes leaving.
    void SetState(int state, bool oneShot);
    const std::shared_ptr<CustomerStatusStack>& GetStatusStack() const { return statusStack; }
    // Null is ignored.
    void SetStatusStack(const std::shared_ptr<CustomerStatusStack>& stack);
    // The state animations: every animation whose picture exists becomes one of the
    // object's animations; a state whose picture is missing has none and keeps the
    // picture it had.
    void SetAnimations(const CustomerAnimationMap& animations);
    const CustomerAnimationMap& GetAnimations() const { return stateAnimations; }
    // Plays a state's animation (8 and 9 play the idle one; happy, idle and upset
    // after a random delay below half a second); the child plays it too. False, and
    // nothing changed, when the state has no animation. Called by the host.
    bool PlayStateAnimation(int state);
    // Seconds; 0 when the state has no animation of its own.
    float GetStateAnimationDuration(int state) const;
    // Asks the host to play the state's animation at its next update.
    void RequestStateAnimation(int state);
    // The behaviours hear that the animation of a state has ended.
    void NotifyAnimationEnd(int state);

    // --- Patience and hearts ---------------------------------------------------
    int GetHearts() const { return properties.hearts; }
    // Clamped to 0..5 and shown; nothing else follows.
    void SetHearts(int hearts);
    // A change of hearts with all it brings: the bubble's flashing around one heart,
    // leaving at none, the shrug at one, the last-heart timer. Nothing for a child,
    // a leaving customer or when a behaviour says no.
    void ChangeHearts(int delta);
    // Another customer's arrival or another event: hearts change and the customer
    // is happy or upset for a moment. Not while frozen or smoking, not towards its
    // own kind (text = its template name).
    void React(int delta, const std::wstring& text);
    void ReactToTv(int channel, int delta);
    void EatTreat();
    // Hands over the menu: false when given already, refused by a behaviour or
    // while locked.
    bool GiveMenu();
    bool IsMenuGiven() const { return menuGiven; }
    // Its bubble shows the menu card and a click hands the menu over: no menu yet,
    // neither served nor leaving (nor frozen, smoking or locked). Whatever state it
    // shows meanwhile: kept waiting, it orders without the menu and still takes it;
    // moved to a freed seat, or upset at its last heart, it still wants it.
    bool WaitsForMenu() const { return !menuGiven && !done && !IsServed() && !IsLeaving(); }
    // Served without the menu (the bakery's customers served directly).
    void SetMenuGiven(bool on) { menuGiven = on; }
    // At the end of the entrance: a fortune teller in the shop lets the customer
    // (and its child) skip the menu.
    bool SkipMenuIfAllowed();
    bool IsNoUpdate() const { return properties.noUpdate; }
    // Set for good.
    void SetNoUpdate() { properties.noUpdate = true; }
    // Either hold stops the patience clock: one of a behaviour, one of the shop
    // (the break time, an order in the oven).
    bool IsPatienceHeld() const { return patienceHeldByBehaviour; }
    void SetPatienceHeld(bool on) { patienceHeldByBehaviour = on; }
    bool IsPatienceHeldByBubble() const { return patienceHold; }
    void SetPatienceHeldByBubble(bool on) { patienceHold = on; }
    // The break power-up's hold: patience and behaviours wait while it lasts. Kept
    // apart from the shop's hold, which an oven clears when it gives the order back.
    void SetOnBreak(bool on) { onBreak = on; }
    bool IsOnBreak() const { return onBreak; }
    // Set by an oven while it prepares this customer's order: the order is then
    // no longer the customer's to change.
    void SetOrderInEquipment() { orderInEquipment = true; }
    void ClearOrderInEquipment() { orderInEquipment = false; }
    bool IsOrderNotInEquipment() const { return !orderInEquipment; }
    // Seconds since the last heart was lost.
    float GetPatienceClock() const { return patienceClock; }
    // Runs while one heart is left, up to heartRate.
    const ActionTimer& GetFlashTimer() const { return flashTimer; }
    bool HasLostHearts() const { return heartsEverLost; }
    // A child passes these to its parent.
    void StartBubbleFlashing(int count);
    void StopBubbleFlashing();
    // "cutomer_hearts" (the stop-time power-up counts it): for a customer that
    // never lost a heart; and after a delivery that finished the order within the
    // last 6 seconds of the last heart.
    void PostHeartsEvent();
    void PostLastMomentHeartsEvent();

    // --- Orders ----------------------------------------------------------------
    // Orders of foods, the front one current. AddOrder asks the behaviours.
    bool AddOrder(const CustomerOrder& order);
    void PushOrderFront(const CustomerOrder& order);
    int GetOrderCount() const { return static_cast<int>(orders.size()); }
    // A child answers with its parent's orders. The shared empty order past the
    // end.
    const CustomerOrder& GetOrder(int index) const;
    // Items of the current order plus the child's.
    virtual int GetOrderItemCount() const;
    // NullFood() past the end.
    const FoodRef& GetFrontOrderItem(int index) const;
    // The child's items, then the current order's.
    CustomerOrder GetCombinedOrder() const;
    CustomerOrder GetCurrentOrder() const;
    CustomerOrder GetChildOrder() const;
    virtual bool IsCurrentOrderDone() const;
    virtual bool IsServed() const;
    virtual void DropCurrentOrder();
    bool CompleteCurrentOrder();
    void ClearOrders();
    // Every order becomes a copy of the other's current one (the child's, in a
    // pair); false when the other is this customer, is leaving or served.
    virtual bool CopyOrderFrom(const Customer& other);
    bool IsOrderJustDone() const { return orderJustDone; }
    void SetOrderJustDone(bool on) { orderJustDone = on; }

    // --- Money and leaving -----------------------------------------------------
    // The price of what was delivered, with the child's.
    float GetOrderPrice() const;
    void AddToOrderPrice(float amount) { orderPrice += amount; }
    // Hearts x the tip per heart.
    float GetTip() const;
    // Minus the price of the current order's items (with their add-ons), with the
    // child's: zero or negative.
    virtual float GetLostMoney() const;
    // Where the payment's text starts to rise: the middle of the customer's bottom
    // edge, the counter its money lies on (x + width / 2, y + height). From there
    // the text fades out below the bubbles, not over the hearts of the seat's next
    // customer.
    Point GetMoneyPoint() const;
    // Leaving served, leaving angry, gone, no state yet, or held by an effect.
    bool IsLeaving() const;
    // State 7; the value of the open order is booked as lost (a "loose_money"
    // task) unless the day has a daily special; the shop releases the customer.
    void LeaveAngry();
    // At the end of the leaving-happy animation: the customer and its bubble take
    // no more clicks and the customers are seated again.
    void LeaveMoney(float price, float tip);
    // As LeaveAngry, with the amount given as the loss (the shop keeps what it tied
    // to the customer).
    void LeaveAngryLosingMoney(int amount);
    // Without a parent, once served: the heroine's portrait smiles.
    void ShowHappyIconIfServed();
    // The money left on the seat; null before and once taken.
    const std::shared_ptr<Money>& GetMoney() const { return money; }
    // What collecting the money books: the order price and tip.
    struct MoneyTaken {
        float price = 0;
        float tip = 0;
    };
    // The heroine collects the money: it is released and the customer removed. Only
    // money still there counts: collected twice (two queued tasks), the second
    // answers zero and removes nothing.
    MoneyTaken CollectMoney();
    // The player clicks the money (the cursor shops): the cash sound, the price plus
    // the tips booked ("earn_money_plus_tips"), or the day's fixed price on a daily
    // special ("earn_money"), the customer removed, "served_plus(ACTION_MONEY_TAKEN)".
    // Nothing when no money is there, a tutorial or a behaviour refuses.
    virtual void TakeMoney();
    // On a daily-special day: the day's fixed price booked; false on other days.
    bool EarnBonusMoney();
    // The money's hover and click; false without money.
    bool MoneyMouseOver(int x, int y);
    bool MoneyMouseDown(int x, int y, int button, int clickCount);
    void ClearBubbleAndMoney();

    // --- Serving ---------------------------------------------------------------
    // Takes any food (a delirium): every order vanishes with the first food.
    bool AcceptsAnyFood() const { return acceptsAnyFood; }
    void SetAcceptsAnyFood(bool on) { acceptsAnyFood = on; }
    // The flags the Dude and Jack behaviours set on entering: the trays hand such
    // a lone customer its food at once.
    bool IsDudeCustomer() const { return acceptsAnyFood; }
    bool IsJackCustomer() const { return deliriumOrder; }
    // The position of the first item of the order the food fulfils (an item with a
    // pizza-shop type compared itself, others by their add-on); the order's size
    // when none. ...ToTake also compares an item without add-on itself.
    static size_t FindOrderedFood(const CustomerOrder& order, const Food& food);
    static size_t FindOrderedFoodToTake(const CustomerOrder& order, const Food& food);
    bool WantsFood(const FoodRef& food) const;
    // A food handed over: a treat is eaten; an ordered item is taken off the
    // current order, packed into the box and counted into the order price, with
    // the happy jump; false (nothing changed) for a food not ordered, or while the
    // customer is leaving or locked.
    virtual bool TakeFood(const FoodRef& food);
    // The object when it is a food; false otherwise.
    bool TakeFoodObject(const ImageObjectRef& object);
    // Calls TakeFoodObject of this customer while it lives (false once gone).
    std::function<bool(const ImageObjectRef&)> GetTakeFoodCallback();
    // Hands the current order's item (0 for an index past the end) over as a new
    // copy, as a seat's serving equipment does; false when served or empty.
    virtual bool ServeOrderItem(int index);
    // A new copy of the item; NullFood for none.
    static FoodRef MakeServedItem(const FoodRef& item);
    // The bubble's check of a food; false without a bubble.
    bool QueryBubble(const FoodRef& food, bool& complete);
    // Once served or an order just done: the box shows its contents and closes.
    void FinishBoxOrder();
    // A behaviour finished the box: the happy jump and the box closes.
    void OnBoxServed();

    // --- Box -------------------------------------------------------------------
    // A copy of the template, owned by this customer; SetBoxIfAny does nothing for
    // null.
    void SetBox(const Box& boxTemplate);
    void SetBoxIfAny(const Box* boxTemplate);
    const std::shared_ptr<Box>& GetBox() const { return box; }
    void SetBoxAnchor(const Point& point);
    // A child passes it to its parent.
    void PutProductInBox(const ImageObjectRef& product, const std::wstring& name);
    bool IsDone() const { return done; }
    void SetDone(bool on) { done = on; }
    // Takes no more clicks or hovers, nor do its bubble and child.
    void Deactivate();
    bool IsMutated() const { return mutated; }
    void SetMutated(bool on) { mutated = on; }

    // --- Bubble ----------------------------------------------------------------
    // The bubble becomes the customer's, with the customer as its owner.
    void SetBubble(const CustomerBubbleRef& newBubble);
    const CustomerBubbleRef& GetBubble() const { return bubble; }
    void DropBubble() { bubble.reset(); }
    // The order changed under the customer; the cursor shops' customer clears its
    // bubble's marks.
    virtual void RefreshBubble() {}

    // --- Effects ---------------------------------------------------------------
    // Each takes a copy of the template (null removes the effect) owned by this
    // customer; smoke and ice are given to the child too.
    void SetSmoke(const CustomerEffectRef& smokeTemplate);
    void SetIce(const CustomerEffectRef& iceTemplate);
    void SetMutation(const CustomerEffectRef& mutationTemplate);
    void SetDelirium(const CustomerEffectRef& deliriumTemplate);
    // When there is none yet.
    void CreateLocker(const CustomerEffectRef& lockerTemplate);
    const CustomerEffectRef& GetSmoke() const { return smoke; }
    const CustomerEffectRef& GetIce() const { return ice; }
    const CustomerEffectRef& GetMutation() const { return mutation; }
    const CustomerEffectRef& GetDelirium() const { return delirium; }
    const CustomerEffectRef& GetLocker() const { return locker; }
    bool IsFrozen() const { return ice && ice->HoldsCustomer(); }
    bool IsSmoking() const { return smoke && smoke->HoldsCustomer(); }
    bool IsLocked() const { return locker && locker->HoldsCustomer(); }

    // Ice: Freeze starts it (and closes the lock, the child freezes too);
    // Unfreeze melts it, from the picture as it stands (`fromCurrent`) or from
    // full; RestartIce puts it on the customer's spot again. Nothing without ice.
    void Freeze();
    void Unfreeze(bool fromCurrent);
    void RestartIce();
    // Smoke: StartSmoke wraps the customer (and its child) and closes the lock;
    // StopSmoke ends it and opens the lock.
    void StartSmoke();
    void StopSmoke();
    // Opens the lock sign, when the customer has one.
    void UnlockLocker();
    // The game's particle template of that id plays over the customer's bubble;
    // nothing for an id without a template.
    void StartParticles(int id);
    // The order was replaced by a delirium (its bubble shows the delirium).
    bool HasDeliriumOrder() const { return deliriumOrder; }
    void SetDeliriumOrder(bool on) { deliriumOrder = on; }

    // --- Behaviours ------------------------------------------------------------
    // Attaches the behaviour (its hooks join the delegate) and lists it.
    void AddUniqueData(const std::shared_ptr<UniqueData>& behaviour);
    // The behaviours become copies of the list's (prototypes of a day's entry).
    void SetUniqueDataList(const UniqueDataList& list);
    const UniqueDataList& GetUniqueDataList() const { return behaviours; }
    // Drops the behaviours and the delirium-order and accept-anything flags; their
    // hooks stay in the delegate but have no say once the behaviours are gone.
    void ClearUniqueData();
    // The behaviours' own timers, unless the shop holds the patience or the
    // customer is locked.
    void TickBehaviours();
    // Each behaviour's entry (a customer turned into another kind).
    void StartBehaviours();
    // After the manager seated its customers again: behaviours pick neighbours,
    // and those that watch a neighbour (grabber, freezer) look again.
    void FindNeighbours();
    // Each behaviour (its child's too) hears that the shop has closed.
    void ShopClosed();
    void RetargetBehaviours();
    // The first behaviour of the kind; null when none.
    template <typename Kind> std::shared_ptr<Kind> FindUniqueData() const {
        for (const std::shared_ptr<UniqueData>& behaviour : behaviours)
            if (auto found = std::dynamic_pointer_cast<Kind>(behaviour))
                return found;
        return nullptr;
    }
    bool HasFreazer() const;
    bool HasVip() const;
    bool HasDCWatcher() const;
    // Drops the behaviour from the list (its hooks no longer have a say).
    void RemoveUniqueData(const std::shared_ptr<UniqueData>& behaviour);

    // --- Locks by key (a VIP's) ------------------------------------------------
    // Locks the customer with the key (made from the manager's lock sign when it
    // has none; nothing without one). A customer with a VIP of its own is never
    // locked by a key.
    void LockWithKey(int key);
    // Releases the key; the lock opens when it was the last.
    void ReleaseLockKey(int key);
    // Entering while a VIP of the shop locks the others: locked with its key too.
    void LockIfVipWaiting();
    // The customer's VIP lets the others go (it leaves).
    void NotifyVipLeaving();

    CustomerDelegate& GetDelegate() { return delegate; }
    // Drops the delirium and every hook (the customer is turned into another kind);
    // behaviours it still lists no longer have a say.
    void ResetHooks();

    // --- The scene object ------------------------------------------------------
    // One tick: the behaviours' say, the clocks, what follows the end of a state's
    // animation, patience, the effects and the picture.
    void Update() override;
    // Not drawn once gone or when a behaviour says no; the effects over it.
    void Draw(Graphics* g) override;
    // The customer or its child is hit.
    bool HitTest(int x, int y, int threshold = 0, int unused = -1) override;
    // A press on a customer that can take it: the click cursor and OnClick.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    // The hover test of the scene: the customer's hit test, none while leaving.
    bool HitTestIfHoverable(int x, int y) override;
    // Arrived at its seat: the entry sound, the notices, clickable; false when a
    // behaviour holds it back.
    virtual bool Enter();
    // The player clicked the customer: the menu, when a tutorial allows it.
    virtual void OnClick();

protected:
    // What follows the end of the current state's animation.
    void OnAnimationStopped();
    // The state's sound, for a state newly entered.
    void PlayStateSound(int state);

private:
    void CopyValuesFrom(const Customer& other);

    bool patienceHold = false;
    bool onBreak = false;
    bool orderInEquipment = false;
    std::wstring templateName;
    CustomerRef child;
    CustomerWeakRef parent;
    CustomerOrders orders;
    CustomerProperties properties;
    std::shared_ptr<CustomerStatusStack> statusStack = std::make_shared<CustomerStatusStack>();
    CustomerAnimationMap stateAnimations;
    std::map<int, int> stateAnimationIndex; // state -> the object's animation
    bool menuGiven = false;
    CustomerBubbleRef bubble;
    float patienceClock = 0;
    int seatIndex = 0;
    int id = 0;
    int difficulty = 0;
    float orderPrice = 0;
    CustomerDelegate delegate;
    bool patienceHeldByBehaviour = false;
    CustomerEffectRef locker;
    CustomerEffectRef ice;
    CustomerEffectRef smoke;
    CustomerEffectRef mutation;
    CustomerEffectRef delirium;
    std::wstring sound;
    bool orderJustDone = false;
    bool heartsEverLost = false;
    ActionTimer flashTimer;
    bool mutated = false;
    bool done = false;
    bool acceptsAnyFood = false;
    bool deliriumOrder = false;
    UniqueDataList behaviours;
    std::shared_ptr<Particles::ParticleSystem> particles;
    std::shared_ptr<Money> money;
    std::shared_ptr<Box> box;
};

} // namespace Kit
