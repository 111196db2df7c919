// The telephone: a call rings, is answered by the heroine, told and waited for
// with draining hearts; a delivery pays the price and a tip per heart at two
// places; a lost call costs the price (nothing on a daily-special day); a wrong
// product is refused; a call rung out costs nothing; each call starts its own
// patience; callers that cannot be built or whose heart rate is not positive.

#include "WorkCycleSupport.h"

#include "Game/Equipment/Phone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace Kit::EquipmentTest {
namespace {

// A product that is the same as another of its price.
class OrderedProduct : public PricedProduct {
public:
    explicit OrderedProduct(float value) : PricedProduct(value) {}
    bool IsSameAs(const Product& other) const override {
        const auto* same = dynamic_cast<const OrderedProduct*>(&other);
        return same && same->GetPrice() == GetPrice();
    }
};

// The bubble: what the phone told it.
class FakeBubble : public PhoneBubbleView {
public:
    ImageObjectRef Object() override { return object; }
    void RefreshOrder() override { ++refreshed; }
    void SyncHearts(int count) override { hearts = count; }
    void StartFlashing() override { flashing = true; }
    void StopFlashing() override { flashing = false; }
    ImageObjectRef object = std::make_shared<ImageObject>();
    int refreshed = 0;
    int hearts = -1;
    bool flashing = false;
};

class FakePhoneServices : public PhoneServices {
public:
    FakePhoneServices() { SetPhoneServices(this); }
    ~FakePhoneServices() override { SetPhoneServices(nullptr); }
    bool FindCaller(int, CallerNumbers& numbers) override {
        numbers = caller;
        return hasCaller;
    }
    int GetDifficulty(const CustomerPrototype&) override { return 0; }
    ProductRef BuildOrder(const CustomerPrototype&, const EquipmentManager::ProductsByType&) override {
        return order;
    }
    std::shared_ptr<PhoneBubbleView> MakeBubble(Phone&) override {
        bubble = std::make_shared<FakeBubble>();
        return bubble;
    }
    bool FindBubbleSpot(WorkSpot& spot) override {
        spot.x = 600;
        spot.y = 300;
        spot.layer = 4;
        return hasSpot;
    }
    bool HasDailySpecial() override { return dailySpecial; }

    CallerNumbers caller{3, 4.0f, 5.0f, 1.0f};
    bool hasCaller = true;
    bool hasSpot = true;
    bool dailySpecial = false;
    ProductRef order = std::make_shared<OrderedProduct>(15.0f);
    std::shared_ptr<FakeBubble> bubble;
};

// A scheduled customer: the phone hands it to the services only.
class PhoneTest : public BakeryFixture {
protected:
    Phone& Line() {
        phone = Place(R"(<Phone ringTime="10"><Phone/><AnswerCommand>answer</AnswerCommand>
            <GiveOrderCommand>getput</GiveOrderCommand>
            <Images imageID="PIC"><Sequence timeToSequence="0.4" sequence="0,1,0"><PIC/><HL/></Sequence></Images>
            </Phone>)",
                      200, 100);
        return dynamic_cast<Phone&>(*phone);
    }
    void Tick(int ticks) { BakeryFixture::Tick(phone, ticks); }
    // Rings, answered, told: the caller waits.
    void Waiting(Phone& line) {
        ASSERT_TRUE(line.OfferCall(caller));
        ASSERT_FALSE(line.AcceptProduct(nullptr, 0)); // answered
        Tick(StepsToReach(1.0f) + 1);
        ASSERT_TRUE(line.IsWaiting());
    }

    FakePhoneServices services;
    // The services never look into the scheduled customer: any non-null one does.
    std::shared_ptr<CustomerPrototype> caller{reinterpret_cast<CustomerPrototype*>(&services),
                                              [](CustomerPrototype*) {}};
    EquipmentRef phone;
};

TEST_F(PhoneTest, ACallRingsIsAnsweredToldAndPaidForWithTips) {
    Phone& line = Line();
    EXPECT_EQ(line.GetKindNumber(), static_cast<int>(EquipmentKind::Phone));
    ASSERT_TRUE(line.OfferCall(caller));
    EXPECT_TRUE(line.IsRinging());
    EXPECT_EQ(sounds.log.back(), "play:SOUND_PHONE");
    // A click sends the heroine (the phone's position index and 0, its centre, its layer).
    ASSERT_TRUE(line.MouseDown(210, 110, 0, 1));
    ASSERT_FALSE(heroine.tasks.empty());
    EXPECT_EQ(heroine.tasks.back(), L"equipment,getput,1,0,220,115,3");
    // She answers whatever she carries: the caller talks for its menu rate.
    EXPECT_FALSE(line.AcceptProduct(std::make_shared<PricedProduct>(1.0f), 0));
    EXPECT_TRUE(line.IsTalking());
    ASSERT_TRUE(services.bubble);
    EXPECT_EQ(services.bubble->hearts, 3);
    EXPECT_FALSE(line.AcceptProduct(nullptr, 0)); // talking: nothing to do yet
    line.MouseDown(210, 110, 0, 1);
    EXPECT_EQ(heroine.tasks.back().rfind(L"equipment,answer,1,0,", 0), 0u) << heroine.tasks.back();
    Tick(StepsToReach(1.0f) + 1);
    ASSERT_TRUE(line.IsWaiting());
    // Now the click sends her with the order.
    line.MouseDown(210, 110, 0, 1);
    EXPECT_EQ(heroine.tasks.back().rfind(L"equipment,getput,1,0,", 0), 0u) << heroine.tasks.back();
    // A heart goes after 4 s: two left, price 15 and tip 5 a heart.
    Tick(StepsToReach(4.0f) + 1);
    EXPECT_EQ(line.GetHearts(), 2);
    EXPECT_FALSE(line.AcceptProduct(std::make_shared<OrderedProduct>(9.0f), 0)); // not what was ordered
    ASSERT_TRUE(line.AcceptProduct(std::make_shared<OrderedProduct>(15.0f), 0));
    const std::vector<std::wstring> paid = heroine.losses; // the heroine's money commands
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_NE(paid[0].find(L"15.000000,earn_money"), std::wstring::npos);
    EXPECT_NE(paid[1].find(L"10.000000,earn_tips"), std::wstring::npos);
    EXPECT_NE(paid[0].substr(paid[0].find(L"earn_money")), paid[1].substr(paid[1].find(L"earn_tips")));
    EXPECT_FALSE(line.GetOrder());
    EXPECT_FALSE(line.IsWaiting()); // the call is over
}

TEST_F(PhoneTest, AnUnservedCallerLosesAHeartEvery4SecondsAndTheCallFailsAfter12) {
    Phone& line = Line();
    Waiting(line);
    Tick(399);
    EXPECT_EQ(line.GetHearts(), 3);
    Tick(1);
    EXPECT_EQ(line.GetHearts(), 2);
    Tick(400);
    EXPECT_EQ(line.GetHearts(), 1);
    EXPECT_TRUE(services.bubble->flashing);
    EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "play:SOUND_ANGRY"), 1);
    Tick(399);
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
    Tick(1);
    EXPECT_FALSE(line.IsWaiting());
    heroine.Drain();
    ASSERT_EQ(heroine.losses.size(), 1u);
    EXPECT_NE(heroine.losses[0].find(L"-15.000000,loose_money"), std::wstring::npos);
}

TEST_F(PhoneTest, EachCallStartsItsOwnPatienceAndADailySpecialDayLosesNothing) {
    services.dailySpecial = true;
    Phone& line = Line();
    Waiting(line);
    Tick(350); // most of a heart's time spent, then the order delivered
    ASSERT_TRUE(line.AcceptProduct(std::make_shared<OrderedProduct>(15.0f), 0));
    Waiting(line);
    Tick(399);
    EXPECT_EQ(line.GetHearts(), 3); // the last call's time does not carry over
    heroine.losses.clear();         // the delivery's payment
    Tick(1200);
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
    EXPECT_FALSE(line.IsWaiting());
}

TEST_F(PhoneTest, ACallThatRingsOutCostsNothingAndCannotBeAnswered) {
    Phone& line = Line();
    ASSERT_TRUE(line.OfferCall(caller));
    Tick(StepsToReach(10.0f) + 1);
    EXPECT_FALSE(line.IsRinging());
    EXPECT_EQ(sounds.log.back(), "stop:SOUND_PHONE");
    EXPECT_FALSE(line.TakeOrder());
    Tick(2000);
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

// The heroine may carry a product to the phone at any time: only a waiting
// caller's order is taken (and paid); in every other state of the line she keeps
// it and nothing is paid.
TEST_F(PhoneTest, OnlyAWaitingCallersOrderIsTakenFromTheHeroine) {
    struct Case {
        const char* state;
        std::function<void(Phone&)> reach;
    };
    const std::vector<Case> cases = {
        {"no call yet", [](Phone&) {}},
        {"after a delivery",
         [this](Phone& line) {
             Waiting(line);
             ASSERT_TRUE(line.AcceptProduct(std::make_shared<OrderedProduct>(15.0f), 0));
         }},
        {"after a lost call",
         [this](Phone& line) {
             Waiting(line);
             Tick(1300);
         }},
        {"after a call rung out",
         [this](Phone& line) {
             ASSERT_TRUE(line.OfferCall(caller));
             Tick(StepsToReach(10.0f) + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Phone& line = Line();
        c.reach(line);
        heroine.Drain();
        heroine.losses.clear();
        EXPECT_FALSE(line.AcceptProduct(std::make_shared<OrderedProduct>(15.0f), 0));
        EXPECT_FALSE(line.AcceptProduct(std::make_shared<OrderedProduct>(9.0f), 0));
        heroine.Drain();
        EXPECT_TRUE(heroine.losses.empty()) << heroine.losses.front();
    }
}

TEST_F(PhoneTest, CallsThatCannotBeMadeAreNotOfferedAndBadRatesEndTheCall) {
    Phone& line = Line();
    services.order.reset();
    EXPECT_FALSE(line.OfferCall(caller)); // no order the shop can make
    services.order = std::make_shared<OrderedProduct>(15.0f);
    services.hasCaller = false;
    EXPECT_FALSE(line.OfferCall(caller)); // nobody to wait on the line
    EXPECT_FALSE(line.IsRinging());
    services.hasCaller = true;
    // A caller whose hearts never drain on their own: one a tick, the call ends.
    services.caller.heartRate = 0;
    Waiting(line);
    Tick(4);
    EXPECT_FALSE(line.IsWaiting());
    // Without a spot for the bubble the call goes on unseen.
    services.hasSpot = false;
    services.caller.heartRate = 4.0f;
    Waiting(line);
    EXPECT_TRUE(line.IsWaiting());
}

} // namespace
} // namespace Kit::EquipmentTest
