#pragma once

#include <memory>

namespace Kit {

class Customer;
class Graphics;

// Something a customer carries for a while and that may take it out of play: ice,
// smoke, a lock, a transformation, a delirium. The customer owns its effects and
// updates and draws them in its own tick; an effect refers to its customer weakly,
// so it can never reach a customer that is gone.
class CustomerEffect {
public:
    virtual ~CustomerEffect() = default;

    // A copy of a template for a new customer.
    virtual std::shared_ptr<CustomerEffect> CloneEffect() const = 0;
    void SetOwner(const std::weak_ptr<Customer>& customer) { owner = customer; }
    // Empty once the customer is gone.
    std::shared_ptr<Customer> GetOwner() const { return owner.lock(); }

    virtual void Update() {}
    virtual void Draw(Graphics* g) {}
    // The effect holds its customer out of play now: frozen, in smoke, locked.
    virtual bool HoldsCustomer() const { return false; }
    // The effect has played out and is dropped (a transformation).
    virtual bool IsFinished() const { return false; }

private:
    std::weak_ptr<Customer> owner;
};

using CustomerEffectRef = std::shared_ptr<CustomerEffect>;

} // namespace Kit
