#include "Game/Customers/Bubble.h"
#include "Game/Customers/CustomerManagerSupport.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Food/Food.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// The tick on which the float clock of 0.01 s steps first reaches the time.
int TickOfTime(float seconds) {
    float clock = 0;
    int tick = 0;
    while (clock < seconds) {
        clock += 0.01f;
        ++tick;
    }
    return tick;
}

} // namespace

// Arrival times accumulate the delta times; an entry arrives on the tick the clock
// reaches its time, at most one a tick, so two due together come on consecutive
// ticks.
TEST(CustomerSchedule, ArrivesOnTheTicksOfItsDeltaTimes) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="1"/>
                              <Customer name="Postman" deltaTime="0"/>
                              <Customer name="Granny" deltaTime="0.5"/>)"));
    ASSERT_EQ(world.manager->GetScheduleLength(), 3u);
    EXPECT_FLOAT_EQ(world.manager->GetArrivalTime(2), 1.5f);

    const int first = TickOfTime(1.0f);
    EXPECT_EQ(world.TicksUntilCount(1), first);
    EXPECT_EQ(world.TicksUntilCount(2), 1);
    EXPECT_EQ(world.TicksUntilCount(3), TickOfTime(1.5f) - first - 1);
    EXPECT_EQ(world.manager->GetCustomerAt(0)->GetTemplateName(), L"Granny");
    EXPECT_EQ(world.manager->GetCustomerAt(1)->GetTemplateName(), L"Postman");
}

// A template that does not exist and a difficulty without a record are skipped;
// the entry after keeps its own time. An empty schedule never loops.
TEST(CustomerSchedule, SkipsEntriesThatMakeNoCustomer) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Nobody" deltaTime="0.1"/>
                              <Customer name="Granny" difficulty="7" deltaTime="0.1"/>
                              <Customer name="Postman" difficulty="1" deltaTime="0.1"/>)"));
    EXPECT_EQ(world.TicksUntilCount(1), TickOfTime(0.3f));
    EXPECT_EQ(world.manager->GetNextEntryIndex(), 3u);
    EXPECT_EQ(world.manager->GetCustomerAt(0)->GetHearts(), 4);

    ManagerWorld empty(true);
    empty.StartDay(MakeDay(""));
    empty.manager->SetScheduleLooping(true);
    EXPECT_FALSE(empty.manager->IsScheduleLooping());
}

// Customers stand bottom-centred on their seats' spots, their bubbles at the
// bubble spots. When the first leaves, the update that takes it off also moves the
// others up a seat; the limit holds a due entry back until a place is free, and it
// comes the update after the one that freed the place.
TEST(CustomerSeats, QueueFillsMovesUpAndHoldsTheLimit) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>
                              <Customer name="Postman" deltaTime="0"/>
                              <Customer name="Granny" deltaTime="0"/>
                              <Customer name="Postman" deltaTime="0"/>)"));
    CustomerLibrary::Instance().SetBubbleTemplate(std::make_shared<TestBubble>(), 0);
    ASSERT_GT(world.TicksUntilCount(3), 0);
    for (int tick = 0; tick < 5; ++tick)
        world.Tick();
    EXPECT_EQ(world.manager->GetCustomerCount(), 3u);
    EXPECT_EQ(world.manager->GetNextEntryIndex(), 3u);

    const CustomerRef first = world.manager->GetCustomerAt(0);
    const CustomerRef second = world.manager->GetCustomerAt(1);
    ASSERT_EQ(second->GetWidth(), 10);
    EXPECT_EQ(second->GetX(), 200 - 5);
    EXPECT_EQ(second->GetY(), 300 - 20);
    EXPECT_EQ(world.shop.onScreen[second.get()], 2);
    auto* bubble = dynamic_cast<TestBubble*>(second->GetBubble().get());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->log.front(), "refresh");

    EXPECT_TRUE(world.manager->RemoveCustomer(first.get()));
    EXPECT_FALSE(world.manager->HoldsCustomer(first.get()));
    EXPECT_FALSE(world.manager->RemoveCustomer(first.get())); // counted again, not queued again
    EXPECT_EQ(world.manager->GetServedCount(), 2);            // it had no order left
    EXPECT_EQ(world.manager->GetLostCount(), 0);
    EXPECT_EQ(world.shop.posted, std::vector<std::wstring>{L"tutorial_notify(customer_leaves)"});

    world.Tick(); // still full at the arrival step; the first goes at its end
    EXPECT_EQ(world.manager->GetCustomerCount(), 2u);
    EXPECT_EQ(world.shop.onScreen.count(first.get()), 0u);
    EXPECT_EQ(second->GetSeatIndex(), 0);
    EXPECT_EQ(second->GetX(), 100 - 5);
    world.Tick();
    EXPECT_EQ(world.manager->GetCustomerCount(), 3u);
    EXPECT_EQ(world.manager->GetCustomerAt(2)->GetSeatIndex(), 2);
}

// A pair in the queue: the child stands at the partner spot of the seat.
TEST(CustomerSeats, ChildStandsAtThePartnerSpot) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01">
                                <ChildCustomer name="Postman"/></Customer>)"));
    ASSERT_EQ(world.TicksUntilCount(1), 1);
    world.Tick();
    const CustomerRef parent = world.manager->GetCustomerAt(0);
    ASSERT_NE(parent->GetChild(), nullptr);
    EXPECT_EQ(parent->GetChild()->GetParent(), parent);
    EXPECT_EQ(parent->GetChild()->GetX(), 130 - 5);
    EXPECT_TRUE(world.manager->HoldsCustomer(parent->GetChild().get()));
}

// Fixed seats: a newcomer takes a free seat at random (each free one comes up), or
// the one it wants; leaving empties the seat and resets its equipment, the others
// keep theirs. A wanted seat that is taken orphans nobody.
TEST(CustomerSeats, FixedSeatsStayPut) {
    ManagerWorld world(false, 4);
    world.manager->LoadSpots(L"");
    world.manager->SetMaxCustomerCount(4);
    world.manager->Activate(true);
    auto make = [&](int wanted) {
        CustomerRef customer = world.manager->MakeCustomerFromTemplate(L"granny", 0);
        customer->GetProperties().specialPosition = wanted;
        return customer;
    };
    const CustomerRef one = make(1);
    const CustomerRef three = make(3);
    ASSERT_TRUE(world.manager->AddCustomer(one));
    ASSERT_TRUE(world.manager->AddCustomer(three));
    EXPECT_EQ(one->GetSeatIndex(), 1);

    std::set<int> seatsTaken;
    for (int draw = 0; draw < 64; ++draw) {
        const CustomerRef guest = make(-1);
        ASSERT_TRUE(world.manager->AddCustomer(guest));
        seatsTaken.insert(guest->GetSeatIndex());
        ASSERT_TRUE(world.manager->DestroyCustomer(guest.get()));
    }
    EXPECT_EQ(seatsTaken, (std::set<int>{0, 2}));

    const CustomerRef intruder = make(3);
    ASSERT_TRUE(world.manager->AddCustomer(intruder));
    EXPECT_NE(intruder->GetSeatIndex(), 3);
    EXPECT_EQ(world.manager->GetCustomerAt(3), three);

    world.shop.seatResets.clear();
    ASSERT_TRUE(world.manager->DestroyCustomer(one.get()));
    EXPECT_EQ(world.shop.seatResets, std::vector<int>{1});
    EXPECT_EQ(world.manager->GetCustomers().size(), 4u);
    EXPECT_EQ(world.manager->GetCustomerAt(1), nullptr);
    EXPECT_EQ(world.manager->GetCustomerAt(3), three);
    EXPECT_EQ(world.manager->GetCustomerCount(), 2u);
    EXPECT_FALSE(world.manager->DestroyCustomer(one.get()));
}

// Relaxed mode: the schedule starts over with clock and index at 0, the first
// delta time passing again; every customer gets an id of its own, so a task
// naming an id finds that customer only. The customers served and lost are the
// day's: they go on counting over the loops (the head-up display's served count
// and the accounts read them).
TEST(CustomerSchedule, LoopingGivesEveryCustomerItsOwnIdAndKeepsTheDaysCounts) {
    ManagerWorld world(true, 1);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.05"/>)", 1));
    world.manager->SetScheduleLooping(true);
    std::set<int> ids;
    // Each round one customer of the one-entry schedule, served or not.
    const bool servedInRound[] = {true, true, false, true, false};
    int served = 0, lost = 0;
    for (const bool servesIt : servedInRound) {
        const int ticks = world.TicksUntilCount(1);
        EXPECT_GE(ticks, 5);
        EXPECT_EQ(world.manager->GetNextEntryIndex(), 1u);
        const CustomerRef customer = world.manager->GetCustomerAt(0);
        ids.insert(customer->GetId());
        EXPECT_EQ(world.manager->FindCustomerById(customer->GetId()), customer);
        // An order left is a customer lost.
        if (!servesIt)
            customer->AddOrder(CustomerOrder{std::make_shared<Food>(L"Pie")});
        world.manager->RemoveCustomer(customer.get());
        (servesIt ? served : lost)++;
        world.Tick();
        EXPECT_EQ(world.manager->GetServedCount(), served) << "after customer " << ids.size();
        EXPECT_EQ(world.manager->GetLostCount(), lost) << "after customer " << ids.size();
    }
    EXPECT_EQ(ids.size(), 5u);
    // A new day's schedule starts them at 0.
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.05"/>)", 1));
    EXPECT_EQ(world.manager->GetServedCount() + world.manager->GetLostCount(), 0);
}

// A day that ends while state animations are queued: the customers go and
// nothing reaches them afterwards.
TEST(CustomerSchedule, DayEndingMidAnimationTouchesNoCustomerThatWent) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>)"));
    ASSERT_EQ(world.TicksUntilCount(1), 1);
    std::weak_ptr<Customer> gone = world.manager->GetCustomerAt(0);
    gone.lock()->SetState(CustomerState::Happy, true);
    gone.lock()->SetState(CustomerState::LeavingAngry, false);
    world.manager->Deactivate();
    world.manager->ClearCustomers();
    world.shop.onScreen.clear();
    EXPECT_TRUE(gone.expired());
    world.manager->Activate(true);
    world.Tick();
    world.Tick();
    EXPECT_EQ(world.manager->GetCustomerCount(), 0u);
}

// Pausing stops the arrival clock; resuming goes on from the same value.
TEST(CustomerSchedule, PauseHoldsTheClock) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.2"/>)"));
    for (int tick = 0; tick < 10; ++tick)
        world.Tick();
    world.manager->Deactivate();
    const float clock = world.manager->GetArrivalClock();
    for (int tick = 0; tick < 50; ++tick)
        world.Tick();
    EXPECT_EQ(world.manager->GetArrivalClock(), clock);
    world.manager->Activate(false);
    EXPECT_EQ(world.TicksUntilCount(1), TickOfTime(0.2f) - 10);
}

// A telephone entry goes to the phone once and never walks in; without the phone
// among the day's equipment it is left out, and its delta time with it.
TEST(CustomerSchedule, PhoneEntries) {
    const std::string customers = R"(<Customer name="Phone" deltaTime="0.1"/>
                                     <Customer name="Granny" deltaTime="0.1"/>)";
    ManagerWorld withPhone(true);
    withPhone.shop.equipment = {L"phone"};
    withPhone.StartDay(MakeDay(customers));
    EXPECT_EQ(withPhone.TicksUntilCount(1), TickOfTime(0.2f));
    EXPECT_EQ(withPhone.shop.phoneCalls.size(), 1u);

    ManagerWorld without(true);
    without.StartDay(MakeDay(customers));
    EXPECT_EQ(without.manager->GetScheduleLength(), 1u);
    EXPECT_EQ(without.TicksUntilCount(1), TickOfTime(0.1f));
    EXPECT_TRUE(without.shop.phoneCalls.empty());
}

// The screen-loading thread hands over layout and day; the main thread takes them
// over at its next update, never while it walks them.
TEST(CustomerSchedule, LoadingThreadHandsOverAtTheNextUpdate) {
    ManagerWorld world(true);
    world.shop.day = MakeDay(R"(<Customer name="Granny" deltaTime="0.5"/>)", 2);
    std::thread loading([&world] {
        world.manager->LoadSpots(L"Bakery");
        world.manager->SetupForCurrentSublevel();
        std::vector<std::wstring> ids;
        world.manager->CollectScheduledImageIds(ids);
        EXPECT_EQ(ids.size(), 6u);
    });
    for (int tick = 0; tick < 100; ++tick)
        world.manager->Update();
    loading.join();
    world.manager->Update();
    EXPECT_EQ(world.manager->GetSpotCount(CustomerSpotKind::Bubble), 3u);
    EXPECT_EQ(world.manager->GetScheduleLength(), 1u);
    EXPECT_EQ(world.manager->GetMaxCustomerCount(), 2);
}

// A pair's bubble in the queue is a double bubble and says so: the lock sign
// takes its double-bubble place over it, its single place over a lone customer's.
TEST(CustomerSeats, APairsBubbleIsADoubleBubbleForTheLockSign) {
    ManagerWorld world(true);
    world.StartDay(MakeDay(R"(<Customer name="Granny" deltaTime="0.01"/>
                              <Customer name="Postman" deltaTime="0"/>)"));
    CustomerLibrary::Instance().SetBubbleTemplate(std::make_shared<Bubble>(), 0);
    CustomerLibrary::Instance().SetBubbleTemplate(std::make_shared<Bubble>(), 1);
    ASSERT_GT(world.TicksUntilCount(2), 0);
    const CustomerRef alone = world.manager->GetCustomerAt(1);
    const CustomerRef pair = world.manager->GetCustomerAt(0);
    world.manager->ShowPairBubble(pair);
    const auto* single = dynamic_cast<const Bubble*>(alone->GetBubble().get());
    const auto* twin = dynamic_cast<const Bubble*>(pair->GetBubble().get());
    ASSERT_NE(single, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(single->IsSingle());
    EXPECT_FALSE(twin->IsSingle());
}
