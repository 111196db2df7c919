// The heroine and her portrait icon placed on a screen: names tried, start spot,
// walk graph, shoes, clicks by screen kind, and one icon at a time.
#include "ScreenTestSupport.h"

using namespace Kit;
using namespace ScreenTest;

namespace {

// Stands in for the character a screen is handed. The setters only store or log what they are
// given, so a test can read back what the screen asked for; the walk graph alone is a real
// PointsSet, built from the nodes and links passed in.
class FakeCharacter : public ScreenCharacter {
public:
    ImageObjectRef Object() override { return object; }
    void SetIdleAnimations(bool on) override { idle = on; }
    void SetStartSpot(unsigned char spot) override { startSpot = spot; }
    void BuildWalkGraph(const std::deque<Point>& nodes, const std::vector<std::vector<int>>& links) override {
        graph.Build(nodes, links);
    }
    void ShowParticle(bool on) override { particle = on; }
    void SetShoesLevel(int level) override { shoes = level; }
    void ClearShoes() override { log.push_back("clear shoes"); }
    void LoadShoes() override { log.push_back("load shoes"); }
    void SetInShop(bool on) override { inShop = on; }

    ImageObjectRef object = std::make_shared<ImageObject>();
    bool idle = false;
    // Differs from the 2 that the loaded shop gives, so a 99 still here shows that no start spot
    // was set.
    int startSpot = 99;
    PointsSet graph;
    // Starts true, so finding it false proves that the screen switched the particle off.
    bool particle = true;
    int shoes = 0;
    bool inShop = false;
    std::vector<std::string> log;
};

// Registers itself as the global character source for as long as it lives, so only one may exist
// at a time. Names outside the known set fail to load.
class FakeCharacters : public ScreenCharacters {
public:
    FakeCharacters() { SetScreenCharacters(this); }
    ~FakeCharacters() override { SetScreenCharacters(nullptr); }
    // Notes the name before looking it up, so failed tries are listed too, in order. A failure
    // also clears the loaded flag, after which Heroine() returns null.
    bool LoadCharacter(const std::wstring& name) override {
        tried.push_back(Narrow(name));
        heroineLoaded = known.count(name) > 0;
        return heroineLoaded;
    }
    // Each success makes a new character with a new object, which lets a test tell a second icon
    // from the first. A failure leaves the earlier icon in place.
    bool LoadIconCharacter(const std::wstring& name) override {
        tried.push_back("icon " + Narrow(name));
        if (!known.count(name))
            return false;
        icon = std::make_shared<FakeCharacter>();
        return true;
    }
    void UnloadCharacters() override {
        ++unloads;
        heroineLoaded = false;
    }
    void Update() override {}
    std::shared_ptr<ScreenCharacter> Heroine() override { return heroineLoaded ? heroine : nullptr; }
    std::shared_ptr<ScreenCharacter> IconCharacter() override { return icon; }

    std::set<std::wstring> known{L"Shop", L"Mia"};
    std::vector<std::string> tried;
    // One heroine serves the whole test: unloading only clears the flag, so her object, shoes
    // level and log carry over from screen to screen.
    std::shared_ptr<FakeCharacter> heroine = std::make_shared<FakeCharacter>();
    std::shared_ptr<FakeCharacter> icon;
    bool heroineLoaded = false;
    int unloads = 0;
};

class ScreenHeroineTest : public ::testing::Test {
protected:
    ScreenHeroineTest() { AddShopImages(environment.images); }
    WorkingFolder folder;
    TestEnvironment environment;
    FakeCharacters characters;
};

TEST_F(ScreenHeroineTest, TheHeroineTakesTheGivenNameOrTheScreensAndStandsInTheScene) {
    Screen screen(L"Shop");
    screen.LoadScreenFolder({});
    // Nobody is unknown to the fake, so the screen has to fall back on its own name, Shop.
    EXPECT_TRUE(screen.AddHeroineToScene(L"Nobody"));
    EXPECT_EQ(characters.tried, (std::vector<std::string>{"Nobody", "Shop"}));
    FakeCharacter& heroine = *characters.heroine;
    EXPECT_TRUE(screen.sceneObjects.Contains(heroine.object));
    EXPECT_TRUE(heroine.idle);
    EXPECT_EQ(heroine.startSpot, 2);
    EXPECT_EQ(heroine.graph.GetNodes().size(), 3u);
    EXPECT_FALSE(heroine.particle);
    // Not a shop screen: no clicks, no hover, not in a shop.
    EXPECT_FALSE(heroine.object->IsClickable());
    EXPECT_FALSE(heroine.object->IsHoverable());
    EXPECT_FALSE(heroine.inShop);

    screen.RemoveHeroineFromScene();
    EXPECT_FALSE(screen.sceneObjects.Contains(heroine.object));
    EXPECT_EQ(characters.unloads, 1);
}

TEST_F(ScreenHeroineTest, AShopScreenMakesHerClickableAndABareLayoutGivesNoGraph) {
    // LoadScreenFolder is not called here, so the screen has no start spot or walk nodes to pass
    // on.
    Screen screen(L"Mia");
    screen.shopScreen = true;
    // The fake knows no empty name, so success means that the screen's own name, Mia, was loaded.
    EXPECT_TRUE(screen.AddHeroineToScene(L""));
    FakeCharacter& heroine = *characters.heroine;
    EXPECT_EQ(heroine.startSpot, 99) << "no start spot: left as the manager set it";
    EXPECT_TRUE(heroine.graph.GetNodes().empty());
    EXPECT_TRUE(heroine.object->IsClickable());
    EXPECT_TRUE(heroine.inShop);

    Screen unknown(L"Ghost");
    EXPECT_FALSE(unknown.AddHeroineToScene(L"Nobody"));
    EXPECT_EQ(unknown.sceneObjects.Size(), 0u);
}

TEST_F(ScreenHeroineTest, ShoesFollowTheRecordedEquipment) {
    // The expected level is the lowest key holding exactly "shoes", less 1000: 1002 and 1004
    // together give 2. A different case, as in "Shoes", does not match, and without a match the
    // level is 1.
    struct Case {
        std::map<int, std::wstring> equipment;
        int level;
    } cases[] = {
        {{{1003, L"shoes"}}, 3},
        {{{1002, L"shoes"}, {1004, L"shoes"}}, 2},
        {{{1002, L"Shoes"}}, 1},
        {{}, 1},
        {{{1005, L"shoes"}, {1006, L"shoes"}}, 5},
    };
    for (const Case& c : cases) {
        Screen screen(L"Shop");
        screen.screenEquipment = c.equipment;
        ASSERT_TRUE(screen.AddHeroineToScene(L"Shop"));
        EXPECT_EQ(characters.heroine->shoes, c.level);
        // The log still holds the earlier cases' lines, so only its last entry is checked: loading
        // must come after any clearing.
        EXPECT_EQ(characters.heroine->log.back(), "load shoes");
    }
}

TEST_F(ScreenHeroineTest, TheIconIsPlacedInvisibleAndOnlyOnce) {
    Screen screen(L"Shop");
    ASSERT_TRUE(screen.AddIconCharacterToScene(L"Mia"));
    // Holding this reference keeps the first object alive after its character is replaced, so the
    // later lookup compares two distinct objects.
    ImageObjectRef first = characters.icon->object;
    EXPECT_EQ(first->GetAlpha(), 0);
    EXPECT_FALSE(first->IsClickable());
    EXPECT_EQ(first->GetLayer(), 255);
    ASSERT_TRUE(screen.AddIconCharacterToScene(L"Mia"));
    EXPECT_FALSE(screen.sceneObjects.Contains(first));
    EXPECT_EQ(screen.sceneObjects.Size(), 1u);

    // The dialog buttons fade it in and hide it again.
    screen.HandleDialogButton(L"icon_char_show");
    EXPECT_TRUE(characters.icon->object->IsFadingIn());
    screen.HandleDialogButton(L"icon_char_hide");
    EXPECT_EQ(characters.icon->object->GetAlpha(), 0);

    Screen other(L"Ghost");
    // Neither an empty name nor Ghost is known to the fake, so the load fails whichever one the
    // screen tries.
    EXPECT_FALSE(other.AddIconCharacterToScene(L""));
}

} // namespace
