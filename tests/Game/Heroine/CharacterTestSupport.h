#pragma once

// The heroine's figure on a small data folder of her own: her configuration,
// animations and shoes written by the test, her pictures made in memory.

#include "Game/Food/BakeryProduct.h"
#include "Game/Heroine/Character.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/ScratchDataFolder.h"
#include "Particles/ParticleSystem.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kit::HeroineTest {

// The test's working folder for the figure's data files.
class DataFolder : public ScratchDataFolder {
public:
    DataFolder() : ScratchDataFolder("kit_heroine") {}
};

// The resource manager as the figure sees it: manifests and groups logged, images
// from a map (a missing id has none).
class FakeResources : public CharacterResources {
public:
    FakeResources() { SetCharacterResources(this); }
    ~FakeResources() override { SetCharacterResources(nullptr); }
    bool AddManifest(const std::string& path) override {
        log.push_back("manifest " + path);
        return true;
    }
    bool LoadGroup(const std::string& group) override {
        log.push_back("load " + group);
        return !failingGroups.count(group);
    }
    void UnloadGroup(const std::string& group) override { log.push_back("unload " + group); }
    SharedImageRef FindImage(const std::string& id) override {
        auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::unique_ptr<Particles::ParticleSystem> MakeParticles(int) override { return nullptr; }

    std::map<std::string, SharedImageRef> images;
    std::set<std::string> failingGroups;
    std::vector<std::string> log;
};

// The 24 animation ids of the figure, "A0" .. "A23".
inline std::string AnimationOrderXml() {
    std::string xml = "<AnimationOrder>";
    for (int i = 0; i < Character::kAnimationCount; ++i)
        xml += "<A index=\"" + std::to_string(i) + "\" id=\"A" + std::to_string(i) + "\"/>";
    return xml + "</AnimationOrder>";
}

// A whole configuration; `extra` goes into the root, `config` into "Config".
inline std::string ConfigXml(const std::string& extra = "", const std::string& config = "",
                             const std::string& order = AnimationOrderXml()) {
    return "<Character>" + order +
           "<ConfigTreat scale=\"0.5\" scale_max=\"40, 40\"><T index=\"0\" ox=\"30\" oy=\"-20\" order=\"1\"/>"
           "</ConfigTreat>"
           "<ResourcesShoes><S speed=\"1\" path=\"Data/Resources/Character/Test/Shoes1\"/>"
           "<S speed=\"0\" path=\"Data/Skipped\"/><S speed=\"2\" path=\"\"/></ResourcesShoes>"
           "<ConfigShoes><S index=\"8\" ox=\"1\" oy=\"2\"/></ConfigShoes>"
           "<ConfigPlate allowed=\"Cake\"><P index=\"8\" ox=\"0\" oy=\"10\" order=\"1\"/></ConfigPlate>"
           "<Config><IdleWait val=\"2\" rand=\"3\"/>" +
           config + "</Config>" + extra + "</Character>";
}

// Animation records for the ids "A<i>" of the indices given, each a strip of 4
// cels of 10 x 20 ("IMG<i>"), offset (-5, -20) at 12 fps.
inline std::string AnimationXml(const std::vector<int>& indices) {
    std::string xml = "<Character><Images>";
    for (int i : indices)
        xml += "<Image id=\"A" + std::to_string(i) + "\" image=\"IMG" + std::to_string(i) +
               "\" x=\"-5\" y=\"-20\"><Sequence frames=\"0,1,2,3\"/><Timing fps=\"12\"/></Image>";
    return xml + "</Images></Character>";
}

inline std::vector<int> AllAnimations() {
    std::vector<int> all;
    for (int i = 0; i < Character::kAnimationCount; ++i)
        all.push_back(i);
    return all;
}

// A cake of a configuration of that type: one layer, 10 x 10.
inline std::shared_ptr<BakeryProduct> ProductOfType(const std::wstring& type) {
    ProductConfiguration configuration;
    configuration.type = type;
    configuration.id = type;
    configuration.width = 10;
    configuration.height = 10;
    LayerObject layer;
    layer.type = L"base";
    configuration.layers.push_back(layer);
    return std::make_shared<BakeryProduct>(configuration);
}

// A figure "Test" loaded from the data folder with every animation.
struct LoadedFigure {
    explicit LoadedFigure(const std::string& config = ConfigXml()) {
        data.Write("Data/Resources/Character/Test/config.xml", config);
        data.Write("Data/Resources/Character/Test/animation.xml", AnimationXml(AllAnimations()));
        for (int i = 0; i < Character::kAnimationCount; ++i)
            resources.images["IMG" + std::to_string(i)] = SceneTest::MakeSolidSheet(4, 1, 10, 20);
        figure->SetArrivalCallback([this] { ++arrivals; });
        figure->SetRandom([] { return 0; });
        loaded = figure->LoadConfig(L"Test") && figure->LoadAnimations(L"Test");
    }

    DataFolder data;
    FakeResources resources;
    std::shared_ptr<Character> figure = std::make_shared<Character>();
    int arrivals = 0;
    bool loaded = false;
};

} // namespace Kit::HeroineTest
