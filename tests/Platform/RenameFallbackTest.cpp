// Moving aside on file systems that cannot be asked to refuse a rename over what
// stands at the new name (renameat2's RENAME_NOREPLACE answers EINVAL there, and
// ENOSYS on a kernel without it), some without hard links either (link answers
// EPERM): what is no folder is linked to its new name and unlinked, else (and for
// a folder) renamed after a look. Never over anything: a taken name, whatever
// stands there, passes to the next. The test program's own renameat2 and link
// stand in front of the C library's (a program's symbols come first) and fail as
// such a file system does while a case asks them to.
#include "Platform/CrashSafeIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What the stand-ins answer while a case runs (0: the system's own call), and how
// often they refused.
int renameRefusal = 0;
int linkRefusal = 0;
int refusedRenames = 0;

} // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (renameRefusal != 0) {
        ++refusedRenames;
        errno = renameRefusal;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) {
    if (linkRefusal != 0) {
        errno = linkRefusal;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The kind of what stands at the path, a link not followed.
fs::file_type KindAt(const fs::path& path) {
    return fs::symlink_status(path).type();
}

// Each kind of thing moved aside to a base whose name is taken by each kind of
// thing (and to a free one), on each kind of file system: it goes to the first
// free numbered name whole, and what stood at the base stays as it was (a file or
// a folder's file holds the name it was made at).
TEST(MoveAsideSafe, WithoutRenameNoReplaceNothingIsMovedOverAnything) {
    const fs::path folder = fs::temp_directory_path() / ("kit_rename_fallback_" + std::to_string(::getpid()));
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type kind;
    } kinds[] = {
        {"a file", [](const fs::path& at) { std::ofstream(at) << at.filename().string(); },
         fs::file_type::regular},
        {"an empty folder", [](const fs::path& at) { fs::create_directory(at); }, fs::file_type::directory},
        {"a folder with a file",
         [](const fs::path& at) {
             fs::create_directory(at);
             std::ofstream(at / "inside") << at.filename().string();
         },
         fs::file_type::directory},
        {"a link to nothing", [](const fs::path& at) { fs::create_symlink("nowhere", at); },
         fs::file_type::symlink},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, fs::file_type::fifo},
    };
    const struct {
        const char* system;
        int rename;
        int link;
    } systems[] = {
        {"no RENAME_NOREPLACE", EINVAL, 0},
        {"no renameat2", ENOSYS, 0},
        {"no RENAME_NOREPLACE, no hard links", EINVAL, EPERM},
    };
    for (const auto& system : systems)
        for (const auto& moved : kinds)
            for (const auto* taker : {static_cast<decltype(&kinds[0])>(nullptr), &kinds[0], &kinds[1],
                                      &kinds[2], &kinds[3], &kinds[4]}) {
                SCOPED_TRACE(std::string(system.system) + ": " + moved.what + " to a name taken by " +
                             (taker ? taker->what : "nothing"));
                fs::remove_all(folder);
                fs::create_directories(folder);
                const fs::path from = folder / "save.tmp";
                const fs::path base = folder / "save.tmp.unreadable";
                moved.make(from);
                if (taker)
                    taker->make(base);
                const fs::file_type baseKind = KindAt(base);
                const fs::path expected = taker ? fs::path(base.string() + ".2") : base;
                char aside[512];
                renameRefusal = system.rename;
                linkRefusal = system.link;
                refusedRenames = 0;
                const bool done = Platform::MoveAsideSafe(from.c_str(), base.c_str(), aside, sizeof aside);
                const int error = errno;
                renameRefusal = 0;
                linkRefusal = 0;
                ASSERT_TRUE(done) << std::strerror(error);
                EXPECT_GT(refusedRenames, 0);
                EXPECT_EQ(aside, expected.string());
                EXPECT_EQ(KindAt(from), fs::file_type::not_found);
                EXPECT_EQ(KindAt(expected), moved.kind);
                EXPECT_EQ(KindAt(base), taker ? baseKind : moved.kind);
                if (moved.kind == fs::file_type::regular) {
                    EXPECT_EQ(Contents(expected), "save.tmp");
                }
                if (std::string(moved.what) == "a folder with a file") {
                    EXPECT_EQ(Contents(expected / "inside"), "save.tmp");
                }
                if (taker && taker->kind == fs::file_type::regular) {
                    EXPECT_EQ(Contents(base), "save.tmp.unreadable");
                }
                if (taker && std::string(taker->what) == "a folder with a file") {
                    EXPECT_EQ(Contents(base / "inside"), "save.tmp.unreadable");
                }
            }
    fs::remove_all(folder);
}

} // namespace
