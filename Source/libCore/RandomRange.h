#pragma once

#include <cstdint>

namespace Kit {

// Random numbers from one private 32-bit seed that starts at 0, so the sequence is
// the same in every run; separate from the particle system's generator. Main
// thread only.
// low when low >= high; otherwise a number in low..high.
int RandomIntRange(int low, int high);
// low when high <= low; otherwise a number in low..high.
float RandomFloatRange(float low, float high);

uint32_t GetRandomRangeSeed();
void SetRandomRangeSeed(uint32_t seed);

} // namespace Kit
