// Start-up cost of the sample data: reading the manifest and loading its groups,
// with the heap's peak during one load reported beside the time, and the
// pictures' pixels in the pixel pool once loaded (its blocks of 64 KiB or more;
// the smaller ones come from the C library's heap, which neither counter sees).
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/PixelPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <unistd.h>

namespace {

// Heap bytes in use and the highest level since the last reset, counted by the
// replaced global allocation functions below.
std::atomic<size_t> heapInUse{0};
std::atomic<size_t> heapPeak{0};

void CountAllocation(void* block) {
    if (!block)
        return;
    size_t now = heapInUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void ResetPeak() {
    heapPeak = heapInUse.load();
}

const char* kManifest = "Data/Properties/framework.xml";

void EnterSourceFolder() {
    static bool entered = ::chdir(KIT_SOURCE_DIR) == 0;
    (void)entered;
}

// Parses the manifest and loads the groups named, each iteration with a fresh
// manager and fresh shared images so that every file is decoded again.
void LoadGroups(benchmark::State& state, std::initializer_list<const char*> groups, bool stepwise) {
    EnterSourceFolder();
    Kit::BassMusicInterface music(Platform::CreateNullAudio());
    size_t peakSum = 0;
    size_t pixelSum = 0;
    for (auto _ : state) {
        size_t base = heapInUse.load();
        const size_t pixelBase = Kit::ThePixelPool().GetCounts().inUse;
        ResetPeak();
        {
            Kit::SharedImageStore images;
            Kit::ResourceManager manager(&images);
            manager.SetMusicInterface(&music);
            if (!manager.ParseResourcesFile(kManifest)) {
                state.SkipWithError(manager.GetErrorText().c_str());
                return;
            }
            for (const char* group : groups) {
                bool loaded = true;
                if (stepwise) {
                    manager.BeginGroupLoad(group);
                    while (manager.LoadStep()) {
                    }
                    loaded = !manager.HasFailed();
                } else {
                    loaded = manager.LoadGroup(group);
                }
                if (!loaded) {
                    state.SkipWithError(manager.GetErrorText().c_str());
                    return;
                }
            }
            benchmark::DoNotOptimize(manager.FindImage("IMAGE_CURSOR_MAIN"));
            pixelSum += Kit::ThePixelPool().GetCounts().inUse - pixelBase;
        }
        peakSum += heapPeak.load() - base;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["peak_heap_bytes"] = benchmark::Counter(static_cast<double>(peakSum) / iterations);
    state.counters["pixel_pool_bytes"] = benchmark::Counter(static_cast<double>(pixelSum) / iterations);
}

void BM_ParseManifest(benchmark::State& state) {
    EnterSourceFolder();
    for (auto _ : state) {
        Kit::ResourceManager manager;
        benchmark::DoNotOptimize(manager.ParseResourcesFile(kManifest));
    }
}
BENCHMARK(BM_ParseManifest);

void BM_LoadInit(benchmark::State& state) {
    LoadGroups(state, {"Init"}, false);
}
BENCHMARK(BM_LoadInit)->Unit(benchmark::kMillisecond);

void BM_LoadInitStepwise(benchmark::State& state) {
    LoadGroups(state, {"Init"}, true);
}
BENCHMARK(BM_LoadInitStepwise)->Unit(benchmark::kMillisecond);

void BM_LoadInitAndMenu(benchmark::State& state) {
    LoadGroups(state, {"Init", "Menu"}, false);
}
BENCHMARK(BM_LoadInitAndMenu)->Unit(benchmark::kMillisecond);

// Loading the menu group again after unloading it: the files are read again
// unless the shared images still hold them.
void BM_ReloadMenu(benchmark::State& state) {
    EnterSourceFolder();
    Kit::SharedImageStore images;
    Kit::ResourceManager manager(&images);
    for (auto _ : state) {
        if (!manager.ParseResourcesFile(kManifest) || !manager.LoadGroup("Menu")) {
            state.SkipWithError(manager.GetErrorText().c_str());
            return;
        }
        manager.UnloadGroup("Menu");
    }
}
BENCHMARK(BM_ReloadMenu)->Unit(benchmark::kMicrosecond);

} // namespace

// Counting allocation functions (this program only). The replaced pair hands
// blocks of malloc to free, which the compiler cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    CountAllocation(block);
    return block;
}

void* operator new[](size_t size) {
    return operator new(size);
}

void operator delete(void* block) noexcept {
    if (block)
        heapInUse.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

void operator delete[](void* block) noexcept {
    operator delete(block);
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}

void operator delete[](void* block, size_t) noexcept {
    operator delete(block);
}
