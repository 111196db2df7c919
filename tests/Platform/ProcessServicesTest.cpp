#include "Platform/SingleInstance.h"
#include "Platform/System.h"
#include "Platform/TextCodec.h"
#include "Platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(WebAddress, OnlyHttpAndHttpsWithoutBlanksOrControls) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.org", true},
        {"HTTPS://example.org/a?b=c&d", true},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
        {"-http://example.org", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::IsWebAddress(c.url), c.ok) << c.url;
    EXPECT_FALSE(Platform::OpenWebAddress("--help"));
}

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    std::string file =
        (std::filesystem::temp_directory_path() / ("kit_lock_" + std::to_string(::getpid()) + ".lock"))
            .string();
    Platform::InstanceLock first;
    Platform::InstanceLock second;
    EXPECT_EQ(first.Acquire(file), Platform::InstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(file), Platform::InstanceLock::Result::HeldElsewhere);
    first.Release();
    EXPECT_EQ(second.Acquire(file), Platform::InstanceLock::Result::Acquired);
    second.Release();
    std::filesystem::remove(file);
    EXPECT_EQ(first.Acquire("/proc/no/such/folder/x.lock"), Platform::InstanceLock::Result::Failed);
}

// A lock file whose place is taken, or whose folder cannot be made, is refused with
// the reason; nothing at its name is followed, waited on or written.
TEST(InstanceLock, WhatStandsInItsPlaceIsToldAndLeftAsItIs) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("kit_lock_places_" + std::to_string(::getpid()));
    fs::create_directories(base);
    const fs::path target = base / "target";
    const struct {
        const char* what;
        std::function<void(const fs::path& lock)> make;
        const char* problem;
    } cases[] = {
        {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }, "it is a folder"},
        {"a pipe", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0600); }, "it is a pipe"},
        {"a link to nothing", [&](const fs::path& lock) { fs::create_symlink(target, lock); },
         "it is a link"},
        {"a file in the folder's place",
         [](const fs::path& lock) { std::ofstream(lock.parent_path().string()) << "x"; }, "is a file"},
    };
    for (const auto& c : cases) {
        const fs::path folder = base / c.what;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path lock = folder / "saves" / "SaveSlots.qz.lock";
        if (std::string(c.what) != "a file in the folder's place")
            fs::create_directories(lock.parent_path());
        c.make(lock);
        Platform::InstanceLock taker;
        EXPECT_EQ(taker.Acquire(lock.string()), Platform::InstanceLock::Result::Failed) << c.what;
        EXPECT_NE(taker.Problem().find(c.problem), std::string::npos) << c.what << ": " << taker.Problem();
        EXPECT_FALSE(taker.Holds()) << c.what;
        EXPECT_FALSE(fs::exists(target)) << c.what;
    }
    fs::remove_all(base);
}

// A lock on a file that was removed (its folder deleted and made again) guards
// nothing: the file now at its name is locked in its place, unless another copy
// holds that one.
TEST(InstanceLock, AFileRemovedUnderTheLockIsLockedAgainOrLost) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("kit_lock_removed_" + std::to_string(::getpid()));
    const std::string file = (folder / "saves.lock").string();
    Platform::InstanceLock first;
    ASSERT_EQ(first.Acquire(file), Platform::InstanceLock::Result::Acquired);
    EXPECT_TRUE(first.Holds());

    fs::remove_all(folder);
    EXPECT_TRUE(first.Holds());
    EXPECT_TRUE(fs::exists(file));

    fs::remove(file);
    Platform::InstanceLock second;
    ASSERT_EQ(second.Acquire(file), Platform::InstanceLock::Result::Acquired);
    EXPECT_FALSE(first.Holds());
    EXPECT_TRUE(second.Holds());
    fs::remove_all(folder);
}

// Every way a running program's lock goes (its file removed, removed and then
// taken by another start, a folder, a link or a pipe put in its place) is seen at
// the next look, and the lock is taken again once nobody else holds what stands at
// its name: Regained at that look, Held after it. Nothing at its name is followed,
// and a released lock is never taken again.
TEST(InstanceLock, EveryWayALockGoesIsSeenAndItIsTakenAgainWhenFree) {
    namespace fs = std::filesystem;
    using Result = Platform::InstanceLock::Result;
    using Standing = Platform::InstanceLock::Standing;
    const fs::path folder = fs::temp_directory_path() / ("kit_lock_ways_" + std::to_string(::getpid()));
    const std::string file = (folder / "saves.lock").string();
    const fs::path target = folder / "elsewhere";
    Platform::InstanceLock other;
    const struct {
        const char* way;
        std::function<void()> go; // after the file is removed
        Standing seen;
        const char* problem;
    } ways[] = {
        {"removed", [] {}, Standing::Regained, ""},
        {"removed and taken by another start", [&] { ASSERT_EQ(other.Acquire(file), Result::Acquired); },
         Standing::HeldElsewhere, "another copy of the program holds it"},
        {"a folder", [&] { fs::create_directory(file); }, Standing::Lost, "it is a folder"},
        {"a link", [&] { fs::create_symlink(target, file); }, Standing::Lost, "it is a link"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Standing::Lost, "it is a pipe"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        fs::remove_all(folder);
        Platform::InstanceLock lock;
        ASSERT_EQ(lock.Acquire(file), Result::Acquired);
        EXPECT_EQ(lock.Check(), Standing::Held);
        fs::remove(file);
        w.go();
        EXPECT_EQ(lock.Check(), w.seen);
        EXPECT_NE(lock.Problem().find(w.problem), std::string::npos) << lock.Problem();
        if (w.seen != Standing::Regained) {
            EXPECT_FALSE(lock.Holds());
            EXPECT_EQ(lock.Check(), w.seen); // as long as it stands there
            other.Release();
            fs::remove(file);
            EXPECT_EQ(lock.Check(), Standing::Regained);
        }
        EXPECT_EQ(lock.Check(), Standing::Held);
        EXPECT_TRUE(lock.Holds());
        Platform::InstanceLock later;
        EXPECT_EQ(later.Acquire(file), Result::HeldElsewhere);
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        lock.Release();
        fs::remove(file);
        EXPECT_EQ(lock.Check(), Standing::NotTaken);
        EXPECT_FALSE(fs::exists(file));
    }
    fs::remove_all(folder);
}

TEST(TextCodec, Latin1AndUtf8ConvertBothWays) {
    EXPECT_EQ(Platform::Latin1ToUtf8("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(Platform::Utf8ToLatin1("caf\xc3\xa9 \xe2\x82\xac"), "caf\xe9 ?");
    EXPECT_EQ(Platform::WideToUtf8(L"\x20ac"), "\xe2\x82\xac");
    EXPECT_EQ(Platform::DecodeUtf8("a\xff\xc3"), (std::vector<uint32_t>{'a'}));
    EXPECT_EQ(Platform::DecodeUtf8("\xf0\x9f\x98\x80"), (std::vector<uint32_t>{0x1F600}));
}

TEST(PointParams, CarrySignedSixteenBitCoordinates) {
    int32_t p = Platform::MakePointParam(-5, 700);
    EXPECT_EQ(Platform::ParamX(p), -5);
    EXPECT_EQ(Platform::ParamY(p), 700);
}

} // namespace
