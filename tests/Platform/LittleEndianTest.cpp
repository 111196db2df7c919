// Numbers stored low byte first: every byte in its place, the high ones too (a
// byte over 127 must not spread its sign), at any alignment.
#include "Platform/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(LittleEndian, EveryByteLandsInItsPlace) {
    const uint8_t bytes[] = {0xEE, 0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0xF8};
    EXPECT_EQ(Platform::ReadLittle16(bytes + 1), 0x8201u);
    EXPECT_EQ(Platform::ReadLittle32(bytes + 1), 0x84038201u);
    EXPECT_EQ(Platform::ReadLittle64(bytes + 1), 0xF807860584038201ull);

    std::vector<uint8_t> written(13, 0xEE);
    Platform::WriteLittle32(written.data() + 1, 0x84038201u);
    Platform::WriteLittle64(written.data() + 5, 0xF807860584038201ull);
    EXPECT_EQ(written, (std::vector<uint8_t>{0xEE, 0x01, 0x82, 0x03, 0x84, 0x01, 0x82, 0x03, 0x84, 0x05, 0x86,
                                             0x07, 0xF8}));
}

} // namespace
