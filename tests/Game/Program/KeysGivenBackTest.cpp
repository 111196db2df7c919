// The dialogs that take the keys, in the game's own program on the sample data,
// under every dialog that can come over them, each of those closed every way a
// player closes it (its button, Escape, Return, the window's close): while it is
// up, no key reaches what lies under it; once it has gone, what had the keys has
// them again without a click (a letter typed reaches the name field, Return
// answers the message).

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/GameSession.h"
#include "libCore/controls/GUIEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace KeysGivenBackTest {
namespace {

using namespace Kit;
using Player = SampleGame::WindowInput;

bool IsShown(const std::wstring& dialog) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

GUIEdit* Field(GameApp& app, const std::wstring& dialog, const std::wstring& field) {
    Control* control = SampleGame::FindControl(app, dialog, field);
    return control ? control->WidgetAs<GUIEdit>() : nullptr;
}

// What takes the keys: a dialog's name field, or a message over the new player's
// field (brought by Return on the name typed), whose OK Return is.
struct KeyTaker {
    const char* label;
    const wchar_t* opener; // on the main menu's Players menu
    const wchar_t* dialog;
    const wchar_t* field;
    const wchar_t* typed = nullptr;   // for a message: the name that brings it
    const wchar_t* message = nullptr; // the message, or null for the field itself
};

const KeyTaker kNewName{"the new player's name", L"New", L"CreatePlayer", L"PlayerName"};
const KeyTaker kNewNameOfRename{"the player's new name", L"Rename", L"RenamePlayer", L"RenamePlayer"};
const KeyTaker kEmptyName{
    "the empty-name message", L"New", L"CreatePlayer", L"PlayerName", L"", L"WrongName"};
const KeyTaker kTakenName{
    "the taken-name message", L"New", L"CreatePlayer", L"PlayerName", L"Ann", L"PlayerExist"};

// A dialog that comes over it: the exit question (Escape), or a message over a
// name field (Return on the name typed), with the button that answers it.
struct Over {
    const char* label;
    const wchar_t* dialog;
    const wchar_t* button;
    const wchar_t* typed = nullptr; // a message's name; null: Escape brings it
};

const Over kExitQuestion{"the exit question", L"ExitDialog", L"No"};
const Over kEmptyNameMessage{"the empty-name message", L"WrongName", L"ok", L""};
const Over kTakenNameMessage{"the taken-name message", L"PlayerExist", L"ok", L"Ann"};

// The dialogs that can lie over a name field, top first, with their answers.
const Over* const kAnswersTopFirst[] = {&kExitQuestion, &kTakenNameMessage, &kEmptyNameMessage};

enum class Way { Button, Escape, Return, CloseButton };

const char* WayName(Way way) {
    switch (way) {
    case Way::Button:
        return "its button";
    case Way::Escape:
        return "Escape";
    case Way::Return:
        return "Return";
    case Way::CloseButton:
        return "the window's close button";
    }
    return "?";
}

class KeysGivenBack : public ::testing::Test {
protected:
    void SetUp() override {
        app = SampleGame::StartWithPlayerAtMainMenu();
        ASSERT_TRUE(app->loaded);
        player = std::make_unique<Player>(*app);
        player->Step(100);
    }
    void TearDown() override {
        player.reset();
        if (app)
            app->Shutdown();
    }

    // The taker opened on the main menu at rest; empty, or what went wrong.
    std::string Open(const KeyTaker& taker) {
        Layer* menu = SampleGame::ActiveScreen(*app)->GetCurrentLayer();
        if (!menu || menu->GetName() != L"Player") {
            if (!player->ClickControl(L"", L"Players"))
                return "no Players button";
            player->Step(60);
        }
        if (!player->ClickControl(L"", taker.opener))
            return "no button " + NarrowString(taker.opener);
        if (!player->StepUntil([&] { return IsShown(taker.dialog); }, 100))
            return NarrowString(taker.dialog) + " did not come";
        player->Step(100); // a button takes a click 0.7 s after the one before
        if (taker.message && !Bring(taker.typed, taker.message))
            return NarrowString(taker.message) + " did not come";
        return std::string();
    }

    // A message over the new player's name: the name typed, and Return.
    bool Bring(const wchar_t* typed, const wchar_t* message) {
        GUIEdit* field = Field(*app, L"CreatePlayer", L"PlayerName");
        if (!field)
            return false;
        field->SetText(std::wstring(), true);
        player->Type(typed);
        player->Key(Platform::VK_RETURN);
        return player->StepUntil([&] { return IsShown(message); }, 100);
    }

    // The widget that must have the keys.
    Widget* KeysOf(const KeyTaker& taker) {
        if (taker.message)
            return DialogsManager::Instance().GetDialog(taker.message);
        return Field(*app, taker.dialog, taker.field);
    }

    // What a key reaching the taker would change: its field's text, the message up,
    // the current player.
    std::wstring State(const KeyTaker& taker) {
        GUIEdit* field = Field(*app, taker.dialog, taker.field);
        return (field ? field->text : L"?") + L"|" + (taker.message && IsShown(taker.message) ? L"up" : L"") +
               L"|" + PlayerManager::Instance().GetCurrentPlayerName();
    }

    // The taker answers a key as its own: a letter typed reaches the field, or
    // Return closes the message.
    std::string AnswersKeys(const KeyTaker& taker) {
        if (taker.message) {
            player->Key(Platform::VK_RETURN);
            player->Step(20);
            return IsShown(taker.message) ? "Return did not close " + NarrowString(taker.message) : "";
        }
        // (A name the field starts with is selected: the letter takes its place.)
        GUIEdit* field = Field(*app, taker.dialog, taker.field);
        const std::wstring before = field->text;
        player->Type(L"Q");
        return field->text != before && field->text.back() == L'Q' ? ""
                                                                   : "a letter typed did not reach the field";
    }

    // Every dialog over the taker answered by its button, the top one first.
    std::string AnswerWhatLiesOver(const KeyTaker& taker) {
        for (const Over* over : kAnswersTopFirst) {
            if ((taker.message && taker.message == std::wstring(over->dialog)) || !IsShown(over->dialog))
                continue;
            if (!player->ClickControl(over->dialog, over->button))
                return NarrowString(over->dialog) + " shows no " + NarrowString(over->button);
            if (!player->StepUntil([&] { return !IsShown(over->dialog); }, 300))
                return NarrowString(over->dialog) + " does not answer its " + NarrowString(over->button);
            player->Step(20);
        }
        return std::string();
    }

    // One row: the taker with the keys, the dialog over it, the way it is closed;
    // empty, or the fault.
    std::string Row(const KeyTaker& taker, const Over& over, Way way) {
        if (std::string fault = Open(taker); !fault.empty())
            return fault;
        if (app->widgetManager->focusWidget != KeysOf(taker))
            return "it does not have the keys as it comes";
        if (over.typed)
            Bring(over.typed, over.dialog);
        else
            player->Key(Platform::VK_ESCAPE);
        if (!player->StepUntil([&] { return IsShown(over.dialog); }, 300))
            return NarrowString(over.dialog) + " did not come";
        player->Step(100); // its veil and picture done, its buttons awake
        const std::wstring before = State(taker);
        player->Type(L"x");
        if (State(taker) != before)
            return "a letter typed under " + NarrowString(over.dialog) + " reached it";
        switch (way) {
        case Way::Button:
            player->ClickControl(over.dialog, over.button);
            break;
        case Way::Escape:
            player->Key(Platform::VK_ESCAPE);
            break;
        case Way::Return:
            player->Key(Platform::VK_RETURN);
            break;
        case Way::CloseButton:
            player->Post(Platform::WM_CLOSE);
            break;
        }
        player->Step(150);
        if (IsShown(over.dialog) && State(taker) != before)
            return std::string(WayName(way)) + " under " + NarrowString(over.dialog) + " reached it";
        if (std::string fault = AnswerWhatLiesOver(taker); !fault.empty())
            return fault;
        return AnswersKeys(taker);
    }

    // Back to the main menu with no dialog up (after a row that failed too).
    void CloseAll() {
        if (IsShown(L"ExitDialog")) {
            player->ClickControl(L"ExitDialog", L"No");
            player->StepUntil([] { return !IsShown(L"ExitDialog"); }, 300);
        }
        for (const wchar_t* message : {L"PlayerExist", L"WrongName"})
            if (IsShown(message)) {
                player->ClickControl(message, L"ok");
                player->Step(30);
            }
        for (const wchar_t* dialog : {L"CreatePlayer", L"RenamePlayer"})
            if (IsShown(dialog)) {
                player->ClickControl(dialog, L"cancel");
                player->Step(30);
            }
        player->Step(60);
    }

    std::unique_ptr<GameApp> app;
    std::unique_ptr<Player> player;
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope{session};
};

TEST_F(KeysGivenBack, WhenTheDialogOverThemCloses) {
    const struct {
        const KeyTaker& taker;
        const Over& over;
    } pairs[] = {
        {kNewName, kExitQuestion},         {kNewName, kEmptyNameMessage}, {kNewName, kTakenNameMessage},
        {kNewNameOfRename, kExitQuestion}, {kEmptyName, kExitQuestion},   {kTakenName, kExitQuestion},
    };
    int rows = 0;
    for (const auto& pair : pairs)
        for (Way way : {Way::Button, Way::Escape, Way::Return, Way::CloseButton}) {
            const std::string row =
                std::string(pair.taker.label) + " under " + pair.over.label + ", closed by " + WayName(way);
            const std::string fault = Row(pair.taker, pair.over, way);
            EXPECT_TRUE(fault.empty()) << row << ": " << fault;
            CloseAll();
            ASSERT_FALSE(IsShown(L"CreatePlayer") || IsShown(L"RenamePlayer") || IsShown(L"ExitDialog"))
                << "after " << row;
            ++rows;
        }
    EXPECT_EQ(rows, 24);
    EXPECT_EQ(PlayerManager::Instance().GetCurrentPlayerName(), L"Ann") << "no row made or renamed a player";
}

} // namespace
} // namespace KeysGivenBackTest
