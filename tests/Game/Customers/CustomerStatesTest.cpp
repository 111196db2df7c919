#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/CustomerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

// What entering a state brings besides the stack: its sound (for a new state, never
// for a child's or a refused one), the heroine's icon, and the notice that the
// customer waits for its order.
TEST(CustomerStates, SoundsIconsAndNotices) {
    struct Case {
        const char* what;
        int from;
        int to;
        bool child;
        bool noEatingSound;
        std::vector<std::string> sounds;
        std::vector<std::wstring> commands;
        int waitingNotices;
    };
    const Case cases[] = {
        {"upset", 8, 2, false, false, {"play:SOUND_ANGRY"}, {}, 0},
        {"eating", 8, 4, false, false, {"play:SOUND_COOKIEEAT"}, {}, 0},
        {"eating quietly", 8, 4, false, true, {}, {}, 0},
        {"leaving served",
         8,
         6,
         false,
         false,
         {"play:SOUND_CUSTOMER_HAPPYLEAVING"},
         {L"icon_state(Happy)"},
         0},
        {"leaving angry", 8, 7, false, false, {"play:SOUND_CUSTOMER_LEAVEANGRY"}, {L"icon_state(Angry)"}, 0},
        {"served again", 6, 6, false, false, {}, {}, 0},
        {"happy", 8, 0, false, false, {}, {}, 0},
        {"a child's", 8, 2, true, false, {}, {}, 0},
        {"waiting", 9, 8, false, false, {}, {}, 1},
        {"gone, then waiting", 10, 8, false, false, {}, {}, 1},
        {"gone, then upset", 10, 2, false, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        World world;
        auto customer = std::make_shared<Customer>();
        auto parent = std::make_shared<Customer>();
        if (c.child)
            customer->SetParent(parent);
        customer->GetProperties().noEatingSound = c.noEatingSound;
        customer->SetState(c.from, false);
        world.commands.Take();
        world.sounds.log.clear();
        world.host.waitingNotices = 0;
        customer->SetState(c.to, true);
        EXPECT_EQ(world.sounds.log, c.sounds) << c.what;
        EXPECT_EQ(world.commands.Take(), c.commands) << c.what;
        EXPECT_EQ(world.host.waitingNotices, c.waitingNotices) << c.what;
    }
}

// A state's animation is never played at once: the host gets the request and
// plays it at its next update. Waiting states play the idle animation.
TEST(CustomerStates, AnimationsGoThroughTheHostsQueue) {
    World world;
    auto customer = std::make_shared<Customer>();
    customer->SetAnimations(SampleAnimations());
    ASSERT_EQ(customer->GetAnimationCount(), 6);
    customer->SetState(CustomerState::WaitingForMenu, false);
    customer->SetState(CustomerState::Happy, true);
    EXPECT_EQ(world.host.QueuedStates(), (std::vector<int>{9, 0}));
    EXPECT_EQ(customer->GetAnimationIndex(), 0);
    // Paused but counted as playing until the host starts it.
    EXPECT_TRUE(customer->IsAnimationPlaying());

    struct Case {
        int state;
        int animation; // the object's animation index: states in ascending order
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 4}, {7, 5}, {8, 1}, {9, 1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(customer->PlayStateAnimation(c.state)) << c.state;
        EXPECT_EQ(customer->GetAnimationIndex(), c.animation) << c.state;
        EXPECT_TRUE(customer->IsAnimationPlaying()) << c.state;
    }
    // No animation of its own: nothing changes.
    EXPECT_FALSE(customer->PlayStateAnimation(CustomerState::Eating));
    EXPECT_EQ(customer->GetAnimationIndex(), 1);
    EXPECT_EQ(customer->GetStateAnimationDuration(CustomerState::Idle), 0.4f);
    EXPECT_EQ(customer->GetStateAnimationDuration(CustomerState::Eating), 0.0f);
}

// A state whose picture is missing has no animation; the states after it keep
// their own.
TEST(CustomerStates, AMissingPictureShiftsNoOtherState) {
    World world;
    world.pictures.images.erase("UPSET");
    auto customer = std::make_shared<Customer>();
    customer->SetAnimations(SampleAnimations());
    EXPECT_EQ(customer->GetAnimationCount(), 5);
    EXPECT_FALSE(customer->PlayStateAnimation(CustomerState::Upset));
    ASSERT_TRUE(customer->PlayStateAnimation(CustomerState::LeavingAngry));
    EXPECT_EQ(customer->GetAnimationImage(customer->GetAnimationIndex()),
              world.pictures.images["AWAY2"].get());
    ASSERT_TRUE(customer->PlayStateAnimation(CustomerState::ReadingMenu));
    EXPECT_EQ(customer->GetAnimationImage(customer->GetAnimationIndex()),
              world.pictures.images["MENU"].get());
}

// The life of a customer through its animations' ends: the menu read leads to
// waiting, a happy jump gives way to waiting again, an order done brings the menu
// back, served customers leave their money and are gone, angry ones are removed.
TEST(CustomerStates, WhatFollowsTheEndOfAnAnimation) {
    World world;
    CustomerRef customer = world.Waiting(5, 100);
    customer->AddOrder(PieOrder(4));
    auto bubble = std::make_shared<TestBubble>();
    customer->SetBubble(bubble);
    auto runUntilStateChanges = [&](int limit = 300) {
        const int state = customer->GetState();
        for (int tick = 0; tick < limit && customer->GetState() == state; ++tick)
            world.Tick(*customer);
        return customer->GetState();
    };

    // The idle animation of the arrival ends: waiting for the order, as the
    // arrival state gives way by itself.
    EXPECT_EQ(runUntilStateChanges(), CustomerState::WaitingForOrder);
    customer->GiveMenu();
    world.commands.Take();
    EXPECT_EQ(runUntilStateChanges(), CustomerState::WaitingForOrder);
    EXPECT_EQ(world.commands.Take(),
              std::vector<std::wstring>{L"tutorial_notify(customer_read_menu_finish)"});
    EXPECT_EQ(bubble->log.back(), "order");

    customer->SetState(CustomerState::Happy, true);
    EXPECT_EQ(runUntilStateChanges(), CustomerState::WaitingForOrder);
    EXPECT_EQ(customer->GetStatusStack()->GetEntries().size(), 1u);

    // The order is done: the menu is read again for the next one.
    customer->AddOrder(PieOrder(6));
    customer->DropCurrentOrder();
    customer->SetOrderJustDone(true);
    EXPECT_EQ(runUntilStateChanges(), CustomerState::ReadingMenu);
    EXPECT_FALSE(customer->IsOrderJustDone());
    EXPECT_EQ(bubble->log.back(), "refresh");
    EXPECT_EQ(runUntilStateChanges(), CustomerState::WaitingForOrder);

    // Served: leaving, then gone with no more updates, not drawn.
    customer->ClearOrders();
    EXPECT_EQ(runUntilStateChanges(), CustomerState::LeavingServed);
    EXPECT_EQ(runUntilStateChanges(), CustomerState::Gone);
    EXPECT_TRUE(customer->IsDone());
    EXPECT_TRUE(customer->IsNoUpdate());
    EXPECT_FALSE(customer->IsClickable());
    EXPECT_TRUE(world.host.removed.empty());
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    customer->Draw(&g);
    EXPECT_TRUE(surface.calls.empty());
    // Gone is final.
    customer->SetState(CustomerState::Happy, true);
    EXPECT_EQ(customer->GetState(), CustomerState::Gone);

    // Angry: removed by the host when the leaving animation ends.
    CustomerRef angry = world.Waiting(1, 100);
    angry->AddOrder(PieOrder(4));
    angry->ChangeHearts(-1);
    for (int tick = 0; tick < 300 && world.host.removed.empty(); ++tick)
        world.Tick(*angry);
    EXPECT_EQ(world.host.removed, std::vector<Customer*>{angry.get()});
    EXPECT_TRUE(angry->IsNoUpdate());
}

// One heart left: the shrug repeats whenever an animation ends.
TEST(CustomerStates, TheLastHeartShrugsAgainAndAgain) {
    World world;
    CustomerRef customer = world.Waiting(2, 100);
    customer->AddOrder(PieOrder(4));
    customer->ChangeHearts(-1);
    for (int tick = 0; tick < 600; ++tick)
        world.Tick(*customer);
    // 40 ticks a shrug, after a delay below 50.
    EXPECT_GE(std::count(world.host.played.begin(), world.host.played.end(), CustomerState::Upset), 7);
    EXPECT_EQ(customer->GetState(), CustomerState::Upset);
}
