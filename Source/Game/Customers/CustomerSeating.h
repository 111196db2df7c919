#pragma once

#include <deque>
#include <memory>

namespace Kit {

class Customer;
using CustomerSeats = std::deque<std::shared_ptr<Customer>>;

// How a shop seats its customers; the customer manager keeps the seats (one entry
// per customer, or per seat) and asks its seating what a newcomer takes and what
// a leaving customer frees. The seat of a customer is the index of its entry.
class CustomerSeating {
public:
    virtual ~CustomerSeating() = default;

    // Customers present.
    virtual unsigned Count(const CustomerSeats& seats) const = 0;
    // Stores the newcomer in a seat and answers it; -1 (nothing stored) when there
    // is none for it.
    virtual int Take(CustomerSeats& seats, const std::shared_ptr<Customer>& newcomer, int maxCount) = 0;
    // Takes the customer's entry out; false when no entry holds it.
    virtual bool Release(CustomerSeats& seats, const Customer& customer) = 0;
    // A new day's seats.
    virtual void Rebuild(CustomerSeats& seats, int maxCount) {}
    virtual void Clear(CustomerSeats& seats) { seats.clear(); }
    // Whether those behind a leaving customer move up one seat.
    virtual bool MovesUp() const { return false; }
};

// The heroine's shop: customers queue in order of arrival, a customer's seat is
// its place in the queue, and those behind one that leaves move up.
class QueueSeating : public CustomerSeating {
public:
    unsigned Count(const CustomerSeats& seats) const override { return static_cast<unsigned>(seats.size()); }
    int Take(CustomerSeats& seats, const std::shared_ptr<Customer>& newcomer, int maxCount) override;
    bool Release(CustomerSeats& seats, const Customer& customer) override;
    bool MovesUp() const override { return true; }
};

// The cursor shops and the fashion shop: a fixed row of seats, an empty entry a
// free seat. A newcomer takes the seat it wants when that is free, otherwise a
// free seat drawn from random channel 2 (seeded by the pizza shop each day),
// and keeps it; a customer leaving frees its seat.
class FixedSeating : public CustomerSeating {
public:
    unsigned Count(const CustomerSeats& seats) const override { return seated; }
    int Take(CustomerSeats& seats, const std::shared_ptr<Customer>& newcomer, int maxCount) override;
    bool Release(CustomerSeats& seats, const Customer& customer) override;
    void Rebuild(CustomerSeats& seats, int maxCount) override;
    void Clear(CustomerSeats& seats) override;

private:
    unsigned seated = 0;
};

} // namespace Kit
