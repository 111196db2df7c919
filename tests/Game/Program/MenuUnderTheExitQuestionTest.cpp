// The main menu under the exit question, in the game's own program on the sample
// data: the window's close button or Escape through the menu's first second and
// each of its menu switches (every one of a switch's first updates, then every
// tenth), the question answered No or with
// Escape. Each row must end with one menu's buttons shown, and its switches
// working: Players, Back, Play. A close before the menu exists is dropped.

#include "Framework/Util/StringUtil.h"
#include "Game/Screens/MainMenu/MainMenu.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

#include <string>

// Named apart: the tests of this folder are compiled as one unit.
namespace MenuUnderTheExitQuestionTest {
namespace {

using namespace Kit;
using Player = SampleGame::WindowInput;

constexpr int kOneSecond = 100;
// A button takes a click 0.7 s after the one before.
constexpr int kClickApart = 75;
// The timings of a switch: each of its first updates, then every tenth.
const int kTimings[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 99};

const wchar_t* const kMenus[] = {MainMenu::FirstMenuLayer, MainMenu::PlayMenuLayer, MainMenu::PlayerLayer};

bool IsUp(const wchar_t* dialog) {
    return DialogsManager::Instance().IsDialogUp(dialog);
}

// The menus whose buttons are on the window, joined by "+"; empty when none.
std::string MenusShown(GameApp& app) {
    std::string shown;
    Screen* screen = SampleGame::ActiveScreen(app);
    if (!screen || screen->GetName() != L"MainMenu")
        return "(not the main menu)";
    for (const wchar_t* menu : kMenus)
        if (Layer* layer = screen->GetLayer(menu); layer && layer->manager)
            shown += (shown.empty() ? "" : "+") + NarrowString(menu);
    return shown;
}

// How the question is asked.
enum class Ask { CloseButton, Escape };
const char* AskName(Ask ask) {
    return ask == Ask::CloseButton ? "the close button" : "Escape";
}
// How it is answered: No, Escape and then No (Escape alone leaves it up), Yes
// (the game ends).
enum class Answer { No, Escape, Yes };
const char* AnswerName(Answer answer) {
    return answer == Answer::No ? "No" : answer == Answer::Escape ? "Escape" : "Yes";
}

// A switch of the menu by a click on a menu's button.
struct Switch {
    const wchar_t* from;   // the menu it begins on
    const wchar_t* button; // the button clicked there
};

const Switch kSwitches[] = {
    {MainMenu::FirstMenuLayer, L"Players"},
    {MainMenu::FirstMenuLayer, L"Play"},
    {MainMenu::PlayerLayer, L"Back"},
};

class MenuUnderTheExitQuestion : public ::testing::Test {
protected:
    void SetUp() override {
        Begin();
        player->Step(kOneSecond);
    }
    void TearDown() override { End(); }
    void Begin(const std::function<void(Player&)>& beforeLoad = nullptr) {
        app = SampleGame::Start([](GameApp& game) {
            game.Startup().Add(StartupStep::Progress, [] { PlayerManager::Instance().CreatePlayer(L"Ann"); });
        });
        app->paintInterval = 100;
        player = std::make_unique<Player>(*app);
        if (beforeLoad)
            beforeLoad(*player);
        SampleGame::LoadToMainMenu(*app);
    }
    void End() {
        player.reset();
        if (app)
            app->Shutdown();
        app.reset();
    }

    // A button of the menu shown clicked (the menus share names: Back); false when
    // it has none of that name.
    bool Click(const wchar_t* button) {
        Screen* screen = SampleGame::ActiveScreen(*app);
        Layer* menu = screen ? screen->GetCurrentLayer() : nullptr;
        Control* control = menu ? menu->GetControl(button) : nullptr;
        if (!control || !control->widget)
            return false;
        const Point at = control->widget->GetAbsPos();
        player->Click(at.x + control->widget->width / 2, at.y + control->widget->height / 2);
        return true;
    }

    // The menu's button clicked, and the menu it leads to shown alone a second
    // later; empty, or the fault.
    std::string Goes(const wchar_t* button, const wchar_t* to) {
        if (!Click(button))
            return "no button " + NarrowString(button) + " on " + MenusShown(*app);
        player->Step(kClickApart);
        const std::string shown = MenusShown(*app);
        return shown == NarrowString(to)
                   ? std::string()
                   : NarrowString(button) + " showed " + shown + ", not " + NarrowString(to);
    }

    // Gets to a menu from the first menu.
    std::string GoTo(const wchar_t* menu) {
        if (menu == std::wstring(MainMenu::PlayerLayer))
            return Goes(L"Players", MainMenu::PlayerLayer);
        return std::string();
    }

    void AskToLeave(Ask ask) {
        if (ask == Ask::CloseButton)
            player->Post(Platform::WM_CLOSE);
        else
            player->Key(Platform::VK_ESCAPE);
    }

    // The question, once up, answered; empty, or the fault.
    std::string Answered(Answer answer) {
        if (!player->StepUntil([] { return IsUp(L"ExitDialog"); }, 3 * kOneSecond))
            return "the question did not come";
        player->Step(kClickApart); // its veil and picture done, its buttons awake
        if (answer == Answer::Escape) {
            // Escape over the question is the close button again: it stays up.
            player->Key(Platform::VK_ESCAPE);
            player->Step(kClickApart);
            if (!IsUp(L"ExitDialog"))
                return "Escape took the question away";
        }
        player->ClickControl(L"ExitDialog", answer == Answer::Yes ? L"Yes" : L"No");
        if (answer == Answer::Yes)
            return player->StepUntil([this] { return app->shutdown.load(); }, 3 * kOneSecond)
                       ? ""
                       : "the game did not end";
        if (!player->StepUntil([] { return !IsUp(L"ExitDialog"); }, 3 * kOneSecond))
            return "the question did not go";
        player->Step(kOneSecond);
        return std::string();
    }

    // The question asked `at` updates after whatever came before, and answered:
    // the game ended by Yes, else its menus working; empty, or the fault.
    std::string AskedAndAnswered(int at, Ask ask, Answer answer) {
        player->Step(at);
        AskToLeave(ask);
        if (std::string fault = Answered(answer); !fault.empty() || answer == Answer::Yes)
            return fault;
        return MenusWork();
    }

    // One menu shown, and Players, Back, Play and Back taking the player round
    // them to the first menu; empty, or the fault.
    std::string MenusWork() {
        if (app->shutdown)
            return "the game ended";
        std::string shown = MenusShown(*app);
        if (shown != NarrowString(MainMenu::FirstMenuLayer) && shown != NarrowString(MainMenu::PlayerLayer) &&
            shown != NarrowString(MainMenu::PlayMenuLayer))
            return "the menus shown: " + shown;
        if (shown != NarrowString(MainMenu::FirstMenuLayer))
            if (std::string fault = Goes(L"Back", MainMenu::FirstMenuLayer); !fault.empty())
                return fault;
        for (const auto& [button, to] :
             {std::pair{L"Players", MainMenu::PlayerLayer}, std::pair{L"Back", MainMenu::FirstMenuLayer},
              std::pair{L"Play", MainMenu::PlayMenuLayer}, std::pair{L"Back", MainMenu::FirstMenuLayer}})
            if (std::string fault = Goes(button, to); !fault.empty())
                return fault;
        return std::string();
    }

    std::string Row(const Switch& change, int at, Ask ask, Answer answer) {
        if (std::string fault = GoTo(change.from); !fault.empty())
            return fault;
        Click(change.button);
        return AskedAndAnswered(at, ask, answer);
    }

    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope{session};
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Player> player;
};

// The game started afresh (as it starts again from its save after a Yes) for
// each row: a few timings of the menu's first second.
TEST_F(MenuUnderTheExitQuestion, AsItComesIn) {
    for (Ask ask : {Ask::CloseButton, Ask::Escape})
        for (Answer answer : {Answer::No, Answer::Escape, Answer::Yes})
            for (int at : {0, 1, 30, kOneSecond - 1}) {
                End();
                Begin();
                EXPECT_EQ(AskedAndAnswered(at, ask, answer), "")
                    << AskName(ask) << " " << at << " updates into the menu's first second, answered "
                    << AnswerName(answer);
            }
}

TEST_F(MenuUnderTheExitQuestion, ThroughItsSwitches) {
    int faults = 0;
    for (const Switch& change : kSwitches)
        for (Ask ask : {Ask::CloseButton, Ask::Escape})
            for (Answer answer : {Answer::No, Answer::Escape})
                for (int at : kTimings) {
                    if (faults == 5)
                        return;
                    const std::string fault = Row(change, at, ask, answer);
                    EXPECT_TRUE(fault.empty())
                        << NarrowString(change.button) << " on " << NarrowString(change.from) << ", "
                        << AskName(ask) << " " << at << " updates on, answered " << AnswerName(answer) << ": "
                        << fault;
                    faults += fault.empty() ? 0 : 1;
                    ASSERT_FALSE(app->shutdown);
                }
}

// The close button (and Escape) while the game loads, before there is a menu to
// ask over: nothing is asked, and the menu comes as it comes for a player who
// did not close.
TEST_F(MenuUnderTheExitQuestion, CloseBeforeTheMenuExistsIsDropped) {
    for (Ask ask : {Ask::CloseButton, Ask::Escape}) {
        End();
        Begin([ask](Player& hand) {
            if (ask == Ask::CloseButton) {
                hand.Post(Platform::WM_CLOSE);
            } else {
                hand.Post(Platform::WM_KEYDOWN, Platform::VK_ESCAPE);
                hand.Post(Platform::WM_KEYUP, Platform::VK_ESCAPE);
            }
        });
        player->Step(kOneSecond);
        EXPECT_FALSE(IsUp(L"ExitDialog")) << AskName(ask);
        EXPECT_EQ(MenusWork(), "") << AskName(ask);
    }
}

} // namespace
} // namespace MenuUnderTheExitQuestionTest
