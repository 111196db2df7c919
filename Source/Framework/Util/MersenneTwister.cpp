/*
 * Renews a table of 624 words in one go and deals it out a word per call, scrambling each as it
 * leaves, with one shared generator behind the free functions.
 */
#include "Framework/Util/MersenneTwister.h"

namespace Kit {

// Constant-initialised, so it is ready before any other static initialiser runs.
MersenneTwister TheMersenneTwister;

namespace {
constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
} // namespace

void MersenneTwister::Regenerate() {
    // Done in place in ascending order: from i = 227 on, the word 397 ahead wraps round to one
    // already renewed in this pass.
    for (int i = 0; i < kStateSize; ++i) {
        uint32_t y = (state[i] & kUpperMask) | (state[(i + 1) % kStateSize] & kLowerMask);
        state[i] = state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    index = 0;
}

int MersenneTwister::Next() {
    if (index >= kStateSize)
        Regenerate();
    uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

void SeedRandom(uint32_t seed) {
    TheMersenneTwister.SetSeed(seed);
}

int NextRandom() {
    return TheMersenneTwister.Next();
}

} // namespace Kit
