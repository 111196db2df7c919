/*
 * Checks a bit stream that packs values least significant bit first, with separate read and write
 * positions. Most tests write values and read them back in the same order, since the stream stores
 * nothing about what a value is or how wide it was. Others compare the stored bytes, which fixes
 * the layout itself. The rest cover reads past the end, replacing the data under existing
 * positions, and clearing.
 */
#include "Framework/Util/Buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kit {
namespace {

// A buffer that holds nothing returns a null pointer, which becomes an empty vector here.
std::vector<uint8_t> Bytes(const Buffer& buffer) {
    const uint8_t* data = buffer.GetData();
    return data ? std::vector<uint8_t>(data, data + buffer.GetDataLength()) : std::vector<uint8_t>();
}

// Reads on an empty buffer return 0 and leave the read position at 0.
TEST(BufferTest, NewBufferIsEmpty) {
    Buffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetDataLength(), 0);
    EXPECT_TRUE(buffer.AtEnd());
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.GetReadBitPos(), 0);
    EXPECT_EQ(buffer.ReadBits(5, true), 0);
}

TEST(BufferTest, WorkedExampleBitsThenUnalignedByte) {
    Buffer buffer;
    buffer.WriteBits(5, 3);
    buffer.WriteByte(0xAB);
    // The 3 bits 101 fill the bottom of the first byte, and 0xAB continues above them: 5 | ((0xAB
    // << 3) & 0xFF) = 0x5D. Its top 3 bits, 0xAB >> 5 = 5, go into the second byte.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x5D, 0x05}));
    EXPECT_EQ(buffer.GetDataBitSize(), 11);
    EXPECT_EQ(buffer.ReadBits(3, false), 5);
    EXPECT_EQ(buffer.ReadByte(), 0xAB);
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferTest, SingleBit) {
    Buffer buffer;
    buffer.WriteBits(1, 1);
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>{0x01});
    EXPECT_EQ(buffer.GetDataLength(), 1);
    EXPECT_EQ(buffer.GetDataBitSize(), 1);
    buffer.WriteBits(0, 0); // writes nothing
    EXPECT_EQ(buffer.GetDataBitSize(), 1);
}

TEST(BufferTest, SignedAndUnsignedBitReads) {
    Buffer buffer;
    buffer.WriteBits(0b1101, 4); // bits 1, 0, 1, 1 least significant first
    // The top bit of the 4 read is set, so the signed value is 13 - 16 = -3.
    EXPECT_EQ(buffer.ReadBits(4, true), -3);
    buffer.SeekToStart();
    EXPECT_EQ(buffer.ReadBits(4, false), 13);
}

TEST(BufferTest, ReadBitsStopsAtTheEndOfTheStoredBytes) {
    Buffer buffer;
    buffer.WriteBits(0b101, 3);
    // Reads the 8 stored bits (the unwritten ones are 0) and stops there.
    EXPECT_EQ(buffer.ReadBits(12, true), 5);
    EXPECT_EQ(buffer.GetReadBitPos(), 8);

    // When signed, the last bit actually read decides the extension.
    Buffer ones;
    ones.WriteBits(0xF0, 8);
    ones.ReadBits(4, false);
    // Only the four 1 bits remain, giving 0x0F. The last of them is 1, so the sign is extended,
    // but from the requested width of 10: bits 10 to 31 are set, while the unread bits 4 to 9 stay
    // 0.
    EXPECT_EQ(ones.ReadBits(10, true), static_cast<int>(0xFFFFFC0Fu));
}

TEST(BufferTest, MixedValuesRoundTripAtEveryBitOffset) {
    // The leading 0 to 7 bits shift what follows, so multi-byte values are split at each possible
    // place. Offset 0 writes nothing and reads back 0.
    for (int offset = 0; offset < 8; ++offset) {
        Buffer buffer;
        buffer.WriteBits(0x55, offset);
        buffer.WriteInt32(0x12345678);
        buffer.WriteBool(true);
        buffer.WriteBits(-5, 7);
        buffer.WriteString("hello");
        const uint8_t raw[] = {1, 2, 255};
        buffer.WriteBytes(raw, 3);
        buffer.WriteBits(0x3FFFF, 18);

        EXPECT_EQ(buffer.ReadBits(offset, false), 0x55 & ((1 << offset) - 1)) << offset;
        EXPECT_EQ(buffer.ReadInt32(), 0x12345678) << offset;
        EXPECT_TRUE(buffer.ReadBool());
        EXPECT_EQ(buffer.ReadBits(7, true), -5);
        EXPECT_EQ(buffer.ReadString(), "hello");
        uint8_t back[3] = {};
        buffer.ReadBytes(back, 3);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(raw, raw + 3));
        EXPECT_EQ(buffer.ReadBits(18, false), 0x3FFFF);
        EXPECT_TRUE(buffer.AtEnd());
    }
}

TEST(BufferTest, Int32IsLittleEndian) {
    Buffer buffer;
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
    buffer.SetData(bytes, 4);
    EXPECT_EQ(buffer.ReadInt32(), 0x12345678);
    buffer.Clear();
    buffer.WriteInt32(-2);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(BufferTest, EmptyStringIsTwoZeroBytes) {
    Buffer buffer;
    buffer.WriteString("");
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x00, 0x00}));
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_TRUE(buffer.AtEnd());
}

TEST(BufferTest, LongStringsKeepTheStreamInStep) {
    struct Case {
        size_t length;
        size_t storedLength;
    };
    // Lengths are stored modulo 65536 and exactly that many bytes are written.
    const Case cases[] = {{32767, 32767}, {32768, 32768}, {65535, 65535}, {65536, 0}, {70000, 70000 - 65536}};
    // The integer after the string reads back only if writer and reader agree on the string's
    // length. For 70000 characters that is 4464, so the buffer holds 2 + 4464 + 4 = 4470 bytes.
    for (const Case& c : cases) {
        Buffer buffer;
        std::string text(c.length, 'x');
        text[0] = 'a';
        buffer.WriteString(text);
        buffer.WriteInt32(0x0BADF00D);
        EXPECT_EQ(buffer.GetDataLength(), static_cast<int>(2 + c.storedLength + 4)) << c.length;
        EXPECT_EQ(buffer.ReadString(), text.substr(0, c.storedLength)) << c.length;
        EXPECT_EQ(buffer.ReadInt32(), 0x0BADF00D) << c.length;
    }
}

TEST(BufferTest, SetDataKeepsTheCursors) {
    Buffer buffer;
    const uint8_t first[] = {0x11, 0x22, 0x33};
    buffer.SetData(first, 3);
    EXPECT_EQ(buffer.GetDataBitSize(), 24);
    EXPECT_EQ(buffer.ReadByte(), 0x11);
    const uint8_t second[] = {0xAA, 0xBB, 0xCC};
    buffer.SetData(second, 3);
    // The read position is still at bit 8 after the new data arrives, so this returns the second
    // byte.
    EXPECT_EQ(buffer.ReadByte(), 0xBB);
    buffer.SeekToStart();
    EXPECT_EQ(buffer.ReadByte(), 0xAA);
}

TEST(BufferTest, UnalignedReadNeedsTheFollowingByte) {
    Buffer buffer;
    const uint8_t bytes[] = {0xFF, 0x0F};
    buffer.SetData(bytes, 2);
    buffer.ReadBits(4, false);
    // This byte joins the high half of the first byte to the low half of the second. The next read
    // would need 8 bits from position 12, so it fails without moving.
    EXPECT_EQ(buffer.ReadByte(), 0xFF);
    EXPECT_EQ(buffer.ReadByte(), 0); // only 4 bits left
    EXPECT_EQ(buffer.GetReadBitPos(), 12);
}

TEST(BufferTest, WritingAfterSetDataStaysInsideTheData) {
    Buffer buffer;
    const uint8_t bytes[] = {0xFF};
    buffer.WriteBits(0, 20); // write cursor beyond the data that SetData brings
    buffer.SetData(bytes, 1);
    buffer.WriteByte(0xAB);
    // The write position stays at bit 20, so the new byte takes bits 20 to 27 and the data grows
    // to 4 bytes.
    EXPECT_EQ(buffer.GetDataLength(), 4);
    EXPECT_EQ(buffer.GetData()[0], 0xFF);
    buffer.Clear();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetWriteBitPos(), 0);
}

TEST(BufferTest, ClearResetsEverything) {
    Buffer buffer;
    buffer.WriteInt32(7);
    buffer.ReadByte();
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataLength(), 0);
    EXPECT_EQ(buffer.GetReadBitPos(), 0);
    buffer.WriteByte(9);
    // Had Clear left the read position at bit 8, this would find nothing to read and return 0.
    EXPECT_EQ(buffer.ReadByte(), 9);
}

} // namespace
} // namespace Kit
