// What keeping memory for reuse saves: a screen's worth of picture-sized blocks
// made, written and freed again and again, from the pixel pool against blocks
// mapped apart and handed back to the system as each goes (which every block of
// 128 KiB or more was, with the C library's mapping limit lowered to that). The
// counter `faults` is the page faults an iteration took, which do not depend on
// the machine; what each costs does. And the least-recently-used store the
// pictures' and sounds' caches keep in: a keep with its trim costs the same
// whatever the number kept.
#include "Framework/Util/LruStore.h"
#include "Framework/Util/PixelPool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// Forty pictures from 64 KiB to 2.9 MiB and a full screen's background (3 MiB),
// 42.6 MiB in all.
std::vector<size_t> ScreenOfPictures() {
    std::vector<size_t> sizes;
    for (int i = 0; i < 40; ++i)
        sizes.push_back((size_t{64} << 10) + static_cast<size_t>(i * i) * (2u << 10));
    sizes.back() = 1024 * 768 * 4;
    return sizes;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

template <class Make, class Free> void RunScreens(benchmark::State& state, Make make, Free free) {
    const std::vector<size_t> sizes = ScreenOfPictures();
    std::vector<void*> blocks(sizes.size());
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = make(sizes[i]);
            std::memset(blocks[i], static_cast<int>(i), sizes[i]);
        }
        for (size_t i = 0; i < sizes.size(); ++i)
            free(blocks[i], sizes[i]);
        faults += MinorFaults() - before;
    }
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

void BM_ScreenOfPictures_PixelPool(benchmark::State& state) {
    Kit::PixelPool pool(size_t{256} << 20);
    RunScreens(
        state, [&](size_t bytes) { return pool.Allocate(bytes); },
        [&](void* block, size_t) { pool.Free(block); });
}
BENCHMARK(BM_ScreenOfPictures_PixelPool)->Unit(benchmark::kMillisecond);

void BM_ScreenOfPictures_MappedApart(benchmark::State& state) {
    RunScreens(
        state,
        [](size_t bytes) {
            return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        },
        [](void* block, size_t bytes) { ::munmap(block, bytes); });
}
BENCHMARK(BM_ScreenOfPictures_MappedApart)->Unit(benchmark::kMillisecond);

// A full store of n kept values, each iteration keeping one more and trimming
// the oldest, with a use of one of them between.
void BM_LruStore_KeepUseTrim(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    Kit::LruStore<std::string, int> store;
    std::vector<int> dropped;
    std::vector<std::string> keys;
    for (size_t i = 0; i < 2 * n; ++i)
        keys.push_back("Data/Images/picture" + std::to_string(i) + ".png");
    for (size_t i = 0; i < n; ++i)
        store.Put(keys[i], static_cast<int>(i), 1, dropped);
    size_t next = n;
    for (auto _ : state) {
        const std::string& key = keys[next % keys.size()];
        store.Put(key, 0, 1, dropped);
        benchmark::DoNotOptimize(store.Use(keys[(next + n / 2) % keys.size()]));
        store.TrimTo(n, dropped);
        dropped.clear();
        ++next;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LruStore_KeepUseTrim)->RangeMultiplier(8)->Range(64, 32768)->Complexity(benchmark::o1);

} // namespace
