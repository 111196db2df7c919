// The main menu's name fields in the game's own program on the sample data,
// typed into as a person types: Return in a dialog's one text field is its OK.

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

// Named apart: the tests of this folder are compiled as one unit.
namespace NameFieldTest {
namespace {

using namespace Kit;

bool IsShown(const wchar_t* dialog) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

// The new player's name and the player's new name, each typed and ended with
// Return: an empty name is refused as the OK button refuses it (the "no name"
// message over the new player's dialog, a taken name's message likewise; the
// renaming dialog stays), a name is taken and the dialog goes. The message takes
// the next Return as its OK (not the Return that brought it), and the field has
// the keys again: its Return brings the message back.
TEST(NameField, ReturnIsTheDialogsOk) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::StartWithPlayerAtMainMenu();
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    input.Step(100);

    const struct {
        const wchar_t* opener; // on the main menu's Players menu
        const wchar_t* dialog;
        const wchar_t* field;
        bool erase; // the name the field starts with erased first
        const wchar_t* typed;
        const wchar_t* message; // shown over the dialog for a refused name, or null
        const wchar_t* player;  // the current player afterwards; null: refused
    } rows[] = {
        {L"New", L"CreatePlayer", L"PlayerName", false, L"", L"WrongName", nullptr},
        {L"New", L"CreatePlayer", L"PlayerName", false, L"Ann", L"PlayerExist", nullptr},
        {L"New", L"CreatePlayer", L"PlayerName", false, L"Zoe Baker", nullptr, L"Zoe Baker"},
        {L"Rename", L"RenamePlayer", L"RenamePlayer", true, L"", nullptr, nullptr},
        {L"Rename", L"RenamePlayer", L"RenamePlayer", false, L" Jr", nullptr, L"Zoe Baker Jr"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(NarrowString(row.dialog) + " \"" + NarrowString(row.typed) + "\"");
        input.Step(60);
        Layer* menu = SampleGame::ActiveScreen(*app)->GetCurrentLayer();
        if (!menu || menu->GetName() != L"Player") {
            ASSERT_TRUE(input.ClickControl(L"", L"Players"));
            input.Step(60);
        }
        ASSERT_TRUE(input.ClickControl(L"", row.opener));
        ASSERT_TRUE(input.StepUntil([&] { return IsShown(row.dialog); }, 100));
        input.Step(100); // a second to read it (a button takes a click 0.7 s after the one before)
        ASSERT_TRUE(input.ClickControl(row.dialog, row.field)); // into the field
        input.Key(Platform::VK_END);
        if (row.erase)
            for (int i = 0; i < 30; ++i)
                input.Key(Platform::VK_BACK);
        input.Type(row.typed);
        input.Key(Platform::VK_RETURN);
        input.Step(20);
        if (row.player) {
            EXPECT_FALSE(IsShown(row.dialog));
            EXPECT_EQ(PlayerManager::Instance().GetCurrentPlayerName(), row.player);
            continue;
        }
        EXPECT_TRUE(IsShown(row.dialog));
        if (row.message) {
            EXPECT_TRUE(IsShown(row.message));
            for (bool shownAfter : {false, true, false}) {
                input.Key(Platform::VK_RETURN);
                input.Step(20);
                EXPECT_EQ(IsShown(row.message), shownAfter);
                EXPECT_TRUE(IsShown(row.dialog));
            }
        }
        input.ClickControl(row.dialog, L"cancel");
        input.Step(20);
        EXPECT_FALSE(IsShown(row.dialog));
    }
    app->Shutdown();
}

} // namespace
} // namespace NameFieldTest
