// The trophy room's first-visit tip in the game's own program on the sample data,
// as a new player meets it: the shelves are empty, and the room takes no click on
// a trophy (the new ones reveal themselves): the tip asks for no click and speaks
// of no covered trophy.

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Town/TrophyRoom.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/controls/GUILabel.h"

#include <gtest/gtest.h>

#include <string>

// Named apart: the tests of this folder are compiled as one unit.
namespace TrophyRoomTipTest {
namespace {

using namespace Kit;

TEST(TrophyRoomTip, ANewPlayersTipSaysWhatTheEmptyShelvesAreFor) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::StartWithPlayerAtMainMenu();
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    input.Step(100);

    CommandListener::Instance().PostCommand(L"load_screen(TrophyRoom)");
    ASSERT_TRUE(SampleGame::RunUntil(*app, [&] {
        Screen* active = SampleGame::ActiveScreen(*app);
        return active && active->GetName() == L"TrophyRoom" && !app->Screens().IsLoading();
    }));
    const auto tipShown = [] {
        GUIDialog* tip = DialogsManager::Instance().GetDialog(L"TutorialFirstTimeTrophyRoom");
        return tip && tip->IsShown();
    };
    ASSERT_TRUE(input.StepUntil(tipShown, 300));
    input.Step(200); // the room ready: any new trophy would be revealed by now

    auto* room = dynamic_cast<TrophyRoom*>(SampleGame::ActiveScreen(*app));
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->OpenedTrophies().empty() && room->NewTrophies().empty()) << "the shelves are empty";
    GUIDialog* tip = DialogsManager::Instance().GetDialog(L"TutorialFirstTimeTrophyRoom");
    auto* text = tip->GetControlWidget<GUILabel>(L"label_text");
    ASSERT_NE(text, nullptr);
    const std::string said = LowerCaseCopy(NarrowString(text->GetText()));
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.find("click"), std::string::npos) << said;
    EXPECT_EQ(said.find("cover"), std::string::npos) << said;
    app->Shutdown();
}

} // namespace
} // namespace TrophyRoomTipTest
