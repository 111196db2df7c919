#pragma once
#include "Platform/LittleEndian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Kit {

// Little-endian fields (Platform/LittleEndian.h) off a byte range held elsewhere.
// A read that the rest of the range cannot hold whole fails and leaves the
// position where it was, so that a cut or damaged file is told, never read past
// its end.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t length) : bytes(bytes), length(length) {}

    size_t Remaining() const { return length - position; }
    const uint8_t* Here() const { return bytes + position; }

    bool ReadU8(uint8_t& value) {
        if (Remaining() < 1)
            return false;
        value = bytes[position++];
        return true;
    }
    bool ReadU16(uint16_t& value) {
        if (Remaining() < 2)
            return false;
        value = Platform::ReadLittle16(bytes + position);
        position += 2;
        return true;
    }
    bool ReadU32(uint32_t& value) {
        if (Remaining() < 4)
            return false;
        value = Platform::ReadLittle32(bytes + position);
        position += 4;
        return true;
    }
    bool ReadI32(int32_t& value) {
        uint32_t raw = 0;
        if (!ReadU32(raw))
            return false;
        std::memcpy(&value, &raw, sizeof value);
        return true;
    }
    bool ReadF32(float& value) {
        uint32_t raw = 0;
        if (!ReadU32(raw))
            return false;
        std::memcpy(&value, &raw, sizeof value);
        return true;
    }
    // A float the caller knows is there (a block it measured first); 0 when not.
    float F32() {
        float value = 0;
        ReadF32(value);
        return value;
    }
    // The next count bytes, of which at most keep go into text.
    bool ReadText(size_t count, size_t keep, std::string& text) {
        if (Remaining() < count)
            return false;
        text.assign(reinterpret_cast<const char*>(bytes + position), std::min(count, keep));
        position += count;
        return true;
    }
    bool Skip(size_t count) {
        if (Remaining() < count)
            return false;
        position += count;
        return true;
    }

private:
    const uint8_t* bytes;
    size_t length;
    size_t position = 0;
};

} // namespace Kit
