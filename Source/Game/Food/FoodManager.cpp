/*
 * Loads foods, recipes, templates, icon prototypes and topping points from XML, and builds and
 * looks up foods from them. Definitions are the master copies; recipes are stacks of bare foods
 * that take their pictures and prices from the definitions at the end of LoadFoodDefinitions, so
 * recipes parsed later stay bare until definitions are loaded again. What the player has bought is
 * reached through Progress(), which the composing and choosing methods consult on each call. Text
 * commands can reload definitions, templates and the topping map while the program runs.
 */
#include "Game/Food/FoodManager.h"
#include "libCore/GameSession.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/FoodSaveElements.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandListener.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <tinyxml.h>

namespace Kit {

namespace {

// The current player of the program's player manager, at the day in play (a day
// played again has what was bought by then).
class PlayerProgressOfManager : public FoodProgress {
public:
    std::vector<std::wstring> GetBoughtRecipes() const override {
        const PlayerManager& players = PlayerManager::Instance();
        const DayPlace place = players.GetDayInPlay();
        return players.GetBoughtRecipesAt(place.location, place.day);
    }
    void AddBoughtRecipe(const std::wstring& id) override {
        PlayerManager& players = PlayerManager::Instance();
        const DayPlace place = players.GetDayInPlay();
        players.AddBoughtRecipeAt(place.location, place.day, id);
    }
    std::deque<std::wstring> GetBoughtComponents() const override {
        const PlayerManager& players = PlayerManager::Instance();
        const DayPlace place = players.GetDayInPlay();
        return players.GetBoughtComponentsData(place.location, place.day);
    }
};

std::wstring ElementName(const TiXmlElement& element) {
    return WidenString(std::string(element.Value()));
}

bool LoadFoodDocument(const std::wstring& path, TiXmlDocument& document) {
    return LoadXmlDocument(path, document, false, nullptr);
}

// The foods of a recipe above its holder.
template <class Visit> void ForEachRecipeComponent(const FoodManager::RecipeMap& recipes, Visit visit) {
    for (const auto& entry : recipes) {
        // The bottom food holds the recipe's id, price and texts, so only the foods above it are
        // visited. The visitor gets the components themselves and may change them in place.
        const FoodRef& bottom = entry.second.food;
        if (!bottom)
            continue;
        for (const FoodRef& component : bottom->GetAddonList())
            visit(*component);
    }
}

} // namespace

FoodManager::FoodManager() = default;

// The listener holds this object as a handler and must not call it once it is destroyed. A manager
// that never registered has no registry and skips this.
FoodManager::~FoodManager() {
    if (registry)
        registry->UnregisterHandler(this);
}

FoodManager& FoodManager::Instance() {
    return GameSession::Current().Get<FoodManager>([] { return new FoodManager; });
}

bool FoodManager::Init() {
    return Init(CommandListener::Instance());
}

bool FoodManager::Init(CommandListener& commands) {
    RegisterCommands(commands);
    // The result is ignored, so Init succeeds even when the prototype file cannot be read. An
    // empty path selects the default file.
    LoadFoodIconPrototypes(std::wstring());
    RegisterFoodSaveElements();
    return true;
}

void FoodManager::RegisterCommands(CommandListener& commands) {
    // Kept for the destructor, so the listener has to outlive this manager.
    registry = &commands;
    commands.RegisterCommand(L"load_food_definitions", this, L"Load/Reload food definitions");
    commands.RegisterCommand(L"load_ssipa_map", this, L"");
    commands.RegisterCommand(L"load_food_templates", this, L"");
}

void FoodManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    const std::wstring& path = command.ArgOrEmpty(0);
    // Paths come from any command text: only files of the data folder or archive.
    if (!command.HasNoArgs() && !IsSafeDataPath(path))
        return;
    if (command.NameIs(L"load_food_definitions")) {
        if (command.HasNoArgs())
            LoadDefaultFoodDefinitions();
        else
            LoadFoodDefinitionsFile(path);
    } else if (command.NameIs(L"load_ssipa_map")) {
        LoadToppingMap(command.HasNoArgs() ? std::wstring(kDefaultToppingMap) : path);
    } else if (command.NameIs(L"load_food_templates")) {
        // Unlike the other two commands, this one has no default file and does nothing without an
        // argument.
        if (!command.HasNoArgs())
            LoadFoodTemplates(path);
    }
}

// The pointer is not owned and has to stay valid while it is set. Null goes back to the progress
// of the player manager.
void FoodManager::SetProgress(FoodProgress* newProgress) {
    progress = newProgress;
}

FoodProgress& FoodManager::Progress() const {
    static PlayerProgressOfManager player;
    return progress ? *progress : player;
}

// --- Loading -----------------------------------------------------------------------

bool FoodManager::LoadFoodDefinitionsFile(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadFoodDocument(path, document))
        return false;
    // Has to come before the foods are read, because LoadFoodDefinitions hands the done animation
    // to each food as it creates it.
    LoadDoneAnimation();
    return LoadFoodDefinitions(document.RootElement());
}

bool FoodManager::LoadFoodDefinitions(const TiXmlElement* root) {
    // The root is checked before the old definitions go, so that a wrong file
    // leaves the shop its foods.
    if (!root || std::string(root->Value()) != "FoodDefinitions")
        return false;
    definitions.clear();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto food = std::make_shared<Food>();
        food->LoadDefinition(child);
        AddDefinition(food);
        // Comes after LoadDefinition, which reads the smoke entries whose images are loaded here.
        food->LoadSmokeImages();
        food->SetDoneAnimation(doneAnimation.get());
    }
    // The order of these two calls matters. The refresh puts back each component's own mouse
    // offsets and kind after copying the definition, so the definition's values must already be in
    // the component; otherwise the bare food's values would survive.
    CopyDefinitionDataToRecipes();
    RefreshRecipeComponents();
    return true;
}

// Replaces the done animation only once the document, its root and an image id have been found.
// Each early return keeps the animation loaded before.
void FoodManager::LoadDoneAnimation() {
    TiXmlDocument document;
    if (!LoadFoodDocument(kDoneAnimation, document))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "DoneAnimation")
        return;
    const TiXmlElement* element = root->FirstChildElement("Image");
    const char* imageId = element ? element->Attribute("img") : nullptr;
    if (!imageId)
        return;
    SharedImageRef image = SceneImages().GetImage(imageId);
    const TiXmlElement* sequence = element->FirstChildElement("Sequence");
    const char* frames = sequence ? sequence->Attribute("frames") : nullptr;
    auto animation = std::make_shared<ImageObject>(ImageObject::DesignArea());
    animation->AddAnimationChecked(image, frames ? frames : "", 12);
    doneAnimation = animation;
}

bool FoodManager::ParseRecipes(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadFoodDocument(path, document))
        return false;
    return ParseRecipes(document.RootElement());
}

// Builds one stack per child element and replaces all earlier recipes, leaving each one not
// bought. A null or wrongly named root is refused before anything is cleared. The components are
// bare foods with an id, cooked state and offsets; their pictures come with the next refresh from
// the definitions.
bool FoodManager::ParseRecipes(const TiXmlElement* root) {
    if (!root || std::string(root->Value()) != "Recipes")
        return false;
    recipes.clear();
    // recipeOrder holds pointers into recipes, so it must not keep entries once the records are
    // gone.
    recipeOrder.clear();
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const std::wstring recipeId = ElementName(*element);
        auto bottom = std::make_shared<Food>(recipeId);
        float price = 0;
        if (GetXmlFloatAttr(element, "price", price))
            bottom->SetPrice(price);
        int shopPrice = 0;
        int unlockSublevel = 0;
        GetXmlIntAttr(element, "recipeShopPrice", shopPrice);
        GetXmlIntAttr(element, "unlockSublevel", unlockSublevel);
        std::wstring text;
        if (GetXmlStringAttr(element, "recipeBookName", text))
            bottom->SetRecipeBookName(text);
        GetXmlText(element, text);
        // The element's text is a key into the text table. Trimming makes text of nothing but
        // white space empty, and then no display name is set.
        text = TrimW(text);
        if (!text.empty())
            bottom->SetDisplayName(Texts().GetText(text));

        for (const TiXmlElement* part = element->FirstChildElement(); part;
             part = part->NextSiblingElement()) {
            auto component = std::make_shared<Food>(ElementName(*part));
            if (GetXmlBoolAttr(part, "cooked", false))
                component->SetCooked();
            float offset = 0;
            if (GetXmlFloatAttr(part, "xOffset", offset))
                component->SetOffsetX(offset);
            if (GetXmlFloatAttr(part, "yOffset", offset))
                component->SetOffsetY(offset);
            // Each component goes on the current top, so the file lists a stack from the bottom
            // up: bun, patty, bun gives the holder, then bun, patty and bun above it. Only the
            // first one is attached to the holder itself.
            AttachFood(bottom->HasAddon() ? GetStackTop(bottom->GetAddon()) : bottom, component);
        }
        SetRecipe(recipeId, bottom, unlockSublevel, shopPrice, false);
    }
    RebuildRecipeOrder();
    // A clone, because the caller's document may be gone by the time ForgetShopFoods parses the
    // recipes again.
    recipesRead.reset(root->Clone());
    return true;
}

// Drops the definitions, templates and done animation, and rebuilds the recipes from the kept XML
// so that their components no longer carry anything copied from the definitions. The bought flags
// survive. If no recipes were ever parsed, there is nothing to rebuild.
void FoodManager::ForgetShopFoods() {
    definitions.clear();
    templates.clear();
    doneAnimation.reset();
    if (!recipesRead)
        return;
    // Collected before parsing, since ParseRecipes creates each record as not bought.
    std::vector<std::wstring> bought;
    for (const auto& [id, record] : recipes)
        if (record.bought)
            bought.push_back(id);
    // Moved into a local that owns the source for the whole parse, while ParseRecipes stores a new
    // clone in recipesRead.
    const std::unique_ptr<TiXmlNode> read = std::move(recipesRead);
    ParseRecipes(read->ToElement());
    SetBoughtRecipes(bought);
}

void FoodManager::RebuildRecipeOrder() {
    recipeOrder.clear();
    for (const auto& entry : recipes)
        recipeOrder.push_back(&entry.second);
    // A stable sort keeps recipes with the same unlockSublevel in the order of the map: levels 2,
    // 0, 2 become 0, 2, 2 with the two 2s unswapped.
    std::stable_sort(
        recipeOrder.begin(), recipeOrder.end(),
        [](const RecipeRecord* a, const RecipeRecord* b) { return a->unlockSublevel < b->unlockSublevel; });
}

// Brings the mouse offsets and the kind from the definition into each recipe component. A
// component without a definition keeps what it has.
void FoodManager::CopyDefinitionDataToRecipes() {
    ForEachRecipeComponent(recipes, [this](Food& component) {
        if (const FoodRef& definition = GetFoodDefinition(component.GetId()))
            component.CopyMouseOffsetsAndKind(*definition);
    });
}

void FoodManager::RefreshRecipeComponents() {
    // Each component takes its definition's pictures, smoke, prices and texts and
    // keeps its own cooked state and offsets in the recipe.
    ForEachRecipeComponent(recipes, [this](Food& component) {
        const FoodRef& definition = GetFoodDefinition(component.GetId());
        if (!definition)
            return;
        // The copy has to be taken before CopyStateFrom overwrites the component, as the three
        // calls after it restore from this copy.
        const FoodRef kept = NewSingleFoodCopy(component);
        component.CopyStateFrom(*definition);
        component.SetCookedFlag(kept->IsCooked());
        component.CopyMouseOffsetsAndKind(*kept);
        component.CopyOffsets(*kept);
    });
}

bool FoodManager::LoadFoodIconPrototypes(const std::wstring& path) {
    // Cleared before reading, so a failed load leaves no prototypes at all, whereas
    // LoadFoodDefinitions keeps the old foods when the root is wrong.
    iconPrototypes.clear();
    TiXmlDocument document;
    if (!LoadFoodDocument(path.empty() ? std::wstring(kDefaultIconPrototypes) : path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "FoodIconPrototypes")
        return false;
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        auto prototype = std::make_shared<FoodPrototype>();
        if (prototype->LoadXml(element))
            iconPrototypes[prototype->GetName()] = prototype;
    }
    return true;
}

bool FoodManager::LoadFoodTemplates(const std::wstring& path) {
    // Cleared here as well as in the overload below, so that an unreadable file also leaves no
    // templates from the earlier shop.
    templates.clear();
    TiXmlDocument document;
    if (!LoadFoodDocument(path, document))
        return false;
    return LoadFoodTemplates(document.RootElement());
}

bool FoodManager::LoadFoodTemplates(const TiXmlElement* root) {
    templates.clear();
    if (!root)
        return false;
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        auto foodTemplate = std::make_shared<FoodTemplate>();
        if (foodTemplate->LoadXml(element))
            templates[foodTemplate->GetId()] = foodTemplate;
    }
    return true;
}

bool FoodManager::LoadToppingMap(const std::wstring& path) {
    // Both maps are emptied before the file is opened, so after a failed load the look-ups return
    // empty lists instead of old points.
    toppingPoints.clear();
    exceptionPoints.clear();
    TiXmlDocument document;
    if (!LoadFoodDocument(path, document))
        return false;
    return LoadToppingMap(document.RootElement());
}

bool FoodManager::LoadToppingMap(const TiXmlElement* root) {
    toppingPoints.clear();
    exceptionPoints.clear();
    if (!root)
        return false;
    // Appends to the list it is given and does not clear it, which lets several elements add to
    // one list.
    auto readPoints = [](const TiXmlElement& parent, PointList& points) {
        for (const TiXmlElement* point = parent.FirstChildElement("Point"); point;
             point = point->NextSiblingElement("Point")) {
            Point p;
            GetXmlPoint(point, p.x, p.y);
            points.push_back(p);
        }
    };
    for (const TiXmlElement* type = root->FirstChildElement(); type; type = type->NextSiblingElement()) {
        const std::wstring typeName = ElementName(*type);
        for (const TiXmlElement* layer = type->FirstChildElement("Layer"); layer;
             layer = layer->NextSiblingElement("Layer")) {
            int layerId = 0;
            GetXmlIntAttr(layer, "id", layerId);
            // Layers of one type with the same id are joined: two with id 2, holding 3 and 2
            // points, give one list of 5. A layer without an id counts as 0. ApplyToppingPoints
            // looks the id up by stack height.
            readPoints(*layer, toppingPoints[typeName][layerId]);
        }
        for (const TiXmlElement* exception = type->FirstChildElement("Exception"); exception;
             exception = exception->NextSiblingElement("Exception")) {
            std::wstring foodName;
            GetXmlStringAttr(exception, "foodName", foodName);
            readPoints(*exception, exceptionPoints[typeName][foodName]);
        }
    }
    return true;
}

// --- Look-ups ----------------------------------------------------------------------

const FoodRef& FoodManager::GetFoodDefinition(const std::wstring& id) const {
    auto found = definitions.find(LowerCaseCopyW(id));
    return found == definitions.end() ? NullFood() : found->second;
}

// A food whose id differs from an earlier one only in case replaces it. Null is ignored.
void FoodManager::AddDefinition(const FoodRef& food) {
    if (food)
        definitions[LowerCaseCopyW(food->GetId())] = food;
}

// Recipe ids, unlike definition ids, are looked up exactly as written.
const FoodRef& FoodManager::FindRecipe(const std::wstring& id) const {
    auto found = recipes.find(id);
    return found == recipes.end() ? NullFood() : found->second.food;
}

// An unknown recipe gives 0, the same as a free one; FindRecipe tells the two apart.
int FoodManager::GetRecipeShopPrice(const std::wstring& id) const {
    auto found = recipes.find(id);
    return found == recipes.end() ? 0 : found->second.recipeShopPrice;
}

const RecipeRecord& FoodManager::GetRecipeRecord(const std::wstring& id) const {
    static const RecipeRecord none;
    auto found = recipes.find(id);
    return found == recipes.end() ? none : found->second;
}

void FoodManager::SetRecipe(const std::wstring& id, const FoodRef& food, int unlockSublevel,
                            int recipeShopPrice, bool bought) {
    // Creates the record or overwrites the one with this id. recipeOrder is not touched, so
    // RebuildRecipeOrder has to follow when a recipe is new or its unlockSublevel changed.
    RecipeRecord& record = recipes[id];
    record.food = food;
    record.unlockSublevel = unlockSublevel;
    record.recipeShopPrice = recipeShopPrice;
    record.bought = bought;
}

const FoodPrototypeRef& FoodManager::GetFoodPrototype(const std::wstring& name) const {
    static const FoodPrototypeRef none;
    auto found = iconPrototypes.find(name);
    return found == iconPrototypes.end() ? none : found->second;
}

// Uses find at both levels, so asking for an unknown type or layer adds no entry to the maps. Both
// misses return the same shared empty list.
const FoodManager::PointList& FoodManager::GetToppingPoints(const std::wstring& type, int layerId) const {
    static const PointList none;
    auto byType = toppingPoints.find(type);
    if (byType == toppingPoints.end())
        return none;
    auto found = byType->second.find(layerId);
    return found == byType->second.end() ? none : found->second;
}

const FoodManager::PointList& FoodManager::GetExceptionPoints(const std::wstring& type,
                                                              const std::wstring& foodName) const {
    static const PointList none;
    auto byType = exceptionPoints.find(type);
    if (byType == exceptionPoints.end())
        return none;
    auto found = byType->second.find(foodName);
    return found == byType->second.end() ? none : found->second;
}

// Returns the first match in the order of the map, not in unlock order. The result is the
// manager's own stack, so clone it before changing it.
const FoodRef& FoodManager::FindRecipeForFood(const FoodRef& food) const {
    if (!food)
        return NullFood();
    for (const auto& entry : recipes)
        if (entry.second.food && entry.second.food->MatchesOrder(*food))
            return entry.second.food;
    return NullFood();
}

std::vector<std::wstring> FoodManager::GetFreeFoodIds() const {
    std::vector<std::wstring> ids;
    for (const auto& entry : definitions)
        if (entry.second->GetShopPrice() == 0)
            ids.push_back(entry.second->GetId());
    return ids;
}

void FoodManager::GetFreeRecipeNames(std::vector<std::wstring>& out) const {
    // Whatever the caller had in the list is dropped, not added to.
    out.clear();
    for (const auto& entry : recipes)
        if (entry.second.recipeShopPrice == 0)
            out.push_back(entry.first);
}

FoodTemplateRef FoodManager::GetTemplate(const std::wstring& id) const {
    auto found = templates.find(id);
    return found == templates.end() ? nullptr : found->second;
}

// --- The player's recipes ------------------------------------------------------------

void FoodManager::ClearBoughtFlags() {
    for (auto& entry : recipes)
        entry.second.bought = false;
}

// Only sets flags and leaves the others alone; MarkRecipesBought clears them first so that the
// flags match the list. False means that at least one id was unknown, though the known ones are
// still marked.
bool FoodManager::SetBoughtRecipes(const std::vector<std::wstring>& ids) {
    // A recipe the game no longer has must not cost the player the ones after it.
    bool allFound = true;
    for (const std::wstring& id : ids) {
        auto found = recipes.find(id);
        if (found == recipes.end())
            allFound = false;
        else
            found->second.bought = true;
    }
    return allFound;
}

void FoodManager::MarkRecipesBought(const std::vector<std::wstring>& ids) {
    ClearBoughtFlags();
    SetBoughtRecipes(ids);
}

// --- Building foods ------------------------------------------------------------------

bool FoodManager::AddComponentToFood(const FoodComponent& component, FoodRef& food) const {
    const FoodRef& definition = GetFoodDefinition(component.name);
    if (!definition)
        return false;
    // Definitions are shared by the whole shop, so cooking or stacking has to happen on a clone.
    FoodRef copy = CloneFood(definition);
    if (component.cooked)
        copy->SetCooked();
    if (!food) {
        food = copy;
        return true;
    }
    // A food with nothing above it has no top addon, and then the copy goes directly on the food
    // itself.
    FoodRef top = food->GetTopAddon();
    return AttachFood(top ? top : food, copy);
}

// Uses the wanted template if it is bought, otherwise a bought one of its category, and stacks the
// components it yields for the bought ones. The result is null if no template is found, and also
// if a single component has no definition: a partly built food is thrown away.
FoodRef FoodManager::ComposeFoodFromTemplate(const std::wstring& templateId) const {
    const std::wstring id =
        IsTemplateBought(templateId) ? templateId : FindBoughtTemplateOfCategory(templateId);
    const FoodTemplateRef foodTemplate = GetTemplate(id);
    if (!foodTemplate)
        return nullptr;
    FoodRef result;
    for (const FoodComponent& component : foodTemplate->ComposeFromBought(Progress().GetBoughtComponents()))
        if (!AddComponentToFood(component, result))
            return NullFood();
    if (result && !foodTemplate->GetExchangeImageId().empty())
        result->SetReadyImage(foodTemplate->GetExchangeImageId());
    return result;
}

// A template has no bought flag of its own. It counts as bought when its GetFindBy name is among
// the bought components, ignoring case.
bool FoodManager::IsTemplateBought(const std::wstring& templateId) const {
    const FoodTemplateRef foodTemplate = GetTemplate(templateId);
    return foodTemplate && ContainsName(foodTemplate->GetFindBy(), Progress().GetBoughtComponents());
}

std::wstring FoodManager::FindBoughtTemplateOfCategory(const std::wstring& templateId) const {
    // Without this check the templates.begin() below could be dereferenced on an empty map.
    if (templates.empty())
        return std::wstring();
    const FoodTemplateRef wanted = GetTemplate(templateId);
    // An unknown id gives the first template of the map, bought or not, since there is no category
    // to compare.
    if (!wanted)
        return templates.begin()->first;
    for (const auto& entry : templates)
        if (entry.second->GetCat() == wanted->GetCat() && IsTemplateBought(entry.first))
            return entry.first;
    return std::wstring();
}

// Picks at random among the bought recipes of the same kind that are no taller than
// kMaxOfferedStack. With a match the caller gets a clone; without one it gets back the very food
// it passed in.
FoodRef FoodManager::PickBoughtRecipeOfKind(const FoodRef& food) const {
    if (!food)
        return food;
    const int kind = food->GetKind();
    FoodList candidates;
    for (const std::wstring& id : Progress().GetBoughtRecipes()) {
        const FoodRef& recipe = FindRecipe(id);
        if (recipe && recipe->GetKind() == kind && recipe->GetStackHeight() <= kMaxOfferedStack)
            candidates.push_back(CloneFood(recipe));
    }
    // Also keeps the modulo below from dividing by zero.
    if (candidates.empty())
        return food;
    return candidates[static_cast<size_t>(std::rand()) % candidates.size()];
}

// More than a look-up: each free recipe is also recorded as bought in the player's progress, even
// though the method is const. Callers such as BuildAvailableFoodNames have this effect too.
std::vector<std::wstring> FoodManager::AvailableRecipeNames() const {
    std::vector<std::wstring> names = Progress().GetBoughtRecipes();
    std::vector<std::wstring> free;
    GetFreeRecipeNames(free);
    for (const std::wstring& id : free) {
        Progress().AddBoughtRecipe(id);
        names.push_back(id);
    }
    return names;
}

std::vector<std::wstring> FoodManager::BuildAvailableFoodNames() const {
    // The set joins three sources, the components of available recipes, the free foods and the
    // bought components, so a food found in several is listed once, and the result comes out
    // sorted. The recipes' own ids are not in it, as GetAddonList starts above the holder.
    std::set<std::wstring, Utf16Order> names;
    for (const std::wstring& id : AvailableRecipeNames())
        if (const FoodRef& recipe = FindRecipe(id))
            for (const FoodRef& component : recipe->GetAddonList())
                names.insert(component->GetId());
    for (const std::wstring& id : GetFreeFoodIds())
        names.insert(id);
    for (const std::wstring& id : Progress().GetBoughtComponents())
        names.insert(id);
    return std::vector<std::wstring>(names.begin(), names.end());
}

// Replaces a food the player cannot have yet with the available recipe closest in total price. A
// food whose id is already available comes back itself, not as a copy. Null means that no recipe
// passed the height and kind tests.
FoodRef FoodManager::FindNearestAvailableRecipe(const FoodRef& food, bool anyKind) const {
    if (!food)
        return nullptr;
    const std::vector<std::wstring> names = AvailableRecipeNames();
    if (std::find(names.begin(), names.end(), food->GetId()) != names.end())
        return food;
    const float price = food->GetPriceWithAddon();
    FoodRef nearest;
    float nearestDistance = 0;
    for (const std::wstring& id : names) {
        const FoodRef& recipe = FindRecipe(id);
        if (!recipe || recipe->GetStackHeight() > kMaxOfferedStack)
            continue;
        if (!anyKind && recipe->GetKind() != food->GetKind())
            continue;
        const float distance = std::fabs(recipe->GetPriceWithAddon() - price);
        // The first candidate is taken whatever its distance, since nearestDistance starts at 0.
        // The strict comparison keeps the earlier recipe on a tie: for a price of 10, recipes at
        // 7, 12 and 8 have distances 3, 2 and 2, and the one at 12 wins.
        if (!nearest || distance < nearestDistance) {
            nearest = recipe;
            nearestDistance = distance;
        }
    }
    // A copy: the recipe's own stack stays the manager's.
    return nearest ? CloneFood(nearest) : nullptr;
}

// Applies to a food that lies on a base. Its stack height selects the layer, so a height of 3
// takes the points of the layer with id 3. If the type or layer is not in the map, the food keeps
// the extra list it has.
void FoodManager::ApplyToppingPoints(const FoodRef& food) const {
    if (!food || !food->GetBase())
        return;
    auto byType = toppingPoints.find(food->GetPizzaShopType());
    if (byType == toppingPoints.end())
        return;
    auto points = byType->second.find(food->GetStackHeight());
    if (points != byType->second.end())
        food->SetExtraList(points->second);
}

// Lists the food itself first, then those above it. The list shares the foods with the stack, so
// changes to a part show in the stack.
FoodList FoodManager::CollectFoodParts(const FoodRef& food) {
    FoodList parts;
    if (!food)
        return parts;
    parts.push_back(food);
    for (const FoodRef& above : food->GetAddonList())
        parts.push_back(above);
    return parts;
}

// --- Free functions ------------------------------------------------------------------

bool StackStartsWith(const FoodRef& recipe, const FoodRef& partial) {
    // Nothing built yet can still become any recipe, even a null one.
    if (!partial)
        return true;
    if (!recipe || !recipe->HasAddon())
        return false;
    // The recipe's bottom is only its holder and is left out, while a partial food has no holder
    // and counts from its own bottom. For a recipe of bun, patty, bun, a partial of bun, patty is
    // compared at positions 0 and 1 and matches; patty alone fails at position 0.
    const FoodList wanted = recipe->GetAddonList();
    const FoodList given = FoodManager::CollectFoodParts(partial);
    // A stack taller than the recipe cannot be its beginning, and the check keeps wanted[i] within
    // bounds.
    if (given.size() > wanted.size())
        return false;
    for (size_t i = 0; i < given.size(); ++i)
        if (!wanted[i]->MatchesShared(given[i]))
            return false;
    return true;
}

namespace {
// Compares whole names in lower case on both sides. The template lets the deque of bought
// components and a vector of names share one rule.
template <class Names> bool ContainsNameIn(const std::wstring& name, const Names& names) {
    const std::wstring lower = LowerCaseCopyW(name);
    return std::any_of(names.begin(), names.end(),
                       [&lower](const std::wstring& entry) { return LowerCaseCopyW(entry) == lower; });
}
} // namespace

bool ContainsName(const std::wstring& name, const std::deque<std::wstring>& names) {
    return ContainsNameIn(name, names);
}

bool ContainsName(const std::wstring& name, const std::vector<std::wstring>& names) {
    return ContainsNameIn(name, names);
}

} // namespace Kit
