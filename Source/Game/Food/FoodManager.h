#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Food/Food.h"
#include "Game/Food/FoodPrototype.h"
#include "Game/Food/FoodTemplate.h"
#include "Game/Food/Utf16Order.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Kit {

class CommandListener;

// A recipe: a dish as a stack of foods on a holder named after the recipe, with
// what it costs in the recipe shop (0: free) and the day from which it is offered.
struct RecipeRecord {
    FoodRef food;
    bool bought = false;
    int unlockSublevel = 0;
    int recipeShopPrice = 0;
};

// What the food manager asks of the player's progress. The default answers for the
// current player of the player manager, for the day in play (its record; a day
// played again is not the current one, where the player stands).
class FoodProgress {
public:
    virtual ~FoodProgress() = default;
    virtual std::vector<std::wstring> GetBoughtRecipes() const = 0;
    // Kept unique and sorted by the player.
    virtual void AddBoughtRecipe(const std::wstring& id) = 0;
    // The product components bought for the day.
    virtual std::deque<std::wstring> GetBoughtComponents() const = 0;
};

// The owner of what the shops cook, serve and sell: the current shop's food
// definitions, the recipes, the bubble icons, the animation every food plays when
// done, the pizza shop's food templates and topping points. Look-ups by id answer
// shared foods, or NullFood; foods for the game are deep copies (CloneFood).
//
// Files (read through the archive layer; paths relative to the data's root):
//   Data/Resources/Food/FoodDefinition.xml  <FoodDefinitions> one food per element
//                                           (Food.h, FoodDefinition.cpp); shops pass
//                                           their own definition files
//   Data/Resources/Food/Recipes.xml         <Recipes><Margherita price="9"
//                                           recipeShopPrice="0" unlockSublevel="1"
//                                           recipeBookName="..">ID_TEXT_..<Dough/>
//                                           <Sauce cooked="true" xOffset="0"
//                                           yOffset="-4"/>..</Margherita></Recipes>
//   Data/Resources/Food/FoodIconPrototypes.xml  <FoodIconPrototypes><Dough
//                                           imageID=".."/>..
//   Data/Resources/Food/DoneAnimation.xml   <DoneAnimation><Image img="IMAGE_..">
//                                           <Sequence frames="0,1,2"/></Image>
//   Data/Resources/Screens/PizzaShop/SSIPA_Map.xml  per pizza-shop type: <Layer
//                                           id="3"><Point x= y=/>..</Layer> and
//                                           <Exception foodName="olive">..
//   food template files                     FoodTemplate.h
//
// Commands: load_food_definitions([path]), load_ssipa_map([path]),
// load_food_templates(path); a path that leaves the data folder is refused.
//
// Main thread (or the screen loader's thread while a screen is built); no lock.
class FoodManager : public CommandHandler {
public:
    using DefinitionMap = std::map<std::wstring, FoodRef, Utf16Order>;
    using RecipeMap = std::map<std::wstring, RecipeRecord, Utf16Order>;
    using PointList = std::deque<Point>;
    using TemplateMap = std::map<std::wstring, FoodTemplateRef, Utf16Order>;

    static constexpr const wchar_t* kDefaultDefinitions = L"Data/Resources/Food/FoodDefinition.xml";
    static constexpr const wchar_t* kDefaultRecipes = L"Data/Resources/Food/Recipes.xml";
    static constexpr const wchar_t* kDefaultIconPrototypes = L"Data/Resources/Food/FoodIconPrototypes.xml";
    static constexpr const wchar_t* kDoneAnimation = L"Data/Resources/Food/DoneAnimation.xml";
    static constexpr const wchar_t* kDefaultToppingMap = L"Data/Resources/Screens/PizzaShop/SSIPA_Map.xml";
    // Recipes taller than this (holder included) are never offered.
    static constexpr int kMaxOfferedStack = 6;

    FoodManager();
    ~FoodManager() override;
    FoodManager(const FoodManager&) = delete;
    FoodManager& operator=(const FoodManager&) = delete;

    // The program's manager, built on first use.
    static FoodManager& Instance();

    // Registers the commands (with the program's registry by default), loads the
    // icon prototypes, and makes the player's save file read and write the bought
    // lists through RegisterFoodSaveElements. True.
    bool Init();
    bool Init(CommandListener& commands);
    void RegisterCommands(CommandListener& commands);
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // Null: the player manager's current player.
    void SetProgress(FoodProgress* progress);

    // --- Loading -----------------------------------------------------------------
    // Reads a definitions file, which replaces every definition (and reloads the
    // done animation, then refreshes the recipes' foods from the definitions).
    // False, with the definitions as they were, for a missing or malformed file or
    // a root other than `FoodDefinitions`.
    bool LoadFoodDefinitionsFile(const std::wstring& path);
    bool LoadDefaultFoodDefinitions() { return LoadFoodDefinitionsFile(kDefaultDefinitions); }
    // The same from a parsed root element (the done animation is not reloaded).
    bool LoadFoodDefinitions(const TiXmlElement* root);
    bool LoadRecipes() { return ParseRecipes(kDefaultRecipes); }
    // False for a missing file or a root other than `Recipes`, and then the recipes
    // stay as they were; else the file's recipes replace them.
    bool ParseRecipes(const std::wstring& path);
    bool ParseRecipes(const TiXmlElement* root);
    // Empty path: the default file. Emptied first; false without the file or root.
    bool LoadFoodIconPrototypes(const std::wstring& path);
    // Nothing changes when the file, its root, the image or its `img` is missing.
    void LoadDoneAnimation();
    bool LoadToppingMap(const std::wstring& path);
    bool LoadToppingMap(const TiXmlElement* root);
    bool LoadFoodTemplates(const std::wstring& path);
    bool LoadFoodTemplates(const TiXmlElement* root);
    // Empties the definitions.
    void Reset() { definitions.clear(); }
    // What a location's screens loaded goes, back to what the start left: the
    // definitions, the food templates and the done animation, and the recipes'
    // foods as they were read (the definitions gave them their pictures); the
    // bought flags stay. Every shop and day loads its foods again.
    void ForgetShopFoods();

    // --- Look-ups -------------------------------------------------------------------
    const DefinitionMap& GetFoodDefinitions() const { return definitions; }
    // Any letter case; NullFood when there is none.
    const FoodRef& GetFoodDefinition(const std::wstring& id) const;
    // Replaces a definition of the same id in any letter case.
    void AddDefinition(const FoodRef& food);
    // The recipe's own stack (shared; do not change it) or NullFood.
    const FoodRef& FindRecipe(const std::wstring& id) const;
    int GetRecipeShopPrice(const std::wstring& id) const;
    // An empty record without food when there is none.
    const RecipeRecord& GetRecipeRecord(const std::wstring& id) const;
    const RecipeMap& GetRecipes() const { return recipes; }
    // The recipes by the day they unlock, then by id; they point into the recipe
    // map (with its current bought flags) until the next recipe load.
    const std::vector<const RecipeRecord*>& GetRecipeOrder() const { return recipeOrder; }
    void SetRecipe(const std::wstring& id, const FoodRef& food, int unlockSublevel, int recipeShopPrice,
                   bool bought);
    // An empty pointer when there is none.
    const FoodPrototypeRef& GetFoodPrototype(const std::wstring& name) const;
    // The topping points of a pizza-shop type and layer, and those of a type for one
    // food (by its name as written in the map); empty lists when there are none.
    const PointList& GetToppingPoints(const std::wstring& type, int layerId) const;
    const PointList& GetExceptionPoints(const std::wstring& type, const std::wstring& foodName) const;
    // The first recipe, in id order, whose whole stack the food matches; NullFood.
    const FoodRef& FindRecipeForFood(const FoodRef& food) const;
    // The ids of the definitions that cost nothing in the shop, in id order.
    std::vector<std::wstring> GetFreeFoodIds() const;
    // The ids of the free recipes, in id order (the list is emptied first).
    void GetFreeRecipeNames(std::vector<std::wstring>& out) const;
    // An empty pointer when there is none.
    FoodTemplateRef GetTemplate(const std::wstring& id) const;
    const TemplateMap& GetTemplates() const { return templates; }
    const ImageObjectRef& GetDoneAnimation() const { return doneAnimation; }

    // --- The player's recipes -------------------------------------------------------
    void ClearBoughtFlags();
    // Marks each recipe of the list bought; an id without a recipe is skipped and
    // the answer is then false.
    bool SetBoughtRecipes(const std::vector<std::wstring>& ids);
    // ClearBoughtFlags, then SetBoughtRecipes: what the game does when a player
    // becomes current (PlayerManagerServices::markRecipesBought).
    void MarkRecipesBought(const std::vector<std::wstring>& ids);

    // --- Building foods -------------------------------------------------------------
    // Puts a new copy of the component's definition (cooked when the component
    // says so) on top of the food, or makes it the food when empty. False when the
    // component has no definition.
    bool AddComponentToFood(const FoodComponent& component, FoodRef& food) const;
    // A dish composed from the template (or, when the player has not bought it, the
    // first bought one of its category) out of the bought components, carrying the
    // template's ready image. An empty pointer without such a template; NullFood
    // when a layer has no bought component or a component has no definition.
    FoodRef ComposeFoodFromTemplate(const std::wstring& templateId) const;
    // Whether the component that makes the template available has been bought.
    bool IsTemplateBought(const std::wstring& templateId) const;
    // The first bought template (in id order) of the template's category; the first
    // template of all for an unknown id; empty when there is none.
    std::wstring FindBoughtTemplateOfCategory(const std::wstring& templateId) const;
    // A copy of a random bought recipe of the food's kind (from the standard
    // generator), or the food itself when there is none.
    FoodRef PickBoughtRecipeOfKind(const FoodRef& food) const;
    // The food ids the player can make today, sorted: the foods of the bought and
    // free recipes, the free definitions and the bought components. Records the
    // free recipes as bought.
    std::vector<std::wstring> BuildAvailableFoodNames() const;
    // The food itself when it is an available recipe; else a copy of the available
    // recipe (of the same kind unless anyKind) nearest to it in price, the earlier
    // on a tie; an empty pointer when none qualifies. Records the free recipes as
    // bought.
    FoodRef FindNearestAvailableRecipe(const FoodRef& food, bool anyKind) const;
    // Gives a food of a stack the topping points of its pizza-shop type for its
    // height as its extra draw offsets; nothing when there are none or it is in no
    // stack.
    virtual void ApplyToppingPoints(const FoodRef& food) const;
    // The food and every food above it, bottom first.
    static FoodList CollectFoodParts(const FoodRef& food);

private:
    FoodProgress& Progress() const;
    // Bought recipes followed by free ones; the free ones are recorded as bought.
    std::vector<std::wstring> AvailableRecipeNames() const;
    void CopyDefinitionDataToRecipes();
    void RefreshRecipeComponents();
    void RebuildRecipeOrder();

    RecipeMap recipes;
    // The recipes' element as last read, for ForgetShopFoods.
    std::unique_ptr<TiXmlNode> recipesRead;
    DefinitionMap definitions;
    std::vector<const RecipeRecord*> recipeOrder;
    ImageObjectRef doneAnimation;
    std::map<std::wstring, FoodPrototypeRef, Utf16Order> iconPrototypes;
    std::map<std::wstring, std::map<int, PointList>, Utf16Order> toppingPoints;
    TemplateMap templates;
    std::map<std::wstring, std::map<std::wstring, PointList, Utf16Order>, Utf16Order> exceptionPoints;
    FoodProgress* progress = nullptr;
    CommandListener* registry = nullptr; // the commands' registry, left on destruction
};

// Whether a recipe's stack begins with the partial stack: the foods above the
// recipe's holder match the partial food and the foods above it, item by item, and
// the partial stack is not longer. True for an empty partial food.
bool StackStartsWith(const FoodRef& recipe, const FoodRef& partial);
// Whether the list holds the name, ignoring letter case.
bool ContainsName(const std::wstring& name, const std::deque<std::wstring>& names);
bool ContainsName(const std::wstring& name, const std::vector<std::wstring>& names);

} // namespace Kit
