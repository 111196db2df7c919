// Leaving the sample game while its save cannot be written (the save folder's place
// is taken by a file, which fails for every user, root too): each box that says
// the game could not be saved comes over the screen without the exit question,
// whose text says "Your progress is saved.", whichever way the game is left while
// the question is up: its "Yes" ("exit_game") or a stop from the system. And what
// stands in the way of the exit's save is moved aside, never waited on.
#include "SampleGame.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/Rect.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Kit;

namespace {

// The null platform with the picture the window shows kept, and that picture
// written down at every message box.
class BoxWatchingSystem : public Platform::NullSystem {
public:
    BoxWatchingSystem()
        : NullSystem(std::make_shared<Platform::ManualClock>(100000),
                     std::make_shared<Platform::MemorySettingsStore>()) {}
    int ShowMessageBox(const Platform::MessageBoxRequest& box) override {
        if (lastWindow)
            shownUnderBoxes.push_back({box.text, lastWindow->shownFrame});
        return NullSystem::ShowMessageBox(box);
    }
    struct Box {
        std::string text;
        std::vector<uint32_t> shown;
    };
    std::vector<Box> shownUnderBoxes;
};

// Runs the main loop's steps until `updates` more updates have run.
void RunUpdates(GameApp& app, int updates) {
    const int until = app.updateCount + updates;
    for (int step = 0; step < updates * 20 && app.updateCount < until && !app.shutdown; ++step) {
        bool updated = false;
        app.UpdateAppStep(&updated);
    }
}

// The places inside `area` where two pictures of one size differ.
std::vector<size_t> Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                const Rect& area) {
    std::vector<size_t> places;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (at < a.size() && at < b.size() && ((a[at] ^ b[at]) & 0xFFFFFF) != 0)
                places.push_back(at);
        }
    return places;
}

// The file that takes the save folder's place.
void BlockSaveFolder() {
    std::string folder = PlayerManager::Instance().GetSaveFolder();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    ASSERT_FALSE(folder.empty());
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
}

} // namespace

TEST(SampleGameExit, AFailedSaveIsToldOverTheScreenWithoutTheExitQuestion) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    for (const bool byYes : {true, false}) {
        SCOPED_TRACE(byYes ? "the question's Yes" : "a stop from the system");
        auto owned = std::make_unique<BoxWatchingSystem>();
        BoxWatchingSystem& system = *owned;
        std::unique_ptr<GameApp> app =
            SampleGame::Start([&owned](GameApp& game) { game.UseSystem(std::move(owned)); });
        ASSERT_FALSE(app->shutdown) << "the sample game did not start";
        ASSERT_NE(system.lastWindow, nullptr);
        Platform::NullWindow& window = *system.lastWindow;
        window.keepsShownFrame = true;
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
        RunUpdates(*app, 100);
        const std::vector<uint32_t> menu = window.shownFrame;

        CommandListener::Instance().PostCommand(L"quit");
        RunUpdates(*app, 200);
        GUIDialog* question = DialogsManager::Instance().GetDialog(L"ExitDialog");
        ASSERT_TRUE(question && question->IsShown());
        const std::vector<uint32_t> asked = window.shownFrame;
        // Where the question shows in the window.
        const Rect area = question->GetRect();
        const std::vector<size_t> questionPixels = Differences(menu, asked, window.shownWidth, area);
        ASSERT_GT(questionPixels.size(), static_cast<size_t>(area.width * area.height / 2));

        BlockSaveFolder();
        if (byYes) {
            CommandListener::Instance().PostCommand(L"exit_game");
            app->Start();
        } else {
            app->Shutdown();
        }
        EXPECT_TRUE(app->shutdown);
        int failures = 0;
        for (const BoxWatchingSystem::Box& box : system.shownUnderBoxes) {
            if (box.text.find("could not be saved") == std::string::npos)
                continue;
            ++failures;
            // Of the question's pixels, those the window still shows as it did: all
            // of them when the question is still there; a fifth without it (the
            // screen behind shares its panel's cream).
            size_t kept = 0;
            for (size_t at : questionPixels)
                kept += at < box.shown.size() && ((box.shown[at] ^ asked[at]) & 0xFFFFFF) == 0;
            EXPECT_LT(kept, questionPixels.size() / 2) << box.text;
        }
        EXPECT_GT(failures, 0) << "the save did not fail";
        app.reset();
    }
}

// A pipe at the save's temporary name, nobody reading it: the exit's save made the
// temporary file by opening what stood there, and waited for a reader that never
// came (a second SIGTERM ended the game, unsaved). The pipe now goes aside, told,
// and the exit saves. Should the exit wait on the pipe all the same, a watcher opens
// it for reading after a generous bound, so that the test fails instead of hanging.
TEST(SampleGameExit, APipeAtTheSavesTemporaryNameGoesAsideToldAndTheExitSaves) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = SampleGame::Start();
    ASSERT_FALSE(app->shutdown) << "the sample game did not start";
    SampleGame::LoadToMainMenu(*app);
    ASSERT_TRUE(app->loaded);
    const std::string save = PlayerManager::Instance().GetSaveFilePath();
    const std::string temporary = save + ".tmp";
    std::filesystem::create_directories(std::filesystem::path(save).parent_path());
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    const std::string logFile = save + ".log";
    ASSERT_TRUE(SetDebugLogFile(logFile));

    std::mutex mutex;
    std::condition_variable ended;
    bool exited = false;
    bool waitedOnThePipe = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, std::chrono::seconds(20), [&] { return exited; }))
            return;
        struct stat info {};
        if (::lstat(temporary.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
            return;
        waitedOnThePipe = true;
        const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK);
        ended.wait(lock, [&] { return exited; });
        if (reader >= 0)
            ::close(reader);
    });
    app->Shutdown(); // as SIGTERM ends the game
    {
        std::lock_guard<std::mutex> lock(mutex);
        exited = true;
    }
    ended.notify_all();
    watcher.join();
    SetDebugLogFile("");
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();

    EXPECT_TRUE(app->shutdown);
    // The watcher's read comes only after its bound, whatever the machine's speed: a
    // slow exit that then moves the pipe aside passes all the same.
    EXPECT_NE(log.str().find("Save file: " + temporary +
                             " is a pipe in the way of the write; it is moved aside to " + temporary +
                             ".unreadable\n"),
              std::string::npos)
        << (waitedOnThePipe ? "the exit waited on the pipe until the watcher read it\n" : "") << log.str();
    struct stat aside {};
    EXPECT_TRUE(::lstat((temporary + ".unreadable").c_str(), &aside) == 0 && S_ISFIFO(aside.st_mode));
    EXPECT_TRUE(std::filesystem::is_regular_file(save)) << "the exit did not save";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    app.reset();
}
