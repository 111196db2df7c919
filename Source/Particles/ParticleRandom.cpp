/*
 * Steps one shared 32-bit state by multiply-and-add and scales its upper half into the caller's
 * range.
 */
#include "Particles/ParticleRandom.h"

#include "Framework/Util/MersenneTwister.h"

namespace Particles {

namespace {

uint32_t seed = 0;
bool seeded = false;

} // namespace

float ParticleRandomFloat(float min, float max) {
    // Unsigned overflow wraps modulo 2^32; from seed 0 the first state is 2531011, whose upper
    // half is 38.
    seed = seed * 214013u + 2531011u;
    // 65537 / 2^32: just above 1 / 65536, so that the top draw reaches max.
    return min + (max - min) * static_cast<float>(seed >> 16) * 1.5259022e-05f;
}

void SeedParticleRandom(uint32_t value) {
    seed = value != 0 ? value : static_cast<uint32_t>(Kit::NextRandom());
    seeded = true;
}

void SeedParticleRandomOnce() {
    if (!seeded)
        SeedParticleRandom(0);
}

void ResetParticleRandom() {
    seed = 0;
    seeded = false;
}

uint32_t GetParticleRandomSeed() {
    return seed;
}

} // namespace Particles
