// Files are read only when they are regular files within their kind's size, and
// replaced whole whatever moment the process is killed at.
#include "Platform/RegularFile.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Platform::FileKind;

class Folder {
public:
    Folder()
        : path(std::filesystem::temp_directory_path() /
               ("kit_regular_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string Join(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

constexpr FileKind AllKinds[] = {FileKind::Settings, FileKind::Save, FileKind::Data,  FileKind::Picture,
                                 FileKind::Sound,    FileKind::Font, FileKind::Movie, FileKind::Demo};

// Every kind of file refuses what is not a regular file and what is larger than
// its kind's largest, at once and with a reason; a file of the largest size is read.
TEST(RegularFile, EveryKindRefusesWhatIsNoFileOrTooLarge) {
    Folder folder;
    const std::string pipe = folder.Join("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string zero = folder.Join("zero");
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string dangling = folder.Join("dangling");
    std::filesystem::create_symlink(folder.Join("nowhere"), dangling);
    const std::string linkToFolder = folder.Join("linked-folder");
    std::filesystem::create_directory_symlink(folder.path, linkToFolder);

    for (FileKind kind : AllKinds) {
        const uint64_t largest = Platform::LargestFileOf(kind);
        const std::string name = Platform::NameOf(kind);
        // Sparse files: they take no room, only their size says what they are.
        const std::string atLimit = folder.Join("at-limit");
        const std::string over = folder.Join("over");
        std::ofstream(atLimit) << "x";
        std::filesystem::resize_file(atLimit, largest);
        std::ofstream(over) << "x";
        std::filesystem::resize_file(over, largest + 1);
        const std::string small = folder.Join("small");
        std::ofstream(small) << "small";
        const std::string huge = folder.Join("huge");
        std::ofstream(huge) << "x";
        std::filesystem::resize_file(huge, uint64_t(3) << 30);

        struct Case {
            std::string path;
            int error; // 0: read
            const char* reason;
        };
        const Case cases[] = {
            {pipe, ENODEV, "it is a pipe"},
            {zero, ENODEV, "it is a device"},
            {"/dev/null", ENODEV, "it is a device"},
            {folder.Join("."), EISDIR, "it is a folder"},
            {linkToFolder, EISDIR, "it is a folder"},
            {over, EFBIG, "it is larger than"},
            {huge, EFBIG, "it is larger than"},
            {folder.Join("missing"), ENOENT, ""},
            {dangling, ENOENT, ""},
            {folder.Join("at-limit/below"), ENOTDIR, ""}, // a file taken for a folder
            {small, 0, ""},
        };
        for (const Case& c : cases) {
            std::string bytes = "old";
            std::string refusal = "old";
            errno = 0;
            const bool read = Platform::ReadRegularFile(c.path, kind, bytes, &refusal);
            EXPECT_EQ(read, c.error == 0) << name << ": " << c.path;
            if (c.error == 0) {
                EXPECT_EQ(bytes, "small") << name;
                continue;
            }
            EXPECT_EQ(errno, c.error) << name << ": " << c.path;
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(refusal.rfind(c.reason, 0), 0u) << name << ": " << c.path << ": " << refusal;
            // The look alone gives the same answer, opening nothing.
            EXPECT_EQ(Platform::RefusalOf(c.path, kind), refusal) << name << ": " << c.path;
            const Platform::OpenedFile opened = Platform::OpenRegularFile(c.path, kind);
            EXPECT_LT(opened.fd, 0);
            EXPECT_EQ(opened.missing, c.error == ENOENT || c.error == ENOTDIR) << c.path;
        }
        // One of the largest size is opened (not read here: it would take the size in memory).
        const Platform::OpenedFile opened = Platform::OpenRegularFile(atLimit, kind);
        EXPECT_GE(opened.fd, 0) << name;
        EXPECT_EQ(opened.size, largest) << name;
        ::close(opened.fd);
        std::filesystem::remove(atLimit);
        std::filesystem::remove(over);
        std::filesystem::remove(huge);
    }
}

// The steps of a replacement the test stops the process after.
constexpr Platform::ReplaceStep AllSteps[] = {
    Platform::ReplaceStep::Opened,        Platform::ReplaceStep::PartWritten, Platform::ReplaceStep::Written,
    Platform::ReplaceStep::Flushed,       Platform::ReplaceStep::Closed,      Platform::ReplaceStep::Renamed,
    Platform::ReplaceStep::FolderFlushed,
};

// Replaces `path` in a child process that kills itself (SIGKILL, no clean-up of any
// kind) right after `step`; a step of -1 lets it finish.
void ReplaceInChildKilledAfter(const std::string& path, const std::string& bytes, int step) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static int killAt;
        killAt = step;
        Platform::FileReplacement replacement;
        replacement.path = path.c_str();
        replacement.bytes = bytes.data();
        replacement.length = bytes.size();
        replacement.afterStep = [](Platform::ReplaceStep done, void*) {
            if (static_cast<int>(done) == killAt)
                ::raise(SIGKILL);
        };
        ::_exit(Platform::ReplaceFileSafe(replacement) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (step < 0)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    else
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << step;
}

// A kill at any step leaves the old bytes or the new ones whole, never a mix or
// nothing; the temporary file a kill leaves is reused by the next write.
TEST(ReplaceFileSafe, AKillAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    Folder folder;
    const std::string path = folder.Join("save");
    const std::string oldBytes(100000, 'o');
    const std::string newBytes(150000, 'n');
    for (Platform::ReplaceStep step : AllSteps) {
        const int at = static_cast<int>(step);
        for (bool existed : {true, false}) {
            std::filesystem::remove(path);
            if (existed)
                ReplaceInChildKilledAfter(path, oldBytes, -1);
            ReplaceInChildKilledAfter(path, newBytes, at);
            const bool replaced = step >= Platform::ReplaceStep::Renamed;
            if (replaced)
                EXPECT_EQ(Contents(path), newBytes) << "step " << at;
            else if (existed)
                EXPECT_EQ(Contents(path), oldBytes) << "step " << at;
            else
                EXPECT_FALSE(std::filesystem::exists(path)) << "step " << at;
            ReplaceInChildKilledAfter(path, "after", -1);
            EXPECT_EQ(Contents(path), "after") << "step " << at;
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "step " << at;
        }
    }
}

// Under a file-size limit (ulimit -f) a replacement fails as on a full disk: the
// limit's signal no longer ends the process (exit 153, the old file's temporary
// left behind), the write says EFBIG, whose reason names the limit, the old file
// stays as it was and the temporary file goes. Limits of nothing, 1,000 bytes,
// half the bytes (the first half written, the second refused), a byte short, and
// just enough.
TEST(ReplaceFileSafe, UnderAFileSizeLimitAWriteFailsToldAndTheOldFileStays) {
    Folder folder;
    const std::string path = folder.Join("save");
    const std::string oldBytes(500, 'o');
    const std::string newBytes(3000, 'n');
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{1500}, rlim_t{2999}, rlim_t{3000}}) {
        SCOPED_TRACE(::testing::Message() << "a limit of " << limit << " bytes");
        ReplaceInChildKilledAfter(path, oldBytes, -1);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Platform::LetWritesPastTheSizeLimitFail();
            rlimit fileSize{};
            ::getrlimit(RLIMIT_FSIZE, &fileSize);
            fileSize.rlim_cur = limit;
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                ::_exit(3);
            errno = 0;
            const bool written =
                Platform::WriteFileAtomicallySafe(path.c_str(), newBytes.data(), newBytes.size());
            const std::string why = written ? "written" : Platform::DescribeWriteError(errno);
            ::_exit(::write(fds[1], why.data(), why.size()) == static_cast<ssize_t>(why.size()) ? 0 : 4);
        }
        ::close(fds[1]);
        char why[256] = {};
        const ssize_t got = ::read(fds[0], why, sizeof why - 1);
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_GT(got, 0);
        if (limit >= newBytes.size()) {
            EXPECT_STREQ(why, "written");
            EXPECT_EQ(Contents(path), newBytes);
        } else {
            EXPECT_EQ(std::string(why), std::string(std::strerror(EFBIG)) +
                                            ": the file-size limit (ulimit -f) is " + std::to_string(limit) +
                                            " bytes");
            EXPECT_EQ(Contents(path), oldBytes);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// Whatever stands at the temporary name is looked at, never opened: a pipe there
// held the write (and the exit saving with it) until a reader came, a link was
// followed or refused. A file a write cut short left goes unsaid; anything else goes
// aside as <name>.tmp.unreadable, told, and the write goes on. (The test holds the
// pipe's other end open so that an opening writer fails instead of waiting.)
TEST(ReplaceFileSafe, WhatStandsAtTheTemporaryNameIsLookedAtAndMovedAside) {
    Folder folder;
    const std::string path = folder.Join("save");
    const std::string temporary = path + ".tmp";
    const std::string victim = folder.Join("victim");
    std::ofstream(victim) << "victim";
    int pipeReader = -1;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* told; // empty: nothing told, nothing kept
    } cases[] = {
        {"a pipe",
         [&] {
             ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
             pipeReader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK);
         },
         " is a pipe in the way of the write; it is moved aside to "},
        {"a link to a file", [&] { std::filesystem::create_symlink(victim, temporary); },
         " is a link in the way of the write; it is moved aside to "},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", temporary); },
         " is a link in the way of the write; it is moved aside to "},
        {"a folder with a file in it",
         [&] {
             std::filesystem::create_directory(temporary);
             std::ofstream(temporary + "/inside") << "inside";
         },
         " is a folder in the way of the write; it is moved aside to "},
        {"the file of a write cut short", [&] { std::ofstream(temporary) << "half a save"; }, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(temporary + ".unreadable");
        c.make();
        std::vector<std::string> lines;
        Platform::FileReplacement replacement;
        replacement.path = path.c_str();
        replacement.bytes = "new";
        replacement.length = 3;
        replacement.tell = [](const char* line, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(line);
        };
        replacement.context = &lines;
        EXPECT_TRUE(Platform::ReplaceFileSafe(replacement)) << c.what << ": " << std::strerror(errno);
        if (pipeReader >= 0)
            ::close(pipeReader);
        pipeReader = -1;
        EXPECT_EQ(Contents(path), "new") << c.what;
        EXPECT_EQ(Contents(victim), "victim") << c.what;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary))) << c.what;
        const bool kept = std::filesystem::exists(std::filesystem::symlink_status(temporary + ".unreadable"));
        if (std::string(c.told).empty()) {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << lines.front();
            EXPECT_FALSE(kept) << c.what;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_EQ(lines[0], temporary + c.told + temporary + ".unreadable") << c.what;
            EXPECT_TRUE(kept) << c.what;
        }
    }
}

// What stands aside is never written over and never keeps a later write out: a
// second obstruction at the temporary name, with the aside name taken by anything
// (an earlier aside, a folder, a link), goes to the first numbered aside name that
// is free, told, and the write goes on. Only when every aside name is taken does
// the write fail, saying so.
TEST(ReplaceFileSafe, WhatStandsAsideNeverKeepsALaterWriteOut) {
    Folder folder;
    const std::string path = folder.Join("save");
    const std::string temporary = path + ".tmp";
    const std::string aside = temporary + ".unreadable";
    std::vector<std::string> lines;
    Platform::FileReplacement replacement;
    replacement.path = path.c_str();
    replacement.bytes = "new";
    replacement.length = 3;
    replacement.tell = [](const char* line, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(line);
    };
    replacement.context = &lines;
    const struct {
        const char* what;
        std::function<void()> take; // makes something stand at the aside name
    } taken[] = {
        {"an earlier aside, a file", [&] { std::ofstream(aside) << "earlier"; }},
        {"an empty folder", [&] { std::filesystem::create_directory(aside); }},
        {"a folder with a file in it",
         [&] {
             std::filesystem::create_directory(aside);
             std::ofstream(aside + "/inside") << "inside";
         }},
        {"a link to nowhere", [&] { std::filesystem::create_symlink(folder.Join("nowhere"), aside); }},
    };
    for (const auto& t : taken) {
        SCOPED_TRACE(t.what);
        t.take();
        const auto before = std::filesystem::symlink_status(aside).type();
        // A later run's obstructions: each goes to the next name.
        for (const std::string& next : {aside + ".2", aside + ".3"}) {
            std::filesystem::create_directory(temporary);
            lines.clear();
            EXPECT_TRUE(Platform::ReplaceFileSafe(replacement)) << std::strerror(errno);
            EXPECT_EQ(Contents(path), "new");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0],
                      temporary + " is a folder in the way of the write; it is moved aside to " + next);
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(next)));
        }
        EXPECT_EQ(std::filesystem::symlink_status(aside).type(), before);
        if (std::string(t.what) == "an earlier aside, a file") {
            EXPECT_EQ(Contents(aside), "earlier");
        }
        for (const std::string& name : {aside, aside + ".2", aside + ".3"})
            std::filesystem::remove_all(name);
    }

    // Every aside name taken: the write fails, told why; nothing aside is touched.
    std::ofstream(aside) << "1";
    for (int n = 2; n <= Platform::MostAsideNames; ++n)
        std::ofstream(aside + "." + std::to_string(n)) << n;
    ::mkfifo(temporary.c_str(), 0600);
    std::filesystem::remove(path);
    lines.clear();
    EXPECT_FALSE(Platform::ReplaceFileSafe(replacement));
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              temporary +
                  " is a pipe in the way of the write; it could not be moved aside (every aside name is "
                  "taken)");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Contents(aside + "." + std::to_string(Platform::MostAsideNames)),
              std::to_string(Platform::MostAsideNames));
    char free[256];
    EXPECT_FALSE(Platform::FreeAsideName(aside.c_str(), free, sizeof free));
    std::filesystem::remove(aside + ".7");
    ASSERT_TRUE(Platform::FreeAsideName(aside.c_str(), free, sizeof free));
    EXPECT_EQ(free, aside + ".7");
}

} // namespace
