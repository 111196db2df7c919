#pragma once

#include <memory>
#include <string>

namespace Kit {

class Customer;

// What a customer asks of the shop it is in. The current customer manager is the
// host of its customers: it plays their state animations, takes leaving customers
// out and seats them, and passes on what the rest of the shop (its equipment, the
// day, a running tutorial) has to know. One host is current at a time; without one
// a customer still lives its life but no state animation starts. Main thread only.
class CustomerHost {
public:
    virtual ~CustomerHost() = default;

    // Queues the animation of a state; the host plays it (Customer::
    // PlayStateAnimation) at its next update, in the order queued. Customers never
    // play a state's animation at once. The customer may be gone by then.
    virtual void QueueStateAnimation(const std::weak_ptr<Customer>& customer, int state) = 0;
    // The customer has left (in anger and its animation has ended, or its money
    // was taken): it goes at the host's next update. Until then the host finds it
    // no more for anything that books money.
    virtual void RemoveCustomer(Customer& customer) = 0;
    // Places may have changed (a new state animation, money left): seat the
    // customers again.
    virtual void RefreshPlacement() {}
    // A fortune teller in the shop lets the customer skip the menu: true when the
    // host found one (it then shows its special pose).
    virtual bool SkipMenuThroughFortuneTeller(Customer& customer) { return false; }
    // The customer now waits for its order: the equipment that serves customers
    // refreshes which customers its trays serve.
    virtual void CustomerWaitsForOrder(Customer& customer) {}
    // The customer leaves in anger: the shop releases what it tied to it (the
    // equipment of its seat, pending drops on it).
    virtual void CustomerLeavesAngry(Customer& customer) {}
    // The day pays a fixed daily price per customer: an angry customer loses
    // nothing then.
    virtual bool HasDailySpecial() const { return false; }
    // The fixed price a customer pays on such a day; 0 without a daily special.
    virtual float GetDailyOrderPrice() const { return 0; }
    // Whether a running tutorial lets the event ("customer_give_menu") happen.
    virtual bool TutorialAllows(const std::wstring& event) const { return true; }
};

CustomerHost* CurrentCustomerHost();
// The host must outlive its being current; null leaves no host current.
void SetCurrentCustomerHost(CustomerHost* host);

} // namespace Kit
