// The mutator, who turns the other customers into customers of another kind, and
// the transformation played over them.
#include "Game/Customers/Mutator.h"
#include "BehaviourHarness.h"
#include "Game/Customers/AttentionBehaviours.h"
#include "Game/Customers/FPSBubble.h"
#include "Game/Customers/FPSCustomer.h"
#include "Game/Customers/Mutation.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Food/FashionShopHost.h"
#include "Game/Food/FoodTestSupport.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// A shop with the transformation's file and picture (4 rows, one second).
struct MutationShop : BehaviourShop {
    MutationShop() {
        world.pictures.images["MUTATION"] = SceneTest::MakeSolidSheet(1, 4, 30, 30);
        files[L"Data/Resources/Customers/Mutation.xml"] =
            "<Mutation imageID=\"MUTATION\" animationTime=\"1\" x=\"20\" y=\"30\"/>";
        Manager().LoadMutationTemplate();
    }
};

const char* kMutator = "<Mutator patience=\"1\" actionWaiting=\"0.5\" mutateTo=\"Postman\">"
                       "<MutantUniqueData><DCWatcher/><NoSuchKind/></MutantUniqueData></Mutator>";

} // namespace

// Its patience out, the mutator poses; half a second later the waiting neighbour
// is a postman: the transformation plays over it, it keeps its hearts, loses its
// behaviours for fresh copies of the mutator's and the transformation goes once it
// has played.
TEST(Mutator, TurnsTheOthersIntoTheNamedKind) {
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("<VIP timeBeforeMenu=\"100\"/>", 0);
    granny->SetHearts(3);
    const CustomerRef mutator = shop.Arrive(kMutator, 1);
    EXPECT_EQ(mutator->FindUniqueData<Mutator>()->GetMutantBehaviours().size(), 1u);
    EXPECT_NEAR(shop.TicksUntil([&] { return shop.Played("SOUND_ID_TRANSFORM"); }), 100, 2);
    EXPECT_EQ(mutator->GetState(), CustomerState::Special);
    EXPECT_NEAR(shop.TicksUntil([&] { return granny->IsMutated(); }), 50, 2);
    EXPECT_EQ(granny->GetTemplateName(), L"Postman");
    EXPECT_EQ(granny->GetHearts(), 3);
    EXPECT_FALSE(granny->HasVip());
    EXPECT_TRUE(granny->HasDCWatcher());
    EXPECT_TRUE(granny->GetMutation());
    EXPECT_NEAR(shop.TicksUntil([&] { return !granny->GetMutation(); }), 100, 2);
}

// Left alone: one of the kind already, another mutator, a frozen, a served
// customer; and everybody when "mutateTo" names no kind.
TEST(Mutator, LeavesSomeCustomersAlone) {
    {
        MutationShop shop;
        const CustomerRef postman = shop.Arrive("", 0, "Postman");
        const CustomerRef other = shop.Arrive("<Mutator mutateTo=\"Granny\" patience=\"100\"/>", 2);
        const CustomerRef frozen = shop.Arrive("", 3);
        frozen->Freeze();
        const CustomerRef mutator = shop.Arrive(kMutator, 1);
        shop.Tick(200);
        EXPECT_FALSE(postman->IsMutated());
        EXPECT_FALSE(other->IsMutated());
        EXPECT_FALSE(frozen->IsMutated());
        EXPECT_FALSE(mutator->IsMutated());
    }
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("", 0);
    shop.Arrive("<Mutator patience=\"0.2\" actionWaiting=\"0.1\" mutateTo=\"Nobody\"/>", 1);
    shop.Tick(100);
    EXPECT_FALSE(granny->IsMutated());
}

// A picture of four rows over one second shows each row for a quarter of a
// second, centred on the customer's position plus its offset.
TEST(Mutation, ShowsEachRowInTurn) {
    MutationShop shop;
    const CustomerRef granny = shop.Arrive("", 0);
    granny->SetMutation(shop.Manager().GetMutationTemplate());
    const auto mutation = std::dynamic_pointer_cast<Mutation>(granny->GetMutation());
    ASSERT_TRUE(mutation);
    // At 0.1, 0.35 and 0.6 seconds.
    for (const int row : {0, 1, 2}) {
        shop.Tick(row == 0 ? 10 : 25);
        EXPECT_EQ(mutation->CurrentRow(), row);
    }
}

// --- The orders made anew -------------------------------------------------------------

namespace {

std::vector<std::wstring> Ids(const CustomerOrder& order) {
    std::vector<std::wstring> ids;
    for (const FoodRef& food : order)
        ids.push_back(food ? food->GetId() : L"-");
    return ids;
}

// The player's recipes: a pizza and a cola.
struct Recipes {
    Recipes() {
        progress.recipes = {L"Margherita", L"Cola"};
        FoodManager& foods = FoodManager::Instance();
        foods.SetProgress(&progress);
        foods.SetRecipe(L"Margherita", FoodTest::MakeFood(L"Margherita", 5), 1, 0, true);
        foods.SetRecipe(L"Cola", FoodTest::MakeFood(L"Cola", 2, Food::Drink), 1, 0, true);
    }
    ~Recipes() { FoodManager::Instance().SetProgress(nullptr); }
    FoodTest::FakeProgress progress;
};

} // namespace

// In a cursor shop the turned customer orders, for each food, one of the player's
// recipes of the same kind; the new order is the current one and its bubble shows it.
TEST(Mutator, ACursorShopsCustomerOrdersTheRecipesOfItsFoodsKinds) {
    MutationShop shop;
    Recipes recipes;
    const CustomerRef granny = shop.Arrive("", 0);
    granny->ClearOrders();
    granny->AddOrder({FoodTest::MakeFood(L"Pie"), FoodTest::MakeFood(L"Tea", 1, Food::Drink)});
    granny->AddOrder({FoodTest::MakeFood(L"Later")});
    shop.Arrive(kMutator, 1);
    ASSERT_GE(shop.TicksUntil([&] { return granny->IsMutated(); }), 0);
    EXPECT_EQ(Ids(granny->GetCurrentOrder()), (std::vector<std::wstring>{L"Margherita", L"Cola"}));
    EXPECT_EQ(Ids(granny->GetOrder(1)), std::vector<std::wstring>{L"Later"});
    const auto bubble = std::dynamic_pointer_cast<FPSBubble>(granny->GetBubble());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(Ids(bubble->GetOrderItems()), (std::vector<std::wstring>{L"Margherita", L"Cola"}));
}

// A pair's parent and child each order anew as many foods as they had, the child's
// staying the child's; a kind the player has no recipe of keeps its food.
TEST(Mutator, EachOfAPairOrdersForItself) {
    SessionTest::OwnSession own;
    Recipes recipes;
    World world;
    const auto parent = std::make_shared<FPSCustomer>();
    const auto child = std::make_shared<FPSCustomer>();
    parent->SetChild(child);
    child->SetParent(parent);
    parent->AddOrder({FoodTest::MakeFood(L"Pie")});
    child->AddOrder(
        {FoodTest::MakeFood(L"Tea", 1, Food::Drink), FoodTest::MakeFood(L"Box", 1, Food::Holder)});
    RemakeMutantOrder(*parent);
    EXPECT_EQ(Ids(parent->GetCurrentOrder()), std::vector<std::wstring>{L"Margherita"});
    EXPECT_EQ(Ids(child->GetCurrentOrder()), (std::vector<std::wstring>{L"Cola", L"Box"}));
    EXPECT_EQ(parent->GetOrderCount(), 1);
    EXPECT_EQ(child->GetOrderCount(), 1);
}

namespace {

// The boutique's pool: clothes come back at its end and are drawn from its front.
class PoolBoutique : public FashionShopHost {
public:
    PoolBoutique() { SetFashionShopHost(this); }
    ~PoolBoutique() override { SetFashionShopHost(nullptr); }
    bool IsFashionShopActive() const override { return active; }
    void AddToPool(const ClotheRef& clothe) override { pool.push_back(clothe); }
    ClotheRef DrawFromPool() override {
        if (pool.empty())
            return nullptr;
        ClotheRef drawn = pool.front();
        pool.erase(pool.begin());
        drawn->SetReserved(true);
        return drawn;
    }
    bool active = true;
    ClotheList pool;
};

ClotheRef Reserved(const wchar_t* name) {
    auto clothe = std::make_shared<Clothe>();
    clothe->SetClotheName(name);
    clothe->SetReserved(true);
    return clothe;
}

std::vector<std::wstring> Names(const ClotheOrder& order) {
    std::vector<std::wstring> names;
    for (const ClotheRef& clothe : order)
        names.push_back(clothe->GetClotheName());
    return names;
}

} // namespace

// On the fashion shop the clothes of the current orders (the child's too) go back
// into the pool, free again, and as many are drawn from it: the current order
// stays the current one with its wrapping, the next one is kept. Elsewhere nothing
// changes.
TEST(Mutator, ABoutiqueCustomerDrawsItsClothesAnewFromThePool) {
    World world;
    PoolBoutique boutique;
    const ClotheRef dress = Reserved(L"Dress"), hat = Reserved(L"Hat"), scarf = Reserved(L"Scarf");
    const ClotheRef coat = Reserved(L"Coat");
    boutique.pool = {std::make_shared<Clothe>(), std::make_shared<Clothe>()};
    boutique.pool[0]->SetClotheName(L"Shirt");
    boutique.pool[1]->SetClotheName(L"Belt");
    const auto parent = std::make_shared<ShopCustomer>();
    const auto child = std::make_shared<ShopCustomer>();
    parent->SetChild(child);
    child->SetParent(parent);
    parent->PushClotheOrder({dress, hat}, true);
    parent->PushClotheOrder({coat}, false);
    child->PushClotheOrder({scarf}, false);

    boutique.active = false;
    RemakeMutantOrder(*parent);
    EXPECT_EQ(Names(parent->GetCurrentClotheOrder()), (std::vector<std::wstring>{L"Dress", L"Hat"}));
    EXPECT_EQ(boutique.pool.size(), 2u);

    boutique.active = true;
    RemakeMutantOrder(*parent);
    EXPECT_EQ(Names(parent->GetCurrentClotheOrder()), (std::vector<std::wstring>{L"Shirt", L"Belt"}));
    EXPECT_EQ(parent->GetWrapFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Names(parent->GetClotheOrder(1)), std::vector<std::wstring>{L"Coat"});
    EXPECT_EQ(Names(child->GetCurrentClotheOrder()), std::vector<std::wstring>{L"Dress"});
    EXPECT_EQ(child->GetClotheOrderCount(), 1);
    // Back in play: the ones not drawn again are free.
    EXPECT_EQ(Names(ClotheOrder(boutique.pool.begin(), boutique.pool.end())),
              (std::vector<std::wstring>{L"Hat", L"Scarf"}));
    EXPECT_FALSE(hat->IsReserved());
    EXPECT_FALSE(scarf->IsReserved());
    EXPECT_TRUE(dress->IsReserved());
}
