#include "libCore/RandomRange.h"

namespace Kit {

namespace {

uint32_t seed = 0;

uint32_t NextSeed() {
    seed = seed * 214013u + 2531011u;
    return seed;
}

} // namespace

int RandomIntRange(int low, int high) {
    if (low >= high)
        return low;
    uint32_t s = NextSeed();
    // The range is counted in 64 bits so that the full int range (2^32 values)
    // does not wrap to 0.
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
    uint64_t offset = (s ^ (s >> 15)) % range;
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(offset));
}

float RandomFloatRange(float low, float high) {
    if (high <= low)
        return low;
    uint32_t s = NextSeed();
    return low + (high - low) * (static_cast<float>(s >> 16) / 65535.0f);
}

uint32_t GetRandomRangeSeed() {
    return seed;
}
void SetRandomRangeSeed(uint32_t value) {
    seed = value;
}

} // namespace Kit
