#include "Framework/Files/PakScrambler.h"

#include <cstring>

namespace Kit {
namespace {

// Keystream of one 8-byte block: a multiply-and-mix of the block counter, so any
// block is computed directly from its number.
inline uint64_t KeyBlock(uint64_t block, uint64_t seed, uint64_t multiplier, uint64_t mix) {
    uint64_t z = (block + 1) * multiplier + seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * mix;
    return z ^ (z >> 31);
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline void Store64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

void PakScramble(const void* src, void* dst, size_t length, PakKeyState& state,
                 const PakScrambleConstants& constants) {
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint64_t seed = state.Seed();
    const uint64_t multiplier = ((uint64_t(constants.stepA) << 32) | constants.stepB) | 1;
    const uint64_t mix = 0x94D049BB133111EBull ^ (uint64_t(constants.stepB) << 16);
    uint64_t position = state.Position();
    size_t i = 0;

    // Leading bytes up to the next block boundary, whole blocks, trailing bytes.
    while (i < length && (position & 7) != 0) {
        uint64_t key = KeyBlock(position >> 3, seed, multiplier, mix);
        out[i] = in[i] ^ uint8_t(key >> (8 * (position & 7)));
        ++i;
        ++position;
    }
    for (; i + 8 <= length; i += 8, position += 8)
        Store64(out + i, Load64(in + i) ^ KeyBlock(position >> 3, seed, multiplier, mix));
    if (i < length) {
        uint64_t key = KeyBlock(position >> 3, seed, multiplier, mix);
        for (; i < length; ++i, ++position)
            out[i] = in[i] ^ uint8_t(key >> (8 * (position & 7)));
    }
    state.SetPosition(position);
}

} // namespace Kit
