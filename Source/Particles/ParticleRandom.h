#pragma once

#include <cstdint>

namespace Particles {

// The one random generator of every emitter: a 32-bit linear congruential
// sequence shared by the whole program, drawn from in a fixed order while
// particles are born, so that the same calls from the same seed give the same
// particles. Main thread only.

// min + (max - min) * a fraction in [0, 1] (never quite above max).
float ParticleRandomFloat(float min, float max);

// Sets the seed; 0 takes the next number of the framework's generator. Once the
// generator has been seeded in either way, SeedParticleRandomOnce leaves it alone.
void SeedParticleRandom(uint32_t value);
// Seeds from the framework's generator the first time it is called, unless the
// program seeded the generator already. Every emitter calls it when it is made.
void SeedParticleRandomOnce();
// Back to unseeded with seed 0, as at the program's start: a new game in the same
// program draws what the first one drew.
void ResetParticleRandom();

uint32_t GetParticleRandomSeed();

} // namespace Particles
