// Files replaced whole, with the replaced copy kept as a backup (or as a damaged
// copy), and private folders.
#include "libCore/AtomicFile.h"
#include "libCore/WriteTestFile.h"

#include "Platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Kit;

namespace {

struct Folder {
    Folder() : path(std::filesystem::temp_directory_path() / ("kit_atomic_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string Join(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

std::string Read(const std::string& path) {
    std::string bytes;
    ReadDiskFile(path, bytes);
    return bytes;
}

unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(AtomicFile, ReplacingKeepsTheSoundCopyAsBackupAndADamagedOneBeside) {
    Folder folder;
    const std::string file = folder.Join("save");
    auto sound = [](const std::string& old) {
        return old.rfind("good", 0) == 0 ? ReplacedFile::Backup : ReplacedFile::Damaged;
    };

    ASSERT_TRUE(ReplaceFileKeepingBackup(file, "good 1", 0600, sound));
    EXPECT_FALSE(DiskFileExists(BackupPathOf(file))); // nothing to keep yet
    ASSERT_TRUE(ReplaceFileKeepingBackup(file, "good 2", 0600, sound));
    EXPECT_EQ(Read(BackupPathOf(file)), "good 1");
    EXPECT_EQ(Read(file), "good 2");
    EXPECT_EQ(Mode(file), 0600u);

    // A damaged file is kept as such; the backup stays the last good copy.
    ASSERT_TRUE(WriteTestFile(file, "bad", 0644));
    ASSERT_TRUE(ReplaceFileKeepingBackup(file, "good 3", 0600, sound));
    EXPECT_EQ(Read(DamagedPathOf(file)), "bad");
    EXPECT_EQ(Read(BackupPathOf(file)), "good 1");
    EXPECT_EQ(Read(file), "good 3");
    EXPECT_EQ(Mode(file), 0600u);
    // The copies are written whole like the file, at the file's mode, and leave no
    // temporary file of their own.
    EXPECT_EQ(Mode(DamagedPathOf(file)), 0600u);
    for (const std::string& left : {file, BackupPathOf(file), DamagedPathOf(file)})
        EXPECT_FALSE(std::filesystem::exists(left + ".tmp")) << left;

    // A file that cannot be written leaves everything as it was.
    EXPECT_FALSE(ReplaceFileKeepingBackup(folder.Join("missing/save"), "x", 0600, sound));
    EXPECT_FALSE(ReplaceFileKeepingBackup(folder.Join("dir/"), "x", 0600, sound));
}

// Something in the save's place that is no save file (a pipe would hold the
// reader for ever, a link to /dev/zero never end, a file of gigabytes take them in
// memory) is not read: it goes aside as unreadable and the new save takes its place.
TEST(AtomicFile, WhatIsNoFileInTheSavesPlaceGoesAsideUnread) {
    Folder folder;
    const std::string file = folder.Join("save");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"a folder", [&] { std::filesystem::create_directory(file); }},
        {"a sparse file of 3 GiB",
         [&] {
             ASSERT_TRUE(WriteTestFile(file, "x", 0600));
             std::filesystem::resize_file(file, uint64_t(3) << 30);
         }},
    };
    for (const auto& c : cases) {
        c.make();
        std::string bytes;
        EXPECT_FALSE(ReadDiskFile(file, bytes)) << c.what;
        bool asked = false;
        std::vector<std::string> told;
        EXPECT_TRUE(ReplaceFileKeepingBackup(
            file, "new", 0600,
            [&](const std::string&) {
                asked = true;
                return ReplacedFile::Backup;
            },
            [&](const std::string& line) { told.push_back(line); }))
            << c.what;
        EXPECT_FALSE(asked) << c.what;
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_NE(told[0].find(file + " is not read (it is "), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("; it is moved aside to " + UnreadablePathOf(file)), std::string::npos)
            << told[0];
        EXPECT_EQ(Read(file), "new") << c.what;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(UnreadablePathOf(file))))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << c.what;
        std::filesystem::remove_all(UnreadablePathOf(file));
        std::filesystem::remove(file);
    }
}

// What stands in a copy's place (the backup's, the damaged copy's) and is no file of
// ours was written over unsaid (a pipe, a device, a file of gigabytes) or kept every
// copy out for good (a folder): it goes aside as unreadable, told, and the copy is
// kept in its place.
TEST(AtomicFile, WhatIsNoFileInACopysPlaceGoesAsideToldAndTheCopyIsKept) {
    Folder folder;
    const std::string file = folder.Join("save");
    const struct {
        const char* what;
        std::function<void(const std::string& at)> make;
        const char* reason;
    } forms[] = {
        {"a pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "it is a pipe"},
        {"a link to /dev/zero",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }, "it is a device"},
        {"a folder with a file in it",
         [](const std::string& at) {
             std::filesystem::create_directory(at);
             ASSERT_TRUE(WriteTestFile(at + "/inside", "inside", 0600));
         },
         "it is a folder"},
        {"a sparse file of 2,100 MiB",
         [](const std::string& at) {
             ASSERT_TRUE(WriteTestFile(at, "x", 0600));
             std::filesystem::resize_file(at, uint64_t(2100) << 20);
         },
         "it is larger than 16777216 bytes"},
    };
    for (bool sound : {true, false}) {
        const std::string copy = sound ? BackupPathOf(file) : DamagedPathOf(file);
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.what) + " as " + copy);
            ASSERT_TRUE(WriteTestFile(file, "old", 0600));
            form.make(copy);
            std::vector<std::string> told;
            ASSERT_TRUE(ReplaceFileKeepingBackup(
                file, "new", 0600,
                [&](const std::string&) { return sound ? ReplacedFile::Backup : ReplacedFile::Damaged; },
                [&](const std::string& line) { told.push_back(line); }));
            EXPECT_EQ(Read(file), "new");
            EXPECT_EQ(Read(copy), "old");
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(UnreadablePathOf(copy))));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].rfind(copy + " is not read (" + form.reason, 0), 0u) << told[0];
            EXPECT_NE(told[0].find("; it is moved aside to " + UnreadablePathOf(copy)), std::string::npos)
                << told[0];
            std::filesystem::remove_all(UnreadablePathOf(copy));
            std::filesystem::remove(copy);
        }
    }
}

// What stood aside before (an earlier unreadable thing, an earlier damaged copy)
// is never written over, and never keeps the file or a copy out: what goes aside
// now takes the first numbered name that is free, told.
TEST(AtomicFile, WhatStoodAsideBeforeIsKeptAndKeepsNothingOut) {
    Folder folder;
    const std::string file = folder.Join("save");
    auto folderWithAFile = [](const std::string& at) {
        std::filesystem::create_directory(at);
        ASSERT_TRUE(WriteTestFile(at + "/inside", "inside", 0600));
    };
    const struct {
        const char* what;
        std::function<void()> make;
        ReplacedFile keepAs;
        std::string earlier;  // what stood aside before, and stays as it was
        std::string expected; // where the new aside goes
        std::string told;
        const char* backup; // what the backup holds after; null: there is none
    } cases[] = {
        {"a folder as the backup, its aside name a folder",
         [&] {
             ASSERT_TRUE(WriteTestFile(file, "old", 0600));
             folderWithAFile(BackupPathOf(file));
             folderWithAFile(UnreadablePathOf(BackupPathOf(file)));
         },
         ReplacedFile::Backup, UnreadablePathOf(BackupPathOf(file)),
         UnreadablePathOf(BackupPathOf(file)) + ".2",
         BackupPathOf(file) + " is not read (it is a folder); it is moved aside to " +
             UnreadablePathOf(BackupPathOf(file)) + ".2",
         "old"},
        {"a folder as the file, its aside name an earlier file",
         [&] {
             folderWithAFile(file);
             ASSERT_TRUE(WriteTestFile(UnreadablePathOf(file), "earlier", 0600));
         },
         ReplacedFile::Backup, UnreadablePathOf(file), UnreadablePathOf(file) + ".2",
         file + " is not read (it is a folder); it is moved aside to " + UnreadablePathOf(file) + ".2",
         nullptr},
        {"a damaged file, an earlier damaged copy beside it",
         [&] {
             ASSERT_TRUE(WriteTestFile(file, "damaged now", 0600));
             ASSERT_TRUE(WriteTestFile(DamagedPathOf(file), "earlier", 0600));
         },
         ReplacedFile::Damaged, DamagedPathOf(file), DamagedPathOf(file) + ".2",
         DamagedPathOf(file) + " holds an earlier damaged copy; " + file + " is kept as " +
             DamagedPathOf(file) + ".2",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::string earlier =
            std::filesystem::is_directory(c.earlier) ? Read(c.earlier + "/inside") : Read(c.earlier);
        std::vector<std::string> told;
        ASSERT_TRUE(ReplaceFileKeepingBackup(
            file, "new", 0600, [&](const std::string&) { return c.keepAs; },
            [&](const std::string& line) { told.push_back(line); }));
        EXPECT_EQ(Read(file), "new");
        EXPECT_EQ(std::filesystem::is_directory(c.earlier) ? Read(c.earlier + "/inside") : Read(c.earlier),
                  earlier);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.expected)));
        if (c.backup) {
            EXPECT_EQ(Read(BackupPathOf(file)), c.backup);
        } else {
            EXPECT_FALSE(std::filesystem::exists(BackupPathOf(file)));
        }
        if (c.keepAs == ReplacedFile::Damaged) {
            EXPECT_EQ(Read(c.expected), "damaged now");
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.told);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            std::filesystem::remove_all(entry.path());
    }
}

// Under a file-size limit the old file's copy may be what does not fit: a backup
// not written is told and leaves the earlier backup, the file replaced all the
// same; a damaged copy not written is told and keeps the file from being
// replaced. Nothing is left at a temporary name. (In a child: the limit and the
// signal's action are the process's.)
TEST(AtomicFile, ACopyPastAFileSizeLimitIsToldAndLeavesWhatStandsThere) {
    Folder folder;
    const std::string file = folder.Join("save");
    const std::string big(3000, 'x');
    const struct {
        const char* name;
        std::string old;
        bool replaced;
        std::string copy; // the copy's path
        std::string copyAfter;
    } cases[] = {
        {"a backup", "good " + big, true, BackupPathOf(file), "good earlier"},
        {"a damaged copy", "bad " + big, false, DamagedPathOf(file), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            std::filesystem::remove_all(entry.path());
        ASSERT_TRUE(WriteTestFile(file, c.old, 0600));
        ASSERT_TRUE(WriteTestFile(BackupPathOf(file), "good earlier", 0600));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Platform::LetWritesPastTheSizeLimitFail();
            rlimit fileSize{};
            ::getrlimit(RLIMIT_FSIZE, &fileSize);
            fileSize.rlim_cur = 1000;
            std::string told;
            auto tell = [&told](const std::string& line) { told += line + "\n"; };
            auto keepAs = [](const std::string& old) {
                return old.rfind("good", 0) == 0 ? ReplacedFile::Backup : ReplacedFile::Damaged;
            };
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                ::_exit(3);
            told +=
                ReplaceFileKeepingBackup(file, "good new", 0600, keepAs, tell) ? "replaced" : "not replaced";
            ::_exit(::write(fds[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 4);
        }
        ::close(fds[1]);
        std::string told;
        char chunk[512];
        for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;)
            told.append(chunk, static_cast<size_t>(got));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(told, c.copy + " cannot be written (" + std::strerror(EFBIG) +
                            ": the file-size limit (ulimit -f) is 1000 bytes); what stands there stays\n" +
                            (c.replaced ? "replaced" : "not replaced"));
        EXPECT_EQ(Read(file), c.replaced ? "good new" : c.old);
        EXPECT_EQ(Read(BackupPathOf(file)), "good earlier");
        if (!c.replaced) {
            EXPECT_FALSE(std::filesystem::exists(c.copy));
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST(AtomicFile, PrivateFoldersAreMadeOnlyWhereMissing) {
    Folder folder;
    std::filesystem::create_directory(folder.path / "shared");
    ::chmod(folder.Join("shared").c_str(), 0755);
    ASSERT_TRUE(CreatePrivateFolders(folder.Join("shared/a/b/")));
    EXPECT_EQ(Mode(folder.Join("shared")), 0755u);
    EXPECT_EQ(Mode(folder.Join("shared/a")), 0700u);
    EXPECT_EQ(Mode(folder.Join("shared/a/b")), 0700u);
    EXPECT_TRUE(CreatePrivateFolders(folder.Join("shared/a/b")));
    std::string bytes;
    EXPECT_FALSE(ReadDiskFile(folder.Join("shared"), bytes)); // a folder is no file
    ASSERT_TRUE(WriteTestFile(folder.Join("file"), "x", 0600));
    EXPECT_FALSE(CreatePrivateFolders(folder.Join("file/sub")));
}
