#pragma once

// Doubles for the food tests: pictures by id, foods read from definition text,
// the running screen's queue, the player's bought lists and the template draws.

#include "Game/Food/Food.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Shell/RandomChannels.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <deque>
#include <string>
#include <vector>

namespace Kit::FoodTest {

// The pictures the food tests name: 20 x 10 stills, a preparing strip of 4 rows, a
// smoke strip of 3 rows and a done animation of 3 cels in a row.
class FoodImages : public SceneTest::MapSceneImages {
public:
    FoodImages() {
        using SceneTest::MakeSolidSheet;
        for (const char* id : {"RAW", "COOKED", "DRAG", "COOKED_DRAG", "ICON", "ICON_COOKED", "BUBBLE",
                               "PRESENT", "OVEN", "CUP"})
            images[id] = MakeSolidSheet(1, 1, 20, 10);
        images["BAKING"] = MakeSolidSheet(1, 4, 20, 10);
        images["STEAM"] = MakeSolidSheet(1, 3, 8, 8);
        images["SPARKLE"] = MakeSolidSheet(3, 1, 16, 16);
    }
};

// Parses a text; fails the test when it does not parse.
inline bool ParseText(const std::string& text, TiXmlDocument& document) {
    return ParseXmlDocument(text, document);
}

// A food read from one definition element.
inline FoodRef FoodFromXml(const std::string& text) {
    TiXmlDocument document;
    if (!ParseText(text, document))
        return nullptr;
    auto food = std::make_shared<Food>();
    food->LoadDefinition(document.RootElement());
    food->LoadSmokeImages();
    return food;
}

// A bare food of an id and price.
inline FoodRef MakeFood(const std::wstring& id, float price = 0, int kind = Food::PlainFood) {
    auto food = std::make_shared<Food>(id);
    food->SetPrice(price);
    food->SetKind(kind);
    return food;
}

// Foods stacked bottom first; returns the bottom.
inline FoodRef Stack(const std::vector<FoodRef>& foods) {
    for (size_t i = 1; i < foods.size(); ++i)
        AttachFood(foods[i - 1], foods[i]);
    return foods.front();
}

// The running screen's queue, installed while it lives; records what is queued.
class RecordingQueue : public ActiveScreenQueue {
public:
    RecordingQueue() { SetActiveScreenQueue(this); }
    ~RecordingQueue() override { SetActiveScreenQueue(nullptr); }
    void QueueAddObject(const ImageObjectRef& object, int layer) override {
        added.push_back({object, layer});
    }
    void QueueRemoveObject(const ImageObject* object) override { removed.push_back(object); }

    struct Added {
        ImageObjectRef object;
        int layer;
    };
    std::vector<Added> added;
    std::vector<const ImageObject*> removed;
};

// The player's bought lists.
class FakeProgress : public FoodProgress {
public:
    std::vector<std::wstring> GetBoughtRecipes() const override { return recipes; }
    void AddBoughtRecipe(const std::wstring& id) override {
        added.push_back(id);
        if (std::find(recipes.begin(), recipes.end(), id) == recipes.end())
            recipes.push_back(id);
    }
    std::deque<std::wstring> GetBoughtComponents() const override { return components; }

    std::vector<std::wstring> recipes;
    std::deque<std::wstring> components;
    std::vector<std::wstring> added;
};

// Random channel 2, which the templates draw from: a fresh default generator, or
// one whose every draw is the same fraction of its range (multiplier 0).
inline void FreshTemplateChannel() {
    CreateRandomGenerator(RandomChannel::FoodTemplates);
}
inline void TemplateDrawsAt(double fraction) {
    SeedRandomChannel(RandomChannel::FoodTemplates, 0, static_cast<uint32_t>(fraction * 65536), 65536, 0);
}
// The channel's last value (its seed before the first draw).
inline uint32_t TemplateChannelValue() {
    return FindRandomGenerator(RandomChannel::FoodTemplates)->GetValue();
}

} // namespace Kit::FoodTest
