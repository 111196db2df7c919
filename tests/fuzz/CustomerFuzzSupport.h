#pragma once

// What the customer fuzz targets share: one small picture for every image id, and
// a customer host that plays the queued state animations at its next update.

#include "Framework/Graphics/MemoryImage.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Scene/SceneImages.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kit::FuzzSupport {

// Every non-empty id finds the same strip of `rows` x `columns` cels.
class AnyIdImages : public SceneImageSource {
public:
    AnyIdImages(int width, int height, int rows, int columns) {
        strip = std::make_shared<MemoryImage>();
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xc0ff8040u);
        strip->SetBits(pixels.data(), width, height, true);
        strip->celRows = rows;
        strip->celColumns = columns;
    }
    SharedImageRef GetImage(const std::string& id) override { return id.empty() ? nullptr : strip; }

private:
    SharedImageRef strip;
};

// Plays queued animations at its next update, counts removals; a daily price
// other than 0 makes the day one with a daily special.
class CustomerFuzzHost : public CustomerHost {
public:
    void QueueStateAnimation(const std::weak_ptr<Customer>& customer, int state) override {
        queue.push_back({customer, state});
    }
    void RemoveCustomer(Customer&) override { ++removals; }
    bool SkipMenuThroughFortuneTeller(Customer&) override { return skipMenu; }
    float GetDailyOrderPrice() const override { return daily; }
    bool HasDailySpecial() const override { return daily != 0; }
    void Update() {
        std::deque<std::pair<std::weak_ptr<Customer>, int>> now;
        now.swap(queue);
        for (const auto& [who, state] : now)
            if (auto customer = who.lock())
                customer->PlayStateAnimation(state);
    }

    std::deque<std::pair<std::weak_ptr<Customer>, int>> queue;
    int removals = 0;
    bool skipMenu = false;
    float daily = 0;
};

} // namespace Kit::FuzzSupport
