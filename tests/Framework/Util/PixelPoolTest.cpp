#include "Framework/Util/PixelPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace Kit {
namespace {

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;

// A freed block's pages go to the next block that fits, the smallest free stretch
// that does; freed neighbours are joined, so that two small blocks' pages serve
// one larger block.
TEST(PixelPool, FreedPagesServeTheNextBlockThatFitsBestFit) {
    PixelPool pool(64 * MiB);
    char* small = static_cast<char*>(pool.Allocate(100 * KiB));
    char* wall1 = static_cast<char*>(pool.Allocate(100 * KiB));
    char* large = static_cast<char*>(pool.Allocate(300 * KiB));
    char* wall2 = static_cast<char*>(pool.Allocate(100 * KiB));
    ASSERT_TRUE(pool.Owns(small) && pool.Owns(large));
    std::memset(small, 1, 100 * KiB);
    std::memset(large, 2, 300 * KiB);
    pool.Free(small);
    pool.Free(large);
    auto block = [&pool](size_t bytes) { return pool.BlockBytes(bytes); };
    PixelPool::Counts counts = pool.GetCounts();
    EXPECT_EQ(counts.spare, block(100 * KiB) + block(300 * KiB));
    EXPECT_EQ(counts.reused, 0u);

    // 90 KiB fits both freed stretches: the smaller one is taken.
    char* again = static_cast<char*>(pool.Allocate(90 * KiB));
    EXPECT_EQ(again, small);
    counts = pool.GetCounts();
    EXPECT_EQ(counts.reused, block(90 * KiB));
    EXPECT_EQ(counts.spare, block(100 * KiB) + block(300 * KiB) - block(90 * KiB));

    // The rest of the small stretch and the large one lie apart (a block between):
    // 400 KiB is carved from pages never used.
    pool.Free(again);
    char* bigger = static_cast<char*>(pool.Allocate(400 * KiB));
    EXPECT_NE(bigger, small);
    EXPECT_NE(bigger, large);
    EXPECT_EQ(pool.GetCounts().fresh, 3 * block(100 * KiB) + block(300 * KiB) + block(400 * KiB));
    pool.Free(bigger);

    // With the block between them gone, the three stretches are one.
    pool.Free(wall1);
    char* joined = static_cast<char*>(pool.Allocate(500 * KiB));
    EXPECT_EQ(joined, small);
    pool.Free(joined);
    pool.Free(wall2);
    EXPECT_EQ(pool.GetCounts().inUse, 0u);
}

// Blocks below the threshold, and blocks the pool's space cannot hold, come from
// the heap and go back to it.
TEST(PixelPool, SmallAndOutsizedBlocksComeFromTheHeap) {
    PixelPool pool(1 * MiB);
    void* small = pool.Allocate(PixelPool::BlockThreshold - 1);
    void* outsized = pool.Allocate(2 * MiB);
    void* fitting = pool.Allocate(PixelPool::BlockThreshold);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(outsized, nullptr);
    EXPECT_FALSE(pool.Owns(small));
    EXPECT_FALSE(pool.Owns(outsized));
    EXPECT_TRUE(pool.Owns(fitting));
    std::memset(outsized, 3, 2 * MiB);
    pool.Free(small);
    pool.Free(outsized);
    pool.Free(fitting);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetCounts().inUse, 0u);
}

// The spare pages go back to the system: a block carved from them afterwards
// reads as zero (the pages were handed back, not kept) and counts as fresh.
TEST(PixelPool, ReturnedSparePagesReadAsZeroWhenUsedAgain) {
    PixelPool pool(64 * MiB);
    const size_t bytes = 1 * MiB;
    char* block = static_cast<char*>(pool.Allocate(bytes));
    const size_t taken = pool.BlockBytes(bytes);
    std::memset(block, 0x5A, bytes);
    pool.Free(block);
    EXPECT_EQ(pool.ReturnSpare(), taken);
    PixelPool::Counts counts = pool.GetCounts();
    EXPECT_EQ(counts.spare, 0u);
    EXPECT_EQ(counts.returned, taken);

    char* again = static_cast<char*>(pool.Allocate(bytes));
    ASSERT_EQ(again, block);
    EXPECT_EQ(pool.GetCounts().fresh, 2 * taken);
    const std::vector<char> zeros(bytes, 0);
    EXPECT_EQ(std::memcmp(again, zeros.data(), bytes), 0);
    pool.Free(again);
    EXPECT_EQ(pool.ReturnSpare(), taken);
    EXPECT_EQ(pool.ReturnSpare(), 0u);
}

// Threads allocating and freeing at once never get overlapping blocks, and a
// return of the spare pages meanwhile loses none of the blocks in use.
TEST(PixelPool, ThreadsNeverShareABlock) {
    PixelPool pool(256 * MiB);
    auto work = [&pool](uint32_t seed) {
        std::mt19937 rng(seed);
        std::vector<std::pair<uint32_t*, size_t>> held;
        for (int round = 0; round < 400; ++round) {
            if (held.size() < 8 && rng() % 3 != 0) {
                const size_t words = (16 + rng() % 200) * KiB / 4;
                auto* block = static_cast<uint32_t*>(pool.Allocate(words * 4));
                for (size_t i = 0; i < words; i += 97)
                    block[i] = seed;
                block[words - 1] = seed;
                held.emplace_back(block, words);
            } else if (!held.empty()) {
                auto [block, words] = held.back();
                held.pop_back();
                for (size_t i = 0; i < words; i += 97)
                    ASSERT_EQ(block[i], seed);
                ASSERT_EQ(block[words - 1], seed);
                pool.Free(block);
            }
        }
        for (auto [block, words] : held)
            pool.Free(block);
    };
    std::vector<std::thread> threads;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        threads.emplace_back(work, seed);
    std::thread returner([&pool] {
        for (int i = 0; i < 50; ++i)
            pool.ReturnSpare();
    });
    for (std::thread& thread : threads)
        thread.join();
    returner.join();
    EXPECT_EQ(pool.GetCounts().inUse, 0u);
}

} // namespace
} // namespace Kit
