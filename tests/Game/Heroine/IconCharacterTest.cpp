// The heroine's portrait in the cursor shops: its states read from its folder,
// selected by name, going back by themselves after their show time, and their
// effects.

#include "Game/Heroine/IconCharacter.h"
#include "CharacterTestSupport.h"

#include "Framework/Util/StringUtil.h"

#include <tinyxml.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace HeroineTest;

// The resources of FakeResources, with an effect for every template number.
class EffectResources : public FakeResources {
public:
    // Each request is noted in order, so a test can tell which states asked for an effect. The
    // system handed out is default-built.
    std::unique_ptr<Particles::ParticleSystem> MakeParticles(int templateIndex) override {
        made.push_back(templateIndex);
        return std::make_unique<Particles::ParticleSystem>();
    }
    std::vector<int> made;
};

// A portrait "Icon" of the states given (the children of "Behaviour") with the
// pictures "IDLE", "HAPPY" and "ANGRY".
struct IconFiles {
    // Both files are written before anything loads, and the states are pasted unchanged into the
    // Behaviour element. The xdec and ydec values come back as the portrait's position (600, 20).
    // Each picture is a sheet of one 40 by 40 frame, and an id outside these three, such as "SAD",
    // finds no picture.
    explicit IconFiles(const std::string& states) {
        data.Write("Data/Resources/Character/Icon/resources.xml", "<ResourceManifest/>");
        data.Write("Data/Resources/Character/Icon/config.xml",
                   "<Character><Behaviour xdec=\"600\" ydec=\"20\">" + states + "</Behaviour></Character>");
        for (const char* id : {"IDLE", "HAPPY", "ANGRY"})
            resources.images[id] = SceneTest::MakeSolidSheet(1, 1, 40, 40);
    }
    // The manifest goes first, since the states in the config look up their pictures by id. If it
    // fails, the config is not read at all.
    bool Load() { return icon.LoadResources(L"Icon") && icon.LoadConfig(L"Icon"); }
    // One Update stands for 10 ms of show time: the 2000 ms of HAPPY take 200 of them.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            icon.Update();
    }

    // The folder and the resources are declared before the icon, so the icon is destroyed first,
    // while both still exist.
    DataFolder data;
    EffectResources resources;
    IconCharacter icon;
};

// The order fixes the animation indices: Idle 0, HAPPY 1, Angry 2, Still 3. Angry and Still name
// the same picture yet get an animation each. The return "sulk" matches none of the four, and Idle
// and Still have neither a show time nor an effect.
const std::string kStates =
    "<Idle image=\"IDLE\"/>"
    "<HAPPY image=\"HAPPY\" show=\"2000\" return=\"Idle\" scale=\"1.5\" particle=\"3\"/>"
    "<Angry image=\"ANGRY\" show=\"500\" return=\"sulk\" particle=\"4\"/>"
    "<Still image=\"ANGRY\"/>";

TEST(IconCharacter, ReadsItsStatesAndLeavesOutThoseWithoutAPicture) {
    struct Case {
        const char* what;
        std::string config;
        bool loads;
        // The states held after the load, which may be some even when the load reports failure.
        size_t states;
    };
    // One bad state makes the load return false, but the good ones are kept whether they stand
    // before or after it. A missing Behaviour or a root of another name is no failure: it just
    // gives no states.
    const Case cases[] = {
        {"every state", "<Character><Behaviour>" + kStates + "</Behaviour></Character>", true, 4},
        {"an unknown picture",
         "<Character><Behaviour><Idle image=\"IDLE\"/><Sad image=\"SAD\"/></Behaviour></Character>", false,
         1},
        {"no picture", "<Character><Behaviour><Sad/><Idle image=\"IDLE\"/></Behaviour></Character>", false,
         1},
        {"no Behaviour", "<Character/>", true, 0},
        {"another root", "<Portrait><Behaviour><Idle image=\"IDLE\"/></Behaviour></Portrait>", true, 0},
        {"not XML", "<Character><Behaviour>", false, 0},
    };
    for (const Case& c : cases) {
        // A fresh portrait for each case, so no state is left from the one before. The
        // constructor's config is overwritten before LoadConfig reads it.
        IconFiles files("");
        files.data.Write("Data/Resources/Character/Icon/config.xml", c.config);
        ASSERT_TRUE(files.icon.LoadResources(L"Icon")) << c.what;
        EXPECT_EQ(files.icon.LoadConfig(L"Icon"), c.loads) << c.what;
        EXPECT_EQ(files.icon.GetStateCount(), c.states) << c.what;
    }

    IconFiles files(kStates);
    ASSERT_TRUE(files.Load());
    // The manifest is read before its group "Character" is loaded, and reading the config adds
    // nothing to the log.
    EXPECT_EQ(
        files.resources.log,
        (std::vector<std::string>{"manifest Data/Resources/Character/Icon/resources.xml", "load Character"}));
    EXPECT_EQ(files.icon.GetAnimationCount(), 4);
    EXPECT_EQ(files.icon.GetPosition(), Point(600, 20));
    const IconCharacter::Action* happy = files.icon.FindState(L"happy");
    ASSERT_TRUE(happy);
    EXPECT_EQ(happy->animationIndex, 1);
    EXPECT_EQ(happy->showTimeMs, 2000);
    EXPECT_EQ(happy->returnState, L"Idle");
    EXPECT_FLOAT_EQ(happy->scale, 1.5f);
    EXPECT_TRUE(happy->particle);
    EXPECT_FALSE(files.icon.FindState(L"still")->particle);
    // Effects are made while the config loads, in the order of the states, and only for those with
    // a particle attribute.
    EXPECT_EQ(files.resources.made, (std::vector<int>{3, 4}));

    // Unload empties both the states and the animations and releases the group that was loaded.
    files.icon.Unload();
    EXPECT_EQ(files.icon.GetStateCount(), 0u);
    EXPECT_EQ(files.icon.GetAnimationCount(), 0);
    EXPECT_EQ(files.resources.log.back(), "unload Character");
}

TEST(IconCharacter, ALaterStateOfTheSameNameTakesTheNextPicture) {
    // Both names become "idle" in lower case, so there is one state. The second picture is still
    // added as animation 1, and the surviving state points to it.
    IconFiles files("<Idle image=\"IDLE\"/><IDLE image=\"ANGRY\"/>");
    ASSERT_TRUE(files.Load());
    EXPECT_EQ(files.icon.GetStateCount(), 1u);
    EXPECT_EQ(files.icon.FindState(L"Idle")->animationIndex, 1);
}

TEST(IconCharacter, AStateShowsForItsTimeAndGoesBackToItsReturnState) {
    IconFiles files(kStates);
    ASSERT_TRUE(files.Load());
    IconCharacter& icon = files.icon;

    icon.SetState(L"Happy"); // the file's HAPPY: names compare lower-cased
    EXPECT_EQ(icon.GetStateName(), L"happy");
    EXPECT_EQ(icon.GetAnimationIndex(), 1);
    EXPECT_FLOAT_EQ(icon.GetScale(), 1.5f);
    // The pending return holds the name of the state that is showing and will end, not the name of
    // the state it goes back to.
    EXPECT_EQ(icon.GetPendingReturn(), L"happy");
    // 199 updates are 1990 ms, just short of the 2000, so the next one ends the state.
    files.Ticks(199);
    EXPECT_EQ(icon.GetAnimationIndex(), 1);
    files.Ticks(1);
    EXPECT_EQ(icon.GetStateName(), L"idle") << "two seconds later";
    EXPECT_EQ(icon.GetAnimationIndex(), 0);
    EXPECT_FLOAT_EQ(icon.GetScale(), 1.0f);
    EXPECT_TRUE(icon.GetPendingReturn().empty());

    // A name that is no state changes nothing.
    icon.SetState(L"dancing");
    EXPECT_EQ(icon.GetStateName(), L"idle");

    // A state without show time stays.
    icon.SetState(L"still");
    files.Ticks(1000);
    EXPECT_EQ(icon.GetAnimationIndex(), 3);

    // A return to a state that is not there only ends the wait.
    icon.SetState(L"angry");
    // 50 updates make up Angry's 500 ms. As "sulk" is not found, picture 2 stays, but the pending
    // return is cleared.
    files.Ticks(50);
    EXPECT_EQ(icon.GetAnimationIndex(), 2);
    EXPECT_TRUE(icon.GetPendingReturn().empty());
    // With the wait over, further time neither tries the return again nor changes the picture.
    files.Ticks(500);
    EXPECT_EQ(icon.GetAnimationIndex(), 2);
}

TEST(IconCharacter, ANewStatesEffectReplacesTheOneRunning) {
    IconFiles files(kStates);
    ASSERT_TRUE(files.Load());
    IconCharacter& icon = files.icon;
    // Plain pointers serve only for comparing, as the states go on owning their effects.
    const Particles::ParticleSystem* happy = icon.FindState(L"happy")->particle.get();
    const Particles::ParticleSystem* angry = icon.FindState(L"angry")->particle.get();

    icon.SetState(L"happy");
    EXPECT_EQ(icon.GetCurrentParticle(), happy);
    icon.SetState(L"angry");
    EXPECT_EQ(icon.GetCurrentParticle(), angry);
    EXPECT_EQ(icon.FindState(L"happy")->particle.get(), happy) << "the old one stays its state's";
    // A state without an effect leaves the running one alone.
    icon.SetState(L"idle");
    EXPECT_EQ(icon.GetCurrentParticle(), angry);
    // An effect that has stopped and holds no particles is dropped.
    files.Ticks(10);
    EXPECT_EQ(icon.GetCurrentParticle(), nullptr);
}

// The sample portrait of the pizza shop: every state has its picture in the
// folder's manifest, the moods go back to waiting, and the cameo stands on the
// screen clear of the menu button.
TEST(IconCharacter, ThePizzaShopsPortraitLoads) {
    DataFolder data;
    EffectResources resources;
    // The sample files are copied to the same path in the test's data folder, where the portrait
    // is loaded from.
    for (const char* file : {"config.xml", "resources.xml"}) {
        std::ifstream in(std::string(KIT_SOURCE_DIR) + "/Data/Resources/Character/PizzaShop/" + file);
        std::stringstream text;
        text << in.rdbuf();
        data.Write(std::string("Data/Resources/Character/PizzaShop/") + file, text.str());
    }
    TiXmlDocument manifest(
        (std::string(KIT_SOURCE_DIR) + "/Data/Resources/Character/PizzaShop/resources.xml").c_str());
    ASSERT_TRUE(manifest.LoadFile());
    const TiXmlElement* group = manifest.RootElement()->FirstChildElement("Resources");
    ASSERT_TRUE(group);
    // The config names pictures by their full id, which is this prefix followed by the image's own
    // id.
    const std::string prefix = group->FirstChildElement("SetDefaults")->Attribute("idprefix");
    // Only ids found in the manifest get a picture, so LoadConfig below fails if a state names one
    // the manifest has not.
    for (const TiXmlElement* image = group->FirstChildElement("Image"); image;
         image = image->NextSiblingElement("Image"))
        resources.images[prefix + image->Attribute("id")] = SceneTest::MakeSolidSheet(1, 1, 112, 112);

    IconCharacter icon;
    ASSERT_TRUE(icon.LoadResources(L"PizzaShop"));
    ASSERT_TRUE(icon.LoadConfig(L"PizzaShop"));
    for (const wchar_t* mood : {L"happy", L"angry"}) {
        const IconCharacter::Action* state = icon.FindState(mood);
        ASSERT_TRUE(state) << NarrowString(mood);
        EXPECT_GT(state->showTimeMs, 0);
        // Unlike "sulk" above, the return state must exist here, or the mood's picture would stay
        // after its time.
        EXPECT_TRUE(icon.FindState(state->returnState)) << NarrowString(mood);
    }
    ASSERT_TRUE(icon.FindState(L"idle"));
    EXPECT_EQ(icon.GetAnimationIndex(), icon.FindState(L"idle")->animationIndex) << "shown before any state";
    // The button covers x 804 to 1004 and y 14 to 70 of the 1024 by 768 screen.
    const Rect menu(804, 14, 200, 56);
    const Rect cameo(icon.GetX(), icon.GetY(), icon.GetWidth(), icon.GetHeight());
    EXPECT_TRUE(cameo.x >= 0 && cameo.y >= 0 && cameo.x + cameo.width <= 1024 &&
                cameo.y + cameo.height <= 768);
    EXPECT_FALSE(cameo.Intersects(menu));
}

} // namespace
} // namespace Kit
