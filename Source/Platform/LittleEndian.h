#pragma once
#include <cstdint>

namespace Platform {

// Numbers stored low byte first, as the program's files, archives and settings
// keep them: read and written a byte at a time, the same on a machine of either
// byte order and at any alignment.
inline uint16_t ReadLittle16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t ReadLittle32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline uint64_t ReadLittle64(const uint8_t* at) {
    return static_cast<uint64_t>(ReadLittle32(at)) | static_cast<uint64_t>(ReadLittle32(at + 4)) << 32;
}

inline void WriteLittle32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WriteLittle64(uint8_t* at, uint64_t value) {
    WriteLittle32(at, static_cast<uint32_t>(value));
    WriteLittle32(at + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace Platform
