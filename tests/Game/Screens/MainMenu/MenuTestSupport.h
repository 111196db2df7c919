#pragma once
// The main menu's tests: the screens fixture's folder, a player manager that saves
// nowhere, the fixture's levels, the menu's dialogs, and the commands the menu
// posts (the dialog commands among them, which then do not run).
#include "../ScreenTestSupport.h"

#include "Fixtures/ProgressFixtures.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/CommandListener.h"

namespace MenuTest {

class MenuEnvironment {
public:
    MenuEnvironment() {
        // The save file goes to a folder of the test's own.
        Kit::SaveFileSettings settings;
        settings.rootFolder = saveRoot.Path().string();
        players.SetSaveFileSettings(settings);
        players.Init(Kit::CommandListener::Instance());
        levels.SetDefinitionsPath(L"Data/Resources/Levels/LevelDefinitions.xml");
        EXPECT_TRUE(levels.LoadLevelDefinitions());
        dialogs.LoadDialogs(L"MainMenu");
    }

    std::vector<std::wstring> Posted() { return posted.Take(); }
    Kit::Player& Add(const std::wstring& name) {
        EXPECT_EQ(players.CreatePlayer(name), Kit::PlayerManager::Done);
        return *players.GetCurrentPlayer();
    }

    ScreenTest::WorkingFolder folder;
    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    ScreenTest::TestTexts texts;
    // Registered before the dialogs manager: these posts are only recorded.
    Kit::SceneTest::PostedCommands posted{L"show_dlg",       L"hide_dlg",    L"focus_player_dialog",
                                          L"fadein_command", L"load_screen", L"start_new_game_confirmed"};
    Kit::TemporaryFolder saveRoot{"mainmenu"};
    Kit::HSDB scores;
    Kit::PlayerManager players{scores};
    Kit::LevelManager levels{players};
    TestWidgetManager manager{1024, 768};
    Kit::DialogsManager dialogs;
};

} // namespace MenuTest
