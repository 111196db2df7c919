// The options dialog in the game's own program on the sample data, opened as a
// player opens it: from the main menu and from each shop's day. Relaxed mode is
// offered on the days only, and what the dialog shows of it (its box, its label
// and its note) follows that from the moment the dialog is up; ticked on a day,
// it counts from the next day, as the note says.

#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Screen.h"
#include "Game/Shell/OptionsManager.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>

#include <string>

// Named apart: the tests of this folder are compiled as one unit.
namespace OptionsDialogProgramTest {
namespace {

using namespace Kit;
using Kit::SampleGame::ActiveScreen;

GUIDialog* Options() {
    return DialogsManager::Instance().GetDialog(L"MenuOption");
}

bool IsShown(const wchar_t* dialog) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

// What the shown dialog says of relaxed mode: "" where all of it is hidden, else
// the names of the controls shown.
std::string RelaxedControlsShown() {
    std::string shown;
    for (const wchar_t* name : {L"relaxed_mode", L"relaxed_mode_label", L"relaxed_mode_note"}) {
        const Control* control = Options() ? Options()->GetControl(name) : nullptr;
        if (!control || !control->widget)
            return "no " + NarrowString(name);
        if (control->widget->visible)
            shown += (shown.empty() ? "" : " ") + NarrowString(name);
    }
    return shown;
}

// Loads the screen for the location's first day (anew when it is the active one)
// and lets it come up.
bool LoadDay(GameApp& app, SampleGame::WindowInput& input, int location, const wchar_t* screen) {
    if (!LevelManager::Instance().SelectLevelAndSublevel(location, 1))
        return false;
    const Screen* before = ActiveScreen(app);
    const bool again = before && before->GetName() == screen;
    CommandListener::Instance().PostCommand(std::wstring(again ? L"reload_screen(" : L"load_screen(") +
                                            screen + L")");
    const bool arrived = SampleGame::RunUntil(app, [&] {
        Screen* active = ActiveScreen(app);
        return active && active != before && active->GetName() == screen && !app.Screens().IsLoading();
    });
    input.Step(150);
    return arrived;
}

TEST(OptionsDialog, RelaxedModeShowsOnTheShopsDaysOnlyFromTheMomentTheDialogIsUp) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::StartWithPlayerAtMainMenu();
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    input.Step(100);

    const struct {
        const char* where;
        int location; // -1: the main menu
        const wchar_t* screen;
        bool offered;
    } rows[] = {
        {"the main menu", -1, L"MainMenu", false},
        {"the bakery's day", 0, L"Bakery", true},
        {"the pizza shop's day", 1, L"PizzaShop", true},
        {"the boutique's day", 2, L"FashionShop", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        if (row.location < 0) {
            ASSERT_TRUE(input.ClickControl(L"", L"Options"));
        } else {
            ASSERT_TRUE(LoadDay(*app, input, row.location, row.screen));
            // The day's menu, as its Menu button or Escape opens it.
            CommandListener::Instance().ExecuteCommand(L"show_dlg(MenuDialog)");
            input.Step(100);
            ASSERT_TRUE(input.ClickControl(L"MenuDialog", L"Options"));
        }
        ASSERT_TRUE(input.StepUntil([] { return IsShown(L"MenuOption"); }, 300));
        const std::string expected = row.offered ? "relaxed_mode relaxed_mode_label relaxed_mode_note" : "";
        EXPECT_EQ(RelaxedControlsShown(), expected) << "as the dialog came up";
        input.Step(100);
        EXPECT_EQ(RelaxedControlsShown(), expected) << "a second later";
        ASSERT_TRUE(input.ClickControl(L"MenuOption", L"Cancel"));
        ASSERT_TRUE(input.StepUntil([] { return !IsShown(L"MenuOption"); }, 300));
        input.Step(100);
    }
    app->Shutdown();
}

// Relaxed mode ticked during a day: the day goes on as it began (a day takes the
// mode as it begins), the dialog's note says that a change counts from the next
// day, and the next day is relaxed.
TEST(OptionsDialog, RelaxedModeTickedDuringADayCountsFromTheNextDay) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::StartWithPlayerAtMainMenu();
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    input.Step(100);
    const auto day = [&]() -> PlayingDay* {
        auto* playing = dynamic_cast<PlayingScreen*>(ActiveScreen(*app));
        return playing ? &playing->Day() : nullptr;
    };

    ASSERT_TRUE(LoadDay(*app, input, 0, L"Bakery"));
    ASSERT_NE(day(), nullptr);
    ASSERT_FALSE(day()->relaxedMode);
    CommandListener::Instance().ExecuteCommand(L"show_dlg(MenuDialog)");
    input.Step(100);
    ASSERT_TRUE(input.ClickControl(L"MenuDialog", L"Options"));
    ASSERT_TRUE(input.StepUntil([] { return IsShown(L"MenuOption"); }, 300));
    input.Step(100);
    auto* note = Options()->GetControlWidget<GUILabel>(L"relaxed_mode_note");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetText().find(L"from the next day"), std::wstring::npos)
        << NarrowString(note->GetText());
    ASSERT_TRUE(input.ClickControl(L"MenuOption", L"relaxed_mode"));
    ASSERT_TRUE(input.ClickControl(L"MenuOption", L"OK"));
    ASSERT_TRUE(input.StepUntil([] { return !IsShown(L"MenuOption"); }, 300));
    ASSERT_TRUE(TheOptions && TheOptions->IsRelaxedMode());
    EXPECT_FALSE(day()->relaxedMode) << "the day goes on as it began";

    ASSERT_TRUE(LoadDay(*app, input, 0, L"Bakery"));
    ASSERT_NE(day(), nullptr);
    EXPECT_TRUE(day()->relaxedMode) << "the next day";
    app->Shutdown();
}

} // namespace
} // namespace OptionsDialogProgramTest
