// The manager tells of every file it writes or moves that it may read again, so
// that a replay reads those back as it wrote them rather than as its recording
// did.
#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/AtomicFile.h"
#include "libCore/WriteTestFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Kit;

TEST(WrittenFiles, EverySaveAndBackupWrittenOrMovedIsTold) {
    TemporaryFolder folder("written_files");
    HSDB scores;
    PlayerManager manager(scores);
    std::vector<std::string> told;
    PlayerManagerServices services;
    services.log = [](const std::string&) {};
    services.fileWritten = [&told](const std::string& path) { told.push_back(path); };
    manager.SetServices(services);
    const std::string path = folder.Join("SaveSlots.xml");
    using Told = std::vector<std::string>;

    FillWithSamplePlayers(manager, 1, 2, 1);
    ASSERT_TRUE(manager.WritePlayersFile(path, false));
    EXPECT_EQ(told, Told{path}) << "a first save";

    told.clear();
    ASSERT_TRUE(manager.WritePlayersFile(path, false));
    EXPECT_EQ(told, (Told{path, BackupPathOf(path)})) << "a save over a sound one, which becomes the backup";

    // A damaged file is set aside under a name that is never read again.
    told.clear();
    ASSERT_TRUE(WriteTestFile(path, "damaged", 0600));
    ASSERT_TRUE(manager.WritePlayersFile(path, false));
    EXPECT_EQ(told, Told{path}) << "a save over a damaged file";

    // A file that did not load, with no backup, moved aside as the player starts afresh.
    told.clear();
    std::filesystem::remove(BackupPathOf(path));
    ASSERT_TRUE(WriteTestFile(path, "damaged", 0600));
    EXPECT_FALSE(manager.ReadPlayersFile(path, false));
    EXPECT_TRUE(told.empty()) << "a read writes nothing";
    ASSERT_TRUE(manager.StartAfresh());
    EXPECT_EQ(told, Told{path}) << "starting afresh";
}
