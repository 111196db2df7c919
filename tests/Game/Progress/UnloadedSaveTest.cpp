// A save file that does not load is never written over, and a save that fails is
// told: the file held until the player chooses, the backup read when it loads, the
// retry of a failed write.
#include "Fixtures/ProgressFixtures.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Kit;

namespace {

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<Unknown>";
    for (int i = 0; i < depth; ++i)
        text += "</Unknown>";
    return text;
}

// A manager over plain save files in a temporary folder, with its reports and
// log lines kept, and an unreadable file simulated (running as root, a file's
// permissions would not keep it from being read).
struct Saves {
    explicit Saves(const std::string& tag) : folder(tag), manager(scores) {
        PlayerManagerServices services;
        services.log = [this](const std::string& line) { log.push_back(line); };
        services.readFile = [this](const std::string& path, std::string& bytes) {
            if (path == unreadable) {
                errno = EACCES;
                return false;
            }
            return ReadDiskFile(path, bytes);
        };
        services.reportUnloadedSave = [this](const UnloadedSave& held) { reports.push_back(held); };
        manager.SetServices(services);
    }
    // Two saves: generation 2 in the file, generation 1 its backup.
    void SaveTwoGenerations() {
        FillWithSamplePlayers(manager, 2, 2, 1);
        ASSERT_TRUE(manager.WritePlayersFile(path, false));
        FillWithSamplePlayers(manager, 2, 2, 2);
        ASSERT_TRUE(manager.WritePlayersFile(path, false));
    }
    TemporaryFolder folder;
    HSDB scores;
    PlayerManager manager;
    const std::string path = folder.Join("SaveSlots.xml");
    std::string unreadable;
    std::vector<std::string> log;
    std::vector<UnloadedSave> reports;
};

TEST(UnloadedSave, IsHeldUntouchedTillThePlayerStartsAfresh) {
    struct Case {
        const char* what;
        UnloadedSave::Why why;
        std::string asideName;
    } cases[] = {
        {"another user's file", UnloadedSave::Why::Unreadable, "SaveSlots.xml.unreadable"},
        {"random bytes", UnloadedSave::Why::Damaged, "SaveSlots.xml.damaged"},
        {"nested too deep", UnloadedSave::Why::Damaged, "SaveSlots.xml.damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Saves saves("unloaded_save");
        std::string bytes = "\x93\x01garbage<<";
        if (c.why == UnloadedSave::Why::Unreadable) {
            saves.SaveTwoGenerations();
            ASSERT_TRUE(WriteFileAtomically(BackupPathOf(saves.path), "", 0600));
            saves.unreadable = saves.path;
            bytes = ReadWholeDiskFile(saves.path);
        } else {
            if (std::string(c.what) == "nested too deep")
                bytes = "<PlayerManagerDocument>" + Nested(40000) + "</PlayerManagerDocument>";
            ASSERT_TRUE(WriteFileAtomically(saves.path, bytes, 0600));
        }

        EXPECT_FALSE(saves.manager.ReadPlayersFile(saves.path, false));
        ASSERT_EQ(saves.reports.size(), 1u);
        EXPECT_EQ(saves.reports[0].why, c.why);
        EXPECT_EQ(saves.reports[0].path, saves.path);
        if (c.why == UnloadedSave::Why::Unreadable) {
            EXPECT_EQ(saves.reports[0].reason, std::strerror(EACCES));
        }
        ASSERT_TRUE(saves.manager.HeldSave());
        // Read again (the main menu does each time it shows): held, not told twice.
        EXPECT_FALSE(saves.manager.ReadPlayersFile(saves.path, false));
        EXPECT_EQ(saves.reports.size(), 1u);

        // Every save meanwhile (a screen switch, the exit) leaves it as it was.
        saves.manager.CreatePlayer(L"New");
        EXPECT_FALSE(saves.manager.WritePlayersFile(saves.path, false));
        EXPECT_EQ(ReadWholeDiskFile(saves.path), bytes);

        // The player starts afresh: the file goes aside whole, and saves go on.
        ASSERT_TRUE(saves.manager.StartAfresh());
        EXPECT_FALSE(saves.manager.HeldSave());
        EXPECT_EQ(ReadWholeDiskFile(saves.folder.Join(c.asideName)), bytes);
        saves.unreadable.clear();
        EXPECT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
        EXPECT_NE(ReadWholeDiskFile(saves.path).find("New"), std::string::npos);
    }
}

// A damaged or hostile file with a sound backup: the backup is read, nothing held.
TEST(UnloadedSave, TooDeepOrUnreadableFileFallsBackToItsBackup) {
    for (bool unreadable : {false, true}) {
        Saves saves("unloaded_backup");
        saves.SaveTwoGenerations();
        if (unreadable)
            saves.unreadable = saves.path;
        else
            ASSERT_TRUE(WriteFileAtomically(
                saves.path, "<PlayerManagerDocument>" + Nested(5000) + "</PlayerManagerDocument>", 0600));
        ASSERT_TRUE(saves.manager.ReadPlayersFile(saves.path, false)) << unreadable;
        EXPECT_TRUE(saves.reports.empty());
        EXPECT_FALSE(saves.manager.HeldSave());
        HSDB expectedScores;
        PlayerManager expected(expectedScores);
        FillWithSamplePlayers(expected, 2, 2, 1);
        EXPECT_EQ(*saves.manager.GetPlayerAt(1), *expected.GetPlayerAt(1));
        ASSERT_FALSE(saves.log.empty());
        EXPECT_NE(saves.log[0].find(unreadable ? "cannot be read" : "damaged"), std::string::npos)
            << saves.log[0];
    }
}

// One damaged byte in a player's state (an attribute's name) costs no days: the
// attribute takes what the days say, with a line, and the rest is read.
TEST(UnloadedSave, OneDamagedAttributeKeepsThePlayersDays) {
    const struct {
        const char* from;
        const char* to;
        const char* line;
    } cases[] = {
        {"points=", "pointz=", "Save file: the points total is missing; "},
        {"curLocationID=", "curLocationIE=", "Save file: the current location is missing; 1 "},
        {"curSubLevelID=", "curSubLevelIE=", "Save file: the current day is missing; 3 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Saves saves("one_byte_save");
        FillWithSamplePlayers(saves.manager, 2, 3, 1);
        const Player sound = *saves.manager.GetPlayerAt(0);
        ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
        std::string bytes = ReadWholeDiskFile(saves.path);
        bytes.replace(bytes.find(c.from), std::string(c.from).size(), c.to);
        ASSERT_TRUE(WriteFileAtomically(saves.path, bytes, 0600));

        const std::string logFile = saves.folder.Join("debug.log");
        ASSERT_TRUE(SetDebugLogFile(logFile));
        Saves reader("one_byte_read");
        const bool read = reader.manager.ReadPlayersFile(saves.path, false);
        SetDebugLogFile("");
        ASSERT_TRUE(read);
        const Player& player = *reader.manager.GetPlayerAt(0);
        EXPECT_EQ(player.GetProgress().locations, sound.GetProgress().locations);
        EXPECT_EQ(player.GetCurrentLocationId(), 1);
        EXPECT_EQ(player.GetCurrentSublevelId(), 3);
        EXPECT_TRUE(player.HasAnyProgress());
        EXPECT_NE(ReadWholeDiskFile(logFile).find(c.line), std::string::npos) << ReadWholeDiskFile(logFile);
    }
}

// A save that lost a player's played days never takes the backup's place: the
// backup keeps the last state that had them, until the file holds them again.
TEST(UnloadedSave, BackupIsNotReplacedByAFileThatLostPlayedDays) {
    Saves saves("lost_days");
    saves.SaveTwoGenerations();
    const std::string good = ReadWholeDiskFile(saves.path);

    // The days lost (as a damaged record read once would lose them), saved twice.
    saves.manager.GetPlayerAt(0)->ResetProgress();
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), good);
    saves.manager.GetPlayerAt(1)->SetTownMoney(77);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), good);
    ASSERT_FALSE(saves.log.empty());
    EXPECT_NE(saves.log.back().find("fewer played days of \"Player 1\""), std::string::npos)
        << saves.log.back();

    // Days earned again let the backup move on; a deleted player is no loss.
    FillWithSamplePlayers(saves.manager, 2, 2, 3);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    const std::string again = ReadWholeDiskFile(saves.path);
    saves.manager.DeletePlayer(L"Player 1");
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), again);
    const std::string withoutPlayer = ReadWholeDiskFile(saves.path);
    saves.manager.GetPlayerAt(0)->SetTownMoney(5);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), withoutPlayer);
}

// A full disk or a read-only folder: the player is asked, and a retry that works saves.
TEST(UnloadedSave, FailedWriteIsToldAndRetried) {
    TemporaryFolder folder("failed_save");
    HSDB scores;
    SaveFileSettings settings;
    settings.rootFolder = folder.Join("data");
    PlayerManager manager(scores, settings);
    std::vector<int> failures = {ENOSPC, EACCES};
    std::vector<std::pair<std::string, std::string>> asked;
    bool retry = true;
    PlayerManagerServices services;
    services.log = [](const std::string&) {};
    services.writeFile = [&](const std::string& path, const std::string& bytes) {
        if (!failures.empty()) {
            errno = failures.front();
            failures.erase(failures.begin());
            return false;
        }
        return WriteFileAtomically(path, bytes, 0600);
    };
    services.askRetrySave = [&](const std::string& where, const std::string& reason) {
        asked.emplace_back(where, reason);
        return retry;
    };
    manager.SetServices(services);
    manager.CreatePlayer(L"Ann");

    EXPECT_TRUE(manager.SavePlayers());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, manager.GetSaveFolder());
    EXPECT_EQ(asked[0].second, std::strerror(ENOSPC));
    EXPECT_EQ(asked[1].second, std::strerror(EACCES));
    EXPECT_NE(ReadWholeDiskFile(manager.GetSaveFilePath()), "");

    // Declined: false, and the file on disk is the one before.
    const std::string before = ReadWholeDiskFile(manager.GetSaveFilePath());
    failures = {ENOSPC};
    retry = false;
    manager.CreatePlayer(L"Bob");
    EXPECT_FALSE(manager.SavePlayers());
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(ReadWholeDiskFile(manager.GetSaveFilePath()), before);
}

} // namespace
