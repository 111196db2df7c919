#pragma once

// Doubles for the customer tests: a host that queues and plays state animations
// as the customer manager does, a bubble and effects that record what they are
// told, the state pictures, and a world that installs them all with the sounds
// and commands recorded.

#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Scene/SceneTestSupport.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kit::CustomerTest {

// The current host while it lives: queues state animations and plays them when
// told (the manager's next update), and records what customers ask of it.
class TestHost : public CustomerHost {
public:
    TestHost() { SetCurrentCustomerHost(this); }
    ~TestHost() override { SetCurrentCustomerHost(nullptr); }

    void QueueStateAnimation(const std::weak_ptr<Customer>& customer, int state) override {
        queue.push_back({customer, state});
    }
    void RemoveCustomer(Customer& customer) override { removed.push_back(&customer); }
    void RefreshPlacement() override { ++placements; }
    bool SkipMenuThroughFortuneTeller(Customer&) override { return fortuneTeller; }
    void CustomerWaitsForOrder(Customer&) override { ++waitingNotices; }
    void CustomerLeavesAngry(Customer&) override { ++angryNotices; }
    bool HasDailySpecial() const override { return dailySpecial; }
    float GetDailyOrderPrice() const override { return dailyOrderPrice; }
    bool TutorialAllows(const std::wstring&) const override { return tutorialAllows; }

    // Plays what was queued, in order; customers that are gone are skipped.
    void PlayQueued() {
        std::deque<Request> now;
        now.swap(queue);
        for (const Request& request : now)
            if (const CustomerRef customer = request.customer.lock()) {
                customer->PlayStateAnimation(request.state);
                played.push_back(request.state);
            }
    }
    std::vector<int> QueuedStates() const {
        std::vector<int> states;
        for (const Request& request : queue)
            states.push_back(request.state);
        return states;
    }

    struct Request {
        std::weak_ptr<Customer> customer;
        int state;
    };
    std::deque<Request> queue;
    std::vector<int> played; // the states played, in order
    std::vector<Customer*> removed;
    int placements = 0;
    int waitingNotices = 0;
    int angryNotices = 0;
    bool fortuneTeller = false;
    bool dailySpecial = false;
    float dailyOrderPrice = 0;
    bool tutorialAllows = true;
};

// Records its calls as text ("sync 3", "flash 1", "stop", "repeat", "order",
// "refresh", "off") and flashes while started and not stopped.
class TestBubble : public CustomerBubble {
public:
    std::shared_ptr<CustomerBubble> CloneBubble() const override {
        return std::make_shared<TestBubble>(*this);
    }
    void SyncHearts(int hearts) override { log.push_back("sync " + std::to_string(hearts)); }
    void StartFlashing(int count) override {
        flashing = true;
        log.push_back("flash " + std::to_string(count));
    }
    void StopFlashing() override {
        flashing = false;
        log.push_back("stop");
    }
    bool IsFlashing() const override { return flashing; }
    void SetFlashRepeating(bool on) override { log.push_back(on ? "repeat" : "once"); }
    void StartOrderDisplay() override { log.push_back("order"); }
    void RefreshOrder() override { log.push_back("refresh"); }
    void Deactivate() override { log.push_back("off"); }

    bool flashing = false;
    std::vector<std::string> log;
};

// An effect that holds its customer while `holding`, counting its updates and
// draws; `finished` ends it.
class TestEffect : public CustomerEffect {
public:
    explicit TestEffect(bool holding = false) : holding(holding) {}
    std::shared_ptr<CustomerEffect> CloneEffect() const override {
        return std::make_shared<TestEffect>(*this);
    }
    void Update() override { ++updates; }
    void Draw(Graphics*) override { ++draws; }
    bool HoldsCustomer() const override { return holding; }
    bool IsFinished() const override { return finished; }

    bool holding = false;
    bool finished = false;
    int updates = 0;
    int draws = 0;
};

// The state pictures: a strip of 4 cels of 10 x 20 for each of the six states the
// sample customers have, ids "IDLE", "HAPPY", "UPSET", "MENU", "AWAY1", "AWAY2".
class StatePictures : public SceneTest::MapSceneImages {
public:
    StatePictures() {
        for (const char* id : {"IDLE", "HAPPY", "UPSET", "MENU", "AWAY1", "AWAY2"})
            images[id] = SceneTest::MakeSolidSheet(4, 1, 10, 20);
    }
};

// A sequence file with the six animations, 4 frames each at `fps`.
inline std::string SequenceXml(int fps = 10) {
    std::string images;
    for (const char* name : {"IDLE", "HAPPY", "UPSET", "MENU", "AWAY1", "AWAY2"})
        images += std::string("<Image id=\"ID_") + name + "\" image=\"" + name +
                  "\"><Sequence frames=\"0,1,2,3\"/><Timing fps=\"" + std::to_string(fps) + "\"/></Image>";
    return "<Customers><Customer>" + images + "</Customer></Customers>";
}

// A pie at the price given, and an order of one pie.
inline FoodRef Pie(float price) {
    auto food = std::make_shared<Food>(L"Pie");
    food->SetPrice(price);
    return food;
}
inline CustomerOrder PieOrder(float price) {
    return CustomerOrder{Pie(price)};
}

// The animations of SequenceXml.
CustomerAnimationMap SampleAnimations(int fps = 10);

// Everything a customer talks to, installed while it lives: the host, the state
// pictures, the recorded sounds and the commands it posts or executes.
struct World {
    TestHost host;
    StatePictures pictures;
    SceneTest::RecordingSounds sounds;
    SceneTest::PostedCommands commands{L"icon_state",  L"tutorial_notify", L"activate_tutorial",
                                       L"served_plus", L"cutomer_hearts",  L"mirel_command"};

    // A customer of kind "baker" with the sample animations, the hearts and heart
    // rate given, waiting for the menu (state 9) and entered; the host's queue is
    // played and the commands and sounds so far are dropped.
    CustomerRef Waiting(int hearts = 5, float heartRate = 10, int fps = 10);
    // One update of the host (its queue) and of the customer, as in a running day.
    void Tick(Customer& customer) {
        host.PlayQueued();
        customer.Update();
    }
};

} // namespace Kit::CustomerTest
