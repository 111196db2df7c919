#include "Platform/SingleInstance.h"
#include "Platform/System.h"
#include "Platform/TextCodec.h"
#include "Platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <filesystem>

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
