// A visit of a book shop on the player's record: a second visit before the day,
// a day already won, the components and collections the day's book buys by itself.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopRules.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <unistd.h>

using namespace Kit;
using namespace Kit::BookShopRules;

namespace {

constexpr int kPizza = 1;

class BookVisit : public ::testing::Test {
protected:
    BookVisit() {
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(kPizza);
        players.SetCurrentSublevelId(1);
        players.BeginSublevelRecord(0); // the location's record, which holds its money
        players.SetLocationMoney(500);
    }
    void NextDay(int day, float earned) {
        players.SetSublevelResult(kPizza, day - 1, earned, earned, false);
        players.SetCurrentSublevelId(day);
    }
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players}; // no locations: no day brings pieces of its own
};

const std::vector<Component> kComponents{{L"cheese", 0, 0}, {L"olive", 0, 100}, {L"ham", 0, 40}};

} // namespace

TEST_F(BookVisit, ASecondVisitOnTheFirstDayKeepsWhatTheFirstPaidFor) {
    Ledger first = OpenVisit(players, levels, kPizza, 1);
    ASSERT_EQ(BuyPriced(first, 100), Trade::Done);
    SaveToPlayer(players, first);
    players.AddBoughtComponent(L"olive");

    // Back to the map and into the shop again before playing the day.
    const Ledger second = OpenVisit(players, levels, kPizza, 1);
    EXPECT_FLOAT_EQ(second.cash, 400);
    EXPECT_FLOAT_EQ(second.spent, 100);
    EXPECT_TRUE(players.IsComponentBought(L"olive")) << "paid for and still had";
    SaveToPlayer(players, second);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizza), 400);
}

TEST_F(BookVisit, ADayAlreadyWonKeepsItsResult) {
    players.SetSublevelResult(kPizza, 1, 300, 300, false);
    ASSERT_FLOAT_EQ(players.GetLocationMoney(kPizza), 800);
    Ledger visit = OpenVisit(players, levels, kPizza, 1);
    EXPECT_FLOAT_EQ(visit.cash, 800);
    ASSERT_EQ(BuyPriced(visit, 100), Trade::Done);
    SaveToPlayer(players, visit);
    float money = 0, points = 0;
    ASSERT_TRUE(players.GetSublevelResult(kPizza, 1, money, points));
    EXPECT_FLOAT_EQ(money, 300);
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizza), 700);
}

TEST_F(BookVisit, TheBookBuysFreeComponentsAndThoseOfTheDayBefore) {
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 1));
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 1), (std::vector<std::wstring>{L"cheese"}));
    players.AddBoughtComponent(L"ham");

    NextDay(2, 200);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 2));
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 2),
              (std::vector<std::wstring>{L"cheese", L"ham"}));
    // A second visit of the day buys nothing twice.
    AutoBuyComponents(players, kComponents, kPizza, 2);
    EXPECT_EQ(players.GetBoughtComponentsData(-1, -1).size(), 2u);
    EXPECT_FALSE(AllComponentsBought(players, {L"cheese", L"olive", L"ham"}));
    players.AddBoughtComponent(L"olive");
    EXPECT_TRUE(AllComponentsBought(players, {L"cheese", L"olive", L"ham"}));

    // Day 3 consults day 2 only: what day 1 had and day 2 did not carry is not bought.
    NextDay(3, 200);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 3));
    players.SetBoughtComponents({L"cheese"}, kPizza, 2);
    EXPECT_EQ(AutoBuyComponents(players, kComponents, kPizza, 3), (std::vector<std::wstring>{L"cheese"}));
}

TEST_F(BookVisit, TheDayStartsWithThePreviousDaysCollectionsAndTheFreeOnes) {
    const std::vector<CollectionPage> pages{{L"summer", 0}, {L"autumn", 50}, {L"winter", 80}};
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 1));
    EXPECT_EQ(CarryCollections(players, pages, kPizza, 1), (std::vector<std::wstring>{L"summer"}));
    players.AddCollection(L"autumn");

    NextDay(2, 100);
    SaveToPlayer(players, OpenVisit(players, levels, kPizza, 2));
    const std::vector<std::wstring> owned = CarryCollections(players, pages, kPizza, 2);
    EXPECT_EQ(owned.size(), 2u);
    EXPECT_EQ(CountUnlockedPages(pages, owned), 3);
}

TEST_F(BookVisit, ASecondVisitBeforeTheDayKeepsTheCollectionsTheFirstBought) {
    const std::vector<CollectionPage> pages{{L"spring", 0}, {L"summer", 60}, {L"autumn", 100}};
    NextDay(2, 100);
    Ledger first = OpenVisit(players, levels, kPizza, 2);
    SaveToPlayer(players, first);
    CarryCollections(players, pages, kPizza, 2);
    ASSERT_EQ(BuyPriced(first, 60), Trade::Done);
    players.AddCollection(L"summer");
    SaveToPlayer(players, first);

    // Back to the map, Continue, and the map's Play opens the shop again.
    const Ledger second = OpenVisit(players, levels, kPizza, 2);
    SaveToPlayer(players, second);
    EXPECT_EQ(CarryCollections(players, pages, kPizza, 2), (std::vector<std::wstring>{L"spring", L"summer"}));
    EXPECT_FLOAT_EQ(second.cash, first.cash) << "paid once";
    EXPECT_FLOAT_EQ(second.spent, 60);
    EXPECT_EQ(CountUnlockedPages(pages, players.GetCollections()), 3);
}

// The sample pizza shop's evening (day 3) brings pieces of its own: a second visit
// before it, after the day was started and quit, lists the player's equipment, not
// the evening's blender, bowl of lemons and cookie oven.
TEST_F(BookVisit, ASecondVisitBeforeADayListsThePlayersEquipmentOnly) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    const int evening = 3;
    const SublevelRef& day = levels.GetLevel(kPizza)->GetSublevel(evening);
    ASSERT_TRUE(day);
    NextDay(2, 100);
    Ledger second;
    second.screen = {{16, L"PizzaOven1"}, {28, L"ColaCooler"}};
    SaveToPlayer(players, second);
    NextDay(evening, 100);
    Ledger first = OpenVisit(players, levels, kPizza, evening);
    EXPECT_EQ(first.screen, second.screen);
    for (const auto& [spot, id] : day->GetAutoBuyEquipment())
        first.screen.emplace(spot, id); // the shop's Play button
    SaveToPlayer(players, first);

    const Ledger again = OpenVisit(players, levels, kPizza, evening);
    for (const auto& [spot, id] : again.screen)
        EXPECT_FALSE(levels.GetDaysOwnEquipment(kPizza, evening).count(LowerCaseCopyW(id)))
            << NarrowString(id);
    EXPECT_EQ(again.screen.size(), day->GetAutoBuyEquipment().size() - 3);
}

namespace {

std::string Attribute(const TiXmlElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

} // namespace

// What the sample pizza shop's book sells before each day: never a food the
// kitchen gives (a bowl of it stands on the layout from the first day), and only
// a food some day from then on orders. The mushrooms and the pepperoni, whose
// bowls stand there and which the second day orders, are the player's at once.
TEST_F(BookVisit, ThePizzaBookSellsOnlyWhatTheKitchenLacksAndALaterDayOrders) {
    ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    // The foods the kitchen's bowls give from the first day.
    std::set<std::string> given;
    TiXmlDocument equipment, layout;
    ASSERT_TRUE(equipment.LoadFile("Data/Resources/Equipment/PizzaShop/Equipment.xml"));
    ASSERT_TRUE(layout.LoadFile("Data/Resources/Screens/PizzaShop/layout.xml"));
    for (const TiXmlElement* spot =
             layout.RootElement()->FirstChildElement("WorkSpots")->FirstChildElement("Spot");
         spot; spot = spot->NextSiblingElement("Spot"))
        if (const TiXmlElement* piece =
                equipment.RootElement()->FirstChildElement(Attribute(spot, "default")))
            given.insert(Attribute(piece->FirstChildElement("Food"), "foodType"));
    EXPECT_TRUE(given.count("Mushroom") && given.count("Cheese")) << "the sample kitchen's bowls";
    // The pizzas' toppings, and the foods each day orders.
    std::map<std::string, std::set<std::string>> toppings;
    TiXmlDocument pizzas;
    ASSERT_TRUE(pizzas.LoadFile("Data/Resources/Screens/PizzaShop/FoodTemplates.xml"));
    for (const TiXmlElement* pizza = pizzas.RootElement()->FirstChildElement(); pizza;
         pizza = pizza->NextSiblingElement())
        for (const TiXmlElement* layer = pizza->FirstChildElement("Layer"); layer;
             layer = layer->NextSiblingElement("Layer"))
            for (const TiXmlElement* food = layer->FirstChildElement(); food;
                 food = food->NextSiblingElement())
                toppings[pizza->Value()].insert(food->Value());
    std::map<int, std::set<std::string>> ordered;
    for (const auto& [day, definition] : levels.GetLevel(kPizza)->GetSublevels()) {
        std::string path = NarrowString(definition->GetFilePath());
        std::replace(path.begin(), path.end(), '\\', '/'); // the definitions' folders are Windows paths
        TiXmlDocument file;
        ASSERT_TRUE(file.LoadFile(path)) << path;
        for (const TiXmlElement* customer = file.RootElement()->FirstChildElement("Customer"); customer;
             customer = customer->NextSiblingElement("Customer"))
            if (const TiXmlElement* orders = customer->FirstChildElement("Orders"))
                for (const TiXmlElement* order = orders->FirstChildElement(); order;
                     order = order->NextSiblingElement()) {
                    ordered[day].insert(order->Value());
                    for (const std::string& topping : toppings[order->Value()])
                        ordered[day].insert(topping);
                }
    }
    EXPECT_TRUE(ordered[2].count("Mushroom")) << "the second day's Funghi";
    // The book's components.
    std::vector<Component> all;
    TiXmlDocument foods;
    ASSERT_TRUE(foods.LoadFile("Data/Resources/Screens/PizzaShop/FoodDefinition.xml"));
    for (const TiXmlElement* food = foods.RootElement()->FirstChildElement(); food;
         food = food->NextSiblingElement())
        if (const TiXmlElement* shop = food->FirstChildElement("ShopScreenDetails"))
            all.push_back({WidenCString(food->Value()), std::atoi(Attribute(shop, "unlockAfter").c_str()),
                           static_cast<float>(std::atof(Attribute(shop, "shopPrice").c_str()))});
    for (const auto& [day, definition] : levels.GetLevel(kPizza)->GetSublevels())
        for (const Component& c : OfferedComponents(all, day)) {
            if (c.price == 0)
                continue; // the player's at once
            const std::string id = NarrowString(c.id);
            EXPECT_FALSE(given.count(id))
                << "before day " << day << " the book sells " << id << ", which a bowl of the kitchen gives";
            bool used = false;
            for (const auto& [later, foodsOrdered] : ordered)
                used = used || (later >= day && foodsOrdered.count(id));
            EXPECT_TRUE(used) << "before day " << day << " the book sells " << id << ", which no day orders";
        }
}
