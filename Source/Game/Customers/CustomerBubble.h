#pragma once

#include <memory>

namespace Kit {

class Customer;

// What a customer asks of its order bubble: the row of hearts, the flashing at
// one heart, the order shown. The bubble refers to its customer weakly, so that a
// customer dropped with its bubble is freed; the customer owns the bubble.
class CustomerBubble {
public:
    virtual ~CustomerBubble() = default;

    // A copy for another customer (a customer's copy gets its own bubble).
    virtual std::shared_ptr<CustomerBubble> CloneBubble() const = 0;
    void SetOwner(const std::weak_ptr<Customer>& customer) {
        owner = customer;
        OwnerChanged();
    }
    // Empty once the customer is gone.
    std::shared_ptr<Customer> GetOwner() const { return owner.lock(); }
    const std::weak_ptr<Customer>& GetOwnerWeak() const { return owner; }

    // Shows that many hearts.
    virtual void SyncHearts(int hearts) = 0;
    // Flashes `count` times (the warning at one heart); StopFlashing ends it.
    virtual void StartFlashing(int count) = 0;
    virtual void StopFlashing() = 0;
    virtual bool IsFlashing() const = 0;
    // Keeps flashing until stopped.
    virtual void SetFlashRepeating(bool on) = 0;
    // The order is shown again from its start (after the menu was read).
    virtual void StartOrderDisplay() = 0;
    // The current order has changed: show it.
    virtual void RefreshOrder() = 0;
    // Takes no more clicks or hovers (the customer is leaving).
    virtual void Deactivate() = 0;

protected:
    // After SetOwner: a bubble catches up with its new customer (its hearts).
    virtual void OwnerChanged() {}

private:
    std::weak_ptr<Customer> owner;
};

using CustomerBubbleRef = std::shared_ptr<CustomerBubble>;

} // namespace Kit
