#include "Game/Customers/CustomerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

TEST(CustomerHearts, ChangeHearts) {
    struct Case {
        const char* what;
        int hearts;
        std::vector<int> before; // changes made first
        bool flashing;           // the bubble flashes already
        bool served;             // no order left
        bool child;              // the customer is the child of a pair
        int delta;
        int heartsAfter;
        std::vector<std::string> bubble; // what the bubble was told by the last change
        int state;
        bool timerRuns;
    };
    const Case cases[] = {
        {"5 + 3", 5, {}, false, false, false, 3, 5, {"sync 5"}, 9, false},
        {"2 - 1", 2, {}, false, false, false, -1, 1, {"flash 1", "sync 1"}, 2, true},
        {"2 - 1, flashing", 2, {}, true, false, false, -1, 1, {"repeat", "sync 1"}, 2, true},
        {"1 + 2", 2, {-1}, false, false, false, 2, 3, {"stop", "sync 3"}, 2, false},
        {"1 - 3", 2, {-1}, false, false, false, -3, 0, {"off", "sync 0"}, 7, false},
        {"served, 2 - 1", 2, {}, false, true, false, -1, 1, {"flash 1", "sync 1"}, 9, true},
        {"served, 1 - 1", 2, {-1}, false, true, false, -1, 0, {"sync 0"}, 9, false},
        {"child", 3, {}, false, false, true, -1, 3, {}, 9, false},
        {"leaving", 3, {-3}, false, false, false, 2, 0, {}, 7, false},
    };
    for (const Case& c : cases) {
        World world;
        CustomerRef customer = world.Waiting(c.hearts, 10);
        auto bubble = std::make_shared<TestBubble>();
        bubble->flashing = c.flashing;
        customer->SetBubble(bubble);
        if (!c.served)
            customer->AddOrder(PieOrder(4));
        auto parent = std::make_shared<Customer>();
        if (c.child)
            customer->SetParent(parent);
        for (int delta : c.before)
            customer->ChangeHearts(delta);
        bubble->log.clear();
        customer->ChangeHearts(c.delta);
        EXPECT_EQ(customer->GetHearts(), c.heartsAfter) << c.what;
        EXPECT_EQ(bubble->log, c.bubble) << c.what;
        EXPECT_EQ(customer->GetState(), c.state) << c.what;
        EXPECT_EQ(customer->GetFlashTimer().IsRunning(), c.timerRuns) << c.what;
        if (c.timerRuns) {
            EXPECT_EQ(customer->GetFlashTimer().GetDuration(), 10.0f) << c.what;
            EXPECT_EQ(customer->GetFlashTimer().GetTime(), 0.0f) << c.what;
        }
    }
}

// Leaving angry at no hearts books the open order as lost (the prices of its
// items), unless the day has a daily special.
TEST(CustomerHearts, NoHeartsLeftLeavesAngryLosingTheOrder) {
    struct Case {
        bool dailySpecial;
        std::vector<std::wstring> posted;
    };
    const Case cases[] = {
        {false, {L"icon_state(Angry)", L"mirel_command(-25.000000,loose_money,5,20)"}},
        {true, {L"icon_state(Angry)"}},
    };
    for (const Case& c : cases) {
        World world;
        world.host.dailySpecial = c.dailySpecial;
        CustomerRef customer = world.Waiting(1);
        CustomerOrder order = PieOrder(10);
        order.push_back(PieOrder(15).front());
        customer->AddOrder(order);
        customer->ChangeHearts(-1);
        EXPECT_EQ(customer->GetState(), CustomerState::LeavingAngry);
        EXPECT_EQ(world.commands.Take(), c.posted);
        EXPECT_EQ(world.sounds.log, std::vector<std::string>{"play:SOUND_CUSTOMER_LEAVEANGRY"});
        EXPECT_EQ(world.host.angryNotices, 1);
        EXPECT_TRUE(customer->IsDone() || customer->IsLeaving());
    }
}

// A waiting customer loses a heart on the tick on which the patience clock, summed
// in single precision, reaches the heart rate; then the clock starts again.
TEST(CustomerHearts, PatienceLosesAHeartEveryHeartRateSeconds) {
    struct Case {
        float heartRate;
        int firstLoss;
        int secondLoss;
    };
    const Case cases[] = {
        {10.0f, 1000, 2000}, {5.0f, 500, 1000}, {1.0f, 101, 202},
        {0.5f, 51, 102},     {0.0f, 1, 2},      {-2.0f, 1, 2},
    };
    for (const Case& c : cases) {
        World world;
        CustomerRef customer = world.Waiting(5, c.heartRate);
        customer->AddOrder(PieOrder(4));
        std::vector<int> losses;
        for (int tick = 1; tick <= 2100 && losses.size() < 2; ++tick) {
            const int before = customer->GetHearts();
            world.Tick(*customer);
            if (customer->GetHearts() < before)
                losses.push_back(tick);
        }
        EXPECT_EQ(losses, (std::vector<int>{c.firstLoss, c.secondLoss})) << c.heartRate;
    }
}

// Held patience (a behaviour's hold, the shop's or a break's) loses no heart however
// long the customer waits, while its own clock runs on; reactions still change
// hearts.
TEST(CustomerHearts, HeldPatienceKeepsTheHearts) {
    for (const int hold : {0, 1, 2}) {
        World world;
        CustomerRef customer = world.Waiting(5, 0.0f);
        customer->AddOrder(PieOrder(4));
        if (hold == 0)
            customer->SetPatienceHeldByBubble(true);
        else if (hold == 1)
            customer->SetPatienceHeld(true);
        else
            customer->SetOnBreak(true);
        for (int tick = 0; tick < 3000; ++tick)
            world.Tick(*customer);
        EXPECT_EQ(customer->GetHearts(), 5);
        EXPECT_EQ(customer->GetPatienceClock(), 0.0f);
        EXPECT_GT(customer->GetProperties().clock, 29.9f);
        customer->React(-2, L"dog walker");
        EXPECT_EQ(customer->GetHearts(), 3);
    }
}

// A break ends apart from the shop's hold: an order in the oven keeps holding.
TEST(CustomerHearts, TheEndOfABreakLeavesTheShopsHold) {
    World world;
    CustomerRef customer = world.Waiting(5, 0.0f);
    customer->AddOrder(PieOrder(4));
    customer->SetPatienceHeldByBubble(true);
    customer->SetOnBreak(true);
    customer->SetOnBreak(false);
    for (int tick = 0; tick < 300; ++tick)
        world.Tick(*customer);
    EXPECT_EQ(customer->GetHearts(), 5);
    customer->SetPatienceHeldByBubble(false);
    world.Tick(*customer);
    EXPECT_LT(customer->GetHearts(), 5);
}

// Frozen or in smoke: the customer's patience clock runs on and its effects run,
// but its behaviours are not asked for the tick, its picture stands still and its
// hearts do not change (a held customer takes no hearts change).
TEST(CustomerHearts, AHeldCustomerKeepsLosingPatienceWithItsPictureStill) {
    for (const bool frozen : {true, false}) {
        World world;
        CustomerRef customer = world.Waiting(5, 1.0f);
        customer->AddOrder(PieOrder(4));
        int asked = 0;
        customer->GetDelegate().AddUpdateHook([&] {
            ++asked;
            return true;
        });
        auto effect = std::make_shared<TestEffect>(true);
        if (frozen)
            customer->SetIce(effect);
        else
            customer->SetSmoke(effect);
        ASSERT_EQ(customer->IsFrozen(), frozen);
        ASSERT_EQ(customer->IsSmoking(), !frozen);
        const int frame = customer->GetFrameIndex();
        for (int tick = 0; tick < 50; ++tick)
            world.Tick(*customer);
        EXPECT_NEAR(customer->GetPatienceClock(), 0.5f, 1e-4f);
        for (int tick = 0; tick < 100; ++tick)
            world.Tick(*customer);
        EXPECT_NEAR(customer->GetPatienceClock(), 0.49f, 1e-4f); // back to 0 on tick 101
        EXPECT_EQ(customer->GetHearts(), 5);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(customer->GetFrameIndex(), frame);
        const auto& held = frozen ? customer->GetIce() : customer->GetSmoke();
        EXPECT_EQ(static_cast<TestEffect&>(*held).updates, 150);
        // Held customers take no reaction either.
        customer->React(-1, L"dog walker");
        EXPECT_EQ(customer->GetHearts(), 5);
    }
}

TEST(CustomerHearts, ReactionsTreatsAndTheTelevision) {
    World world;
    CustomerRef customer = world.Waiting(3);
    customer->AddOrder(PieOrder(4));
    customer->GetProperties().treatReaction = 2;
    customer->GetProperties().tvPreference = 7;

    customer->React(-1, L"baker"); // its own kind
    EXPECT_EQ(customer->GetHearts(), 3);
    customer->React(1, L"dog walker");
    EXPECT_EQ(customer->GetHearts(), 4);
    EXPECT_EQ(customer->GetState(), CustomerState::Happy);
    customer->React(-1, L"dog walker");
    EXPECT_EQ(customer->GetState(), CustomerState::Upset);
    EXPECT_EQ(customer->GetBottomState(), CustomerState::WaitingForMenu);

    customer->ReactToTv(3, 1); // not its channel
    EXPECT_EQ(customer->GetHearts(), 3);
    customer->ReactToTv(7, -1);
    EXPECT_EQ(customer->GetHearts(), 2);

    world.sounds.log.clear();
    customer->EatTreat();
    EXPECT_EQ(customer->GetHearts(), 4);
    EXPECT_EQ(customer->GetState(), CustomerState::Eating);
    EXPECT_EQ(world.sounds.log, std::vector<std::string>{"play:SOUND_COOKIEEAT"});
}

TEST(CustomerHearts, TheMenu) {
    World world;
    CustomerRef customer = world.Waiting(3);
    customer->AddOrder(PieOrder(4));
    customer->GetProperties().menu = 1;
    EXPECT_TRUE(customer->GiveMenu());
    EXPECT_TRUE(customer->IsMenuGiven());
    EXPECT_EQ(customer->GetHearts(), 4);
    EXPECT_EQ(customer->GetState(), CustomerState::ReadingMenu);
    EXPECT_EQ(world.commands.Take(), std::vector<std::wstring>{L"served_plus(ACTION_MENUS_GIVEN)"});
    EXPECT_EQ(world.sounds.log, std::vector<std::string>{"play:SOUND_CUSTOMER_GIVEMENU"});
    // Twice: refused, nothing changes.
    EXPECT_FALSE(customer->GiveMenu());
    EXPECT_EQ(customer->GetHearts(), 4);
    EXPECT_TRUE(world.commands.Take().empty());

    // A locked customer or a behaviour's "no" keeps the menu.
    CustomerRef locked = world.Waiting(3);
    locked->CreateLocker(std::make_shared<TestEffect>(true));
    EXPECT_FALSE(locked->GiveMenu());
    CustomerRef vetoed = world.Waiting(3);
    vetoed->GetDelegate().AddGiveMenuHook([] { return false; });
    EXPECT_FALSE(vetoed->GiveMenu());
    EXPECT_FALSE(vetoed->IsMenuGiven());
}

// Its bubble shows the menu card, and a click hands it over, whatever state the
// customer shows meanwhile, until it has the menu or leaves.
TEST(CustomerHearts, ACustomerWaitsForTheMenuUntilItHasItOrLeaves) {
    struct Case {
        const char* what;
        std::function<void(Customer&)> change;
        bool waits;
    } cases[] = {
        {"just arrived", [](Customer&) {}, true},
        {"kept waiting, ordering without it",
         [](Customer& c) { c.SetState(CustomerState::WaitingForOrder, false); }, true},
        {"upset at its last heart", [](Customer& c) { c.SetState(CustomerState::Upset, true); }, true},
        {"happy for a moment", [](Customer& c) { c.SetState(CustomerState::Happy, true); }, true},
        {"handed the menu", [](Customer& c) { c.GiveMenu(); }, false},
        {"locked", [](Customer& c) { c.CreateLocker(std::make_shared<TestEffect>(true)); }, false},
        {"leaving angry", [](Customer& c) { c.SetState(CustomerState::LeavingAngry, false); }, false},
    };
    for (const Case& c : cases) {
        World world;
        CustomerRef customer = world.Waiting(3);
        customer->AddOrder(PieOrder(4));
        c.change(*customer);
        EXPECT_EQ(customer->WaitsForMenu(), c.waits) << c.what;
    }
}

// A fortune teller in the shop lets an arriving customer and its child skip the
// menu: both wait for their order with the menu counted as given.
TEST(CustomerHearts, AFortuneTellerSkipsTheMenu) {
    World world;
    world.host.fortuneTeller = true;
    auto customer = std::make_shared<Customer>();
    auto child = std::make_shared<Customer>();
    customer->SetChild(child);
    child->SetParent(customer);
    customer->SetState(CustomerState::WaitingForMenu, false);
    EXPECT_TRUE(customer->Enter());
    EXPECT_EQ(customer->GetState(), CustomerState::WaitingForOrder);
    EXPECT_EQ(child->GetState(), CustomerState::WaitingForOrder);
    EXPECT_TRUE(customer->IsMenuGiven());
    EXPECT_TRUE(child->IsMenuGiven());

    world.host.fortuneTeller = false;
    CustomerRef plain = world.Waiting();
    EXPECT_FALSE(plain->IsMenuGiven());
    EXPECT_EQ(plain->GetState(), CustomerState::WaitingForMenu);
}

// "cutomer_hearts" for a customer that never lost a heart, and for an order
// finished within the last 6 seconds of the last heart.
TEST(CustomerHearts, StopTimeEvents) {
    World world;
    CustomerRef customer = world.Waiting(2, 10);
    customer->PostHeartsEvent();
    EXPECT_EQ(world.commands.Take(), std::vector<std::wstring>{L"cutomer_hearts()"});

    customer->AddOrder(CustomerOrder()); // an order with nothing left in it: done
    customer->ChangeHearts(-1);
    customer->PostHeartsEvent();
    struct Step {
        int ticks;
        bool posted;
    };
    const Step steps[] = {{300, false}, {110, true}};
    for (const Step& step : steps) {
        for (int tick = 0; tick < step.ticks; ++tick)
            world.Tick(*customer);
        world.commands.Take();
        customer->PostLastMomentHeartsEvent();
        const std::vector<std::wstring> posted = world.commands.Take();
        EXPECT_EQ(posted.size(), step.posted ? 1u : 0u) << customer->GetFlashTimer().GetTime();
    }
}
