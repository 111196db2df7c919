#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Kit {

// A linear-congruential generator: each draw is
//   state = ((multiplier * state + increment) mod 2^32) mod modulus
// in unsigned 32-bit arithmetic. A modulus of 0 stands for 2^32 (no second
// reduction), so that no setting divides by zero. With the defaults a fresh
// generator yields 20271, 45762, 21305, 58180, 38355, ...
class PseudoRandGenerator {
public:
    static constexpr uint32_t DefaultMultiplier = 1664525;
    static constexpr uint32_t DefaultIncrement = 1013904223;
    static constexpr uint32_t DefaultModulus = 65536;
    static constexpr uint32_t DefaultSeed = 10000;

    virtual ~PseudoRandGenerator() = default;

    void CopyFrom(const PseudoRandGenerator& other);
    void Init(uint32_t multiplier, uint32_t increment, uint32_t modulus, uint32_t seed);

    void SetMultiplier(uint32_t value) { multiplier = value; }
    uint32_t GetMultiplier() const { return multiplier; }
    void SetIncrement(uint32_t value) { increment = value; }
    uint32_t GetIncrement() const { return increment; }
    void SetModulus(uint32_t value) { modulus = value; }
    uint32_t GetModulus() const { return modulus; }
    void SetSeed(uint32_t value) { state = value; }
    uint32_t GetSeed() const { return state; }
    // The last value drawn (the seed before the first draw).
    uint32_t GetValue() const { return state; }

    // Advances and returns the new state.
    uint32_t Next();
    // low + trunc(v / modulus * (high - low)) with v the next state and low, high the
    // bounds in either order: a value from low to high - 1, or the bound itself when
    // both are equal (the state still advances).
    uint32_t NextInRange(uint32_t a, uint32_t b);

private:
    uint32_t multiplier = DefaultMultiplier;
    uint32_t increment = DefaultIncrement;
    uint32_t modulus = DefaultModulus;
    uint32_t state = DefaultSeed;
};

// The numbered random channels of the game logic: each channel draws from a
// generator of its own, made with the defaults on first use, so that a channel's
// sequence does not depend on the draws of any other. The channels belong to the
// current game session. Main thread only.
namespace RandomChannel {
constexpr int FashionShopSeeded = 0;  // replaced when the fashion shop loads
constexpr int FashionShopPicks = 1;   // the fashion shop's random picks
constexpr int FoodTemplates = 2;      // template variants; re-seeded each pizza-shop day
constexpr int SpecialDecorations = 3; // a special cake decoration among the matching ones
constexpr int CustomerBehaviours = 4; // a food of a list, for customer behaviours
constexpr int ScreenTransitions = 5;  // the loading screen's out-transition and dissolve order
} // namespace RandomChannel

using RandomGeneratorMap = std::map<int, std::shared_ptr<PseudoRandGenerator>>;

// The channel registry (built empty on the first call).
RandomGeneratorMap& GetRandomGenerators();
// The generator of a channel; empty when the channel has none. Creates nothing.
std::shared_ptr<PseudoRandGenerator> FindRandomGenerator(int channel);
// Stores the generator for the channel (a fresh default one when empty),
// replacing any the channel had; returns what was stored.
std::shared_ptr<PseudoRandGenerator>
CreateRandomGenerator(int channel, std::shared_ptr<PseudoRandGenerator> generator = {});
// NextInRange(a, b) on the channel's generator.
uint32_t RandomInRange(int channel, uint32_t a, uint32_t b);
// The index of one item of a list of count items, 0 to count - 1, every item
// reachable (one draw of NextInRange(0, count)); 0 for an empty list. This is how
// list picks are drawn: passing count - 1 as the upper bound would never pick the
// last item.
uint32_t RandomIndex(int channel, uint32_t count);
// Init(multiplier, increment, modulus, seed) on the channel's generator.
void SeedRandomChannel(int channel, uint32_t multiplier, uint32_t increment, uint32_t modulus, uint32_t seed);

} // namespace Kit
