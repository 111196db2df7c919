// The sample trophies and tutorials under Data/ read with the sample pictures, and
// every dialog template they name exists.
#include "Framework/Resources/ResourceManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/TutorialManager.h"
#include "Game/Scene/SceneImages.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Kit {
namespace {

// Reads the sample data from the source folder through the same resource classes the game uses,
// and keeps the dialog templates parsed for lookups by element name.
class MessagesSampleData : public ::testing::Test {
protected:
    void SetUp() override {
        // The data paths below are relative, so this comes first. The working folder belongs to
        // the whole process and stays changed after the test.
        ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
        ASSERT_TRUE(resources.ParseResourcesFile("Data\\Properties\\resources.xml"))
            << resources.GetErrorText();
        SetSceneImageSource(&sceneImages);
        ASSERT_TRUE(LoadXmlDocumentA(TrophyManager::kDialogTemplatesPath, templates));
    }
    // The source set in SetUp points at a member of this fixture, so it is cleared before the
    // members are destroyed.
    void TearDown() override { SetSceneImageSource(nullptr); }

    // A template is a direct child of the root whose element name is the template's name; a null
    // pointer turns into false.
    bool HasTemplate(const std::wstring& name) const {
        return templates.RootElement()->FirstChildElement(MessageTest::FakeDialogs::Narrow(name).c_str());
    }

    // The order matters: `resources` takes the address of `images`, and `sceneImages` refers to
    // `resources`. Members are destroyed in reverse, so each goes before what it refers to.
    SharedImageStore images;
    ResourceManager resources{&images};
    ResourceSceneImages sceneImages{resources};
    TiXmlDocument templates;
    HSDB scores;
    PlayerManager players{scores};
    CommandListener registry;
};

TEST_F(MessagesSampleData, TrophiesHaveTheirPicturesAndDialogs) {
    TrophyManager trophies(players);
    ASSERT_TRUE(trophies.LoadTrophyDefinitions());
    const auto all = trophies.GetTrophies();
    ASSERT_EQ(all.size(), 10u);
    for (const auto& [id, trophy] : all) {
        SCOPED_TRACE(id);
        EXPECT_EQ(trophy->GetAnimationCount(), 3);
        EXPECT_TRUE(trophies.GetTrophyImage(id));
        EXPECT_TRUE(sceneImages.GetImage("IMAGE_TROPHY_COVERED"));
    }
    EXPECT_EQ(trophies.FindTrophyIdByAwardedFor(L"bakery_finished"), 1);
    // These names are spelled out here rather than read from the trophies, so renaming one of the
    // templates in the data fails this test.
    for (const wchar_t* name : {L"TemplateShowTrophy", L"TemplateShow2Trophy", L"TemplateAttractionUnlock",
                                L"TemplateAttractionUnlockRedirect"})
        EXPECT_TRUE(HasTemplate(name)) << name;
}

TEST_F(MessagesSampleData, TutorialsNameTemplatesThatExist) {
    TutorialManager manager(players, registry);
    ASSERT_TRUE(manager.LoadConfig(TutorialManager::kConfigPath));
    EXPECT_TRUE(manager.GetTemplates().count(L"TutorialFirstTimeTownScreen"));

    Tutorial firstDay(registry);
    ASSERT_TRUE(firstDay.LoadConfig("Data\\Resources\\Tutorials\\BakeryDay1.xml"));
    EXPECT_EQ(firstDay.GetSteps().size(), 4u);
    EXPECT_TRUE(firstDay.IsGamePlayPaused());
    // A step names its message by key, and that key has to be among the templates of the same
    // configuration.
    for (const auto& step : firstDay.GetSteps())
        EXPECT_TRUE(firstDay.GetTemplates().count(step.tutorial)) << step.tutorial;

    // The manager is itself a Tutorial, so both configurations can go through one loop.
    const Tutorial* configurations[] = {&manager, &firstDay};
    for (const Tutorial* tutorial : configurations)
        for (const auto& [name, message] : tutorial->GetTemplates()) {
            EXPECT_TRUE(HasTemplate(message.dlgName)) << name;
            // An arrow is optional: an empty name passes, any other must have its template.
            EXPECT_TRUE(message.arrowName.empty() || HasTemplate(message.arrowName)) << name;
        }
}

// Every game-wide message is one the game asks for: its name is in the game's
// sources or in its other data (a message nothing asks for would never show).
TEST_F(MessagesSampleData, EveryGameWideMessageIsAskedForSomewhere) {
    TutorialManager manager(players, registry);
    ASSERT_TRUE(manager.LoadConfig(TutorialManager::kConfigPath));
    std::string everything;
    // Appends each file of the given kinds below a folder to one string, which is then searched
    // once per message.
    const auto read = [&everything](const std::filesystem::path& root,
                                    std::initializer_list<const char*> kinds) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string kind = entry.path().extension().string();
            // Tutorials.xml defines the messages, so reading it would make every name found and
            // the test could not fail.
            if (!entry.is_regular_file() || entry.path().filename() == "Tutorials.xml" ||
                std::none_of(kinds.begin(), kinds.end(), [&](const char* k) { return kind == k; }))
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            everything.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    };
    read("Source", {".cpp", ".h"});
    read("Data", {".xml"});
    // Without this an empty list would pass, since the loop below would check nothing.
    ASSERT_FALSE(manager.GetTemplates().empty());
    for (const auto& [name, message] : manager.GetTemplates())
        EXPECT_NE(everything.find(MessageTest::FakeDialogs::Narrow(name)), std::string::npos)
            << MessageTest::FakeDialogs::Narrow(name) << " is shown by nothing";
}

// The town's first-visit message points its arrow (pointing down: its tip is the
// middle of its lower edge) at the bakery, the one place a new player can go, not
// at the roads beside it.
TEST_F(MessagesSampleData, TheTownsFirstVisitArrowPointsAtTheBakery) {
    TutorialManager manager(players, registry);
    ASSERT_TRUE(manager.LoadConfig(TutorialManager::kConfigPath));
    const TutorialTemplate& town = manager.GetTemplates().at(L"TutorialFirstTimeTownScreen");
    const TiXmlElement* arrow =
        templates.RootElement()->FirstChildElement(MessageTest::FakeDialogs::Narrow(town.arrowName).c_str());
    ASSERT_NE(arrow, nullptr);
    int ax = 0, ay = 0, aw = 0, ah = 0;
    // The rect is four numbers parted by blanks: x, y, width, height. Only the size is used, as
    // the message gives the arrow its own position.
    std::istringstream(arrow->Attribute("rect")) >> ax >> ay >> aw >> ah;
    // An arrow placed at 100,200 with a size of 40 by 60 has its tip at 120,260.
    const int tipX = town.arrowPos.x + aw / 2;
    const int tipY = town.arrowPos.y + ah;

    TiXmlDocument scene;
    ASSERT_TRUE(scene.LoadFile("Data/Resources/Screens/TownScreen/sceneimages.xml"));
    const TiXmlElement* bakery = nullptr;
    for (const TiXmlElement* image =
             scene.RootElement()->FirstChildElement("Images")->FirstChildElement("Image");
         image; image = image->NextSiblingElement("Image"))
        if (std::string(image->Attribute("id")) == "ID_BAKERY_2")
            bakery = image;
    ASSERT_NE(bakery, nullptr);
    int bx = 0, by = 0;
    bakery->QueryIntAttribute("x", &bx);
    bakery->QueryIntAttribute("y", &by);
    // The picture's size from its PNG header (big-endian width and height).
    std::ifstream png("Data/Images/Town/bakery_2.png", std::ios::binary);
    // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte type of its first
    // chunk, so the width begins at byte 16 and the height at byte 20. The array is unsigned so
    // that bytes above 127 do not turn negative.
    unsigned char header[24] = {};
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header));
    const auto word = [&](int at) {
        // The bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300.
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    const int bw = word(16), bh = word(20);

    // The right and lower edges are exclusive: a picture at x 10 that is 5 wide covers 10 to 14.
    EXPECT_TRUE(tipX >= bx && tipX < bx + bw && tipY >= by && tipY < by + bh)
        << "the arrow's tip " << tipX << "," << tipY << " is off the bakery " << bx << "," << by << " " << bw
        << " x " << bh;
}

} // namespace
} // namespace Kit
