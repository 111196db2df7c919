// A save file that does not load is never written over, and a save that fails is
// told: the file held until the player chooses, the backup read when it loads, the
// retry of a failed write.
#include "Fixtures/ProgressFixtures.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChecksum.h"
#include "libCore/AtomicFile.h"
#include "libCore/WriteTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        {"an element of 10,000 attributes", UnloadedSave::Why::Damaged, "SaveSlots.xml.damaged"},
        {"one byte changed", UnloadedSave::Why::Damaged, "SaveSlots.xml.damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Saves saves("unloaded_save");
        std::string bytes = "\x93\x01garbage<<";
        if (c.why == UnloadedSave::Why::Unreadable) {
            saves.SaveTwoGenerations();
            ASSERT_TRUE(WriteTestFile(BackupPathOf(saves.path), "", 0600));
            saves.unreadable = saves.path;
            bytes = ReadWholeDiskFile(saves.path);
        } else {
            if (std::string(c.what) == "nested too deep")
                bytes = "<PlayerManagerDocument>" + Nested(40000) + "</PlayerManagerDocument>";
            if (std::string(c.what) == "an element of 10,000 attributes") {
                // A sound save whose root takes the attributes (cost the square of
                // their number to parse), and no backup.
                saves.SaveTwoGenerations();
                std::filesystem::remove(BackupPathOf(saves.path));
                bytes = ReadWholeDiskFile(saves.path);
                ASSERT_EQ(TakeSaveChecksum(bytes), SaveChecksum::Sound);
                std::string attributes;
                for (int i = 0; i < 10000; ++i)
                    attributes += " a" + std::to_string(i) + "=\"0\"";
                bytes.insert(bytes.find("<PlayerManagerDocument") + 22, attributes);
                bytes = WithSaveChecksum(bytes);
            }
            if (std::string(c.what) == "one byte changed") {
                // A sound save, whose checksum tells the change, and no backup.
                saves.SaveTwoGenerations();
                std::filesystem::remove(BackupPathOf(saves.path));
                bytes = ReadWholeDiskFile(saves.path);
                bytes[bytes.find("ID=\"-1\"") + 5] = '9';
            }
            ASSERT_TRUE(WriteTestFile(saves.path, bytes, 0600));
        }

        EXPECT_FALSE(saves.manager.ReadPlayersFile(saves.path, false));
        ASSERT_EQ(saves.reports.size(), 1u);
        EXPECT_EQ(saves.reports[0].why, c.why);
        EXPECT_EQ(saves.reports[0].path, saves.path);
        if (c.why == UnloadedSave::Why::Unreadable) {
            EXPECT_EQ(saves.reports[0].reason, std::strerror(EACCES));
        }
        if (std::string(c.what) == "one byte changed") {
            EXPECT_EQ(saves.reports[0].reason, "it does not match its checksum");
        }
        if (std::string(c.what) == "an element of 10,000 attributes") {
            EXPECT_EQ(saves.reports[0].reason.rfind("the element <PlayerManagerDocument> of line ", 0), 0u);
            EXPECT_NE(saves.reports[0].reason.find(" has more than 256 attributes"), std::string::npos);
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
            ASSERT_TRUE(WriteTestFile(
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

// One damaged byte in a player's state (an attribute's name) of a file without a
// checksum (written before it had one) costs no days: the attribute takes what the
// days say, with a line, and the rest is read.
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
        ASSERT_EQ(TakeSaveChecksum(bytes), SaveChecksum::Sound);
        bytes.replace(bytes.find(c.from), std::string(c.from).size(), c.to);
        ASSERT_TRUE(WriteTestFile(saves.path, bytes, 0600));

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

// A save that lost a player's won days never takes the backup's place: the
// backup keeps the last state that had them, until the file holds them again.
TEST(UnloadedSave, BackupIsNotReplacedByAFileThatLostWonDays) {
    Saves saves("lost_days");
    saves.SaveTwoGenerations();

    // A day begun and left unwon is no loss: its record goes, the backup moves on.
    Player& player = *saves.manager.GetPlayerAt(0);
    player.SetCurrentSublevelId(3);
    player.BeginSublevelRecord(10);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    const std::string begun = ReadWholeDiskFile(saves.path);
    ASSERT_TRUE(player.RemoveSublevelRecord(1, 3));
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), begun);
    EXPECT_TRUE(saves.log.empty()) << saves.log.back();
    const std::string good = ReadWholeDiskFile(saves.path);

    // The days lost (as a damaged record read once would lose them), saved twice.
    saves.manager.GetPlayerAt(0)->ResetProgress();
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), good);
    saves.manager.GetPlayerAt(1)->SetTownMoney(77);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), good);
    ASSERT_FALSE(saves.log.empty());
    EXPECT_NE(saves.log.back().find("fewer won days of \"Player 1\""), std::string::npos) << saves.log.back();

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
        return WriteTestFile(path, bytes, 0600);
    };
    services.askRetrySave = [&](const SaveWriteFailure& failure) {
        asked.emplace_back(failure.folder, failure.Reason());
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

// A save that keeps failing: asked again a few times at most (a box nobody sees
// answers at once), and the failure logged once.
TEST(UnloadedSave, ASaveThatKeepsFailingIsRetriedAFewTimesAndToldOnce) {
    for (bool folderFails : {false, true}) {
        SCOPED_TRACE(folderFails ? "the folder cannot be made" : "the file cannot be written");
        TemporaryFolder folder("failing_save");
        HSDB scores;
        SaveFileSettings settings;
        settings.rootFolder = folder.Join("data");
        if (folderFails) {
            ASSERT_TRUE(WriteTestFile(settings.rootFolder, "a file where the folder goes", 0600));
        }
        PlayerManager manager(scores, settings);
        std::vector<std::string> log;
        int asked = 0;
        int tries = 0;
        PlayerManagerServices services;
        services.log = [&log](const std::string& line) { log.push_back(line); };
        services.writeFile = [&tries](const std::string&, const std::string&) {
            ++tries;
            errno = EROFS;
            return false;
        };
        services.askRetrySave = [&asked](const SaveWriteFailure&) { return ++asked > 0; };
        manager.SetServices(services);
        manager.CreatePlayer(L"Ann");

        EXPECT_FALSE(manager.SavePlayers());
        EXPECT_EQ(asked, PlayerManager::kMostSaveRetries);
        EXPECT_EQ(tries, folderFails ? 0 : PlayerManager::kMostSaveRetries + 1);
        const auto told = std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.find("could not") != std::string::npos;
        });
        EXPECT_EQ(told, 1) << testing::PrintToString(log);
    }
}

// What is no save file is not read: a file larger than any save, a folder, a pipe
// (whose read would wait for a writer for ever). It is held and told like a
// damaged file, or its backup is read; in the backup's place beside no save, it is
// told and the players start afresh.
TEST(UnloadedSave, WhatIsNoSaveFileIsNotRead) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    } cases[] = {
        {"a file of 300 MB",
         [](const std::string& path) {
             ASSERT_TRUE(WriteTestFile(path, "<PlayerManagerDocument>", 0600));
             std::filesystem::resize_file(path, 300u << 20); // sparse: no room taken
         },
         "it is larger than 16777216 bytes (314572800)"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "it is a folder"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "it is a pipe"},
    };
    for (const auto& c : cases) {
        for (bool backup : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (backup ? " with a backup" : ""));
            Saves saves("no_save_file");
            if (backup) {
                saves.SaveTwoGenerations();
                std::filesystem::remove(saves.path);
            }
            c.make(saves.path);
            std::vector<std::string> read;
            PlayerManagerServices services;
            services.log = [&saves](const std::string& line) { saves.log.push_back(line); };
            services.readFile = [&read](const std::string& path, std::string& bytes) {
                read.push_back(path);
                return ReadDiskFile(path, bytes);
            };
            services.reportUnloadedSave = [&saves](const UnloadedSave& held) {
                saves.reports.push_back(held);
            };
            saves.manager.SetServices(services);

            EXPECT_EQ(saves.manager.ReadPlayersFile(saves.path, false), backup);
            if (!backup) {
                // The same in the backup's place, with no save beside it.
                Saves aside("no_backup_file");
                c.make(BackupPathOf(aside.path));
                EXPECT_FALSE(aside.manager.ReadPlayersFile(aside.path, false));
                EXPECT_TRUE(aside.reports.empty());
                ASSERT_EQ(aside.log.size(), 1u);
                EXPECT_NE(aside.log[0].find(BackupPathOf(aside.path) + " cannot be read (" + c.reason + ")"),
                          std::string::npos)
                    << aside.log[0];
            }
            EXPECT_EQ(std::count(read.begin(), read.end(), saves.path), 0);
            ASSERT_FALSE(saves.log.empty());
            EXPECT_NE(saves.log[0].find(c.reason), std::string::npos) << saves.log[0];
            if (!backup) {
                ASSERT_EQ(saves.reports.size(), 1u);
                EXPECT_EQ(saves.reports[0].why, UnloadedSave::Why::Damaged);
                EXPECT_EQ(saves.reports[0].reason, c.reason);
            } else {
                EXPECT_TRUE(saves.reports.empty());
                EXPECT_EQ(saves.manager.GetPlayerCount(), 2u);
            }
        }
    }
}

// The names a save writes beside the file (its temporary name, its backup's and the
// backup's temporary name) holding what a write cannot use: a pipe at a temporary
// name held the save, and the exit saving with it, until a reader came; a folder
// at the backup's name kept every backup out without a word. Each goes aside, told,
// and the save and its backup are written. (The test holds the pipes' other ends
// open, so that a write opening one fails instead of waiting.)
TEST(UnloadedSave, WhatStandsInTheNamesOfASaveGoesAsideToldAndTheSaveGoesOn) {
    Saves saves("names_in_the_way");
    FillWithSamplePlayers(saves.manager, 2, 2, 1);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    const std::string first = ReadWholeDiskFile(saves.path);
    std::vector<int> readers;
    for (const std::string& pipe : {saves.path + ".tmp", BackupPathOf(saves.path) + ".tmp"}) {
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        readers.push_back(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
    }
    std::filesystem::create_directory(BackupPathOf(saves.path));

    FillWithSamplePlayers(saves.manager, 2, 2, 2);
    EXPECT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    for (int reader : readers)
        ::close(reader);
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), first);
    HSDB scores;
    PlayerManager reader(scores);
    ASSERT_TRUE(reader.ReadPlayersFile(saves.path, false));
    HSDB expectedScores;
    PlayerManager expected(expectedScores);
    FillWithSamplePlayers(expected, 2, 2, 2);
    EXPECT_EQ(*reader.GetPlayerAt(1), *expected.GetPlayerAt(1));
    const std::string log = testing::PrintToString(saves.log);
    for (const std::string& line :
         {"Save file: " + saves.path + ".tmp is a pipe in the way of the write; it is moved aside to " +
              saves.path + ".tmp.unreadable",
          "Save file: " + BackupPathOf(saves.path) + " is not read (it is a folder); it is moved aside to " +
              BackupPathOf(saves.path) + ".unreadable",
          "Save file: " + BackupPathOf(saves.path) + ".tmp is a pipe in the way of the write; it is moved " +
              "aside to " + BackupPathOf(saves.path) + ".tmp.unreadable"})
        EXPECT_EQ(std::count(saves.log.begin(), saves.log.end(), line), 1) << line << " in " << log;
    EXPECT_EQ(saves.log.size(), 3u) << log;
}

// What went aside on an earlier run never keeps a save out, and is never written
// over: a second obstruction at the temporary name, with its aside name taken, goes
// to the next free name, told, and the save is written; a held file the player
// starts afresh from goes beside an earlier one.
TEST(UnloadedSave, WhatStandsAsideAlreadyNeverKeepsASaveOut) {
    Saves saves("aside_taken");
    FillWithSamplePlayers(saves.manager, 2, 2, 1);
    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    const std::string temporary = saves.path + ".tmp";
    std::filesystem::create_directories(temporary + ".unreadable/earlier");
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        std::filesystem::create_directory(temporary);
        saves.log.clear();
        FillWithSamplePlayers(saves.manager, 2, 2, run);
        EXPECT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
        HSDB expectedScores;
        PlayerManager expected(expectedScores);
        FillWithSamplePlayers(expected, 2, 2, run);
        std::string bytes;
        ASSERT_TRUE(expected.BuildFileBytes(bytes, false));
        EXPECT_TRUE(ReadWholeDiskFile(saves.path) == bytes) << "the save is not this run's";
        EXPECT_EQ(saves.log,
                  std::vector<std::string>{"Save file: " + temporary +
                                           " is a folder in the way of the write; it is moved aside "
                                           "to " +
                                           temporary + ".unreadable." + std::to_string(run)});
    }
    EXPECT_TRUE(std::filesystem::is_directory(temporary + ".unreadable/earlier"));

    // A damaged file held, and an earlier damaged file in its aside name.
    ASSERT_TRUE(WriteTestFile(DamagedPathOf(saves.path), "earlier", 0600));
    ASSERT_TRUE(WriteTestFile(saves.path, "damaged <<", 0600));
    std::filesystem::remove(BackupPathOf(saves.path));
    EXPECT_FALSE(saves.manager.ReadPlayersFile(saves.path, false));
    ASSERT_TRUE(saves.manager.HeldSave());
    EXPECT_EQ(FreeAsideName(HeldAsideBase(*saves.manager.HeldSave())), DamagedPathOf(saves.path) + ".2");
    saves.log.clear();
    ASSERT_TRUE(saves.manager.StartAfresh());
    EXPECT_EQ(ReadWholeDiskFile(DamagedPathOf(saves.path)), "earlier");
    EXPECT_EQ(ReadWholeDiskFile(DamagedPathOf(saves.path) + ".2"), "damaged <<");
    EXPECT_EQ(saves.log,
              std::vector<std::string>{"Save file: " + saves.path + " is kept as " +
                                       DamagedPathOf(saves.path) + ".2; the players start afresh"});
    EXPECT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
}

// Starting afresh that cannot be done says why, keeps the file held as it was and
// touches nothing aside: every aside name taken, or the save lock not held. Once
// a name is free and the lock held, the file goes to that name, which is given back.
TEST(UnloadedSave, StartingAfreshThatCannotSaysWhyAndKeepsTheFile) {
    using Kind = AfreshFailure::Kind;
    Saves saves("afresh_cannot");
    SaveLockState lock(true);
    PlayerManagerServices services;
    services.log = [&saves](const std::string& line) { saves.log.push_back(line); };
    services.reportUnloadedSave = [&saves](const UnloadedSave& held) { saves.reports.push_back(held); };
    services.lookAtSaveLock = [&lock] { return lock; };
    saves.manager.SetServices(services);
    ASSERT_TRUE(WriteTestFile(saves.path, "damaged <<", 0600));
    const std::string damaged = DamagedPathOf(saves.path);
    ASSERT_TRUE(WriteTestFile(damaged, "1", 0600));
    for (int n = 2; n <= 1000; ++n)
        ASSERT_TRUE(WriteTestFile(damaged + "." + std::to_string(n), std::to_string(n), 0600));
    EXPECT_FALSE(saves.manager.ReadPlayersFile(saves.path, false));
    ASSERT_TRUE(saves.manager.HeldSave());

    const struct {
        const char* what;
        SaveLockState lock;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"every aside name taken", SaveLockState(true), Kind::NoFreeName, "every aside name is taken"},
        {"the lock lost",
         SaveLockState(SaveLockState::Standing::Lost, saves.path + ".lock", "it is a folder"), Kind::NoLock,
         "it is a folder"},
        {"the lock held by another copy",
         SaveLockState(SaveLockState::Standing::OtherCopy, saves.path + ".lock", "another copy holds it"),
         Kind::NoLock, "another copy holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lock = c.lock;
        std::string keptAs = "unchanged";
        AfreshFailure failure;
        EXPECT_FALSE(saves.manager.StartAfresh(keptAs, failure));
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(keptAs, "");
        EXPECT_TRUE(saves.manager.HeldSave());
        EXPECT_EQ(ReadWholeDiskFile(saves.path), "damaged <<");
        EXPECT_EQ(ReadWholeDiskFile(damaged + ".1000"), "1000");
    }
    lock = SaveLockState(true);
    std::filesystem::remove(damaged + ".7");
    std::string keptAs;
    AfreshFailure failure;
    EXPECT_TRUE(saves.manager.StartAfresh(keptAs, failure));
    EXPECT_EQ(failure.kind, Kind::None);
    EXPECT_EQ(keptAs, damaged + ".7");
    EXPECT_EQ(ReadWholeDiskFile(keptAs), "damaged <<");
    EXPECT_FALSE(saves.manager.HeldSave());
}

// A save whose damaged copy cannot be kept beside it (every aside name taken) is
// not written, and the player is asked to retry for the reason the log gives,
// never "File exists".
TEST(UnloadedSave, ARetryIsAskedForTheReasonTheLogGives) {
    Saves saves("retry_reason");
    std::vector<std::string> reasons;
    PlayerManagerServices services;
    services.log = [&saves](const std::string& line) { saves.log.push_back(line); };
    services.askRetrySave = [&reasons](const SaveWriteFailure& failure) {
        EXPECT_EQ(failure.error, EEXIST);
        reasons.push_back(failure.Reason());
        return false;
    };
    saves.manager.SetServices(services);
    ASSERT_TRUE(WriteTestFile(saves.path, "damaged <<", 0600));
    const std::string damaged = DamagedPathOf(saves.path);
    ASSERT_TRUE(WriteTestFile(damaged, "1", 0600));
    for (int n = 2; n <= 1000; ++n)
        ASSERT_TRUE(WriteTestFile(damaged + "." + std::to_string(n), std::to_string(n), 0600));
    saves.manager.CreatePlayer(L"Ann");
    EXPECT_FALSE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(saves.path), "damaged <<");
    EXPECT_EQ(reasons, std::vector<std::string>{"every aside name is taken"});
    const auto told = std::find(saves.log.begin(), saves.log.end(),
                                "Save file: could not write " + saves.path + " (every aside name is taken)");
    EXPECT_NE(told, saves.log.end()) << testing::PrintToString(saves.log);
}

// A save that is a link is never written through. One that leads to what does not
// load (a folder, nothing, a damaged file) is held and reported as a link, with
// where it leads; starting afresh puts the link aside as it is, the place it leads
// to untouched. One that leads to a sound save is read, told, and the next save
// puts a file of the game's own in its place, the file it led to left as it was.
TEST(UnloadedSave, ASaveThatIsALinkIsToldAsALink) {
    const struct {
        const char* what;
        std::function<void(const std::string& target)> make; // at the link's target
        const char* found;                                   // null: it loads
    } cases[] = {
        {"a folder", [](const std::string& target) { std::filesystem::create_directory(target); },
         " (it is a folder)"},
        {"nothing", [](const std::string&) {}, " (nothing is there)"},
        {"a damaged file", [](const std::string& target) { ASSERT_TRUE(WriteTestFile(target, "<<", 0600)); },
         " (it is damaged)"},
        {"a sound save", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Saves saves("link_save");
        const std::string target = saves.folder.Join("Sync");
        std::string bytes;
        if (c.make) {
            c.make(target);
        } else {
            saves.SaveTwoGenerations();
            std::filesystem::rename(saves.path, target);
            std::filesystem::remove(BackupPathOf(saves.path));
            bytes = ReadWholeDiskFile(target);
        }
        std::filesystem::create_symlink(target, saves.path);
        const bool loaded = saves.manager.ReadPlayersFile(saves.path, false);
        EXPECT_EQ(loaded, c.found == nullptr);
        if (!c.found) {
            EXPECT_TRUE(saves.reports.empty());
            EXPECT_NE(std::find(saves.log.begin(), saves.log.end(),
                                "Save file: " + saves.path + " is a link to " + target +
                                    "; it is read, and the next save puts a file of the game's own in its "
                                    "place (the file it leads to is not written)"),
                      saves.log.end())
                << testing::PrintToString(saves.log);
        } else {
            ASSERT_EQ(saves.reports.size(), 1u);
            EXPECT_EQ(saves.reports[0].why, UnloadedSave::Why::Link);
            EXPECT_EQ(saves.reports[0].reason, "to " + target + c.found);
            EXPECT_EQ(HeldAsideBase(saves.reports[0]), saves.path + ".link");
            EXPECT_FALSE(saves.manager.WritePlayersFile(saves.path, false));
            ASSERT_TRUE(saves.manager.StartAfresh());
            EXPECT_TRUE(std::filesystem::is_symlink(saves.path + ".link"));
            if (std::string(c.what) == "nothing") {
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
            }
            if (std::string(c.what) == "a damaged file") {
                EXPECT_EQ(ReadWholeDiskFile(target), "<<");
            }
        }
        saves.manager.CreatePlayer(L"Later");
        EXPECT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saves.path)));
        if (!c.found) {
            EXPECT_EQ(ReadWholeDiskFile(target), bytes);
        }
    }
}

// A changed byte found by the checksum: the backup is read, and the next save keeps
// the changed file aside and the backup as it was.
TEST(UnloadedSave, AChangedByteReadsTheBackupWhichTheNextSaveKeeps) {
    Saves saves("changed_byte");
    saves.SaveTwoGenerations();
    const std::string backup = ReadWholeDiskFile(BackupPathOf(saves.path));
    std::string changed = ReadWholeDiskFile(saves.path);
    changed[changed.find("ID=\"-1\"") + 5] = '9'; // the game in play becomes slot 9
    ASSERT_TRUE(WriteTestFile(saves.path, changed, 0600));

    ASSERT_TRUE(saves.manager.ReadPlayersFile(saves.path, false));
    ASSERT_FALSE(saves.log.empty());
    EXPECT_NE(saves.log[0].find("is damaged (it does not match its checksum); its backup"), std::string::npos)
        << saves.log[0];
    HSDB expectedScores;
    PlayerManager expected(expectedScores);
    FillWithSamplePlayers(expected, 2, 2, 1);
    EXPECT_EQ(*saves.manager.GetPlayerAt(0), *expected.GetPlayerAt(0));

    ASSERT_TRUE(saves.manager.WritePlayersFile(saves.path, false));
    EXPECT_EQ(ReadWholeDiskFile(DamagedPathOf(saves.path)), changed);
    EXPECT_EQ(ReadWholeDiskFile(BackupPathOf(saves.path)), backup);
}

// Every byte of a scrambled save changed six ways and read by the game's reader,
// with an earlier save as the backup: what loads is the save as written, or the
// backup with a line saying so; never another state, and never one without a line.
// The scrambling works byte by byte, so a change of one byte of the file is a change
// of the same byte of its text: the kinds are chosen on the text, as a damaged
// digit ("-1" to "-9") or letter shows there.
TEST(UnloadedSave, NoChangedByteLoadsAnotherStateWithoutALine) {
    // A player's first days, two in each of two locations, with what they earned.
    HSDB scores;
    PlayerManager writer(scores);
    writer.CreatePlayer(L"Ann");
    Player& ann = *writer.GetCurrentPlayer();
    const int days[][2] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}};
    std::string backupText;
    std::string saveText;
    for (const auto& [location, day] : days) {
        ASSERT_TRUE(writer.BuildFileBytes(backupText, false));
        ann.SetCurrentLocationId(location);
        ann.SetSublevelResult(location, day, 100.5f * day, 40.0f + day, day == 2);
    }
    ann.AddBoughtRecipe(L"Muffin");
    ann.AwardTrophy(3);
    scores.AddLocalCareerScore(L"Ann", 182);
    ASSERT_TRUE(writer.BuildFileBytes(saveText, false));
    const std::string path = "save.qz";
    const auto scrambled = [](std::string text) {
        PakKeyState key = PakKeyState::Initial();
        GetSharedPakInterface().Scramble(text.data(), text.data(), static_cast<int>(text.size()), key);
        return text;
    };
    std::map<std::string, std::string> files = {{BackupPathOf(path), scrambled(backupText)}};

    const std::function<char(char)> kinds[] = {
        [](char c) { return static_cast<char>(c + 1); },
        [](char c) { return static_cast<char>(c - 1); },
        [](char) { return '0'; },
        [](char) { return '9'; },
        [](char) { return ' '; },
        [](char) { return '\0'; },
    };
    int changes = 0;
    int toldAndBackupRead = 0;
    for (size_t at = 0; at < saveText.size(); ++at) {
        for (const auto& kind : kinds) {
            std::string text = saveText;
            text[at] = kind(text[at]);
            if (text == saveText)
                continue;
            ++changes;
            files[path] = scrambled(text);
            HSDB readScores;
            PlayerManager reader(readScores);
            std::vector<std::string> log;
            PlayerManagerServices services;
            services.log = [&log](const std::string& line) { log.push_back(line); };
            services.readFile = [&files](const std::string& name, std::string& bytes) {
                const auto found = files.find(name);
                if (found == files.end())
                    return false;
                bytes = found->second;
                return true;
            };
            reader.SetServices(services);
            std::string loaded;
            const bool read = reader.ReadPlayersFile(path, true) && reader.BuildFileBytes(loaded, false);
            if (read && loaded == saveText)
                continue;
            ++toldAndBackupRead;
            if (!read || loaded != backupText || log.empty()) {
                ADD_FAILURE() << "byte " << at << " (in \"" << saveText.substr(at > 20 ? at - 20 : 0, 40)
                              << "\") changed to " << int(text[at]) << ": "
                              << (read ? "another state read, " : "no player read, ")
                              << (log.empty() ? "without a line" : log.front());
                return;
            }
        }
    }
    EXPECT_GT(changes, 5 * static_cast<int>(saveText.size()));
    EXPECT_GT(toldAndBackupRead, 0);
}

} // namespace
