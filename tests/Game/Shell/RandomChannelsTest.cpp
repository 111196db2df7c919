// Random channels: the exact sequences of the channel generator, the bounds rule,
// channels that do not disturb each other, and list picks that reach every item.
#include "Game/Shell/RandomChannels.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Kit;

namespace {

// A fresh generator on the channel, as after program start.
void Reset(int channel) {
    CreateRandomGenerator(channel);
}

std::vector<uint32_t> Draws(int channel, uint32_t a, uint32_t b, int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(RandomInRange(channel, a, b));
    return values;
}

} // namespace

TEST(RandomChannels, SequencesPerChannelAndSeed) {
    struct Case {
        const char* name;
        uint32_t multiplier, increment, modulus, seed;
        std::vector<uint32_t> states;
    } cases[] = {
        {"defaults", 1664525, 1013904223, 65536, 10000, {20271, 45762, 21305, 58180, 38355}},
        {"pizza day 3", 1664525, 1013904223, 65536, 10003, {33110, 51389, 29432, 39415, 12010}},
        {"small modulus", 1664525, 1013904223, 10, 7, {8, 3, 8, 3, 8}},
        // A modulus of 0 is the full 32-bit range: no division by zero.
        {"modulus 0",
         1664525,
         1013904223,
         0,
         0,
         {1013904223, 1196435762, 3519870697u, 2868466484u, 1649599747}},
    };
    for (const Case& c : cases) {
        SeedRandomChannel(RandomChannel::FoodTemplates, c.multiplier, c.increment, c.modulus, c.seed);
        std::shared_ptr<PseudoRandGenerator> generator = FindRandomGenerator(RandomChannel::FoodTemplates);
        ASSERT_TRUE(generator);
        std::vector<uint32_t> states;
        for (size_t i = 0; i < c.states.size(); ++i)
            states.push_back(generator->Next());
        EXPECT_EQ(states, c.states) << c.name;
    }
}

TEST(RandomChannels, RangesFollowTheStateAndKeepTheUpperBoundOut) {
    struct Case {
        uint32_t a, b;
        std::vector<uint32_t> values;
    } cases[] = {
        {0, 100, {30, 69, 32, 88, 58}}, {0, 10, {3, 6, 3, 8, 5}},
        {5, 2, {2, 4, 2, 4, 3}},                                 // the bounds in either order
        {7, 7, {7, 7, 7, 7, 7}},        {0, 1, {0, 0, 0, 0, 0}}, // a list of one always gives its only item
    };
    for (const Case& c : cases) {
        Reset(RandomChannel::FashionShopPicks);
        EXPECT_EQ(Draws(RandomChannel::FashionShopPicks, c.a, c.b, 5), c.values) << c.a << ".." << c.b;
    }
    // Equal bounds still advance the channel.
    Reset(RandomChannel::FashionShopPicks);
    RandomInRange(RandomChannel::FashionShopPicks, 7, 7);
    EXPECT_EQ(FindRandomGenerator(RandomChannel::FashionShopPicks)->GetValue(), 20271u);
}

TEST(RandomChannels, ChannelsAreIndependentAndRestartable) {
    Reset(1);
    Reset(2);
    const std::vector<uint32_t> fresh = Draws(2, 0, 100, 4);
    Reset(2);
    Draws(1, 0, 100, 7);
    EXPECT_EQ(Draws(2, 0, 100, 4), fresh); // draws on channel 1 leave channel 2 alone

    SeedRandomChannel(2, 1664525, 1013904223, 65536, 10000);
    EXPECT_EQ(Draws(2, 0, 100, 4), fresh);

    Draws(2, 0, 100, 3);
    CreateRandomGenerator(2, nullptr);
    EXPECT_EQ(FindRandomGenerator(2)->Next(), 20271u);

    EXPECT_FALSE(FindRandomGenerator(977));
    RandomInRange(977, 0, 3); // a missing channel is made on its first draw
    EXPECT_TRUE(FindRandomGenerator(977));
}

TEST(RandomChannels, ListPicksReachTheLastItem) {
    for (int channel : {RandomChannel::SpecialDecorations, RandomChannel::CustomerBehaviours}) {
        for (uint32_t count : {2u, 3u, 5u}) {
            Reset(channel);
            std::set<uint32_t> picked;
            for (int i = 0; i < 200; ++i)
                picked.insert(RandomIndex(channel, count));
            EXPECT_EQ(picked.size(), count) << "channel " << channel << ", " << count << " items";
            EXPECT_EQ(*picked.rbegin(), count - 1);
        }
        // One draw per pick, like any other: the channel's sequence is unchanged.
        Reset(channel);
        RandomIndex(channel, 4);
        EXPECT_EQ(FindRandomGenerator(channel)->GetValue(), 20271u);
    }
    EXPECT_EQ(RandomIndex(RandomChannel::CustomerBehaviours, 0), 0u);
}
