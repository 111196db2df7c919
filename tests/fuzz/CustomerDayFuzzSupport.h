#pragma once

// What the fuzz targets that run a day of customers share: a layout of three
// seats, the input cut into parts, and a customer manager of either seating
// running a day.

#include "Game/Customers/CustomerManager.h"
#include "Game/Customers/CustomerSeating.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Levels/Sublevel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kit::FuzzSupport {

// Three seats in a row, `left` pixels from the edge, each with every work spot a
// customer uses.
class ThreeSeatLayout : public CustomerShop {
public:
    explicit ThreeSeatLayout(int left) : left(left) {}
    std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring&) override {
        std::vector<WorkSpot> spots;
        for (int seat = 0; seat < 3; ++seat)
            for (const wchar_t* kind : {L"customer", L"doubleCustomer", L"bubble", L"money", L"box"}) {
                WorkSpot spot;
                spot.x = left + 100 * seat;
                spot.y = 300;
                spot.allow = {kind};
                spots.push_back(spot);
            }
        return spots;
    }

private:
    int left;
};

// The input cut at lines "----"; at least one part.
inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t cut = text.find("\n----\n", start);
        parts.back() = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (cut == std::string::npos)
            break;
        parts.emplace_back();
        start = cut + 6;
    }
    return parts;
}

// A manager of the heroine's shop (a queue) or of a cursor shop (fixed seats),
// made current by `makeCurrent`, with the layout's spots and the day, its arrivals
// on.
template <typename MakeCurrent>
std::unique_ptr<CustomerManager> StartDay(const SublevelRef& day, bool queue, MakeCurrent makeCurrent) {
    CustomerPlayStyle style;
    style.queue = queue;
    style.cursorShop = !queue;
    std::unique_ptr<CustomerSeating> seating;
    if (queue)
        seating = std::make_unique<QueueSeating>();
    else
        seating = std::make_unique<FixedSeating>();
    auto manager = std::make_unique<CustomerManager>(style, std::move(seating));
    makeCurrent(manager.get());
    manager->LoadSpots(L"");
    manager->SetupForSublevel(day, true);
    manager->Activate(true);
    manager->StartArrivals();
    return manager;
}

// The customers go, and the manager is no longer current.
template <typename MakeCurrent> void FinishDay(CustomerManager& manager, MakeCurrent makeCurrent) {
    manager.ClearCustomers();
    manager.Update();
    makeCurrent(nullptr);
}

} // namespace Kit::FuzzSupport
