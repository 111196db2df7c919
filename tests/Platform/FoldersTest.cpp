/*
 * Checks where the user's folders are placed and with which permissions new ones are made. The
 * first test changes environment variables through Environment, and the second works in a
 * temporary folder that it removes at its end.
 */
#include "Platform/Folders.h"
#include "Platform/Support/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::Environment;

unsigned PermissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    // A path that cannot be read gives 0, which fails the comparisons with 0755 and 0700 below.
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(Folders, WithoutHomeOrXdgTheAccountsHomeIsUsedAndSaid) {
    Environment environment;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.Set(name, nullptr);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(Platform::UserDataFolder(), std::string(account->pw_dir) + "/.local/share");
    const std::string note = Platform::UserFoldersNote();
    EXPECT_NE(note.find(Platform::UserDataFolder()), std::string::npos) << note;
    EXPECT_NE(note.find(Platform::UserConfigFolder()), std::string::npos) << note;

    environment.Set("HOME", "/home/somebody");
    EXPECT_EQ(Platform::UserDataFolder(), "/home/somebody/.local/share");
    // With HOME set there is no fallback to tell the user about, so the note is empty.
    EXPECT_EQ(Platform::UserFoldersNote(), "");
}

// The data folder holds the saves: private from the moment it is made.
TEST(Folders, FoldersMadeArePrivateThoseThereAreLeftAlone) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("kit_folders_" + std::to_string(::getpid()));
    std::filesystem::create_directory(base);
    // Set explicitly, since the mode of a new folder depends on the umask of whoever runs the
    // test.
    std::filesystem::permissions(base, std::filesystem::perms(0755));
    ASSERT_TRUE(Platform::CreateFolders((base / "vendor/product").string()));
    EXPECT_EQ(PermissionsOf(base), 0755u);
    EXPECT_EQ(PermissionsOf(base / "vendor"), 0700u);
    EXPECT_EQ(PermissionsOf(base / "vendor/product"), 0700u);
    // Folders that already exist count as success, and a trailing slash does no harm.
    EXPECT_TRUE(Platform::CreateFolders((base / "vendor/product/").string()));
    std::filesystem::remove_all(base);
}

} // namespace
