// Trophy and tutorial dialogs built by the dialogs manager from the sample dialog
// templates, on an active scene: the controls the game fills in get their text,
// picture and commands, and the dialogs show.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/MessageDialogs.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/Tutorial.h"
#include "Game/Scene/SceneTestSupport.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/SceneTestSupport.h"

#include <fstream>

namespace Kit {
namespace {

const std::string kTemplates = std::string(KIT_SOURCE_DIR) + "/Data/Resources/Dialogs/TutorialTemplates.xml";

class ManagerDialogs : public ::SceneTest::SceneFixture {
protected:
    ManagerDialogs() {
        sceneImages.images["IMAGE_TROPHY_RECIPES_ICON"] = SceneTest::MakeSolidSheet(1, 1, 48, 40);
        players.CreatePlayer(L"Ada");
        StartScene();
    }

    Kit::SceneTest::MapSceneImages sceneImages;
    HSDB scores;
    PlayerManager players{scores};
};

TEST_F(ManagerDialogs, AnAwardDialogShowsTheTrophy) {
    TrophyManager trophies(players);
    trophies.RegisterCommands(CommandListener::Instance());
    trophies.SetDialogTemplatesPath(kTemplates);
    TiXmlDocument list;
    list.Parse(
        R"(<Trophy id="7"><Object image="IMAGE_TROPHY_RECIPES_ICON" image_icon="IMAGE_TROPHY_RECIPES_ICON"/></Trophy>)");
    auto trophy = std::make_shared<Trophy>();
    ASSERT_TRUE(trophy->LoadFromXml(list.RootElement()));
    trophies.AddTrophy(trophy);

    Run(L"add_trophy(7,2)");
    Ticks(2);
    ASSERT_TRUE(dialogs.IsDialogShown(L"ShowTrophy7"));
    GUIDialog& dialog = Dialog(L"ShowTrophy7");
    EXPECT_EQ(dialog.GetControl(L"shop_line") != nullptr, true); // the variant's own template
    EXPECT_EQ(dialog.GetControlWidget<GUILabel>(L"trophy_text")->GetText(), L"ID_TEXT__TROPHY_7");
    GUIImage* icon = dialog.GetControlWidget<GUIImage>(L"trophy_image");
    EXPECT_EQ(icon->normalImage, sceneImages.images["IMAGE_TROPHY_RECIPES_ICON"].get());
    EXPECT_EQ(icon->width, 48);
    EXPECT_EQ(icon->height, 40);
    EXPECT_EQ(dialog.GetControl(L"trophy_close")->commands.Get(L"ButtonDepress"), L"hide_dlg(ShowTrophy7)");

    // Before its display goes the game takes the picture back: the card shows none.
    const long holders = sceneImages.images["IMAGE_TROPHY_RECIPES_ICON"].use_count();
    GameDialogs().ForgetImages();
    EXPECT_EQ(icon->normalImage, nullptr);
    EXPECT_EQ(sceneImages.images["IMAGE_TROPHY_RECIPES_ICON"].use_count(), holders - 1);
}

TEST_F(ManagerDialogs, ATutorialMessageShowsWithItsArrow) {
    TemporaryFolder folder("manager_dialogs");
    std::ofstream(folder.Join("Tutorials.xml")) << "<T Templates=\"" << kTemplates << R"(">
        <Hello DlgName="TutorialMessage" Text="ID_TEXT__HELLO" Pos="100, 120" ArrowName="TutorialArrowDown"/>
        </T>)";
    texts.texts[L"ID_TEXT__HELLO"] = L"Hello, baker!";
    Tutorial tutorial(CommandListener::Instance());
    ASSERT_TRUE(tutorial.LoadConfig(folder.Join("Tutorials.xml")));
    ASSERT_TRUE(tutorial.ShowMessageAt(L"Hello", 300, 310));
    Ticks(2);
    EXPECT_TRUE(dialogs.IsDialogShown(L"Hello"));
    EXPECT_TRUE(dialogs.IsDialogShown(L"Hello_Arrow"));
    EXPECT_TRUE(dialogs.AreOnlyDialogsShown({L"HUD", L"Hello", L"Hello_Arrow"}));
    GUIDialog& message = Dialog(L"Hello");
    EXPECT_EQ(message.GetControlWidget<GUILabel>(L"label_text")->GetText(), L"Hello, baker!");
    EXPECT_EQ(Point(message.x, message.y), Point(100, 120));
    EXPECT_EQ(Point(Dialog(L"Hello_Arrow").x, Dialog(L"Hello_Arrow").y), Point(300, 310));
    EXPECT_EQ(message.GetControl(L"close_this")->commands.Get(L"ButtonDepress"),
              L"hide_dlg(Hello);hide_dlg(Hello_Arrow)");
    // The arrow points at what the lesson asks for: across its whole area the
    // mouse finds what lies under it, the scene, never the arrow or its picture.
    const GUIDialog& arrow = Dialog(L"Hello_Arrow");
    for (int y = arrow.y; y < arrow.y + arrow.height; y += 3)
        for (int x = arrow.x; x < arrow.x + arrow.width; x += 3)
            ASSERT_EQ(manager.GetWidgetAt(x, y, nullptr, nullptr), scene.get()) << x << "," << y;
}

} // namespace
} // namespace Kit
