// A child process saving in a loop is killed at random moments; after every kill the
// save file loads and holds one whole generation of the players, never a mix. Every
// tenth child is killed only after it has reported a finished save, so that the run
// sees the save file advance however slow the machine is.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kit;

namespace {

constexpr int kPlayers = 8;
constexpr int kDays = 3;

SaveFileSettings SettingsIn(const TemporaryFolder& folder) {
    SaveFileSettings settings;
    settings.rootFolder = folder.Join("data");
    return settings;
}

// The sample players of a generation have points generation + i + 0.5.
int GenerationOf(const PlayerManager& manager) {
    return static_cast<int>(manager.GetPlayerAt(0)->GetPoints());
}

// The child writes "r" once it has read the save file and "s" after each save; the
// parent may have stopped listening, so a closed pipe must not end the child.
[[noreturn]] void SaveUntilKilled(const TemporaryFolder& folder, int readyPipe) {
    ::signal(SIGPIPE, SIG_IGN);
    HSDB scores;
    PlayerManager manager(scores, SettingsIn(folder));
    PlayerManagerServices quiet;
    quiet.log = [](const std::string&) {};
    manager.SetServices(quiet);
    if (!manager.LoadPlayers())
        _exit(3);
    int generation = GenerationOf(manager);
    if (::write(readyPipe, "r", 1) != 1)
        _exit(4);
    for (;;) {
        FillWithSamplePlayers(manager, kPlayers, kDays, ++generation);
        if (!manager.SavePlayers())
            _exit(5);
        (void)!::write(readyPipe, "s", 1);
    }
}

} // namespace

TEST(SaveFileKill, AKillAtAnyMomentLeavesTheOldOrTheNewStateWhole) {
    TemporaryFolder folder("progress_kill");
    {
        HSDB scores;
        PlayerManager manager(scores, SettingsIn(folder));
        FillWithSamplePlayers(manager, kPlayers, kDays, 0);
        ASSERT_TRUE(manager.SavePlayers());
    }
    std::mt19937 random(35);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int lastGeneration = 0;
    int advanced = 0;
    for (int kill = 0; kill < 100; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveUntilKilled(folder, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        bool started = ::read(ready[0], &byte, 1) == 1;
        const bool waitForASave = kill % 10 == 0;
        if (started && waitForASave)
            started = ::read(ready[0], &byte, 1) == 1 && byte == 's';
        if (started)
            ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ASSERT_TRUE(started) << "the child could not read the save after kill " << kill;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        HSDB scores;
        PlayerManager reader(scores, SettingsIn(folder));
        ASSERT_TRUE(reader.LoadPlayers()) << "after kill " << kill;
        ASSERT_EQ(reader.GetPlayerCount(), static_cast<size_t>(kPlayers));
        int generation = GenerationOf(reader);
        EXPECT_GE(generation, lastGeneration) << "after kill " << kill;
        HSDB expectedScores;
        PlayerManager expected(expectedScores);
        FillWithSamplePlayers(expected, kPlayers, kDays, generation);
        for (size_t i = 0; i < kPlayers; ++i)
            ASSERT_EQ(*reader.GetPlayerAt(i), *expected.GetPlayerAt(i))
                << "kill " << kill << ", player " << i;
        advanced += generation > lastGeneration;
        lastGeneration = generation;
    }
    // The children did save between the kills: at least every tenth one did.
    EXPECT_GE(advanced, 10);
}
