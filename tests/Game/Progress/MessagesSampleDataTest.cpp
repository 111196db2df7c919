// The sample trophies and tutorials under Data/ read with the sample pictures, and
// every dialog template they name exists.
#include "Framework/Resources/ResourceManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/TutorialManager.h"
#include "Game/Scene/SceneImages.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Kit {
namespace {

class MessagesSampleData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(KIT_SOURCE_DIR), 0);
        ASSERT_TRUE(resources.ParseResourcesFile("Data\\Properties\\resources.xml"))
            << resources.GetErrorText();
        SetSceneImageSource(&sceneImages);
        ASSERT_TRUE(LoadXmlDocumentA(TrophyManager::kDialogTemplatesPath, templates));
    }
    void TearDown() override { SetSceneImageSource(nullptr); }

    bool HasTemplate(const std::wstring& name) const {
        return templates.RootElement()->FirstChildElement(MessageTest::FakeDialogs::Narrow(name).c_str());
    }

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
    for (const auto& step : firstDay.GetSteps())
        EXPECT_TRUE(firstDay.GetTemplates().count(step.tutorial)) << step.tutorial;

    const Tutorial* configurations[] = {&manager, &firstDay};
    for (const Tutorial* tutorial : configurations)
        for (const auto& [name, message] : tutorial->GetTemplates()) {
            EXPECT_TRUE(HasTemplate(message.dlgName)) << name;
            EXPECT_TRUE(message.arrowName.empty() || HasTemplate(message.arrowName)) << name;
        }
}

} // namespace
} // namespace Kit
