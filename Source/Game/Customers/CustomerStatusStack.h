#pragma once

#include <deque>

namespace Kit {

class Customer;

// The states of a customer, lasting ones under short one-shot ones: a happy jump
// or an upset shrug plays over the state the customer is in and gives way to it
// when its animation ends. The stack holds at most two entries, a lasting state
// and one one-shot state over it (a one-shot state pushed on an empty stack is
// alone, and so its own bottom). Once the final state (gone) is on it, nothing
// more is pushed. A parent and its child share one stack, so both always show the
// same state.
class CustomerStatusStack {
public:
    struct Entry {
        int state = 0;
        bool oneShot = false;
    };

    // False (and nothing changed) once the gone state is on the stack. A one-shot
    // idle, leaving or gone state is stored as a lasting one over an emptied stack;
    // another one-shot state replaces whatever is over the bottom entry; a lasting
    // state empties the stack.
    bool Push(int state, bool oneShot);
    // The top (bottom) state; CustomerState::None when empty.
    int Top() const;
    int Bottom() const;
    bool IsEmpty() const { return entries.empty(); }
    const std::deque<Entry>& GetEntries() const { return entries; }

    // The customer's animation of the top state has ended (called for a customer
    // without a parent): the behaviours hear of it; the menu read leads to waiting
    // for the order; otherwise a one-shot state gives way and the state now on top
    // has its animation played again.
    void OnAnimationEnd(Customer& customer);

private:
    std::deque<Entry> entries; // the back is the top
};

} // namespace Kit
