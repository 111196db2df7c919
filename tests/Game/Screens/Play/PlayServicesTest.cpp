// The customers' side of the running playing screen: its work spots for the
// customer managers, its scene for the customers, and the screen base's view of
// the game's customer managers.
#include "PlayTestSupport.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Screens/Play/PlayServices.h"
#include "libCore/XmlHelpers.h"

namespace Kit::PlayTest {
namespace {

class PlayingCustomers : public BakeryFixture {};

TEST_F(PlayingCustomers, TheRunningBakeryLendsItsSpotsAndSceneToTheCustomers) {
    PlayingServices services;
    EXPECT_EQ(&CurrentCustomerShop(), &services.shop);
    EXPECT_EQ(TheScreenCustomers(), &services.customers);
    EXPECT_TRUE(services.shop.GetScreenWorkSpots(L"").empty());

    RecordingBakery& screen = Load();
    EXPECT_EQ(CurrentPlayingScreen(), &screen);
    WorkSpot seat;
    seat.x = 640;
    seat.allow = {L"customer"};
    screen.workSpots = {seat};
    EXPECT_EQ(services.shop.GetScreenWorkSpots(L"bakery").size(), 1u);
    EXPECT_EQ(services.shop.GetScreenWorkSpots(L"").size(), 1u);
    EXPECT_TRUE(services.shop.GetScreenWorkSpots(L"PizzaShop").empty());

    auto visitor = std::make_shared<ImageObject>();
    services.shop.AddToScreen(visitor, 3);
    services.shop.AddToScreen(visitor, 4);
    EXPECT_TRUE(screen.sceneObjects.Contains(visitor));
    EXPECT_EQ(visitor->GetLayer(), 4);
    EXPECT_TRUE(services.shop.RemoveFromScreen(visitor));
    screen.ProcessQueuedObjects();
    EXPECT_FALSE(screen.sceneObjects.Contains(visitor));
    EXPECT_FALSE(services.shop.RemoveFromScreen(visitor));

    // The bakery made the heroine's manager current; the screen base sees it.
    ScreenCustomerManager* current = services.customers.Current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(&static_cast<ScreenCustomerManagerOf*>(current)->Manager(), &TPSCustomerManager::Instance());
    EXPECT_EQ(services.customers.All().size(), 4u);

    bakery.reset();
    EXPECT_EQ(CurrentPlayingScreen(), nullptr);
    EXPECT_TRUE(services.shop.GetScreenWorkSpots(L"Bakery").empty());
}

// The walking heroine's customers are bakery customers with product orders; the
// other play styles keep plain customers with the day file's foods.
TEST_F(PlayingCustomers, TheHeroinesCustomersAreBakeryCustomers) {
    PlayingServices services;
    const CustomerRef bakeryCustomer = services.shop.NewCustomer(CustomerBubbleKind::Heroine);
    EXPECT_TRUE(std::dynamic_pointer_cast<TPSCustomer>(bakeryCustomer));
    const CustomerRef plain = services.shop.NewCustomer(CustomerBubbleKind::Cursor);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(std::dynamic_pointer_cast<TPSCustomer>(plain));

    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument("<Customer name=\"Granny\"><Orders><Bread/></Orders></Customer>", document));
    CustomerPrototype entry;
    entry.Load(document.RootElement(), false);
    // A bakery order is made only for a bakery customer.
    EXPECT_TRUE(services.shop.GenerateOrder(CustomerBubbleKind::Heroine, entry, *bakeryCustomer));
    EXPECT_FALSE(services.shop.GenerateOrder(CustomerBubbleKind::Heroine, entry, *plain));
    EXPECT_TRUE(services.shop.GenerateOrder(CustomerBubbleKind::Cursor, entry, *plain));
    EXPECT_EQ(plain->GetOrderItemCount(), 1);
}

} // namespace
} // namespace Kit::PlayTest
