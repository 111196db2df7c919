#pragma once

#include "Game/Customers/BehaviourSupport.h"
#include "Game/Customers/UniqueDataRegistry.h"

#include <memory>
#include <vector>

namespace Kit {

// "VIP": a customer who must be attended to first. From its entry its bubble
// blinks through a wait for the menu (timeBeforeMenu); once the menu is given,
// through a wait for its food (timeAfterMenu). When a wait runs out, every other
// waiting customer is locked with this VIP's own key, and newcomers too, until the
// VIP is attended to: a menu or an item handed over, its order finished, its
// leaving (also in anger) or the end of the day releases that key. A VIP itself
// is never locked by a key.
class Vip : public UniqueData, public UDDummy<Vip> {
public:
    Vip();
    // A copy has a key of its own.
    Vip(const Vip& other);
    ~Vip() override;

    // "timeBeforeMenu", "timeAfterMenu" (1 s each).
    bool Load(const TiXmlElement* element) override;
    void Deactivate() override;
    void SetBubble(const std::shared_ptr<CustomerBubble>& value) override;
    bool OnUpdate() override;
    bool OnTakeFood(const FoodRef&) override;
    bool OnGiveMenu() override;
    bool OnEnter() override;
    bool OnBoxServed() override;
    bool OnTakeProduct(const ProductRef&) override;

    // The wait that runs now advances.
    void TickWait();
    void LockOthers();
    // A customer entering while this VIP locks the others is locked too.
    void LockNewcomer(Customer& customer);
    // The key's locks are released on every customer that took them.
    void ReleaseOthers();
    bool IsLockingOthers() const { return lockingOthers; }
    // The key of this VIP's locks: unique among the live VIPs.
    int GetKey() const { return key; }
    bool IsMenuGiven() const { return menuGiven; }
    const ActionTimer& GetBeforeTimer() const { return beforeTimer; }
    const ActionTimer& GetAfterTimer() const { return afterTimer; }

private:
    void BindCallbacks();
    // An item handed over: the waits start again while the order is open.
    void ItemTaken();
    void LockWithKey(Customer& customer);

    int key;
    bool menuGiven = false;
    ActionTimer beforeTimer;
    ActionTimer afterTimer;
    bool lockingOthers = false;
    // The customers this VIP's key locked.
    std::vector<std::weak_ptr<Customer>> locked;
};

// "MirelLover": the customer adores the heroine: its patience is held (its hearts
// do not drain with time) and, once it has entered, no reaction costs it hearts.
class MirelLover : public UniqueData, public UDDummy<MirelLover> {
public:
    // `wonOver`: given by a politician to a customer already in the shop.
    explicit MirelLover(bool wonOver = false) : UniqueData(L"MirelLover"), wonOver(wonOver) {}
    MirelLover(const MirelLover& other) = default;

    void SetOwner(const std::shared_ptr<Customer>& customer) override;
    bool Load(const TiXmlElement*) override { return true; }
    bool OnEnter() override;
    bool OnReact(int delta, const std::wstring&) override { return !(entered && delta < 0); }
    // A customer won over by a politician waits again as any other once the shop
    // has closed: held on, it would keep the day from ending.
    void ShopClosed() override;

    bool HasEntered() const { return entered; }
    bool IsWonOver() const { return wonOver; }

private:
    bool entered = false;
    bool wonOver = false;
};

// "Politician": on entering it wins the others over: each customer whose patience
// is not held yet gets a MirelLover (patience held; reactions still cost hearts,
// as they have entered already); it poses and "SOUND_ID_POLITICIANHEART" plays.
class Politician : public UniqueData, public UDDummy<Politician> {
public:
    Politician() : UniqueData(L"Politician") {}
    Politician(const Politician& other) = default;

    void Action() override;
    bool Load(const TiXmlElement*) override { return true; }
    bool OnEnter() override {
        Action();
        return true;
    }
};

// "DCWatcher": no deed; it only marks its customer (Customer::HasDCWatcher).
class DCWatcher : public UniqueData, public UDDummy<DCWatcher> {
public:
    DCWatcher() : UniqueData(L"DCWatcher") {}
    DCWatcher(const DCWatcher& other) = default;
    bool Load(const TiXmlElement*) override { return true; }
};

} // namespace Kit
