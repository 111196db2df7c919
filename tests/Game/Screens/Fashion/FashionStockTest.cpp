// The fashion shop's clothes for a day: sets spread and put on the stacks, the
// pool the orders are picked from, and the hint's places.

#include "Game/Screens/Fashion/FashionStock.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Shell/RandomChannels.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Kit {
namespace {

// The type decides which stacks accept the clothe. The default matches the default of Rail, so
// tests about price or name can leave it out.
ClotheRef Piece(const std::wstring& name, float price, const std::wstring& type = L"dress") {
    auto clothe = std::make_shared<Clothe>();
    clothe->SetType(type);
    clothe->SetClotheName(name);
    clothe->SetPrice(price);
    return clothe;
}

// Builds a stack through its own XML loader. The limit is the most clothes it holds, and each
// element inside ClotheTypes names a type it accepts.
ClothesStackRef Rail(int limit, const std::string& types = "<dress/>") {
    TiXmlDocument document;
    document.Parse(("<ClotheStack limit=\"" + std::to_string(limit) + "\"><ClotheTypes>" + types +
                    "</ClotheTypes><ShiftPoints><Point/></ShiftPoints></ClotheStack>")
                       .c_str());
    auto stack = std::make_shared<ClothesStack>();
    stack->LoadExtraFromXml(document.RootElement());
    return stack;
}

class FashionStockTest : public ::testing::Test {
protected:
    FashionStockTest() {
        // The random generators are shared by the whole program. They are cleared before and after
        // each test, so that no seed or half-used sequence reaches the next one.
        GetRandomGenerators().clear();
        images.images["CL"] = SceneTest::MakeSolidSheet(1, 1, 20, 10);
    }
    ~FashionStockTest() override { GetRandomGenerators().clear(); }
    // One stack holding clothes of these prices, all in the pool.
    void Pool(const std::vector<float>& prices) {
        // The limit equals the number of prices, so that every clothe finds room. Their names
        // count from P0 in the order of the list.
        auto stack = Rail(static_cast<int>(prices.size()));
        for (size_t i = 0; i < prices.size(); ++i)
            stack->PutClothe(Piece(L"P" + std::to_wstring(i), prices[i]));
        // The pool is made from what lies on the stacks, so it has to be rebuilt after they are
        // replaced. Replacing them also lets one test call this repeatedly without leftovers.
        stock.Stacks() = {stack};
        stock.RebuildPool();
    }
    static std::vector<float> Prices(const ClotheList& list) {
        std::vector<float> prices;
        for (const ClotheRef& c : list)
            prices.push_back(c->GetPrice());
        return prices;
    }

    SceneTest::MapSceneImages images;
    FashionStock stock;
};

TEST_F(FashionStockTest, APriceGroupOffersAtMostFiveClothesOfOnePrice) {
    struct Case {
        std::vector<float> pool;
        float wanted;
        std::vector<float> offered;
    };
    // A price that nothing has goes to the cheapest or the dearest group, never to one between.
    // For 25 the extremes 10 and 30 are 15 and 5 away, so the 30s are offered, although 20 is just
    // as near. For 19.5 the distances are 9.5 and 10.5, so the 10s win, although 20 is only half a
    // unit away. With 10 and 40 both 15 away, the lower is taken.
    const Case cases[] = {
        {{10, 20, 30, 40, 50}, 99, {10, 20, 30, 40, 50}},             // five: the whole pool
        {{10, 10, 20, 30, 30, 30, 30, 30}, 25, {30, 30, 30, 30, 30}}, // not a price: the nearer extreme
        {{10, 10, 20, 30, 30, 30, 30, 30}, 20, {20}},                 // the one of that price
        {{10, 10, 20, 30, 30, 30, 30, 30}, 19.5f, {10, 10}},          // no price: 10 is nearer than 30
        {{10, 10, 10, 10, 10, 10, 10, 40},
         25,
         {10, 10, 10, 10, 10}}, // a tie: the lowest; seven drawn to five
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        Pool(c.pool);
        ClotheList offered = stock.GetClothesForPrice(c.wanted);
        // Only the prices are compared, and sorted first, because the order in which the group is
        // offered does not matter here.
        std::vector<float> prices = Prices(offered);
        std::sort(prices.begin(), prices.end());
        EXPECT_EQ(prices, c.offered);
        // Five different clothes.
        std::sort(offered.begin(), offered.end());
        // Sorting puts equal pointers side by side, so unique reaches the end only when no clothe
        // was drawn twice. Equal prices alone would not reveal that.
        EXPECT_EQ(std::unique(offered.begin(), offered.end()), offered.end());
    }
}

TEST_F(FashionStockTest, OrdersPickByPriceNameOrClotheNameAndLeaveThePool) {
    Pool({10, 10, 20, 20, 30, 30, 30, 30});
    // Stands in for the price table: a known price name gives its price, and -1 says that the name
    // is no price, so that the pick goes on to clothe names.
    const auto prices = [](const std::wstring& name) { return name == L"PRICE_MID" ? 20.0f : -1.0f; };
    const ClotheRef byPrice = stock.PickOrderClothe(L"PRICE_MID", prices);
    ASSERT_TRUE(byPrice);
    EXPECT_FLOAT_EQ(byPrice->GetPrice(), 20.0f);
    // A picked clothe leaves the pool at once, so that no second order can get it: eight become
    // seven here, and five after all three picks.
    EXPECT_EQ(stock.GetPool().size(), 7u);
    // P6 costs 30, so the first pick, which took one of the 20s, cannot have removed it.
    const ClotheRef byName = stock.PickOrderClothe(L"p6", prices); // letter case aside
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetClotheName(), L"P6");
    // An unknown name: one of the cheapest.
    const ClotheRef cheapest = stock.PickOrderClothe(L"Nothing", prices);
    ASSERT_TRUE(cheapest);
    // Both clothes at 10 are still in the pool at this point, since the picks before took a 20 and
    // a 30.
    EXPECT_FLOAT_EQ(cheapest->GetPrice(), 10.0f);
    EXPECT_EQ(stock.GetPool().size(), 5u);
    for (const ClotheRef& left : stock.GetPool())
        EXPECT_TRUE(left != byPrice && left != byName && left != cheapest);
    EXPECT_FALSE(stock.TakePoolClotheByName(L""));
}

TEST_F(FashionStockTest, ColoursReservationsAndThePoolsOrder) {
    auto stack = Rail(4);
    const ClotheRef red = Piece(L"R", 30), blue = Piece(L"B", 5), cheap = Piece(L"C", 1);
    TiXmlDocument document;
    // The colour is given through the clothe's XML attributes, as Piece sets only type, name and
    // price.
    document.Parse(R"(<R type="dress" colorName="Red"/>)");
    red->LoadExtraFromXml(document.RootElement());
    stack->PutClothe(red);
    stack->PutClothe(blue);
    stack->PutClothe(cheap);
    stock.Stacks() = {stack};
    stock.RebuildPool();
    // The clothes were put up as 30, 5, 1, but the pool is ordered from the cheapest to the
    // dearest.
    EXPECT_EQ(Prices(stock.GetPool()), (std::vector<float>{1, 5, 30}));
    // A reserved clothe stays on its stack but no longer counts as free, which leaves two of
    // three. It also leaves the pool, as the last check of this test shows.
    stock.ReserveClothes({cheap});
    EXPECT_TRUE(cheap->IsReserved());
    EXPECT_EQ(stock.GetAllFreeClothes().size(), 2u);
    // Colours are compared without regard to case: "RED" finds "Red". Taking the clothe removes it
    // from the pool, so the second request finds nothing.
    EXPECT_EQ(stock.TakePoolClotheByColor(L"RED"), red);
    EXPECT_FALSE(stock.TakePoolClotheByColor(L"red"));
    stock.RemoveFromPool(red); // not there: nothing happens
    // Reserving took the cheap one and the colour request the red one, which leaves only blue.
    EXPECT_EQ(stock.GetPool(), ClotheList{blue});
}

TEST_F(FashionStockTest, SetsAreRaisedToTheMinimumTheSameWayEachTime) {
    // One set of each collection makes 2 + 1 + 3 = 6 clothes. The stock is made anew in every call
    // and hides the fixture's, so a result depends only on the minimum and the seed.
    auto spread = [](int clothesMin) {
        FashionStock stock;
        stock.CollectionClothes() = {{L"A", {L"a1", L"a2"}}, {L"B", {L"b1"}}, {L"C", {L"c1", L"c2", L"c3"}}};
        stock.Demand() = {{L"A", 1}, {L"B", 1}, {L"C", 1}};
        stock.ClothesMin() = clothesMin;
        // Seeding belongs inside the lambda: each spread then starts at the same point of the
        // random sequence, however many ran before it.
        SeedRandomChannel(RandomChannel::FashionShopSeeded, PseudoRandGenerator::DefaultMultiplier,
                          PseudoRandGenerator::DefaultIncrement, PseudoRandGenerator::DefaultModulus,
                          FashionStock::kStockSeed);
        stock.SpreadDemand();
        return std::make_pair(stock.Demand(), stock.CountDemand());
    };
    // The demand already meets a minimum of 6, so no set is added. For 10, two more sets of A
    // bring the total from 6 over 8 to 10.
    EXPECT_EQ(spread(6).second, 6); // enough already
    // Passes 0 and 1 raise the first, 2 and 3 the second.
    EXPECT_EQ(spread(10).first, (std::map<std::wstring, int>{{L"A", 3}, {L"B", 1}, {L"C", 1}}));
    // Two more sets of B, one clothe each, lift the total from 10 to 12: three sets of A, three of
    // B and one of C make 6 + 3 + 3.
    EXPECT_EQ(spread(12).first, (std::map<std::wstring, int>{{L"A", 3}, {L"B", 3}, {L"C", 1}}));
    const auto once = spread(40), twice = spread(40);
    // Whole sets are added, so the total may pass the minimum instead of meeting it exactly.
    EXPECT_GE(once.second, 40);
    EXPECT_EQ(once, twice); // a replayed day is stocked alike
}

TEST_F(FashionStockTest, FillingPrefersEmptyStacksAndDropsClothesNoStackTakes) {
    auto collection = std::make_shared<Collection>();
    TiXmlDocument document;
    document.Parse(
        R"(<Spring><D1 type="dress"/><D2 type="dress"/><H1 type="hat"/><S1 type="shoe"/></Spring>)");
    collection->LoadFromXml(document.RootElement());
    // The collection, its list of clothe names and its demand are held in separate maps and must
    // use the same key. The demand counts sets, not single clothes.
    stock.Collections()[L"Spring"] = collection;
    std::vector<std::wstring> names;
    collection->GetClotheNames(names);
    stock.CollectionClothes()[L"Spring"] = names;
    stock.Demand()[L"Spring"] = 2;
    // The two dress stacks have room for just the four dresses of two sets, so both must end up
    // full. The hat stack has room to spare, so its count comes from the demand and not from its
    // limit.
    auto dresses = Rail(2), others = Rail(2), hats = Rail(4, "<hat/>");
    stock.Stacks() = {dresses, others, hats};
    stock.FillStacks();
    // Two sets: four dresses over the two dress stacks (each an empty one first), two hats, no shoes.
    EXPECT_EQ(dresses->GetCount(), 2);
    EXPECT_EQ(others->GetCount(), 2);
    EXPECT_EQ(hats->GetCount(), 2);
    EXPECT_TRUE(stock.AnyStackHasClothes());
    // The hint finds the twins of wanted clothes on the stacks.
    EXPECT_EQ(stock.FindHintPoints({Piece(L"H1", 0, L"hat")}).size(), 1u);
    // The wanted clothes are new objects, so they cannot be found by pointer. Two H1 lie on the
    // hat stack, yet one wanted hat gives one point; the shoe was dropped while filling and gives
    // none.
    EXPECT_TRUE(stock.FindHintPoints({Piece(L"S1", 0, L"shoe")}).empty());
}

// A stack full of one collection's extra sets shuts no other collection out,
// whatever order the sets are drawn in: the rail holds three dresses, and the
// second collection's one dress is among them under every seed.
TEST_F(FashionStockTest, EveryCollectionsFirstSetGoesUpBeforeAnyFurtherSet) {
    TiXmlDocument document;
    document.Parse(R"(<Sets><A><A1 type="dress"/><A2 type="dress"/></A><B><B1 type="dress"/></B></Sets>)");
    // Each child of the root is one collection, and its element name, A or B, becomes the key that
    // the demand uses below.
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        auto collection = std::make_shared<Collection>();
        ASSERT_TRUE(collection->LoadFromXml(e));
        collection->GetClotheNames(stock.CollectionClothes()[collection->GetKey()]);
        stock.Collections()[collection->GetKey()] = collection;
    }
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The rail and the demand are set anew for every seed, because a rail filled in the round
        // before would have no room left.
        const ClothesStackRef rail = Rail(3);
        stock.Stacks() = {rail};
        // Three sets of A and one of B ask for seven dresses, but the rail holds three. The first
        // set of each, A1, A2 and B1, fills it exactly, so a second set of A drawn too early would
        // show as a missing B1.
        stock.Demand() = {{L"A", 3}, {L"B", 1}};
        SeedRandomChannel(RandomChannel::FashionShopSeeded, PseudoRandGenerator::DefaultMultiplier,
                          PseudoRandGenerator::DefaultIncrement, PseudoRandGenerator::DefaultModulus, seed);
        stock.FillStacks();
        EXPECT_EQ(rail->GetCount(), 3);
        EXPECT_TRUE(rail->HasClotheName(L"A1") && rail->HasClotheName(L"A2"));
        EXPECT_TRUE(rail->HasClotheName(L"B1"));
    }
}

// The boutique's sample days after the first, with every choice of collections
// bought: every clothe of every collection on sale lies on a stand. The second
// day with the summer collection holds two of each, as its file says.
TEST_F(FashionStockTest, EverySampleDayShowsEveryClotheOfTheCollectionsOnSale) {
    const std::string folder = KIT_SOURCE_DIR "/Data/Resources/";
    TiXmlDocument collections, stands;
    ASSERT_TRUE(collections.LoadFile((folder + "Screens/FashionShop/Collections.xml").c_str()));
    ASSERT_TRUE(stands.LoadFile((folder + "Screens/FashionShop/ClotheStacks.xml").c_str()));
    // QueryIntAttribute leaves the variable untouched when the attribute is missing, so -1 would
    // then go on to the stock.
    int clothesMin = -1;
    collections.RootElement()->QueryIntAttribute("clothes_min", &clothesMin);
    using Bought = std::vector<std::wstring>;
    for (int day : {2, 3}) {
        Sublevel sublevel;
        const std::string file = folder + "Levels/FashionShop/Day0" + std::to_string(day) + ".xml";
        ASSERT_TRUE(sublevel.LoadFromFile(WidenCString(file.c_str())));
        // These are the four possible purchases: nothing, either collection alone, or both. Spring
        // is on sale in each of them.
        for (const Bought& bought :
             {Bought{}, Bought{L"Summer"}, Bought{L"Evening"}, Bought{L"Summer", L"Evening"}}) {
            std::wstring names = L"Spring";
            for (const std::wstring& key : bought)
                names += L"+" + key;
            SCOPED_TRACE("day " + std::to_string(day) + ", " + NarrowString(names));
            // A new stock for every choice, so that no clothes or stands of the round before are
            // counted.
            FashionStock stock;
            for (const TiXmlElement* e = collections.RootElement()->FirstChildElement(); e;
                 e = e->NextSiblingElement()) {
                auto collection = std::make_shared<Collection>();
                ASSERT_TRUE(collection->LoadFromXml(e));
                const std::wstring& key = collection->GetKey();
                // Spring is kept without being bought; any other collection is skipped unless its
                // key is among those bought.
                if (key != L"Spring" && std::find(bought.begin(), bought.end(), key) == bought.end())
                    continue;
                stock.Collections()[key] = collection;
                // The index creates the empty name list in the map, and GetClotheNames fills it in
                // place.
                collection->GetClotheNames(stock.CollectionClothes()[key]);
            }
            // The stands are not direct children of the root but sit one level deeper, inside its
            // ClotheStacks element.
            for (const TiXmlElement* e =
                     stands.RootElement()->FirstChildElement("ClotheStacks")->FirstChildElement();
                 e; e = e->NextSiblingElement()) {
                auto stand = std::make_shared<ClothesStack>();
                ASSERT_TRUE(stand->LoadExtraFromXml(e));
                stock.Stacks().push_back(stand);
            }
            stock.ClothesMin() = clothesMin;
            // Stocking works on the collections, stands and minimum set above, together with the
            // day's own settings, so it has to come after all of them.
            stock.StockDay(sublevel.GetCustomization());
            // Copies of a clothe are separate objects, so they are counted by name. A name found
            // on no stand reads as 0 from the map and fails the check below with its own message.
            std::map<std::wstring, int> onStands;
            for (const ClothesStackRef& stand : stock.Stacks())
                for (const ClotheRef& clothe : stand->GetClothes())
                    ++onStands[clothe->GetClotheName()];
            for (const auto& [key, clothes] : stock.CollectionClothes())
                for (const std::wstring& name : clothes) {
                    EXPECT_GE(onStands[name], 1) << NarrowString(name) << " is on no stand";
                    if (day == 2 && bought == Bought{L"Summer"}) {
                        EXPECT_EQ(onStands[name], 2) << NarrowString(name);
                    }
                }
        }
    }
}

} // namespace
} // namespace Kit
