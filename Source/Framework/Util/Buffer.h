#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

// A growable byte sequence with bit-granular write and read cursors. Values are
// packed without alignment, least significant bit first; multi-byte values are
// little-endian. Bit position p lives in byte p / 8 at bit p % 8.
class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void Clear();
    // Copies the bytes; both cursors stay where they were.
    void SetData(const uint8_t* bytes, int length);
    // The first byte, or null when empty.
    const uint8_t* GetData() const { return data.empty() ? nullptr : data.data(); }
    int GetDataLength() const { return (dataBitSize + 7) / 8; }
    int GetDataBitSize() const { return dataBitSize; }
    int GetReadBitPos() const { return readBitPos; }
    int GetWriteBitPos() const { return writeBitPos; }
    bool AtEnd() const { return readBitPos >= dataBitSize; }
    void SeekToStart() { readBitPos = 0; }
    // Puts the read cursor back (or forward) to a bit position within the stored bits.
    void SeekReadBitPos(int bitPos) {
        readBitPos = bitPos < 0 ? 0 : bitPos > dataBitSize ? dataBitSize : bitPos;
    }

    void WriteByte(uint8_t value);
    // The low count bits of value (at most 32 carry information).
    void WriteBits(int value, int count);
    void WriteBool(bool value);
    void WriteInt32(int value);
    // Two length bytes (length mod 65536, low byte first), then exactly that many
    // bytes of the string, so a longer string is cut rather than desynchronising
    // the stream.
    void WriteString(const std::string& text);
    void WriteBytes(const uint8_t* bytes, int length);

    // 0 when fewer than 8 bits remain in the stored bytes; the cursor then stays.
    uint8_t ReadByte();
    // Up to count bits, stopping at the end of the stored bytes; isSigned extends
    // the last bit read.
    int ReadBits(int count, bool isSigned);
    bool ReadBool();
    int ReadInt32();
    std::string ReadString();
    void ReadBytes(uint8_t* bytes, int length);

private:
    void EnsureBytes(size_t count);
    void RaiseBitSize();

    std::vector<uint8_t> data;
    int dataBitSize = 0;
    int readBitPos = 0;
    int writeBitPos = 0;
};

} // namespace Kit
