/*
 * Checks what a crash report is built from: naming the module, section and symbol behind an
 * address, and walking a chain of saved frame pointers. The lookups use a real function and a real
 * stack variable, while the walk runs over a hand-made array, so its expected frames are exact.
 */
#include "Platform/CodeAddress.h"
#include "Platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Kept out of line so that there is a body of its own to look up.
__attribute__((noinline)) int KnownFunctionForLookup(int value) {
    return value * 3 + 1;
}

TEST(CodeAddress, FindsTheModuleSectionAndSymbolOfAFunction) {
    auto address = reinterpret_cast<uintptr_t>(&KnownFunctionForLookup);
    Platform::CodeAddressInfo info;
    // Two bytes past the start, so the displacement must come out as 2 and not 0.
    ASSERT_TRUE(Platform::DescribeAddress(address + 2, info));
    EXPECT_STREQ(Platform::BaseName(info.modulePath), "test_platform");
    EXPECT_NE(info.section, 0u);
    EXPECT_NE(std::strstr(info.symbol, "KnownFunctionForLookup"), nullptr) << info.symbol;
    EXPECT_EQ(info.symbolDisplacement, 2u);

    // The same function's section offset moves with the address.
    Platform::CodeAddressInfo start;
    ASSERT_TRUE(Platform::DescribeAddress(address, start));
    EXPECT_EQ(start.section, info.section);
    EXPECT_EQ(start.sectionOffset + 2, info.sectionOffset);
}

TEST(CodeAddress, MemoryWithoutAFileAndNoMemoryAtAll) {
    int onTheStack = 0;
    Platform::CodeAddressInfo info;
    ASSERT_TRUE(Platform::DescribeAddress(reinterpret_cast<uintptr_t>(&onTheStack), info));
    EXPECT_STREQ(info.modulePath, "");
    EXPECT_EQ(info.section, 0u);
    EXPECT_TRUE(info.writable);
    EXPECT_FALSE(Platform::DescribeAddress(8, info));
    EXPECT_STREQ(Platform::BaseName("/usr/lib/libc.so.6"), "libc.so.6");
    EXPECT_STREQ(Platform::BaseName("plain"), "plain");
}

TEST(FramePointerWalk, FollowsTheChainWhileItClimbsInsideTheStack) {
    // Each frame is two slots: the caller's frame pointer, then the return address. From slot 0
    // the walk goes to 4, then 8, then 2.
    uintptr_t stack[16] = {};
    auto at = [&stack](int i) { return reinterpret_cast<uintptr_t>(&stack[i]); };
    stack[0] = at(4);
    stack[1] = 0x1111;
    stack[4] = at(8);
    stack[5] = 0x2222;
    stack[8] = at(2); // points back down: the chain ends after this frame
    stack[9] = 0x3333;
    uintptr_t pcs[8];
    uintptr_t frames[8];
    const uintptr_t low = at(0);
    const uintptr_t high = at(16);
    ASSERT_EQ(Platform::WalkFramePointers(0xAAAA, at(0), low, high, pcs, frames, 8), 4);
    EXPECT_EQ(pcs[0], 0xAAAAu);
    EXPECT_EQ(frames[0], at(0));
    // The frame at slot 2 is reported with its return address, but not followed, because it lies
    // below slot 8.
    EXPECT_EQ(pcs[3], 0x3333u);
    EXPECT_EQ(frames[3], at(2));

    stack[4] = at(16); // leaves the stack: no frame is read there
    EXPECT_EQ(Platform::WalkFramePointers(0xAAAA, at(0), low, high, pcs, frames, 8), 3);
    // A misaligned frame pointer leaves just the starting address; the next call stops at the room
    // for two.
    EXPECT_EQ(Platform::WalkFramePointers(0xAAAA, at(0) + 1, low, high, pcs, frames, 8), 1);
    EXPECT_EQ(Platform::WalkFramePointers(0xAAAA, at(0), low, high, pcs, frames, 2), 2);
}

} // namespace
