#pragma once
// The map screens' tests: the fixture's data folder, the program's doubles, a
// player manager and a level manager of the two test locations (the shop of three
// days, id 0, and the bakery of one, id 1), and a screen loaded and shown as the
// screen manager does it.
#include "Game/Screens/ScreenTestSupport.h"

#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/ScreenEntry.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/DialogsManager.h"

#include <memory>
#include <string>
#include <vector>

namespace MapTest {

class MapFixture : public ::testing::Test {
protected:
    MapFixture() {
        levels.SetDefinitionsPath(L"Data/Resources/Levels/LevelDefinitions.xml");
        EXPECT_TRUE(levels.LoadLevelDefinitions());
        players.CreatePlayer(L"Ann");
        Kit::SetActiveSceneSource([this] { return shown; });
    }
    ~MapFixture() override { Kit::SetActiveSceneSource(nullptr); }
    // Before the tests' own members go.
    void TearDown() override { Hide(); }

    // Loads the screen with the arguments and shows it: the loader's part, then
    // the widget tree and the activation.
    void Show(Kit::Screen& screen, std::vector<std::wstring> arguments = {}) {
        if (arguments.empty())
            arguments.push_back(screen.GetName());
        screen.arguments = arguments;
        screen.ReadArguments();
        screen.LoadScreenFolder({});
        EXPECT_TRUE(screen.LoadDocument(Kit::ScreenScenePath(screen.GetName())));
        screen.LoadDialogs();
        shown = &screen;
        manager.AddWidget(&screen);
        screen.Activate(&manager);
    }
    void Hide() {
        if (!shown)
            return;
        shown->Deactivate();
        manager.RemoveWidget(shown);
        shown = nullptr;
    }
    // Updates the screen, draining the posted commands after each update.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            shown->Update();
            Kit::CommandListener::Instance().Update();
        }
    }
    void Run(const std::wstring& text) { Kit::CommandListener::Instance().ExecuteCommand(text, 0); }

    ScreenTest::WorkingFolder folder;
    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    ScreenTest::TestTexts texts;
    ScreenTest::TestCustomerManagers customers;
    Kit::HSDB scores;
    Kit::PlayerManager players{scores};
    Kit::LevelManager levels{players};
    TestWidgetManager manager{1024, 768};
    Kit::DialogsManager dialogs;
    Kit::Screen* shown = nullptr;
};

} // namespace MapTest
