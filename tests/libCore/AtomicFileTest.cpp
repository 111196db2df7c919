// Files replaced whole, with the replaced copy kept as a backup (or as a damaged
// copy), and private folders.
#include "libCore/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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
    auto sound = [](const std::string& old) { return old.rfind("good", 0) == 0; };

    ASSERT_TRUE(ReplaceFileKeepingBackup(file, "good 1", 0600, sound));
    EXPECT_FALSE(DiskFileExists(BackupPathOf(file))); // nothing to keep yet
    ASSERT_TRUE(ReplaceFileKeepingBackup(file, "good 2", 0600, sound));
    EXPECT_EQ(Read(BackupPathOf(file)), "good 1");
    EXPECT_EQ(Read(file), "good 2");
    EXPECT_EQ(Mode(file), 0600u);

    // A damaged file is kept as such; the backup stays the last good copy.
    ASSERT_TRUE(WriteFileAtomically(file, "bad", 0644));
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
             ASSERT_TRUE(WriteFileAtomically(file, "x", 0600));
             std::filesystem::resize_file(file, uint64_t(3) << 30);
         }},
    };
    for (const auto& c : cases) {
        c.make();
        std::string bytes;
        EXPECT_FALSE(ReadDiskFile(file, bytes)) << c.what;
        bool asked = false;
        EXPECT_TRUE(ReplaceFileKeepingBackup(file, "new", 0600, [&](const std::string&) {
            asked = true;
            return true;
        })) << c.what;
        EXPECT_FALSE(asked) << c.what;
        EXPECT_EQ(Read(file), "new") << c.what;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(UnreadablePathOf(file))))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << c.what;
        std::filesystem::remove_all(UnreadablePathOf(file));
        std::filesystem::remove(file);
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
    ASSERT_TRUE(WriteFileAtomically(folder.Join("file"), "x", 0600));
    EXPECT_FALSE(CreatePrivateFolders(folder.Join("file/sub")));
}
