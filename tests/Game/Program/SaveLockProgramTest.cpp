// The game's own program on the sample data and the null platform, one copy
// running with its save lock as a player finds it: the lock replaced under the
// running game, and the boxes of a save that did not load saying what is true; a
// save past the file-size limit told as such.
#include "Game/Progress/PlayerManager.h"
#include "Platform/FileSizeLimit.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/AtomicFile.h"
#include "libCore/Conversions.h"
#include "libCore/GameSession.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace SaveLockProgramTest {
namespace {

using namespace Kit;

// The null platform, with something done as each box comes (before it is
// answered).
class BoxHookSystem : public Platform::NullSystem {
public:
    BoxHookSystem()
        : NullSystem(std::make_shared<Platform::ManualClock>(100000),
                     std::make_shared<Platform::MemorySettingsStore>()) {}
    int ShowMessageBox(const Platform::MessageBoxRequest& box) override {
        if (onBox)
            onBox(box);
        return NullSystem::ShowMessageBox(box);
    }
    std::function<void(const Platform::MessageBoxRequest&)> onBox;
};

// The sample game, one copy with the lock of its saves, up to its main menu.
std::unique_ptr<GameApp> StartLocked(BoxHookSystem*& system) {
    auto owned = std::make_unique<BoxHookSystem>();
    system = owned.get();
    std::unique_ptr<GameApp> app = SampleGame::Start([&owned](GameApp& game) {
        game.singleInstance = true;
        game.UseSystem(std::move(owned));
    });
    if (!app->shutdown)
        SampleGame::LoadToMainMenu(*app);
    return app;
}

// The save file the sample Config.xml names, below the test's data folder.
std::string SamplePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    return std::string(data ? data : "") + "/Quillon Games/Shop Town/SaveSlots.qz";
}

bool Shown(const wchar_t* dialog) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

// A file's bytes; empty for what is no regular file.
std::string Contents(const std::string& path) {
    if (!std::filesystem::is_regular_file(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The players a save file holds, read as the game reads it.
std::vector<std::wstring> SavedPlayers(const std::string& path) {
    HSDB scores;
    PlayerManager reader(scores);
    std::vector<std::wstring> names;
    if (reader.ReadPlayersFile(path, true))
        for (size_t i = 0; i < reader.GetPlayerCount(); ++i)
            names.push_back(reader.GetPlayerAt(i)->GetName());
    return names;
}

// The texts of the boxes from the `from`th on, one after another.
std::string BoxesFrom(const Platform::NullSystem& system, size_t from) {
    std::string texts;
    for (size_t i = from; i < system.messageBoxes.size(); ++i)
        texts += "[" + system.messageBoxes[i].text + "]\n";
    return texts;
}

} // namespace

// A first start; the lock of the saves replaced by a folder under the running game
// (or its file removed and taken by another copy); then a player made in the main
// menu's dialog, typed as a person types: the player is told at once in a box what
// is lost and why, and again as the game ends, with nothing written. A folder
// removed before the end: the lock is taken again and the exit saves the player.
TEST(SaveLock, ALockLostUnderTheRunningGameIsToldWhenAPlayerIsMade) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    const struct {
        const char* way;
        const char* told;      // in the box when the player is made
        bool removedBeforeEnd; // what stands at the lock's name goes before the end
    } ways[] = {
        {"a folder, left there", "The lock of the saved games is lost (it is a folder)", false},
        {"a folder, removed before the end", "The lock of the saved games is lost (it is a folder)", true},
        {"removed and taken by another copy", "Another copy of the game has taken the lock", false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        std::filesystem::remove_all(std::filesystem::path(SamplePath()).parent_path());
        BoxHookSystem* system = nullptr;
        std::unique_ptr<GameApp> app = StartLocked(system);
        ASSERT_TRUE(app->loaded);
        ASSERT_EQ(app->CheckInstanceLock(), Platform::InstanceLock::Standing::Held);
        SampleGame::WindowInput input(*app);
        ASSERT_TRUE(input.StepUntil([] { return Shown(L"CreatePlayer"); }, 300));
        input.Step(100);

        const std::string lock = app->InstanceLockFile();
        ASSERT_EQ(lock, SamplePath() + ".lock");
        std::filesystem::remove(lock);
        Platform::InstanceLock other;
        if (std::string(w.way).find("folder") != std::string::npos)
            std::filesystem::create_directory(lock);
        else
            ASSERT_EQ(other.Acquire(lock), Platform::InstanceLock::Result::Acquired);
        const size_t before = system->messageBoxes.size();
        const std::string saved = Contents(SamplePath());
        ASSERT_TRUE(input.ClickControl(L"CreatePlayer", L"PlayerName"));
        input.Type(L"Ann New");
        input.Key(Platform::VK_RETURN);
        input.Step(20);
        ASSERT_EQ(PlayerManager::Instance().GetCurrentPlayerName(), L"Ann New");
        const std::string made = BoxesFrom(*system, before);
        ASSERT_EQ(system->messageBoxes.size(), before + 1) << made;
        EXPECT_NE(made.find(w.told), std::string::npos) << made;
        EXPECT_NE(made.find(lock), std::string::npos) << made;
        EXPECT_NE(made.find("nothing is saved in this one. Not saved: Ann New."), std::string::npos) << made;
        EXPECT_EQ(Contents(SamplePath()), saved);

        if (w.removedBeforeEnd)
            std::filesystem::remove(lock);
        const size_t atEnd = system->messageBoxes.size();
        app->Shutdown(); // as SIGTERM ends the game
        const std::string ended = BoxesFrom(*system, atEnd);
        app.reset();
        if (w.removedBeforeEnd) {
            EXPECT_EQ(ended, "");
            EXPECT_EQ(SavedPlayers(SamplePath()), std::vector<std::wstring>{L"Ann New"});
        } else {
            EXPECT_NE(ended.find("The game ends without saving. Not saved: Ann New."), std::string::npos)
                << ended;
            EXPECT_EQ(Contents(SamplePath()), saved);
        }
    }
}

// A save that does not load, as the game starts: its box promises only what is
// done, and says so when starting afresh cannot be done, whose box then says why
// and what to do before the game ends. Rows: every aside name taken (the first box
// names none, "Yes" brings the reason and the game ends, the file as it was); the
// name the box gave taken while it waits (the name used is told); a link to a
// folder (told as a link, put aside as one); the lock lost while the box waits.
TEST(SaveLock, TheBoxesOfASaveThatDidNotLoadSayWhatIsTrue) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    const std::string save = SamplePath();
    const std::string damaged = DamagedPathOf(save);
    const struct {
        const char* what;
        std::function<void()> make;
        std::function<void(const Platform::MessageBoxRequest&)> whileAsked; // as the first box waits
        std::vector<const char*> first;                                     // in the first box
        const char* notInFirst;
        std::vector<const char*> second; // in the later ones, or none
        bool ends;
    } rows[] = {
        {"every aside name taken",
         [&] {
             std::ofstream(save) << "damaged";
             std::ofstream(damaged) << "1";
             for (int n = 2; n <= 1000; ++n)
                 std::ofstream(damaged + "." + std::to_string(n)) << n;
         },
         nullptr,
         {"are damaged", "first move ", "every name to keep the old one is taken"},
         "damaged)",
         {"cannot start afresh", "(every aside name is taken)", "Move the old copies",
          "The game ends now without saving"},
         true},
        {"the name given taken meanwhile",
         [&] { std::ofstream(save) << "damaged"; },
         [&](const Platform::MessageBoxRequest&) { std::ofstream(damaged) << "meanwhile"; },
         {"are damaged", "the old file is kept as "},
         nullptr,
         {"kept as ", ".damaged.2."},
         false},
        {"a link to a folder",
         [&] {
             std::filesystem::create_directory(save + ".synced");
             std::filesystem::create_symlink(save + ".synced", save);
         },
         nullptr,
         {"are a link to ", ".synced (it is a folder)", "never saves through a link", "the link is kept as "},
         "damaged",
         {},
         false},
        {"the lock lost meanwhile",
         [&] { std::ofstream(save) << "damaged"; },
         [&](const Platform::MessageBoxRequest&) {
             std::filesystem::remove(save + ".lock");
             std::filesystem::create_directory(save + ".lock");
         },
         {"are damaged", "the old file is kept as "},
         nullptr,
         {"The lock of the saved games is lost (it is a folder)", "cannot start afresh", "(it is a folder)",
          "The game ends now without saving"},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(std::filesystem::path(save).parent_path());
        std::filesystem::create_directories(std::filesystem::path(save).parent_path());
        row.make();
        const std::string bytes = Contents(save);
        auto owned = std::make_unique<BoxHookSystem>();
        BoxHookSystem& system = *owned;
        system.messageBoxButton = 0; // Yes
        bool first = true;
        system.onBox = [&](const Platform::MessageBoxRequest& box) {
            if (first && row.whileAsked)
                row.whileAsked(box);
            first = false;
        };
        std::unique_ptr<GameApp> app = SampleGame::Start([&owned](GameApp& game) {
            game.singleInstance = true;
            game.UseSystem(std::move(owned));
        });
        // Loaded to the main menu, or ended from the box's answer meanwhile.
        app->StartLoadingThread();
        app->mainLoopRunning = true;
        ASSERT_TRUE(SampleGame::RunUntil(*app, [&] { return app->loaded || app->shutdown; }));
        int updates = 0;
        SampleGame::RunUntil(*app, [&] { return app->shutdown || ++updates > 300; });
        const std::string boxes = BoxesFrom(system, 0);
        EXPECT_GE(system.messageBoxes.size(), row.second.empty() ? 1u : 2u) << boxes;
        const std::string asked = system.messageBoxes.empty() ? "" : system.messageBoxes[0].text;
        for (const char* part : row.first) {
            EXPECT_NE(asked.find(part), std::string::npos) << part << " in\n" << boxes;
        }
        if (row.notInFirst) {
            EXPECT_EQ(asked.find(row.notInFirst), std::string::npos) << boxes;
        }
        const std::string later = BoxesFrom(system, 1);
        for (const char* part : row.second) {
            EXPECT_NE(later.find(part), std::string::npos) << part << " in\n" << boxes;
        }
        if (row.second.empty()) {
            EXPECT_EQ(later, "");
        }
        EXPECT_EQ(app->shutdown, row.ends) << boxes;
        if (row.ends) {
            EXPECT_EQ(Contents(save), bytes);
        }
        // Starting afresh without the lock names the lock and its state, not the
        // save as what could not be put aside.
        if (std::string(row.what) == "the lock lost meanwhile") {
            std::string afresh;
            for (const auto& box : system.messageBoxes)
                if (box.text.find("cannot start afresh") != std::string::npos)
                    afresh = box.text;
            EXPECT_NE(afresh.find("does not hold the lock of the saved games (it is a folder):\n" + save +
                                  ".lock\n"),
                      std::string::npos)
                << afresh;
            EXPECT_EQ(afresh.find("could not be put aside"), std::string::npos) << afresh;
        }
        if (std::string(row.what) == "a link to a folder") {
            EXPECT_TRUE(std::filesystem::is_symlink(save + ".link"));
        }
        app->Shutdown();
        app.reset();
    }
}

// A player made under a file-size limit smaller than the save: the retry box gives
// the limit as the reason and says what helps (the limit raised, not room made on
// the disk); the limit raised while it waits, its Retry saves the player.
TEST(SaveLock, ASaveOverTheFileSizeLimitIsToldAsSuchAndRetriedOnceRaised) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::filesystem::remove_all(std::filesystem::path(SamplePath()).parent_path());
    BoxHookSystem* system = nullptr;
    std::unique_ptr<GameApp> app = StartLocked(system);
    ASSERT_TRUE(app->loaded);
    SampleGame::WindowInput input(*app);
    ASSERT_TRUE(input.StepUntil([] { return Shown(L"CreatePlayer"); }, 300));
    input.Step(100);

    Platform::LetWritesPastTheSizeLimitFail();
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    small.rlim_cur = 100;         // bytes: less than any save
    system->messageBoxButton = 0; // Retry
    std::vector<std::string> asked;
    system->onBox = [&](const Platform::MessageBoxRequest& box) {
        asked.push_back(box.text);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
    };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(input.ClickControl(L"CreatePlayer", L"PlayerName"));
    input.Type(L"Ann New");
    input.Key(Platform::VK_RETURN);
    input.Step(20);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("could not be saved"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("the file-size limit (ulimit -f) is 100 bytes"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("raise it"), std::string::npos) << asked[0];
    EXPECT_EQ(asked[0].find("Make room"), std::string::npos) << asked[0];
    EXPECT_EQ(SavedPlayers(SamplePath()), std::vector<std::wstring>{L"Ann New"});
    app->Shutdown();
    app.reset();
}

namespace {

// The exit question's text as the dialog shows it.
std::string ExitQuestion(const wchar_t* dialog = L"ExitDialog") {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    GUILabel* question = found ? found->GetControlWidget<GUILabel>(L"question") : nullptr;
    return question ? WideToUtf8(question->GetText()) : std::string("(no question)");
}

} // namespace

// The exit question tells the truth: a copy that saves asks as it always did; one
// that knows the player's progress would stay unsaved says so in the game's own
// dialog, why and whose, as the box at the exit does. A first start, a player made
// in the main menu's dialog with the save kept from being written (the lock
// replaced by a folder under the running game, taken by another copy, a write
// past the file-size limit), the boxes answered, then Escape; the day's question
// the same. A folder removed before the question: the lock is taken again, and the
// exit would save.
TEST(SaveLock, TheExitQuestionSaysWhatIsNotSaved) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    const std::string saved = "^ALIGN:CENTER^Close Shop Town?^ENDLINE^Your progress is saved.";
    Platform::LetWritesPastTheSizeLimitFail();
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const struct {
        const char* way;
        const char* why; // in the question; none: the question as it always was
    } ways[] = {
        {"nothing kept from being written", nullptr},
        {"a folder at the lock", "the lock of the saved games is lost (it is a folder)"},
        {"a folder at the lock, removed before the question", nullptr},
        {"the lock taken by another copy", "another copy of the game has taken the lock of the saved games"},
        {"a write past the file-size limit",
         "the last save could not be written (File too large: the file-size limit (ulimit -f) is 100 bytes)"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const std::string way = w.way;
        std::filesystem::remove_all(std::filesystem::path(SamplePath()).parent_path());
        BoxHookSystem* system = nullptr;
        std::unique_ptr<GameApp> app = StartLocked(system);
        ASSERT_TRUE(app->loaded);
        system->messageBoxButton = 1; // Cancel, for a retry
        SampleGame::WindowInput input(*app);
        ASSERT_TRUE(input.StepUntil([] { return Shown(L"CreatePlayer"); }, 300));
        input.Step(100);
        const std::string lock = app->InstanceLockFile();
        Platform::InstanceLock other;
        if (way.find("folder") != std::string::npos) {
            std::filesystem::remove(lock);
            std::filesystem::create_directory(lock);
        } else if (way.find("another copy") != std::string::npos) {
            std::filesystem::remove(lock);
            ASSERT_EQ(other.Acquire(lock), Platform::InstanceLock::Result::Acquired);
        } else if (way.find("size limit") != std::string::npos) {
            rlimit small = unlimited;
            small.rlim_cur = 100;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const size_t before = system->messageBoxes.size();
        ASSERT_TRUE(input.ClickControl(L"CreatePlayer", L"PlayerName"));
        input.Type(L"Ann New");
        input.Key(Platform::VK_RETURN);
        input.Step(20);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        const bool keptFromWriting = way.find("nothing") == std::string::npos;
        EXPECT_EQ(system->messageBoxes.size(), before + (keptFromWriting ? 1 : 0))
            << BoxesFrom(*system, before);
        if (way.find("removed") != std::string::npos)
            std::filesystem::remove(lock);

        input.Key(Platform::VK_ESCAPE);
        ASSERT_TRUE(input.StepUntil([] { return Shown(L"ExitDialog"); }, 100));
        const std::string asked = ExitQuestion();
        if (!w.why) {
            EXPECT_EQ(asked, saved);
        } else {
            EXPECT_EQ(asked, "^ALIGN:CENTER^Close Shop Town?^ENDLINE^Your progress is NOT saved: " +
                                 std::string(w.why) + ".^ENDLINE^Not saved: Ann New.");
            // Asked over a day not over yet.
            app->PrepareExitQuestion(L"ExitDialogShure", true);
            EXPECT_NE(ExitQuestion(L"ExitDialogShure")
                          .find("Today's day is lost, and your progress is NOT saved: " + std::string(w.why) +
                                ".^ENDLINE^Not saved: Ann New."),
                      std::string::npos)
                << ExitQuestion(L"ExitDialogShure");
        }
        app->Shutdown();
        app.reset();
    }
}

} // namespace SaveLockProgramTest
