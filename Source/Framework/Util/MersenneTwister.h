#pragma once
#include <cstdint>

namespace Kit {

// The MT19937 generator, reduced to 31-bit outputs.
class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr uint32_t kDefaultSeed = 4357;

    constexpr explicit MersenneTwister(uint32_t seed = kDefaultSeed) { SetSeed(seed); }

    // A seed of 0 stands for the default seed 4357.
    constexpr void SetSeed(uint32_t seed) {
        state[0] = seed == 0 ? kDefaultSeed : seed;
        for (int i = 1; i < kStateSize; ++i)
            state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
        index = kStateSize;
    }

    // The next number, 0 to 2^31 - 1.
    int Next();

private:
    void Regenerate();

    uint32_t state[kStateSize] = {};
    int index = kStateSize;
};

// The framework's process-wide generator, seeded with 4357 before start-up.
// Main thread only.
extern MersenneTwister TheMersenneTwister;

void SeedRandom(uint32_t seed);
int NextRandom();

} // namespace Kit
