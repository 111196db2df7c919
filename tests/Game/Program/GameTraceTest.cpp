// The game's trace (KIT_GAME_TRACE) on the sample game's main menu: each dialog
// shown or hidden is told once, whichever way it went, and looks that find
// nothing changed write nothing.

#include "SampleGame.h"

#include "Game/Program/GameTrace.h"
#include "libCore/GameSession.h"
#include "libCore/scene/DialogsManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kit;

// The trace's lines without their update numbers.
std::vector<std::string> Lines(std::FILE* file) {
    std::vector<std::string> lines;
    std::rewind(file);
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        const size_t colon = text.find(": ");
        text = colon == std::string::npos ? text : text.substr(colon + 2);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(text);
    }
    std::fseek(file, 0, SEEK_END);
    return lines;
}

TEST(GameTrace, TellsEachDialogShownOrHiddenOnce) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::Start();
    ASSERT_FALSE(app->shutdown) << "the sample game did not start";
    SampleGame::LoadToMainMenu(*app);
    ASSERT_TRUE(app->loaded);
    for (int step = 0; step < 2000 && !app->Screens().GetActiveScreen(); ++step) {
        bool updated = false;
        app->UpdateAppStep(&updated);
    }
    ASSERT_NE(app->Screens().GetActiveScreen(), nullptr);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Game::GameTrace trace(*app, file); // closes the file
    trace.Update();
    const size_t first = Lines(file).size();
    trace.Update();
    EXPECT_EQ(Lines(file).size(), first) << "nothing changed";

    DialogsManager& dialogs = DialogsManager::Instance();
    const auto step = [&](const std::function<void()>& change) {
        change();
        trace.Update();
        trace.Update();
    };
    step([&] { dialogs.ShowDialog(L"ExitDialog"); });
    step([&] { dialogs.ShowDialog(L"MenuOption"); });
    step([&] { dialogs.HideDialog(L"ExitDialog"); });
    // Shown and hidden between two looks: nothing to tell.
    step([&] {
        dialogs.ShowDialog(L"ExitDialog");
        dialogs.HideDialog(L"ExitDialog");
    });
    // The dialogs read again hide the one shown.
    step([&] { dialogs.LoadDialogs(L""); });
    step([&] { dialogs.ShowDialog(L"ExitDialog"); });
    const std::vector<std::string> lines = Lines(file);
    // A dialog with a question the game words as it asks tells it as it reads.
    const std::string asks =
        "dialog ExitDialog asks: ^ALIGN:CENTER^Close Shop Town?^ENDLINE^Your progress is saved.";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(first), lines.end()),
              (std::vector<std::string>{"dialog ExitDialog shown", asks, "dialog MenuOption shown",
                                        "dialog ExitDialog hidden", "dialog MenuOption hidden",
                                        "dialog ExitDialog shown", asks}));
}

} // namespace
