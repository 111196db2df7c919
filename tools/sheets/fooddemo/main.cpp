// fooddemo: cooks the sample foods headless and writes frames of it as PNG files.
// A cookie and a croissant bake and a coffee brews on the bakery's counter, a pizza
// base bakes beside them: each shows its preparing strip over the four seconds of
// cooking while its steam fades in, loops and fades out again before it is done;
// then it shows its cooked picture and, except the drink, plays the done sparkle
// once on the screen's top layer. The last frame adds a pizza composed from the
// pizza shop's Margherita template with its basil on the topping points.
//
// Everything comes from the data: the foods of Data/Resources/Food and
// Data/Resources/Screens/PizzaShop on the pictures of group "Food" of the resource
// manifest. Frames go to the folder given (default tools/sheets/fooddemo): frame_1.png
// ... frame_6.png and example.png, all frames side by side with captions.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/FoodAnimation.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/SceneLayerList.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const wchar_t* kPizzaDefinitions = L"Data/Resources/Screens/PizzaShop/FoodDefinition.xml";
constexpr const wchar_t* kPizzaTemplates = L"Data/Resources/Screens/PizzaShop/FoodTemplates.xml";
constexpr int kWidth = 480;
constexpr int kHeight = 280;
constexpr float kCookSeconds = 4.0f;

// The running screen of the demo: one-shot animations join the layer list after
// the update in which they were queued, as on a screen.
class DemoScreen : public ActiveScreenQueue {
public:
    explicit DemoScreen(SceneLayerList& list) : list(list) {}
    void QueueAddObject(const ImageObjectRef& object, int layer) override {
        adds.push_back({object, layer});
        ++shown;
        std::printf("tick %d: one-shot animation queued on layer %d\n", tick, layer);
    }
    void QueueRemoveObject(const ImageObject* object) override {
        removes.push_back(object);
        ++removed;
        std::printf("tick %d: one-shot animation done, removed\n", tick);
    }
    void Apply() {
        for (const auto& [object, layer] : adds)
            list.Add(object, layer);
        for (const ImageObject* object : removes)
            list.RemoveIfPresent(object);
        adds.clear();
        removes.clear();
    }
    int tick = 0;
    int shown = 0;
    int removed = 0;

private:
    SceneLayerList& list;
    std::vector<std::pair<ImageObjectRef, int>> adds;
    std::vector<const ImageObject*> removes;
};

// The counter: a cream wall with a stripe and a wooden top.
void DrawCounter(Graphics& g) {
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(250, 214, 190));
    g.FillRect(0, 40, kWidth, 18);
    g.SetColor(Color(189, 133, 84));
    g.FillRect(0, 196, kWidth, kHeight - 196);
    g.SetColor(Color(74, 48, 33));
    g.FillRect(0, 193, kWidth, 4);
}

void Caption(Graphics& g, int x, int y, const std::string& text) {
    const int w = static_cast<int>(text.size()) * 8 + 8;
    g.SetColor(Color(255, 246, 220, 235));
    g.FillRect(x - 4, y - 4, w, 18);
    g.SetColor(Color(74, 48, 33));
    g.DrawRect(x - 4, y - 4, w, 18);
    Tools::DrawLabel(g, x, y, text);
}

FoodRef CopyOf(const FoodManager& manager, const wchar_t* id) {
    FoodRef food = CloneFood(manager.GetFoodDefinition(id));
    if (!food)
        std::fprintf(stderr, "fooddemo: no food %s\n", NarrowString(id).c_str());
    return food;
}

// Draws a frame of the scene with its caption and returns its pixels.
MemoryImage DrawFrame(SceneLayerList& list, const std::string& caption) {
    MemoryImage frame;
    frame.Create(kWidth, kHeight);
    frame.Clear();
    Graphics g(&frame);
    DrawCounter(g);
    list.DrawAll(&g);
    Caption(g, 12, 12, caption);
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/fooddemo";
    if (const int exit =
            Tools::StartTool(argc, argv, "fooddemo",
                             "usage: fooddemo [OUT_FOLDER] [--root DIR]\n"
                             "  Cooks the sample foods of DIR/Data (default: the current folder) and\n"
                             "  writes frame_1.png .. frame_6.png and example.png into OUT_FOLDER\n"
                             "  (default tools/sheets/fooddemo).\n",
                             options))
        return exit;
    Tools::ToolResources resources("fooddemo");
    if (!resources.Load("Data/Properties/resources.xml", {"Food"}))
        return 1;

    FoodManager& manager = FoodManager::Instance();
    if (!manager.LoadRecipes() || !manager.LoadDefaultFoodDefinitions()) {
        std::fprintf(stderr, "fooddemo: cannot read the bakery's foods\n");
        return 1;
    }
    FoodRef cookie = CopyOf(manager, L"Cookie");
    FoodRef croissant = CopyOf(manager, L"Croissant");
    FoodRef coffee = CopyOf(manager, L"Coffee");
    if (!manager.LoadFoodDefinitionsFile(kPizzaDefinitions) || !manager.LoadFoodTemplates(kPizzaTemplates) ||
        !manager.LoadToppingMap(FoodManager::kDefaultToppingMap)) {
        std::fprintf(stderr, "fooddemo: cannot read the pizza shop's foods\n");
        return 1;
    }
    FoodRef dough = CopyOf(manager, L"Dough");
    if (!cookie || !croissant || !coffee || !dough)
        return 1;

    SceneLayerList list;
    DemoScreen screen(list);
    SetActiveScreenQueue(&screen);
    struct Placed {
        FoodRef food;
        int x, y;
    } placed[] = {{cookie, 24, 132}, {croissant, 104, 132}, {coffee, 184, 128}, {dough, 300, 72}};
    for (const Placed& p : placed) {
        p.food->SetPosition(p.x, p.y, true);
        list.Add(p.food, 10);
        p.food->StartCooking(kCookSeconds);
    }

    struct Shot {
        int tick;
        const char* caption;
    } shots[] = {
        {0, "RAW - COOKING STARTS"}, {60, "STEAM FADES IN"},         {220, "PREPARING STRIP - STEAM LOOPS"},
        {350, "STEAM FADES OUT"},    {406, "COOKED - DONE SPARKLE"}, {460, "COMPOSED MARGHERITA"},
    };
    std::vector<MemoryImage> frames;
    std::vector<bool> reported(std::size(placed), false);
    int tick = 0;
    for (const Shot& shot : shots) {
        while (tick < shot.tick) {
            screen.tick = ++tick;
            list.UpdateAll();
            screen.Apply();
            for (size_t i = 0; i < std::size(placed); ++i)
                if (!reported[i] && placed[i].food->IsCooked()) {
                    reported[i] = true;
                    std::printf("tick %d: %s cooked\n", tick, NarrowString(placed[i].food->GetId()).c_str());
                }
        }
        if (shot.tick == 460) {
            // The pizza shop's order: the Margherita of the bought components,
            // drawn with its basil on the topping points.
            struct Bought : public FoodProgress {
                std::vector<std::wstring> GetBoughtRecipes() const override { return {}; }
                void AddBoughtRecipe(const std::wstring&) override {}
                std::deque<std::wstring> GetBoughtComponents() const override {
                    return {L"Dough", L"TomatoSauce", L"Cheese", L"Basil"};
                }
            } bought;
            manager.SetProgress(&bought);
            FoodRef pizza = manager.ComposeFoodFromTemplate(L"Margherita");
            manager.SetProgress(nullptr);
            if (!pizza) {
                std::fprintf(stderr, "fooddemo: the Margherita cannot be composed\n");
                return 1;
            }
            // The toppings (above the cheese) take their points, as a tray lays them.
            std::string parts;
            const FoodList foods = FoodManager::CollectFoodParts(pizza);
            for (size_t i = 0; i < foods.size(); ++i) {
                if (i > 2)
                    manager.ApplyToppingPoints(foods[i]);
                parts += " " + NarrowString(foods[i]->GetId()) + (foods[i]->IsCooked() ? "*" : "");
            }
            std::printf("composed Margherita:%s, ready image %s\n", parts.c_str(),
                        NarrowString(pizza->GetReadyImage()).c_str());
            list.Remove(dough);
            pizza->SetPosition(300, 72, true);
            list.Add(pizza, 10);
        }
        frames.push_back(DrawFrame(list, shot.caption));
    }

    const std::string examplePath = Tools::WriteFrames("fooddemo", options.out, frames, 2);
    if (examplePath.empty())
        return 1;
    std::printf("one-shot animations shown: %d, removed: %d\n", screen.shown, screen.removed);
    std::printf("frames: %zu and %s\n", frames.size(), examplePath.c_str());
    SetActiveScreenQueue(nullptr);
    return 0;
}
