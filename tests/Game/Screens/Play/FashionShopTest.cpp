// The fashion boutique's screen: the cursor of lifted clothes and the returns to
// the stacks, the hint and the orders picked from the pool.
#include "PlayTestSupport.h"

#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/ScratchDataFolder.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/Play/FashionShop.h"

#include <tinyxml.h>

#include <algorithm>
#include <deque>

namespace Kit::PlayTest {
namespace {

class FashionShopScreen : public BakeryFixture {
protected:
    static ClothesStackRef Rail() {
        TiXmlDocument document;
        document.Parse(R"(<ClotheStack limit="4"><ClotheTypes><dress/></ClotheTypes>
            <ShiftPoints><Point/><Point x="10"/><Point x="20"/><Point x="30"/></ShiftPoints></ClotheStack>)");
        auto stack = std::make_shared<ClothesStack>();
        stack->LoadExtraFromXml(document.RootElement());
        return stack;
    }
    static ClotheRef Piece(const std::wstring& name, float price = 10) {
        auto clothe = std::make_shared<Clothe>();
        clothe->SetType(L"dress");
        clothe->SetClotheName(name);
        clothe->SetPrice(price);
        return clothe;
    }
};

// Without its collections the day would run its whole clock with no customer: the
// screen says why and does not load, and the player is told (as for other files).
TEST_F(FashionShopScreen, ADayWhoseCollectionsDidNotLoadIsNotPlayedAndSaysWhy) {
    FashionShop shop(DayServices{});
    shop.LoadResources({});
    EXPECT_TRUE(shop.IsUnusable());
    const std::string said =
        "Data/Resources/Screens/FashionShop/Collections.xml: the collections did not load";
    EXPECT_TRUE(std::any_of(shop.loadNotes.begin(), shop.loadNotes.end(),
                            [&](const std::string& note) { return note.find(said) == 0; }));
}

// Money booked at a point of the screen rises there as a text; the speed bonus
// books its money at -400,-400, off the screen, and shows none.
TEST_F(FashionShopScreen, MoneyTextsRiseOnlyWhereTheScreenShowsThem) {
    FashionShop shop(DayServices{});
    const struct {
        int x, y;
        size_t texts;
    } cases[] = {{392, 300, 1}, {0, 0, 1}, {1023, 767, 1}, {-400, -400, 0}, {-1, 300, 0}, {392, 768, 0}};
    for (const auto& at : cases) {
        shop.sceneObjects.Clear();
        shop.ShowFloatingText(L"15", at.x, at.y, 255, 1);
        shop.ProcessQueuedObjects();
        std::deque<ImageObjectRef> shown;
        shop.sceneObjects.CollectObjects(shown);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const ImageObjectRef& object) {
                                    return dynamic_cast<FlyingMoneyX*>(object.get()) != nullptr;
                                }),
                  static_cast<long>(at.texts))
            << at.x << "," << at.y;
    }
}

TEST_F(FashionShopScreen, CarriedClothesGoBackToTheirStacksAtTheirPlaces) {
    FashionShop shop(DayServices{});
    EXPECT_EQ(&TheFashionShopHost(), &shop);
    EXPECT_EQ(FashionShop::Current(), &shop);
    TiXmlDocument places;
    places.Parse("<MultyCursor><P/><P x=\"20\"/><P x=\"40\"/></MultyCursor>");
    ASSERT_TRUE(shop.Cursor().LoadOffsets(places.RootElement()));
    const ClothesStackRef stack = Rail();
    const ClotheRef a = Piece(L"A"), b = Piece(L"B"), c = Piece(L"C");
    for (const ClotheRef& clothe : {a, b, c})
        stack->PutClothe(clothe);
    shop.Stock().Stacks() = {stack};
    ASSERT_TRUE(stack->RemoveClothe(a));
    ASSERT_TRUE(stack->RemoveClothe(c));
    shop.TakeClotheToCursor(0, 0, a);
    shop.TakeClotheToCursor(0, 0, c);
    // A right-click right after a customer took clothes does nothing, once.
    shop.SuppressNextPutBack();
    shop.PutBackCursorClothes();
    EXPECT_EQ(shop.GetCursorClothes().size(), 2u);
    shop.PutBackCursorClothes();
    EXPECT_TRUE(shop.GetCursorClothes().empty());
    EXPECT_EQ(stack->GetClothes(), (ClotheList{a, b, c}));
    // A clothe without a stack does not keep the others from going back.
    const ClotheRef stray = Piece(L"Stray");
    stack->RemoveClothe(c);
    shop.SetCursorClothes({stray, c});
    shop.ReturnCursorClothesToStacks();
    EXPECT_TRUE(shop.GetCursorClothes().empty());
    EXPECT_EQ(stack->GetCount(), 3);
    EXPECT_TRUE(stack->HasClotheName(L"C"));
    EXPECT_FALSE(shop.ShowHint({Piece(L"Nowhere")}));
    EXPECT_TRUE(shop.ShowHint({Piece(L"B")}));
}

TEST_F(FashionShopScreen, OrdersArePickedFromThePoolAndKeptForTheCustomer) {
    FashionShop shop(DayServices{});
    const ClothesStackRef stack = Rail();
    for (const ClotheRef& clothe : {Piece(L"A", 10), Piece(L"B", 20), Piece(L"C", 30)})
        stack->PutClothe(clothe);
    shop.Stock().Stacks() = {stack};
    shop.Stock().RebuildPool();
    TiXmlDocument document;
    document.Parse(R"(<Customer name="lady"><Orders><B/></Orders></Customer>)");
    CustomerPrototype entry;
    entry.Load(document.RootElement(), false);
    ShopCustomer customer;
    const bool made = shop.GenerateClotheOrder(entry, customer);
    ASSERT_TRUE(made);
    ASSERT_EQ(customer.GetClotheOrderCount(), 1);
    const ClotheRef ordered = customer.GetClotheOrderItem(0);
    ASSERT_TRUE(ordered);
    EXPECT_TRUE(ordered->IsReserved());
    EXPECT_EQ(shop.Stock().GetPool().size(), 2u);
}

// A day after the first puts only the last collections bought on sale, as many
// as Collections.xml allows, though the screen has read no collection yet.
TEST_F(FashionShopScreen, OnlyTheLastCollectionsBoughtGoOnSale) {
    ScratchDataFolder folder("fashionlimits");
    FashionShop shop(DayServices{});
    const std::vector<std::wstring> owned = {L"spring", L"summer", L"evening", L"winter"};
    EXPECT_EQ(shop.CollectionsOnSale(owned), owned) << "no Collections.xml: no limit";
    folder.Write("Data/Resources/Screens/FashionShop/Collections.xml",
                 "<Collections collections_max=\"2\"/>");
    EXPECT_EQ(shop.CollectionsOnSale(owned), (std::vector<std::wstring>{L"evening", L"winter"}));
    folder.Write("Data/Resources/Screens/FashionShop/Collections.xml",
                 "<Collections collections_max=\"0\"/>");
    EXPECT_EQ(shop.CollectionsOnSale(owned), owned);
}

} // namespace
} // namespace Kit::PlayTest
