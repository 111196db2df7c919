/*
 * Packs values into a byte vector and reads them back, with one bit cursor for writing and another
 * for reading. Integers, bools and strings all pass through WriteByte and ReadByte, which split a
 * value over two stored bytes when the cursor is unaligned; WriteBits and ReadBits go bit by bit.
 * No types or widths are stored, so a reader must ask for the same sequence the writer wrote.
 * Writes grow the data as needed, while reads stop at its end.
 */
#include "Framework/Util/Buffer.h"

namespace Kit {

void Buffer::Clear() {
    data.clear();
    dataBitSize = 0;
    readBitPos = 0;
    writeBitPos = 0;
}

void Buffer::SetData(const uint8_t* bytes, int length) {
    if (!bytes || length <= 0) {
        data.clear();
        dataBitSize = 0;
        return;
    }
    data.assign(bytes, bytes + length);
    dataBitSize = length * 8;
}

void Buffer::EnsureBytes(size_t count) {
    if (data.size() < count)
        data.resize(count, 0);
}

// The size only grows here, so overwriting bits in the middle leaves the later ones counted.
void Buffer::RaiseBitSize() {
    if (dataBitSize < writeBitPos)
        dataBitSize = writeBitPos;
}

// Writing normally appends at the end, where the unwritten bits of the last byte
// are 0. The writes below also stay inside the data when the cursor sits elsewhere
// (after SetData): they then overwrite the bits they cover.
void Buffer::WriteByte(uint8_t value) {
    size_t index = static_cast<size_t>(writeBitPos) / 8;
    unsigned shift = static_cast<unsigned>(writeBitPos) % 8;
    if (shift == 0) {
        EnsureBytes(index + 1);
        data[index] = value;
    } else {
        EnsureBytes(index + 2);
        // lowMask covers the bits already used below the cursor. With shift 3, 0xB5 puts its low
        // five bits into this byte as 0xA8 and its top three into the next as 0x05; the other bits
        // of both bytes are kept.
        uint8_t lowMask = static_cast<uint8_t>((1u << shift) - 1);
        data[index] = static_cast<uint8_t>((data[index] & lowMask) | (value << shift));
        data[index + 1] = static_cast<uint8_t>((data[index + 1] & ~lowMask) | (value >> (8 - shift)));
    }
    writeBitPos += 8;
    RaiseBitSize();
}

void Buffer::WriteBits(int value, int count) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < count; ++i) {
        size_t index = static_cast<size_t>(writeBitPos) / 8;
        uint8_t mask = static_cast<uint8_t>(1u << (writeBitPos % 8));
        EnsureBytes(index + 1);
        // Bits from 32 on are written as 0. The test on i comes first because shifting a 32-bit
        // value by 32 or more is undefined.
        bool set = i < 32 && ((bits >> i) & 1u);
        if (set)
            data[index] |= mask;
        else
            data[index] &= static_cast<uint8_t>(~mask);
        ++writeBitPos;
    }
    RaiseBitSize();
}

void Buffer::WriteBool(bool value) {
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteInt32(int value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>(bits >> (8 * i)));
}

void Buffer::WriteString(const std::string& text) {
    // The mask makes the stored length and the bytes written agree: a 70000-byte string is stored
    // as its first 4464 bytes.
    size_t length = text.size() & 0xFFFF;
    WriteByte(static_cast<uint8_t>(length));
    WriteByte(static_cast<uint8_t>(length >> 8));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(length));
}

void Buffer::WriteBytes(const uint8_t* bytes, int length) {
    if (!bytes)
        return;
    for (int i = 0; i < length; ++i)
        WriteByte(bytes[i]);
}

uint8_t Buffer::ReadByte() {
    size_t stored = data.size();
    // The byte's last bit, readBitPos + 7, must be stored too, which also guarantees data[index +
    // 1] for an unaligned read. With two bytes stored, position 8 can be read but position 9
    // cannot.
    if (readBitPos < 0 || static_cast<size_t>(readBitPos + 7) / 8 >= stored)
        return 0;
    size_t index = static_cast<size_t>(readBitPos) / 8;
    unsigned shift = static_cast<unsigned>(readBitPos) % 8;
    uint8_t result = data[index];
    if (shift != 0)
        result = static_cast<uint8_t>((data[index] >> shift) | (data[index + 1] << (8 - shift)));
    readBitPos += 8;
    return result;
}

int Buffer::ReadBits(int count, bool isSigned) {
    uint32_t result = 0;
    bool lastBit = false;
    for (int i = 0; i < count; ++i) {
        size_t index = static_cast<size_t>(readBitPos) / 8;
        if (readBitPos < 0 || index >= data.size())
            break;
        lastBit = (data[index] >> (readBitPos % 8)) & 1u;
        ++readBitPos;
        if (lastBit && i < 32)
            result |= 1u << i;
    }
    // Four bits holding 14 end in a 1, so the bits from 4 up are filled and the result is -2. At
    // 32 bits there is nothing to fill, and the shift would be undefined.
    if (isSigned && lastBit && count < 32)
        result |= ~0u << count;
    return static_cast<int>(result);
}

bool Buffer::ReadBool() {
    return ReadByte() != 0;
}

int Buffer::ReadInt32() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int>(bits);
}

// The length is read as an unsigned 16-bit value, so every string WriteString
// stores (up to 65535 bytes) reads back whole and the stream stays in step.
std::string Buffer::ReadString() {
    unsigned length = ReadByte();
    length |= static_cast<unsigned>(ReadByte()) << 8;
    std::string text;
    text.reserve(length);
    for (unsigned i = 0; i < length; ++i)
        text += static_cast<char>(ReadByte());
    return text;
}

void Buffer::ReadBytes(uint8_t* bytes, int length) {
    if (!bytes)
        return;
    for (int i = 0; i < length; ++i)
        bytes[i] = ReadByte();
}

} // namespace Kit
