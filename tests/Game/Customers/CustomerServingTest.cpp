#include "BubbleTestSupport.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/CustomerLocker.h"
#include "Game/Customers/OrderBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

FoodRef MakeFood(const wchar_t* id, float price) {
    auto food = std::make_shared<Food>(id);
    food->SetPrice(price);
    return food;
}

const char* kBoxXml = "<BoxTemplate waitTime=\"0.5\" hideProductFrame=\"2\"><Images>"
                      "<Animation imageID=\"LID\" seq=\"0,1,2,3\"/><BackWall imageID=\"WALL\"/>"
                      "<Pie imageID=\"PIE_LID\" seq=\"3 2-1\"/></Images>"
                      "<ProductPosition x=\"4\" y=\"5\"/></BoxTemplate>";

Box BoxTemplate(const char* xml = kBoxXml) {
    TiXmlDocument doc;
    ParseXmlDocument(xml, doc);
    Box box;
    box.LoadTemplateElement(doc.RootElement());
    return box;
}

struct ServingWorld : World {
    ServingWorld() {
        AddBubblePictures(pictures);
        pictures.images["LID"] = SceneTest::MakeSolidSheet(1, 4, 30, 30);
        pictures.images["WALL"] = SceneTest::MakeSolidSheet(1, 1, 30, 30);
    }
    // Waiting for its order of a Pie (10) and a Tart (15), then a Bun (5); with a
    // bubble and a box; treatReaction 2.
    CustomerRef Ordering(int hearts = 3) {
        CustomerRef customer = Waiting(hearts, 100);
        customer->GetProperties().treatReaction = 2;
        customer->AddOrder(CustomerOrder{MakeFood(L"Pie", 10), MakeFood(L"Tart", 15)});
        customer->AddOrder(CustomerOrder{MakeFood(L"Bun", 5)});
        bubble = GiveBubble(*customer, LoadedTemplate());
        customer->SetBox(BoxTemplate());
        customer->SetBoxAnchor(Point(0, 0));
        customer->GetBox()->SetPositionF(200, 100, false);
        customer->GiveMenu();
        host.PlayQueued();
        commands.Take();
        sounds.log.clear();
        return customer;
    }
    BubbleRef bubble;
};

int CountOf(const std::vector<std::wstring>& log, const std::wstring& text) {
    return static_cast<int>(std::count(log.begin(), log.end(), text));
}

} // namespace

TEST(CustomerServing, AnItemLeavesTheOrderIntoTheBox) {
    ServingWorld world;
    CustomerRef customer = world.Ordering();

    EXPECT_FALSE(customer->TakeFood(MakeFood(L"Cake", 10))); // not ordered
    EXPECT_FALSE(customer->TakeFood(MakeFood(L"Pie", 11)));  // another price: another food
    EXPECT_EQ(customer->GetOrderItemCount(), 2);

    const FoodRef pie = MakeFood(L"Pie", 10);
    ASSERT_TRUE(customer->TakeFood(pie));
    EXPECT_EQ(customer->GetOrderItemCount(), 1);
    EXPECT_EQ(customer->GetFrontOrderItem(0)->GetId(), L"Tart");
    EXPECT_EQ(customer->GetOrderPrice(), 10.0f);
    EXPECT_EQ(customer->GetState(), CustomerState::Happy); // the happy jump
    ASSERT_EQ(world.bubble->GetOrderItems().size(), 1u);   // the bubble shows what is left
    EXPECT_EQ(customer->GetBox()->GetProduct(), pie);
    EXPECT_EQ(customer->GetBox()->GetProductName(), L"Pie");
    EXPECT_FALSE(customer->GetBox()->IsActive()); // the order is not done yet
    EXPECT_EQ(CountOf(world.commands.Take(), L"served_plus(ACTION_ORDER_GIVEN)"), 1);
    EXPECT_EQ(customer->GetHearts(), 3);

    // The second item completes the order: both prices, the hearts for it, the
    // next order current, and the box packs.
    ASSERT_TRUE(customer->TakeFood(MakeFood(L"Tart", 15)));
    EXPECT_EQ(customer->GetOrderPrice(), 25.0f);
    EXPECT_EQ(customer->GetHearts(), 5);
    EXPECT_EQ(customer->GetOrderCount(), 1);
    EXPECT_EQ(customer->GetFrontOrderItem(0)->GetId(), L"Bun");
    EXPECT_TRUE(customer->IsOrderJustDone());
    EXPECT_TRUE(customer->GetBox()->IsActive());
    EXPECT_EQ(customer->GetBox()->GetPreviousProduct(), pie);

    // The lid closes with its sound when the wait is over.
    for (int i = 0; i < 51; ++i)
        customer->GetBox()->Update();
    EXPECT_NE(std::find(world.sounds.log.begin(), world.sounds.log.end(), "play:SOUND_BOXIT"),
              world.sounds.log.end());
    EXPECT_TRUE(customer->GetBox()->IsAnimationPlaying());
}

TEST(CustomerServing, TheLastItemServesTheCustomer) {
    ServingWorld world;
    CustomerRef customer = world.Ordering();
    ASSERT_TRUE(customer->ServeOrderItem(9)); // past the end: the first item
    ASSERT_TRUE(customer->ServeOrderItem(0));
    ASSERT_TRUE(customer->ServeOrderItem(0));
    EXPECT_TRUE(customer->IsServed());
    EXPECT_TRUE(customer->IsDone());
    EXPECT_EQ(customer->GetOrderPrice(), 30.0f);
    EXPECT_FALSE(customer->ServeOrderItem(0)); // nothing left to serve
}

TEST(CustomerServing, RefusalsAndExceptions) {
    ServingWorld world;
    // A cookie is a treat when it is not ordered, even without orders.
    {
        CustomerRef customer = world.Waiting(2, 100);
        EXPECT_TRUE(customer->TakeFood(MakeFood(L"Cookie", 1)));
        EXPECT_EQ(customer->GetState(), CustomerState::Eating);
        EXPECT_EQ(customer->GetOrderPrice(), 0.0f);
    }
    // An order of a cookie is served by one (a treat would leave it waiting for ever).
    {
        CustomerRef customer = world.Waiting(2, 100);
        customer->AddOrder(CustomerOrder{MakeFood(L"Cookie", 1)});
        ASSERT_TRUE(customer->GiveMenu());
        EXPECT_TRUE(customer->TakeFood(MakeFood(L"Cookie", 1)));
        EXPECT_TRUE(customer->IsServed());
        EXPECT_EQ(customer->GetOrderPrice(), 1.0f);
    }
    // Locked: every food refused.
    {
        CustomerRef customer = world.Ordering();
        auto locker = std::make_shared<CustomerLocker>();
        customer->CreateLocker(locker);
        std::dynamic_pointer_cast<CustomerLocker>(customer->GetLocker())->AddKey(1);
        EXPECT_FALSE(customer->TakeFood(MakeFood(L"Pie", 10)));
        EXPECT_FALSE(customer->TakeFood(MakeFood(L"Cookie", 1)));
        EXPECT_EQ(customer->GetOrderItemCount(), 2);
    }
    // A behaviour's no.
    {
        CustomerRef customer = world.Ordering();
        customer->GetDelegate().AddTakeFoodHook([](const FoodRef&) { return false; });
        EXPECT_FALSE(customer->TakeFood(MakeFood(L"Pie", 10)));
        EXPECT_EQ(customer->GetOrderItemCount(), 2);
        EXPECT_EQ(customer->GetOrderPrice(), 0.0f);
    }
    // Accepting any food: every order goes with the first food, at no price.
    {
        CustomerRef customer = world.Ordering();
        customer->SetAcceptsAnyFood(true);
        EXPECT_TRUE(customer->TakeFood(MakeFood(L"Anything", 3)));
        EXPECT_TRUE(customer->IsServed());
        EXPECT_EQ(customer->GetOrderPrice(), 0.0f);
    }
}

// A food given ends in one place: in the box when taken, still given when
// refused. A behaviour's no is heard before anything goes into the box; in a
// couple the child's take is the delivery, which the parent's behaviours hear of.
TEST(CustomerServing, AFoodIsInTheBoxExactlyWhenItIsTaken) {
    ServingWorld world;
    const auto refuse = [](const FoodRef&) { return false; };
    {
        SCOPED_TRACE("taking anything, a behaviour says no");
        CustomerRef customer = world.Ordering();
        customer->SetAcceptsAnyFood(true);
        customer->GetDelegate().AddTakeFoodHook(refuse);
        EXPECT_FALSE(customer->TakeFood(MakeFood(L"Anything", 3)));
        EXPECT_FALSE(customer->GetBox()->GetProduct());
        EXPECT_EQ(customer->GetOrderItemCount(), 2);
    }
    {
        SCOPED_TRACE("a couple whose parent's behaviour says no");
        CustomerRef parent = world.Ordering();
        CustomerRef child = world.Waiting(3, 100);
        parent->SetChild(child);
        child->SetParent(parent);
        child->AddOrder(CustomerOrder{MakeFood(L"Jam", 4)});
        child->GiveMenu();
        parent->GetDelegate().AddTakeFoodHook(refuse);
        const bool taken = parent->TakeFood(MakeFood(L"Jam", 4));
        EXPECT_EQ(taken, parent->GetBox()->GetProduct() != nullptr);
    }
}

TEST(CustomerServing, FoodCallbackReachesOnlyALiveCustomer) {
    ServingWorld world;
    CustomerRef customer = world.Ordering();
    auto callback = customer->GetTakeFoodCallback();
    EXPECT_FALSE(callback(std::make_shared<ImageObject>())); // no food
    EXPECT_TRUE(callback(MakeFood(L"Pie", 10)));
    customer.reset();
    world.bubble.reset();
    EXPECT_FALSE(callback(MakeFood(L"Tart", 15)));
}

TEST(OrderBox, ReadsItsTemplate) {
    ServingWorld world;
    const Box box = BoxTemplate();
    EXPECT_EQ(box.GetWaitTime(), 0.5f);
    EXPECT_EQ(box.GetHideProductFrame(), 2);
    ASSERT_EQ(box.GetEntries().count(L"Pie"), 1u);
    EXPECT_EQ(box.GetEntries().at(L"Pie").frames, (std::vector<int>{3, 2})); // "2-1" reads as 2
    EXPECT_EQ(box.GetBackWallImageId(), L"WALL");

    // No "hideProductFrame": the product shows through the whole lid animation;
    // a negative "waitTime" keeps the one before.
    const Box plain = BoxTemplate("<BoxTemplate waitTime=\"-1\"/>");
    EXPECT_EQ(plain.GetHideProductFrame(), -1);
    EXPECT_TRUE(plain.ShowsProductAt(0) && plain.ShowsProductAt(99));
    EXPECT_EQ(plain.GetWaitTime(), 0.0f);
    EXPECT_TRUE(box.ShowsProductAt(1));
    EXPECT_FALSE(box.ShowsProductAt(2));

    Box missing;
    EXPECT_FALSE(missing.LoadTemplate(L"no/such/box.xml"));
    EXPECT_FALSE(missing.LoadTemplateElement(nullptr));
}

TEST(OrderBox, PicturesFollowTheProductName) {
    ServingWorld world;
    Box box(BoxTemplate());
    box.PutProduct(MakeFood(L"Pie", 10), L"Pie");
    EXPECT_EQ(box.GetAnimationImageId(), L"PIE_LID");
    EXPECT_EQ(box.GetFrames(), (std::vector<int>{3, 2}));
    box.PutProduct(MakeFood(L"Bun", 10), L"Bun"); // no entry: the "Animation" one
    EXPECT_EQ(box.GetAnimationImageId(), L"LID");
    EXPECT_EQ(box.GetFrames(), (std::vector<int>{0, 1, 2, 3}));

    // An empty sequence plays the whole strip and draws without fault.
    Box empty(
        BoxTemplate("<BoxTemplate><Images><Animation imageID=\"LID\" seq=\"\"/></Images></BoxTemplate>"));
    empty.SetOwner(std::weak_ptr<Customer>());
    empty.SetAnchor(Point());
    empty.SetPositionF(0, 0, true);
    empty.PutProduct(MakeFood(L"Pie", 1), L"Pie");
    empty.StartWait();
    empty.Update(); // no wait: closes at once
    SceneTest::RecordingImage surface(100, 100);
    Graphics g(&surface);
    for (int i = 0; i < 100; ++i) {
        empty.Update();
        empty.Draw(&g);
    }
    EXPECT_FALSE(empty.IsActive());
}
