#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/CustomerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

// Nothing a customer owns keeps it alive or reaches it once it is gone: its
// bubble and effects refer back weakly, a child's link to its parent is weak, and
// the host's queue holds it weakly.
TEST(CustomerObject, OwnedPartsNeverOutliveTheCustomer) {
    World world;
    std::weak_ptr<Customer> parentAlive;
    std::weak_ptr<Customer> childAlive;
    auto bubble = std::make_shared<TestBubble>();
    auto effectTemplate = std::make_shared<TestEffect>();
    CustomerEffectRef ice;
    {
        CustomerRef parent = world.Waiting();
        auto child = std::make_shared<Customer>();
        parent->SetChild(child);
        child->SetParent(parent);
        parent->SetBubble(bubble);
        parent->SetIce(effectTemplate);
        ice = parent->GetIce();
        parent->SetState(CustomerState::Happy, true);
        EXPECT_EQ(bubble->GetOwner(), parent);
        EXPECT_EQ(ice->GetOwner(), parent);
        EXPECT_EQ(child->GetParent(), parent);
        EXPECT_NE(child->GetIce(), nullptr);
        parentAlive = parent;
        childAlive = child;
        world.host.played.clear();
    }
    EXPECT_TRUE(parentAlive.expired());
    EXPECT_TRUE(childAlive.expired());
    EXPECT_EQ(bubble->GetOwner(), nullptr);
    EXPECT_EQ(ice->GetOwner(), nullptr);
    EXPECT_EQ(effectTemplate->GetOwner(), nullptr); // the template itself is never owned
    world.host.PlayQueued();                        // the queued happy jump finds nobody
    EXPECT_TRUE(world.host.played.empty());
}

TEST(CustomerObject, CopiesTakeTheirOwnStackBubbleAndSmoke) {
    World world;
    CustomerRef source = world.Waiting(4, 12);
    source->SetId(17);
    source->SetSeatIndex(2);
    source->AddOrder({Pie(3), Pie(4)});
    source->GiveMenu();
    source->SetBubble(std::make_shared<TestBubble>());
    source->SetSmoke(std::make_shared<TestEffect>());
    auto child = std::make_shared<Customer>();
    source->SetChild(child);

    CustomerRef copy = source->Clone();
    EXPECT_EQ(copy->GetHearts(), 4);
    EXPECT_EQ(copy->GetProperties().heartRate, 12.0f);
    EXPECT_EQ(copy->GetState(), CustomerState::ReadingMenu);
    EXPECT_TRUE(copy->IsMenuGiven());
    EXPECT_EQ(copy->GetSeatIndex(), 2);
    EXPECT_EQ(copy->GetOrderItemCount(), 2);
    EXPECT_NE(copy->GetFrontOrderItem(0), source->GetFrontOrderItem(0));
    EXPECT_EQ(copy->GetAnimationCount(), source->GetAnimationCount());
    // Not copied: the name, id and partner.
    EXPECT_TRUE(copy->GetTemplateName().empty());
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->GetChild(), nullptr);
    // Its own stack, bubble and smoke, owned by the copy.
    copy->SetState(CustomerState::LeavingServed, false);
    EXPECT_EQ(source->GetState(), CustomerState::ReadingMenu);
    ASSERT_TRUE(copy->GetBubble());
    EXPECT_NE(copy->GetBubble(), source->GetBubble());
    EXPECT_EQ(copy->GetBubble()->GetOwner(), copy);
    ASSERT_TRUE(copy->GetSmoke());
    EXPECT_EQ(copy->GetSmoke()->GetOwner(), copy);

    // A copy onto itself changes nothing.
    const int hearts = source->GetHearts();
    source->CopyFrom(*source);
    EXPECT_EQ(source->GetHearts(), hearts);
    EXPECT_EQ(source->GetChild(), child);
}

// The values of the money: a pair's price includes the child's, the tip is the
// parent's hearts times its tip, and an angry pair loses both current orders once.
TEST(CustomerObject, MoneyValuesOfAPair) {
    World world;
    CustomerRef parent = world.Waiting(3);
    parent->GetProperties().tip = 2.5f;
    auto child = std::make_shared<Customer>();
    child->GetProperties().hearts = 5;
    child->GetProperties().tip = 100;
    parent->SetChild(child);
    child->SetParent(parent);
    parent->AddToOrderPrice(40);
    child->AddToOrderPrice(8);
    parent->AddOrder({Pie(10), Pie(15)});
    child->AddOrder({Pie(5)});
    EXPECT_EQ(parent->GetOrderPrice(), 48.0f);
    EXPECT_EQ(parent->GetTip(), 7.5f);
    EXPECT_EQ(parent->GetLostMoney(), -30.0f);
    EXPECT_EQ(parent->GetOrderItemCount(), 3);
    // The child answers orders with its parent's.
    EXPECT_EQ(child->GetOrder(0).size(), 2u);
    EXPECT_EQ(parent->GetCombinedOrder().size(), 3u);
    EXPECT_TRUE(parent->GetOrder(5).empty());
    EXPECT_FALSE(parent->IsServed());
    parent->DropCurrentOrder();
    EXPECT_TRUE(parent->IsServed());
    EXPECT_TRUE(child->IsServed());
}

TEST(CustomerObject, MouseAndEntrance) {
    World world;
    CustomerRef customer = world.Waiting();
    customer->AddOrder({Pie(3)});
    customer->SetPosition(100, 50, true);
    customer->Update();
    // The customer is 10 x 20 at (100, 50).
    EXPECT_TRUE(customer->HitTestIfHoverable(105, 60));
    EXPECT_FALSE(customer->MouseDown(300, 300, 1, 1));
    EXPECT_TRUE(customer->MouseDown(105, 60, 1, 1));
    EXPECT_TRUE(customer->IsMenuGiven());

    // A tutorial that forbids the menu, a behaviour's "no": the press is taken or
    // refused, the menu stays.
    CustomerRef forbidden = world.Waiting();
    forbidden->Update();
    world.host.tutorialAllows = false;
    EXPECT_TRUE(forbidden->MouseDown(5, 10, 1, 1));
    EXPECT_FALSE(forbidden->IsMenuGiven());
    world.host.tutorialAllows = true;
    forbidden->GetDelegate().AddMouseDownHook([](int, int, int, int) { return false; });
    EXPECT_FALSE(forbidden->MouseDown(5, 10, 1, 1));

    // Leaving, frozen or with no state yet: no press, no hover.
    CustomerRef leaving = world.Waiting();
    leaving->Update();
    leaving->SetState(CustomerState::LeavingAngry, false);
    EXPECT_FALSE(leaving->MouseDown(5, 10, 1, 1));
    EXPECT_FALSE(leaving->HitTestIfHoverable(5, 10));
    CustomerRef frozen = world.Waiting();
    frozen->Update();
    frozen->SetIce(std::make_shared<TestEffect>(true));
    EXPECT_FALSE(frozen->MouseDown(5, 10, 1, 1));
    auto fresh = std::make_shared<Customer>();
    EXPECT_TRUE(fresh->IsLeaving());

    // The child's picture counts as the customer's.
    auto child = world.Waiting();
    child->SetPosition(200, 50, true);
    child->Update();
    customer->SetChild(child);
    EXPECT_TRUE(customer->HitTest(205, 60));
}

TEST(CustomerObject, EnterTellsTheShop) {
    World world;
    auto customer = std::make_shared<Customer>();
    customer->SetSound(L"SOUND_DOORBELL");
    customer->GetProperties().tutorialDialog = L"first_customer";
    customer->SetClickable(false);
    customer->SetState(CustomerState::WaitingForMenu, false);
    EXPECT_TRUE(customer->Enter());
    EXPECT_EQ(world.sounds.log, std::vector<std::string>{"play:SOUND_DOORBELL"});
    EXPECT_EQ(world.commands.Take(), (std::vector<std::wstring>{L"tutorial_notify(customer_enters)",
                                                                L"activate_tutorial(first_customer)"}));
    EXPECT_TRUE(customer->IsClickable());
    EXPECT_TRUE(customer->IsHoverable());

    auto held = std::make_shared<Customer>();
    held->SetClickable(false);
    held->GetDelegate().AddEnterHook([] { return false; });
    world.sounds.log.clear();
    EXPECT_FALSE(held->Enter());
    EXPECT_TRUE(world.sounds.log.empty());
    EXPECT_TRUE(world.commands.Take().empty());
    EXPECT_FALSE(held->IsClickable());
}

// Drawing: the customer, then its effects; nothing when a behaviour says no.
TEST(CustomerObject, DrawsItsEffectsOverIt) {
    World world;
    CustomerRef customer = world.Waiting();
    customer->SetIce(std::make_shared<TestEffect>());
    customer->SetSmoke(std::make_shared<TestEffect>());
    customer->SetMutation(std::make_shared<TestEffect>());
    SceneTest::RecordingImage surface(1024, 768);
    Graphics g(&surface);
    customer->Draw(&g);
    EXPECT_EQ(surface.calls.size(), 1u);
    for (const CustomerEffectRef& effect :
         {customer->GetIce(), customer->GetSmoke(), customer->GetMutation()})
        EXPECT_EQ(static_cast<TestEffect&>(*effect).draws, 1);

    // A finished transformation is dropped in the next tick.
    static_cast<TestEffect&>(*customer->GetMutation()).finished = true;
    customer->Update();
    EXPECT_EQ(customer->GetMutation(), nullptr);

    customer->GetDelegate().AddDrawHook([](Graphics*) { return false; });
    customer->Draw(&g);
    EXPECT_EQ(surface.calls.size(), 1u);
}
