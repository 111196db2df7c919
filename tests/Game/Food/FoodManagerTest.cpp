/*
 * Runs FoodManager on fixture files and checks how recipes, definitions, templates, topping points
 * and icons depend on each other. LoadRecipes reads bare stacks, the definitions loaded after it
 * give their foods prices and pictures, and ForgetShopFoods takes these away again. Purchases
 * reach the availability and template queries through a FakeProgress, which the tests change
 * between calls. Since lookups give out the manager's own foods, several checks settle whether a
 * result is a copy or the original.
 */
#include "Game/Food/FoodManager.h"

#include "FoodTestSupport.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include "Framework/Util/StringUtil.h"

#include <filesystem>

namespace Kit {
namespace {

using namespace FoodTest;

// Keeps the order of the list, so comparing the ids also checks how the foods lie in the stack.
std::vector<std::wstring> Ids(const FoodList& foods) {
    std::vector<std::wstring> ids;
    for (const FoodRef& food : foods)
        ids.push_back(food->GetId());
    return ids;
}

// The food manager on the files of tests/fixtures/food, which stands in for the
// data folder (the default paths are relative to it).
class FoodManagerTest : public ::testing::Test {
protected:
    // The working directory belongs to the whole process, so the old one is remembered here and
    // put back in TearDown. Otherwise later tests would run inside the fixture folder.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(KIT_TEST_DATA_DIR "/food");
        manager.SetProgress(&progress);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // Recipes first: a definitions load fills their foods in.
    void LoadAll() {
        ASSERT_TRUE(manager.LoadRecipes());
        ASSERT_TRUE(manager.LoadDefaultFoodDefinitions());
    }
    // A trailing * marks a bought recipe, so one list shows both the order and the flags.
    std::vector<std::wstring> RecipeOrder() const {
        std::vector<std::wstring> ids;
        for (const RecipeRecord* record : manager.GetRecipeOrder())
            ids.push_back(record->food->GetId() + (record->bought ? L"*" : L""));
        return ids;
    }

    std::filesystem::path previous;
    FoodImages images;
    FakeProgress progress;
    // Declared last and so destroyed first, while the progress it was given a pointer to still
    // exists.
    FoodManager manager;
};

TEST_F(FoodManagerTest, DefinitionsReplaceEachOtherAndAreFoundInAnyCase) {
    LoadAll();
    EXPECT_EQ(manager.GetFoodDefinitions().size(), 6u);
    const FoodRef& olive = manager.GetFoodDefinition(L"Olive");
    ASSERT_TRUE(olive);
    // Olive and OLIVE count as one food. The later definition takes over completely, with its own
    // spelling and price.
    EXPECT_EQ(olive->GetId(), L"OLIVE"); // the later one
    EXPECT_EQ(olive->GetPrice(), 0.75f);
    EXPECT_EQ(manager.GetFoodDefinition(L"oLiVe"), olive);
    // NullFood() is the value to compare with when a lookup finds nothing.
    EXPECT_EQ(manager.GetFoodDefinition(L"Pickle"), NullFood());
    // Every definition plays its own copy of the done animation; smokes know their strips.
    const FoodRef& dough = manager.GetFoodDefinition(L"dough");
    ASSERT_TRUE(manager.GetDoneAnimation() && dough->GetDoneAnimation());
    EXPECT_NE(dough->GetDoneAnimation(), manager.GetDoneAnimation());
    EXPECT_EQ(dough->GetDoneAnimation()->GetFrameCount(), 3);
    EXPECT_EQ(dough->GetSmokes()[0]->GetAnimationTimer().GetCelCount(), 3);
    EXPECT_EQ(manager.GetFreeFoodIds(), (std::vector<std::wstring>{L"Cola", L"Dough", L"Sauce"}));

    // A file that is missing, malformed or of another root leaves them as they are.
    for (const wchar_t* path : {L"WrongRoot.xml", L"Missing.xml", L"Templates.xml"}) {
        EXPECT_FALSE(manager.LoadFoodDefinitionsFile(path)) << path;
        EXPECT_EQ(manager.GetFoodDefinitions().size(), 6u) << path;
    }
    manager.Reset();
    EXPECT_TRUE(manager.GetFoodDefinitions().empty());
}

TEST_F(FoodManagerTest, RecipesAreStacksFilledInFromTheDefinitions) {
    LoadAll();
    // By the day they unlock, then by id; the second Olivia replaced the first.
    EXPECT_EQ(RecipeOrder(),
              (std::vector<std::wstring>{L"Marinara", L"Soda", L"Tower", L"Margherita", L"Olivia"}));
    const FoodRef& olivia = manager.FindRecipe(L"Olivia");
    EXPECT_EQ(Ids(olivia->GetAddonList()), (std::vector<std::wstring>{L"Dough", L"OLIVE"}));
    // The price of a stack is the sum over its foods, and the last part is the 0.75 of the olive's
    // definition.
    EXPECT_EQ(olivia->GetPrice(), 10 + 3 + 0.75f);
    EXPECT_EQ(manager.GetRecipeRecord(L"Olivia").unlockSublevel, 3);
    EXPECT_EQ(manager.GetRecipeShopPrice(L"Margherita"), 50);
    EXPECT_EQ(manager.GetRecipeShopPrice(L"Pickle"), 0);
    // An unknown recipe gives a record without a food and a shop price of 0, so a caller checks
    // the food before using the record.
    EXPECT_FALSE(manager.GetRecipeRecord(L"Pickle").food);

    const FoodRef& marinara = manager.FindRecipe(L"Marinara");
    // A recipe stays a holder by its own kind, while GetKind answers from its components: plain
    // food here, drink for Soda.
    EXPECT_TRUE(marinara->IsHolder());
    EXPECT_EQ(marinara->GetDisplayName(), L"ID_TEXT_MARINARA"); // no strings: the id
    EXPECT_EQ(marinara->GetRecipeBookName(), L"Book_Marinara");
    EXPECT_EQ(marinara->GetKind(), Food::PlainFood);
    // Held by value and not by reference, because it is used again at the end, after the recipes
    // have been read anew and the old stack replaced.
    const FoodRef sauce = marinara->GetAddonAt(2);
    // The component took its definition's price and pictures, and kept its own
    // cooked state and offset.
    EXPECT_TRUE(sauce->IsCooked());
    EXPECT_EQ(sauce->GetOffsetY(), -4.0f);
    EXPECT_EQ(sauce->GetPrice(), 1.0f);
    EXPECT_EQ(sauce->GetAnimationCount(), 10);
    EXPECT_EQ(sauce->GetBase(), marinara);
    EXPECT_EQ(manager.FindRecipe(L"Soda")->GetKind(), Food::Drink);

    // Read again, the recipes' foods are bare until the next definitions load.
    ASSERT_TRUE(manager.LoadRecipes());
    // Just the recipe's own 6 is left. Once the definitions are loaded, its components bring the
    // sum to 10, the sauce adding 1 of that.
    EXPECT_EQ(manager.FindRecipe(L"Marinara")->GetPrice(), 6.0f);
    ASSERT_TRUE(manager.LoadDefaultFoodDefinitions());
    EXPECT_EQ(manager.FindRecipe(L"Marinara")->GetPrice(), 10.0f);

    // A file of another root leaves them.
    EXPECT_FALSE(manager.ParseRecipes(L"WrongRoot.xml"));
    EXPECT_EQ(manager.GetRecipes().size(), 5u);
    // Recipes are matched by what they contain and not by pointer: a clone finds the recipe it was
    // made from.
    EXPECT_EQ(manager.FindRecipeForFood(CloneFood(manager.FindRecipe(L"Margherita"))),
              manager.FindRecipe(L"Margherita"));
    // A component on its own is no recipe, even though it was taken from one.
    EXPECT_EQ(manager.FindRecipeForFood(CloneFood(sauce)), NullFood());
}

TEST_F(FoodManagerTest, BoughtFlagsSkipUnknownRecipes) {
    LoadAll();
    // False reports that an id was unknown (Calzone), but the known ids around it are still
    // marked. A false return therefore does not mean that nothing changed.
    EXPECT_FALSE(manager.SetBoughtRecipes({L"Margherita", L"Calzone", L"Olivia"}));
    EXPECT_EQ(RecipeOrder(),
              (std::vector<std::wstring>{L"Marinara", L"Soda", L"Tower", L"Margherita*", L"Olivia*"}));
    // The list replaces the earlier flags and does not add to them: Margherita and Olivia lose
    // their marks.
    manager.MarkRecipesBought({L"Soda"});
    EXPECT_EQ(RecipeOrder(),
              (std::vector<std::wstring>{L"Marinara", L"Soda*", L"Tower", L"Margherita", L"Olivia"}));
    EXPECT_TRUE(manager.SetBoughtRecipes({L"Tower"}));
}

// A location left: its foods go with their pictures, the recipes are as read
// (bare until the next shop's definitions) and keep what the player bought.
TEST_F(FoodManagerTest, ForgottenShopFoodsLeaveTheRecipesAsReadWithTheirBoughtFlags) {
    LoadAll();
    manager.MarkRecipesBought({L"Soda", L"Olivia"});
    // Makes sure the pictures were there, so that the zero found after forgetting means something.
    ASSERT_EQ(manager.FindRecipe(L"Marinara")->GetAddonAt(2)->GetAnimationCount(), 10);
    manager.ForgetShopFoods();
    EXPECT_TRUE(manager.GetFoodDefinitions().empty());
    EXPECT_FALSE(manager.GetDoneAnimation());
    EXPECT_EQ(RecipeOrder(),
              (std::vector<std::wstring>{L"Marinara", L"Soda*", L"Tower", L"Margherita", L"Olivia*"}));
    const FoodRef sauce = manager.FindRecipe(L"Marinara")->GetAddonAt(2);
    // The definition's part is gone, while cooked state and offset come from the recipe file and
    // stay. The recipe's price likewise falls from 10 back to its own 6.
    EXPECT_EQ(sauce->GetAnimationCount(), 0);
    EXPECT_TRUE(sauce->IsCooked());
    EXPECT_EQ(sauce->GetOffsetY(), -4.0f);
    EXPECT_EQ(manager.FindRecipe(L"Marinara")->GetPrice(), 6.0f);

    // The next shop's definitions fill them in again.
    ASSERT_TRUE(manager.LoadDefaultFoodDefinitions());
    EXPECT_EQ(manager.FindRecipe(L"Marinara")->GetAddonAt(2)->GetAnimationCount(), 10);
    EXPECT_EQ(manager.FindRecipe(L"Marinara")->GetPrice(), 10.0f);
}

TEST_F(FoodManagerTest, AvailableFoodsAreTheRecipesFoodsFreeFoodsAndBoughtComponents) {
    LoadAll();
    progress.recipes = {L"Olivia"};
    progress.components = {L"Pepperoni"};
    // The names come sorted and without repeats: Dough is both a free food and part of Olivia, yet
    // appears once. The call also has a side effect, as it adds the free recipes to the progress.
    // Margherita, which costs 50 in the shop, is not among them.
    EXPECT_EQ(manager.BuildAvailableFoodNames(),
              (std::vector<std::wstring>{L"Basil", L"Cheese", L"Cola", L"Dough", L"OLIVE", L"Pepperoni",
                                         L"Sauce"}));
    // The free recipes were recorded as bought.
    EXPECT_EQ(progress.added, (std::vector<std::wstring>{L"Marinara", L"Soda", L"Tower"}));
}

TEST_F(FoodManagerTest, NearestAvailableRecipe) {
    LoadAll();
    // Margherita has to be bought to be on offer. Marinara and Soda are free and count without an
    // entry here.
    progress.recipes = {L"Margherita"};
    // Prices with the stack: Margherita 13.5, Marinara 10, Soda 3 (a drink); the
    // Tower stands 7 foods high and is never offered.
    struct Case {
        const wchar_t* id;
        float price;
        int kind;
        bool anyKind;
        const wchar_t* nearest; // null: none
    } cases[] = {
        {L"Wish", 8.5f, Food::PlainFood, false, L"Marinara"},
        {L"Wish", 11.75f, Food::PlainFood, false, L"Margherita"}, // a tie: the earlier name
        {L"Wish", 3, Food::PlainFood, false, L"Marinara"},
        {L"Wish", 3, Food::PlainFood, true, L"Soda"},
        {L"Wish", 40, Food::PlainFood, false, L"Margherita"},
        {L"Wish", 3, Food::Holder, false, nullptr},
    };
    // The smallest price difference within the wanted kind wins. For 8.5 Marinara is 1.5 away and
    // Margherita 5. For 11.75 both are 1.75 away, so the name decides. For 3 the drink Soda fits
    // exactly, but it is considered just when anyKind is set; otherwise Marinara, 7 away, beats
    // Margherita at 10.5.
    for (const Case& c : cases) {
        FoodRef wish = MakeFood(c.id, c.price, c.kind);
        FoodRef found = manager.FindNearestAvailableRecipe(wish, c.anyKind);
        if (!c.nearest) {
            EXPECT_FALSE(found) << c.price;
            // A wish of kind Holder fits neither plain foods nor drinks, so there is no recipe to
            // compare any further.
            continue;
        }
        ASSERT_TRUE(found) << c.price;
        EXPECT_EQ(found->GetId(), c.nearest) << c.price;
        // A copy: changing it leaves the recipe alone.
        EXPECT_NE(found, manager.FindRecipe(c.nearest));
        EXPECT_TRUE(found->MatchesOrder(*manager.FindRecipe(c.nearest)));
        // The change is made at the top of the stack, which shows that the components were copied
        // along with the base.
        found->GetTopAddon()->SetPrice(99);
        EXPECT_NE(manager.FindRecipe(c.nearest)->GetTopAddon()->GetPrice(), 99.0f);
    }
    // A food that is itself an available recipe comes back as it is.
    FoodRef marinara = CloneFood(manager.FindRecipe(L"Marinara"));
    // The clone is recognised by its contents, and the result is the very pointer passed in, not
    // another copy.
    EXPECT_EQ(manager.FindNearestAvailableRecipe(marinara, false), marinara);
}

TEST_F(FoodManagerTest, RandomBoughtRecipeOfAKind) {
    LoadAll();
    FoodRef wish = MakeFood(L"Wish", 1, Food::PlainFood);
    // With an empty progress the wish itself comes back. The free recipes do not count here,
    // unlike in the search for the nearest recipe.
    EXPECT_EQ(manager.PickBoughtRecipeOfKind(wish), wish); // nothing bought
    progress.recipes = {L"Tower", L"Soda", L"Margherita", L"Calzone"};
    // The pick is random, so it is repeated. Margherita is the one possible result: Soda is a
    // drink, Calzone is not a recipe, and Tower is left out although it was bought.
    for (int i = 0; i < 5; ++i) {
        FoodRef picked = manager.PickBoughtRecipeOfKind(wish);
        EXPECT_EQ(picked->GetId(), L"Margherita");
        EXPECT_NE(picked, manager.FindRecipe(L"Margherita"));
    }
    EXPECT_EQ(manager.PickBoughtRecipeOfKind(MakeFood(L"Thirst", 1, Food::Drink))->GetId(), L"Soda");
}

TEST_F(FoodManagerTest, StackStartsWith) {
    // The recipe's base R is not compared; matching starts at the first component, so P fits and Q
    // does not. The top component is then given the id R as well, which makes P, Q, R a full
    // match, while a fourth food goes beyond the recipe and fails.
    const FoodRef recipe = Stack({MakeFood(L"R"), MakeFood(L"P"), MakeFood(L"Q"), MakeFood(L"X")});
    recipe->GetTopAddon()->SetId(L"R");
    struct Case {
        std::vector<const wchar_t*> partial;
        bool starts;
    } cases[] = {
        {{L"P"}, true},        {{L"P", L"Q"}, true}, {{L"P", L"Q", L"R"}, true},
        {{L"P", L"R"}, false}, {{L"Q"}, false},      {{L"P", L"Q", L"R", L"S"}, false},
    };
    for (const Case& c : cases) {
        std::vector<FoodRef> foods;
        for (const wchar_t* id : c.partial)
            foods.push_back(MakeFood(id));
        EXPECT_EQ(StackStartsWith(recipe, Stack(foods)), c.starts) << c.partial.size();
    }
    // No partial stack at all is a valid start of a recipe. In the other direction, a recipe
    // without components and a null recipe match no food.
    EXPECT_TRUE(StackStartsWith(recipe, nullptr));
    EXPECT_FALSE(StackStartsWith(MakeFood(L"R"), MakeFood(L"P")));
    EXPECT_FALSE(StackStartsWith(nullptr, MakeFood(L"P")));
}

TEST_F(FoodManagerTest, DishesComposedFromTemplates) {
    LoadAll();
    ASSERT_TRUE(manager.LoadFoodTemplates(L"Templates.xml"));
    // Fixes the random choice, so the Topped row below gets its olive each time although Basil was
    // bought too.
    TemplateDrawsAt(0.6); // the second of two
    // Purchases are compared by exact letters, so sauce does not stand for Sauce, although
    // definitions are found in any case. The ids in the result are those of the definitions, hence
    // OLIVE for a bought Olive. A dish is composed whole or not at all: one part that is not
    // bought or not defined gives none.
    struct Case {
        const wchar_t* templateId;
        std::deque<std::wstring> bought;
        const char* result; // the stack's ids bottom first ("*" cooked); "none"
        const wchar_t* readyImage;
    } cases[] = {
        {L"Plain", {L"Dough", L"Sauce"}, "Dough Sauce*", L"IMAGE_PLAIN"},
        // Not bought: the first bought one of the category.
        {L"Topped", {L"Dough", L"Sauce"}, "Dough Sauce*", L"IMAGE_PLAIN"},
        {L"Topped", {L"olive", L"Dough", L"Sauce", L"Basil", L"Olive"}, "Dough Sauce OLIVE", L"IMAGE_TOPPED"},
        {L"Drink", {}, "none", L""},                        // nothing of its category bought
        {L"Broken", {L"Dough", L"Pineapple"}, "none", L""}, // a component without definition
        {L"Plain", {L"Sauce"}, "none", L""},                // no dough bought
        {L"Plain", {L"Dough", L"sauce"}, "none", L""},      // bought in other letters: no exact component
    };
    for (const Case& c : cases) {
        // Replacing the list is enough, since the manager looks at the purchases again when it
        // composes a dish.
        progress.components = c.bought;
        FoodRef dish = manager.ComposeFoodFromTemplate(c.templateId);
        std::string got = "none";
        if (dish) {
            got.clear();
            for (const FoodRef& food : FoodManager::CollectFoodParts(dish))
                got += (got.empty() ? "" : " ") + NarrowString(food->GetId()) + (food->IsCooked() ? "*" : "");
            EXPECT_EQ(dish->GetReadyImage(), c.readyImage);
            EXPECT_EQ(dish->GetTopAddon()->GetBase(), dish);
        }
        EXPECT_EQ(got, c.result) << NarrowString(c.templateId) << " " << c.bought.size();
    }
    // One bought Cola is enough for the Drink template, which gave no dish in the table when
    // nothing was bought.
    progress.components = {L"Cola"};
    EXPECT_TRUE(manager.IsTemplateBought(L"Drink"));
    EXPECT_FALSE(manager.IsTemplateBought(L"Nope"));
    EXPECT_EQ(manager.FindBoughtTemplateOfCategory(L"Nope"), L"Broken"); // the first of all
    EXPECT_EQ(manager.FindBoughtTemplateOfCategory(L"Drink"), L"Drink");
    // Unlike a failed definitions file, which keeps the foods, a failed template load leaves no
    // templates behind, and the category search then gives an empty id.
    ASSERT_FALSE(manager.LoadFoodTemplates(L"Missing.xml"));
    EXPECT_FALSE(manager.GetTemplate(L"Plain"));
    EXPECT_EQ(manager.FindBoughtTemplateOfCategory(L"Plain"), L"");
}

TEST_F(FoodManagerTest, ToppingPointsAndIconsFromTheirFiles) {
    ASSERT_TRUE(manager.LoadToppingMap(FoodManager::kDefaultToppingMap));
    using Points = FoodManager::PointList;
    // Points are kept by pizza shop type and layer. A layer without an entry, such as 5, gives an
    // empty list and no error.
    EXPECT_EQ(manager.GetToppingPoints(L"Round", 4), (Points{{10, 5}, {-10, 5}, {0, -8}}));
    EXPECT_EQ(manager.GetToppingPoints(L"Square", 4), (Points{{7, 7}}));
    EXPECT_TRUE(manager.GetToppingPoints(L"Round", 5).empty());
    EXPECT_EQ(manager.GetExceptionPoints(L"Round", L"olive"), (Points{{1, 2}}));
    // Exception points are looked up by exact letters: there is an entry for olive and none for
    // Olive.
    EXPECT_TRUE(manager.GetExceptionPoints(L"Round", L"Olive").empty());

    LoadAll();
    FoodRef dough = CloneFood(manager.GetFoodDefinition(L"Dough"));
    // The layer is the number of foods from the given one up to the top. Dough, sauce, cheese and
    // olive make 4 and select the Round points of layer 4; counted from the sauce there are 3,
    // which selects layer 3.
    for (const wchar_t* id : {L"Sauce", L"Cheese", L"Olive"})
        manager.AddComponentToFood({id, false}, dough);
    manager.ApplyToppingPoints(dough); // four high: layer 4
    EXPECT_EQ(dough->GetExtraList(), (std::deque<Point>{{10, 5}, {-10, 5}, {0, -8}}));
    manager.ApplyToppingPoints(dough->GetAddon()); // three high
    EXPECT_EQ(dough->GetAddon()->GetExtraList(), (std::deque<Point>{{3, 3}}));
    FoodRef single = CloneFood(manager.GetFoodDefinition(L"Dough"));
    manager.ApplyToppingPoints(single); // in no stack
    EXPECT_TRUE(single->GetExtraList().empty());

    ASSERT_TRUE(manager.LoadFoodIconPrototypes(L""));
    ASSERT_TRUE(manager.GetFoodPrototype(L"Dough"));
    EXPECT_EQ(manager.GetFoodPrototype(L"Dough")->GetImageId(), L"ICON");
    EXPECT_FALSE(manager.GetFoodPrototype(L"Olive")); // no imageID
    // As with templates, a failed load drops the prototypes read before it.
    EXPECT_FALSE(manager.LoadFoodIconPrototypes(L"Missing.xml"));
    EXPECT_FALSE(manager.GetFoodPrototype(L"Dough"));
}

TEST_F(FoodManagerTest, CommandsLoadOnlyFilesOfTheDataFolder) {
    CommandListener& registry = CommandListener::Instance();
    manager.Init(registry);
    // Init registers the commands and loads the icon prototypes as well, so these are present
    // before a command has run.
    EXPECT_TRUE(manager.GetFoodPrototype(L"Cola"));
    // This names a file that exists, so nothing being loaded comes from the form of the path and
    // not from a missing file.
    const std::wstring absolute =
        std::filesystem::absolute("Data/Resources/Food/FoodDefinition.xml").wstring();
    // Refused are an absolute path, a path that climbs through .. (even though it leads back to
    // the same file) and one that begins with a slash. Templates have no default file, so their
    // command without a path loads nothing, while the definitions command without one loads the
    // default file.
    for (const std::wstring& text :
         {L"load_food_definitions(" + absolute + L")",
          std::wstring(L"load_food_definitions(../food/Data/Resources/Food/FoodDefinition.xml)"),
          std::wstring(L"load_food_templates()"), std::wstring(L"load_food_templates(/Templates.xml)")}) {
        registry.ExecuteCommand(text);
        EXPECT_TRUE(manager.GetFoodDefinitions().empty()) << NarrowString(text);
        EXPECT_FALSE(manager.GetTemplate(L"Plain")) << NarrowString(text);
    }
    registry.ExecuteCommand(L"load_food_definitions()");
    EXPECT_EQ(manager.GetFoodDefinitions().size(), 6u);
    // The file refused above in its absolute form is accepted when named relative to the working
    // directory. Its ids replace those already loaded, so the count stays at six and does not
    // double.
    registry.ExecuteCommand(L"load_food_definitions(Data/Resources/Food/FoodDefinition.xml)");
    EXPECT_EQ(manager.GetFoodDefinitions().size(), 6u);
    registry.ExecuteCommand(L"load_food_templates(Templates.xml)");
    EXPECT_TRUE(manager.GetTemplate(L"Plain"));
    // Without a path this command loads the topping map, after which the single Square point of
    // layer 4 is found again.
    registry.ExecuteCommand(L"load_ssipa_map()");
    EXPECT_EQ(manager.GetToppingPoints(L"Square", 4).size(), 1u);
}

} // namespace
} // namespace Kit
