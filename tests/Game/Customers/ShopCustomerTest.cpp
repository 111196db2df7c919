// The fashion shop's customer: clothes handed over from the cursor, the bonus
// for three at once, colours, single clothes paid once, and the wrapping.

#include "Game/Customers/ShopCustomer.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Customers/CustomerTestSupport.h"
#include "Game/Food/FashionShopHost.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

using namespace CustomerTest;

// Runs a shop customer against an in-memory shop host whose hand and pool are plain lists the
// tests can set and read. The fixture brings one customer in and empties the logs. The tests then
// push clothe orders and hand over a list, from which OnOrderItemGiven removes the pieces it takes
// and leaves the rest. Results are read from the price, the hearts, the posted commands and the
// pool. Wrapped orders also pass through a station that the test, not the customer, keeps alive.
class Boutique : public FashionShopHost {
public:
    Boutique() { SetFashionShopHost(this); }
    ~Boutique() override { SetFashionShopHost(nullptr); }
    bool IsFashionShopActive() const override { return true; }
    ClotheList GetCursorClothes() const override { return cursor; }
    void SetCursorClothes(const ClotheList& clothes) override { cursor = clothes; }
    void ClearCursor() override { cursor.clear(); }
    void SuppressNextPutBack() override { suppressed = true; }
    void AddToPool(const ClotheRef& c) override { pool.push_back(c); }
    // Compares pointers, not names: another piece with the same name stays in the pool, and a
    // piece that is not there changes nothing.
    void RemoveFromPool(const ClotheRef& c) override {
        pool.erase(std::remove(pool.begin(), pool.end(), c), pool.end());
    }
    ClotheList cursor;
    ClotheList pool;
    bool suppressed = false;
};

// A colour is set by loading a small element: Piece(L"Hat", 5, L"blue") parses <Hat type="dress"
// colorName="blue"/>. A coloured piece therefore needs a plain ASCII name that is valid as an XML
// element name.
ClotheRef Piece(const std::wstring& name, float price = 10, const std::wstring& colour = L"") {
    auto clothe = std::make_shared<Clothe>();
    clothe->SetType(L"dress");
    clothe->SetClotheName(name);
    clothe->SetPrice(price);
    if (!colour.empty()) {
        TiXmlDocument document;
        document.Parse(("<" + std::string(name.begin(), name.end()) + " type=\"dress\" colorName=\"" +
                        std::string(colour.begin(), colour.end()) + "\"/>")
                           .c_str());
        clothe->LoadExtraFromXml(document.RootElement());
        // The element carries no price, so the argument is set again in case loading changed it.
        clothe->SetPrice(price);
    }
    return clothe;
}

class ShopCustomerTest : public ::testing::Test {
protected:
    ShopCustomerTest() {
        customer = std::make_shared<ShopCustomer>();
        CustomerTemplate kind;
        kind.name = L"lady";
        kind.properties->hearts = 1;
        kind.properties->heartRate = 100;
        kind.properties->treatReaction = 1;
        kind.animations = SampleAnimations();
        customer->TakeTemplate(kind);
        customer->SetState(CustomerState::WaitingForOrder, false);
        customer->SetMenuGiven(true);
        customer->Enter();
        // What the entry queued is played before the logs are emptied, so the tests see only the
        // commands and sounds they cause.
        world.host.PlayQueued();
        world.commands.Take();
        world.sounds.log.clear();
    }
    // Matches by prefix, so commands are found whatever their arguments. Take empties the log, so
    // commands of other kinds are lost to later calls too.
    std::vector<std::wstring> Count(const std::wstring& command) {
        std::vector<std::wstring> found;
        for (const std::wstring& c : world.commands.Take())
            if (c.rfind(command, 0) == 0)
                found.push_back(c);
        return found;
    }

    // Members are destroyed in reverse order: the customer goes first, while the shop host and the
    // world still exist.
    World world;
    Boutique shop;
    std::shared_ptr<ShopCustomer> customer;
};

TEST_F(ShopCustomerTest, ThreeClothesOfTheOrderAtOnceEarnTheClearanceBonusOnce) {
    customer->PushClotheOrder({Piece(L"A"), Piece(L"B"), Piece(L"C")}, false);
    customer->PushClotheOrder({Piece(L"D")}, false);
    // New objects in another order than the customer asked, with a stranger between them: pieces
    // are matched by name, not by pointer or position.
    ClotheList held{Piece(L"C"), Piece(L"X"), Piece(L"A"), Piece(L"B")};
    ASSERT_TRUE(customer->OnOrderItemGiven(held));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->GetClotheName(), L"X");
    EXPECT_EQ(customer->GetHearts(), 4); // 1 + 3 x treatReaction
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 30.0f);
    EXPECT_EQ(customer->GetClotheOrderCount(), 1);
    // Taken once into a local, because a second Take would no longer hold these commands.
    const std::vector<std::wstring> commands = world.commands.Take();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::wstring& c) { return c.rfind(L"mirel_command", 0) == 0; }),
              1);
    EXPECT_NE(std::find(commands.begin(), commands.end(), L"activate_tutorial(TutorialFirstTimeClearance)"),
              commands.end());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), L"served_plus(ACTION_THING_GIVEN)"), 3);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), L"served_plus(ACTION_ORDER_GIVEN)"), 1);
}

TEST_F(ShopCustomerTest, TwoClothesGivenOneOrderedKeepsTheOtherInHandAndEarnsNoBonus) {
    customer->PushClotheOrder({Piece(L"A"), Piece(L"B")}, false);
    ClotheList held{Piece(L"Z"), Piece(L"A")};
    ASSERT_TRUE(customer->OnOrderItemGiven(held));
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->GetClotheName(), L"Z");
    EXPECT_TRUE(Count(L"mirel_command").empty());
    // Nothing ordered: the hand stays as it was and the bubble flashes.
    auto bubble = std::make_shared<TestBubble>();
    // The bubble is attached only now, so its flashing can come only from the refused hand below.
    customer->SetBubble(bubble);
    ClotheList wrong{Piece(L"Q")};
    EXPECT_FALSE(customer->OnOrderItemGiven(wrong));
    EXPECT_EQ(wrong.size(), 1u);
    EXPECT_TRUE(bubble->flashing);
}

TEST_F(ShopCustomerTest, ACustomerAskingForColoursTakesAnyClotheOfTheColour) {
    customer->GetProperties().useColor = true;
    const ClotheRef ordered = Piece(L"RedDress", 10, L"red");
    ordered->SetReserved();
    customer->PushClotheOrder({ordered, Piece(L"Hat", 5, L"blue")}, false);
    // Differs from the ordered piece in name, price and letter case of the colour, so only a
    // colour match that ignores case accepts it. The customer pays for what it got: 12, not the 10
    // of the ordered dress.
    const ClotheRef given = Piece(L"RedSkirt", 12, L"RED");
    shop.pool = {given};
    ClotheList held{given};
    ASSERT_TRUE(customer->OnOrderItemGiven(held));
    EXPECT_TRUE(held.empty());
    // The clothe ordered is back in play, the one given is not.
    EXPECT_EQ(shop.pool, ClotheList{ordered});
    EXPECT_FALSE(ordered->IsReserved());
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 12.0f);
}

TEST_F(ShopCustomerTest, AClotheTakenOnItsOwnIsPaidOnce) {
    const ClotheRef a = Piece(L"A", 10);
    customer->PushClotheOrder({a, Piece(L"B", 20)}, false);
    // Asking does not take the piece, as the TakeClothe that follows still succeeds.
    ASSERT_TRUE(customer->CheckClotheInOrder(a));
    ASSERT_TRUE(customer->TakeClothe(a, false));
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 10.0f);
    EXPECT_FALSE(customer->TakeClothe(a, true)); // the item was delivered: no second payment
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 10.0f);
    EXPECT_EQ(customer->GetOrderItemCount(), 1);
    // A different object named B completes the order, and its 20 joins the 10 already paid.
    EXPECT_TRUE(customer->TakeClothe(Piece(L"B", 20), false));
    EXPECT_TRUE(customer->IsServed());
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 30.0f);
}

TEST_F(ShopCustomerTest, AWrappedOrderWaitsForTheStationAndAddsItsPrice) {
    // The test keeps the owning pointer, so the reference below stays valid for the whole test.
    auto gift = std::make_shared<WrapperStation>(L"Gift");
    WrapperStation& station = *gift;
    customer->SetWrapper(gift);
    customer->PushClotheOrder({Piece(L"A", 10)}, true);
    ClotheList held{Piece(L"A", 10)};
    ASSERT_TRUE(customer->OnOrderItemGiven(held));
    EXPECT_TRUE(customer->IsWaitingForWrap());
    EXPECT_TRUE(station.IsActive());
    EXPECT_FALSE(customer->IsServed());
    // Money counts as lost until the order is served: the clothe's 10 and the station's wrapping
    // price, as a negative sum.
    EXPECT_FLOAT_EQ(customer->GetLostMoney(), -10.0f - station.GetWrapPrice());
    // The amount passed here is what the customer is charged for wrapping: 10 for the clothe plus
    // 5 gives 15.
    customer->WrappingFinished(nullptr, 5.0f);
    EXPECT_TRUE(customer->IsServed());
    EXPECT_FLOAT_EQ(customer->GetWrapPrice(), 5.0f);
    EXPECT_FLOAT_EQ(customer->GetOrderPrice(), 15.0f);
    // Leaving while another wrapping waits ends it.
    customer->PushClotheOrder({Piece(L"B", 10)}, true);
    ClotheList more{Piece(L"B", 10)};
    ASSERT_TRUE(customer->OnOrderItemGiven(more));
    // Confirms that the second order started the station again; otherwise the last check would
    // hold without the leaving customer ending anything.
    ASSERT_TRUE(station.IsActive());
    customer->SetState(CustomerState::LeavingAngry, false);
    customer->Update();
    EXPECT_FALSE(station.IsActive());
}

// Leaving a day destroys its equipment before its customers: a customer whose
// wrapping station has gone ends with nothing to tell.
TEST_F(ShopCustomerTest, ACustomerOutlivingItsStationForgetsIt) {
    auto gift = std::make_shared<WrapperStation>(L"Gift");
    customer->SetWrapper(gift);
    customer->PushClotheOrder({Piece(L"A", 10)}, true);
    ClotheList held{Piece(L"A", 10)};
    ASSERT_TRUE(customer->OnOrderItemGiven(held));
    ASSERT_TRUE(gift->IsActive());
    // Drops the only owning pointer. The customer's link does not keep the station alive, so
    // GetWrapper gives null from here on.
    gift.reset();
    EXPECT_EQ(customer->GetWrapper(), nullptr);
    // With no station to ask for a price, only the clothe's 10 counts as lost.
    EXPECT_FLOAT_EQ(customer->GetLostMoney(), -10.0f);
    customer.reset(); // no use of the gone station (AddressSanitizer)
}

} // namespace
} // namespace Kit
