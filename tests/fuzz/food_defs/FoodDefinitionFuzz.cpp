// Reads arbitrary bytes as a food definitions file, and the same document as a
// recipes file, a templates file and a topping map, then uses what they hold as
// the game does: every definition is copied and cooked for a few ticks with its
// smokes and done animation, drawn, shown in each picture slot, matched with the
// others, stacked onto the foods before it, and the stack copied from its middle,
// moved, measured and priced; the recipes are filled in from the definitions,
// looked up and offered; each template composes a dish. Image ids "A" to "C" name
// small pictures of one, three and five rows; others name nothing.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/SceneImages.h"
#include "fuzz/SceneFuzzSupport.h"

#include <tinyxml.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// One-shot animations are kept until the input ends.
class KeepingQueue : public Kit::ActiveScreenQueue {
public:
    void QueueAddObject(const Kit::ImageObjectRef& object, int) override { shown.push_back(object); }
    void QueueRemoveObject(const Kit::ImageObject*) override {}
    std::vector<Kit::ImageObjectRef> shown;
};

// Everything of the components bought, and the free recipes recorded.
class EverythingBought : public Kit::FoodProgress {
public:
    std::vector<std::wstring> GetBoughtRecipes() const override { return recipes; }
    void AddBoughtRecipe(const std::wstring& id) override {
        if (recipes.size() < 64)
            recipes.push_back(id);
    }
    std::deque<std::wstring> GetBoughtComponents() const override { return components; }
    std::vector<std::wstring> recipes;
    std::deque<std::wstring> components;
};

void UseFood(const Kit::FoodRef& food, Kit::Graphics& g) {
    if (!food)
        return;
    food->SetPosition(5, 7, true);
    food->StartCooking(0.03f);
    for (int tick = 0; tick < 5; ++tick)
        food->Update();
    food->Draw(&g);
    for (int slot = 0; slot <= 10; ++slot) {
        food->SetImageState(slot);
        food->DrawImageOnly(&g);
    }
    food->GetStackBounds();
    food->GetImageBounds();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::CelStripImages images(4, 3);
    static KeepingQueue queue;
    Kit::SetSceneImageSource(&images);
    Kit::SetActiveScreenQueue(&queue);

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    const TiXmlElement* root = document.RootElement();

    EverythingBought progress;
    Kit::FoodManager manager;
    manager.SetProgress(&progress);
    manager.ParseRecipes(root);
    manager.LoadFoodDefinitions(root);
    manager.LoadFoodTemplates(root);
    manager.LoadToppingMap(root);

    Kit::MemoryImage frame;
    frame.Create(16, 16);
    Kit::Graphics g(&frame);

    // Each definition used alone, then stacked onto the ones before it.
    Kit::FoodRef stack;
    for (const auto& entry : manager.GetFoodDefinitions()) {
        if (progress.components.size() < 16)
            progress.components.push_back(entry.second->GetId());
        Kit::FoodRef food = Kit::CloneFood(entry.second);
        UseFood(food, g);
        if (stack && stack->GetStackHeight() < 8) {
            stack->Matches(*food);
            stack->MatchesWithAddons(*food);
            Kit::AttachFood(Kit::GetStackTop(stack), food);
            manager.ApplyToppingPoints(food);
        } else if (!stack) {
            stack = food;
        }
    }
    if (stack) {
        Kit::FoodRef middle = Kit::CloneFood(Kit::GetStackItem(stack, stack->GetStackHeight() / 2));
        UseFood(Kit::GetStackBottom(middle), g);
        middle->GetPrice();
        middle->SetStackPoint(1, 2);
        stack->MatchesOrder(*Kit::GetStackBottom(middle));
        manager.FindRecipeForFood(stack);
        manager.FindNearestAvailableRecipe(stack, false);
        manager.PickBoughtRecipeOfKind(stack);
    }
    for (const auto& entry : manager.GetRecipes()) {
        if (!entry.second.food)
            continue;
        Kit::FoodRef dish = Kit::CloneFood(entry.second.food);
        UseFood(dish, g);
        Kit::StackStartsWith(entry.second.food, dish->GetAddon());
    }
    manager.BuildAvailableFoodNames();
    for (const auto& entry : manager.GetTemplates()) {
        Kit::FoodRef dish = manager.ComposeFoodFromTemplate(entry.first);
        if (dish)
            UseFood(dish, g);
    }
    for (const Kit::ImageObjectRef& shown : queue.shown) {
        shown->Update();
        shown->Draw(&g);
    }
    queue.shown.clear();
    return 0;
}
