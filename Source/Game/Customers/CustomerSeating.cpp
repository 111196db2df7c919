#include "Game/Customers/CustomerSeating.h"

#include "Game/Customers/Customer.h"
#include "Game/Shell/RandomChannels.h"

#include <vector>

namespace Kit {

int QueueSeating::Take(CustomerSeats& seats, const std::shared_ptr<Customer>& newcomer, int maxCount) {
    if (!newcomer || maxCount < 0 || seats.size() >= static_cast<size_t>(maxCount))
        return -1;
    seats.push_back(newcomer);
    return static_cast<int>(seats.size()) - 1;
}

bool QueueSeating::Release(CustomerSeats& seats, const Customer& customer) {
    for (auto entry = seats.begin(); entry != seats.end(); ++entry)
        if (entry->get() == &customer) {
            seats.erase(entry);
            return true;
        }
    return false;
}

int FixedSeating::Take(CustomerSeats& seats, const std::shared_ptr<Customer>& newcomer, int maxCount) {
    if (!newcomer || maxCount < 0 || seated >= static_cast<unsigned>(maxCount))
        return -1;
    std::vector<int> free;
    for (size_t seat = 0; seat < seats.size(); ++seat)
        if (!seats[seat])
            free.push_back(static_cast<int>(seat));
    if (free.empty())
        return -1;
    // The seat it wants when it is free; a taken or missing one would leave a
    // customer on the screen without a seat, so it sits elsewhere then.
    const int wanted = newcomer->GetSpecialPosition();
    int seat = -1;
    if (wanted >= 0 && static_cast<size_t>(wanted) < seats.size() && !seats[static_cast<size_t>(wanted)])
        seat = wanted;
    else // the channel the pizza shop seeds each day: a replayed day seats as the first
        seat = free[RandomIndex(RandomChannel::FoodTemplates, static_cast<uint32_t>(free.size()))];
    seats[static_cast<size_t>(seat)] = newcomer;
    ++seated;
    return seat;
}

bool FixedSeating::Release(CustomerSeats& seats, const Customer& customer) {
    for (auto& entry : seats)
        if (entry.get() == &customer) {
            entry.reset();
            if (seated > 0)
                --seated;
            return true;
        }
    return false;
}

void FixedSeating::Rebuild(CustomerSeats& seats, int maxCount) {
    seats.assign(maxCount > 0 ? static_cast<size_t>(maxCount) : 0, nullptr);
    seated = 0;
}

void FixedSeating::Clear(CustomerSeats& seats) {
    seats.clear();
    seated = 0;
}

} // namespace Kit
