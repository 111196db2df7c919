/*
 * Linear-congruential draws, kept apart by channel number. Drawing and seeding reach a generator
 * through the same lookup, which makes a missing one first, so a channel needs no setup. The map
 * lives in the current game session, and each draw changes the state left there.
 */
#include "Game/Shell/RandomChannels.h"

#include "libCore/GameSession.h"

#include <algorithm>

namespace Kit {

void PseudoRandGenerator::CopyFrom(const PseudoRandGenerator& other) {
    if (&other == this)
        return;
    // The state goes along too, so both generators continue with the same values, each advancing
    // by itself.
    Init(other.multiplier, other.increment, other.modulus, other.state);
}

void PseudoRandGenerator::Init(uint32_t newMultiplier, uint32_t newIncrement, uint32_t newModulus,
                               uint32_t seed) {
    multiplier = newMultiplier;
    increment = newIncrement;
    modulus = newModulus;
    state = seed;
}

uint32_t PseudoRandGenerator::Next() {
    state = multiplier * state + increment; // wraps modulo 2^32
    if (modulus != 0)
        state %= modulus;
    return state;
}

uint32_t PseudoRandGenerator::NextInRange(uint32_t a, uint32_t b) {
    const uint32_t low = std::min(a, b);
    const uint32_t high = std::max(a, b);
    const uint32_t value = Next();
    const double range = modulus != 0 ? static_cast<double>(modulus) : 4294967296.0;
    // The state is below the range, so the fraction stays under 1: a first default draw of 20271
    // over 0 to 10 gives 20271 / 65536 * 10 = 3.09, hence 3.
    return low + static_cast<uint32_t>(static_cast<double>(value) / range * static_cast<double>(high - low));
}

namespace {

// The channels of one game: a new game in the same program draws its sequences
// from the start again.
struct RandomChannelRegistry {
    RandomGeneratorMap generators;
};

} // namespace

RandomGeneratorMap& GetRandomGenerators() {
    return GameSession::Current().Get<RandomChannelRegistry>().generators;
}

std::shared_ptr<PseudoRandGenerator> FindRandomGenerator(int channel) {
    RandomGeneratorMap& generators = GetRandomGenerators();
    auto found = generators.find(channel);
    return found == generators.end() ? nullptr : found->second;
}

std::shared_ptr<PseudoRandGenerator> CreateRandomGenerator(int channel,
                                                           std::shared_ptr<PseudoRandGenerator> generator) {
    if (!generator)
        generator = std::make_shared<PseudoRandGenerator>();
    // Whoever still holds the replaced generator keeps it alive, but the channel no longer draws
    // from it.
    GetRandomGenerators()[channel] = generator;
    return generator;
}

namespace {

PseudoRandGenerator& ChannelGenerator(int channel) {
    std::shared_ptr<PseudoRandGenerator> generator = FindRandomGenerator(channel);
    if (!generator)
        generator = CreateRandomGenerator(channel);
    // The map shares ownership, so the reference outlives the local pointer, until the channel's
    // entry is replaced.
    return *generator;
}

} // namespace

uint32_t RandomInRange(int channel, uint32_t a, uint32_t b) {
    return ChannelGenerator(channel).NextInRange(a, b);
}

uint32_t RandomIndex(int channel, uint32_t count) {
    const uint32_t index = RandomInRange(channel, 0, count);
    // The draw comes first, so an empty list advances the channel too; the test keeps count - 1
    // from wrapping at 0.
    return count == 0 ? 0 : std::min(index, count - 1);
}

void SeedRandomChannel(int channel, uint32_t multiplier, uint32_t increment, uint32_t modulus,
                       uint32_t seed) {
    ChannelGenerator(channel).Init(multiplier, increment, modulus, seed);
}

} // namespace Kit
