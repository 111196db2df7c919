// The save lock's policy as the player manager keeps it: nothing written in the
// save folder without the lock, a lock lost under the running game told with what
// is not saved, and a lock taken again saving only over what this copy left.
#include "Fixtures/ProgressFixtures.h"
#include "Fixtures/SavedManager.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/AtomicFile.h"
#include "libCore/WriteTestFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace Kit;

// Named apart: the tests of this folder are compiled as one unit.
namespace SaveGuardTest {
namespace {

// A manager whose save lock is a real one beside its save file, taken, with what
// the player is told of unsaved players kept.
struct LockedManager : SavedManager {
    explicit LockedManager(const TemporaryFolder& folder)
        : SavedManager(folder), folder(&folder), lockFile(SaveLockFileOf(Settings(folder), "")) {
        manager.SetServices(Services());
        EXPECT_EQ(lock.Acquire(lockFile), Platform::InstanceLock::Result::Acquired);
    }
    PlayerManagerServices Services() {
        PlayerManagerServices services;
        services.log = [this](const std::string& line) { log.push_back(line); };
        services.lookAtSaveLock = [this] { return SaveLockStateOf(lock.Check(), lockFile, lock.Problem()); };
        services.tellUnsaved = [this](const UnsavedNotice& notice) { told.push_back(notice); };
        return services;
    }
    // The players the save file holds, read by a manager of its own.
    std::vector<std::wstring> SavedPlayers() const {
        HSDB otherScores;
        PlayerManager reader(otherScores, Settings(*folder));
        std::vector<std::wstring> names;
        if (reader.LoadPlayers())
            for (size_t i = 0; i < reader.GetPlayerCount(); ++i)
                names.push_back(reader.GetPlayerAt(i)->GetName());
        return names;
    }
    const TemporaryFolder* folder;
    const std::string lockFile;
    Platform::InstanceLock lock;
    std::vector<UnsavedNotice> told;
};

using Names = std::vector<std::wstring>;

// The ways a running copy's lock goes: its file removed (and then taken by another
// copy), a folder, a link or a pipe put in its place.
struct LockGoing {
    const char* way;
    std::function<void(const std::string& lockFile, Platform::InstanceLock& other)> go;
};
const LockGoing kLockGoings[] = {
    {"removed", [](const std::string&, Platform::InstanceLock&) {}},
    {"removed and taken by another copy",
     [](const std::string& file, Platform::InstanceLock& other) {
         ASSERT_EQ(other.Acquire(file), Platform::InstanceLock::Result::Acquired);
     }},
    {"a folder",
     [](const std::string& file, Platform::InstanceLock&) { std::filesystem::create_directory(file); }},
    {"a link", [](const std::string& file,
                  Platform::InstanceLock&) { std::filesystem::create_symlink(file + ".elsewhere", file); }},
    {"a pipe",
     [](const std::string& file, Platform::InstanceLock&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
};

} // namespace

// Without the save lock another copy of the game may be saving in the same folder:
// nothing is written there (no save, no backup, no folder, nothing moved aside),
// and the first refusal is told.
TEST(SaveGuard, WithoutTheSaveLockNothingIsWrittenInTheSaveFolder) {
    TemporaryFolder folder("progress_unlocked");
    bool locked = false;
    auto unlockedManager = [&](SavedManager& saved) {
        PlayerManagerServices services;
        services.log = [&saved](const std::string& line) { saved.log.push_back(line); };
        services.lookAtSaveLock = [&locked] { return locked; };
        saved.manager.SetServices(services);
    };
    SavedManager first(folder);
    unlockedManager(first);
    FillWithSamplePlayers(first.manager, 2, 3, 1);
    const std::string path = first.manager.GetSaveFilePath();
    EXPECT_FALSE(first.manager.SavePlayers());
    EXPECT_FALSE(first.manager.WritePlayersFile(folder.Join("plain.xml"), false));
    EXPECT_FALSE(first.manager.SavePlayers());
    EXPECT_FALSE(std::filesystem::exists(folder.Join("data")));
    EXPECT_FALSE(std::filesystem::exists(folder.Join("plain.xml")));
    ASSERT_EQ(first.log.size(), 1u);
    EXPECT_NE(
        first.log[0].find("Save file: " + path + " is not written: this copy of the game does not hold"),
        std::string::npos)
        << first.log[0];

    // A save that does not load is not moved aside either.
    locked = true;
    ASSERT_TRUE(first.manager.SavePlayers());
    ASSERT_TRUE(WriteTestFile(path, "damaged", 0600));
    std::filesystem::remove(BackupPathOf(path));
    locked = false;
    SavedManager second(folder);
    unlockedManager(second);
    EXPECT_FALSE(second.manager.LoadPlayers());
    ASSERT_TRUE(second.manager.HeldSave().has_value());
    EXPECT_FALSE(second.manager.StartAfresh());
    EXPECT_EQ(ReadWholeDiskFile(path), "damaged");
    EXPECT_FALSE(std::filesystem::exists(DamagedPathOf(path)));
    locked = true;
    EXPECT_TRUE(second.manager.StartAfresh());
    EXPECT_EQ(ReadWholeDiskFile(DamagedPathOf(path)), "damaged");
}

// A copy of the game whose lock goes while it runs, and a player made then, the
// loss seen at the next save or at the exit: a lock file only removed is taken
// again and the player saved; otherwise nothing is written, the player is told at
// once (the lock, why it is lost, "Ann New" not saved), not again at a save that
// leaves nothing more unsaved, and again at the exit.
TEST(SaveGuard, ACopyThatLosesItsLockTellsWhatIsNotSaved) {
    using When = UnsavedNotice::When;
    using Why = UnsavedNotice::Why;
    const std::map<std::string, std::pair<Why, const char*>> told = {
        {"removed and taken by another copy", {Why::OtherCopy, "another copy of the program holds it"}},
        {"a folder", {Why::Lost, "it is a folder"}},
        {"a link", {Why::Lost, "it is a link"}},
        {"a pipe", {Why::Lost, "it is a pipe"}},
    };
    for (const LockGoing& going : kLockGoings)
        for (const bool atExit : {false, true}) {
            SCOPED_TRACE(std::string(going.way) + (atExit ? ", seen at the exit" : ", seen at a save"));
            TemporaryFolder folder("progress_lock_lost");
            LockedManager saved(folder);
            saved.manager.CreatePlayer(L"Zoe Baker");
            ASSERT_TRUE(saved.manager.SavePlayers());
            const std::string path = saved.manager.GetSaveFilePath();
            const std::string before = ReadWholeDiskFile(path);
            std::filesystem::remove(saved.lockFile);
            Platform::InstanceLock other;
            going.go(saved.lockFile, other);
            saved.manager.CreatePlayer(L"Ann New");
            const bool written = atExit ? saved.manager.SavePlayersAtExit() : saved.manager.SavePlayers();
            const auto expected = told.find(going.way);
            if (expected == told.end()) {
                EXPECT_TRUE(written);
                EXPECT_TRUE(saved.told.empty());
                EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Ann New"}));
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(ReadWholeDiskFile(path), before);
            ASSERT_EQ(saved.told.size(), 1u);
            EXPECT_EQ(saved.told[0].when, atExit ? When::Exit : When::LockLost);
            EXPECT_EQ(saved.told[0].why, expected->second.first);
            EXPECT_EQ(saved.told[0].lockFile, saved.lockFile);
            EXPECT_EQ(saved.told[0].reason, expected->second.second);
            EXPECT_EQ(saved.told[0].unsaved, Names{L"Ann New"});
            if (!atExit) {
                EXPECT_FALSE(saved.manager.SavePlayers());
                EXPECT_EQ(saved.told.size(), 1u);
                EXPECT_FALSE(saved.manager.SavePlayersAtExit());
                ASSERT_EQ(saved.told.size(), 2u);
                EXPECT_EQ(saved.told[1].when, When::Exit);
                EXPECT_EQ(saved.told[1].unsaved, Names{L"Ann New"});
            }
            EXPECT_EQ(ReadWholeDiskFile(path), before);
            EXPECT_EQ(saved.SavedPlayers(), Names{L"Zoe Baker"});
        }
}

// A lost lock is taken again once nobody else holds its name, and the saves go on
// where the save file is as this copy left it; never where another copy saved in
// between (this copy's players are then not the last ones), which is told, and
// nothing is written for the rest of the run. A save that leaves more unsaved than
// the player heard of says so again.
TEST(SaveGuard, ALockTakenAgainSavesOnlyOverWhatThisCopyLeft) {
    using When = UnsavedNotice::When;
    using Why = UnsavedNotice::Why;
    const struct {
        const char* what;
        bool seenLost; // the save after the loss finds it lost
        std::function<void(const std::string& lockFile, Platform::InstanceLock& other)> go;
        std::function<void(LockedManager& saved, Platform::InstanceLock& other)> free;
        bool savesGoOn;
    } cases[] = {
        {"a folder, then removed", true,
         [](const std::string& file, Platform::InstanceLock&) { std::filesystem::create_directory(file); },
         [](LockedManager& saved, Platform::InstanceLock&) { std::filesystem::remove(saved.lockFile); },
         true},
        {"another copy that leaves without saving", true,
         [](const std::string& file, Platform::InstanceLock& other) {
             ASSERT_EQ(other.Acquire(file), Platform::InstanceLock::Result::Acquired);
         },
         [](LockedManager&, Platform::InstanceLock& other) { other.Release(); }, true},
        {"another copy that saves and leaves", true,
         [](const std::string& file, Platform::InstanceLock& other) {
             ASSERT_EQ(other.Acquire(file), Platform::InstanceLock::Result::Acquired);
         },
         [](LockedManager& saved, Platform::InstanceLock& other) {
             SavedManager copy(*saved.folder);
             ASSERT_TRUE(copy.manager.LoadPlayers());
             copy.manager.CreatePlayer(L"Other Copy");
             ASSERT_TRUE(copy.manager.SavePlayers());
             other.Release();
         },
         false},
        {"another copy that saves and leaves between two saves", false,
         [](const std::string& file, Platform::InstanceLock& other) {
             ASSERT_EQ(other.Acquire(file), Platform::InstanceLock::Result::Acquired);
         },
         nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder("progress_lock_again");
        LockedManager saved(folder);
        saved.manager.CreatePlayer(L"Zoe Baker");
        ASSERT_TRUE(saved.manager.SavePlayers());
        std::filesystem::remove(saved.lockFile);
        Platform::InstanceLock other;
        c.go(saved.lockFile, other);
        saved.manager.CreatePlayer(L"Ann New");
        if (c.seenLost) {
            EXPECT_FALSE(saved.manager.SavePlayers());
            saved.manager.CreatePlayer(L"Bob");
            EXPECT_FALSE(saved.manager.SavePlayers());
            ASSERT_EQ(saved.told.size(), 2u);
            EXPECT_EQ(saved.told[1].when, When::Save);
            EXPECT_EQ(saved.told[1].unsaved, (Names{L"Ann New", L"Bob"}));
            c.free(saved, other);
        } else {
            SavedManager copy(folder);
            ASSERT_TRUE(copy.manager.LoadPlayers());
            copy.manager.CreatePlayer(L"Other Copy");
            ASSERT_TRUE(copy.manager.SavePlayers());
            other.Release();
            saved.manager.CreatePlayer(L"Bob");
        }
        saved.told.clear();
        const bool written = saved.manager.SavePlayers();
        EXPECT_EQ(written, c.savesGoOn);
        if (c.savesGoOn) {
            EXPECT_TRUE(saved.told.empty());
            EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Ann New", L"Bob"}));
            continue;
        }
        ASSERT_EQ(saved.told.size(), 1u);
        EXPECT_EQ(saved.told[0].when, When::LockLost);
        EXPECT_EQ(saved.told[0].why, Why::SavedElsewhere);
        EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Other Copy"}));
        // For the rest of the run, though the lock is held.
        EXPECT_TRUE(saved.lock.Holds());
        EXPECT_FALSE(saved.manager.SavePlayers());
        EXPECT_FALSE(saved.manager.SavePlayersAtExit());
        ASSERT_EQ(saved.told.size(), 2u);
        EXPECT_EQ(saved.told[1].when, When::Exit);
        EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Other Copy"}));
    }
}

// What the exit question tells: the players a save could not write, and why, for
// as long as no later save wrote them: a full disk, no permission, a read-only
// folder, the file-size limit; the lock gone in each way, whether a save saw it
// first or the question is the first to look. Nothing is told where nothing
// changed since the last save, nor where the exit's save would write it all.
TEST(SaveGuard, TheExitKnowsWhatWouldStayUnsavedAndWhy) {
    using Why = UnsavedNotice::Why;
    for (const int error : {ENOSPC, EACCES, EROFS, EFBIG}) {
        SCOPED_TRACE(std::strerror(error));
        TemporaryFolder folder("progress_exit_refused");
        LockedManager saved(folder);
        int failWith = 0;
        PlayerManagerServices services = saved.Services();
        services.writeFile = [&failWith](const std::string& path, const std::string& bytes) {
            errno = failWith;
            return failWith == 0 && WriteTestFile(path, bytes, 0600);
        };
        saved.manager.SetServices(services);
        saved.manager.CreatePlayer(L"Zoe Baker");
        ASSERT_TRUE(saved.manager.SavePlayers());
        EXPECT_FALSE(saved.manager.WhatTheExitWouldLeaveUnsaved());
        failWith = error;
        EXPECT_FALSE(saved.manager.SavePlayers());
        EXPECT_FALSE(saved.manager.WhatTheExitWouldLeaveUnsaved()) << "nothing changed";
        saved.manager.CreatePlayer(L"Ann New");
        EXPECT_FALSE(saved.manager.SavePlayers());
        const std::optional<UnsavedNotice> unsaved = saved.manager.WhatTheExitWouldLeaveUnsaved();
        ASSERT_TRUE(unsaved);
        EXPECT_EQ(unsaved->why, Why::WriteFailed);
        EXPECT_EQ(unsaved->reason, (SaveWriteFailure{"", error}.Reason()));
        EXPECT_EQ(unsaved->unsaved, Names{L"Ann New"});
        failWith = 0;
        ASSERT_TRUE(saved.manager.SavePlayers());
        EXPECT_FALSE(saved.manager.WhatTheExitWouldLeaveUnsaved());
        EXPECT_TRUE(saved.told.empty());
    }

    const std::map<std::string, std::pair<Why, const char*>> lockWays = {
        {"removed and taken by another copy", {Why::OtherCopy, "another copy of the program holds it"}},
        {"a folder", {Why::Lost, "it is a folder"}},
        {"a link", {Why::Lost, "it is a link"}},
        {"a pipe", {Why::Lost, "it is a pipe"}},
    };
    for (const LockGoing& going : kLockGoings)
        for (const bool seenBySave : {false, true}) {
            SCOPED_TRACE(std::string(going.way) +
                         (seenBySave ? ", seen by a save" : ", seen by the question"));
            TemporaryFolder folder("progress_exit_lock");
            LockedManager saved(folder);
            saved.manager.CreatePlayer(L"Zoe Baker");
            ASSERT_TRUE(saved.manager.SavePlayers());
            std::filesystem::remove(saved.lockFile);
            Platform::InstanceLock other;
            going.go(saved.lockFile, other);
            EXPECT_FALSE(saved.manager.WhatTheExitWouldLeaveUnsaved()) << "nothing changed";
            saved.manager.CreatePlayer(L"Ann New");
            if (seenBySave)
                saved.manager.SavePlayers();
            const std::optional<UnsavedNotice> unsaved = saved.manager.WhatTheExitWouldLeaveUnsaved();
            const auto expected = lockWays.find(going.way);
            if (expected == lockWays.end()) {
                EXPECT_FALSE(unsaved); // the file only removed: the lock is taken again
                continue;
            }
            ASSERT_TRUE(unsaved);
            EXPECT_EQ(unsaved->why, expected->second.first);
            EXPECT_EQ(unsaved->reason, expected->second.second);
            EXPECT_EQ(unsaved->lockFile, saved.lockFile);
            EXPECT_EQ(unsaved->unsaved, Names{L"Ann New"});
            EXPECT_EQ(saved.told.size(), seenBySave ? 1u : 0u) << "the question tells nobody";
        }
}

// The exit question looks at the lock too: a lock it finds taken again still
// makes the next save look at the file first, which another copy may have saved
// meanwhile (the question then says so, and nothing is written over that copy's
// save); one that nobody saved under lets the saves go on.
TEST(SaveGuard, ALockTheQuestionFindsTakenAgainStillGuardsTheNextSave) {
    for (const bool otherSaves : {true, false}) {
        SCOPED_TRACE(otherSaves ? "another copy saved" : "another copy left without saving");
        TemporaryFolder folder("progress_exit_regained");
        LockedManager saved(folder);
        saved.manager.CreatePlayer(L"Zoe Baker");
        ASSERT_TRUE(saved.manager.SavePlayers());
        std::filesystem::remove(saved.lockFile);
        {
            Platform::InstanceLock other;
            ASSERT_EQ(other.Acquire(saved.lockFile), Platform::InstanceLock::Result::Acquired);
            if (otherSaves) {
                SavedManager copy(folder);
                ASSERT_TRUE(copy.manager.LoadPlayers());
                copy.manager.CreatePlayer(L"Other Copy");
                ASSERT_TRUE(copy.manager.SavePlayers());
            }
        }
        saved.manager.CreatePlayer(L"Bob");
        const std::optional<UnsavedNotice> unsaved = saved.manager.WhatTheExitWouldLeaveUnsaved();
        EXPECT_TRUE(saved.lock.Holds());
        if (!otherSaves) {
            EXPECT_FALSE(unsaved);
            EXPECT_TRUE(saved.manager.SavePlayers());
            EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Bob"}));
            continue;
        }
        ASSERT_TRUE(unsaved);
        EXPECT_EQ(unsaved->why, UnsavedNotice::Why::SavedElsewhere);
        EXPECT_FALSE(saved.manager.SavePlayers());
        EXPECT_FALSE(saved.manager.SavePlayersAtExit());
        EXPECT_EQ(saved.SavedPlayers(), (Names{L"Zoe Baker", L"Other Copy"}));
    }
}

} // namespace SaveGuardTest
