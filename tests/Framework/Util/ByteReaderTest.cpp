#include "Framework/Util/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kit {
namespace {

// The fields of a settings value, a demo file's header and a particle file, read
// as the file holds them: the lowest byte first.
TEST(ByteReaderTest, FieldsAreLittleEndian) {
    const std::vector<uint8_t> bytes = {0x78, 0xEF, 0xBE, 0x42, 0x34, 0x12, 0xFE, 0xFF, 0xFF,
                                        0xFF, 0x00, 0x00, 0x80, 0x3F, 0x07, 'a',  'b',  'c'};
    ByteReader reader(bytes.data(), bytes.size());
    uint32_t magic = 0;
    uint16_t small = 0;
    int32_t negative = 0;
    ASSERT_TRUE(reader.ReadU32(magic));
    ASSERT_TRUE(reader.ReadU16(small));
    ASSERT_TRUE(reader.ReadI32(negative));
    EXPECT_EQ(magic, 0x42BEEF78u);
    EXPECT_EQ(small, 0x1234);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(reader.F32(), 1.0f);
    uint8_t count = 0;
    ASSERT_TRUE(reader.ReadU8(count));
    EXPECT_EQ(count, 7);
    // A text kept shorter than it is is passed over whole.
    std::string text;
    ASSERT_TRUE(reader.ReadText(2, 1, text));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(reader.Remaining(), 1u);
    EXPECT_EQ(*reader.Here(), 'c');
}

// A field the range holds only part of fails and takes nothing, whatever its size:
// the smaller field after it still reads.
TEST(ByteReaderTest, AFieldCutShortFailsAndLeavesThePositionWhereItWas) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    struct Case {
        const char* field;
        std::function<bool(ByteReader&)> read;
    };
    const Case cases[] = {
        {"ReadU32",
         [](ByteReader& r) {
             uint32_t v = 0;
             return r.ReadU32(v);
         }},
        {"ReadI32",
         [](ByteReader& r) {
             int32_t v = 0;
             return r.ReadI32(v);
         }},
        {"ReadF32",
         [](ByteReader& r) {
             float v = 0;
             return r.ReadF32(v);
         }},
        {"ReadText",
         [](ByteReader& r) {
             std::string t;
             return r.ReadText(4, 4, t);
         }},
        {"Skip", [](ByteReader& r) { return r.Skip(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ByteReader reader(bytes.data(), bytes.size());
        EXPECT_FALSE(c.read(reader));
        EXPECT_EQ(reader.Remaining(), 3u);
        uint16_t first = 0;
        ASSERT_TRUE(reader.ReadU16(first));
        EXPECT_EQ(first, 0x0201);
        EXPECT_FALSE(reader.ReadU16(first));
        EXPECT_EQ(first, 0x0201);
        uint8_t last = 0;
        ASSERT_TRUE(reader.ReadU8(last));
        EXPECT_EQ(last, 3);
        EXPECT_FALSE(reader.ReadU8(last));
        EXPECT_EQ(reader.F32(), 0.0f);
    }
}

} // namespace
} // namespace Kit
